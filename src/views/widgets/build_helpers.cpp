#include "views/widgets/build_helpers.h"

#include <QLabel>
#include <QLayout>

namespace brevanta {

QLabel *plainLabel(const QString &text, QWidget *parent, const QString &objectName, bool wrap)
{
    auto *label = new QLabel(text, parent);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    return label;
}

void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace brevanta
