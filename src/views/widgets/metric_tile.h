#pragma once

#include <QAbstractButton>
#include <QColor>

class QLabel;

namespace brevanta {

class ElidedLabel;
class FitLabel;

// A counter on a card that is one big button: its icon in a coloured box, the value large (drawn smaller
// when it would not fit, never cut), and the title under it on one line, cut with an ellipsis. The card
// is filled with a gradient of two colours from its top left to its bottom right. Narrower than
// compactBelow it takes a smaller icon box and value and less padding. Usage:
//   auto *tile = new MetricTile(this);
//   tile->setTitle(QStringLiteral("Total Students"));
//   tile->setIcon(QStringLiteral("people"), AppTheme::primary());
//   tile->setGradient(AppTheme::withAlpha(AppTheme::primary(), 0.22), AppTheme::surface());
//   tile->setValue(QStringLiteral("42"));
//   connect(tile, &QAbstractButton::clicked, this, [this] { openStudents(); });
// Enter and Space press it (KeyboardFocus); its accessible name is the title and the value.
class MetricTile : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int compactBelow = 160;

    explicit MetricTile(QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QString title() const;
    void setValue(const QString &value);
    QString value() const;
    void setIcon(const QString &iconName, const QColor &color);
    void setGradient(const QColor &from, const QColor &to);
    bool isCompact() const { return m_compact; }
    FitLabel *valueLabel() const { return m_value; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyCompact();
    void updateAccessibleName();

    QLabel *m_iconBox;
    FitLabel *m_value;
    ElidedLabel *m_title;
    QString m_iconName;
    QColor m_iconColor;
    QColor m_from;
    QColor m_to;
    bool m_compact = false;
    bool m_compactApplied = false;
};

} // namespace brevanta
