/*
 * Turns a role string into display texts and sorts it into the administrative or the student side;
 * the texts fall back to the student wording.
 */
#include "views/navigation.h"

namespace brevanta::Navigation {

bool isAdminRole(const QString &role)
{
    return role == QLatin1String("admin") || role == QLatin1String("staff");
}

// Not the negation of isAdminRole: an empty or unknown role fails both.
bool isStudentRole(const QString &role)
{
    return role == QLatin1String("student");
}

QString roleLabel(const QString &role)
{
    if (role == QLatin1String("admin"))
        return QStringLiteral("LIBRARY ADMIN");
    if (role == QLatin1String("staff"))
        return QStringLiteral("LIBRARY STAFF");
    return QStringLiteral("STUDENT");
}

QString defaultHeading(const QString &role)
{
    // Just the administrative roles are told apart, so an empty role gets the student heading.
    return isAdminRole(role) ? QStringLiteral("Franchise Admin Panel")
                             : QStringLiteral("Seat Booking Dashboard");
}

QString roleSubtitle(const QString &role)
{
    if (role == QLatin1String("admin"))
        return QStringLiteral("Library Admin");
    if (role == QLatin1String("staff"))
        return QStringLiteral("Library Staff");
    return QStringLiteral("Student");
}

} // namespace brevanta::Navigation
