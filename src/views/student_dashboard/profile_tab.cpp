/*
 * Builds the student's profile page and keeps it in step with the store and with a photo that is
 * picked but not yet saved. The constructor creates the header, the ID card section and the form,
 * fills the text fields from the store's current student, then calls rebuild(), which copies store
 * data and the picked photo into the widgets. The coroutines _pickImage() and _saveProfile() share
 * the picked-photo and error members and call rebuild() to show their outcome. Both hold a
 * QPointer to the tab, because it can be destroyed while they wait. Resize events of the header
 * and the ID section pass through eventFilter(), which switches them between wide and compact.
 */
#include "views/student_dashboard/profile_tab.h"

#include "platform/image_picker.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/student_dashboard/id_card.h"
#include "views/student_dashboard/student_dashboard.h"
#include "views/student_dashboard/student_formats.h"
#include "views/widgets/avatar.h"
#include "views/widgets/bottom_sheet.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/card.h"
#include "views/widgets/decorated_box.h"
#include "views/widgets/dialog_frame.h"
#include "views/widgets/drop_down_field.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/flow_layout.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/line_edit_icon.h"
#include "views/widgets/responsive_box.h"
#include "views/widgets/section_heading.h"
#include "views/widgets/selectable_tile.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/status_badge.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

namespace brevanta {

namespace {

using Hue = AppTheme::Hue;

constexpr int kAvatarWide = 100;
constexpr int kAvatarCompact = 80;
// Applies to the wide header; in the compact one the button stretches over the whole width.
constexpr int kPrintButtonWidth = 260;
constexpr int kGenderWidth = 200;

QPushButton *iconButton(const QString &text, const QString &icon, const QColor &iconColor, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    Icons::setLeadingIcon(button, icon, iconColor, 18);
    return button;
}

// The chip starts without text; rebuild() sets its text and colour together through setBadge().
StatusBadge *headerChip(QWidget *parent, const QString &name)
{
    auto *chip = new StatusBadge(parent);
    chip->setObjectName(name);
    chip->setLook(StatusBadge::Look::Outlined);
    chip->setFontPixelSize(12);
    return chip;
}

} // namespace

// Shown in the photo's status line while nothing is picked; after a pick rebuild() puts the file
// name there.
const QString ProfileTab::photoHint = QStringLiteral("Upload JPG, PNG or WebP (Max: 2MB)");

// The tab is created without a parent, so whoever receives it has to take ownership, for example
// by adding it to a layout.
DashboardTab *StudentDashboard::_buildProfileTab()
{
    return new ProfileTab(store());
}

// The widget pointers have no initial values; the three build methods assign them. Nothing may
// read them earlier, and rebuild() has to stay last because it uses widgets from all three
// sections and the final value of _gender.
ProfileTab::ProfileTab(LibraryStore *store, QWidget *parent)
    : DashboardTab(store, parent)
    , m_store(store)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(AppTheme::spaceXl, AppTheme::spaceXl, AppTheme::spaceXl, 120);
    layout->setSpacing(AppTheme::spaceXl);

    auto *heading = new SectionHeading(QStringLiteral("badge"), QStringLiteral("Student Profile & ID Card"),
                                       AppTheme::TextStyle::HeadlineMedium, this);
    heading->setObjectName(QStringLiteral("profileHeading"));
    heading->setSubtitle(
        QStringLiteral("Manage your personal details, gender, mobile, email, address, and view "
                       "your official Digital Student Pass & ID Card."));
    layout->addWidget(heading);

    m_errorBox = new QFrame(this);
    m_errorBox->setObjectName(QStringLiteral("profileError"));
    m_errorBox->setProperty("errorBox", true);
    auto *errorLayout = new QHBoxLayout(m_errorBox);
    errorLayout->setContentsMargins(AppTheme::spaceM, 10, AppTheme::spaceM, 10);
    m_errorText = new QLabel(m_errorBox);
    m_errorText->setObjectName(QStringLiteral("profileErrorText"));
    // Failure texts come from the store or the image picker, so a "<" in them is shown as it
    // stands instead of being parsed as rich text.
    m_errorText->setTextFormat(Qt::PlainText);
    m_errorText->setWordWrap(true);
    errorLayout->addWidget(m_errorText);
    m_errorBox->hide();
    layout->addWidget(m_errorBox);

    layout->addWidget(buildHeader());
    layout->addWidget(buildIdSection());
    layout->addWidget(buildForm());
    layout->addStretch(1);

    // The form is filled once; later changes of the store's student leave what the student types.
    const std::optional<StudentModel> &student = read().studentData().currentStudent;
    m_name->setText(student ? student->name : QString());
    // With no student the field shows just the prefix. The prefix is for display: _saveProfile()
    // does not read this field back.
    m_mobile->setText(QStringLiteral("+91 ") + (student ? student->mobile : QString()));
    m_email->setText(student ? student->email.value_or(QString()) : QString());
    m_address->setPlainText(student ? student->address.value_or(QString()) : QString());
    // The comparison ignores case, so "Female" and "FEMALE" both match. A missing student, a
    // missing gender or another value leaves the default "male", which means findData() below
    // always has an item to find.
    if (student && student->gender && student->gender->toLower() == QLatin1String("female"))
        _gender = QStringLiteral("female");
    m_genderBox->setCurrentIndex(m_genderBox->findData(_gender));

    rebuild();
}

// Creates the widgets without student data, which rebuild() supplies later. The closing call of
// updateHeaderLayout() uses the avatar, the name label and the print button, so it has to come
// after them.
QWidget *ProfileTab::buildHeader()
{
    m_header = new DecoratedBox(this);
    m_header->setObjectName(QStringLiteral("profileHeader"));
    m_header->setGradient(AppTheme::hue(Hue::Indigo, 950), AppTheme::hue(Hue::Slate, 900));
    m_header->setRadius(AppTheme::cardRadius);
    m_header->setBorder(AppTheme::hairline(), 1);
    // The layout depends on the header's own width, which can change without any call into this
    // class, so its resize events are watched.
    m_header->installEventFilter(this);
    auto *column = new QVBoxLayout(m_header);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(AppTheme::spaceL);

    auto *top = new QHBoxLayout;
    top->setSpacing(AppTheme::spaceL);
    m_avatar = new Avatar(kAvatarCompact, m_header);
    m_avatar->setObjectName(QStringLiteral("profileAvatar"));
    m_avatar->setColors(AppTheme::hue(Hue::Blue, 500), Qt::white);
    m_avatar->setFallbackPixelSize(32);
    m_avatar->setBorder(AppTheme::withAlpha(Qt::white, 0.3), 3);
    // Pinned to the top, so the avatar stays level with the name when the branch line wraps to a
    // second row.
    top->addWidget(m_avatar, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    m_headerName = new ElidedLabel(m_header);
    m_headerName->setObjectName(QStringLiteral("profileName"));
    AppTheme::setTextColor(m_headerName, Qt::white);
    texts->addWidget(m_headerName);
    m_cardNumber = new StatusBadge(QString(), AppTheme::hue(Hue::Indigo, 300), m_header);
    m_cardNumber->setObjectName(QStringLiteral("profileCardNumber"));
    m_cardNumber->setRadius(6);
    texts->addWidget(m_cardNumber, 0, Qt::AlignLeft);
    m_branchLine = new ElidedLabel(m_header);
    m_branchLine->setObjectName(QStringLiteral("profileBranch"));
    m_branchLine->setMaximumLines(2);
    m_branchLine->setFont(AppTheme::customFont(13));
    AppTheme::setTextColor(m_branchLine, AppTheme::withAlpha(Qt::white, 0.75));
    texts->addWidget(m_branchLine);
    // Takes up spare height, so the name, card number and branch stay together at the top beside a
    // taller avatar.
    texts->addStretch(1);
    top->addLayout(texts, 1);
    column->addLayout(top);

    auto *chips = new QWidget(m_header);
    auto *flow = new FlowLayout(chips, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    m_seatChip = headerChip(chips, QStringLiteral("profileSeatChip"));
    m_shiftChip = headerChip(chips, QStringLiteral("profileShiftChip"));
    m_joinedChip = headerChip(chips, QStringLiteral("profileJoinedChip"));
    flow->addWidget(m_seatChip);
    flow->addWidget(m_shiftChip);
    flow->addWidget(m_joinedChip);
    column->addWidget(chips);

    m_printHeader = iconButton(QStringLiteral("Print / View Digital ID Card"), QStringLiteral("print"),
                               Qt::black, m_header);
    m_printHeader->setObjectName(QStringLiteral("profilePrintIdCard"));
    AppTheme::setButtonTone(m_printHeader, QStringLiteral("highlight"));
    // Its label fits the fixed width of the wide header only with less padding.
    AppTheme::setStyleProperty(m_printHeader, "dense", true);
    connect(m_printHeader, &QPushButton::clicked, this, &ProfileTab::openPrintDialog);
    column->addWidget(m_printHeader);
    // Applies a first layout by hand; m_headerWide is still empty, so this call cannot return
    // early.
    updateHeaderLayout();
    return m_header;
}

QWidget *ProfileTab::buildIdSection()
{
    auto *card = new Card(this);
    card->setObjectName(QStringLiteral("profileIdSection"));
    // Set before the event filter is installed, because eventFilter() recognises the section by
    // comparing against this pointer.
    m_idSection = card;
    card->installEventFilter(this);
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(AppTheme::spaceL);
    auto *heading = new SectionHeading(QStringLiteral("badge"), QStringLiteral("Official Student ID Card"),
                                       AppTheme::TextStyle::TitleLarge, card);
    auto *print = new QPushButton(QStringLiteral("Print"), card);
    print->setObjectName(QStringLiteral("profileIdPrint"));
    Icons::setLeadingIcon(print, QStringLiteral("print"), AppTheme::textColor(), 18);
    AppTheme::setStyleProperty(print, "variant", QStringLiteral("outlined"));
    connect(print, &QPushButton::clicked, this, &ProfileTab::openPrintDialog);
    heading->addTrailingWidget(print);
    column->addWidget(heading);

    // The card has a layout of its own, kept as a member, so that updateIdSectionLayout() can
    // change the card's alignment later without touching the heading or the hint.
    m_idCardHost = new QVBoxLayout;
    m_idCardHost->setContentsMargins(0, 0, 0, 0);
    m_idCard = new StudentIdCard(card);
    m_idCardHost->addWidget(m_idCard, 0, Qt::AlignHCenter);
    column->addLayout(m_idCardHost);

    auto *hint = new QLabel(QStringLiteral("💡 Scan QR Code with any smartphone to verify student pass & fee "
                                           "details. Tap Print / Export to save or print."),
                            card);
    hint->setObjectName(QStringLiteral("profileIdHint"));
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignHCenter);
    hint->setFont(AppTheme::customFont(12));
    AppTheme::setTextColor(hint, AppTheme::mutedText());
    column->addWidget(hint);
    // Needs both m_idCard and m_idCardHost, so it comes after the two are created.
    updateIdSectionLayout();
    return card;
}

// Builds four rows: name and gender, mobile and e-mail, address, photo and save. The fields start
// empty and the constructor fills them, so rebuild() can run at any time without overwriting typed
// text.
QWidget *ProfileTab::buildForm()
{
    auto *card = new Card(this);
    card->setObjectName(QStringLiteral("profileFormSection"));
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(AppTheme::spaceL);
    column->addWidget(new SectionHeading(QStringLiteral("person"), QStringLiteral("Update Personal Profile"),
                                         AppTheme::TextStyle::TitleLarge, card));

    // Name beside gender.
    auto *first = new ResponsiveBox(wideAbove + 1, ResponsiveBox::Measure::Self, card);
    first->setSpacings(AppTheme::spaceL, AppTheme::spaceL);
    m_name = new LabelledField(QStringLiteral("profileFullName"), QStringLiteral("Full Name (Fixed Record)"),
                               first);
    // Name and mobile are for display: they are locked here, and _saveProfile() does not send
    // them.
    m_name->lineEdit()->setReadOnly(true);
    m_name->lineEdit()->setEnabled(false);
    LineEditIcon::add(m_name->lineEdit(), QStringLiteral("lock"), QLineEdit::TrailingPosition);
    first->addWidget(m_name, 1, Qt::AlignTop);
    // Wraps the caption and the box, so that one width setting covers both.
    m_genderColumn = new QWidget(first);
    auto *genderLayout = new QVBoxLayout(m_genderColumn);
    genderLayout->setContentsMargins(0, 0, 0, 0);
    genderLayout->setSpacing(6);
    m_genderBox = new ElidingComboBox(m_genderColumn);
    m_genderBox->setObjectName(QStringLiteral("profileGender"));
    // The second argument is the value that _gender holds and that a save sends. The constructor
    // and rebuild() look items up by it, so these strings must stay equal to the ones assigned to
    // _gender; the visible labels can change freely.
    m_genderBox->addItem(QStringLiteral("Male ♂️"), QStringLiteral("male"));
    m_genderBox->addItem(QStringLiteral("Female ♀️"), QStringLiteral("female"));
    QLabel *genderCaption
        = plainLabel(QStringLiteral("Gender *"), m_genderColumn, {}, false, {.fieldCaption = true});
    genderCaption->setBuddy(m_genderBox);
    genderLayout->addWidget(genderCaption);
    genderLayout->addWidget(m_genderBox);
    first->addWidget(m_genderColumn, 0, Qt::AlignTop);
    // Qt emits activated for a choice by the user and not for setCurrentIndex(), so when rebuild()
    // sets the index it does not come back into this handler.
    connect(m_genderBox, &QComboBox::activated, this, [this](int index) {
        _gender = m_genderBox->itemData(index).toString();
        rebuild();
    });
    // setFixedWidth() sets minimum and maximum alike. For the compact layout that lifts the upper
    // limit but also demands QWIDGETSIZE_MAX as the minimum, so the minimum has to be put back to
    // 0 afterwards or the column would force the form enormously wide.
    const auto fitGender = [this](bool compact) {
        m_genderColumn->setFixedWidth(compact ? QWIDGETSIZE_MAX : kGenderWidth);
        if (compact)
            m_genderColumn->setMinimumWidth(0);
    };
    // Sets the starting width by hand, because the signal is connected afterwards and reports
    // later changes.
    fitGender(first->isCompact());
    connect(first, &ResponsiveBox::compactChanged, this, fitGender);
    column->addWidget(first);

    // Mobile beside e-mail, in equal halves.
    auto *second = new ResponsiveBox(wideAbove + 1, ResponsiveBox::Measure::Self, card);
    second->setSpacings(AppTheme::spaceL, AppTheme::spaceL);
    m_mobile = new LabelledField(QStringLiteral("profileMobile"),
                                 QStringLiteral("Mobile Number (Fixed Record)"), second);
    m_mobile->lineEdit()->setReadOnly(true);
    m_mobile->lineEdit()->setEnabled(false);
    LineEditIcon::add(m_mobile->lineEdit(), QStringLiteral("lock"), QLineEdit::TrailingPosition);
    m_email = new LabelledField(QStringLiteral("profileEmail"), QStringLiteral("Email Address"), second);
    m_email->setPlaceholder(QStringLiteral("e.g. student.name@gmail.com"));
    m_email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    second->addWidget(m_mobile, 1, Qt::AlignTop);
    second->addWidget(m_email, 1, Qt::AlignTop);
    column->addWidget(second);

    // The address across the whole width.
    auto *addressBox = new QWidget(card);
    auto *addressLayout = new QVBoxLayout(addressBox);
    addressLayout->setContentsMargins(0, 0, 0, 0);
    addressLayout->setSpacing(6);
    m_address = new QPlainTextEdit(addressBox);
    m_address->setObjectName(QStringLiteral("profileAddressField"));
    m_address->setPlaceholderText(QStringLiteral("Full postal address"));
    // Without this, Tab would insert a tab character and the keyboard could not move on to the
    // photo button.
    m_address->setTabChangesFocus(true);
    // The height is two text lines plus 30 pixels: with a line spacing of 17 that gives 64. A
    // longer address scrolls inside the field rather than making the form taller.
    const int line = m_address->fontMetrics().lineSpacing();
    m_address->setFixedHeight(2 * line + 30);
    QLabel *addressCaption
        = plainLabel(QStringLiteral("Residential Address"), addressBox, {}, false, {.fieldCaption = true});
    addressCaption->setBuddy(m_address);
    addressLayout->addWidget(addressCaption);
    addressLayout->addWidget(m_address);
    column->addWidget(addressBox);

    // The photo beside the save button.
    auto *last = new ResponsiveBox(wideAbove + 1, ResponsiveBox::Measure::Self, card);
    last->setSpacings(AppTheme::spaceL, AppTheme::spaceL);
    auto *photoBox = new QWidget(last);
    auto *photoLayout = new QVBoxLayout(photoBox);
    photoLayout->setContentsMargins(0, 0, 0, 0);
    photoLayout->setSpacing(6);
    m_choosePhoto = new BusyButton(QStringLiteral("Choose Image"), BusyButton::Variant::Outlined, photoBox);
    m_choosePhoto->setObjectName(QStringLiteral("profileChoosePhoto"));
    Icons::setLeadingIcon(m_choosePhoto, QStringLiteral("upload"), AppTheme::textColor(), 18);
    // The lambda returns the coroutine's task to the button instead of dropping it, so the button
    // can follow the work to its end; the save button below does the same.
    m_choosePhoto->setAction([this]() { return _pickImage(); });
    QLabel *photoCaption = plainLabel(QStringLiteral("Update Profile Photo (ID Card Avatar)"), photoBox, {},
                                      false, {.fieldCaption = true});
    photoCaption->setBuddy(m_choosePhoto);
    photoLayout->addWidget(photoCaption);
    auto *photoRow = new QHBoxLayout;
    photoRow->setSpacing(AppTheme::spaceM);
    photoRow->addWidget(m_choosePhoto);
    m_photoStatus = new QLabel(photoBox);
    m_photoStatus->setObjectName(QStringLiteral("profilePhotoStatus"));
    m_photoStatus->setTextFormat(Qt::PlainText);
    m_photoStatus->setWordWrap(true);
    m_photoStatus->setFont(AppTheme::customFont(12));
    photoRow->addWidget(m_photoStatus, 1);
    photoLayout->addLayout(photoRow);
    last->addWidget(photoBox, 1);

    m_save = new BusyButton(QStringLiteral("Save Profile Changes"), last);
    m_save->setObjectName(QStringLiteral("profileSave"));
    Icons::setLeadingIcon(m_save, QStringLiteral("check"), Qt::white, 18);
    // Equal to the normal label, so the wording stays the same during a save.
    m_save->setBusyText(QStringLiteral("Save Profile Changes"));
    AppTheme::setButtonTone(m_save, QStringLiteral("success"));
    m_save->setAction([this]() { return _saveProfile(); });
    last->addWidget(m_save, 0, Qt::AlignBottom);
    column->addWidget(last);

    // Enter in the e-mail field saves, as the form's primary button.
    connect(m_email, &LabelledField::submitted, m_save, [this]() {
        if (m_save->isEnabled())
            m_save->click();
    });
    // Each call places its second widget right after its first, so the pairs have to be given in
    // sequence. The chain leaves out the locked name and mobile fields.
    setTabOrder(m_genderBox, m_email->lineEdit());
    setTabOrder(m_email->lineEdit(), m_address);
    setTabOrder(m_address, m_choosePhoto);
    setTabOrder(m_choosePhoto, m_save);
    return card;
}

// A missing name is passed on as an empty string, so no name and an empty name are treated alike.
QString ProfileTab::_avatarFallback(const std::optional<QString> &name)
{
    return Avatar::initialOf(name.value_or(QString()), QStringLiteral("S"));
}

// The card has no parent, so the caller must give it one or delete it. It includes a picked photo
// that is not saved yet, so it matches the card shown in the tab.
StudentIdCard *ProfileTab::_buildIdCardCanvas(const std::optional<StudentModel> &student,
                                              const std::optional<Booking> &booking)
{
    auto *card = new StudentIdCard;
    card->setStudent(student, booking);
    card->setPickedPhoto(_pickedFilePath);
    return card;
}

// Can be called repeatedly after construction. It leaves name, mobile, e-mail and address alone,
// so unsaved typing survives. The two references point into the store's data and are used within
// this call, which never waits.
void ProfileTab::rebuild()
{
    const std::optional<StudentModel> &student = read().studentData().currentStudent;
    const std::optional<Booking> &booking = read().studentData().activeBooking;

    m_errorText->setText(_errorMessage.value_or(QString()));
    // Visibility depends on whether a message is set, not on its text, so an empty message would
    // still show the box.
    m_errorBox->setVisible(_errorMessage.has_value());

    // Header.
    const std::optional<QString> name = student ? std::optional<QString>(student->name) : std::nullopt;
    // The letter is derived from the name as long as no file is picked; a picked file clears it.
    m_avatar->setFallbackText(_pickedFilePath ? QString() : _avatarFallback(name));
    // This string works as a key for noticing a change. The "file:" prefix keeps a local path
    // apart from a stored address: the path /tmp/a.jpg becomes "file:/tmp/a.jpg", while
    // setLocalFile() gets the plain path. No pick and no stored photo give an empty key.
    const QString avatarSource = _pickedFilePath ? QStringLiteral("file:") + *_pickedFilePath
                                                 : (student ? student->photoUrl : QString());
    // Skips the avatar when its source is the same as last time, so a rebuild for another reason,
    // such as a gender change, does not load the image again.
    if (avatarSource != m_avatarSource) {
        m_avatarSource = avatarSource;
        if (_pickedFilePath)
            m_avatar->setLocalFile(*_pickedFilePath);
        else if (!avatarSource.isEmpty())
            m_avatar->setImageUrl(QUrl(avatarSource));
        else
            m_avatar->clearImage();
    }
    m_headerName->setFullText(student ? student->name : QStringLiteral("Student"));
    m_cardNumber->setText(studentCardNumber(student ? student->id : 0));
    const QString branch
        = student && student->branchName ? *student->branchName : QStringLiteral("Divuror Uraviva");
    // Name and code fall back separately, so a student with one of them still sees that one.
    const QString code = student && student->branchCode ? *student->branchCode : QStringLiteral("VELS");
    m_branchLine->setText(QStringLiteral("🏛️ ") + branch + QStringLiteral(" | Code: ") + code);

    // No booking and a booking without a seat number both end as "No Active Seat". The shift chip
    // below looks at the booking alone, so a booking without a seat still shows its shift.
    const std::optional<QString> seat = booking && booking->seatNumber ? booking->seatNumber : std::nullopt;
    if (seat)
        m_seatChip->setBadge(QStringLiteral("🪑 Reserved Seat #") + *seat, AppTheme::successColor());
    else
        m_seatChip->setBadge(QStringLiteral("ℹ️ No Active Seat"), AppTheme::mutedText());
    m_shiftChip->setBadge(QStringLiteral("⏰ ") + (booking ? booking->shiftName : QStringLiteral("Standard")),
                          AppTheme::secondary());
    m_joinedChip->setBadge(
        QStringLiteral("📅 Joined: ")
            + _formatJoinedDate(student ? student->createdAt : std::nullopt,
                                booking ? std::optional<QString>(booking->startDate) : std::nullopt),
        AppTheme::amber());

    // The card, here and in an open print dialog.
    for (StudentIdCard *shownCard : {m_idCard, m_dialogCard.data()}) {
        // m_dialogCard is a QPointer: it is null before a dialog was opened and turns null by
        // itself when the dialog's card is deleted.
        if (!shownCard)
            continue;
        shownCard->setStudent(student, booking);
        shownCard->setPickedPhoto(_pickedFilePath);
    }

    // The photo's status line.
    const bool picked = _pickedPhotoBytes.has_value() || _pickedFilePath.has_value();
    // The bytes, name and path of a pick are set together in _pickImage() and cleared together in
    // _saveProfile().
    m_photoStatus->setText(picked ? QStringLiteral("Selected: ") + _pickedFileName.value_or(QString())
                                  : photoHint);
    AppTheme::setTextColor(m_photoStatus, picked ? AppTheme::successColor() : AppTheme::mutedText());
    // _gender is the value that counts and the box follows it; the index is touched only when the
    // two differ.
    if (m_genderBox->currentData().toString() != _gender)
        m_genderBox->setCurrentIndex(m_genderBox->findData(_gender));
}

// The filter just observes: the base class decides the result, so the watched widgets are not cut
// off from their own resize handling here.
bool ProfileTab::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_header)
            updateHeaderLayout();
        else if (watched == m_idSection)
            updateIdSectionLayout();
    }
    return DashboardTab::eventFilter(watched, event);
}

// The margins are taken off first. With 20 on both sides, a header 690 wide has 650 inside and
// stays compact, while 691 leaves 651 and becomes wide.
void ProfileTab::updateHeaderLayout()
{
    const QMargins margins = m_header->layout()->contentsMargins();
    const bool wide = m_header->width() - margins.left() - margins.right() > wideAbove;
    // Stops when the mode is unchanged. The changes below can cause new resize events, and this
    // check ends that round instead of applying the same sizes again. An empty m_headerWide means
    // that no mode has been applied yet.
    if (m_headerWide && *m_headerWide == wide)
        return;
    m_headerWide = wide;
    m_avatar->setDiameter(wide ? kAvatarWide : kAvatarCompact);
    m_headerName->setFont(AppTheme::customFont(wide ? 24 : 20, QFont::ExtraBold));
    if (wide) {
        m_printHeader->setFixedWidth(kPrintButtonWidth);
        m_printHeader->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    } else {
        // Undoes both limits that setFixedWidth() set for the wide mode; with either one left, the
        // button could not follow the header's width.
        m_printHeader->setMinimumWidth(0);
        m_printHeader->setMaximumWidth(QWIDGETSIZE_MAX);
        m_printHeader->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
}

// Compares the section's full width, so 651 is wide and 650 is compact. It keeps no record of the
// last mode and sets the sizes again at each call.
void ProfileTab::updateIdSectionLayout()
{
    const bool wide = m_idSection->width() > wideAbove;
    if (wide) {
        m_idCard->setFixedWidth(idCardMaxWidth);
    } else {
        m_idCard->setMinimumWidth(0);
        m_idCard->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // An aligned widget gets no more than its preferred size from the layout. Clearing the
    // alignment in compact mode lets the card fill the width; in wide mode the fixed card is
    // centred.
    m_idCardHost->setAlignment(m_idCard, wide ? Qt::AlignHCenter : Qt::Alignment());
}

// Serves both print buttons and reads the store at the moment of the click, so the dialog opens
// with current data.
void ProfileTab::openPrintDialog()
{
    _showPrintableIdCardModal(read().studentData().currentStudent, read().studentData().activeBooking);
}

void ProfileTab::_showPrintableIdCardModal(const std::optional<StudentModel> &student,
                                           const std::optional<Booking> &booking)
{
    // At most 460 wide with 16 around it on a narrow window, as the payment dialog.
    auto *dialog = new DialogFrame(this, QString(), DialogPreset::Payment);
    dialog->setObjectName(QStringLiteral("idCardDialog"));
    // The radii are set only if the panel really is a PanelSurface; another kind of panel keeps
    // its own look.
    if (auto *surface = qobject_cast<PanelSurface *>(dialog->panel()))
        surface->setRadii(20, 20, 20, 20);
    QVBoxLayout *body = dialog->bodyLayout();
    body->setSpacing(AppTheme::spaceL);

    auto *top = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Official Student Pass & ID Card"), dialog->body());
    title->setObjectName(QStringLiteral("idCardDialogTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setFont(AppTheme::customFont(16, QFont::Bold));
    AppTheme::setTextColor(title, Qt::white);
    top->addWidget(title, 1);
    auto *close = new QToolButton(dialog->body());
    close->setObjectName(QStringLiteral("idCardDialogClose"));
    close->setIcon(Icons::icon(QStringLiteral("close"), Qt::white, 22));
    close->setAccessibleName(QStringLiteral("Close"));
    close->setToolTip(QStringLiteral("Close"));
    close->setFocusPolicy(Qt::StrongFocus);
    connect(close, &QToolButton::clicked, dialog, &DialogFrame::reject);
    top->addWidget(close, 0, Qt::AlignTop);
    body->addLayout(top);

    StudentIdCard *card = _buildIdCardCanvas(student, booking);
    // The card arrives without a parent; from here on the dialog's body owns it and deletes it.
    card->setParent(dialog->body());
    card->setObjectName(QStringLiteral("idCardDialogCard"));
    // Registers the card with rebuild(), so an open dialog follows changes of the store or the
    // picked photo. One card is tracked at a time: opening another dialog replaces the entry.
    m_dialogCard = card;
    body->addWidget(card);

    auto *print = iconButton(QStringLiteral("Click Here to Print ID Card"), QStringLiteral("print"),
                             Qt::black, dialog->body());
    print->setObjectName(QStringLiteral("idCardDialogPrint"));
    print->setFont(AppTheme::customFont(14, QFont::Bold));
    AppTheme::setButtonTone(print, QStringLiteral("highlight"));
    print->setDefault(true);
    // The handler belongs to the dialog, while the message needs the tab, so the tab is checked
    // again after accept() has run.
    QPointer<ProfileTab> self(this);
    connect(print, &QPushButton::clicked, dialog, [dialog, self]() {
        dialog->accept();
        if (self)
            SnackBar::show(self, QStringLiteral("ID Card ready for printing."), SnackKind::Success);
    });
    body->addWidget(print);
    dialog->open();
    // Comes after open(), when the dialog is on show, so the keyboard can trigger the button at
    // once.
    print->setFocus(Qt::OtherFocusReason);
}

// Clears the last error and shows that before waiting, then sends the form and applies the
// outcome. A failure keeps the picked photo and the typed text, so the student can try again.
QCoro::Task<> ProfileTab::_saveProfile()
{
    QPointer<ProfileTab> self(this);
    _isSaving = true;
    _errorMessage.reset();
    rebuild();

    // Named, not temporaries in the call: GCC 12 destroys a temporary argument of an awaited coroutine
    // call twice.
    std::optional<QString> address;
    std::optional<QString> email;
    // Text that is blank after trimming is sent as nullopt rather than as an empty string: "  "
    // gives no address, " 12 Main Road " gives "12 Main Road". The e-mail is treated the same way.
    if (const QString text = m_address->toPlainText().trimmed(); !text.isEmpty())
        address = text;
    if (const QString text = m_email->trimmedText(); !text.isEmpty())
        email = text;
    // Remembers which pick goes out with this save. If it is 1 and the student picks another photo
    // during the wait, m_photoPicks becomes 2 and the newer photo stays for the next save.
    const int picksSent = m_photoPicks;
    const ActionOutcome ok
        = co_await m_store->updateStudentProfile(address, email, _gender, _pickedPhotoBytes, _pickedFileName);
    // Nothing of the tab may be touched before this check, since it can have been destroyed during
    // the wait.
    if (!self)
        co_return;
    _isSaving = false;
    // A success with a newer pick enters neither branch: there is no error to show, and the newer
    // photo stays selected.
    if (ok && m_photoPicks == picksSent) {
        _pickedPhotoBytes.reset();
        _pickedFileName.reset();
        _pickedFilePath.reset();
    } else if (!ok) {
        _errorMessage = ok.failureText.value_or(QStringLiteral("Failed to update profile."));
    }
    // After a success with the pick cleared, this takes the avatar and cards back to the photo
    // address in the store and the status line back to the hint.
    rebuild();
    if (ok)
        SnackBar::show(this, QStringLiteral("Profile updated successfully!"), SnackKind::Success);
}

// Shows a sheet with two tiles and turns the code it closes with into a source. Any code other
// than 1 or 2, such as that of a dismissed sheet, gives nullopt.
QCoro::Task<std::optional<ImageSource>> ProfileTab::_askPhotoSource()
{
    auto *sheet = new BottomSheet(this);
    sheet->setObjectName(QStringLiteral("photoSourceSheet"));
    QVBoxLayout *content = sheet->contentLayout();
    auto *title = new QLabel(QStringLiteral("Select Profile Photo Source"), sheet->content());
    title->setObjectName(QStringLiteral("photoSourceTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    AppTheme::setTextStyle(title, AppTheme::TextStyle::TitleLarge);
    content->addWidget(title);
    // The last value of each row is the code the sheet closes with, so it must agree with the
    // comparisons after exec().
    const struct
    {
        const char *name;
        const char *icon;
        QString title;
        QString subtitle;
        int result;
    } entries[] = {
        {"photoSourceCamera", "photo_camera", QStringLiteral("Take Photo with Camera"),
         QStringLiteral("Capture a new profile picture using your mobile camera"), 1},
        {"photoSourceGallery", "photo_library", QStringLiteral("Choose from Gallery / Files"),
         QStringLiteral("Upload an existing image from your phone storage"), 2},
    };
    for (const auto &entry : entries) {
        auto *tile = new SelectableTile(SelectableTile::Orientation::Row, SelectableTile::Look::Card,
                                        sheet->content());
        tile->setObjectName(QString::fromLatin1(entry.name));
        // A tile here acts as a plain button: a click closes the sheet, so no selected state is
        // kept.
        tile->setCheckable(false);
        tile->setIcon(QString::fromLatin1(entry.icon));
        tile->setTitle(entry.title);
        tile->setSubtitle(entry.subtitle);
        // Copied so that the handler holds its own number and no reference to the table or the
        // loop variable.
        const int result = entry.result;
        connect(tile, &SelectableTile::clicked, sheet, [sheet, result]() { sheet->done(result); });
        content->addWidget(tile);
    }
    // From here on just this local result is read and no member of the tab, so the check for a
    // destroyed tab is left to _pickImage().
    const int chosen = co_await sheet->exec();
    if (chosen == 1)
        co_return ImageSource::Camera;
    if (chosen == 2)
        co_return ImageSource::Gallery;
    co_return std::nullopt;
}

// Waits twice, once for the source and once for the image, and checks after both that the tab
// still exists. Dismissing either step leaves an earlier pick and a shown error as they were.
QCoro::Task<> ProfileTab::_pickImage()
{
    QPointer<ProfileTab> self(this);
    const std::optional<ImageSource> source = co_await _askPhotoSource();
    if (!self || !source)
        co_return;
    std::optional<QString> failure;
    try {
        const std::optional<PickedImage> picked
            = co_await imagePicker()->pickImage(*source, ImagePickOptions {1000, 1000, 85});
        if (!self || !picked)
            co_return;
        // The three values change together, with no wait in between, so a save never sends the
        // bytes of one photo with the name of another.
        _pickedPhotoBytes = picked->bytes;
        _pickedFileName = picked->fileName;
        _pickedFilePath = picked->path;
        // Tells a save that is still waiting that its photo is no longer the current one.
        ++m_photoPicks;
        _errorMessage.reset();
    } catch (const ImagePickError &error) {
        // The text is kept in a local variable, because the tab may be gone when the exception
        // arrives. Members are written after the check below.
        failure = error.message();
    } catch (const std::exception &error) {
        failure = QString::fromLocal8Bit(error.what());
    }
    // Needed for the failure path: an exception skips the check inside the try block.
    if (!self)
        co_return;
    // A failed attempt sets the message but leaves an earlier picked photo in place.
    if (failure)
        _errorMessage = QStringLiteral("Could not select photo: ") + *failure;
    // Shows the outcome everywhere at once: a new photo in the avatar, the ID cards and the status
    // line, or the error box with the failure.
    rebuild();
}

} // namespace brevanta
