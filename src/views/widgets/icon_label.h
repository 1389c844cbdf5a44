#pragma once

#include <QColor>
#include <QLabel>

namespace brevanta {

// A Material icon as a label, in a colour and a size: for icons beside texts that are decoration only
// (it takes no focus and screen readers skip it). Usage:
//   auto *icon = new IconLabel(QStringLiteral("receipt_long"), 24, AppTheme::primary(), this);
//   icon->setIcon(QStringLiteral("notifications_none"));   // later
class IconLabel : public QLabel
{
    Q_OBJECT
public:
    IconLabel(const QString &iconName, int pixelSize, const QColor &color, QWidget *parent = nullptr);

    void setIcon(const QString &iconName);
    QString iconName() const { return m_name; }
    void setIconColor(const QColor &color);
    QColor iconColor() const { return m_color; }
    void setIconSize(int pixelSize);

private:
    QString m_name;
    QColor m_color;
};

} // namespace brevanta
