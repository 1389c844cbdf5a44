#include "services/library_store.h"
#include "services/store_support.h"

#include <QHash>

#include <cmath>

namespace brevanta {

using store_support::failAction;

// --- loaders ---

QCoro::Task<void> LibraryStore::loadAdminStudents()
{
    const auto generation = sessionGeneration();
    try {
        auto students = co_await api->adminListStudents();
        if (!store_support::isCurrent(*this, generation, students))
            co_return;
        store_support::putLoaded(*this, adminStudents, std::move(students));
        notifyListeners();
    } catch (const ApiError &error) {
        if (sessionGeneration() == generation)
            setErrorMessage(error.textForm());
    }
}

QCoro::Task<void> LibraryStore::loadRegistrationRequests()
{
    const auto generation = sessionGeneration();
    try {
        auto requests = co_await api->fetchRegistrationRequests();
        if (sessionGeneration() != generation)
            co_return;
        registrationRequests = std::move(requests);
        notifyListeners();
    } catch (const ApiError &error) {
        if (sessionGeneration() == generation)
            setErrorMessage(error.textForm());
    }
}

QCoro::Task<void> LibraryStore::loadStaff()
{
    const auto generation = sessionGeneration();
    try {
        auto rows = co_await api->fetchStaffList();
        if (sessionGeneration() != generation)
            co_return;
        QList<User> users;
        users.reserve(rows.size());
        for (const auto &row : rows)
            users.append(User::fromJson(row));
        staffList = std::move(rows);
        staffUsers = std::move(users);
        notifyListeners();
    } catch (const ApiError &error) {
        if (sessionGeneration() == generation)
            setErrorMessage(error.textForm());
    }
}

QCoro::Task<void> LibraryStore::loadAdminAttendance(QString date, std::optional<QString> search)
{
    const auto generation = sessionGeneration();
    if (adminStudents.isEmpty()) {
        co_await loadAdminStudents();
        if (sessionGeneration() != generation)
            co_return;
    }
    QList<AdminAttendanceRecord> received;
    try {
        received = co_await api->getAdminAttendance(date, search);
    } catch (const ApiError &error) {
        // A failed request says nothing about who was present: the last sheet stays.
        if (sessionGeneration() == generation)
            setErrorMessage(error.textForm());
        co_return;
    }
    if (sessionGeneration() != generation)
        co_return;

    if (adminStudents.isEmpty()) {
        // The service already applied the search.
        attendanceRecords = std::move(received);
        notifyListeners();
        co_return;
    }

    QHash<int, qsizetype> byStudent;
    byStudent.reserve(received.size());
    for (qsizetype i = 0; i < received.size(); ++i)
        byStudent.insert(received.at(i).studentId, i); // a later record for the same student wins

    const QString needle = search ? search->trimmed().toLower() : QString();
    QList<AdminAttendanceRecord> sheet;
    sheet.reserve(adminStudents.size());
    for (const auto &student : adminStudents) {
        const auto found = byStudent.constFind(student.id);
        AdminAttendanceRecord row = found != byStudent.cend()
            ? received.at(*found)
            : AdminAttendanceRecord(student.id, student.name, student.mobile, QStringLiteral("absent"));
        if (!needle.isEmpty() && !row.studentName.toLower().contains(needle)
            && !(row.mobile && row.mobile->contains(needle)))
            continue;
        sheet.append(std::move(row));
    }
    attendanceRecords = std::move(sheet);
    notifyListeners();
}

QCoro::Task<void> LibraryStore::loadRecycleBin()
{
    const auto generation = sessionGeneration();
    try {
        auto students = co_await api->fetchRecycleBin();
        if (!store_support::isCurrent(*this, generation, students))
            co_return;
        store_support::putLoaded(*this, recycleBinStudents, std::move(students));
        notifyListeners();
    } catch (const ApiError &error) {
        if (sessionGeneration() == generation)
            setErrorMessage(error.textForm());
    }
}

QCoro::Task<void> LibraryStore::loadAdminRatings()
{
    const auto generation = sessionGeneration();
    try {
        const QJsonObject reply = co_await api->fetchAdminRatings();
        if (sessionGeneration() != generation)
            co_return;
        adminRatingsData = reply;
        adminRatings = ApiService::_objectList(reply, {QStringLiteral("ratings")});
        notifyListeners();
    } catch (const ApiError &error) {
        if (sessionGeneration() == generation)
            setErrorMessage(error.textForm());
    }
}

QCoro::Task<std::optional<QJsonObject>> LibraryStore::fetchStudentProfile(int studentId)
{
    const auto generation = sessionGeneration();
    try {
        QJsonObject profile = co_await api->fetchStudentProfile(studentId);
        if (sessionGeneration() != generation)
            co_return std::nullopt;
        co_return profile;
    } catch (const ApiError &error) {
        if (sessionGeneration() == generation)
            setErrorMessage(error.textForm());
    }
    co_return std::nullopt;
}

// --- students ---

QCoro::Task<bool> LibraryStore::adminRegisterStudent(QString name, std::optional<QString> email,
                                                     QString mobile, std::optional<QString> address,
                                                     QString gender, std::optional<QString> password,
                                                     QString registrationDate, QString status)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->adminAddStudent(name, email, mobile, address, gender, password, registrationDate,
                                      status);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadAdminStudents();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::adminUpdateStudent(int studentId, QString name, std::optional<QString> email,
                                                   QString mobile, std::optional<QString> address,
                                                   QString gender, std::optional<QString> password,
                                                   QString registrationDate, QString status)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->adminUpdateStudent(studentId, name, email, mobile, address, gender, password,
                                         registrationDate, status);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadAdminStudents();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::adminUpdateStudentStatus(int studentId, QString status)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->adminUpdateStudentStatus(studentId, status);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadAdminStudents();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::deleteStudent(int studentId)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->deleteStudent(studentId);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadAdminStudents();
    _setLoading(false);
    co_return true;
}

// --- registration requests ---

QCoro::Task<bool> LibraryStore::approveRegistrationRequest(int requestId)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->approveRegistration(requestId);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadRegistrationRequests();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::rejectRegistrationRequest(int requestId)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->rejectRegistration(requestId);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadRegistrationRequests();
    _setLoading(false);
    co_return true;
}

// --- staff ---

QCoro::Task<bool> LibraryStore::createStaffMember(QString name, QString email, QString mobile)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->createStaffMember(email, mobile, name);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadStaff();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::updateStaffMember(int staffId, QString name, QString email, QString mobile,
                                                  QString status)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->updateStaffMember(email, staffId, mobile, name, status);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadStaff();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::updateStaffPermissions(int staffId, QStringList permissions)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->updateStaffPermissions(staffId, permissions);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadStaff();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::deleteStaffMember(int staffId)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->deleteStaffMember(staffId);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        store_support::removeById(staffList, staffId);
    _setLoading(false);
    co_return true;
}

// --- attendance, recycle bin, ratings ---

QCoro::Task<bool> LibraryStore::updateAttendance(int studentId, QString date, QString status)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->updateAttendance(studentId, date, status);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadAdminAttendance(date);
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::restoreStudentFromRecycleBin(int studentId)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->restoreStudentFromRecycleBin(studentId);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadRecycleBin();
    if (sessionGeneration() == generation)
        co_await loadAdminStudents();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::forceDeleteStudentFromRecycleBin(int studentId)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->forceDeleteStudentFromRecycleBin(studentId);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadRecycleBin();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::deleteStudentRating(int ratingId)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->deleteStudentRating(ratingId);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation) {
        store_support::removeById(adminRatings, ratingId);
        if (adminRatingsData) {
            // Only a whole count above zero is lowered; the summary is the service's to correct.
            const QJsonValue total = adminRatingsData->value(QStringLiteral("total_ratings"));
            const double count = total.toDouble();
            if (total.isDouble() && count > 0 && count == std::floor(count))
                adminRatingsData->insert(QStringLiteral("total_ratings"), qint64(count) - 1);
        }
    }
    _setLoading(false);
    co_return true;
}

} // namespace brevanta
