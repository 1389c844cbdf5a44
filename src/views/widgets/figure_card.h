#pragma once

#include "views/widgets/card.h"

#include <QColor>
#include <QString>

class QLabel;

namespace brevanta {

class FitLabel;

// A figure on a card: an icon, the value large and bold in the card's colour (drawn smaller when it would
// not fit, never cut), and a muted caption under it. For totals and report figures that are read, not
// pressed (a pressable counter is MetricTile). Usage:
//   auto *income = new FigureCard(QStringLiteral("south_west"), AppTheme::successColor(), this);
//   income->setCaption(QStringLiteral("Total Income"));
//   income->setValue(QStringLiteral("₹12500"));           // on rebuild
//   income->setColor(AppTheme::warning());                 // a colour that follows the value
// Its accessible name is the caption and the value.
class FigureCard : public Card
{
    Q_OBJECT
public:
    FigureCard(const QString &iconName, const QColor &color, QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const;
    void setValue(const QString &value);
    QString value() const;
    // The icon's and the value's colour.
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    void setIconName(const QString &iconName);

    FitLabel *valueLabel() const { return m_value; }
    QLabel *captionLabel() const { return m_caption; }

private:
    void updateIcon();
    void updateAccessibleName();

    QLabel *m_icon;
    FitLabel *m_value;
    QLabel *m_caption;
    QString m_iconName;
    QColor m_color;
};

} // namespace brevanta
