#include "services/api_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace brevanta {

namespace {
QString studentPath(int studentId)
{
    return QStringLiteral("/admin/students/") + QString::number(studentId);
}

// The body of an added or edited student: optional texts stay out when empty, so that an edit
// never blanks a value the form left alone.
OrderedJson studentBody(const StudentDetails &student)
{
    OrderedJson body {{QStringLiteral("name"), student.name}};
    if (!student.mobile.isEmpty())
        body.insert(QStringLiteral("mobile"), student.mobile);
    if (student.email && !student.email->isEmpty())
        body.insert(QStringLiteral("email"), *student.email);
    if (!student.gender.isEmpty())
        body.insert(QStringLiteral("gender"), student.gender);
    if (student.address && !student.address->isEmpty())
        body.insert(QStringLiteral("address"), *student.address);
    if (student.password && !student.password->isEmpty())
        body.insert(QStringLiteral("password"), *student.password);
    if (!student.status.isEmpty())
        body.insert(QStringLiteral("status"), student.status);
    if (!student.registrationDate.isEmpty())
        body.insert(QStringLiteral("registration_date"), student.registrationDate);
    return body;
}

QString queryValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}
} // namespace

// --- students ---

QCoro::Task<QList<StudentModel>> ApiService::adminListStudents()
{
    Response response = co_await _getList(QStringLiteral("/admin/students"));
    auto records = _listShapeOffThread<StudentModel>(std::move(response), {QStringLiteral("students")},
                                                     QStringLiteral("Failed to load student list."));
    co_return co_await std::move(records);
}

QCoro::Task<StudentModel> ApiService::adminAddStudent(StudentDetails student)
{
    const OrderedJson body = studentBody(student);
    const Response response = co_await _post(QStringLiteral("/admin/students"), body);
    _actionShape(response, QStringLiteral("Failed to add student."), {200, 201});
    co_return StudentModel::fromJson(_unusedObject(response, QStringLiteral("student")));
}

QCoro::Task<StudentModel> ApiService::adminUpdateStudent(int studentId, StudentDetails student)
{
    const OrderedJson body = studentBody(student);
    const Response response = co_await _put(studentPath(studentId), body);
    _actionShape(response, QStringLiteral("Failed to update student."));
    co_return StudentModel::fromJson(_unusedObject(response, QStringLiteral("student")));
}

QCoro::Task<StudentModel> ApiService::adminUpdateStudentStatus(int studentId, QString status)
{
    const OrderedJson body {{QStringLiteral("status"), status}};
    const Response response = co_await _patch(studentPath(studentId) + QStringLiteral("/status"), body);
    _actionShape(response, QStringLiteral("Failed to update student status."));
    co_return StudentModel::fromJson(_unusedObject(response, QStringLiteral("student")));
}

QCoro::Task<void> ApiService::deleteStudent(int studentId)
{
    const Response response = co_await _delete(studentPath(studentId));
    _actionShape(response, QStringLiteral("Failed to delete student."));
}

QCoro::Task<QJsonObject> ApiService::fetchStudentProfile(int studentId)
{
    const Response response = co_await _get(studentPath(studentId) + QStringLiteral("/profile"));
    _fixedTextActionShape(response, QStringLiteral("Failed to load student profile."));
    co_return _requiredObject(_bodyObject(response), QStringLiteral("student"));
}

// --- registration requests ---

QCoro::Task<QList<QJsonObject>> ApiService::fetchRegistrationRequests()
{
    const Response response = co_await _get(QStringLiteral("/admin/registration-requests"));
    co_return _mapListShape(response, {QStringLiteral("registration_requests")},
                            QStringLiteral("Failed to load registration requests."));
}

QCoro::Task<void> ApiService::approveRegistration(int requestId)
{
    const Response response = co_await _send(
        "PATCH", QStringLiteral("/admin/registration-requests/%1/approve").arg(requestId), std::nullopt);
    _actionShape(response, QStringLiteral("Failed to approve request."));
}

QCoro::Task<void> ApiService::rejectRegistration(int requestId)
{
    const Response response = co_await _send(
        "PATCH", QStringLiteral("/admin/registration-requests/%1/reject").arg(requestId), std::nullopt);
    _actionShape(response, QStringLiteral("Failed to reject request."));
}

// --- staff ---

QCoro::Task<QList<QJsonObject>> ApiService::fetchStaffList()
{
    const Response response = co_await _get(QStringLiteral("/admin/staff"));
    co_return _mapListShape(response, {QStringLiteral("staff")},
                            QStringLiteral("Failed to load staff members."));
}

QCoro::Task<bool> ApiService::createStaffMember(StaffDetails staff)
{
    OrderedJson body {{QStringLiteral("name"), staff.name}, {QStringLiteral("email"), staff.email}};
    if (!staff.mobile.isEmpty())
        body.insert(QStringLiteral("mobile"), staff.mobile);
    const Response response = co_await _post(QStringLiteral("/admin/staff"), body);
    _actionShape(response, QStringLiteral("Failed to create staff member."), {201, 200});
    co_return true;
}

QCoro::Task<bool> ApiService::updateStaffMember(int staffId, StaffDetails staff, QString status)
{
    const OrderedJson body {{QStringLiteral("name"), staff.name},
                            {QStringLiteral("email"), staff.email},
                            {QStringLiteral("mobile"), staff.mobile},
                            {QStringLiteral("status"), status}};
    const Response response = co_await _put(QStringLiteral("/admin/staff/") + QString::number(staffId), body);
    _actionShape(response, QStringLiteral("Failed to update staff member."));
    co_return true;
}

QCoro::Task<bool> ApiService::deleteStaffMember(int staffId)
{
    const Response response = co_await _delete(QStringLiteral("/admin/staff/") + QString::number(staffId));
    _fixedTextActionShape(response, QStringLiteral("Failed to delete staff member."));
    co_return true;
}

QCoro::Task<User> ApiService::updateStaffPermissions(int staffId, QStringList permissions)
{
    const OrderedJson body {{QStringLiteral("permissions"), QJsonArray::fromStringList(permissions)}};
    const Response response
        = co_await _post(QStringLiteral("/admin/staff/%1/permissions").arg(staffId), body);
    _actionShape(response, QStringLiteral("Failed to update staff permissions."));

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &error);
    if (error.error != QJsonParseError::NoError)
        throw ApiError::transport(
            QStringLiteral("FormatException: %1 (at offset %2)").arg(error.errorString()).arg(error.offset));
    QJsonValue staff;
    if (document.isObject()) {
        const QJsonObject object = document.object();
        staff = object.value(QStringLiteral("staff"));
        if (!isPresent(staff))
            staff = object;
    }
    if (staff.isObject())
        co_return User::fromJson(staff.toObject());
    // The service confirmed the change without describing the account.
    User fallback;
    fallback.id = staffId;
    fallback.role = QStringLiteral("staff");
    co_return fallback;
}

// --- attendance ---

QCoro::Task<QList<AdminAttendanceRecord>> ApiService::getAdminAttendance(QString date,
                                                                         std::optional<QString> search)
{
    QString path = QStringLiteral("/admin/attendance?date=") + queryValue(date);
    if (search && !search->isEmpty())
        path += QStringLiteral("&search=") + queryValue(*search);
    Response response = co_await _getList(path);
    auto records = _listShapeOffThread<AdminAttendanceRecord>(
        std::move(response), {QStringLiteral("attendance")}, QStringLiteral("Failed to load attendance."));
    co_return co_await std::move(records);
}

QCoro::Task<void> ApiService::updateAttendance(int studentId, QString date, QString status)
{
    const OrderedJson body {{QStringLiteral("student_id"), studentId},
                            {QStringLiteral("date"), date},
                            {QStringLiteral("status"), status}};
    const Response response = co_await _post(QStringLiteral("/admin/attendance/update"), body);
    _actionShape(response, QStringLiteral("Failed to update attendance."));
}

// --- recycle bin ---

QCoro::Task<QList<StudentModel>> ApiService::fetchRecycleBin()
{
    Response response = co_await _getList(QStringLiteral("/admin/recycle-bin"));
    auto records
        = _listShapeOffThread<StudentModel>(std::move(response), {QStringLiteral("deleted_students")},
                                            QStringLiteral("Failed to load recycle bin."));
    co_return co_await std::move(records);
}

QCoro::Task<void> ApiService::restoreStudentFromRecycleBin(int studentId)
{
    const Response response
        = co_await _post(QStringLiteral("/admin/recycle-bin/restore-student/") + QString::number(studentId));
    _actionShape(response, QStringLiteral("Failed to restore student."));
}

QCoro::Task<void> ApiService::forceDeleteStudentFromRecycleBin(int studentId)
{
    const Response response = co_await _delete(QStringLiteral("/admin/recycle-bin/force-delete-student/")
                                               + QString::number(studentId));
    _actionShape(response, QStringLiteral("Failed to force delete student."));
}

// --- ratings ---

QList<QJsonObject> ApiService::AdminRatings::ratings() const
{
    return _objectList(body, {QStringLiteral("ratings")});
}

QCoro::Task<ApiService::AdminRatings> ApiService::fetchAdminRatings()
{
    const Response response = co_await _get(QStringLiteral("/admin/ratings"));
    co_return AdminRatings {_mapShape(response, QStringLiteral("Failed to load student ratings & reviews."))};
}

QCoro::Task<bool> ApiService::deleteStudentRating(int ratingId)
{
    const Response response = co_await _delete(QStringLiteral("/admin/ratings/") + QString::number(ratingId));
    _fixedTextActionShape(response, QStringLiteral("Failed to delete student rating."));
    co_return true;
}

} // namespace brevanta
