/*
 * Looks after the people of a branch: students, registration requests, staff, attendance and
 * ratings. For attendance the students are loaded first if there are none, the day's records are
 * then requested, and the two are merged into one sheet. Actions send a request and then correct
 * the loaded lists by an edit, a reload or both. Those that add, remove or restore a student also
 * call _studentsCountChanged, since a number derived from the students has to follow.
 */
#include "services/library_store.h"
#include "services/store_support.h"

#include <QHash>

#include <cmath>

namespace brevanta {

namespace {

// One row per student of the branch, in the students' order: the service's record for the student
// (a later one for the same student wins) or an "absent" row; records of other students are dropped.
// A search keeps the rows whose name, in any case, or whose mobile contains it.
QList<AdminAttendanceRecord> attendanceSheet(const QList<StudentModel> &students,
                                             QList<AdminAttendanceRecord> received,
                                             const std::optional<QString> &search)
{
    // No students to go by: the service already applied the search.
    if (students.isEmpty())
        return received;

    // Holds positions in received and not records, so no record is copied for the lookup. insert
    // replaces the value of a key already there: records 0 and 2 for student 7 leave 7 pointing at
    // 2, and the later one wins.
    QHash<int, qsizetype> byStudent;
    byStudent.reserve(received.size());
    for (qsizetype i = 0; i < received.size(); ++i)
        byStudent.insert(received.at(i).studentId, i);

    // Prepared once for all rows. No search, or one made of spaces only, gives an empty needle,
    // which keeps every row.
    const QString needle = search ? search->trimmed().toLower() : QString();
    QList<AdminAttendanceRecord> sheet;
    sheet.reserve(students.size());
    // Going through the students and not the records gives the order and the absent rows. Students
    // 1, 2 and 3 with records for 3 and 9 give two absent rows and then the record of 3; that of 9
    // is not looked up.
    for (const auto &student : students) {
        const auto found = byStudent.constFind(student.id);
        // The iterator yields a position, so *found picks the record out of received. The row is a
        // copy, which is why it can be moved into the sheet later.
        AdminAttendanceRecord row = found != byStudent.cend()
            ? received.at(*found)
            : AdminAttendanceRecord(student.id, student.name, student.mobile, QStringLiteral("absent"));
        // The finished row is tested, so absent students can be found too. The needle is in lower
        // case, hence the name is lowered as well, while the mobile is compared as stored. A row
        // without a mobile can match by its name only.
        if (!needle.isEmpty() && !row.studentName.toLower().contains(needle)
            && !(row.mobile && row.mobile->contains(needle)))
            continue;
        sheet.append(std::move(row));
    }
    return sheet;
}

} // namespace

// --- loaders ---

QCoro::Task<void> LibraryStore::loadAdminStudents()
{
    const store_support::ListLoad tracking(*this, StoreList::AdminStudents);
    auto load
        = store_support::runLoad(*this, m_api->adminListStudents(), _into(&StudentsState::adminStudents));
    co_await load;
}

QCoro::Task<void> LibraryStore::loadRegistrationRequests()
{
    const store_support::ListLoad tracking(*this, StoreList::RegistrationRequests);
    auto load = store_support::runLoad(*this, m_api->fetchRegistrationRequests(),
                                       _into(&StudentsState::registrationRequests));
    co_await load;
}

QCoro::Task<void> LibraryStore::loadStaff()
{
    auto load = store_support::runLoad(*this, m_api->fetchStaffList(), [this](QList<QJsonObject> rows) {
        // The users are built before rows is handed to staffList, because rows cannot be relied on
        // once it has been moved from.
        QList<User> users;
        users.reserve(rows.size());
        for (const auto &row : rows)
            users.append(User::fromJson(row));
        _assign(&StaffMediaState::staffList, std::move(rows));
        _assign(&StaffMediaState::staffUsers, std::move(users));
    });
    co_await load;
}

QCoro::Task<void> LibraryStore::loadAdminAttendance(QString date, std::optional<QString> search)
{
    // Taken before the wait for the students. If the data changes meanwhile, this date and search
    // belong to the former data and the attendance is not requested.
    const auto generation = dataGeneration();
    // The students are needed to tell who is absent. If their load fails, or the branch has none,
    // the list stays empty and the request still goes out; attendanceSheet then returns the
    // service's records as they came.
    if (_state<StudentsState>().adminStudents.isEmpty()) {
        auto students = loadAdminStudents();
        co_await students;
        if (dataGeneration() != generation)
            co_return;
    }
    // Loads are not cancelled (a search starts one per keystroke): the sheet is the one asked for last,
    // whichever answer arrives last. A failed request says nothing about who was present: the last
    // sheet stays.
    const quint64 request = ++m_attendanceRequests;
    auto load = store_support::runLoad(
        *this, m_api->getAdminAttendance(date, search),
        [this, search, request](QList<AdminAttendanceRecord> received) {
            // If requests 5 and 6 are under way and 6 is answered first, its sheet is stored; the
            // answer to 5 then finds the counter at 6 and is dropped. The sheet is built from the
            // students held when the answer arrives, not when it was asked for.
            if (request == m_attendanceRequests)
                _assign(&StudentsState::attendanceRecords,
                        attendanceSheet(_state<StudentsState>().adminStudents, std::move(received), search));
        });
    co_await load;
}

QCoro::Task<void> LibraryStore::loadRecycleBin()
{
    auto load
        = store_support::runLoad(*this, m_api->fetchRecycleBin(), _into(&StudentsState::recycleBinStudents));
    co_await load;
}

QCoro::Task<void> LibraryStore::loadAdminRatings()
{
    auto load
        = store_support::runLoad(*this, m_api->fetchAdminRatings(), [this](ApiService::AdminRatings reply) {
              // The whole reply is kept beside the ratings read from it, because
              // deleteStudentRating later lowers the total inside it. It is copied and not moved,
              // so that ratings() can still read it on the next line.
              _assign(&StaffMediaState::adminRatingsData, std::optional<QJsonObject>(reply.body));
              _assign(&StaffMediaState::adminRatings, reply.ratings());
          });
    co_await load;
}

// Hands the reply to the caller instead of storing it. The result is empty when no profile
// arrived, so the caller has to test it before use.
QCoro::Task<std::optional<QJsonObject>> LibraryStore::fetchStudentProfile(int studentId)
{
    // Read for a dialog: nothing is written and nobody is notified.
    std::optional<QJsonObject> profile;
    constexpr store_support::LoadStyle quietRead {false, store_support::LoadStyle::Failure::Report, false};
    // The lambda writes to the local through a reference, which stays valid because the load is
    // awaited before the function returns.
    auto load = store_support::runLoad(
        *this, m_api->fetchStudentProfile(studentId),
        [&profile](QJsonObject reply) { profile = std::move(reply); }, quietRead);
    co_await load;
    co_return profile;
}

// --- students ---

QCoro::Task<ActionOutcome> LibraryStore::adminRegisterStudent(BranchStamp readFrom, StudentDetails student)
{
    // The student in the reply is not added to adminStudents by hand: the edit only reports the
    // changed count, and the row comes with the reload, in the service's order.
    auto add = store_support::runAction(
        *this, store_support::OnBranch {readFrom, BranchWrite::New},
        [&] { return m_api->adminAddStudent(student); },
        [this](const StudentModel &) { _studentsCountChanged(); }, {[this] { return loadAdminStudents(); }});
    co_return co_await add;
}

// The student stays one of the branch, so only the list is loaded again and _studentsCountChanged
// is not called.
QCoro::Task<ActionOutcome> LibraryStore::adminUpdateStudent(BranchStamp readFrom, int studentId,
                                                            StudentDetails student)
{
    auto update = store_support::runAction(*this, store_support::OnBranch {readFrom, BranchWrite::Existing},
                                           [&] { return m_api->adminUpdateStudent(studentId, student); },
                                           store_support::noEdit, {[this] { return loadAdminStudents(); }});
    co_return co_await update;
}

QCoro::Task<ActionOutcome> LibraryStore::adminUpdateStudentStatus(BranchStamp readFrom, int studentId,
                                                                  QString status)
{
    auto update = store_support::runAction(*this, store_support::OnBranch {readFrom, BranchWrite::Existing},
                                           [&] { return m_api->adminUpdateStudentStatus(studentId, status); },
                                           store_support::noEdit, {[this] { return loadAdminStudents(); }});
    co_return co_await update;
}

QCoro::Task<ActionOutcome> LibraryStore::deleteStudent(BranchStamp readFrom, int studentId)
{
    // The edit reports the changed count, while the row itself leaves adminStudents with the
    // reload.
    auto remove = store_support::runAction(
        *this, store_support::OnBranch {readFrom, BranchWrite::Existing},
        [&] { return m_api->deleteStudent(studentId); }, [this] { _studentsCountChanged(); },
        {[this] { return loadAdminStudents(); }});
    co_return co_await remove;
}

// --- registration requests ---

QCoro::Task<ActionOutcome> LibraryStore::approveRegistrationRequest(BranchStamp readFrom, int requestId)
{
    // The request becomes a student of the branch.
    auto approve = store_support::runAction(
        *this, store_support::OnBranch {readFrom, BranchWrite::Existing},
        [&] { return m_api->approveRegistration(requestId); },
        [this] {
            // The new student is missing from adminStudents, but only the requests are loaded
            // again here. The students' list is therefore marked as out of date instead of being
            // fetched at once.
            _invalidateLists({StoreList::AdminStudents});
            _studentsCountChanged();
        },
        {[this] { return loadRegistrationRequests(); }});
    co_return co_await approve;
}

QCoro::Task<ActionOutcome> LibraryStore::rejectRegistrationRequest(BranchStamp readFrom, int requestId)
{
    // A rejection makes no student, so the students' list and the count are left alone and only
    // the requests are loaded again.
    auto reject
        = store_support::runAction(*this, store_support::OnBranch {readFrom, BranchWrite::Existing},
                                   [&] { return m_api->rejectRegistration(requestId); },
                                   store_support::noEdit, {[this] { return loadRegistrationRequests(); }});
    co_return co_await reject;
}

// --- staff ---

QCoro::Task<ActionOutcome> LibraryStore::createStaffMember(BranchStamp readFrom, StaffDetails staff)
{
    // loadStaff refills both staffList and staffUsers from one reply, so a new member reaches the
    // two lists together.
    auto create = store_support::runAction(*this, store_support::OnBranch {readFrom, BranchWrite::New},
                                           [&] { return m_api->createStaffMember(staff); },
                                           store_support::noEdit, {[this] { return loadStaff(); }});
    co_return co_await create;
}

QCoro::Task<ActionOutcome> LibraryStore::updateStaffMember(BranchStamp readFrom, int staffId,
                                                           StaffDetails staff, QString status)
{
    // The status travels beside the details as a value of its own, and the changed member is read
    // back through loadStaff instead of being edited in the lists.
    auto update = store_support::runAction(*this, store_support::OnBranch {readFrom, BranchWrite::Existing},
                                           [&] { return m_api->updateStaffMember(staffId, staff, status); },
                                           store_support::noEdit, {[this] { return loadStaff(); }});
    co_return co_await update;
}

QCoro::Task<ActionOutcome> LibraryStore::updateStaffPermissions(BranchStamp readFrom, int staffId,
                                                                QStringList permissions)
{
    auto update
        = store_support::runAction(*this, store_support::OnBranch {readFrom, BranchWrite::Existing},
                                   [&] { return m_api->updateStaffPermissions(staffId, permissions); },
                                   store_support::noEdit, {[this] { return loadStaff(); }});
    co_return co_await update;
}

QCoro::Task<ActionOutcome> LibraryStore::deleteStaffMember(BranchStamp readFrom, int staffId)
{
    auto remove = store_support::runAction(
        *this, store_support::OnBranch {readFrom, BranchWrite::Existing},
        [&] { return m_api->deleteStaffMember(staffId); },
        [this, staffId](bool) { _removeById(&StaffMediaState::staffList, staffId); });
    co_return co_await remove;
}

// --- attendance, recycle bin, ratings ---

QCoro::Task<ActionOutcome> LibraryStore::updateAttendance(BranchStamp readFrom, int studentId, QString date,
                                                          QString status)
{
    // The day's sheet again, without the search the screen may still show.
    auto update = store_support::runAction(*this, store_support::OnBranch {readFrom, BranchWrite::Existing},
                                           [&] { return m_api->updateAttendance(studentId, date, status); },
                                           store_support::noEdit,
                                           {[this, date] { return loadAdminAttendance(date); }});
    co_return co_await update;
}

QCoro::Task<ActionOutcome> LibraryStore::restoreStudentFromRecycleBin(BranchStamp readFrom, int studentId)
{
    // The student moves from one list to the other, so both are loaded again, and the count
    // changes as it does after a registration.
    auto restore = store_support::runAction(
        *this, store_support::OnBranch {readFrom, BranchWrite::Existing},
        [&] { return m_api->restoreStudentFromRecycleBin(studentId); }, [this] { _studentsCountChanged(); },
        {[this] { return loadRecycleBin(); }, [this] { return loadAdminStudents(); }});
    co_return co_await restore;
}

QCoro::Task<ActionOutcome> LibraryStore::forceDeleteStudentFromRecycleBin(BranchStamp readFrom, int studentId)
{
    // A student in the recycle bin has already left the students' list, so only the bin is loaded
    // again and the count is not reported as changed.
    auto remove = store_support::runAction(*this, store_support::OnBranch {readFrom, BranchWrite::Existing},
                                           [&] { return m_api->forceDeleteStudentFromRecycleBin(studentId); },
                                           store_support::noEdit, {[this] { return loadRecycleBin(); }});
    co_return co_await remove;
}

QCoro::Task<ActionOutcome> LibraryStore::deleteStudentRating(BranchStamp readFrom, int ratingId)
{
    auto remove = store_support::runAction(
        *this, store_support::OnBranch {readFrom, BranchWrite::Existing},
        [&] { return m_api->deleteStudentRating(ratingId); },
        [this, ratingId](bool) {
            _removeById(&StaffMediaState::adminRatings, ratingId);
            // The row is already gone at this point. Without a loaded summary there is no total to
            // lower, and the edit ends here.
            if (!_state<StaffMediaState>().adminRatingsData)
                return;
            // Only a whole count above zero is lowered, and only one a double holds exactly (converting a
            // larger one to an integer is undefined); the summary is the service's to correct.
            const QJsonValue total
                = _state<StaffMediaState>().adminRatingsData->value(QStringLiteral("total_ratings"));
            // A missing or non-numeric value gives 0 and is left as it is.
            const double count = total.toDouble();
            // A total of 12 becomes 11, while 0, 12.5 or a total sent as text stays unchanged. The
            // subtraction is done on the integer, after the checks have made the conversion exact.
            if (total.isDouble() && count > 0 && count <= 9007199254740992.0 && count == std::floor(count))
                _write<StaffMediaState>().adminRatingsData->insert(QStringLiteral("total_ratings"),
                                                                   qint64(count) - 1);
        });
    co_return co_await remove;
}

} // namespace brevanta
