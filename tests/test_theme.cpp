/*
 * Checks the look of the program: that icon names lead to glyphs in the loaded fonts, that text
 * styles follow the text scale and keep a font given to them, and that fields, combo boxes and
 * pages are painted in the theme's colours. The theme is applied once before the first test and is
 * shared by all of them, so a test that changes a global setting has to put it back. Where a
 * property can't prove the look, the test shows a real window, grabs it as an image and reads
 * single pixels.
 */
#include "support/widget_helpers.h"

#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/home_layout.h"
#include "views/widgets/build_helpers.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>

using namespace brevanta;
using namespace brevanta::testing;

class ThemeTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { applyTheme(); }

    void iconNamesResolveToGlyphsOfTheLoadedFont()
    {
        QVERIFY2(Icons::isAvailable(), "the Material Icons font did not load");
        // Names that begin with a digit are included, as a lookup has to accept those too.
        const QStringList used {"dashboard",     "people",         "event_seat",
                                "schedule",      "payments",       "account_balance_wallet",
                                "assessment",    "campaign",       "badge",
                                "photo_library", "star",           "fact_check",
                                "settings",      "delete",         "home",
                                "receipt_long",  "notifications",  "person",
                                "logout",        "sync",           "menu",
                                "visibility",    "visibility_off", "broken_image",
                                "10k",           "3d_rotation"};
        const QFontMetrics metrics(Icons::font(24));
        for (const QString &name : used) {
            // Two separate failures are told apart: 0 means the name is not known, while a known
            // code point may still have no glyph in the font.
            const char32_t cp = Icons::codepoint(name);
            QVERIFY2(cp != 0, qPrintable(name));
            QVERIFY2(metrics.inFontUcs4(cp), qPrintable(name));
        }
        QCOMPARE(Icons::codepoint("dashboard"), char32_t(0xe871));
        // An unknown name gives an empty string, not a substitute glyph.
        QCOMPARE(Icons::glyph("no_such_icon"), QString());
        QVERIFY(!Icons::icon("star", AppTheme::primary()).pixmap(24, 24).isNull());
    }

    void navigationGlyphsHaveTheirOutlinedForm()
    {
        QVERIFY2(Icons::hasOutlined(), "the outlined icon font did not load");
        // With the same family for both styles, the outlined glyphs would be drawn from the filled
        // font and the comparison below would find no difference.
        QVERIFY(Icons::family(Icons::Style::Outlined) != Icons::family(Icons::Style::Filled));
        const QFontMetrics outlined(Icons::font(24, Icons::Style::Outlined));
        int differing = 0;
        // Pointers, so that neither list is copied. An icon used by both students and admins is
        // counted twice, so differing counts menu entries and not distinct glyphs.
        for (const auto *items : {&HomeLayout::studentItems(), &HomeLayout::adminItems()}) {
            for (const NavItem &item : *items) {
                QVERIFY2(outlined.inFontUcs4(Icons::codepoint(item.icon)), qPrintable(item.icon));
                // Colour and size are the same for both styles, so a difference between the images
                // can come from the style alone.
                const auto draw = [&item](Icons::Style style) {
                    return Icons::icon(item.icon, Qt::white, 24, style).pixmap(24, 24).toImage();
                };
                if (draw(Icons::Style::Outlined) != draw(Icons::Style::Filled))
                    ++differing;
            }
        }
        // Most glyphs change (a few, like the half star, are the same in both styles).
        QVERIFY2(differing >= 20, qPrintable(QString::number(differing)));
    }

    void textStylesFollowTheTextScale()
    {
        QCOMPARE(AppTheme::headlineLarge().pixelSize(), 32);
        QCOMPARE(AppTheme::headlineLarge().letterSpacing(), -0.5);
        QCOMPARE(AppTheme::bodyMedium().pixelSize(), 13);
        // Sizes are rounded to whole pixels: 32 × 1.15 = 36.8, which becomes 37.
        AppTheme::setTextScale(1.15);
        QCOMPARE(AppTheme::headlineLarge().pixelSize(), 37);
        QVERIFY(AppTheme::styleSheet().contains(QStringLiteral("font-size: 16px")));
        // The scale belongs to the whole program, so it goes back to 1.0 for the tests that run
        // after this one.
        AppTheme::setTextScale(1.0);
    }

    // A text style's colour with a font of its own (a bold name): the font stays through the polish that
    // showing the label brings, and through a later change of its look.
    void textStyleKeepsTheFontGivenWithIt_data()
    {
        // Says which of the two ways gives the label its style and font: through the look passed
        // to plainLabel(), or by calling setTextStyle() directly.
        QTest::addColumn<bool>("throughLook");
        QTest::newRow("theme") << false;
        QTest::newRow("label look") << true;
    }
    void textStyleKeepsTheFontGivenWithIt()
    {
        QFETCH(bool, throughLook);
        const QFont bold = AppTheme::customFont(15, QFont::Bold);
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        QLabel *label = nullptr;
        if (throughLook) {
            label = plainLabel(QStringLiteral("Asha Verma"), &window, {}, false,
                               {.style = AppTheme::TextStyle::BodyLarge, .font = bold});
        } else {
            label = new QLabel(QStringLiteral("Asha Verma"), &window);
            AppTheme::setTextStyle(label, AppTheme::TextStyle::BodyLarge, bold);
        }
        // The counterpart with the same text and style but no font of its own. It shows that bold
        // comes from the given font and not from the style.
        auto *regular = new QLabel(QStringLiteral("Asha Verma"), &window);
        AppTheme::setTextStyle(regular, AppTheme::TextStyle::BodyLarge);
        layout->addWidget(label);
        layout->addWidget(regular);
        // Showing the window polishes the labels, which is when a style sheet could replace their
        // fonts, so the fonts are read after it.
        QVERIFY(showWindow(&window, QSize(300, 120)));
        QCOMPARE(label->font().weight(), QFont::Bold);
        QCOMPARE(label->font().pixelSize(), 15);
        QCOMPARE(label->property("textStyle").toString(), QString("bodyLarge"));
        QCOMPARE(regular->font().weight(), QFont::Normal);
        // font() may report bold while the label is painted otherwise, so the painted results are
        // compared as well.
        QVERIFY(label->grab().toImage() != regular->grab().toImage());
        // Changing a style property makes the style apply again, a second chance for the bold font
        // to be lost.
        AppTheme::setStyleProperty(label, "tone", QStringLiteral("text"));
        QCOMPARE(label->font().weight(), QFont::Bold);
    }

    void pageBackgroundLetsContentBehindShowThrough()
    {
        QCOMPARE(AppTheme::pageBackground().alpha(), 0xDD);
        QWidget window;
        window.setAutoFillBackground(true);
        // The rule is tied to the object name set on the next line, so the red stays on the window
        // and is not passed down to the page.
        window.setStyleSheet(QStringLiteral("QWidget#behind { background: #ff0000; }"));
        window.setObjectName(QStringLiteral("behind"));
        auto *page = new QWidget(&window);
        AppTheme::markPage(page);
        page->setGeometry(0, 0, 100, 100);
        QVERIFY(showWindow(&window, QSize(200, 200)));
        // A point inside the 100 by 100 page. 0xDD is 221 of 255, so the page gives 13 × 221 /
        // 255, about 11, and the red behind gives 255 × 34 / 255 = 34. Together that is about 45,
        // the middle of the allowed range.
        const QColor seen = window.grab().toImage().pixelColor(50, 50);
        // 0x0D over red at alpha 0xDD: a faint red shows.
        QVERIFY2(seen.red() > 35 && seen.red() < 55, qPrintable(seen.name()));
        // The red behind has no green in it, so only the page's own small share may be seen here.
        QVERIFY(seen.green() < 20);
    }

    void fieldBorderIsHairlineAtRestAndIndigoWithFocus()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *field = new QLineEdit;
        auto *other = new QLineEdit;
        layout->addWidget(field);
        layout->addWidget(other);
        QVERIFY(showWindow(&window, QSize(300, 200)));
        // The middle of the field's top edge, in the window's coordinates because the pixels are
        // read from a grab of the whole window. The middle keeps clear of the corners.
        const QPoint top = field->mapTo(&window, QPoint(field->width() / 2, 0));

        // The first field may get the focus when the window opens, so it is moved away to have the
        // field at rest.
        other->setFocus();
        // Focus can arrive with a later event, so the test waits for it before it grabs the
        // picture.
        QTRY_VERIFY(other->hasFocus());
        QImage rest = window.grab().toImage();
        saveScreenshot(&window, "field_at_rest");
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QImage focused = window.grab().toImage();
        saveScreenshot(&window, "field_focused");

        // At rest: a light grey hairline one pixel wide, the fill right under it.
        const QColor restEdge = rest.pixelColor(top);
        // Three pixels above the edge lies the window's own background, against which the border
        // has to stand out.
        const QColor background = rest.pixelColor(top - QPoint(0, 3));
        QVERIFY2(restEdge.lightness() > background.lightness(), qPrintable(restEdge.name()));
        // In a grey, red and blue are nearly equal; a bluish border would part them.
        QVERIFY(std::abs(restEdge.red() - restEdge.blue()) < 12);
        QCOMPARE(rest.pixelColor(top + QPoint(0, 1)).rgb(), AppTheme::fieldFill().rgb());
        // Focused: indigo, and wider than the hairline.
        QCOMPARE(focused.pixelColor(top).rgb(), AppTheme::primary().rgb());
        // The second pixel row was fill at rest and is border now, so the focused border is at
        // least two pixels wide.
        QCOMPARE(focused.pixelColor(top + QPoint(0, 1)).rgb(), AppTheme::primary().rgb());
    }

    void comboBoxDrawsItsArrowEnabledAndDisabled()
    {
        // The arrow's image files are written only when the first combo box is polished.
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *enabled = new QComboBox;
        auto *disabled = new QComboBox;
        // Both boxes are made alike, so their state is the only thing that differs.
        for (QComboBox *box : {enabled, disabled}) {
            box->addItem(QStringLiteral("Morning"));
            layout->addWidget(box);
        }
        disabled->setEnabled(false);
        // Showing the boxes polishes them, so the arrow images must be there by the time the
        // window is grabbed.
        QVERIFY(showWindow(&window, QSize(300, 160)));
        saveScreenshot(&window, "combo_arrows");
        const QImage image = window.grab().toImage();
        for (QComboBox *box : {enabled, disabled}) {
            // The strip of 32 pixels at the right end, over the box's full height, where the arrow
            // is drawn. The item's text starts at the left and stays out of it.
            const QRect arrow
                = QRect(box->mapTo(&window, QPoint(box->width() - 32, 0)), QSize(32, box->height()));
            // Looks for the lightest pixel in the strip, so the test does not depend on the exact
            // shape or place of the arrow.
            int lightest = 0;
            for (int y = arrow.top(); y <= arrow.bottom(); ++y) {
                for (int x = arrow.left(); x <= arrow.right(); ++x)
                    lightest = std::max(lightest, image.pixelColor(x, y).lightness());
            }
            // The chevron is muted grey on the dark field; a missing image leaves the field's fill alone.
            QVERIFY2(lightest > AppTheme::fieldFill().lightness() + 25,
                     qPrintable(QString::number(lightest)));
        }
    }

    // The windows' icon is built into the program at every size the desktop asks a window for, each
    // drawn for that size (the icon theme's picture of it), not one picture scaled.
    void applicationIconHasItsSizes()
    {
        const QIcon icon = Icons::applicationIcon();
        const QList<QSize> sizes = icon.availableSizes();
        for (int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
            QVERIFY2(sizes.contains(QSize(side, side)), qPrintable(QString::number(side)));
            // The ratio of 1.0 asks for real pixels, so a display with scaling does not change the
            // size. The opaque point below is a little under the centre: (8, 10) at size 16 and
            // (128, 160) at size 256.
            const QImage picture = icon.pixmap(QSize(side, side), 1.0).toImage();
            QCOMPARE(picture.size(), QSize(side, side));
            // The tile fills the middle; its corners are rounded off.
            QCOMPARE(picture.pixelColor(side / 2, side / 2 + side / 8).alpha(), 255);
            QCOMPARE(picture.pixelColor(0, 0).alpha(), 0);
        }
    }
};

QTEST_MAIN(ThemeTest)
#include "test_theme.moc"
