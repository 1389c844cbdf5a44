/*
 * Draws a student's membership pass as three stacked bands: a coloured header, a body with photo,
 * details and QR code, and a footer with the library code. The constructor builds the fixed widget
 * tree once, and setStudent then only changes texts and visibility, so new data never rebuilds the
 * layout. The photo is the exception: updatePhoto replaces its widget whenever the source changes,
 * and both setStudent and setPickedPhoto end there. A picked photo takes precedence over the
 * stored one for as long as it is set. Resizing moves the QR code between the body's row and the
 * column around it.
 */
#include "views/student_dashboard/id_card.h"

#include "platform/service_pages.h"
#include "theme/app_theme.h"
#include "views/student_dashboard/student_formats.h"
#include "views/widgets/avatar.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/flow_layout.h"
#include "views/widgets/icon_label.h"
#include "views/widgets/network_image.h"
#include "views/widgets/qr_code_view.h"
#include "views/widgets/status_badge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace brevanta {

namespace {

using Hue = AppTheme::Hue;

// Used for the drawn border and again as the outer layout's margin; the two must stay equal, or
// the header and footer bands would cover the border or leave a gap beside it.
constexpr int kBorder = 2;
// Shared by the header, body and footer so that their contents line up on the same left and right
// edges.
constexpr int kPad = 14;

QColor slate(int shade)
{
    return AppTheme::hue(Hue::Slate, shade);
}

// The student's name at 14.5 pixels. A font's pixel size is whole (Qt rounds 14.5 up to 15), so the lines
// are drawn in a font twice that size at half scale; they are laid out at 15, which they fit.
class NameLabel : public ElidedLabel
{
public:
    static constexpr qreal drawnPixels = 14.5;

    explicit NameLabel(QWidget *parent)
        : ElidedLabel(parent)
    {
        setFont(AppTheme::customFont(int(std::ceil(drawnPixels)), QFont::Black));
    }

protected:
    // Draws the text itself instead of calling the base class, so font, colour and alignment all
    // have to be applied here.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QFont doubled = font();
        // At a text scale of 1 this gives 29 pixels, which the half scale below turns into 14.5.
        // Rounding happens on the doubled size, so the drawn size moves in half-pixel steps.
        doubled.setPixelSize(qRound(2 * drawnPixels * AppTheme::textScale()));
        painter.setFont(doubled);
        // Taken from the palette so that a colour set on the label from outside still applies,
        // with the disabled group's colour when the label is disabled.
        painter.setPen(
            palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
        painter.scale(0.5, 0.5);
        const QRect room = contentsRect();
        // The painter halves every coordinate, so the rectangle is doubled to cover the same area:
        // a room 100 wide and 36 high is passed as 200 by 72. The label's alignment flags are
        // handed on unchanged.
        painter.drawText(QRect(2 * room.x(), 2 * room.y(), 2 * room.width(), 2 * room.height()),
                         int(alignment()), text());
    }
};

} // namespace

StudentIdCard::StudentIdCard(QWidget *parent)
    : DecoratedBox(parent)
{
    setObjectName(QStringLiteral("idCard"));
    setColor(Qt::white);
    setBorder(slate(200), kBorder);
    setRadius(18);
    // Its height follows its width (wrapped values), so it may grow past its preferred height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    layout->setSpacing(0);

    // Header band.
    auto *header = new DecoratedBox(this);
    header->setObjectName(QStringLiteral("idHeader"));
    header->setGradient(AppTheme::hue(Hue::Indigo, 950), AppTheme::hue(Hue::Indigo, 800));
    header->setEdgeLine(Qt::BottomEdge, AppTheme::primary(), 3);
    // The card's radius of 18 less its border of 2, so the band's upper corners follow the inside
    // of the border. The footer does the same at the bottom.
    header->setRadii(16, 16, 0, 0);
    auto *headerRow = new QHBoxLayout(header);
    // The extra 3 at the bottom is the thickness of the edge line set above; it keeps 10 pixels
    // clear between the contents and that line.
    headerRow->setContentsMargins(kPad, 10, kPad, 10 + 3);
    headerRow->setSpacing(10);
    auto *logo = new Avatar(30, header);
    logo->setFallbackIcon(QStringLiteral("menu_book"));
    logo->setFallbackPixelSize(18);
    logo->setColors(Qt::white, AppTheme::hue(Hue::Indigo, 900));
    headerRow->addWidget(logo, 0, Qt::AlignVCenter);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(1);
    m_branch = serviceTextLabel(header, QStringLiteral("idBranchName"), 1,
                                {.font = AppTheme::customFont(11, QFont::Black), .color = Qt::white},
                                LabelWidth::FillsRoom);
    // The letter spacing goes onto a copy of the label's font, so the copy has to be set back for
    // it to take effect.
    QFont branchFont = m_branch->font();
    branchFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    m_branch->setFont(branchFont);
    auto *subtitle = serviceTextLabel(
        header, QStringLiteral("idSubtitle"), 2,
        {.font = AppTheme::customFont(9, QFont::Normal), .color = AppTheme::withAlpha(Qt::white, 0.7)},
        LabelWidth::FillsRoom);
    subtitle->setFullText(QStringLiteral("Official Student Pass & ID Card"));
    titles->addWidget(m_branch);
    titles->addWidget(subtitle);
    headerRow->addLayout(titles, 1);
    auto *verified = new StatusBadge(QStringLiteral("VERIFIED"), AppTheme::hue(Hue::Yellow, 400), header);
    verified->setObjectName(QStringLiteral("idVerified"));
    verified->setLook(StatusBadge::Look::Filled);
    verified->setTextColor(Qt::black);
    verified->setRadius(4);
    verified->setFontPixelSize(9);
    headerRow->addWidget(verified, 0, Qt::AlignVCenter);
    layout->addWidget(header);

    // Body: photo, details, QR code; the address under them.
    auto *body = new QWidget(this);
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(kPad, kPad, kPad, kPad);
    bodyColumn->setSpacing(10);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);

    m_photoFrame = new DecoratedBox(body);
    m_photoFrame->setObjectName(QStringLiteral("idPhotoFrame"));
    m_photoFrame->setColor(slate(100));
    m_photoFrame->setBorder(slate(200), 2);
    m_photoFrame->setRadius(10);
    // With layout margins of 2 on each side, as wide as the border, the photo gets 78 by 100
    // pixels.
    m_photoFrame->setFixedSize(82, 104);
    m_photoLayout = new QHBoxLayout(m_photoFrame);
    m_photoLayout->setContentsMargins(2, 2, 2, 2);
    row->addWidget(m_photoFrame, 0, Qt::AlignTop);
    row->addSpacing(12);

    auto *details = new QVBoxLayout;
    details->setSpacing(4);
    m_name = new NameLabel(body);
    m_name->setMaximumLines(2);
    m_name->setObjectName(QStringLiteral("idName"));
    AppTheme::setTextColor(m_name, slate(900));
    details->addWidget(m_name);
    m_number = new StatusBadge(QString(), AppTheme::primary(), body);
    m_number->setObjectName(QStringLiteral("idNumber"));
    m_number->setLook(StatusBadge::Look::Filled);
    m_number->setRadius(4);
    m_number->setFontPixelSize(10);
    details->addWidget(m_number, 0, Qt::AlignLeft);

    // The chip moves under its caption when the column is narrow.
    auto *seatBox = new QWidget(body);
    auto *seatRow = new FlowLayout(seatBox, 6, 4);
    seatRow->setContentsMargins(0, 0, 0, 0);
    seatRow->addWidget(plainLabel(QStringLiteral("Reserved Seat:"), seatBox, {}, false,
                                  {.font = AppTheme::customFont(10, QFont::Normal), .color = slate(500)}));
    m_seatChip = new StatusBadge(QString(), AppTheme::hue(Hue::Green, 700), seatBox);
    m_seatChip->setObjectName(QStringLiteral("idSeat"));
    m_seatChip->setLook(StatusBadge::Look::Outlined);
    m_seatChip->setRadius(4);
    m_seatChip->setFontPixelSize(10);
    seatRow->addWidget(m_seatChip);
    // This text and the seat chip both stay in the flow layout; setStudent shows exactly one of
    // them.
    m_notReserved = plainLabel(QStringLiteral("Not Reserved"), seatBox, {}, false,
                               {.font = AppTheme::customFont(10, QFont::DemiBold), .color = slate(500)});
    m_notReserved->setObjectName(QStringLiteral("idNotReserved"));
    seatRow->addWidget(m_notReserved);
    details->addWidget(seatBox);
    // A grey caption and its value; a long value wraps onto a second line and is cut there.
    const struct
    {
        QString caption;
        QString name;
        // Points at the member that is to hold the label, so the loop below can create the label
        // and store it there in one step.
        ElidedLabel **value;
    } lines[] = {{QStringLiteral("Shift: "), QStringLiteral("idShift"), &m_shift},
                 {QStringLiteral("Mobile: "), QStringLiteral("idMobile"), &m_mobile},
                 {QStringLiteral("Gender: "), QStringLiteral("idGender"), &m_gender}};
    for (const auto &line : lines) {
        auto *detail = new QHBoxLayout;
        detail->setSpacing(0);
        detail->addWidget(plainLabel(line.caption, body, {}, false,
                                     {.font = AppTheme::customFont(10), .color = slate(500)}),
                          0, Qt::AlignTop);
        *line.value = serviceTextLabel(
            body, line.name, 2, {.font = AppTheme::customFont(10, QFont::DemiBold), .color = slate(800)},
            LabelWidth::FillsRoom);
        detail->addWidget(*line.value, 1);
        details->addLayout(detail);
    }
    // Takes up the spare height, so the details stay together at the top beside the taller photo.
    details->addStretch(1);
    row->addLayout(details, 1);
    row->addSpacing(8);

    auto *qrBox = new DecoratedBox(body);
    m_qrBox = qrBox;
    qrBox->setObjectName(QStringLiteral("idQrBox"));
    qrBox->setColor(Qt::white);
    qrBox->setBorder(slate(200), 1.5);
    qrBox->setRadius(8);
    auto *qrLayout = new QVBoxLayout(qrBox);
    // Padding of 4 plus 1 for the border. With the code fixed at 68, the box comes to 78 pixels on
    // a side.
    qrLayout->setContentsMargins(4 + 1, 4 + 1, 4 + 1, 4 + 1);
    m_qr = new QrCodeView(qrBox);
    m_qr->setObjectName(QStringLiteral("idQr"));
    m_qr->setFixedSize(68, 68);
    // The box's own padding is the quiet zone's room; a thin one keeps the modules large.
    m_qr->setQuietZone(1);
    m_qr->setAccessibleName(QStringLiteral("Verification QR code"));
    qrLayout->addWidget(m_qr);
    row->addWidget(qrBox, 0, Qt::AlignTop);
    // Both layouts are kept because resizeEvent moves the QR box from one to the other.
    m_row = row;
    m_bodyColumn = bodyColumn;
    bodyColumn->addLayout(row);

    // Divider, icon and text share one container, so a student without an address loses all three
    // at once, divider included.
    m_addressRow = new QWidget(body);
    m_addressRow->setObjectName(QStringLiteral("idAddressRow"));
    auto *addressColumn = new QVBoxLayout(m_addressRow);
    addressColumn->setContentsMargins(0, 0, 0, 0);
    addressColumn->setSpacing(8);
    auto *divider = new DecoratedBox(m_addressRow);
    divider->setColor(slate(200));
    divider->setFixedHeight(1);
    addressColumn->addWidget(divider);
    auto *addressLine = new QHBoxLayout;
    addressLine->setSpacing(6);
    addressLine->addWidget(
        new IconLabel(QStringLiteral("location_on"), 14, AppTheme::errorColor(), m_addressRow), 0,
        Qt::AlignTop);
    m_address = new ElidedLabel(m_addressRow);
    m_address->setMaximumLines(2);
    m_address->setObjectName(QStringLiteral("idAddress"));
    m_address->setFont(AppTheme::customFont(10));
    AppTheme::setTextColor(m_address, slate(600));
    addressLine->addWidget(m_address, 1);
    addressColumn->addLayout(addressLine);
    bodyColumn->addWidget(m_addressRow);
    layout->addWidget(body);

    // Footer band.
    auto *footer = new DecoratedBox(this);
    footer->setObjectName(QStringLiteral("idFooter"));
    footer->setColor(slate(50));
    footer->setEdgeLine(Qt::TopEdge, slate(200), 1);
    footer->setRadii(0, 0, 16, 16);
    auto *footerRow = new QHBoxLayout(footer);
    // The extra 1 at the top makes room for the footer's edge line.
    footerRow->setContentsMargins(kPad, 8 + 1, kPad, 8);
    footerRow->setSpacing(0);
    footerRow->addWidget(plainLabel(QStringLiteral("Library Code: "), footer, {}, false,
                                    {.font = AppTheme::customFont(10, QFont::Normal), .color = slate(500)}));
    m_code = serviceTextLabel(footer, QStringLiteral("idLibraryCode"), 1,
                              {.font = AppTheme::customFont(10, QFont::Bold), .color = slate(900)},
                              LabelWidth::FillsRoom);
    m_code->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    footerRow->addWidget(m_code, 1);
    auto *member = new StatusBadge(QStringLiteral("Valid Member"), AppTheme::hue(Hue::Green, 600), footer);
    member->setObjectName(QStringLiteral("idValidMember"));
    member->setLook(StatusBadge::Look::Filled);
    member->setIcon(QStringLiteral("verified_user"));
    member->setFontPixelSize(10);
    footerRow->addWidget(member);
    layout->addWidget(footer);

    // Fills in the placeholder texts and the first photo, so the card is complete before any data
    // arrives. It has to come last, since it uses the labels, the QR view and the photo frame made
    // above.
    setStudent(std::nullopt, std::nullopt);
}

// Fills every field from the given data, each with its own fallback, so a partly filled student or
// a missing booking still gives a whole card. A picked photo is left in place.
void StudentIdCard::setStudent(const std::optional<StudentModel> &student,
                               const std::optional<Booking> &booking)
{
    // Stored first because verificationText and updatePhoto, called at the end, read the student
    // from here and not from the parameter.
    m_student = student;
    m_branch->setFullText(student && student->branchName ? student->branchName->toUpper()
                                                         : QStringLiteral("OSSENDA DIVUROR URAVIVA"));
    m_name->setFullText(student ? student->name.toUpper() : QStringLiteral("STUDENT NAME"));
    // Id 0 stands for no student, here and in the QR code's address.
    m_number->setText(QStringLiteral("ID: ") + studentCardNumber(student ? student->id : 0));

    // A booking alone is not enough: it needs a seat number that isn't empty. Seat 12 shows as
    // "#12"; a booking without a seat shows "Not Reserved" but still supplies its shift below.
    const bool seated = booking && booking->seatNumber && !booking->seatNumber->isEmpty();
    m_seatChip->setText(seated ? QStringLiteral("#") + *booking->seatNumber : QString());
    m_seatChip->setVisible(seated);
    m_notReserved->setVisible(!seated);
    m_shift->setFullText(booking ? booking->shiftName : QStringLiteral("Full Day / All Shifts"));
    m_mobile->setFullText(QStringLiteral("+91 ") + (student ? student->mobile : QStringLiteral("N/A")));
    // The empty case is split off because at(0) needs at least one character. Otherwise only the
    // first letter changes: "female" becomes "Female".
    QString gender = student && student->gender ? *student->gender : QString();
    if (gender.isEmpty())
        gender = QStringLiteral("Male");
    else
        gender[0] = gender.at(0).toUpper();
    m_gender->setFullText(gender);

    // Trimming serves the test alone: an address of nothing but spaces hides the row, while any
    // other is shown as stored.
    const bool hasAddress = student && student->address && !student->address->trimmed().isEmpty();
    m_address->setFullText(hasAddress ? QStringLiteral("Address: ") + *student->address : QString());
    m_addressRow->setVisible(hasAddress);
    m_code->setText(student && student->branchCode ? *student->branchCode : QStringLiteral("VELS"));

    m_qr->setText(verificationText());
    updatePhoto();
}

// Shows a local file in place of the stored photo; nullopt goes back to the stored one. The choice
// outlasts later setStudent calls, which don't touch it.
void StudentIdCard::setPickedPhoto(const std::optional<QString> &path)
{
    m_pickedPath = path;
    updatePhoto();
}

void StudentIdCard::resizeEvent(QResizeEvent *event)
{
    DecoratedBox::resizeEvent(event);
    // Too narrow for three columns, the details keep the room and the code stands under them.
    const bool below = width() < qrBelowWidth;
    // indexOf gives -1 when the box isn't in the row, so the right side means "already below".
    // When that matches the wanted place nothing moves; without this return each resize would take
    // the box out and put it back, causing another layout pass.
    if (below == (m_row->indexOf(m_qrBox) < 0))
        return;
    if (below) {
        m_row->removeWidget(m_qrBox);
        // Index 0 is the row itself, so 1 puts the code between the row and the address. Both
        // layouts belong to the same body widget, so the box keeps its parent.
        m_bodyColumn->insertWidget(1, m_qrBox, 0, Qt::AlignHCenter);
    } else {
        m_bodyColumn->removeWidget(m_qrBox);
        // Appending restores the first arrangement, as the box was the row's last item, after the
        // 8 pixel gap that stays in the row.
        m_row->addWidget(m_qrBox, 0, Qt::AlignTop);
    }
}

QString StudentIdCard::verificationText() const
{
    return studentVerificationUrl(m_student ? m_student->id : 0).toString();
}

// Replaces the photo widget if its source has changed. A picked path wins over the student's
// stored address, and with neither the source is empty.
void StudentIdCard::updatePhoto()
{
    const bool picked = m_pickedPath.has_value();
    const QString source = picked ? *m_pickedPath : (m_student ? m_student->photoUrl : QString());
    // Setting the same student again keeps the present widget and so avoids loading the picture
    // anew. The picked flag is compared too, because a local path and a stored address need
    // different widgets even if their strings match. The first call always gets past this, as
    // there is no photo yet.
    if (m_photo && picked == m_shownPicked && source == m_shownPhoto)
        return;
    m_shownPicked = picked;
    m_shownPhoto = source;
    // Deleting a widget also takes it out of its layout, so the frame never holds two photos.
    delete m_photo;
    if (picked) {
        m_photo = _localFileImageWidget(source, m_photoFrame);
    } else {
        // The stored photo; none, an empty address and a failed load show the person placeholder.
        m_photo = new NetworkImage(m_photoFrame);
        m_photo->setFit(NetworkImage::Fit::Cover);
        m_photo->setPlaceholderColor(slate(400));
        m_photo->setFailureIcon(QStringLiteral("person"), Qt::white, 40);
        if (source.isEmpty())
            m_photo->setImage(QImage());
        else
            m_photo->setUrl(QUrl(source));
    }
    m_photo->setObjectName(QStringLiteral("idPhoto"));
    // The frame's radius of 10 less its border of 2, so the picture's corners fit inside the
    // frame.
    m_photo->setCornerRadius(8);
    m_photoLayout->addWidget(m_photo);
    // A child added to a parent already on screen starts hidden, which is the case whenever the
    // photo changes later.
    m_photo->show();
}

} // namespace brevanta
