#pragma once

#include "theme/app_theme.h"
#include "theme/icons.h"

#include <QFrame>
#include <QLabel>

namespace brevanta::panel_parts {

// A plain-text label in one of the theme's text styles.
inline QLabel *textLabel(const QString &text, AppTheme::TextStyle style, const QString &objectName = {},
                         QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    AppTheme::setTextStyle(label, style);
    return label;
}

// A small dimmed line under a heading or a field.
inline QLabel *mutedLine(const QString &text, const QString &objectName = {}, QWidget *parent = nullptr)
{
    auto *label = textLabel(text, AppTheme::TextStyle::BodyMedium, objectName, parent);
    AppTheme::setStyleProperty(label, "tone", QStringLiteral("muted"));
    return label;
}

inline QFrame *divider(QWidget *parent = nullptr)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    AppTheme::setStyleProperty(line, "divider", true);
    return line;
}

// A Material icon drawn as a label.
inline QLabel *iconLabel(const QString &name, const QColor &color, int size = 20, QWidget *parent = nullptr)
{
    auto *label = new QLabel(parent);
    label->setPixmap(Icons::icon(name, color, size).pixmap(size));
    label->setFixedSize(size, size);
    return label;
}

} // namespace brevanta::panel_parts
