#pragma once

#include <QList>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace brevanta {

// Pages side by side, one shown at a time. Only the program moves between them: there is no swiping,
// dragging or scrolling by the user. An animated move slides for 250 ms on an ease curve and reports
// every page it passes, as the page nearest the middle of the view changes.
class Pager : public QWidget
{
    Q_OBJECT
public:
    static constexpr int animationMs = 250;

    explicit Pager(QWidget *parent = nullptr);

    int addPage(QWidget *page);
    int count() const { return static_cast<int>(m_pages.size()); }
    QWidget *page(int index) const;
    int indexOf(QWidget *page) const;

    // The page last reported: the one nearest the view's middle.
    int currentIndex() const { return m_reported; }
    // Where the pager is, or is heading when animating.
    int targetIndex() const { return m_target; }
    bool isAnimating() const { return m_animation.state() == QAbstractAnimation::Running; }

    void animateToPage(int index);
    void jumpToPage(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void currentChanged(int index);
    void animationFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Animated moves report each page passed; a jump reports only where it lands.
    void setPosition(qreal position, bool reportEachPage = false);
    void placePages();

    QList<QPointer<QWidget>> m_pages;
    QVariantAnimation m_animation {this}; // a child, so a test can wait until it has ended
    qreal m_position = 0;
    int m_reported = 0;
    int m_target = 0;
};

} // namespace brevanta
