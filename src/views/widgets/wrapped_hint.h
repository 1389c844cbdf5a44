#pragma once

#include <QLineEdit>
#include <QObject>
#include <QStringList>

namespace brevanta {

// Shows a line edit's placeholder whole: where the field is too narrow for it on one line (a search
// field's long hint at the narrowest window), the hint wraps onto the lines it needs and the field grows
// by them, where QLineEdit alone would cut it with an ellipsis. The placeholder stays the line edit's
// own (placeholderText(), what a screen reader is told); searchField() adds one:
//
//     field->setPlaceholderText(QStringLiteral("Search recycled students by name, mobile, code..."));
//     WrappedHint::add(field);
//
// The field keeps that height while text is typed, so the page does not jump under the user.
class WrappedHint : public QObject
{
    Q_OBJECT
public:
    static WrappedHint *add(QLineEdit *edit);
    static WrappedHint *of(const QLineEdit *edit);

    // The hint's lines at the field's present width, and whether the field's height holds them all.
    QStringList lines() const;
    bool isCut() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WrappedHint(QLineEdit *edit);
    // Where the line edit lays out its text: inside the frame, clear of its icons and text margins.
    QRect textRoom() const;
    QStringList linesAt(int width) const;
    // The height of one line of text in the field, and of `lines` of it.
    int heightFor(int lines) const;
    void updateHeight();
    void hideOwnPlaceholder();
    void paintHint();

    QLineEdit *m_edit;
    // The heights the field was held to before: they come back while the hint takes one line.
    int m_minHeight;
    int m_maxHeight;
    int m_lines = -1; // the lines the height was last set for
    bool m_painting = false;
};

} // namespace brevanta
