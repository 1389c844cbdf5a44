/*
 * Exercises the widget kit the way a user and the screen would: it builds pieces in small windows,
 * sends them keys and clicks, and judges them by their state, their geometry and the pixels they
 * paint. Many checks compare two grabs of a widget, one of them a baseline taken before the change
 * or from a reference widget. The theme is applied once before the first test, because fonts,
 * sizes and colours depend on it. A table of coloured pieces drives the colour test, and a gallery
 * page of many pieces is built for the screenshots.
 */
#include "support/fake_platform.h"
#include "support/qr_scan.h"
#include "support/widget_helpers.h"

#include "platform/qr_image.h"
#include "theme/app_theme.h"
#include "views/widgets/avatar.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/card.h"
#include "views/widgets/fit_label.h"
#include "views/widgets/flow_layout.h"
#include "views/widgets/icon_label.h"
#include "views/widgets/image_file_dialog.h"
#include "views/widgets/metric_tile.h"
#include "views/widgets/network_image.h"
#include "views/widgets/qr_code_view.h"
#include "views/widgets/responsive_box.h"
#include "views/widgets/selectable_tile.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/star_rating.h"
#include "views/widgets/status_badge.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QBuffer>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // The test sets this back to zero after the first paints are through, so that it holds the
    // later ones.
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false passes the event on; with true the watched widget would no longer paint
        // itself.
        return false;
    }
};

// Only pure black and pure white: no module edge is smoothed.
bool isCrisp(const QImage &picture)
{
    // With one byte per pixel, a smoothed edge shows up as a value between 0 and 255. Rows are
    // read through constScanLine() because they may be padded at the end.
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *line = grey.constScanLine(y);
        for (int x = 0; x < grey.width(); ++x)
            if (line[x] != 0 && line[x] != 255)
                return false;
    }
    return true;
}

// The widget's own painting on a transparent ground, without a window background.
QImage renderBare(QWidget *widget)
{
    // A new QImage holds undefined pixels, so it must be filled before the widget draws on it.
    // What the widget leaves unpainted then keeps alpha 0, which the avatar's corner and the empty
    // image box are checked for.
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Compares channel by channel and leaves alpha out. With the default tolerance a red of 200
// matches 203 but not 204.
bool sameColor(QColor a, QColor b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// A kit piece in a colour a screen gave it: builds it on a card and returns the widget whose text or icon
// is drawn in that colour.
struct InkCase
{
    // Becomes the name of the test row.
    const char *name;
    QColor color;
    // Must return a descendant of the card, not the card itself: the test climbs from the returned
    // widget through its parents until it finds the one directly under the card.
    QWidget *(*build)(QWidget *card, const QColor &color);
};

// The colours are read during static initialisation, before main() creates the application.
// Widgets and fonts are made inside the functions, which run later from the test. The lambdas
// capture nothing, so they convert to the plain function pointers of InkCase.
const InkCase kInkCases[] = {
    {"shortcut tile's title", AppTheme::warning(),
     [](QWidget *card, const QColor &color) -> QWidget * {
         auto *tile
             = new SelectableTile(SelectableTile::Orientation::Stacked, SelectableTile::Look::Tinted, card);
         tile->setCheckable(false);
         tile->setIcon(QStringLiteral("history"));
         tile->setTitle(QStringLiteral("Attendance"));
         tile->setAccent(color);
         tile->setTitleColor(color);
         tile->setMinimumSize(110, 72);
         return tile->titleLabel();
     }},
    {"plan tile's price", AppTheme::successColor(),
     [](QWidget *card, const QColor &color) -> QWidget * {
         auto *tile = new SelectableTile(card);
         tile->setTitle(QStringLiteral("Monthly"));
         tile->setHighlight(QStringLiteral("₹1000"), color);
         return tile->highlightLabel();
     }},
    {"payment tile's title", AppTheme::cyan(),
     [](QWidget *card, const QColor &color) -> QWidget * {
         auto *tile = new SelectableTile(card);
         tile->setTitle(QStringLiteral("Cash Request to Admin"));
         tile->setTitleColor(color);
         return tile->titleLabel();
     }},
    {"tile's subtitle", AppTheme::mutedText(),
     [](QWidget *card, const QColor &) -> QWidget * {
         // The colour parameter has no name because this case sets none: the subtitle is expected
         // to come out in the muted colour of the table by itself.
         auto *tile = new SelectableTile(card);
         tile->setTitle(QStringLiteral("Evening"));
         tile->setSubtitle(QStringLiteral("06:00 PM - 11:00 PM"));
         return tile->subtitleLabel();
     }},
    {"counter tile's icon", AppTheme::purple(),
     [](QWidget *card, const QColor &color) -> QWidget * {
         auto *tile = new MetricTile(card);
         tile->setTitle(QStringLiteral("Total Students"));
         tile->setIcon(QStringLiteral("people"), color);
         tile->setValue(QStringLiteral("42"));
         tile->setMinimumSize(200, 120);
         // The icon is looked up by its object name. If that name changes, this gives null and the
         // test stops at its check before it climbs the parents.
         return tile->findChild<QWidget *>(QStringLiteral("metricIcon"));
     }},
    {"label", AppTheme::amber(),
     [](QWidget *card, const QColor &color) -> QWidget * {
         // Here, as with the other single labels and the badge, the returned widget is itself the
         // piece under the card, so the climb ends at once.
         return plainLabel(QStringLiteral("Seat A12"), card, {}, false,
                           {.font = AppTheme::customFont(16, QFont::Bold), .color = color});
     }},
    {"service text label", AppTheme::errorColor(),
     [](QWidget *card, const QColor &color) -> QWidget * {
         auto *label
             = serviceTextLabel(card, {}, 2, {.font = AppTheme::customFont(16, QFont::Bold), .color = color});
         label->setText(QStringLiteral("2024-03-31"));
         return label;
     }},
    {"icon label", AppTheme::teal(),
     [](QWidget *card, const QColor &color) -> QWidget * {
         return new IconLabel(QStringLiteral("chair"), 24, color, card);
     }},
    {"fitted figure", AppTheme::secondary(),
     [](QWidget *card, const QColor &color) -> QWidget * {
         auto *figure = new FitLabel(card);
         figure->setFont(AppTheme::customFont(26, QFont::Bold));
         figure->setTextColor(color);
         figure->setText(QStringLiteral("₹750"));
         return figure;
     }},
    {"badge", AppTheme::primary(),
     [](QWidget *card, const QColor &color) -> QWidget * {
         auto *badge = new StatusBadge(QStringLiteral("PENDING"), color, card);
         badge->setLook(StatusBadge::Look::Outlined);
         return badge;
     }},
};

// One of each piece, for the screenshots.
QWidget *buildGallery(const QString &photoBase64)
{
    // Has no parent, so the caller owns it; deleting it deletes the whole page. The pieces below
    // that are made without a parent get one when they are put into a layout.
    auto *gallery = new QWidget;
    gallery->setObjectName(QStringLiteral("kitGallery"));
    AppTheme::markPage(gallery);
    auto *page = new QVBoxLayout(gallery);
    page->setContentsMargins(16, 16, 16, 16);
    page->setSpacing(16);

    auto *badgesCard = new Card(gallery);
    auto *badgeTitle = new QLabel(QStringLiteral("Status badges"));
    AppTheme::setTextStyle(badgeTitle, AppTheme::TextStyle::TitleLarge);
    badgesCard->contentLayout()->addWidget(badgeTitle);
    // FlowLayout needs a widget of its own to lay out, so the badges sit in a plain holder that
    // goes into the card as one item.
    auto *badgeHolder = new QWidget;
    auto *badges = new FlowLayout(badgeHolder, 8, 8);
    badges->addWidget(new StatusBadge(QStringLiteral("ACTIVE"), AppTheme::successColor()));
    badges->addWidget(new StatusBadge(QStringLiteral("REJECTED"), AppTheme::errorColor()));
    auto *pending = new StatusBadge(QStringLiteral("PENDING ADMIN CONFIRMATION"), AppTheme::warning());
    pending->setIcon(QStringLiteral("hourglass_empty"));
    badges->addWidget(pending);
    auto *outlined = new StatusBadge(QStringLiteral("REFUND CREDITED"), AppTheme::secondary());
    outlined->setLook(StatusBadge::Look::Outlined);
    badges->addWidget(outlined);
    auto *filled = new StatusBadge(QStringLiteral("STU-00042"), AppTheme::primary());
    filled->setLook(StatusBadge::Look::Filled);
    filled->setRadius(4);
    badges->addWidget(filled);
    auto *rating = new StatusBadge(QStringLiteral("4 / 5"), AppTheme::amber());
    rating->setIcon(QStringLiteral("star"));
    badges->addWidget(rating);
    // The text contains tags, so the screenshot shows how a badge treats markup in its text.
    badges->addWidget(new StatusBadge(QStringLiteral("<b>GENERAL SEAT</b>"), AppTheme::mutedText()));
    badgesCard->contentLayout()->addWidget(badgeHolder);
    page->addWidget(badgesCard);

    auto *people = new Card(gallery);
    auto *peopleRow = new QHBoxLayout;
    peopleRow->setSpacing(12);
    auto *letter = new Avatar(48);
    letter->setFallbackText(Avatar::initialOf(QStringLiteral("asha rao")));
    peopleRow->addWidget(letter);
    auto *blue = new Avatar(48);
    // An empty name gives the default letter, which is "S" according to the avatar test below.
    blue->setFallbackText(Avatar::initialOf(QString()));
    blue->setColors(QColor::fromRgb(0x21, 0x96, 0xF3), Qt::white);
    peopleRow->addWidget(blue);
    auto *icon = new Avatar(48);
    icon->setFallbackIcon(QStringLiteral("account_balance"));
    icon->setColors(AppTheme::withAlpha(AppTheme::primary(), 0.2), AppTheme::primary());
    peopleRow->addWidget(icon);
    auto *photo = new Avatar(64);
    photo->setImageSource(photoBase64);
    photo->setBorder(AppTheme::withAlpha(Qt::white, 0.3), 2);
    peopleRow->addWidget(photo);
    auto *stars = new QVBoxLayout;
    // Keeps the star rows at their own width on the left instead of stretching them across the
    // card.
    stars->setAlignment(Qt::AlignLeft);
    auto *shown = new StarRow(18);
    // A half value, so the picture shows a partly filled star.
    shown->setValue(4.5);
    stars->addWidget(shown);
    auto *input = new StarRatingInput;
    // galleryScreenshots() finds the input by this name and gives it the focus before the first
    // picture.
    input->setObjectName(QStringLiteral("galleryStars"));
    input->setValue(3);
    stars->addWidget(input);
    // Takes up the spare width, so the avatars stay together on the left.
    peopleRow->addStretch(1);
    people->contentLayout()->addLayout(peopleRow);
    people->contentLayout()->addLayout(stars);
    page->addWidget(people);

    // Measures its own width. The page margins take 16 on both sides, so pages of 360 and 900
    // leave 328 and 868 for it, one below and one above 600: the two screenshots show the stacked
    // and the side-by-side form.
    auto *summary = new ResponsiveBox(600, ResponsiveBox::Measure::Self);
    summary->setSpacings(16, 12);
    for (const QString &text :
         {QStringLiteral("AVERAGE RATING"), QStringLiteral("TOTAL REVIEWS"), QStringLiteral("BRANCH")}) {
        auto *box = new Card(nullptr, false);
        auto *label = new QLabel(text);
        AppTheme::setTextStyle(label, AppTheme::TextStyle::BodyMedium);
        box->contentLayout()->addWidget(label);
        summary->addWidget(box, 1);
    }
    page->addWidget(summary);

    auto *choices = new Card(gallery);
    auto *fullDay = new SelectableTile;
    fullDay->setIcon(QStringLiteral("wb_sunny"));
    fullDay->setTitle(QStringLiteral("Full Day / All Shifts (24 Hours)"));
    fullDay->setSubtitle(QStringLiteral("Full 24-hour access to your reserved seat"));
    fullDay->setIndicator(SelectableTile::Indicator::Check);
    fullDay->setChecked(true);
    choices->contentLayout()->addWidget(fullDay);
    auto *morning = new SelectableTile;
    // Gets the focus for the second picture. It is left unchecked, so its focus ring is seen apart
    // from the chosen look of the tile above it.
    morning->setObjectName(QStringLiteral("galleryFocusedTile"));
    morning->setIcon(QStringLiteral("schedule"));
    morning->setTitle(QStringLiteral("Morning"));
    morning->setSubtitle(QStringLiteral("06:00 AM - 12:00 PM"));
    morning->setIndicator(SelectableTile::Indicator::Check);
    choices->contentLayout()->addWidget(morning);
    auto *plan = new SelectableTile;
    plan->setTitle(QStringLiteral("Monthly Premium"));
    plan->setHighlight(QStringLiteral("₹1500"), AppTheme::successColor());
    plan->setSubtitle(QStringLiteral("Duration: 30 days (1 Month)"));
    plan->setBadge(QStringLiteral("PREMIUM SEAT"), AppTheme::amber());
    plan->setIndicator(SelectableTile::Indicator::Radio);
    choices->contentLayout()->addWidget(plan);
    auto *cash = new SelectableTile;
    cash->setIcon(QStringLiteral("payments"));
    cash->setTitle(QStringLiteral("Cash Request to Admin"));
    cash->setSubtitle(QStringLiteral("Pay cash directly at library front desk"));
    cash->setIndicator(SelectableTile::Indicator::Radio);
    // Shows the disabled look next to enabled tiles with the same kind of indicator.
    cash->setEnabled(false);
    choices->contentLayout()->addWidget(cash);
    page->addWidget(choices);

    auto *seats = new Card(gallery);
    auto *grid = new QWidget;
    auto *tiles = new FlowLayout(grid, 10, 10);
    tiles->setMaxTileWidth(75);
    tiles->setSquareTiles(true);
    for (int i = 1; i <= 9; ++i) {
        // Of the nine seats 4 and 8 are premium, 3 and 7 are taken and 2 is chosen. No seat is in
        // two of these groups, so each look can be seen by itself.
        const bool premium = i % 4 == 0;
        const bool taken = i == 3 || i == 7;
        auto *seat = new SelectableTile(SelectableTile::Orientation::Stacked, SelectableTile::Look::Tinted);
        seat->setIcon(QStringLiteral("event_seat"));
        seat->setSelectedIcon(QStringLiteral("check"));
        seat->setTitle(QStringLiteral("A%1").arg(i));
        if (premium)
            seat->setSubtitle(QStringLiteral("PREMIUM"));
        seat->subtitleLabel()->setPalette(QPalette(AppTheme::amberDark()));
        seat->setAccent(taken         ? AppTheme::errorColor()
                            : premium ? AppTheme::amberDark()
                                      : AppTheme::successColor());
        seat->setEnabled(!taken);
        seat->setChecked(i == 2);
        tiles->addWidget(seat);
    }
    seats->contentLayout()->addWidget(grid);
    auto *shortcuts = new QHBoxLayout;
    for (const auto &[text, iconName, color] :
         {std::tuple {QStringLiteral("My Seat"), QStringLiteral("event_seat"), AppTheme::successColor()},
          std::tuple {QStringLiteral("Receipts"), QStringLiteral("receipt_long"), AppTheme::primary()},
          std::tuple {QStringLiteral("Attendance"), QStringLiteral("fact_check"), AppTheme::secondary()}}) {
        auto *shortcut
            = new SelectableTile(SelectableTile::Orientation::Stacked, SelectableTile::Look::Tinted);
        // A shortcut is a plain button: a click starts something and leaves no chosen state
        // behind.
        shortcut->setCheckable(false);
        shortcut->setIcon(iconName);
        shortcut->setIconSize(24);
        shortcut->setTitle(text);
        shortcut->setAccent(color);
        shortcut->setTitleColor(color);
        shortcut->setMinimumHeight(72);
        shortcuts->addWidget(shortcut, 1);
    }
    seats->contentLayout()->addLayout(shortcuts);
    page->addWidget(seats);

    auto *media = new Card(gallery);
    auto *mediaHolder = new QWidget;
    auto *mediaRow = new FlowLayout(mediaHolder, 12, 12);
    auto *fromData = new NetworkImage;
    fromData->setFixedSize(96, 96);
    fromData->setFit(NetworkImage::Fit::Contain);
    // The same photo as in the avatar, this time with the data address prefix; the avatar gets the
    // bare base64. Both forms must load.
    fromData->setSource(QStringLiteral("data:image/png;base64,") + photoBase64);
    mediaRow->addWidget(fromData);
    auto *broken = new NetworkImage;
    broken->setFixedSize(96, 96);
    broken->setFailureIcon(QStringLiteral("qr_code_2"), QColor::fromRgb(0x42, 0x42, 0x42), 48);
    broken->setPlaceholderColor(Qt::white);
    // Text that gives no picture, so the failure icon set above is drawn on the white placeholder.
    broken->setSource(QStringLiteral("not base64 at all"));
    mediaRow->addWidget(broken);
    auto *qr = new QrCodeView;
    qr->setFixedSize(96, 96);
    qr->setText(QStringLiteral("https://api.brevanta.in/verify-student/42"));
    mediaRow->addWidget(qr);
    // The same text again in a smaller box, to compare how the code looks when there are fewer
    // pixels for each module.
    auto *qrSmall = new QrCodeView;
    qrSmall->setFixedSize(68, 68);
    qrSmall->setText(QStringLiteral("https://api.brevanta.in/verify-student/42"));
    mediaRow->addWidget(qrSmall);
    media->contentLayout()->addWidget(mediaHolder);
    page->addWidget(media);
    // Takes the height that is left over, so the cards above are not pulled apart when the window
    // is taller than they need.
    page->addStretch(1);
    return gallery;
}

} // namespace

class TestKitPieces : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, so the widgets built in the tests are polished under the
    // application's theme.
    void initTestCase() { applyTheme(); }

    // A re-polish (the badge moved under another parent, as a built tab is when it is shown) puts back
    // the font of the first polish; the size set after that must stay.
    void badgeKeepsItsSizeWhenMoved()
    {
        QWidget first;
        QWidget second;
        auto *badge = new StatusBadge(QStringLiteral("PREMIUM"), AppTheme::amberDark(), &first);
        // Showing the first window polishes the badge with its original font. The size must be set
        // after this and before the move, or the second polish would have no newer size to
        // overwrite.
        first.show();
        badge->setFontPixelSize(8);
        badge->setParent(&second);
        second.show();
        // setParent() hides a widget, even when the new parent is already visible, so the badge
        // needs a show() of its own.
        badge->show();
        QCOMPARE(badge->font().pixelSize(), AppTheme::scaled(8));
    }

    void qrCodeReadsBackAsItsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("side");
        QTest::newRow("verification link, ID card size")
            << "https://api.brevanta.in/verify-student/42" << 120;
        // 157 is a prime number, so the modules of a small code cannot fill it evenly. The pixels
        // left over must not blur or shift the modules.
        QTest::newRow("odd size") << "https://api.brevanta.in/verify-student/42" << 157;
        // A longer text needs a code with more modules, which then have to stay readable at this
        // size.
        QTest::newRow("long upi link")
            << "upi://pay?pa=library@okaxis&pn=Study%20Library&am=1500.00&cu=INR&tn=Fee%20for%20seat%20A12%20"
               "for%20the%20month%20of%20March%202025%20and%20the%20deposit"
            << 300;
        // The dash and the rupee sign lie outside Latin-1, so the writer and the reader must agree
        // on the encoding of the text.
        QTest::newRow("non-ASCII text") << QStringLiteral("Seat #4 — ₹1500 paid") << 200;
    }

    void qrCodeReadsBackAsItsText()
    {
        QFETCH(QString, text);
        QFETCH(int, side);
        QWidget window;
        auto *view = new QrCodeView(&window);
        // The view starts at 10 and the window is 20 larger than it, which leaves 10 pixels free
        // on all sides, so nothing of the code is cut off.
        view->setGeometry(10, 10, side, side);
        view->setText(text);
        QVERIFY(view->isValid());
        QVERIFY(showWindow(&window, QSize(side + 20, side + 20)));
        const QImage drawn = view->grab().toImage();
        // Smoothed module edges would come out grey. The check is made before the scan, because a
        // scanner may still read a slightly blurred code.
        QVERIFY(isCrisp(drawn));

        QTemporaryDir dir;
        QString failure;
        const std::optional<QString> read = scanQr(drawn, dir.path(), &failure);
        // An empty optional means that the scanner could not be run, which skips the test. A scan
        // that ran and went wrong fills the failure text instead and fails it, so the two are
        // checked in this order.
        if (!read)
            QSKIP("zbarimg (Debian zbar-tools) is not installed: the QR codes cannot be read back");
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(*read, text);

        // The image form, for saving or printing, reads back the same and keeps its quiet zone.
        const QImage image = QrCode::encode(text).toImage(side);
        QCOMPARE(image.size(), QSize(side, side));
        QVERIFY(isCrisp(image));
        // A pixel close to the corner lies in the quiet zone, so it must be white whatever the
        // text is.
        QCOMPARE(image.pixelColor(2, 2), QColor(Qt::white));
        // value_or() turns a missing result into an empty text, which then fails the comparison
        // instead of being read from an empty optional.
        QCOMPARE(scanQr(image, dir.path(), &failure).value_or(QString()), text);
    }

    void qrCodeOfNothingShowsTheSymbol()
    {
        QVERIFY(!QrCode::encode(QString()).isValid());
        // A QR code holds at most 7089 characters, and that only for digits; letters like these
        // fit fewer still. The encoder has to report 8000 as invalid rather than cut the text.
        QVERIFY(!QrCode::encode(QString(8000, QLatin1Char('x'))).isValid());
        QrCodeView view;
        view.resize(90, 90);
        view.setText(QString(8000, QLatin1Char('x')));
        QVERIFY(!view.isValid());
        // The stand-in is grey on white, not a code.
        QVERIFY(!isCrisp(view.grab().toImage()));
    }

    void starInputByKeyboardAndMouse()
    {
        QWidget window;
        auto *before = new QLabel(QStringLiteral("x"), &window);
        auto *input = new StarRatingInput(&window);
        input->setAccessibleName(QStringLiteral("Rating"));
        input->move(0, 30);
        input->resize(input->sizeHint());
        // A QLabel takes no keyboard focus by default. With this policy it can be the starting
        // point from which Tab moves on to the input.
        before->setFocusPolicy(Qt::StrongFocus);
        QVERIFY(showWindow(&window, QSize(300, 120)));
        window.activateWindow();
        // Focus is given to widgets of the active window, so hasFocus() further down would be
        // false without this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Set up before the first setValue(), so the total of eight below also proves that setting
        // 0 here reported nothing.
        QSignalSpy changed(input, &StarRatingInput::valueChanged);

        // A stored rating outside 1..5 is kept until the student chooses; nothing is lit for 0.
        input->setValue(0);
        QCOMPARE(input->value(), 0);
        before->setFocus();
        const QImage unfocused = input->grab().toImage();
        QTest::keyClick(&window, Qt::Key_Tab);
        QVERIFY(input->hasFocus());
        QVERIFY2(input->grab().toImage() != unfocused, "the focused input looks the same");

        struct Step
        {
            Qt::Key key;
            int expected;
        };
        // The steps run on from each other, starting at 0. Right and Up add one, Left and Down
        // take one away, End and Home jump to 5 and 1. At the ends a further step changes nothing:
        // Right at 5 stays 5, Left at 1 stays 1. Digits choose directly, but 9 and 0 are no
        // ratings and leave the 4 in place.
        const Step steps[] = {{Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Up, 3},   {Qt::Key_End, 5},
                              {Qt::Key_Right, 5}, {Qt::Key_Left, 4},  {Qt::Key_Down, 3}, {Qt::Key_Home, 1},
                              {Qt::Key_Left, 1},  {Qt::Key_4, 4},     {Qt::Key_9, 4},    {Qt::Key_0, 4}};
        for (const Step &step : steps) {
            QTest::keyClick(input, step.key);
            QCOMPARE(input->value(), step.expected);
        }
        // Each real change once: 1, 2, 3, 5, 4, 3, 1, 4; keys that change nothing report nothing.
        QCOMPARE(changed.size(), 8);
        QCOMPARE(changed.constLast().constFirst().toInt(), 4);

        // From a stored 7 (too high) one step down lands inside the range.
        input->setValue(7);
        // The value is brought down to 5 before the step is taken, so 7 becomes 4 and not 6.
        QTest::keyClick(input, Qt::Key_Left);
        QCOMPARE(input->value(), 4);

        // A click on a star chooses it.
        QPoint second = input->rect().center();
        // Walks from the left along the middle line to the first pixel that belongs to star 2,
        // then goes 5 pixels further in so that the click does not land on its edge. This way the
        // test need not know the star size or the gaps.
        for (int x = 0; x < input->width(); ++x)
            if (input->starAt(QPoint(x, input->height() / 2)) == 2) {
                second = QPoint(x + 5, input->height() / 2);
                break;
            }
        QTest::mouseClick(input, Qt::LeftButton, {}, second);
        QCOMPARE(input->value(), 2);
        // A key changes what is drawn even while the pointer still rests on a star.
        QTest::mouseMove(input, second);
        QTest::keyClick(input, Qt::Key_End);
        const QImage afterKey = input->grab().toImage();
        QEvent leave(QEvent::Leave);
        // The event is sent straight to the input, so the hover ends without depending on a real
        // pointer.
        QCoreApplication::sendEvent(input, &leave);
        QVERIFY2(input->grab().toImage() == afterKey, "the stars drawn are not the value chosen by key");
        // Back to a known value for the accessibility checks, which expect 2.
        input->setValue(2);

        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(input);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Slider);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Rating"));
        // Assistive tools read the number and its upper limit here, and the spoken form as text;
        // both must follow the current value.
        QVERIFY(accessible->valueInterface());
        QCOMPARE(accessible->valueInterface()->currentValue().toInt(), 2);
        QCOMPARE(accessible->valueInterface()->maximumValue().toInt(), 5);
        QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("2 of 5 stars"));
    }

    void starRowDrawsTheValueClamped_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("shown");
        QTest::newRow("half") << 4.5 << 4.5;
        QTest::newRow("whole") << 3.0 << 3.0;
        QTest::newRow("above the range") << 7.0 << 5.0;
        QTest::newRow("below the range") << -2.0 << 0.0;
        // A NaN compares false with every number, so a plain limit to 0..5 may let it through. It
        // has to be drawn as no stars.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.0;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 5.0;
    }

    void starRowDrawsTheValueClamped()
    {
        QFETCH(double, value);
        QFETCH(double, shown);
        StarRow row(16);
        row.resize(row.sizeHint());
        row.setValue(value);
        QCOMPARE(row.shownValue(), shown);
        StarRow reference(16);
        reference.resize(reference.sizeHint());
        // The reference gets the value that is already within range. Equal pictures and equal
        // accessible names show that the clamped value is used for both, not just returned by
        // shownValue().
        reference.setValue(shown);
        QCOMPARE(row.grab().toImage(), reference.grab().toImage());
        QCOMPARE(row.accessibleName(), reference.accessibleName());
    }

    void starRowFillsPartOfAStar()
    {
        StarRow four(20);
        StarRow half(20);
        StarRow five(20);
        for (StarRow *row : {&four, &half, &five})
            row->resize(row->sizeHint());
        four.setValue(4);
        // The three rows differ in the fifth star alone: empty, half and full.
        half.setValue(4.5);
        five.setValue(5);
        const QImage a = four.grab().toImage();
        const QImage b = half.grab().toImage();
        const QImage c = five.grab().toImage();
        QVERIFY(a != b);
        QVERIFY(b != c);
        // The first four stars are the same in all three.
        const QRect firstFour(0, 0, 4 * 20 + 3 * 2, 20);
        // Four stars of 20 with three gaps of 2 make the compared strip 86 pixels wide. It ends
        // before the fifth star, so the partial fill must not reach back into the full ones.
        QCOMPARE(a.copy(firstFour), b.copy(firstFour));
        QCOMPARE(b.copy(firstFour), c.copy(firstFour));
    }

    void tileActivatesByKeyboard_data()
    {
        QTest::addColumn<int>("key");
        // The keys travel through the table as int and are turned back into Qt::Key when they are
        // pressed.
        QTest::newRow("space") << int(Qt::Key_Space);
        QTest::newRow("enter") << int(Qt::Key_Return);
        QTest::newRow("keypad enter") << int(Qt::Key_Enter);
    }

    void tileActivatesByKeyboard()
    {
        QFETCH(int, key);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *first = new SelectableTile(&window);
        first->setTitle(QStringLiteral("Morning"));
        auto *taken = new SelectableTile(&window);
        taken->setTitle(QStringLiteral("Taken"));
        // This tile is created between the other two, and tab order follows creation. One Tab from
        // the first tile must therefore pass over it to reach the second.
        taken->setEnabled(false);
        auto *second = new SelectableTile(&window);
        second->setTitle(QStringLiteral("Evening"));
        second->setSubtitle(QStringLiteral("06:00 PM - 11:00 PM"));
        for (auto *tile : {first, taken, second})
            layout->addWidget(tile);
        QVERIFY(showWindow(&window, QSize(320, 300)));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QSignalSpy clicks(second, &QAbstractButton::clicked);
        QSignalSpy toggles(second, &QAbstractButton::toggled);

        first->setFocus();
        // The baseline is taken while the first tile has the focus, so the only thing that changes
        // before the next grab is the focus itself.
        const QImage unfocused = second->grab().toImage();
        // The disabled tile is no tab stop.
        QTest::keyClick(&window, Qt::Key_Tab);
        QVERIFY(second->hasFocus());
        QVERIFY2(second->grab().toImage() != unfocused, "the focused tile shows no ring");

        QTest::keyClick(second, Qt::Key(key));
        QCOMPARE(clicks.size(), 1);
        // Both signals are counted: a click is reported for each activation, a toggle only when
        // the chosen state changes. The second key press below therefore raises the first count
        // and leaves the other at 1.
        QCOMPARE(toggles.size(), 1);
        QVERIFY(second->isChecked());
        // Activating a chosen tile again keeps it chosen and reports the click only.
        QTest::keyClick(second, Qt::Key(key));
        QCOMPARE(clicks.size(), 2);
        QCOMPARE(toggles.size(), 1);
        QVERIFY(second->isChecked());

        // The subtitle is offered as the description and the title as the name, so a screen reader
        // can tell tiles with similar titles apart.
        QCOMPARE(second->accessibleDescription(), QStringLiteral("06:00 PM - 11:00 PM"));
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(second);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Evening"));
        QVERIFY(accessible->state().checked);
    }

    void tileMouseAndLooks()
    {
        QWidget window;
        auto *tile
            = new SelectableTile(SelectableTile::Orientation::Stacked, SelectableTile::Look::Tinted, &window);
        tile->setTitle(QStringLiteral("A1"));
        tile->setIcon(QStringLiteral("event_seat"));
        tile->setGeometry(0, 0, 75, 75);
        QVERIFY(showWindow(&window, QSize(100, 100)));
        const QImage unselected = tile->grab().toImage();
        click(tile);
        QVERIFY(tile->isChecked());
        const QImage selected = tile->grab().toImage();
        QVERIFY(selected != unselected);
        // Disabled while it is still chosen, so the grab shows that a taken seat looks different
        // from a chosen one that is free.
        tile->setEnabled(false);
        QVERIFY(tile->grab().toImage() != selected);
        // A tile that cannot be chosen ignores clicks.
        tile->setChecked(false);
        click(tile);
        QVERIFY(!tile->isChecked());

        auto *toggle = new SelectableTile(&window);
        // By default a second click keeps the tile chosen. With this set it takes the choice back,
        // so two clicks end where they began.
        toggle->setDeselectable(true);
        toggle->setGeometry(0, 0, 100, 60);
        // A child added to a window that is already visible stays hidden until it is shown.
        toggle->show();
        click(toggle);
        click(toggle);
        QVERIFY(!toggle->isChecked());
    }

    // Whatever colour a screen gives a tile's texts, a label or an icon is the one drawn, under the
    // application's style sheet (labels inside a button draw in the button's text role, which the
    // style sheet sets for every button).
    void kitColoursAreTheOnesDrawn_data()
    {
        // A row carries the index into the table, since InkCase itself is no type that QtTest can
        // store in a column.
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(kInkCases)); ++i)
            QTest::newRow(kInkCases[i].name) << i;
    }

    void kitColoursAreTheOnesDrawn()
    {
        QFETCH(int, index);
        const InkCase &c = kInkCases[index];
        QWidget window;
        AppTheme::markPage(&window);
        auto *layout = new QVBoxLayout(&window);
        auto *card = new Card(&window);
        layout->addWidget(card);
        // The piece becomes a child of the card here but is not yet in its layout, so it would
        // have no proper place or size if shown now.
        QWidget *inked = c.build(card, c.color);
        QVERIFY(inked);
        QWidget *piece = inked;
        // Climbs from the label or icon to the whole piece: for a tile's title this goes up to the
        // tile, whose parent is the card. Adding the label alone to the layout would tear it out
        // of its tile.
        while (piece->parentWidget() != card)
            piece = piece->parentWidget();
        card->contentLayout()->addWidget(piece);
        QVERIFY(showWindow(&window, QSize(320, 240)));
        // Colours are read from pixels, so the picture must have stopped changing first.
        QVERIFY(waitUntilStill(&window));
        const QColor drawn = drawnInk(inked);
        // Allows 6 per channel instead of the usual 3, and the message names both colours so that
        // a failure can be understood without a picture.
        QVERIFY2(sameColor(drawn, c.color, 6),
                 qPrintable(QStringLiteral("drawn %1, set %2").arg(drawn.name(), c.color.name())));
    }

    void imageFromBase64_data()
    {
        const QByteArray base64 = pngBytes(QSize(30, 20), Qt::green).toBase64();
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("state");
        QTest::addColumn<QSize>("size");
        QTest::newRow("bare") << QString::fromLatin1(base64) << int(NetworkImage::State::Loaded)
                              << QSize(30, 20);
        QTest::newRow("data address")
            << QStringLiteral("data:image/png;base64,") + QString::fromLatin1(base64)
            << int(NetworkImage::State::Loaded) << QSize(30, 20);
        // Cut after 40 and 80 characters, once with CR LF and once with LF alone. The line breaks
        // must be ignored, as they are no part of the data.
        QTest::newRow("wrapped lines")
            << QString::fromLatin1(base64.left(40) + "\r\n" + base64.mid(40, 40) + "\n" + base64.mid(80))
            << int(NetworkImage::State::Loaded) << QSize(30, 20);
        QTest::newRow("not base64") << QStringLiteral("upi code: not an image!")
                                    << int(NetworkImage::State::Failed) << QSize(0, 0);
        // The base64 is well formed, but its bytes are no picture, so decoding succeeds and
        // loading must still fail.
        QTest::newRow("base64 of no image") << QStringLiteral("data:text/plain;base64,aGVsbG8gd29ybGQ=")
                                            << int(NetworkImage::State::Failed) << QSize(0, 0);
        QTest::newRow("truncated") << QString::fromLatin1(base64.left(base64.size() / 2))
                                   << int(NetworkImage::State::Failed) << QSize(0, 0);
        // A prefix without data counts as a failed image. An empty source, in the row below, is a
        // state of its own: nothing was asked for.
        QTest::newRow("prefix only") << QStringLiteral("data:image/png;base64,")
                                     << int(NetworkImage::State::Failed) << QSize(0, 0);
        QTest::newRow("empty") << QString() << int(NetworkImage::State::Empty) << QSize(0, 0);
    }

    void imageFromBase64()
    {
        QFETCH(QString, source);
        QFETCH(int, state);
        QFETCH(QSize, size);
        QWidget window;
        auto *image = new NetworkImage(&window);
        image->setGeometry(0, 0, 80, 80);
        image->setFailureIcon(QStringLiteral("qr_code_2"), Qt::darkGray, 40);
        QVERIFY(showWindow(&window, QSize(100, 100)));
        image->setSource(source);
        // Read right after setSource() with no event loop in between, so embedded data must be
        // decoded before the call returns.
        QCOMPARE(int(image->state()), state);
        QCOMPARE(image->image().size(), size);
        // Embedded data is no address, so no URL may be left for the network loader.
        QVERIFY(!image->url().isValid());
    }

    void imageFromLocalFileOrAddress()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("photo.png"));
        // The pixels are never set; the test looks at the size of the loaded image and not at its
        // content.
        QImage(QSize(12, 9), QImage::Format_RGB32).save(path);
        NetworkImage image;
        image.resize(50, 50);
        image.setLocalFile(path);
        QCOMPARE(image.state(), NetworkImage::State::Loaded);
        QCOMPARE(image.image().size(), QSize(12, 9));

        // A file that cannot be made into an image leaves an empty box when asked to.
        image.setFailureIcon({});
        image.setPlaceholderColor(Qt::transparent);
        image.setLocalFile(dir.filePath(QStringLiteral("gone.png")));
        QCOMPARE(image.state(), NetworkImage::State::Failed);
        QImage blank(image.size(), QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::transparent);
        QCOMPARE(renderBare(&image), blank);

        // Addresses go to the network loader; only http and https count as addresses.
        image.setSource(QStringLiteral("http://127.0.0.1:9/qr.png"));
        QCOMPARE(image.url(), QUrl(QStringLiteral("http://127.0.0.1:9/qr.png")));
        // Checked before any event is processed, so no answer can have arrived and the state must
        // still be Loading, whether or not something listens at that address.
        QCOMPARE(image.state(), NetworkImage::State::Loading);
        image.setSource(QStringLiteral("ftp://127.0.0.1/qr.png"));
        QCOMPARE(image.state(), NetworkImage::State::Failed);
        // The http address set just before must be gone; a refused source may not leave the old
        // one behind.
        QVERIFY(!image.url().isValid());
    }

    void avatarFallsBackToItsLetter()
    {
        // Leading spaces are skipped and the letter is put in upper case.
        QCOMPARE(Avatar::initialOf(QStringLiteral("  asha rao")), QStringLiteral("A"));
        QCOMPARE(Avatar::initialOf(QString()), QStringLiteral("S"));
        // A name of spaces counts as no name, and the second argument then replaces the default
        // letter.
        QCOMPARE(Avatar::initialOf(QStringLiteral("   "), QStringLiteral("V")), QStringLiteral("V"));
        // This letter takes two UTF-16 units in a QString. Taking just the first unit would give
        // half a character that cannot be drawn.
        QCOMPARE(Avatar::initialOf(QStringLiteral("𝒜lice")), QStringLiteral("𝒜"));

        Avatar avatar(40);
        avatar.setFallbackText(QStringLiteral("A"));
        const QImage letter = renderBare(&avatar);
        avatar.setImageSource(QString::fromLatin1(pngBytes(QSize(10, 10), Qt::red).toBase64()));
        QVERIFY(avatar.showsImage());
        const QImage photo = renderBare(&avatar);
        QVERIFY(photo != letter);
        // The photo is cropped to the circle: the corner stays clear, the middle is the photo.
        QCOMPARE(photo.pixelColor(1, 1).alpha(), 0);
        QVERIFY(sameColor(photo.pixelColor(20, 20), Qt::red));
        avatar.setImageSource(QStringLiteral("broken"));
        QVERIFY(!avatar.showsImage());
        // After a failed image the avatar must look exactly as before the photo, with nothing of
        // the red picture left.
        QCOMPARE(renderBare(&avatar), letter);
    }

    void flowLayoutWrapsAndTiles()
    {
        QWidget holder;
        // The 8 is the gap between items on a line and the 6 the gap between lines.
        auto *flow = new FlowLayout(&holder, 8, 6);
        QList<QWidget *> items;
        for (int i = 0; i < 5; ++i) {
            auto *item = new QWidget;
            item->setFixedSize(60, 20);
            flow->addWidget(item);
            items << item;
        }
        // 60 + 8 + 60 + 8 + 60 = 196: three a line at 200, two at 195.
        QCOMPARE(flow->heightForWidth(200), 20 + 6 + 20);
        QCOMPARE(flow->heightForWidth(195), 20 + 6 + 20 + 6 + 20);
        // Five items and four gaps need 5 * 60 + 4 * 8 = 332, so they fit on one line here.
        QCOMPARE(flow->heightForWidth(1000), 20);
        holder.resize(200, flow->heightForWidth(200));
        holder.show();
        QCoreApplication::processEvents();
        // The third item starts after two items and two gaps, 2 * 68 = 136. The fourth begins the
        // next line at 20 + 6 = 26.
        QCOMPARE(items.at(2)->geometry(), QRect(136, 0, 60, 20));
        QCOMPARE(items.at(3)->geometry(), QRect(0, 26, 60, 20));
        items.at(1)->hide();
        // A hidden item takes no space: the four that are left fill one line with three and a
        // second with one, so the height stays 46.
        QCOMPARE(flow->heightForWidth(200), 20 + 6 + 20);

        // Tiles of a seat grid: as many as fit at 75 or less, spread over the line, square.
        QWidget grid;
        auto *tiles = new FlowLayout(&grid, 10, 10);
        tiles->setMaxTileWidth(75);
        tiles->setSquareTiles(true);
        QList<QWidget *> seats;
        for (int i = 0; i < 7; ++i) {
            seats << new QWidget;
            tiles->addWidget(seats.constLast());
        }
        grid.resize(400, tiles->heightForWidth(400));
        grid.show();
        QCoreApplication::processEvents();
        // Five columns: (400 - 4 * 10) / 5 = 72.
        QCOMPARE(seats.at(0)->geometry(), QRect(0, 0, 72, 72));
        // Tiles repeat every 72 + 10 = 82 pixels in both directions.
        QCOMPARE(seats.at(4)->geometry(), QRect(4 * 82, 0, 72, 72));
        QCOMPARE(seats.at(5)->geometry(), QRect(0, 82, 72, 72));
        QCOMPARE(tiles->heightForWidth(400), 72 + 10 + 72);
        // At exactly 75 a tile is not too wide.
        QCOMPARE(tiles->heightForWidth(75 * 2 + 10), 75 * 4 + 3 * 10);
    }

    void responsiveBoxSwitchesLive_data()
    {
        QTest::addColumn<bool>("measureWindow");
        QTest::newRow("window width") << true;
        QTest::newRow("own width") << false;
    }

    void responsiveBoxSwitchesLive()
    {
        QFETCH(bool, measureWindow);
        QWidget window;
        auto *outer = new QHBoxLayout(&window);
        // Margins or spacing would take pixels from the window, and the box would no longer get
        // exactly half of it.
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        // The box takes half the window, so the two measures differ.
        auto *box = new ResponsiveBox(
            600, measureWindow ? ResponsiveBox::Measure::Window : ResponsiveBox::Measure::Self);
        outer->addWidget(box, 1);
        outer->addWidget(new QWidget, 1);
        auto *a = new QLabel(QStringLiteral("a"));
        auto *b = new QLabel(QStringLiteral("b"));
        box->addWidget(a, 1);
        box->addWidget(b, 1);
        QSignalSpy switched(box, &ResponsiveBox::compactChanged);
        // Chosen so that the measured width is 600 either way: the window itself, or half of 1200
        // for the box.
        const int wide = measureWindow ? 600 : 1200;
        QVERIFY(showWindow(&window, QSize(wide, 300)));
        QTRY_COMPARE(box->measuredWidth(), 600);
        // Exactly 600 still counts as wide; the compact form starts below it.
        QVERIFY(!box->isCompact());
        QVERIFY(a->y() == b->y() && a->x() < b->x());

        // Two pixels less gives 598 for the window and 599 for the box, both just under the limit.
        // With one pixel less, half of 1199 could be rounded back to 600.
        window.resize(wide - 2, 300);
        QTRY_VERIFY(box->isCompact());
        QTRY_VERIFY(a->x() == b->x() && a->y() < b->y());
        window.resize(wide, 300);
        QTRY_VERIFY(!box->isCompact());
        // One change to compact and one back. The spy was there before the window was shown, so
        // the first layout at 600 must not have reported a change.
        QCOMPARE(switched.size(), 2);
    }

    void cardShadowLeavesTheCardAloneOnChildRepaints()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        // Leaves room around the card in which its shadow can be seen.
        layout->setContentsMargins(30, 30, 30, 30);
        auto *card = new Card;
        layout->addWidget(card);
        auto *busy = new QLabel(QStringLiteral("changes often"));
        auto *still = new QLabel(QStringLiteral("stays"));
        card->contentLayout()->addWidget(busy);
        card->contentLayout()->addWidget(still);
        QVERIFY(showWindow(&window, QSize(300, 200)));
        // A graphics effect on the card would redraw the card and everything in it whenever one
        // child changes, which is what the paint count below rules out.
        QVERIFY(card->graphicsEffect() == nullptr);
        PaintCounter counter;
        still->installEventFilter(&counter);
        // Lets the paints from showing the window finish before the counter is cleared; otherwise
        // they could be counted as caused by the busy label.
        QCoreApplication::processEvents();
        counter.paints = 0;
        for (int i = 0; i < 5; ++i) {
            busy->setText(QStringLiteral("changes often %1").arg(i));
            // repaint() paints at once, so five separate paints happen here instead of one merged
            // update.
            busy->repaint();
        }
        QCoreApplication::processEvents();
        QCOMPARE(counter.paints, 0);

        // The shadow is there: below the card, following its size and visibility.
        QWidget *shadow = nullptr;
        // The shadow is found by its place: a sibling of the card whose rectangle encloses the
        // card's. It is not a child of the card, so the card's own hiding and deletion do not
        // reach it and are checked separately below.
        for (QWidget *child : window.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (child != card && child->geometry().contains(card->geometry()))
                shadow = child;
        QVERIFY(shadow);
        QVERIFY(shadow->isVisible());
        window.resize(400, 260);
        QTRY_VERIFY(shadow->geometry().contains(card->geometry()));
        QCOMPARE(shadow->geometry().center().x(), card->geometry().center().x());
        // Centred from side to side but reaching lower than the card, so the shadow falls
        // downwards.
        QVERIFY(shadow->geometry().bottom() > card->geometry().bottom());
        const QImage withShadow = window.grab().toImage();
        const QPoint below(card->geometry().center().x(), card->geometry().bottom() + 4);
        // Both pixels are in the same column, one 4 below the card and one near the window's lower
        // edge. The one by the card must be darker, which shows that the shadow is really painted
        // and not just placed.
        QVERIFY(qGray(withShadow.pixel(below)) < qGray(withShadow.pixel(below.x(), window.height() - 2)));
        card->hide();
        QVERIFY(!shadow->isVisible());
        // The shadow may be removed a little later than the card, so the check waits until the
        // window has no direct child left.
        delete card;
        QTRY_VERIFY(window.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
    }

    void snackBarKindsPaintTheirColours_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QColor>("color");
        // fromRgba() reads alpha from the highest byte, so FF at the front makes these colours
        // opaque.
        QTest::newRow("success") << int(SnackKind::Success) << QColor::fromRgba(0xFF10B981);
        QTest::newRow("failure") << int(SnackKind::Failure) << QColor::fromRgba(0xFFEF4444);
        QTest::newRow("info") << int(SnackKind::Info) << QColor::fromRgba(0xFF6366F1);
        QTest::newRow("warning") << int(SnackKind::Warning) << AppTheme::warning();
        QTest::newRow("warning accent") << int(SnackKind::WarningAccent) << AppTheme::warningAccent();
        QTest::newRow("standard green") << int(SnackKind::StandardGreen) << AppTheme::standardGreen();
        QTest::newRow("standard red") << int(SnackKind::StandardRed) << AppTheme::standardRed();
        QTest::newRow("plain") << int(SnackKind::Plain) << AppTheme::plainSnackBar();
    }

    void snackBarKindsPaintTheirColours()
    {
        QFETCH(int, kind);
        QFETCH(QColor, color);
        QWidget window;
        QVERIFY(showWindow(&window, QSize(400, 300)));
        SnackBar::show(&window, QStringLiteral("Request rejected"), SnackKind(kind));
        SnackBarHost *host = SnackBarHost::existing(&window);
        // The host is tested for null first, since the lines below use it.
        QVERIFY(host && host->isShowing());
        QCOMPARE(host->currentColor(), color);
        const QImage bar = host->grab().toImage();
        // Four pixels from the left edge at half height there is background and no text, so the
        // pixel shows the colour of the bar.
        QVERIFY(sameColor(bar.pixelColor(4, bar.height() / 2), color));
        host->clearAll();
    }

    void fileDialogIsAwaitedWithoutBlocking()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("desk.png"));
        // The file has to exist, because the dialog is in a mode that accepts existing files only.
        QImage(QSize(4, 4), QImage::Format_RGB32).save(path);
        // Looks through the top-level windows for a visible file dialog and gives null if there is
        // none. Checking visibility passes over a dialog that is closed but not yet deleted from
        // the step before.
        auto openDialog = []() -> QFileDialog * {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QFileDialog *>(top); dialog && dialog->isVisible())
                    return dialog;
            return nullptr;
        };
        FileDialogImageChooser chooser;

        // The call returns with the dialog open: the caller's event loop keeps running meanwhile. "Open"
        // is clicked from that loop, where the dialog is gone before the next event: the files still come.
        QCoro::Task<QStringList> one = chooser.chooseImageFiles(false);
        // The task runs up to its first wait as soon as it is called, so the dialog can be found
        // right away. The QPointer turns null when the dialog is deleted, which the test relies on
        // further down.
        QPointer<QFileDialog> dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
        QVERIFY(dialog->nameFilters().constFirst().contains(QLatin1String("*.webp")));
        dialog->setDirectory(dir.path());
        dialog->selectFile(path);
        // accept() is protected in QFileDialog but public in QDialog. Since it is virtual, the
        // call through the base class still runs the file dialog's version. The dialog is also the
        // timer's context, so nothing runs if it is deleted first.
        QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog *>(dialog.data())->accept(); });
        QTRY_VERIFY(one.isReady());
        // The task is known to be finished, so this just takes out its result and does not wait.
        QCOMPARE(QCoro::waitFor(std::move(one)), QStringList {path});
        QTRY_VERIFY(!dialog);

        QCoro::Task<QStringList> many = chooser.chooseImageFiles(true);
        dialog = openDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
        QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
        QTRY_VERIFY(many.isReady());
        // Cancelling gives an empty list, so callers need not treat it as an error.
        QVERIFY(QCoro::waitFor(std::move(many)).isEmpty());

        // A dialog that goes with its window ends the wait with no files.
        QCoro::Task<QStringList> gone = chooser.chooseImageFiles(false);
        dialog = openDialog();
        QVERIFY(dialog);
        // Deleted without being accepted or rejected, as happens when its parent window goes. The
        // waiting task must notice this too, or it would never finish.
        delete dialog.data();
        QTRY_VERIFY(gone.isReady());
        QVERIFY(QCoro::waitFor(std::move(gone)).isEmpty());
    }

    void galleryScreenshots()
    {
        const QString photo
            = QString::fromLatin1(pngBytes(QSize(64, 64), QColor::fromRgb(0x38, 0x8E, 0x3C)).toBase64());
        // One width on each side of the 600 at which the summary row switches its form.
        for (const int width : {360, 900}) {
            std::unique_ptr<QWidget> gallery(buildGallery(photo));
            // Polished first, so the fonts and styles the heights depend on are in place.
            QVERIFY(showWindow(gallery.get(), QSize(width, 600)));
            // The page grows to the full height it needs at this width, so the picture holds the
            // whole gallery without scrolling.
            gallery->resize(width, gallery->layout()->totalHeightForWidth(width));
            QCoreApplication::processEvents();
            BREVANTA_FIND(stars, StarRatingInput, gallery.get(), QStringLiteral("galleryStars"));
            // The focused input is part of the first picture. The focus then moves to a tile for
            // the second, which also shows a message bar.
            stars->setFocus();
            QCoreApplication::processEvents();
            saveScreenshot(gallery.get(), QStringLiteral("kit_pieces_%1").arg(width));
            BREVANTA_FIND(tile, SelectableTile, gallery.get(), QStringLiteral("galleryFocusedTile"));
            tile->setFocus();
            SnackBar::show(gallery.get(), QStringLiteral("Registration request rejected."),
                           SnackKind::Warning);
            QCoreApplication::processEvents();
            saveScreenshot(gallery.get(), QStringLiteral("kit_pieces_%1_tile_focus").arg(width));
            // Cleared while the gallery still exists; the page is deleted at the end of this
            // round.
            SnackBarHost::existing(gallery.get())->clearAll();
        }
    }
};

// The tests create widgets, so they need a full QApplication.
QTEST_MAIN(TestKitPieces)
#include "test_kit_pieces.moc"
