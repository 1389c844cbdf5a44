#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace brevanta {

// A small circular progress indicator: a rotating arc, or a still arc of a given fraction while a pull
// gesture is under way. It animates only while visible.
class Spinner : public QWidget
{
    Q_OBJECT
public:
    explicit Spinner(QWidget *parent = nullptr, int diameter = 20, qreal strokeWidth = 2.5);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    void setDiameter(int diameter);
    int diameter() const { return m_diameter; }
    void setStrokeWidth(qreal width);
    // A fraction 0..1 shows a still arc of that length; none spins.
    void setProgress(std::optional<qreal> fraction);
    bool isSpinning() const { return m_timer.isActive(); }

    QSize sizeHint() const override { return {m_diameter, m_diameter}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void updateTimer();

    QTimer m_timer;
    QColor m_color;
    int m_diameter;
    qreal m_strokeWidth;
    int m_angle = 0;
    std::optional<qreal> m_progress;
};

// The page a list's stacked widget shows while the list loads: a large spinner at the top centre.
//   m_body->addWidget(progressPage(QStringLiteral("attendanceProgress"), m_body));
//   m_body->addWidget(m_list);
//   m_body->setCurrentIndex(loading ? 0 : 1);
QWidget *progressPage(const QString &objectName, QWidget *parent);

} // namespace brevanta
