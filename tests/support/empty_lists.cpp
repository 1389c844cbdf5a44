/*
 * Gives the fake service a 200 reply for each path below, so that a test has to script only the
 * answers it cares about. Both helpers skip the paths in `except` and differ in the body: one
 * builds a single empty array under a key, the other sends the object it is given.
 */
#include "support/empty_lists.h"

#include <QJsonArray>
#include <QJsonObject>

namespace brevanta::testing {

void scriptEmptyLists(FakeService &fake, const QStringList &except)
{
    // list("/admin/seats", "seats") answers {"seats": []}. The exception is matched on the whole
    // path: "/admin/branch" in `except` still leaves "/admin/branch/upi" scripted.
    const auto list = [&fake, &except](const char *path, const char *key) {
        if (!except.contains(QString::fromLatin1(path)))
            fake.script("GET", QString::fromLatin1(path),
                        FakeReply::json(200, QJsonObject {{key, QJsonArray {}}}));
    };
    // For bodies of another shape and for methods other than GET. `except` ignores the method, so
    // it drops a path whichever method it is scripted with.
    const auto object = [&fake, &except](const char *method, const char *path, const QJsonObject &body) {
        if (!except.contains(QString::fromLatin1(path)))
            fake.script(QString::fromLatin1(method), QString::fromLatin1(path), FakeReply::json(200, body));
    };
    object("GET", "/admin/dashboard", QJsonObject {});
    list("/admin/bookings", "bookings");
    list("/admin/shift-requests", "shift_requests");
    list("/admin/students", "students");
    list("/admin/shifts", "shifts");
    list("/admin/seats", "seats");
    list("/admin/library-plans", "plans");
    list("/admin/registration-requests", "registration_requests");
    list("/admin/staff", "staff");
    list("/admin/gallery", "gallery");
    list("/admin/notices", "notices");
    list("/admin/recycle-bin", "deleted_students");
    list("/admin/pending-recharges", "pending_recharges");
    list("/admin/wallet-transactions", "transactions");
    list("/admin/attendance", "attendance");
    object("GET", "/admin/ratings", QJsonObject {{"ratings", QJsonArray {}}});
    object("GET", "/admin/expenses", QJsonObject {{"expenses", QJsonArray {}}});
    object("GET", "/admin/branch", QJsonObject {});
    object("GET", "/admin/branch/upi", QJsonObject {});
    // Not empty like the others: it names a student with id 3.
    object("GET", "/student/dashboard", QJsonObject {{"student", QJsonObject {{"id", 3}, {"name", "Asha"}}}});
    object("POST", "/student/attendance/ping", QJsonObject {});
    object("GET", "/student/attendance", QJsonObject {{"history", QJsonArray {}}});
    list("/student/bookings", "bookings");
    list("/student/seats", "seats");
    list("/student/plans", "plans");
    object("GET", "/student/wallet", QJsonObject {{"wallet_balance", 0}, {"transactions", QJsonArray {}}});
    object("GET", "/student/ratings", QJsonObject {});
    object("GET", "/student/notifications", QJsonObject {});
}

} // namespace brevanta::testing
