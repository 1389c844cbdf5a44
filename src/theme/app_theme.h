#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;
class QPainter;
class QRectF;
class QWidget;

namespace brevanta {

// The application's one dark theme: the palette, the fonts and text styles, the corner radii and the
// style sheet every widget draws with. Screens take colours from here and set their own only where a
// colour carries a meaning (result bars, status badges).
//
// Widgets opt into the themed looks through dynamic properties that the style sheet matches:
//   QFrame           card="true"                     card surface, radius 16, hairline border
//   QWidget          page="true"                     translucent page background
//   QPushButton      variant="outlined" | "text"     the outlined and text buttons (default: raised)
//   QLabel           textStyle="headlineLarge" ...   colour of a text style (setTextStyle sets the font too)
//   QLabel           tone="text" | "muted" | "error" | "success" | "primary" | "white" | "whiteMuted"
//                                                    a text colour; also the colour of an icon-font glyph
//   QLineEdit ...    error="true"                    a field whose validation failed
//   QFrame           errorBox="true"                 a red box for a failure text (its QLabels red)
//   QFrame           bar="side" | "top"              the surface of a sidebar (hairline at its right) or
//                                                    of a top bar (hairline at its bottom)
//   QFrame           panel="field"                   a rounded box in the field colour with a hairline
//   QFrame           glass="true"                    a translucent dark box over an image (radius 20)
//   QFrame           segmented="true"                the track of a segmented switch (radius 12)
//   QFrame           divider="true"                  a hairline rule (give it a height of 1)
//   QLabel           badge="primary"                 small primary text on a primary tint, radius 8
//   QLabel           iconTile="primary"              an icon glyph on a primary tint, radius 10
//   QLabel           avatar="true"                   a letter on a primary disc 36 across
//   QPushButton      variant="danger"                red text on a faint red box with a red border
//   QPushButton      flush="true"                    a text button without side padding
//   QPushButton      tone="error" | "success" | "warning"   filled in that colour; with variant="text",
//                                                    its text in that colour
//   QFrame           tint="primary" | "success" | "warning" | "error" | "info" | "muted"
//                                                    a box in a faint tint of that colour, with its border
//   QPushButton      variant="outlined" + tone="error" | "success" | "warning" | "info" | "primary"
//                                                    the outline and label in that colour; tone="info" alone
//                                                    fills the button blue
//   QPushButton      segment="true"                  a segment of SegmentedBar (the chosen one filled)
// Keyboard focus: every button shows the focus ring while focused from the keyboard (KeyboardFocus).
//   QPushButton      tone="success" | "highlight" | "amber"   filled green, yellow or amber;
//                                                    outlined "success" | "info"
class AppTheme
{
public:
    enum class TextStyle {
        HeadlineLarge,
        HeadlineMedium,
        TitleLarge,
        BodyLarge,
        BodyMedium,
        DialogTitle,
        DialogContent,
        AppBarTitle,
        ListTileTitle,
        ListTileSubtitle,
        ChipLabel,
        ButtonLabel,
    };

    // Palette.
    static QColor primary() { return QColor::fromRgba(0xFF6366F1); }
    static QColor secondary() { return QColor::fromRgba(0xFF06B6D4); }
    static QColor errorColor() { return QColor::fromRgba(0xFFEF4444); }
    static QColor successColor() { return QColor::fromRgba(0xFF10B981); }
    static QColor surface() { return QColor::fromRgba(0xFF161622); }
    static QColor fieldFill() { return QColor::fromRgba(0xFF1F1F35); }
    static QColor pageBackground() { return QColor::fromRgba(0xDD0D0D15); }
    static QColor background() { return QColor::fromRgba(0xFF121212); }
    static QColor textColor() { return QColor::fromRgba(0xFFF3F4F6); }
    static QColor mutedText() { return QColor::fromRgba(0xFF9CA3AF); }
    static QColor hairline() { return QColor::fromRgba(0x1AFFFFFF); }
    static QColor onPrimary() { return Qt::black; }
    static QColor onSurface() { return Qt::white; }
    // The scrim behind dialogs, sheets and the drawer, and a card's shadow.
    static QColor scrim() { return QColor::fromRgba(0x8A000000); }
    static QColor cardShadow() { return QColor::fromRgba(0x4D000000); }
    // Colours that carry a meaning beside the palette: the orange of a successful rejection or denial,
    // the orange accent of a debit, the standard green and red some results use, and the neutral colour
    // of a plain snack bar.
    static QColor warning() { return QColor::fromRgba(0xFFFF9800); }
    static QColor warningAccent() { return QColor::fromRgba(0xFFFFAB40); }
    static QColor standardGreen() { return QColor::fromRgba(0xFF4CAF50); }
    static QColor standardRed() { return QColor::fromRgba(0xFFF44336); }
    static QColor plainSnackBar() { return QColor::fromRgba(0xFF323232); }
    // The toolkit's blue (a completed booking, a link to a payment slip) and its black at 87 % (an overdue
    // fee, drawn as a filled badge so that it reads on the dark surface).
    static QColor standardBlue() { return QColor::fromRgba(0xFF2196F3); }
    static QColor standardBlack87() { return QColor::fromRgba(0xDD000000); }
    // The toolkit's red accent (a rejected registration request).
    static QColor standardRedAccent() { return QColor::fromRgba(0xFFFF5252); }

    // The screen kit's pieces: the amber of stars and ratings, and the amber (shade 700) of premium seats.
    static QColor amber() { return QColor::fromRgba(0xFFFFC107); }
    static QColor amberDark() { return QColor::fromRgba(0xFFFFA000); }

    // --- Accents of the administrators' student screens: row action tints, attendance "leave". Their
    //     looks in the style sheet: QPushButton small="true" (a heading's small button), accent=
    //     "success" | "primary" | "violet" | "error" with variant="outlined" (coloured edge and label) or
    //     filled="true" (filled in the colour); QFrame notice="warning" (an orange-tinted box); QLabel
    //     tone="warning" (orange text) ---
    static QColor info() { return QColor::fromRgba(0xFF2196F3); } // blue
    static QColor violet() { return QColor::fromRgba(0xFF9C27B0); } // purple
    static QColor neutral() { return QColor::fromRgba(0xFF9E9E9E); } // grey: no state, unknown state
    // --- end ---
    // --- Accents of the student's screens: shortcut tiles, status chips, history cards ---
    static QColor purple() { return QColor::fromRgba(0xFF9C27B0); }
    static QColor teal() { return QColor::fromRgba(0xFF009688); }
    static QColor cyan() { return QColor::fromRgba(0xFF00BCD4); }
    static QColor grey() { return QColor::fromRgba(0xFF9E9E9E); }
    // --- end of the student's accents ---
    // --- The light blue of standard plans (premium ones are purple) ---
    static QColor lightBlue() { return QColor::fromRgba(0xFF4FC3F7); }
    // --- end ---

    // The ring every focusable control shows while it has keyboard focus (KeyboardFocus draws it on
    // buttons; fields have their focused border).
    static QColor focusRing() { return QColor::fromRgba(0xFFA5B4FC); }
    static constexpr int focusRingWidth = 2;
    // Draws the focus ring just inside `rect`, for widgets that paint themselves.
    static void paintFocusRing(QPainter &painter, const QRectF &rect, qreal radius);

    // A colour at an opacity from 0 to 1.
    static QColor withAlpha(QColor color, qreal alpha);
    // A colour as the style sheet writes it, "rgba(r, g, b, a)"; alpha from 0 to 1, or the colour's own.
    static QString rgba(const QColor &color, qreal alpha = -1);

    // Shapes, in logical pixels.
    static constexpr int cardRadius = 16;
    static constexpr int cardElevation = 8;
    static constexpr int buttonRadius = 10;
    static constexpr int fieldRadius = 12;
    static constexpr int snackBarRadius = 10;
    static constexpr int dialogRadius = 28;
    static constexpr int sheetRadius = 28;
    static constexpr int chipRadius = 8;
    // Form dialogs of the administrators' screens round their corners less than the default dialog.
    static constexpr int formDialogRadius = 16;

    // Spacing steps, in logical pixels.
    static constexpr int spaceXs = 4;
    static constexpr int spaceS = 8;
    static constexpr int spaceM = 12;
    static constexpr int spaceL = 16;
    static constexpr int spaceXl = 24;

    // Text. Sizes are logical pixels times the user's text scale, which the root view sets (already
    // limited to its range) before apply().
    static void setTextScale(double scale);
    static double textScale();
    static int scaled(int pixelSize);

    static QFont font(TextStyle style);
    static QColor color(TextStyle style);
    static QFont headlineLarge() { return font(TextStyle::HeadlineLarge); }
    static QFont headlineMedium() { return font(TextStyle::HeadlineMedium); }
    static QFont titleLarge() { return font(TextStyle::TitleLarge); }
    static QFont bodyLarge() { return font(TextStyle::BodyLarge); }
    static QFont bodyMedium() { return font(TextStyle::BodyMedium); }
    // The application's default font: body text at 14.
    static QFont baseFont();
    // A copy of the default font at the given size and weight, for the odd text no style covers.
    static QFont customFont(int pixelSize, QFont::Weight weight = QFont::Normal);
    static QString textStyleName(TextStyle style);

    // Gives a widget (usually a QLabel) a text style: its font now, its colour through the style sheet.
    static void setTextStyle(QWidget *widget, TextStyle style);
    // A text style's colour with another font. A font set after setTextStyle is lost at the widget's
    // next polish (the style sheet puts back the font the widget had when first matched), so a bold
    // name in a style's colour is given here:
    //     AppTheme::setTextStyle(name, TextStyle::BodyLarge, AppTheme::customFont(15, QFont::Bold));
    static void setTextStyle(QWidget *widget, TextStyle style, const QFont &font);
    // Sets a dynamic property the style sheet matches and re-polishes the widget so the change shows.
    static void setStyleProperty(QWidget *widget, const char *name, const QVariant &value);
    // While one lives, setStyleProperty leaves a widget that is not polished yet to be matched once, when
    // it is first shown or measured, instead of polishing it at every property: for the screen the window
    // opens on, built before its first frame. A widget whose font is set again after its look keeps the
    // later font then (a polish in between would have put the earlier one back), so a screen using it
    // checks that its pictures stay the same.
    //     AppTheme::PolishLater later; // for the length of the constructor
    class PolishLater
    {
    public:
        PolishLater() { ++s_polishLater; }
        ~PolishLater() { --s_polishLater; }
        PolishLater(const PolishLater &) = delete;
        PolishLater &operator=(const PolishLater &) = delete;
    };
    // A text for setToolTip that shows as typed: Qt renders a tool tip that looks like HTML as rich text.
    static QString plainToolTip(const QString &text);
    // Marks a widget as a page: it paints the translucent page background.
    static void markPage(QWidget *widget);

    static QPalette palette();
    static QString styleSheet();
    // Installs the style, palette, default font and style sheet on the application; the icon fonts load
    // when the first icon is drawn. Call again after setTextScale to resize the text.
    static void apply(QApplication &app);

    // --- Hues and looks of the record screens (receipts, notifications, profile, ID card, ratings) ---
    // Named hues in shades from 50 (lightest) to 950 (darkest), for chips, icons, the light printed
    // ID card and gradients. A shade not in the table gives the nearest one listed.
    enum class Hue { Slate, Indigo, Green, Cyan, Amber, Yellow, Red, Blue, BlueGrey };
    static QColor hue(Hue hue, int shade = 500);
    // A text colour for a widget whose text style leaves the colour open (a label given no textStyle
    // or tone, an icon label): the palette's text roles.
    static void setTextColor(QWidget *widget, const QColor &color);
    // Buttons in a meaning colour, by the property "tone" (the style sheet matches it):
    //   tone="success"    filled green          tone="highlight"  filled yellow, black text
    //   variant="outlined" with tone="success" | "info": a green or cyan border and text.
    //   dense="true" (set with setStyleProperty): less padding, for a long label in a fixed width.
    static void setButtonTone(QWidget *button, const QString &tone);
    // The system's fixed-width font at a size, for ids and references.
    static QFont monospaceFont(int pixelSize, QFont::Weight weight = QFont::Normal);
    // --- end ---

private:
    static inline int s_polishLater = 0;
};

} // namespace brevanta
