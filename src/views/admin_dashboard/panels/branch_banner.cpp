// The banner block of the library settings panel: preview, the change sheet, the address dialog and the
// upload of a picked picture.
#include "views/admin_dashboard/panels/branch_settings_panel.h"

#include "models/value_parsers.h"
#include "platform/image_picker.h"
#include "services/library_store.h"
#include "services/store_reader.h"
#include "theme/icons.h"
#include "views/admin_dashboard/admin_decisions.h"
#include "views/admin_dashboard/panels/panel_parts.h"
#include "views/widgets/action_sheet.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/dialog_frame.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/network_image.h"
#include "views/widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <memory>

namespace brevanta {

using namespace panel_parts;

namespace {

// Builds the banner preview, keeps it in step with the shown branch and changes the banner by two
// routes that start from one sheet. A camera or gallery picture is uploaded through the store at
// once, while a typed address only goes into m_bannerImage and leaves with the panel's own save.
// buildBannerBlock must run before rebuildBanner, which uses the stack, image view and label it
// creates. The values here are page indexes in m_bannerStack, so they must match the order in
// which the pages are added. Code that resumes after a wait holds the panel by QPointer, since the
// panel may be destroyed meanwhile.
enum BannerPage { ImagePage = 0, FailedPage = 1, EmptyPage = 2 };

} // namespace

QWidget *BranchSettingsPanel::buildBannerBlock()
{
    auto *block = new QWidget(m_formCard);
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(AppTheme::spaceS);
    auto *head = new QHBoxLayout;
    head->addWidget(plainLabel(QStringLiteral("Library Banner Image"), block, {}, true,
                               {.style = AppTheme::TextStyle::BodyLarge}),
                    1);
    auto *change = new BusyButton(QStringLiteral("Change Banner"), BusyButton::Variant::Text, block);
    change->setObjectName(QStringLiteral("changeBannerButton"));
    Icons::setLeadingIcon(change, QStringLiteral("edit"), AppTheme::primary(), 18);
    connect(change, &QPushButton::clicked, this, &BranchSettingsPanel::_showChangeBannerDialog);
    head->addWidget(change);
    layout->addLayout(head);

    auto *box = new QFrame(block);
    box->setObjectName(QStringLiteral("bannerPreview"));
    AppTheme::setStyleProperty(box, "imageBox", true);
    // One fixed height serves all three pages, so a change of page does not move the form fields
    // around the preview.
    box->setFixedHeight(140);
    m_bannerStack = new QStackedLayout(box);
    m_bannerImageView = new NetworkImage(box);
    m_bannerImageView->setObjectName(QStringLiteral("bannerImage"));
    m_bannerImageView->setFit(NetworkImage::Fit::Cover);
    m_bannerImageView->setCornerRadius(AppTheme::fieldRadius);
    m_bannerStack->addWidget(m_bannerImageView);
    // Loading ends later than the call that starts it, so a failure is also caught here. The test
    // of the current page keeps a late failure from covering the empty page after the banner has
    // been cleared.
    connect(m_bannerImageView, &NetworkImage::stateChanged, this, [this](NetworkImage::State state) {
        if (state == NetworkImage::State::Failed && m_bannerStack->currentIndex() == ImagePage)
            m_bannerStack->setCurrentIndex(FailedPage);
    });

    auto *failed = new QWidget(box);
    failed->setObjectName(QStringLiteral("bannerFailed"));
    auto *failedLayout = new QVBoxLayout(failed);
    failedLayout->setContentsMargins(AppTheme::spaceL, AppTheme::spaceM, AppTheme::spaceL, AppTheme::spaceM);
    failedLayout->setSpacing(AppTheme::spaceXs);
    failedLayout->addStretch();
    failedLayout->addWidget(iconPictureLabel(QStringLiteral("broken_image"), AppTheme::warning(), 32, failed),
                            0, Qt::AlignHCenter);
    // Kept as a member because rebuildBanner writes the address into it for each new banner.
    m_bannerFailedAddress = new ElidedLabel(failed);
    m_bannerFailedAddress->setObjectName(QStringLiteral("bannerFailedAddress"));
    m_bannerFailedAddress->setAlignment(Qt::AlignHCenter);
    failedLayout->addWidget(m_bannerFailedAddress);
    auto *failedHint
        = plainLabel(QStringLiteral("Click \"Change Banner\" to update image link."), failed, {}, true,
                     {.style = AppTheme::TextStyle::BodyMedium, .tone = QStringLiteral("muted")});
    failedHint->setAlignment(Qt::AlignHCenter);
    failedLayout->addWidget(failedHint);
    failedLayout->addStretch();
    m_bannerStack->addWidget(failed);

    auto *empty = new QWidget(box);
    empty->setObjectName(QStringLiteral("bannerEmpty"));
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setContentsMargins(AppTheme::spaceL, AppTheme::spaceM, AppTheme::spaceL, AppTheme::spaceM);
    emptyLayout->addStretch();
    emptyLayout->addWidget(iconPictureLabel(QStringLiteral("image"), AppTheme::mutedText(), 32, empty), 0,
                           Qt::AlignHCenter);
    auto *emptyText = plainLabel(
        QStringLiteral("No banner image uploaded. Click \"Change Banner\" to add image URL."), empty, {},
        true, {.style = AppTheme::TextStyle::BodyMedium, .tone = QStringLiteral("muted")});
    emptyText->setAlignment(Qt::AlignHCenter);
    emptyLayout->addWidget(emptyText);
    emptyLayout->addStretch();
    m_bannerStack->addWidget(empty);
    // A stacked layout makes the first page added the current one. Without this line the blank
    // image view would show until rebuildBanner has run.
    m_bannerStack->setCurrentIndex(EmptyPage);
    layout->addWidget(box);
    return block;
}

// Brings the preview to the branch's banner. A missing branch is treated like a branch without a
// banner, so both end on the empty page.
void BranchSettingsPanel::rebuildBanner(const std::optional<Branch> &branch)
{
    const QString banner = branch ? branch->bannerImage : QString();
    // The same address again keeps its picture and page, so repeated rebuilds do not restart the
    // load. An empty banner is not skipped: it goes on and sets the empty page again.
    if (banner == m_bannerShown && !m_bannerShown.isEmpty())
        return;
    m_bannerShown = banner;
    if (banner.isEmpty()) {
        m_bannerImageView->clear();
        m_bannerStack->setCurrentIndex(EmptyPage);
        return;
    }
    // The label gets the address as it is stored, not the resolved one, and gets it before loading
    // starts, so the failed page is ready whenever a failure comes.
    m_bannerFailedAddress->setFullText(QStringLiteral("Banner URL set: ") + banner);
    // The image page must be current before setUrl, because the stateChanged handler moves to the
    // failed page only from there. Coming from the empty page, a failure reported inside setUrl
    // would otherwise be ignored.
    m_bannerStack->setCurrentIndex(ImagePage);
    m_bannerImageView->setUrl(QUrl(resolveImageUrl(banner)));
    // Read once more after setUrl, so that a view already in the failed state shows the failed
    // page even if no change was signalled.
    if (m_bannerImageView->state() == NetworkImage::State::Failed)
        m_bannerStack->setCurrentIndex(FailedPage);
}

// Asks for the source of the new banner. The first argument of each addChoice is the key that the
// code below compares with the answer; a sheet closed without a choice gives no value and nothing
// happens.
void BranchSettingsPanel::_showChangeBannerDialog()
{
    auto *sheet
        = new ActionSheet(this, QStringLiteral("Update Library Banner"),
                          QStringLiteral("Choose a photo from your gallery, take a new photo, or enter an "
                                         "image URL."));
    sheet->setObjectName(QStringLiteral("bannerSheet"));
    sheet->addChoice(QStringLiteral("camera"), QStringLiteral("photo_camera"), QStringLiteral("Take a Photo"),
                     QStringLiteral("Capture banner with camera"));
    sheet->addDivider();
    sheet->addChoice(QStringLiteral("gallery"), QStringLiteral("photo_library"),
                     QStringLiteral("Choose from Gallery"), QStringLiteral("Pick an existing photo"));
    sheet->addDivider();
    sheet->addChoice(QStringLiteral("url"), QStringLiteral("link"), QStringLiteral("Enter Image URL"),
                     QStringLiteral("Paste a web image link"));
    // The panel and the sheet are passed as parameters, not captured. A coroutine keeps its
    // parameters until it ends, but captures live in the lambda object, which is gone once this
    // statement is over, while the sheet is still waiting.
    QPointer<BranchSettingsPanel> self(this);
    // The sheet answers after it has closed; each choice then starts its own work.
    [](QPointer<BranchSettingsPanel> panel, ActionSheet *s) -> QCoro::Task<> {
        // The returned task is not awaited, so an exception has no caller to reach and is dropped
        // here.
        try {
            const std::optional<QString> chosen = co_await s->ask();
            if (!panel || !chosen)
                co_return;
            // Only "url" is singled out; the other two keys share the picker, with "camera" giving
            // true and "gallery" giving false.
            if (*chosen == QLatin1String("url"))
                panel->_showBannerUrlDialog();
            else
                panel->_pickAndUploadBanner(*chosen == QLatin1String("camera"));
        } catch (...) { }
    }(self, sheet);
}

// Picks a picture, uploads it and reports the result. The panel is tested after both waits, since
// it can be closed while the picker is open or the upload runs. A cancelled pick ends without a
// message.
QCoro::Task<> BranchSettingsPanel::_pickAndUploadBanner(bool camera)
{
    QPointer<BranchSettingsPanel> self(this);
    try {
        const auto picked = co_await imagePicker()->pickImage(
            camera ? ImageSource::Camera : ImageSource::Gallery, {1920, 1080, 85});
        if (!self || !picked)
            co_return;
        // A named argument: GCC 12 destroys a braced temporary passed to a coroutine twice.
        const ApiService::ImageFile file {picked->path, picked->bytes};
        // The banner goes to the branch the form shows, never to one that became active meanwhile.
        const ActionOutcome outcome = co_await m_store->uploadBannerImage(m_filledFrom, file);
        if (!self)
            co_return;
        if (outcome) {
            SnackBar::show(this, QStringLiteral("Banner updated successfully!"), SnackKind::Success);
            // The upload is given only the file, so the resulting address is taken from the
            // store's profile. It goes into m_bannerImage because the address dialog starts from
            // that value.
            if (read().branch().branchProfile)
                m_bannerImage = read().branch().branchProfile->bannerImage;
        } else {
            // A refused upload carries its own reason in the outcome. For other failures the
            // reason is the store's error message, with a fixed text to fall back on.
            SnackBar::show(this,
                           outcome.refused
                               ? outcome.failureText.value_or(QString())
                               : failureTextOr(m_store->errorMessage(), QStringLiteral("Upload failed.")),
                           SnackKind::Failure);
        }
    } catch (const ImagePickError &error) {
        // An exception can leave a co_await before the checks above are reached, so the handlers
        // test the panel themselves.
        if (self)
            SnackBar::show(self, QStringLiteral("Error: ") + error.message(), SnackKind::Failure);
    } catch (const std::exception &error) {
        if (self)
            SnackBar::show(self, QStringLiteral("Error: ") + QString::fromUtf8(error.what()),
                           SnackKind::Failure);
    } catch (...) { }
}

// Edits the banner as text. The field's text and the branch it belongs to travel together in
// filledFrom, which both the store listener and the save button use.
void BranchSettingsPanel::_showBannerUrlDialog()
{
    auto *dialog = new DialogFrame(this, QStringLiteral("Enter Banner Image URL"), DialogPreset::Basic);
    dialog->setObjectName(QStringLiteral("bannerUrlDialog"));
    dialog->setBasicWidth(460);
    dialog->setTitleIcon(QStringLiteral("link"), AppTheme::primary());
    dialog->addMessage(
        QStringLiteral("Enter the web image URL or relative storage path for your library banner:"));
    auto *field
        = new LabelledField(QStringLiteral("bannerUrl"), QStringLiteral("Banner Image URL / Path"), dialog);
    field->setPrefixIcon(QStringLiteral("link"));
    field->setPlaceholder(QStringLiteral("https://example.com/images/library-banner.jpg"));
    field->setText(m_bannerImage);
    dialog->bodyLayout()->addWidget(field);
    auto *cancel = dialog->addButton(QStringLiteral("Cancel"), DialogFrame::ButtonRole::Text,
                                     QStringLiteral("cancelButton"));
    auto *save = dialog->addButton(QStringLiteral("Save Banner"), DialogFrame::ButtonRole::Primary,
                                   QStringLiteral("saveBannerButton"));
    AppTheme::setStyleProperty(save, "tone", QStringLiteral("success"));
    Icons::setLeadingIcon(save, QStringLiteral("check"), Qt::white, 18);
    connect(cancel, &QPushButton::clicked, dialog, &Overlay::reject);
    // The field starts with the banner of the branch the form was filled from: once the store holds the
    // new branch's profile it holds that one's instead, and a save during a switch says why it waits.
    auto filledFrom = std::make_shared<BranchStamp>(m_filledFrom);
    QPointer<BranchSettingsPanel> self(this);
    auto *reader = new StoreReader(m_store, dialog, [self, dialog, field, filledFrom](StoreAreas) {
        if (!self)
            return;
        // The banner says only why a save waits for a switch: it goes when the switch has ended.
        if (!self->read().branchScope().switching)
            dialog->setErrorText(QString());
        // While the branch is the same, the typed text must survive store notifications. Example:
        // the dialog opens on branch 1 and the store moves to branch 2; the text becomes branch
        // 2's banner and the stamp follows, so the next notification for branch 2 leaves new
        // typing alone.
        if (!self->isOfAnotherBranch(*filledFrom))
            return;
        *filledFrom = self->read().branchStamp();
        const std::optional<Branch> branch = self->_panelBranch();
        field->setText(branch ? branch->bannerImage : QString());
        dialog->setErrorText(QString());
    });
    // Heard from the start: the branch may change while the dialog is open.
    (void)reader->branch();
    connect(save, &QPushButton::clicked, dialog, [self, store = m_store, dialog, field, filledFrom] {
        // A refusal leaves the dialog open with the reason and the typed text. The store is
        // captured on its own so that this check does not depend on the panel.
        if (const auto refusal = store->branchSaveRefusal(*filledFrom)) {
            dialog->setErrorText(*refusal);
            return;
        }
        // Must come before the save below, which sends this value. An empty field is accepted and
        // makes the value empty.
        if (self)
            self->m_bannerImage = field->trimmedText();
        dialog->accept();
        // The panel's own save sends the new banner with the rest of the form.
        if (self)
            self->m_save->run([panel = self.data()] { return panel->_handleSave(); });
    });
    // Submitting from the field goes through the button, so it meets the same refusal check as a
    // click.
    connect(field, &FormField::submitted, save, &QPushButton::click);
    dialog->setInitialFocus(field->lineEdit());
    dialog->open();
}

} // namespace brevanta
