/*
 * Keeps one fractional position, counted in pages, and derives everything visible from it. Jumps,
 * animation frames and the end of an animation all go through setPosition, which moves the pages
 * and then reports the nearest one. The target is set as soon as a move is asked for, while the
 * reported index follows the position, so the two differ during a slide.
 */
#include "views/widgets/pager.h"

#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace brevanta {

Pager::Pager(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pager"));
    // The ease curve: cubic Bézier (0.25, 0.1) (0.25, 1.0).
    QEasingCurve ease(QEasingCurve::BezierSpline);
    ease.addCubicBezierSegment(QPointF(0.25, 0.1), QPointF(0.25, 1.0), QPointF(1.0, 1.0));
    m_animation.setEasingCurve(ease);
    m_animation.setDuration(animationMs);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setPosition(value.toReal(), true); });
    // Qt emits finished only when the animation runs to its end, so a move cut short by stop()
    // emits no animationFinished.
    connect(&m_animation, &QVariantAnimation::finished, this, [this] {
        setPosition(m_target);
        emit animationFinished();
    });
}

int Pager::addPage(QWidget *page)
{
    page->setParent(this);
    m_pages.append(page);
    placePages();
    updateGeometry();
    return count() - 1;
}

QWidget *Pager::page(int index) const
{
    return index >= 0 && index < count() ? m_pages.at(index).data() : nullptr;
}

int Pager::indexOf(QWidget *page) const
{
    for (int i = 0; i < count(); ++i) {
        if (m_pages.at(i) == page)
            return i;
    }
    return -1;
}

void Pager::animateToPage(int index)
{
    // Without pages the upper bound below would be -1, under the lower bound of 0, which
    // std::clamp does not allow.
    if (count() == 0)
        return;
    index = std::clamp(index, 0, count() - 1);
    m_animation.stop();
    m_target = index;
    // qFuzzyCompare is relative and fails against zero, so both sides are raised by one. A pager
    // already at the index starts no animation and emits no animationFinished.
    if (qFuzzyCompare(m_position + 1, index + 1.0)) {
        setPosition(index);
        return;
    }
    m_animation.setStartValue(m_position);
    m_animation.setEndValue(static_cast<qreal>(index));
    m_animation.start();
}

void Pager::jumpToPage(int index)
{
    if (count() == 0)
        return;
    m_animation.stop();
    m_target = std::clamp(index, 0, count() - 1);
    setPosition(m_target);
}

void Pager::setPosition(qreal position, bool reportEachPage)
{
    m_position = position;
    placePages();
    const int nearest = static_cast<int>(std::lround(position));
    // A late frame can jump past a page; it is still reported.
    while (nearest != m_reported) {
        // From page 0 to a nearest page of 2, an animated move emits 1 and then 2, a jump only 2.
        m_reported = reportEachPage ? m_reported + (nearest > m_reported ? 1 : -1) : nearest;
        emit currentChanged(m_reported);
    }
}

void Pager::placePages()
{
    const int w = width();
    for (int i = 0; i < count(); ++i) {
        QWidget *p = m_pages.at(i);
        // A destroyed page leaves a null entry, so the indexes of the others do not shift.
        if (!p)
            continue;
        const qreal offset = (i - m_position) * w;
        // At width 400 and position 0.25, page 0 lies at -100 and page 1 at 300, both shown. At
        // rest the neighbours are exactly 1.0 away, so the strict comparison hides them.
        const bool onScreen = std::abs(i - m_position) < 1.0;
        p->setGeometry(static_cast<int>(std::lround(offset)), 0, w, height());
        // Off-screen pages are hidden, so neither clicks nor the Tab key reach them.
        p->setVisible(onScreen);
    }
}

void Pager::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placePages();
}

// Takes the largest hint of all pages, not the current one's, so moving between pages does not
// change it.
QSize Pager::sizeHint() const
{
    QSize hint(0, 0);
    for (const auto &p : m_pages) {
        if (p)
            hint = hint.expandedTo(p->sizeHint());
    }
    return hint;
}

QSize Pager::minimumSizeHint() const
{
    QSize hint(0, 0);
    for (const auto &p : m_pages) {
        if (p)
            hint = hint.expandedTo(p->minimumSizeHint());
    }
    return hint;
}

} // namespace brevanta
