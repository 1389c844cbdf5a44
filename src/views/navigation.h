#pragma once

#include <QList>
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

namespace Navigation {

const QList<NavItem> &studentItems();
const QList<NavItem> &adminItems();

// The items of a role: students get their list, administrators and staff share one list, any other
// role gets none. Roles compare exactly.
const QList<NavItem> &itemsFor(const QString &role);
// The top bar's badge.
QString roleLabel(const QString &role);
// The heading when no item applies.
QString defaultHeading(const QString &role);
// The sidebar's role subtitle (shown in upper case).
QString roleSubtitle(const QString &role);

bool isAdminRole(const QString &role);
bool isStudentRole(const QString &role);

} // namespace Navigation

} // namespace brevanta
