/*
 * Makes a one-pixel-high line whose look comes from the "divider" style property, owned by the
 * given parent.
 */
#pragma once

#include "theme/app_theme.h"

#include <QFrame>

namespace brevanta::panel_parts {

inline QFrame *divider(QWidget *parent = nullptr)
{
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    AppTheme::setStyleProperty(line, "divider", true);
    return line;
}

} // namespace brevanta::panel_parts
