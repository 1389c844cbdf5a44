/*
 * Lets an administrator view and edit the working branch's profile, and ties the form to the
 * branch its values came from. The constructor builds a loading view and a hidden page, then
 * starts loadProfile(), which awaits the store, fills the form and calls rebuild() to swap the two
 * views. _panelBranch() picks the branch out of the store's state, _updateControllersFromBranch()
 * copies it into the fields and records its stamp in m_filledFrom, and _handleSave() sends the
 * fields back under that stamp. Values without a field of their own travel through members, so a
 * save still carries them. The coroutines here hold a QPointer and test it after each wait,
 * because the panel may be gone by then.
 */
#include "views/admin_dashboard/panels/branch_settings_panel.h"

#include "platform/network_address.h"
#include "services/library_store.h"
#include "theme/icons.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/admin_decisions.h"
#include "views/admin_dashboard/panels/panel_parts.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/card.h"
#include "views/widgets/choice_chips_field.h"
#include "views/widgets/dialog_frame.h"
#include "views/widgets/flow_layout.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/multi_line_field.h"
#include "views/widgets/responsive_box.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/spinner.h"
#include "views/widgets/status_badge.h"
#include "views/widgets/switch_field.h"
#include "views/widgets/title_row.h"

#include <QHBoxLayout>
#include <QHostAddress>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace brevanta {

using namespace panel_parts;

// The options a panel starts with. Each panel copies them into m_facilityOptions and adds to the
// copy, so this list stays as it is. Later look-ups compare exact text, so "Wifi" from a branch
// would become a chip beside "WiFi".
const QStringList BranchSettingsPanel::defaultFacilities = {
    QStringLiteral("WiFi"),           QStringLiteral("Air Conditioning"), QStringLiteral("CCTV"),
    QStringLiteral("Printer"),        QStringLiteral("Locker"),           QStringLiteral("Parking"),
    QStringLiteral("Tea/Coffee"),     QStringLiteral("Discussion Room"),  QStringLiteral("Power Backup"),
    QStringLiteral("Purified Water"), QStringLiteral("Cafeteria"),
};

namespace {

// A coordinate as the form carries it: a whole value keeps ".0" so it reads back as a decimal.
QString decimalText(const std::optional<double> &value)
{
    // An absent coordinate becomes empty text, which parseDecimal() turns back into none. Writing
    // "0.0" here instead would save a real position for a branch that has none.
    if (!value)
        return {};
    // Fifteen significant digits are as many as a double is sure to hold for a decimal number, so
    // 28.6139 comes out as "28.6139" without a tail of rounding digits. 77 comes out as "77" and
    // gets its ".0" below.
    QString text = QString::number(*value, 'g', 15);
    // A very small value is written with an exponent, such as "1e-05" for 0.00001. Adding ".0" to
    // that would give text that no longer parses, and the coordinate would be lost on the next
    // save.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

std::optional<double> parseDecimal(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

BranchSettingsPanel::BranchSettingsPanel(LibraryStore *store, QWidget *parent)
    : DashboardTab(store, parent)
    , m_store(store)
    , m_facilityOptions(defaultFacilities)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    m_loadingView = new QWidget(this);
    m_loadingView->setObjectName(QStringLiteral("branchLoading"));
    auto *loadingLayout = new QVBoxLayout(m_loadingView);
    loadingLayout->addStretch();
    loadingLayout->addWidget(new Spinner(m_loadingView, 32), 0, Qt::AlignHCenter);
    auto *loadingText
        = plainLabel(QStringLiteral("Loading Branch Profile from Server..."), m_loadingView,
                     QStringLiteral("branchLoadingText"), true,
                     {.style = AppTheme::TextStyle::BodyMedium, .tone = QStringLiteral("muted")});
    loadingText->setAlignment(Qt::AlignHCenter);
    loadingLayout->addWidget(loadingText);
    loadingLayout->addStretch();
    m_loadingView->setMinimumHeight(240);
    outer->addWidget(m_loadingView);

    m_page = new QWidget(this);
    m_page->setObjectName(QStringLiteral("branchPage"));
    m_pageLayout = new QVBoxLayout(m_page);
    m_pageLayout->setSpacing(AppTheme::spaceXl);
    auto *heading = new QVBoxLayout;
    heading->setSpacing(AppTheme::spaceXs);
    heading->addWidget(plainLabel(QStringLiteral("Branch Settings"), m_page, QStringLiteral("branchHeading"),
                                  true, {.style = AppTheme::TextStyle::HeadlineMedium}));
    heading->addWidget(plainLabel(
        QStringLiteral("Manage branch profile, WiFi attendance IP, location "
                       "coordinates, amenities, UPI QR code & multi-branch locations."),
        m_page, {}, true, {.style = AppTheme::TextStyle::BodyMedium, .tone = QStringLiteral("muted")}));
    m_pageLayout->addLayout(heading);
    // The side column stands beside the form only when the panel is wider than 900.
    m_columns = new ResponsiveBox(901, ResponsiveBox::Measure::Self, m_page);
    m_columns->setSpacings(AppTheme::spaceXl, AppTheme::spaceXl);
    m_columns->setAlignments(Qt::AlignTop, {});
    m_columns->addWidget(buildFormCard(), 3);
    m_columns->addWidget(buildSideColumn(), 2);
    m_pageLayout->addWidget(m_columns);
    m_pageLayout->addStretch();
    outer->addWidget(m_page);
    // Hidden to match m_isLoadingProfile, which starts as true. rebuild() shows the page once
    // loadProfile() has cleared that flag.
    m_page->hide();

    // Needs m_pageLayout and m_formCard, so it can only run after buildFormCard(). The panel may
    // not sit in its final window yet; resizeEvent() measures again.
    updateMargins();
    // The task is not awaited: it starts at once and goes on by itself after the constructor
    // returns. It writes to the form's widgets and may get there without waiting, so all of them
    // must exist before this call.
    loadProfile();
    // Lists arrive on their own schedule, after the profile or before it. Only the side column is
    // redone, so text being typed in the form is not touched. While the profile is loading the
    // signal can be skipped, because the rebuild() at the end of loadProfile() draws the column
    // anyway.
    connect(m_store, &LibraryStore::listLoaded, this, [this](StoreList) {
        if (!m_isLoadingProfile)
            rebuildSideColumn(_panelBranch());
    });
    ensureCountedLists();
}

// Runs from the constructor and again at the start of rebuild(), ahead of its loading check, so
// the lists are asked for even while the profile is still on its way.
void BranchSettingsPanel::ensureCountedLists()
{
    // The counts read lists this panel does not load: each comes when no screen has loaded it for the
    // branch (a first visit, a switch), so a branch of 28 seats is never shown as having none.
    for (const StoreList list :
         {StoreList::AdminCatalogue, StoreList::AdminBookings, StoreList::AdminStudents})
        m_store->ensureLoaded(list);
}

// Creates the form's widgets from top to bottom, in the order they appear, and leaves them without
// branch values. _updateControllersFromBranch() fills them later, and rebuild() sets what depends
// on the branch being known.
QWidget *BranchSettingsPanel::buildFormCard()
{
    auto *card = new Card(m_page);
    // Kept as a QFrame pointer, but updateMargins() casts it back to Card without a check, so only
    // a Card may be stored here.
    m_formCard = card;
    card->setObjectName(QStringLiteral("branchFormCard"));
    auto *layout = card->contentLayout();
    layout->setSpacing(AppTheme::spaceL);
    layout->addWidget(plainLabel(QStringLiteral("Branch Profile"), card,
                                 QStringLiteral("branchProfileHeading"), true,
                                 {.style = AppTheme::TextStyle::TitleLarge}));
    layout->addWidget(buildBannerBlock());

    m_name = new LabelledField(QStringLiteral("branchName"), QStringLiteral("Branch Name *"), card);
    // A validator returns the text to show, or none when the value is accepted. The value is
    // trimmed first, so a name made only of spaces counts as missing.
    m_name->setValidator([](const QString &v) -> std::optional<QString> {
        if (v.trimmed().isEmpty())
            return QStringLiteral("Branch name is required");
        return std::nullopt;
    });
    layout->addWidget(m_name);

    // The library code: shown, never edited or sent.
    auto *codeBlock = new QVBoxLayout;
    codeBlock->setSpacing(AppTheme::spaceXs);
    auto *codeCaption = plainLabel(QStringLiteral("Library Code"), card, {}, true,
                                   {.style = AppTheme::TextStyle::BodyMedium});
    codeBlock->addWidget(codeCaption);
    auto *codeBox = new QFrame(card);
    codeBox->setObjectName(QStringLiteral("libraryCodeBox"));
    AppTheme::setStyleProperty(codeBox, "panel", QStringLiteral("field"));
    auto *codeRow = new QHBoxLayout(codeBox);
    codeRow->setContentsMargins(AppTheme::spaceM, AppTheme::spaceM, AppTheme::spaceM, AppTheme::spaceM);
    codeRow->addWidget(iconPictureLabel(QStringLiteral("lock"), AppTheme::mutedText(), 18, codeBox));
    m_code = serviceTextLabel(codeBox, QStringLiteral("libraryCode"), 2,
                              {.style = AppTheme::TextStyle::BodyLarge}, LabelWidth::FillsRoom);
    // The code can be marked with the mouse and copied, though it cannot be changed.
    m_code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    codeRow->addWidget(m_code, 1);
    auto *permanent = new StatusBadge(QStringLiteral("Permanent Code"), AppTheme::successColor(), codeBox);
    codeRow->addWidget(permanent);
    codeBlock->addWidget(codeBox);
    codeBlock->addWidget(plainLabel(
        QStringLiteral("This code is permanent and shared by students to access "
                       "your seat maps and log in."),
        card, {}, true, {.style = AppTheme::TextStyle::BodyMedium, .tone = QStringLiteral("muted")}));
    layout->addLayout(codeBlock);

    m_address = new MultiLineField(QStringLiteral("branchAddress"), QStringLiteral("Address *"), 3, card);
    m_address->setValidator([](const QString &v) -> std::optional<QString> {
        if (v.trimmed().isEmpty())
            return QStringLiteral("Address is required");
        return std::nullopt;
    });
    layout->addWidget(m_address);

    m_mapUrl = new LabelledField(QStringLiteral("googleMapUrl"),
                                 QStringLiteral("Google Maps Location Link / Share URL"), card);
    m_mapUrl->setPlaceholder(QStringLiteral("e.g. https://maps.app.goo.gl/Xy12Ab"));
    m_mapUrl->setHelpText(QStringLiteral("Paste your Google Maps location link (from Google Maps -> Share -> "
                                         "Copy Link). Students can click to navigate directly."));
    layout->addWidget(m_mapUrl);

    m_contact = new LabelledField(QStringLiteral("branchContact"), QStringLiteral("Contact Number *"), card);
    // The hint only selects the layout of an on-screen keyboard. It does not stop other characters
    // from being typed or pasted, so the validator below still has to judge the text.
    m_contact->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_contact->setValidator([](const QString &v) -> std::optional<QString> {
        const QString t = v.trimmed();
        if (t.isEmpty())
            return QStringLiteral("Contact number is required");
        // Counts characters after trimming: " 9876543210 " passes with 10, while "+919876543210"
        // has 13 and is turned down, as is a number with a space in the middle.
        if (t.size() != 10)
            return QStringLiteral("Enter valid 10-digit mobile number");
        return std::nullopt;
    });
    layout->addWidget(m_contact);

    auto *wifiBlock = new QVBoxLayout;
    wifiBlock->setSpacing(AppTheme::spaceXs);
    // The button moves under the field in a narrow window, where both would not fit on one line.
    auto *wifiRow = new ResponsiveBox(600, ResponsiveBox::Measure::Window, card);
    wifiRow->setSpacings(AppTheme::spaceS, AppTheme::spaceXs);
    wifiRow->setAlignments(Qt::AlignVCenter, Qt::AlignRight);
    m_wifiIp
        = new LabelledField(QStringLiteral("wifiIp"), QStringLiteral("Branch WiFi IP Address(es)"), card);
    m_wifiIp->setPlaceholder(QStringLiteral("e.g. 192.168.1.1, 103.21.45.10"));
    // Centred beside the button in a row; across the whole width above it in a column.
    wifiRow->addWidget(m_wifiIp, 1, Qt::AlignVCenter);
    auto *addIp = new BusyButton(QStringLiteral("Add My IP"), BusyButton::Variant::Outlined, card);
    addIp->setObjectName(QStringLiteral("addMyIpButton"));
    Icons::setLeadingIcon(addIp, QStringLiteral("wifi"), AppTheme::primary(), 18);
    addIp->setAction([this] { return addWifiAddress(); });
    wifiRow->addWidget(addIp);
    wifiBlock->addWidget(wifiRow);
    wifiBlock->addWidget(plainLabel(
        QStringLiteral("When student mobile apps connect to this WiFi network, "
                       "automated Punch IN & Punch OUT attendance is recorded."),
        card, {}, true, {.style = AppTheme::TextStyle::BodyMedium, .tone = QStringLiteral("muted")}));
    layout->addLayout(wifiBlock);

    layout->addWidget(divider(card));
    layout->addWidget(plainLabel(QStringLiteral("Receiving UPI QR Code Settings"), card, {}, true,
                                 {.style = AppTheme::TextStyle::TitleLarge}));
    layout->addWidget(plainLabel(
        QStringLiteral("Configure the UPI ID and Payee Name for receiving student fee "
                       "payments directly via GPay, PhonePe, Paytm, or BHIM QR code."),
        card, {}, true, {.style = AppTheme::TextStyle::BodyMedium, .tone = QStringLiteral("muted")}));
    m_upiId = new LabelledField(QStringLiteral("upiId"), QStringLiteral("Receiving UPI ID *"), card);
    m_upiId->setPlaceholder(QStringLiteral("e.g. 9876543210@ybl or citylibrary@okaxis"));
    layout->addWidget(m_upiId);
    m_payeeName
        = new LabelledField(QStringLiteral("payeeName"), QStringLiteral("Payee Name (Optional)"), card);
    m_payeeName->setPlaceholder(QStringLiteral("e.g. City Central Library"));
    layout->addWidget(m_payeeName);
    // Both fields feed the same preview, so it follows the typing. rebuild() calls the same method
    // after it may have refilled the form.
    connect(m_upiId, &LabelledField::textChanged, this, &BranchSettingsPanel::updateUpiPreview);
    connect(m_payeeName, &LabelledField::textChanged, this, &BranchSettingsPanel::updateUpiPreview);

    m_upiPreview = new QFrame(card);
    m_upiPreview->setObjectName(QStringLiteral("upiPreview"));
    AppTheme::setStyleProperty(m_upiPreview, "panel", QStringLiteral("field"));
    auto *previewRow = new QHBoxLayout(m_upiPreview);
    previewRow->setContentsMargins(AppTheme::spaceM, AppTheme::spaceM, AppTheme::spaceM, AppTheme::spaceM);
    previewRow->setSpacing(AppTheme::spaceM);
    auto *qrTile = new QLabel(m_upiPreview);
    // A fixed icon, not a code made from the UPI id. Of the whole preview, only the chips show
    // what was entered.
    qrTile->setPixmap(Icons::icon(QStringLiteral("qr_code_2"), Qt::black, 56).pixmap(56));
    // A label does not paint its own background by default; without this the white set in the
    // palette below would not show. Black on white is kept here whatever the theme.
    qrTile->setAutoFillBackground(true);
    QPalette tilePalette = qrTile->palette();
    tilePalette.setColor(QPalette::Window, Qt::white);
    qrTile->setPalette(tilePalette);
    // The 56 pixel icon is centred in 68, which leaves a white edge of 6 pixels on each side.
    qrTile->setFixedSize(68, 68);
    qrTile->setAlignment(Qt::AlignCenter);
    previewRow->addWidget(qrTile, 0, Qt::AlignTop);
    auto *previewTexts = new QVBoxLayout;
    previewTexts->setSpacing(AppTheme::spaceXs);
    auto *activeRow = new QHBoxLayout;
    activeRow->setSpacing(AppTheme::spaceXs);
    activeRow->addWidget(
        iconPictureLabel(QStringLiteral("check_circle"), AppTheme::successColor(), 16, m_upiPreview));
    auto *active = plainLabel(QStringLiteral("Active QR Code Preview"), m_upiPreview, {}, true,
                              {.style = AppTheme::TextStyle::BodyMedium, .tone = QStringLiteral("success")});
    activeRow->addWidget(active, 1);
    previewTexts->addLayout(activeRow);
    previewTexts->addWidget(plainLabel(
        QStringLiteral("Students will scan this QR code to complete seat booking fee payments."),
        m_upiPreview, {}, true, {.style = AppTheme::TextStyle::BodyMedium, .tone = QStringLiteral("muted")}));
    // The payee's chip goes under the UPI id's when the two do not fit side by side.
    auto *chipBox = new QWidget(m_upiPreview);
    auto *chips = new FlowLayout(chipBox, AppTheme::spaceS, AppTheme::spaceXs);
    chips->setContentsMargins(0, 0, 0, 0);
    m_upiChip = new StatusBadge(chipBox);
    m_upiChip->setObjectName(QStringLiteral("upiChip"));
    m_payeeChip = new StatusBadge(chipBox);
    m_payeeChip->setObjectName(QStringLiteral("payeeChip"));
    for (StatusBadge *chip : {m_upiChip, m_payeeChip}) {
        chip->setColor(AppTheme::primary());
        chips->addWidget(chip);
    }
    previewTexts->addWidget(chipBox);
    previewRow->addLayout(previewTexts, 1);
    layout->addWidget(m_upiPreview);

    layout->addWidget(divider(card));
    // The button drops under the heading in a narrow window, so neither is cut.
    auto *amenitiesHead = new TitleRow(QStringLiteral("Amenities & Facilities"), card);
    amenitiesHead->setObjectName(QStringLiteral("amenitiesHeading"));
    auto *addFacility
        = new BusyButton(QStringLiteral("Add Custom Facility"), BusyButton::Variant::Outlined, card);
    addFacility->setObjectName(QStringLiteral("addFacilityButton"));
    Icons::setLeadingIcon(addFacility, QStringLiteral("add"), AppTheme::primary(), 18);
    connect(addFacility, &QPushButton::clicked, this, &BranchSettingsPanel::_showAddCustomFacilityDialog);
    amenitiesHead->addTrailing(addFacility);
    layout->addWidget(amenitiesHead);
    m_amenities
        = new ChoiceChipsField(QStringLiteral("amenities"), {}, ChoiceChipsField::Mode::Multiple, card);
    // The field was created without items, so this call puts in the starting options. It uses
    // m_amenities and must stay below the line that creates it.
    setFacilityItems();
    layout->addWidget(m_amenities);

    m_isPublic = new SwitchField(
        QStringLiteral("isPublic"), QStringLiteral("List publicly on directory website"),
        QStringLiteral("Allow prospective students to view seat status & book online."), card);
    // Only the state before a branch is filled in; after that the branch's own isPublic decides.
    m_isPublic->setChecked(true);
    layout->addWidget(m_isPublic);

    m_unknownBranch
        = plainLabel(QStringLiteral("The branch profile could not be loaded, so changes cannot be "
                                    "saved yet. Pull down to refresh and try again."),
                     card, QStringLiteral("branchUnknownLine"), true,
                     {.style = AppTheme::TextStyle::BodyMedium, .tone = QStringLiteral("error")});
    layout->addWidget(m_unknownBranch);

    m_saveError = plainLabel({}, card, QStringLiteral("branchSaveError"), true,
                             {.style = AppTheme::TextStyle::BodyMedium, .tone = QStringLiteral("error")});
    m_saveError->hide();
    layout->addWidget(m_saveError);

    m_save = new BusyButton(QStringLiteral("Save Branch Changes"), card);
    m_save->setObjectName(QStringLiteral("saveBranchButton"));
    m_save->setBusyText(QStringLiteral("Saving Changes..."));
    m_save->setMinimumHeight(50);
    Icons::setLeadingIcon(m_save, QStringLiteral("save"), AppTheme::onPrimary(), 20);
    m_save->setAction([this] { return _handleSave(); });
    layout->addWidget(m_save);

    // The text fields that are validated together, in the order they stand on the screen. The
    // amenity chips and the public switch are not part of the group, so validateAll() and
    // clearErrors() do not reach them, and _handleSave() reads them directly.
    m_form = Form {m_name, m_address, m_mapUrl, m_contact, m_wifiIp, m_upiId, m_payeeName};
    // Submitting one of these fields presses the save button, so it takes the same path as a
    // click. QPushButton::click() does nothing on a disabled button, so this cannot start a save
    // while the branch is unknown. The multi-line address is not in the list.
    for (auto *field : {m_name, m_mapUrl, m_contact, m_wifiIp, m_upiId, m_payeeName})
        connect(field, &FormField::submitted, m_save, &QPushButton::click);
    return card;
}

// Hands the whole option list to the field again, so it must be called after each change to
// m_facilityOptions. Value and label are the same text, which is why the chosen values can be
// saved as facility names.
void BranchSettingsPanel::setFacilityItems()
{
    QList<ChoiceChipsField::Item> items;
    for (const QString &facility : std::as_const(m_facilityOptions))
        items.append({facility, facility});
    m_amenities->setItems(items);
}

QStringList BranchSettingsPanel::selectedAmenities() const
{
    QStringList list;
    for (const QVariant &value : m_amenities->values())
        list.append(value.toString());
    return list;
}

std::optional<Branch> BranchSettingsPanel::_panelBranch() const
{
    if (read().branch().branchProfile)
        return read().branch().branchProfile;
    // Only the working branch's own entry: another branch's values must never fill this form.
    if (read().branch().activeBranch) {
        // The active branch gives only the id; the values are taken from the list entry with that
        // id. If the list has no such entry the result is none, and rebuild() then disables
        // saving.
        for (const Branch &branch : std::as_const(read().branch().branches)) {
            if (branch.id == read().branch().activeBranch->id)
                return branch;
        }
    }
    return std::nullopt;
}

QCoro::Task<> BranchSettingsPanel::loadProfile()
{
    QPointer<BranchSettingsPanel> self(this);
    // A failed load is not reported from here. The code goes on with what the store holds: the
    // branch's list entry if there is one, else none, in which case rebuild() shows the line about
    // the unknown branch.
    try {
        co_await m_store->loadBranchProfile();
    } catch (...) { }
    if (!self)
        co_return;
    if (const auto branch = _panelBranch())
        _updateControllersFromBranch(*branch);
    // Must be cleared before rebuild(), which returns early while it is set and would leave the
    // loading view on the screen for good.
    m_isLoadingProfile = false;
    rebuild();
}

// Overwrites everything typed in the form, so rebuild() calls it only for a form not yet filled or
// filled from another branch. The stamp is taken from the store and not from the argument, so
// callers must pass what _panelBranch() has just returned.
void BranchSettingsPanel::_updateControllersFromBranch(const Branch &branch)
{
    m_filled = true;
    // The panel's branch is the active one's: the form now belongs to the branch the store names.
    m_filledFrom = read().branchStamp();
    m_saveError->hide();
    m_name->setText(branch.name);
    m_address->setText(branch.address.value_or(QString()));
    m_description = branch.description.value_or(QString());
    m_headName = branch.headName.value_or(QString());
    m_headDesignation = branch.headDesignation.value_or(QString());
    m_mapUrl->setText(branch.googleMapUrl.value_or(QString()));
    m_contact->setText(branch.contact.value_or(QString()));
    m_wifiIp->setText(branch.wifiIp.value_or(QString()));
    // Held as text until the save parses it again. No field edits the coordinates, but a save that
    // left them out would send the branch without a position.
    m_lat = decimalText(branch.lat);
    m_lng = decimalText(branch.lng);
    // Falls back from the branch's own value to the one the store keeps apart, then to empty text.
    // The payee name ends at the branch name instead: with neither value set, a branch "City
    // Central Library" shows that as payee, and the next save sends it. value_or() steps in only
    // for an absent value; a present but empty one stays empty.
    m_upiId->setText(branch.upiId.value_or(read().branch().branchUpiId.value_or(QString())));
    m_payeeName->setText(branch.payeeName.value_or(read().branch().branchPayeeName.value_or(branch.name)));
    m_bannerImage = branch.bannerImage;
    // Amenities the options lack are added first, so that each one has a chip to select. With
    // "Locker" and "Quiet Zone" only the second is new. Options added for one branch stay in the
    // list when the form is refilled from another.
    bool grew = false;
    for (const QString &amenity : branch.amenities) {
        if (!m_facilityOptions.contains(amenity)) {
            m_facilityOptions.append(amenity);
            grew = true;
        }
    }
    if (grew)
        setFacilityItems();
    // Set after the items, since a value can only show as chosen once its chip exists.
    QVariantList chosen;
    for (const QString &amenity : branch.amenities)
        chosen.append(amenity);
    m_amenities->setValues(chosen);
    m_isPublic->setChecked(branch.isPublic);
    // Comes last: messages raised against the old text would otherwise stand beside the new
    // values.
    m_form.clearErrors();
}

// Brings the whole panel in line with the store and may run repeatedly: typed text survives unless
// the form has to be filled from another branch. While the profile is loading it only switches the
// views, because loadProfile() calls it again at the end.
void BranchSettingsPanel::rebuild()
{
    ensureCountedLists();
    m_loadingView->setVisible(m_isLoadingProfile);
    m_page->setVisible(!m_isLoadingProfile);
    if (m_isLoadingProfile)
        return;
    // Read once, so the form, the save button, the banner and the side column below all work from
    // the same branch.
    const std::optional<Branch> branch = _panelBranch();
    // A form filled from another branch holds nothing of this one's; one that could not be filled
    // before is filled once the branch is known.
    if (branch && (!m_filled || isOfAnotherBranch(m_filledFrom)))
        _updateControllersFromBranch(*branch);
    // The line says why a save waited for a switch: it goes when the switch has ended.
    if (!read().branchScope().switching)
        m_saveError->hide();
    m_code->setText(branch ? branch->libraryCode : QString());
    m_unknownBranch->setVisible(!branch);
    m_save->setEnabled(branch.has_value());
    // Has to follow the possible refill above, so that the preview shows the new UPI id and payee.
    updateUpiPreview();
    rebuildBanner(branch);
    rebuildSideColumn(branch);
}

// Example: the form was filled from A and a switch to B begins. While it runs and B's profile is
// not there, the answer is false and the form keeps A's values. It turns true when a profile with
// B's id arrives, or when the switch ends without one, and rebuild() then refills the form.
bool BranchSettingsPanel::isOfAnotherBranch(BranchStamp filledFrom) const
{
    const BranchScope scope = read().branchScope();
    // The form already belongs to the active branch, so a refill would only throw away unsaved
    // typing.
    if (filledFrom == scope.stamp())
        return false;
    // The new branch's own profile, or the switch has ended (and the profile could not be had): until
    // then the form would be filled from its entry in the branch list, which lacks half the profile.
    return !scope.switching
        || (read().branch().branchProfile
            && BranchStamp {read().branch().branchProfile->id} == scope.stamp());
}

void BranchSettingsPanel::updateUpiPreview()
{
    const QString upi = m_upiId->trimmedText();
    const QString payee = m_payeeName->trimmedText();
    // The UPI id alone decides whether the preview is shown; a payee name without an id leaves it
    // hidden. The payee chip is hidden by itself when only the name is missing.
    m_upiPreview->setVisible(!upi.isEmpty());
    m_upiChip->setText(upi);
    m_payeeChip->setText(payee);
    m_payeeChip->setVisible(!payee.isEmpty());
}

// Checks the branch, validates, gathers the fields and the carried members into one update, and
// awaits the store. The fields are not cleared or refilled here, so after a failure the user can
// correct them and save again.
QCoro::Task<> BranchSettingsPanel::_handleSave()
{
    QPointer<BranchSettingsPanel> self(this);
    // The disabled button normally prevents this, but the method is public and can be called
    // without it.
    if (!_panelBranch())
        co_return;
    if (!m_form.validateAll()) {
        m_form.focusFirstInvalid();
        co_return;
    }
    // Built before the call and the call's task awaited on its own: GCC 12 mishandles temporaries that
    // live across a suspension inside a co_await expression.
    BranchProfileUpdate update {.name = m_name->trimmedText(),
                                .address = m_address->trimmedText(),
                                .contact = m_contact->trimmedText(),
                                .description = m_description.trimmed(),
                                .headName = m_headName.trimmed(),
                                .headDesignation = m_headDesignation.trimmed(),
                                .googleMapUrl = m_mapUrl->trimmedText(),
                                .wifiIp = m_wifiIp->trimmedText(),
                                .upiId = m_upiId->trimmedText(),
                                .payeeName = m_payeeName->trimmedText(),
                                .bannerImage = m_bannerImage.trimmed(),
                                .lat = parseDecimal(m_lat),
                                .lng = parseDecimal(m_lng),
                                .amenities = selectedAmenities(),
                                .isPublic = m_isPublic->isChecked()};
    // Passes the stamp from when the form was filled, not the store's current one. If A filled the
    // form and B is active by now, the save still names A, so A's values cannot pass as an edit of
    // B. The update is moved from and must not be read afterwards.
    auto saving = m_store->updateBranchProfile(m_filledFrom, std::move(update));
    const ActionOutcome outcome = co_await saving;
    if (!self)
        co_return;
    // A refusal is explained in the form, where the line stays until a later save, a refill or a
    // rebuild() with no switch running. Any other outcome empties and hides the line.
    m_saveError->setText(outcome.refused ? outcome.failureText.value_or(QString()) : QString());
    m_saveError->setVisible(outcome.refused);
    // Success and failure are told in a passing message. When the failure text comes out empty,
    // nothing is shown instead of a blank bar.
    if (outcome) {
        SnackBar::show(this, QStringLiteral("Branch profile & payment settings updated successfully!"),
                       SnackKind::Success);
    } else if (const QString error = failureTextOr(m_store->errorMessage(), {}); !error.isEmpty()) {
        SnackBar::show(this, error, SnackKind::Failure);
    }
}

// Adds the facility to the chips and selects it, in the form only. It reaches the store with the
// next save of the whole profile.
void BranchSettingsPanel::_showAddCustomFacilityDialog()
{
    auto *dialog = new DialogFrame(this, QStringLiteral("Add Custom Facility"), DialogPreset::Basic);
    dialog->setObjectName(QStringLiteral("customFacilityDialog"));
    dialog->addMessage(
        QStringLiteral("Enter the name of your custom facility (e.g. Quiet Zone, Reading Lamp, "
                       "Refrigerator):"));
    auto *name = new LabelledField(QStringLiteral("facilityName"), QStringLiteral("Facility Name *"), dialog);
    name->setPlaceholder(QStringLiteral("e.g. Quiet Zone"));
    dialog->bodyLayout()->addWidget(name);
    auto *cancel = dialog->addButton(QStringLiteral("Cancel"), DialogFrame::ButtonRole::Text,
                                     QStringLiteral("cancelButton"));
    auto *add = dialog->addButton(QStringLiteral("Add to List"), DialogFrame::ButtonRole::Primary,
                                  QStringLiteral("addFacilityConfirm"));
    AppTheme::setStyleProperty(add, "tone", QStringLiteral("success"));
    connect(cancel, &QPushButton::clicked, dialog, &Overlay::reject);
    // The click handler below is bound to the dialog and not to the panel, so it has to check by
    // itself that the panel still exists.
    QPointer<BranchSettingsPanel> self(this);
    connect(add, &QPushButton::clicked, dialog, [self, dialog, name] {
        const QString facility = name->trimmedText();
        if (self && !facility.isEmpty()) {
            // A name that is already an option is not added twice, but it is still selected below:
            // entering "Locker" just ticks the existing chip. Upper and lower case count as
            // different.
            if (!self->m_facilityOptions.contains(facility)) {
                self->m_facilityOptions.append(facility);
                self->setFacilityItems();
            }
            // setValues() takes the full selection, so the new name is appended to what is already
            // chosen; passing it alone would drop the other ticks.
            QVariantList chosen = self->m_amenities->values();
            if (!chosen.contains(facility)) {
                chosen.append(facility);
                self->m_amenities->setValues(chosen);
            }
        }
        dialog->accept();
    });
    connect(name, &FormField::submitted, add, &QPushButton::click);
    dialog->setInitialFocus(name->lineEdit());
    dialog->open();
}

// Adds this device's address to the WiFi field without saving it. The text is read only after the
// wait, so anything typed during the look-up is kept.
QCoro::Task<> BranchSettingsPanel::addWifiAddress()
{
    QPointer<BranchSettingsPanel> self(this);
    const QString address = co_await defaultRouteAddress();
    if (!self)
        co_return;
    if (address.isEmpty()) {
        SnackBar::show(this, QStringLiteral("No network connection found to detect an IP address."),
                       SnackKind::Failure);
        co_return;
    }
    QStringList list;
    for (const QString &part : m_wifiIp->text().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!part.trimmed().isEmpty())
            list.append(part.trimmed());
    }
    if (!list.contains(address))
        list.append(address);
    m_wifiIp->setText(list.join(QStringLiteral(", ")));
    SnackBar::show(this, QStringLiteral("Connected Wi-Fi IP detected & added."), SnackKind::Success);
}

void BranchSettingsPanel::updateMargins()
{
    // Measures the window and not the panel, with the same limit of 600 as the WiFi row, so both
    // change together: 599 is narrow, 600 is wide.
    const bool narrow = window()->width() < 600;
    if (narrow)
        m_pageLayout->setContentsMargins(10, 12, 10, 12);
    else
        m_pageLayout->setContentsMargins(24, 24, 24, 24);
    const int inner = narrow ? 12 : 24;
    // The cast is unchecked and holds because buildFormCard() stores a Card in m_formCard.
    static_cast<Card *>(m_formCard)->contentLayout()->setContentsMargins(inner, inner, inner, inner);
}

void BranchSettingsPanel::resizeEvent(QResizeEvent *event)
{
    DashboardTab::resizeEvent(event);
    // Setting margins can cause a new layout pass, but QLayout ignores values equal to the current
    // ones, so this settles instead of repeating.
    updateMargins();
}

// The dashboard gets the panel as a plain DashboardTab. It is created without a parent, so until
// it is placed in a parent widget the caller is responsible for it.
DashboardTab *AdminDashboard::_buildBranchSettingsTab()
{
    return new BranchSettingsPanel(store());
}

} // namespace brevanta
