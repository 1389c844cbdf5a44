#include "views/widgets/arranging_widget.h"

#include <QEvent>

namespace brevanta {

ArrangingWidget::ArrangingWidget(QWidget *parent)
    : QWidget(parent)
{ }

void ArrangingWidget::adopt(QWidget *child)
{
    child->setParent(this);
    child->show();
    rearrange();
}

void ArrangingWidget::rearrange()
{
    updateGeometry();
    arrange();
}

void ArrangingWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

bool ArrangingWidget::event(QEvent *event)
{
    // A child that changed its caption or was shown or hidden may no longer fit where it stands.
    if (event->type() == QEvent::LayoutRequest)
        rearrange();
    return QWidget::event(event);
}

} // namespace brevanta
