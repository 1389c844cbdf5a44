#include "services/api_service.h"

#include <QFile>
#include <QJsonArray>
#include <QUrl>

namespace brevanta {

namespace {
ApiError formatError(const QString &what)
{
    return ApiError::transport(QStringLiteral("FormatException: ") + what);
}

// The list under `key` as sent; empty when absent or null.
QList<QJsonValue> valueList(const QJsonObject &body, const QString &key)
{
    const QJsonValue value = body.value(key);
    if (!isPresent(value))
        return {};
    if (!value.isArray())
        throw formatError(QStringLiteral("\"%1\" is not a list").arg(key));
    const QJsonArray array = value.toArray();
    return QList<QJsonValue>(array.begin(), array.end());
}

// The list under `key` when it is one; empty for anything else. For values the store does not keep,
// whose kind must not fail the overview.
QList<QJsonValue> listOrEmpty(const QJsonObject &body, const QString &key)
{
    const QJsonValue value = body.value(key);
    if (!value.isArray())
        return {};
    const QJsonArray array = value.toArray();
    return QList<QJsonValue>(array.begin(), array.end());
}

// The object under `key`; none when absent or null.
std::optional<QJsonObject> optionalObject(const QJsonObject &body, const QString &key)
{
    const QJsonValue value = body.value(key);
    if (!isPresent(value))
        return std::nullopt;
    if (!value.isObject())
        throw formatError(QStringLiteral("\"%1\" is not an object").arg(key));
    return value.toObject();
}

// The reply's "branch", or the reply itself when the service sent the branch unwrapped.
Branch branchOrBody(const QJsonObject &body)
{
    return Branch::fromJson(optionalObject(body, QStringLiteral("branch")).value_or(body));
}

QString noticePath(int noticeId)
{
    return QStringLiteral("/admin/notices/") + QString::number(noticeId);
}

QString galleryPath(int photoId)
{
    return QStringLiteral("/admin/gallery/") + QString::number(photoId);
}

QByteArray imageBytes(const ApiService::ImageFile &image)
{
    if (image.bytes)
        return *image.bytes;
    QFile file(image.path);
    if (!file.open(QIODevice::ReadOnly))
        throw ApiError::transport(QStringLiteral("FileSystemException: Cannot open file, path = '%1' (%2)")
                                      .arg(image.path, file.errorString()));
    return file.readAll();
}
} // namespace

QString ApiService::_uploadFileName(const QString &path)
{
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

// --- overview and branch ---

ApiService::AdminDashboard ApiService::_adminDashboardFrom(const QJsonObject &body)
{
    AdminDashboard result;
    result.admin = isPresent(body.value(QStringLiteral("admin"))) ? body.value(QStringLiteral("admin"))
                                                                  : QJsonValue(QJsonValue::Undefined);
    result.stats = optionalObject(body, QStringLiteral("stats")).value_or(QJsonObject());
    for (const auto &object : _objectList(body, {QStringLiteral("branches")}))
        result.branches.append(Branch::fromJson(object));
    result.announcements = valueList(body, QStringLiteral("announcements"));
    result.studentsWithPendingFees = valueList(body, QStringLiteral("students_with_pending_fees"));
    result.expiringStudents = valueList(body, QStringLiteral("expiring_students"));
    result.liveSeats = listOrEmpty(body, QStringLiteral("live_seats"));
    result.pendingRegistrations = listOrEmpty(body, QStringLiteral("pending_registrations"));
    result.recentBookings = listOrEmpty(body, QStringLiteral("recent_bookings"));
    return result;
}

QCoro::Task<ApiService::AdminDashboard> ApiService::fetchAdminDashboard()
{
    const Response response = co_await _get(QStringLiteral("/admin/dashboard"));
    if (!_isSuccess(response))
        throw ApiError::service(_parseErrorMsg(response, QStringLiteral("Failed to load admin dashboard.")));
    co_return _adminDashboardFrom(_bodyObject(response));
}

ApiService::BranchProfile ApiService::_branchProfileFrom(const QJsonObject &body)
{
    BranchProfile result;
    if (const auto branch = optionalObject(body, QStringLiteral("branch")))
        result.branch = Branch::fromJson(*branch);
    const QJsonValue branches = body.value(QStringLiteral("branches"));
    if (branches.isArray()) {
        for (const auto &object : _objectList(body, {QStringLiteral("branches")}))
            result.branches.append(Branch::fromJson(object));
    }
    return result;
}

QCoro::Task<ApiService::BranchProfile> ApiService::fetchBranchProfile()
{
    const Response response = co_await _get(QStringLiteral("/admin/branch"));
    // A refusal reads as a profile without a branch.
    if (!_isSuccess(response))
        co_return BranchProfile {};
    co_return _branchProfileFrom(_bodyObject(response));
}

QCoro::Task<Branch> ApiService::updateBranchProfile(BranchProfileUpdate profile)
{
    OrderedJson body {{QStringLiteral("name"), profile.name},
                      {QStringLiteral("address"), profile.address},
                      {QStringLiteral("contact"), profile.contact},
                      {QStringLiteral("description"), profile.description},
                      {QStringLiteral("head_name"), profile.headName},
                      {QStringLiteral("head_designation"), profile.headDesignation},
                      {QStringLiteral("google_map_url"), profile.googleMapUrl},
                      {QStringLiteral("wifi_ip"), profile.wifiIp}};
    if (profile.lat)
        body.insert(QStringLiteral("lat"), *profile.lat);
    if (profile.lng)
        body.insert(QStringLiteral("lng"), *profile.lng);
    body.insert(QStringLiteral("amenities"), QJsonArray::fromStringList(profile.amenities));
    body.insert(QStringLiteral("is_public"), profile.isPublic);
    body.insert(QStringLiteral("upi_id"), profile.upiId);
    body.insert(QStringLiteral("payee_name"), profile.payeeName);
    body.insert(QStringLiteral("banner_image"), profile.bannerImage);
    const Response response = co_await _post(QStringLiteral("/admin/branch"), body);
    _actionShape(response, QStringLiteral("Failed to update branch profile."));
    co_return branchOrBody(_bodyObject(response));
}

QCoro::Task<Branch> ApiService::addBranch(QString name, QString contact, QString address, QString libraryCode)
{
    OrderedJson body {{QStringLiteral("name"), name},
                      {QStringLiteral("contact"), contact},
                      {QStringLiteral("address"), address}};
    if (!libraryCode.isEmpty())
        body.insert(QStringLiteral("library_code"), libraryCode);
    const Response response = co_await _post(QStringLiteral("/admin/branch/store"), body);
    _actionShape(response, QStringLiteral("Failed to add branch."), {200, 201});
    co_return branchOrBody(_bodyObject(response));
}

QCoro::Task<std::optional<Branch>> ApiService::switchBranch(int branchId)
{
    const Response response
        = co_await _post(QStringLiteral("/admin/branch/switch/") + QString::number(branchId));
    _actionShape(response, QStringLiteral("Failed to switch branch."));
    // A success without the branch's record has still switched: the caller learns the branch otherwise.
    const auto branch = optionalObject(_bodyObject(response), QStringLiteral("branch"));
    if (!branch)
        co_return std::nullopt;
    co_return Branch::fromJson(*branch);
}

std::optional<QString> ApiService::BranchUpi::upiId() const
{
    return textOrNone(body.value(QStringLiteral("upi_id")));
}
std::optional<QString> ApiService::BranchUpi::payeeName() const
{
    return textOrNone(body.value(QStringLiteral("payee_name")));
}

QString ApiService::BannerUpload::bannerImage() const
{
    return textOr(body.value(QStringLiteral("banner_image")), QString());
}

QCoro::Task<QJsonObject> ApiService::fetchBranchUpi()
{
    const Response response = co_await _get(QStringLiteral("/admin/branch/upi"));
    const QJsonObject body = _mapShape(response, QStringLiteral("Failed to load branch UPI settings."));
    co_return optionalObject(body, QStringLiteral("upi")).value_or(QJsonObject());
}

QCoro::Task<QJsonObject> ApiService::uploadBannerImage(ImageFile image)
{
    const QByteArray bytes = imageBytes(image);
    QString fileName = _uploadFileName(image.path);
    if (fileName.isEmpty())
        fileName = QStringLiteral("banner.jpg");
    const QList<std::pair<QString, QString>> fields;
    const QList<MultipartFile> files {MultipartFile {QStringLiteral("banner_image"), fileName, bytes}};
    const Response response
        = co_await _postMultipart(QStringLiteral("/admin/branch/upload-banner"), fields, files);
    _actionShape(response, QStringLiteral("Failed to upload banner image."));
    co_return _bodyObject(response);
}

// --- gallery ---

QCoro::Task<QList<QJsonObject>> ApiService::fetchGalleryPhotos(QString order)
{
    const QString path
        = QStringLiteral("/admin/gallery?order=") + QString::fromLatin1(QUrl::toPercentEncoding(order));
    const Response response = co_await _get(path);
    co_return _mapListShape(response, {QStringLiteral("gallery")},
                            QStringLiteral("Failed to load gallery photos."));
}

QCoro::Task<bool> ApiService::uploadGalleryPhotos(QList<ImageFile> images, QString caption)
{
    if (images.isEmpty())
        co_return false;
    QList<std::pair<QString, QString>> fields;
    if (!caption.isEmpty())
        fields.append({QStringLiteral("caption"), caption});
    QList<MultipartFile> files;
    for (const auto &image : images) {
        const QByteArray bytes = imageBytes(image);
        // An empty file adds no part; a null content type leaves the part without one.
        if (!bytes.isEmpty())
            files.append(
                MultipartFile {QStringLiteral("images[]"), _uploadFileName(image.path), bytes, QByteArray()});
    }
    const Response response = co_await _postMultipart(QStringLiteral("/admin/gallery"), fields, files);
    _actionShape(response, QStringLiteral("Failed to upload photo(s)."));
    co_return true;
}

QCoro::Task<bool> ApiService::updateGalleryPhoto(int photoId, QString caption, int sortOrder)
{
    const OrderedJson body {{QStringLiteral("caption"), caption}, {QStringLiteral("sort_order"), sortOrder}};
    const Response response = co_await _put(galleryPath(photoId), body);
    _actionShape(response, QStringLiteral("Failed to update gallery photo."));
    co_return true;
}

QCoro::Task<bool> ApiService::deleteGalleryPhoto(int photoId)
{
    const Response response = co_await _delete(galleryPath(photoId));
    _fixedTextActionShape(response, QStringLiteral("Failed to delete gallery photo."));
    co_return true;
}

// --- notices and notifications ---

QCoro::Task<QList<Notice>> ApiService::adminGetNotices()
{
    Response response = co_await _getList(QStringLiteral("/admin/notices"));
    auto records = _listShapeOffThread<Notice>(std::move(response), {QStringLiteral("notices")},
                                               QStringLiteral("Failed to load notices."));
    co_return co_await std::move(records);
}

QCoro::Task<void> ApiService::adminUpdateNotice(int noticeId, OrderedJson fields)
{
    const Response response = co_await _put(noticePath(noticeId), fields);
    _actionShape(response, QStringLiteral("Failed to update notice."));
}

QCoro::Task<void> ApiService::adminToggleNotification(int noticeId)
{
    const QString path = QStringLiteral("/admin/notifications/") + QString::number(noticeId)
        + QStringLiteral("/toggle-status");
    const Response response = co_await _send("PATCH", path, std::nullopt);
    _actionShape(response, QStringLiteral("Failed to toggle notice status."));
}

QCoro::Task<void> ApiService::adminDeleteNotice(int noticeId)
{
    const Response response = co_await _delete(noticePath(noticeId));
    _actionShape(response, QStringLiteral("Failed to delete notice."));
}

QCoro::Task<void> ApiService::adminSendNotification(OutgoingNotification notification)
{
    OrderedJson body;
    if (notification.studentId)
        body.insert(QStringLiteral("student_id"), *notification.studentId);
    body.insert(QStringLiteral("type"), notification.type);
    body.insert(QStringLiteral("message"), notification.message);
    if (notification.startAt)
        body.insert(QStringLiteral("start_at"), *notification.startAt);
    if (notification.endAt)
        body.insert(QStringLiteral("end_at"), *notification.endAt);
    const Response response = co_await _post(QStringLiteral("/admin/notifications/send"), body);
    _actionShape(response, QStringLiteral("Failed to send notification."));
}

} // namespace brevanta
