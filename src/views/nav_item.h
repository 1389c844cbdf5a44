#pragma once

#include <QString>

namespace brevanta {

// One item of the home layout's navigation. Its position in the role's list is the tab index of the
// role's dashboard.
struct NavItem
{
    QString icon; // shown while not selected, in the outlined style
    QString activeIcon; // shown while selected, in the filled style
    QString label; // the tile's label and the top bar's heading while selected
};

} // namespace brevanta
