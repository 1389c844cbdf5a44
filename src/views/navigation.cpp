#include "views/navigation.h"

namespace brevanta::Navigation {

namespace {
// A tile draws `icon` in the outlined style and `activeIcon` in the filled one. The outlined font draws
// "bookmark" filled, so that item names the outline glyph itself.
NavItem item(const char *label, const char *icon, const char *activeIcon = nullptr)
{
    return NavItem {QString::fromLatin1(icon), QString::fromLatin1(activeIcon ? activeIcon : icon),
                    QString::fromUtf8(label)};
}
} // namespace

const QList<NavItem> &studentItems()
{
    static const QList<NavItem> items {
        item("Dashboard", "dashboard"),
        item("My Bookings", "bookmark_border", "bookmark"),
        item("My Reserved Seat", "chair"),
        item("Receipts", "receipt_long"),
        item("Attendance History", "history_toggle_off"),
        item("Rate & Review", "star_outline", "star"),
        item("Notifications", "notifications"),
        item("My Profile", "account_circle"),
    };
    return items;
}

const QList<NavItem> &adminItems()
{
    static const QList<NavItem> items {
        item("Dashboard", "dashboard"),
        item("Library Settings", "store"),
        item("Library Photo Gallery", "photo_library"),
        item("Student Ratings & Reviews", "star_half"),
        item("Staff Management", "badge"),
        item("Students", "people"),
        item("Registration Requests", "how_to_reg"),
        item("Attendance (WiFi)", "fact_check"),
        item("Manage Seats", "event_seat"),
        item("Manage Shifts", "schedule"),
        item("Library Plans", "local_offer"),
        item("Bookings", "book_online"),
        item("Payments & Approvals", "payments"),
        item("Finance & Reports", "account_balance_wallet"),
        item("Reports", "bar_chart"),
        item("Notifications", "campaign"),
        item("Recycle Bin", "delete_sweep"),
    };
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
