#pragma once

#include <QString>

namespace brevanta {

// What the home layout names each role by. Roles compare exactly.
namespace Navigation {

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
