#include "views/widgets/build_helpers.h"

#include "views/widgets/elided_label.h"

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

QString literalCaption(const QString &caption)
{
    return QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString shownCaption(const QString &buttonText)
{
    return QString(buttonText).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

ElidedLabel *serviceTextLabel(QWidget *parent, const QString &objectName, int maxLines)
{
    auto *label = new ElidedLabel(parent);
    label->setObjectName(objectName);
    label->setMaximumLines(maxLines);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(maxLines > 1);
    label->setSizePolicy(policy);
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
