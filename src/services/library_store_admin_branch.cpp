/*
 * Serves the administrator's branch: its overview, profile, gallery and notices, and the switch
 * from one branch to another. Loads and actions go through runLoad and runAction, and a reply that
 * feeds several fields is spread over them by a lambda. A reply can arrive after the session, the
 * data or the branch has changed, so several methods take a generation number before they wait and
 * compare it before they touch the store. A switch of branch first lets the writes in flight be
 * answered, then enters the new branch and reloads the dashboard; a second switch is refused until
 * it ends.
 */
#include "services/library_store.h"
#include "services/store_support.h"

#include <QPointer>

namespace brevanta {

namespace {
// A free coroutine, so store and uploaded are copied into its own frame. A lambda that was itself
// the coroutine would keep its captures in the closure object, which could be gone when the load
// resumes. With uploaded false it ends without a request.
QCoro::Task<> reloadGalleryAfterUpload(LibraryStore *store, bool uploaded)
{
    if (uploaded)
        co_await store->loadGalleryPhotos();
}

// needed is evaluated when the reload step is called, after the switch has been answered, and not
// when the step is put together.
QCoro::Task<> loadProfileWhen(LibraryStore *store, bool needed)
{
    if (needed)
        co_await store->loadBranchProfile();
}
} // namespace

// --- loaders ---

QCoro::Task<void> LibraryStore::loadAdminDashboard()
{
    const store_support::ListLoad tracking(*this, StoreList::AdminOverview);
    // Taken before the first wait, so it stands for the data this load set out to refresh.
    const auto generation = dataGeneration();
    auto dashboard = store_support::runLoad(
        *this, m_api->fetchAdminDashboard(),
        [this](ApiService::AdminDashboard reply) {
            // Five fields are filled from one reply with no suspension between them, so figures
            // and lists of different replies are not mixed. The lambda owns reply, which is why
            // each member can be moved out of it, once.
            _assign(&BranchState::branches, std::move(reply.branches));
            _assign(&OverviewState::dashboardStats, std::move(reply.stats));
            _assign(&OverviewState::announcements, std::move(reply.announcements));
            _assign(&OverviewState::studentsWithPendingFees, std::move(reply.studentsWithPendingFees));
            _assign(&OverviewState::expiringStudents, std::move(reply.expiringStudents));
        },
        store_support::quietStep(store_support::reportingLoad));
    // Without the dashboard nothing more is asked for: the bookings keep their rows and the
    // notification at the end is skipped.
    if (!co_await dashboard)
        co_return;
    // The overview shows the bookings and the seat change requests too.
    auto bookingList = loadAdminBookings();
    co_await bookingList;
    // When the generation has moved on during the wait, the store holds other data and this load
    // has nothing left to announce.
    if (dataGeneration() != generation)
        co_return;
    // loadAdminBookings returns no result, so this runs whether or not the bookings arrived: the
    // fields from the dashboard reply are new in either case.
    notifyListeners();
}

QCoro::Task<void> LibraryStore::loadAdminNotices()
{
    auto load
        = store_support::runLoad(*this, m_api->adminGetNotices(), _into(&NotificationsState::adminNotices));
    co_await load;
}

QCoro::Task<void> LibraryStore::loadBranchUpi()
{
    auto load = store_support::runLoad(*this, m_api->fetchBranchUpi(), [this](QJsonObject body) {
        // The same two fields are also written by loadBranchProfile and updateBranchProfile, so
        // the last of the three to be answered decides what the screens show.
        const ApiService::BranchUpi upi {std::move(body)};
        _assign(&BranchState::branchUpiId, upi.upiId());
        _assign(&BranchState::branchPayeeName, upi.payeeName());
    });
    co_await load;
}

QCoro::Task<void> LibraryStore::loadGalleryPhotos(std::optional<QString> order)
{
    // The chosen order is kept even when the request fails, so the next load repeats it.
    if (order)
        _assign(&StaffMediaState::galleryOrder, *order);
    // The order is read back from the state and not from the argument, so the assignment above has
    // to come first. A call without an order, like the reloads after the gallery actions, repeats
    // the last one chosen.
    auto load
        = store_support::runLoad(*this, m_api->fetchGalleryPhotos(_state<StaffMediaState>().galleryOrder),
                                 _into(&StaffMediaState::galleryPhotos));
    co_await load;
}

QCoro::Task<void> LibraryStore::loadBranchProfile()
{
    auto load = store_support::runLoad(
        *this, m_api->fetchBranchProfile(), [this](ApiService::BranchProfile profile) {
            _assign(&BranchState::branchProfile, std::move(profile.branch));
            // An empty list says nothing about the branches the administrator
            // has.
            if (!profile.branches.isEmpty())
                _assign(&BranchState::branches, std::move(profile.branches));
            // Read back from the state because profile.branch has already been moved away. If the
            // reply held no branch, activeBranch and the two payment fields keep their former
            // values.
            if (const std::optional<Branch> &loaded = _state<BranchState>().branchProfile) {
                _assign(&BranchState::activeBranch, loaded);
                _assign(&BranchState::branchUpiId, loaded->upiId);
                _assign(&BranchState::branchPayeeName, loaded->payeeName);
            }
        });
    co_await load;
}

// --- branch ---

QCoro::Task<ActionOutcome> LibraryStore::updateBranchProfile(BranchStamp readFrom,
                                                             BranchProfileUpdate profile)
{
    // The branch generation at the time of sending, held by value in the edit. If it is 3 now and
    // a switch makes it 4 before the answer, the edit returns without writing, yet the caller
    // still gets the outcome of the save.
    const quint64 branchGeneration = _branchScope().generation;
    // Copied so that the edit owns the saved values and does not depend on what the request does
    // with profile.
    const QString upiId = profile.upiId;
    const QString payeeName = profile.payeeName;
    auto update = store_support::runAction(
        *this, store_support::OnBranch {readFrom, BranchWrite::New},
        [&] { return m_api->updateBranchProfile(profile); },
        [this, upiId, payeeName, branchGeneration](Branch &branch) {
            // A switch meanwhile made another branch the store's: the answer is not its profile.
            if (_branchScope().generation != branchGeneration)
                return;
            _assign(&BranchState::branchProfile, std::optional<Branch>(branch));
            // What the administrator saved, whatever the reply's branch carries.
            _assign(&BranchState::branchUpiId, std::optional<QString>(upiId));
            _assign(&BranchState::branchPayeeName, std::optional<QString>(payeeName));
        });
    co_return co_await update;
}

QCoro::Task<ActionOutcome> LibraryStore::addAdminBranch(QString name, QString contact, QString address,
                                                        QString libraryCode)
{
    // Adding a branch is not a write on the branch the store is on, so there is no stamp and the
    // request is passed directly. The new branch goes to the end of the list and the active one
    // stays active.
    auto add
        = store_support::runAction(*this, m_api->addBranch(name, contact, address, libraryCode),
                                   [this](Branch &branch) { _write<BranchState>().branches.append(branch); });
    co_return co_await add;
}

QCoro::Task<ActionOutcome> LibraryStore::switchAdminBranch(Branch branch)
{
    // Without a token nothing is changed and no request is made; the caller gets a default
    // outcome.
    if (!hasToken())
        co_return ActionOutcome {};
    // One switch at a time, whatever screen asks: two answered in the other order would leave the store
    // on one branch and the service on the other.
    if (m_switchingTo)
        co_return *_refusedOutsideBranch(_branchScope().stamp(), BranchWrite::Existing);
    // While this coroutine is suspended the store can be destroyed or the session replaced. After
    // each co_await both are checked before a member is used, self first, because
    // sessionGeneration() itself reads the store.
    const QPointer<LibraryStore> self(this);
    const auto session = sessionGeneration();
    // The busy flag and the switch go up and down together, so one notification tells both.
    m_switchingTo = branch.id;
    // True only while a write is unanswered: with m_branchWrites at 0 the wait below is skipped
    // and the switch is sent at once.
    m_switchAwaitsWrites = m_branchWrites > 0;
    // The two members are set directly and not through _assign, so BranchState is marked as
    // changed by hand. This has to precede _setLoading, whose notification is meant to cover it.
    _touch<BranchState>();
    _setLoading(true);
    if (m_switchAwaitsWrites) {
        // A write sent on this branch is answered on it; branch actions asked for meanwhile are refused.
        co_await WritesAnswered {this};
        // In another session these members are no longer this switch's to clear, so it leaves them
        // alone.
        if (!self || sessionGeneration() != session)
            co_return ActionOutcome {};
        m_switchAwaitsWrites = false;
        _touch<BranchState>();
        // The write's own end lowered the flag it shares with the switch.
        _assign(&BusyState::isLoading, true);
        notifyListeners();
    }
    // Set by the edit and read by the first reload step, both through a reference. That holds
    // because the action is awaited before this frame ends.
    bool withoutRecord = false;
    // Leaves the busy flag to this method, which raises it above and lowers it below together with
    // m_switchingTo.
    constexpr store_support::ActionStyle busyKeptHere {false, false, true, nullptr};
    // Sent without a branch stamp: branch actions are refused while a switch waits, and this
    // request is the switch itself.
    auto switching = store_support::runAction(
        *this, m_api->switchBranch(branch.id),
        [this, branch, &withoutRecord](std::optional<Branch> &switched) {
            // A reply without a branch record is still a switch. _enterBranch gets the requested
            // branch beside the empty record, and the flag makes loadProfileWhen fetch the
            // profile; with a record that extra request is left out.
            withoutRecord = !switched;
            _enterBranch(switched, branch);
            // The screens drop the old branch's lists now, not when the reloads below end.
            notifyListeners();
        },
        {[this, &withoutRecord] { return loadProfileWhen(this, withoutRecord); },
         [this] { return loadAdminDashboard(); }},
        busyKeptHere);
    const ActionOutcome outcome = co_await switching;
    if (!self || sessionGeneration() != session)
        co_return outcome;
    // Reached after a failed switch as well as a successful one. Were m_switchingTo left set,
    // every later switch would be refused.
    m_switchingTo.reset();
    _touch<BranchState>();
    _setLoading(false);
    co_return outcome;
}

QCoro::Task<ActionOutcome> LibraryStore::uploadBannerImage(BranchStamp readFrom,
                                                           ApiService::ImageFile imageFile)
{
    const quint64 branchGeneration = _branchScope().generation;
    auto upload = store_support::runAction(
        *this, store_support::OnBranch {readFrom, BranchWrite::New},
        [&] { return m_api->uploadBannerImage(imageFile); },
        [this, branchGeneration](QJsonObject &reply) {
            // copyWith changes the banner in a copy of the loaded profile. With no profile there
            // is nothing to copy, and after a switch the banner belongs to the former branch; in
            // both cases the state is left alone.
            const std::optional<Branch> &profile = _state<BranchState>().branchProfile;
            if (profile && _branchScope().generation == branchGeneration)
                _assign(
                    &BranchState::branchProfile,
                    std::optional<Branch>(profile->copyWith(ApiService::BannerUpload {reply}.bannerImage())));
        });
    co_return co_await upload;
}

// --- gallery ---

QCoro::Task<ActionOutcome>
LibraryStore::uploadGalleryPhotos(BranchStamp readFrom, QList<ApiService::ImageFile> images, QString caption)
{
    // Nothing was picked, so nothing was added: no success to report and nothing to reload.
    std::optional<bool> uploaded;
    // runAction gets the address of uploaded as the place for the request's own answer, which the
    // reload step then reads. An empty value counts as nothing added, so the gallery is not
    // fetched again.
    auto upload = store_support::runAction(
        *this, store_support::OnBranch {readFrom, BranchWrite::New},
        [&] { return m_api->uploadGalleryPhotos(images, caption); }, store_support::noEdit,
        {[this, &uploaded] { return reloadGalleryAfterUpload(this, uploaded.value_or(false)); }},
        store_support::adminAction, &uploaded);
    const ActionOutcome outcome = co_await upload;
    // Success needs both parts: a request that went through but answered false gives false here,
    // with the failure text and the refused mark passed on unchanged.
    co_return ActionOutcome {outcome && uploaded.value_or(false), outcome.failureText, outcome.refused};
}

// A new sortOrder can move the photo among the others, which an edit of its row alone would not
// show, so the gallery is loaded again in the order last chosen.
QCoro::Task<ActionOutcome> LibraryStore::updateGalleryPhoto(BranchStamp readFrom, int photoId,
                                                            QString caption, int sortOrder)
{
    auto update
        = store_support::runAction(*this, store_support::OnBranch {readFrom, BranchWrite::Existing},
                                   [&] { return m_api->updateGalleryPhoto(photoId, caption, sortOrder); },
                                   store_support::noEdit, {[this] { return loadGalleryPhotos(); }});
    co_return co_await update;
}

// Taking one photo out leaves the others in their order, so removing the row by its id is enough
// and no reload follows.
QCoro::Task<ActionOutcome> LibraryStore::deleteGalleryPhoto(BranchStamp readFrom, int photoId)
{
    auto remove = store_support::runAction(
        *this, store_support::OnBranch {readFrom, BranchWrite::Existing},
        [&] { return m_api->deleteGalleryPhoto(photoId); },
        [this, photoId](bool) { _removeById(&StaffMediaState::galleryPhotos, photoId); });
    co_return co_await remove;
}

// --- notices and notifications ---

QCoro::Task<ActionOutcome> LibraryStore::updateNotice(BranchStamp readFrom, int noticeId, OrderedJson fields)
{
    auto update = store_support::runAction(*this, store_support::OnBranch {readFrom, BranchWrite::Existing},
                                           [&] { return m_api->adminUpdateNotice(noticeId, fields); },
                                           store_support::noEdit, {[this] { return loadAdminNotices(); }});
    co_return co_await update;
}

// The notice leaves adminNotices with the reload, not by an edit.
QCoro::Task<ActionOutcome> LibraryStore::deleteNotice(BranchStamp readFrom, int noticeId)
{
    auto remove = store_support::runAction(*this, store_support::OnBranch {readFrom, BranchWrite::Existing},
                                           [&] { return m_api->adminDeleteNotice(noticeId); },
                                           store_support::noEdit, {[this] { return loadAdminNotices(); }});
    co_return co_await remove;
}

// The request carries only the id and no wanted status, so the status that results is learned from
// the reload.
QCoro::Task<ActionOutcome> LibraryStore::toggleNoticeStatus(BranchStamp readFrom, int noticeId)
{
    // No busy flag: the switch on the notice board reads the failure text itself, at once.
    constexpr store_support::ActionStyle withoutBusy {false, false, true, nullptr};
    auto toggle = store_support::runAction(
        *this, store_support::OnBranch {readFrom, BranchWrite::Existing},
        [&] { return m_api->adminToggleNotification(noticeId); }, store_support::noEdit,
        {[this] { return loadAdminNotices(); }}, withoutBusy);
    co_return co_await toggle;
}

QCoro::Task<ActionOutcome> LibraryStore::sendNotification(BranchStamp readFrom,
                                                          OutgoingNotification notification)
{
    // Only a web notice to everybody appears on the notice board.
    QList<store_support::Step> reloads;
    // Both conditions must hold. A "web" notice for one student, or another type sent to
    // everybody, leaves reloads empty, and no loader runs after the sending.
    if (notification.type == QStringLiteral("web") && !notification.studentId)
        reloads.append([this] { return loadAdminNotices(); });
    auto send = store_support::runAction(
        *this, store_support::OnBranch {readFrom, BranchWrite::New},
        [&] { return m_api->adminSendNotification(notification); }, store_support::noEdit, reloads);
    co_return co_await send;
}

} // namespace brevanta
