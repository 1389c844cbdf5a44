#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace brevanta {

// A legend entry: a 12-pixel dot of a colour, a 6-pixel gap and a label in small muted text, as wide
// as its content. Put several in a FlowLayout so they wrap when narrow. Usage:
//   legend->addWidget(new LegendDot(AppTheme::successColor(), QStringLiteral("Available"), this));
class LegendDot : public QWidget
{
    Q_OBJECT
public:
    LegendDot(const QColor &color, const QString &label, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    QString label() const { return m_label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    QString m_label;
};

} // namespace brevanta
