#pragma once

#include <QFlags>
#include <QtGlobal>

#include <optional>

namespace brevanta {

// What a notification is about: the areas of the store whose data was assigned a new value since the
// last one, carried by areasChanged. Screens hear the areas they read (store_reader.h).
enum class StoreArea : quint16 {
    Session = 1 << 0, // sign-in state, role, the signed-in account, the application's name
    Busy = 1 << 1, // isLoading
    StudentData = 1 << 2, // the signed-in student's own data, apart from the inbox
    Students = 1 << 3, // the branch's students, registration requests, attendance sheet, recycle bin
    Bookings = 1 << 4, // the branch's bookings and seat change requests
    Catalogue = 1 << 5, // seats, shifts and plans
    Money = 1 << 6, // recharge requests, wallet transactions, the finance ledger
    Overview = 1 << 7, // the overview's figures, announcements and fee lists
    Branch = 1 << 8, // branches, the branch profile and its UPI settings
    StaffMedia = 1 << 9, // staff, the photo gallery, ratings
    Notifications = 1 << 10, // the student's inbox and the branch's notices
};
Q_DECLARE_FLAGS(StoreAreas, StoreArea)
Q_DECLARE_OPERATORS_FOR_FLAGS(StoreAreas)

// Lists that screens show without loading them themselves; the store tells whether each was loaded in
// this session (and since the data it holds last went out of date: a branch switch, a change of the
// student's booking), so such a screen can load it instead of showing an empty or old list as the truth.
enum class StoreList : quint8 {
    AdminStudents, // loadAdminStudents
    AdminCatalogue, // loadAdminAssets
    AdminBookings, // loadAdminBookings
    RegistrationRequests, // loadRegistrationRequests
    StudentBookings, // fetchBookings
    StudentWallet, // loadStudentWallet
    AdminOverview, // loadAdminDashboard
};

// The branch a branch-scoped form was filled from: the store's branch scope at that moment. Its save
// hands it back to the store, which refuses it when the branch is no longer the active one.
struct BranchStamp
{
    std::optional<int> branchId;

    bool operator==(const BranchStamp &) const = default;
};

// What a branch-scoped action does: adds to the branch's data (a form that fills itself again from the
// new branch after a switch), or changes a record read from it, which belongs to that branch for good.
enum class BranchWrite { New, Existing };

// Which branch the branch-scoped data belongs to, and whether a switch to another one runs. Each
// switch that the service accepted starts a new generation: the branch's lists count as not loaded, and
// whatever a load begun before it brings is dropped.
struct BranchScope
{
    std::optional<int> branchId;
    // From the moment a switch is asked for until it has ended, whether it waits or runs.
    bool switching = false;
    // The branch the running switch goes to.
    std::optional<int> switchingTo;
    // The switch waits for writes to branch data on the wire to be answered before it goes out.
    bool awaitingWrites = false;
    quint64 generation = 0;

    BranchStamp stamp() const { return BranchStamp {branchId}; }
};

} // namespace brevanta
