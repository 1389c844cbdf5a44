#pragma once

#include <QIcon>
#include <QLineEdit>
#include <QObject>

namespace brevanta {

// A decorative icon inside a line edit's frame (a search field's magnifier, a field's leading symbol, the
// lock of a fixed field), where a QLineEdit action would stand. It is painted, not a button, so a screen
// reader passes over it; an icon that does something stays a named action of the line edit.
//
//     LineEditIcon::add(search, QStringLiteral("search"));
//     LineEditIcon::add(name->lineEdit(), QStringLiteral("lock"), QLineEdit::TrailingPosition);
//
// The text keeps clear of it through the line edit's text margins, which it adds to whatever margins the
// line edit has; LineEditIcon::room() tells a line edit that sets its own margins what to leave.
class LineEditIcon : public QObject
{
    Q_OBJECT
public:
    static LineEditIcon *add(QLineEdit *edit, const QString &iconName,
                             QLineEdit::ActionPosition position = QLineEdit::LeadingPosition);
    // Removes the line edit's icons at that end.
    static void remove(QLineEdit *edit, QLineEdit::ActionPosition position = QLineEdit::LeadingPosition);
    // The width the icons of a line edit take at its leading or trailing end.
    static int room(const QLineEdit *edit, QLineEdit::ActionPosition position);

    QLineEdit::ActionPosition position() const { return m_position; }
    QString iconName() const { return m_iconName; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    LineEditIcon(QLineEdit *edit, const QString &iconName, QLineEdit::ActionPosition position);
    int width() const;
    QRect iconRect() const;

    QLineEdit *m_edit;
    QString m_iconName;
    QIcon m_icon;
    QLineEdit::ActionPosition m_position;
    bool m_painting = false;
};

} // namespace brevanta
