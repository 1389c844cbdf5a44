#include "views/navigation.h"

#include "views/admin_dashboard/admin_dashboard.h"
#include "views/student_dashboard/student_dashboard.h"

namespace brevanta::Navigation {

const QList<NavItem> &studentItems()
{
    static const QList<NavItem> items = [] {
        QList<NavItem> list;
        for (const StudentDashboard::Tab &tab : StudentDashboard::tabs())
            list.append(tab.item);
        return list;
    }();
    return items;
}

const QList<NavItem> &adminItems()
{
    static const QList<NavItem> items = [] {
        QList<NavItem> list;
        for (const AdminDashboard::Tab &tab : AdminDashboard::tabs())
            list.append(tab.item);
        return list;
    }();
    return items;
}

bool isAdminRole(const QString &role)
{
    return role == QLatin1String("admin") || role == QLatin1String("staff");
}

bool isStudentRole(const QString &role)
{
    return role == QLatin1String("student");
}

const QList<NavItem> &itemsFor(const QString &role)
{
    static const QList<NavItem> none;
    if (isStudentRole(role))
        return studentItems();
    if (isAdminRole(role))
        return adminItems();
    return none;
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
