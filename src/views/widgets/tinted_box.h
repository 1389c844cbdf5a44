#pragma once

#include <QColor>
#include <QFrame>

namespace brevanta {

// A rounded box tinted in a meaning colour: a faint fill of it and a border of it at half strength (a
// summary of an income in green, of an expense in red). Fill its layout as usual:
//   auto *box = new TintedBox(AppTheme::successColor(), this);
//   auto *row = new QHBoxLayout(box);
class TintedBox : public QFrame
{
    Q_OBJECT
public:
    explicit TintedBox(const QColor &color, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};

} // namespace brevanta
