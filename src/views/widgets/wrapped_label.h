#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>

#include <array>

namespace brevanta {

// A QLabel whose wrapped text is measured once per width. QLabel lays its whole text out again at every
// heightForWidth, and nested layouts ask the same few widths many times while a screen settles; this
// label remembers the last widths' heights until its text or anything else that shapes them changes. It
// is a QLabel in every other way (plainLabel makes one for a wrapping caption):
//   auto *note = new WrappedLabel(QStringLiteral("Pay at the front desk."), card);
//   note->setWordWrap(true);
class WrappedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit WrappedLabel(QWidget *parent = nullptr);
    explicit WrappedLabel(const QString &text, QWidget *parent = nullptr);

    int heightForWidth(int width) const override;

private:
    // What a height depends on besides the width; a change of any of it forgets the heights.
    struct Shape
    {
        QString text;
        QFont font;
        QMargins contents;
        int margin = 0;
        int indent = 0;
        int frameWidth = 0;
        int minimumWidth = 0;
        int alignment = 0;
        int format = 0;
        int interaction = 0;
        int direction = 0;
        bool wrap = false;
        bool operator==(const Shape &) const = default;
    };
    Shape shape() const;

    struct Height
    {
        int width = -1;
        int height = 0;
    };
    mutable Shape m_shape;
    mutable std::array<Height, 8> m_heights;
    mutable size_t m_nextHeight = 0;
};

} // namespace brevanta
