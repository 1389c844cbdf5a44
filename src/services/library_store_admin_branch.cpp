#include "services/store_support.h"
#include "services/library_store.h"

namespace brevanta {

using store_support::failAction;

// --- loaders ---

QCoro::Task<void> LibraryStore::loadAdminDashboard()
{
    const auto generation = sessionGeneration();
    _clearError();
    try {
        auto dashboard = co_await api->fetchAdminDashboard();
        if (sessionGeneration() != generation)
            co_return;
        branches = std::move(dashboard.branches);
        dashboardStats = std::move(dashboard.stats);
        announcements = std::move(dashboard.announcements);
        studentsWithPendingFees = std::move(dashboard.studentsWithPendingFees);
        expiringStudents = std::move(dashboard.expiringStudents);
    } catch (const ApiError &error) {
        if (sessionGeneration() != generation)
            co_return;
        setErrorMessage(error.textForm());
        notifyListeners();
        co_return;
    }
    // The overview shows the bookings and the seat change requests too.
    co_await loadAdminBookings();
    if (sessionGeneration() != generation)
        co_return;
    notifyListeners();
}

QCoro::Task<void> LibraryStore::loadAdminNotices()
{
    const auto generation = sessionGeneration();
    try {
        auto notices = co_await api->adminGetNotices();
        if (sessionGeneration() != generation)
            co_return;
        adminNotices = std::move(notices);
    } catch (const ApiError &error) {
        if (sessionGeneration() == generation)
            setErrorMessage(error.textForm());
        co_return;
    }
    notifyListeners();
}

QCoro::Task<void> LibraryStore::loadBranchUpi()
{
    const auto generation = sessionGeneration();
    try {
        const QJsonObject upi = co_await api->fetchBranchUpi();
        if (sessionGeneration() != generation)
            co_return;
        branchUpiId = textOrNone(upi.value(QStringLiteral("upi_id")));
        branchPayeeName = textOrNone(upi.value(QStringLiteral("payee_name")));
    } catch (const ApiError &error) {
        if (sessionGeneration() == generation)
            setErrorMessage(error.textForm());
        co_return;
    }
    notifyListeners();
}

QCoro::Task<void> LibraryStore::loadGalleryPhotos(std::optional<QString> order)
{
    const auto generation = sessionGeneration();
    // The chosen order is kept even when the request fails, so the next load repeats it.
    if (order)
        galleryOrder = *order;
    try {
        auto photos = co_await api->fetchGalleryPhotos(galleryOrder);
        if (sessionGeneration() != generation)
            co_return;
        galleryPhotos = std::move(photos);
    } catch (const ApiError &error) {
        if (sessionGeneration() == generation)
            setErrorMessage(error.textForm());
        co_return;
    }
    notifyListeners();
}

QCoro::Task<void> LibraryStore::loadBranchProfile()
{
    const auto generation = sessionGeneration();
    try {
        auto profile = co_await api->fetchBranchProfile();
        if (sessionGeneration() != generation)
            co_return;
        branchProfile = std::move(profile.branch);
        // An empty list says nothing about the branches the administrator has.
        if (!profile.branches.isEmpty())
            branches = std::move(profile.branches);
        if (branchProfile) {
            activeBranch = branchProfile;
            branchUpiId = branchProfile->upiId;
            branchPayeeName = branchProfile->payeeName;
        }
    } catch (const ApiError &error) {
        if (sessionGeneration() == generation)
            setErrorMessage(error.textForm());
        co_return;
    }
    notifyListeners();
}

// --- branch ---

QCoro::Task<bool> LibraryStore::updateBranchProfile(QString name, QString address, QString contact,
                                                    QString description, QString headName,
                                                    QString headDesignation, QString googleMapUrl,
                                                    QString wifiIp, QString upiId, QString payeeName,
                                                    QString bannerImage, std::optional<double> lat,
                                                    std::optional<double> lng, QStringList amenities,
                                                    bool isPublic)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    Branch branch;
    try {
        branch = co_await api->updateBranchProfile(address, amenities, bannerImage, contact, description,
                                                   googleMapUrl, headDesignation, headName, isPublic, lat,
                                                   lng, name, payeeName, upiId, wifiIp);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation) {
        branchProfile = branch;
        // What the administrator saved, whatever the reply's branch carries.
        branchUpiId = upiId;
        branchPayeeName = payeeName;
    }
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::addAdminBranch(QString name, QString contact, QString address,
                                               QString libraryCode)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    Branch branch;
    try {
        branch = co_await api->addBranch(name, contact, address, libraryCode);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        branches.append(branch);
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::switchAdminBranch(Branch branch)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    Branch switched;
    try {
        switched = co_await api->switchBranch(branch.id);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation) {
        // In memory only: the saved session keeps the branch of the sign-in.
        activeBranch = switched;
        branchProfile = switched;
        branchUpiId = switched.upiId;
        branchPayeeName = switched.payeeName;
        co_await loadAdminDashboard();
    }
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::uploadBannerImage(ApiService::ImageFile imageFile)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    QJsonObject reply;
    try {
        reply = co_await api->uploadBannerImage(imageFile);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation && branchProfile)
        branchProfile
            = branchProfile->copyWith(textOr(reply.value(QStringLiteral("banner_image")), QString()));
    _setLoading(false);
    co_return true;
}

// --- gallery ---

QCoro::Task<bool> LibraryStore::uploadGalleryPhotos(QList<ApiService::ImageFile> images, QString caption)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    bool uploaded = false;
    try {
        uploaded = co_await api->uploadGalleryPhotos(images, caption);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    // Nothing was picked, so nothing was added: no success to report and nothing to reload.
    if (uploaded && sessionGeneration() == generation)
        co_await loadGalleryPhotos();
    _setLoading(false);
    co_return uploaded;
}

QCoro::Task<bool> LibraryStore::updateGalleryPhoto(int photoId, QString caption, int sortOrder)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->updateGalleryPhoto(photoId, caption, sortOrder);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadGalleryPhotos();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::deleteGalleryPhoto(int photoId)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->deleteGalleryPhoto(photoId);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        store_support::removeById(galleryPhotos, photoId);
    _setLoading(false);
    co_return true;
}

// --- notices and notifications ---

QCoro::Task<bool> LibraryStore::updateNotice(int noticeId, OrderedJson fields)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->adminUpdateNotice(noticeId, fields);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadAdminNotices();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::deleteNotice(int noticeId)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->adminDeleteNotice(noticeId);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadAdminNotices();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::toggleNoticeStatus(int noticeId)
{
    const auto generation = sessionGeneration();
    try {
        co_await api->adminToggleNotification(noticeId);
    } catch (const ApiError &error) {
        // The switch on the notice board reads the text itself, at once.
        if (sessionGeneration() == generation)
            setErrorMessage(_friendlyError(error));
        co_return false;
    }
    if (sessionGeneration() == generation)
        co_await loadAdminNotices();
    co_return true;
}

QCoro::Task<bool> LibraryStore::sendNotification(std::optional<int> studentId, QString type, QString message,
                                                 std::optional<QString> startAt, std::optional<QString> endAt)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->adminSendNotification(endAt, message, startAt, studentId, type);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    // Only a web notice to everybody appears on the notice board.
    if (sessionGeneration() == generation && type == QStringLiteral("web") && !studentId)
        co_await loadAdminNotices();
    _setLoading(false);
    co_return true;
}

} // namespace brevanta
