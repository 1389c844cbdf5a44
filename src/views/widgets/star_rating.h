#pragma once

#include <QColor>
#include <QWidget>

class QPainter;

namespace brevanta {

// What the two star widgets share: how many stars, their size, spacing and colours.
class StarWidget : public QWidget
{
    Q_OBJECT
public:
    void setStarCount(int count);
    int starCount() const { return m_count; }
    void setStarSize(int size);
    void setSpacing(int spacing);
    // The filled colour (amber unless set) and the outline colour of the empty part.
    void setColors(const QColor &filled, const QColor &empty);

protected:
    StarWidget(int starSize, int spacing, QWidget *parent);
    // Draws the stars from `origin`, filled up to `value` (a fraction fills part of a star).
    void paintStars(QPainter &painter, QPoint origin, double value, bool dimmed = false) const;
    QSize starsSize() const;
    virtual void starCountChanged() { }

    int m_count = 5;
    int m_size;
    int m_spacing;
    QColor m_filled;
    QColor m_empty;
};

// Stars that show a rating. Usage:
//   auto *stars = new StarRow(16, this);
//   stars->setValue(averageRating);        // 4.5 fills four and a half; NaN, < 0 and > 5 are clamped
// The raw value is kept (value()); shownValue() is what is drawn. Not focusable; the accessible name
// reads "4.5 of 5 stars".
class StarRow : public StarWidget
{
    Q_OBJECT
public:
    explicit StarRow(int starSize = 16, QWidget *parent = nullptr);

    void setValue(double value);
    double value() const { return m_value; }
    // The value drawn: within 0..starCount, 0 for a value that is not a number.
    double shownValue() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void starCountChanged() override { updateAccessibleName(); }

private:
    void updateAccessibleName();

    double m_value = 0;
};

// A row of stars to choose a rating of 1 to starCount by mouse or keyboard. Usage:
//   auto *input = new StarRatingInput(this);
//   input->setAccessibleName(tr("Rating"));
//   input->setValue(myRating);                  // any number; out of range lights nothing or all
//   connect(input, &StarRatingInput::valueChanged, this, [this](int v) { ... });
// Keys: Left/Down one less, Right/Up one more, Home 1, End the last, the digits 1..starCount. It shows
// the focus ring while focused and reports itself to screen readers as a slider with its value.
class StarRatingInput : public StarWidget
{
    Q_OBJECT
public:
    explicit StarRatingInput(QWidget *parent = nullptr);

    void setValue(int value);
    int value() const { return m_value; }
    // The star (1..starCount) under a point of the widget, 0 for none.
    int starAt(const QPoint &pos) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void valueChanged(int value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QRect starsRect() const;

    int m_value = 0;
    int m_hover = 0;
};

} // namespace brevanta
