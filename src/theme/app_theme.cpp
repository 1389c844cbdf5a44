/*
 * Builds the application's dark look: fonts, palette, one long style sheet and a few painting
 * helpers. Widgets are given dynamic properties such as textStyle, tone or variant, the style
 * sheet selects on those properties, and a repolish makes a changed property take effect. A single
 * text scale feeds the fonts and the sheet's font sizes; it is read when they are built, so it has
 * to be set before apply for the whole interface to follow it. Text colours set on single widgets
 * bypass the sheet and are restored by an event filter.
 */
#include "theme/app_theme.h"

#include "theme/icons.h"
#include "theme/keyboard_focus.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace brevanta {

namespace {

// Shared by the fonts and the style sheet through scaled(). Changing it alone does not touch fonts
// already set on widgets or a sheet already installed.
double g_textScale = 1.0;

// One row of the text style table. The pixel size is unscaled, because customFont applies the text
// scale; a size scaled here as well would grow twice. The colour is in ARGB order with the alpha
// in the top byte.
struct StyleSpec
{
    int pixelSize;
    QFont::Weight weight;
    double letterSpacing;
    QRgb color;
};

// The single source for both font() and color(), and so for the label colours in the style sheet.
// A new text style needs an entry here, one in textStyleName and one in the style list inside
// styleSheet().
StyleSpec spec(AppTheme::TextStyle style)
{
    using S = AppTheme::TextStyle;
    switch (style) {
    case S::HeadlineLarge:
        return {32, QFont::Bold, -0.5, 0xFFF3F4F6};
    case S::HeadlineMedium:
        return {24, QFont::Bold, 0, 0xFFF3F4F6};
    case S::TitleLarge:
        return {18, QFont::DemiBold, 0, 0xFFF3F4F6};
    case S::BodyLarge:
        return {15, QFont::Normal, 0, 0xFFF3F4F6};
    case S::BodyMedium:
        return {13, QFont::Normal, 0, 0xFF9CA3AF};
    case S::DialogTitle:
        return {18, QFont::Bold, 0, 0xFFF3F4F6};
    case S::DialogContent:
        return {14, QFont::Normal, 0, 0xFF9CA3AF};
    case S::AppBarTitle:
        return {20, QFont::Bold, 0, 0xFFF3F4F6};
    case S::ListTileTitle:
        return {14, QFont::Normal, 0, 0xFFF3F4F6};
    case S::ListTileSubtitle:
        return {12, QFont::Normal, 0, 0xFF9CA3AF};
    case S::ChipLabel:
        return {12, QFont::Normal, 0, 0xFFF3F4F6};
    case S::ButtonLabel:
        return {14, QFont::Bold, 0, 0xFFFFFFFF};
    }
    // Reached only by a value that matches no case, for example a number cast to the enum; it then
    // looks like ListTileTitle.
    return {14, QFont::Normal, 0, 0xFFF3F4F6};
}

// Gives the form with alpha first, as in #ff9ca3af for 0xFF9CA3AF, which Qt style sheets read in
// the same order. Web CSS puts the alpha last, so these strings are not interchangeable with it.
QString hex(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

// The style sheet can draw a combo box's arrow only from an image file, so the icon font's chevron is
// written to a private temporary folder. The style sheet names the files from the start; they are
// drawn when the first combo box is polished (ThemeArrowStyle), which keeps the icon font out of the
// program's start. Returns the folder, or empty when unavailable.
QTemporaryDir *comboArrowFolder()
{
    // A function-local static lives until the program ends, so the path written into the style
    // sheet stays the same for the whole run. The folder is removed together with its files when
    // the object is destroyed.
    static QTemporaryDir dir;
    return dir.isValid() ? &dir : nullptr;
}

// Draws the enabled and the disabled arrow, each at two pixel densities, which makes four files.
// The file names must match those that styleSheet() puts into its down-arrow rules.
void writeComboArrows()
{
    static bool written = false;
    QTemporaryDir *dir = comboArrowFolder();
    // Pixmaps need a running GUI application. This return leaves the flag unset, so a call made
    // too early does not use up the one chance to write the files.
    if (written || !dir || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    // Set before the drawing starts, so the files are written at most once per process even though
    // this runs for each combo box that is polished.
    written = true;
    QColor disabled = AppTheme::mutedText();
    disabled.setAlphaF(0.38);
    const struct
    {
        const char *name;
        QColor color;
    } variants[] = {{"expand_more", AppTheme::mutedText()}, {"expand_more_disabled", disabled}};
    for (const auto &v : variants) {
        const QIcon icon = Icons::icon(QStringLiteral("expand_more"), v.color, 20);
        // Qt looks for a file with the @2x suffix beside the named one on high-density screens.
        // The style sheet therefore names just the plain file, while the second pass stores the
        // same 20-pixel icon at double density.
        for (int ratio : {1, 2}) {
            const QString suffix = ratio == 1 ? QString() : QStringLiteral("@2x");
            icon.pixmap(QSize(20, 20), ratio)
                .save(dir->filePath(QString::fromLatin1(v.name) + suffix + QStringLiteral(".png")));
        }
    }
}

// Fusion, with the combo box arrows' images written just before the first combo box needs them: the
// style sheet polishes a widget through its base style before it reads the widget's images.
class ThemeArrowStyle : public QProxyStyle
{
public:
    using QProxyStyle::polish;
    using QProxyStyle::QProxyStyle;
    // Runs for each widget that gets polished, so the cast keeps the work to combo boxes. The
    // files must exist before the base polish returns. The using-declaration above keeps the
    // palette and application overloads of polish visible, which this override would otherwise
    // hide.
    void polish(QWidget *widget) override
    {
        if (qobject_cast<QComboBox *>(widget))
            writeComboArrows();
        QProxyStyle::polish(widget);
    }
};

} // namespace

void AppTheme::setTextScale(double scale)
{
    // NaN, infinity, zero and negative factors fall back to 1.0, so scaled() can multiply without
    // checking again.
    g_textScale = std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

double AppTheme::textScale()
{
    return g_textScale;
}

int AppTheme::scaled(int pixelSize)
{
    // Rounds to the nearest pixel: 14 at a scale of 1.25 is 17.5 and becomes 18, while 13 is 16.25
    // and becomes 16. The lower bound of 1 matters because QFont refuses a pixel size of zero or
    // less.
    return std::max(1, static_cast<int>(std::lround(pixelSize * g_textScale)));
}

// Takes the family and other traits from the application font but overwrites size, weight and
// spacing. Because the size is set and not multiplied, it makes no difference that apply() has
// already given the application font a scaled size.
QFont AppTheme::baseFont()
{
    QFont f = QApplication::font();
    f.setPixelSize(scaled(14));
    f.setWeight(QFont::Normal);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0);
    return f;
}

// Expects an unscaled size. It replaces the size that baseFont set, so the scale is applied once:
// 20 at a scale of 1.5 gives 30.
QFont AppTheme::customFont(int pixelSize, QFont::Weight weight)
{
    QFont f = baseFont();
    f.setPixelSize(scaled(pixelSize));
    f.setWeight(weight);
    return f;
}

QFont AppTheme::font(TextStyle style)
{
    const StyleSpec s = spec(style);
    QFont f = customFont(s.pixelSize, s.weight);
    // baseFont has already set the spacing to zero, so only a style with a spacing of its own
    // needs this call. The spacing is in absolute pixels and does not follow the text scale.
    if (s.letterSpacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, s.letterSpacing);
    return f;
}

QColor AppTheme::color(TextStyle style)
{
    return QColor::fromRgba(spec(style).color);
}

// These names form the link between setTextStyle, which stores them in the textStyle property, and
// the label rules in styleSheet(), which takes them from here too. Renaming one here changes both
// sides together; a selector typed by hand elsewhere would stop matching.
QString AppTheme::textStyleName(TextStyle style)
{
    using S = TextStyle;
    switch (style) {
    case S::HeadlineLarge:
        return QStringLiteral("headlineLarge");
    case S::HeadlineMedium:
        return QStringLiteral("headlineMedium");
    case S::TitleLarge:
        return QStringLiteral("titleLarge");
    case S::BodyLarge:
        return QStringLiteral("bodyLarge");
    case S::BodyMedium:
        return QStringLiteral("bodyMedium");
    case S::DialogTitle:
        return QStringLiteral("dialogTitle");
    case S::DialogContent:
        return QStringLiteral("dialogContent");
    case S::AppBarTitle:
        return QStringLiteral("appBarTitle");
    case S::ListTileTitle:
        return QStringLiteral("listTileTitle");
    case S::ListTileSubtitle:
        return QStringLiteral("listTileSubtitle");
    case S::ChipLabel:
        return QStringLiteral("chipLabel");
    case S::ButtonLabel:
        return QStringLiteral("buttonLabel");
    }
    return {};
}

// The common path for the properties that style sheet rules select on. Setting such a property
// directly with setProperty would store the value but leave an already polished widget with its
// old look. A null widget is ignored, so callers need not check.
void AppTheme::setStyleProperty(QWidget *widget, const char *name, const QVariant &value)
{
    if (!widget)
        return;
    widget->setProperty(name, value);
    // While s_polishLater is above zero, a widget that has not been polished yet is left alone:
    // its first polish will match the property stored just above. A widget already polished goes
    // on, because nothing else would make it match its rules again.
    if (s_polishLater > 0 && !widget->testAttribute(Qt::WA_WState_Polished))
        return;
    // Property selectors are matched at polish time only.
    widget->style()->unpolish(widget);
    // The style is asked to drop the old rules first and then to match anew; update() repaints the
    // widget with the result.
    widget->style()->polish(widget);
    widget->update();
}

// Takes the font from the style table. Use the overload with a font argument when a label needs
// the style's colour rule with a different font.
void AppTheme::setTextStyle(QWidget *widget, TextStyle style)
{
    setTextStyle(widget, style, font(style));
}

void AppTheme::setTextStyle(QWidget *widget, TextStyle style, const QFont &font)
{
    if (!widget)
        return;
    // Before the polish that matches the property: the style sheet keeps the font it finds then.
    widget->setFont(font);
    setStyleProperty(widget, "textStyle", textStyleName(style));
}

// Qt tool tips detect rich text by themselves, so text from data that happens to look like markup
// would be rendered instead of shown. Such text is escaped and wrapped as rich text on purpose;
// other text passes unchanged.
QString AppTheme::plainToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    // Escaping turns the angle brackets into entities, so tags appear as typed. Rich text would
    // normally collapse line breaks and runs of spaces; pre-wrap keeps them while still wrapping
    // long lines.
    return QStringLiteral("<p style=\"white-space: pre-wrap\">") + text.toHtmlEscaped()
        + QStringLiteral("</p>");
}

void AppTheme::markPage(QWidget *widget)
{
    if (!widget)
        return;
    // A subclass of QWidget does not paint a style sheet background by itself; this attribute
    // makes Qt draw it. Without it the page rule would match but show nothing on such a widget.
    widget->setAttribute(Qt::WA_StyledBackground, true);
    setStyleProperty(widget, "page", true);
}

// Carries the theme's colours to whatever is painted from the palette and not by a style sheet
// rule, such as custom painting or parts drawn by the base style. A colour changed here usually
// has a counterpart in styleSheet().
QPalette AppTheme::palette()
{
    QPalette p;
    // The alpha byte 0x61 is 97, and 97 / 255 is about 0.38. The style sheet uses the same value
    // for disabled text.
    const QColor disabledText = QColor::fromRgba(0x61FFFFFF); // white at 38 %
    p.setColor(QPalette::Window, background());
    p.setColor(QPalette::WindowText, textColor());
    p.setColor(QPalette::Base, fieldFill());
    p.setColor(QPalette::AlternateBase, surface());
    p.setColor(QPalette::Text, textColor());
    p.setColor(QPalette::PlaceholderText, mutedText());
    p.setColor(QPalette::Button, surface());
    p.setColor(QPalette::ButtonText, textColor());
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, primary());
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, primary());
    p.setColor(QPalette::LinkVisited, primary());
    p.setColor(QPalette::ToolTipBase, fieldFill());
    p.setColor(QPalette::ToolTipText, textColor());
    p.setColor(QPalette::Light, QColor::fromRgba(0xFF2A2A45));
    p.setColor(QPalette::Midlight, QColor::fromRgba(0xFF23233A));
    p.setColor(QPalette::Mid, QColor::fromRgba(0xFF1A1A2A));
    p.setColor(QPalette::Dark, QColor::fromRgba(0xFF0D0D15));
    p.setColor(QPalette::Shadow, Qt::black);
    // setColor without a group writes all groups, Disabled included. These three calls must
    // therefore come after the general ones for the same roles, which would otherwise overwrite
    // the dimmed text.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabledText);
    return p;
}

// Draws only an outline, leaving the content under it visible. The painter's pen, brush and render
// hints are restored, so it can be called in the middle of other painting.
void AppTheme::paintFocusRing(QPainter &painter, const QRectF &rect, qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(focusRing(), focusRingWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A pen draws half its width on each side of the path. Moving the path inwards by that half
    // keeps the ring inside the rectangle: a pen 2 wide moves it by 1. Without the inset, the
    // outer half could be cut off at the widget's edge.
    const qreal inset = focusRingWidth / 2.0;
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius, radius);
    painter.restore();
}

namespace {

// The dynamic property that remembers a widget's own text colour. setTextColor writes it and
// InkKeeper reads it; a valid value also means that the event filter is already installed.
const char *const kInkProperty = "_brevantaInk";

// Writes the colour to the three text roles, since labels, text views and buttons draw with
// different ones.
void applyInk(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    // When the colour is already in place, the palette is left untouched. This makes the call
    // cheap to repeat from the event filter and avoids another round of palette change events.
    if (palette.color(QPalette::WindowText) == color && palette.color(QPalette::Text) == color
        && palette.color(QPalette::ButtonText) == color)
        return;
    // As no group is given, the Disabled group gets the colour too, so such a widget does not dim
    // its text through the palette when disabled.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, color);
    widget->setPalette(palette);
}

// The style sheet resets a widget's palette when it polishes the widget (first shown, moved under
// another parent): the ink is put back afterwards.
class InkKeeper : public QObject
{
public:
    using QObject::QObject;
    // One filter object serves all the widgets, as it keeps no state of its own: each widget
    // carries its colour in the property.
    static InkKeeper *instance()
    {
        static QPointer<InkKeeper> keeper;
        // The application owns the keeper and deletes it when it is destroyed. The QPointer then
        // turns null, so a later application object gets a new keeper instead of a dangling
        // pointer.
        if (!keeper)
            keeper = new InkKeeper(QCoreApplication::instance());
        return keeper;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Polish || type == QEvent::StyleChange || type == QEvent::ParentChange) {
            // The unchecked cast holds because setTextColor, the one place that installs this
            // filter, takes a QWidget. Installing it on another kind of object would break this.
            auto *widget = static_cast<QWidget *>(watched);
            const QVariant ink = widget->property(kInkProperty);
            if (ink.isValid())
                applyInk(widget, ink.value<QColor>());
        }
        // Returning false passes the event on to the widget; returning true would swallow the
        // polish or style change itself.
        return false;
    }
};

} // namespace

// Works on its own copy of the colour, and replaces the colour's alpha instead of multiplying it.
// Values outside 0 to 1 are clamped.
QColor AppTheme::withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(std::clamp(alpha, 0.0, 1.0));
    return color;
}

// Writes a colour for the style sheet with a chosen opacity. A negative alpha means that the
// colour's own alpha is kept; other values are clamped to 1. White at 0.75 becomes rgba(255, 255,
// 255, 0.750).
QString AppTheme::rgba(const QColor &color, qreal alpha)
{
    const qreal a = alpha < 0 ? color.alphaF() : std::clamp(alpha, 0.0, 1.0);
    // The alpha is formatted by QString::number, which uses a decimal point whatever the locale; a
    // decimal comma would break the list of arguments.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(a, 'f', 3));
}

// The order of the rules is part of the result. Qt weighs a selector by its parts: a property and
// a state such as :hover count alike, and both count more than a type name. The heavier rule wins,
// and at equal weight the later one does. Moving a block, or adding a property to a selector, can
// therefore change the look of widgets that other blocks style.
QString AppTheme::styleSheet()
{
    const QString text = hex(textColor());
    const QString muted = hex(mutedText());
    const QString line = hex(hairline());
    const QString fill = hex(fieldFill());
    const QString surf = hex(surface());
    const QString prim = hex(primary());
    const QString err = hex(errorColor());
    const QString ok = hex(successColor());
    // The alpha byte 0x1f is 31, and 31 / 255 is about 0.12.
    const QString disabledBg = QStringLiteral("#1fffffff"); // white at 12 %
    const QString disabledFg = QStringLiteral("#61ffffff"); // white at 38 %
    // Font sizes go through this helper and follow the text scale. Paddings, radii and borders are
    // written as plain pixels and keep their size at any scale.
    auto px = [](int size) { return QString::number(scaled(size)) + QStringLiteral("px"); };

    QString css;
    // Pages and cards.
    css += QStringLiteral("QWidget[page=\"true\"] { background-color: %1; }\n").arg(hex(pageBackground()));
    // An arg() call with several strings fills that many numbers in one pass, and the next call
    // takes the lowest number left. The arguments must thus follow the numbering: surface for %1,
    // hairline for %2, then the radius for %3.
    css += QStringLiteral(
               "QFrame[card=\"true\"] { background-color: %1; border: 1px solid %2; border-radius: %3px; }\n")
               .arg(surf, line)
               .arg(cardRadius);
    // Children of a card draw on its surface.
    css += QStringLiteral("QFrame[card=\"true\"] QLabel { background: transparent; border: none; }\n");

    // Text styles and tones.
    for (auto style :
         {TextStyle::HeadlineLarge, TextStyle::HeadlineMedium, TextStyle::TitleLarge, TextStyle::BodyLarge,
          TextStyle::BodyMedium, TextStyle::DialogTitle, TextStyle::DialogContent, TextStyle::AppBarTitle,
          TextStyle::ListTileTitle, TextStyle::ListTileSubtitle, TextStyle::ChipLabel}) {
        // Sets the colour alone; the size and weight come from the font that setTextStyle puts on
        // the widget. ButtonLabel is not in the list, so a label with that style gets its font but
        // no colour rule here.
        css += QStringLiteral("QLabel[textStyle=\"%1\"] { color: %2; }\n")
                   .arg(textStyleName(style), hex(color(style)));
    }
    css += QStringLiteral("QLabel[tone=\"muted\"] { color: %1; }\n").arg(muted);
    css += QStringLiteral("QLabel[tone=\"error\"] { color: %1; }\n").arg(err);
    css += QStringLiteral("QLabel[tone=\"success\"] { color: %1; }\n").arg(ok);
    css += QStringLiteral("QLabel[tone=\"primary\"] { color: %1; }\n").arg(prim);
    css += QStringLiteral("QLabel[tone=\"text\"] { color: %1; }\n").arg(text);
    css += QStringLiteral("QLabel[tone=\"white\"] { color: #ffffff; }\n");
    css += QStringLiteral("QLabel[tone=\"whiteMuted\"] { color: %1; }\n").arg(rgba(Qt::white, 0.75));

    // Surfaces of the frame: bars, boxes, badges.
    css += QStringLiteral(
               "QFrame[bar=\"side\"] { background-color: %1; border: none; border-right: 1px solid %2; }\n")
               .arg(surf, line);
    css += QStringLiteral(
               "QFrame[bar=\"top\"] { background-color: %1; border: none; border-bottom: 1px solid %2; }\n")
               .arg(surf, line);
    css += QStringLiteral("QFrame[panel=\"field\"] { background-color: %1; border: 1px solid %2; "
                          "border-radius: %3px; }\n")
               .arg(fill, line)
               .arg(fieldRadius);
    css += QStringLiteral("QFrame[glass=\"true\"] { background-color: %1; border: 1px solid %2; "
                          "border-radius: 20px; }\n")
               .arg(rgba(Qt::black, 0.35), rgba(Qt::white, 0.15));
    css += QStringLiteral(
               "QFrame[segmented=\"true\"] { background-color: %1; border: none; border-radius: %2px; }\n")
               .arg(fill)
               .arg(fieldRadius);
    css += QStringLiteral("QFrame[divider=\"true\"] { background-color: %1; border: none; }\n").arg(line);
    css += QStringLiteral("QLabel[badge=\"primary\"] { color: %1; background-color: %2; border-radius: 8px;"
                          " padding: 4px 10px; }\n")
               .arg(prim, rgba(primary(), 0.15));
    css += QStringLiteral(
               "QLabel[iconTile=\"primary\"] { color: %1; background-color: %2; border-radius: 10px; }\n")
               .arg(prim, rgba(primary(), 0.15));
    css += QStringLiteral(
               "QLabel[avatar=\"true\"] { color: #ffffff; background-color: %1; border-radius: 18px; }\n")
               .arg(prim);

    // Buttons: raised by default, outlined and text by property.
    css += QStringLiteral(
               "QPushButton { background-color: %1; color: #ffffff; border: none; border-radius: %2px;"
               " padding: 12px 20px; font-size: %3; font-weight: 700; }\n")
               .arg(prim)
               .arg(buttonRadius)
               .arg(px(14));
    css += QStringLiteral("QPushButton:hover { background-color: %1; }\n").arg(hex(primary().lighter(112)));
    // Placed after the hover rule of equal weight, because a button being pressed is normally
    // under the pointer as well and the later rule has to win.
    css += QStringLiteral("QPushButton:pressed { background-color: %1; }\n").arg(hex(primary().darker(115)));
    css += QStringLiteral("QPushButton:focus { outline: none; }\n");
    css += QStringLiteral("QPushButton:disabled { background-color: %1; color: %2; }\n")
               .arg(disabledBg, disabledFg);
    // This weighs as much as the general :hover, :pressed and :disabled rules above and stands
    // after them, so its transparent background and text colour override theirs. That is why the
    // variant needs hover and disabled rules of its own below.
    css += QStringLiteral("QPushButton[variant=\"outlined\"] { background-color: transparent; color: %1;"
                          " border: 1px solid %2; }\n")
               .arg(text, line);
    css += QStringLiteral("QPushButton[variant=\"outlined\"]:hover { background-color: #0dffffff; }\n");
    css += QStringLiteral(
               "QPushButton[variant=\"outlined\"]:disabled { color: %1; background-color: transparent; }\n")
               .arg(disabledFg);
    css += QStringLiteral(
               "QPushButton[variant=\"text\"] { background-color: transparent; color: %1; padding: 8px 12px;"
               " font-weight: 600; }\n")
               .arg(prim);
    css += QStringLiteral("QPushButton[variant=\"text\"]:hover { background-color: #146366f1; }\n");
    css += QStringLiteral(
               "QPushButton[variant=\"text\"]:disabled { color: %1; background-color: transparent; }\n")
               .arg(disabledFg);
    // Follows the text variant so that, at equal weight, it removes just the side paddings and
    // leaves the top and bottom ones. The label then lines up with the text around it.
    css += QStringLiteral("QPushButton[flush=\"true\"] { padding-left: 0px; padding-right: 0px; }\n");
    css += QStringLiteral(
               "QPushButton[variant=\"danger\"] { background-color: %1; color: %2; border: 1px solid %3;"
               " padding: 10px 16px; }\n")
               .arg(rgba(errorColor(), 0.10), err, rgba(errorColor(), 0.6));
    css += QStringLiteral("QPushButton[variant=\"danger\"]:hover { background-color: %1; }\n")
               .arg(rgba(errorColor(), 0.18));
    // A busy button keeps its size; its spinner stands where the label was.
    css += QStringLiteral(
        "QPushButton[busy=\"true\"], QPushButton[busy=\"true\"]:disabled { color: transparent; }\n");
    // Chips.
    css += QStringLiteral(
               "QPushButton[chip=\"true\"] { background-color: %1; color: %2; border: 1px solid %3;"
               " border-radius: %4px; padding: 6px 12px; font-size: %5; font-weight: 400; }\n")
               .arg(fill, text, line)
               .arg(chipRadius)
               .arg(px(12));
    // %1 occurs twice and one argument fills both places, so the border takes the fill's colour
    // and disappears into it.
    css += QStringLiteral("QPushButton[chip=\"true\"]:checked { background-color: %1; color: #ffffff; "
                          "border-color: %1; }\n")
               .arg(prim);
    css += QStringLiteral("QPushButton[chip=\"true\"]:disabled { color: %1; }\n").arg(disabledFg);

    // Tinted boxes and outlined buttons in a meaning colour (the overview's strips and summaries, the
    // decision buttons of requests and payments).
    const struct
    {
        const char *name;
        QColor color;
    } meanings[] = {{"primary", primary()},  {"success", successColor()}, {"warning", warning()},
                    {"error", errorColor()}, {"info", standardBlue()},    {"muted", mutedText()}};
    // Each name yields a tinted frame, selected by tint, and an outlined button, selected by
    // variant and tone together. The fill is the colour at 10 % and the frame's border the same
    // colour at 30 %.
    for (const auto &m : meanings) {
        const QString name = QString::fromLatin1(m.name);
        css += QStringLiteral("QFrame[tint=\"%1\"] { background-color: %2; border: 1px solid %3;"
                              " border-radius: %4px; }\n")
                   .arg(name, rgba(m.color, 0.1), rgba(m.color, 0.3))
                   .arg(fieldRadius);
        css += QStringLiteral("QFrame[tint=\"%1\"] QLabel { background: transparent; border: none; }\n")
                   .arg(name);
        css += QStringLiteral(
                   "QPushButton[variant=\"outlined\"][tone=\"%1\"] { background-color: transparent;"
                   " color: %2; border: 1px solid %2; }\n")
                   .arg(name, hex(m.color));
        // The toned rule just above weighs as much as the plain outlined hover rule and comes
        // later, so it would keep the background transparent under the pointer. This heavier rule
        // brings the hover tint back.
        css += QStringLiteral(
                   "QPushButton[variant=\"outlined\"][tone=\"%1\"]:hover { background-color: %2; }\n")
                   .arg(name, rgba(m.color, 0.1));
        // Must stay before the busy rule that follows. That rule has three properties and this one
        // has two plus a state, which weigh the same, so the order decides that a busy, disabled
        // button keeps its label hidden.
        css += QStringLiteral("QPushButton[variant=\"outlined\"][tone=\"%1\"]:disabled { background-color:"
                              " transparent; color: %2; border-color: %3; }\n")
                   .arg(name, disabledFg, disabledBg);
        // A busy button shows its spinner alone.
        css += QStringLiteral(
                   "QPushButton[busy=\"true\"][variant=\"outlined\"][tone=\"%1\"] { color: transparent; }\n")
                   .arg(name);
    }
    // A filled button in the info tone. It names one property, so the outlined info rules from the
    // loop, with two, still win on an outlined button although they stand earlier.
    css += QStringLiteral("QPushButton[tone=\"info\"] { background-color: %1; color: #ffffff; }\n")
               .arg(hex(standardBlue()));
    css += QStringLiteral("QPushButton[tone=\"info\"]:hover { background-color: %1; }\n")
               .arg(hex(standardBlue().lighter(112)));
    css += QStringLiteral("QPushButton[tone=\"info\"]:disabled { background-color: %1; color: %2; }\n")
               .arg(disabledBg, disabledFg);
    // Has the same weight as the disabled rule above, and hides the label of a busy button that is
    // also disabled only because it comes after it.
    css += QStringLiteral("QPushButton[busy=\"true\"][tone=\"info\"] { color: transparent; }\n");
    // The segments of a SegmentedBar (on a segmented="true" track): the chosen one filled, the others plain.
    css += QStringLiteral("QPushButton[segment=\"true\"] { background-color: transparent; color: %1;"
                          " padding: 10px 12px; font-weight: 600; }\n")
               .arg(muted);
    css += QStringLiteral("QPushButton[segment=\"true\"]:hover { background-color: #0dffffff; }\n");
    // Comes after the hover rule of equal weight, so the chosen segment stays filled while the
    // pointer is over it.
    css += QStringLiteral("QPushButton[segment=\"true\"]:checked { background-color: %1; color: #ffffff; }\n")
               .arg(prim);
    // Icon-only buttons.
    css += QStringLiteral("QToolButton { background: transparent; border: none; border-radius: 18px; "
                          "padding: 6px; color: %1; }\n")
               .arg(text);
    css += QStringLiteral("QToolButton:hover { background-color: #14ffffff; }\n");
    // After the hover rule for the same reason as with push buttons: both states hold during a
    // press.
    css += QStringLiteral("QToolButton:pressed { background-color: #24ffffff; }\n");

    // --- Looks of the administrators' student screens ---
    // Small buttons of a heading row; outlined buttons with a coloured edge and label, and filled ones in
    // a colour of their own, by the property "accent".
    css += QStringLiteral("QPushButton[small=\"true\"] { padding: 7px 12px; font-size: %1; }\n").arg(px(13));
    const struct
    {
        const char *name;
        QColor color;
    } accents[] = {
        {"success", successColor()}, {"primary", primary()}, {"violet", violet()}, {"error", errorColor()}};
    // An accent takes effect only together with variant outlined or filled true; on its own it
    // changes nothing here. The outlined form uses the colour for edge and label, the filled form
    // for the background, with a hover colour made 12 % lighter.
    for (const auto &a : accents) {
        const QString name = QString::fromLatin1(a.name);
        css += QStringLiteral(
                   "QPushButton[variant=\"outlined\"][accent=\"%1\"] { color: %2; border-color: %2; }\n")
                   .arg(name, hex(a.color));
        css += QStringLiteral(
                   "QPushButton[variant=\"outlined\"][accent=\"%1\"]:hover { background-color: %2; }\n")
                   .arg(name, rgba(a.color, 0.1));
        css += QStringLiteral("QPushButton[filled=\"true\"][accent=\"%1\"] { background-color: %2; }\n")
                   .arg(name, hex(a.color));
        css += QStringLiteral("QPushButton[filled=\"true\"][accent=\"%1\"]:hover { background-color: %2; }\n")
                   .arg(name, hex(a.color.lighter(112)));
    }
    // The bare [accent] matches whichever accent is set, so one rule covers the whole table. Two
    // properties and a state outweigh the accent colours above, so a disabled button is grey in
    // each of them.
    css += QStringLiteral("QPushButton[variant=\"outlined\"][accent]:disabled, QPushButton[filled=\"true\"]"
                          "[accent]:disabled { background-color: %1; color: %2; border-color: %1; }\n")
               .arg(disabledBg, disabledFg);
    // An orange-tinted box of things waiting for a decision, and orange text.
    css += QStringLiteral("QFrame[notice=\"warning\"] { background-color: %1; border: 1px solid %2;"
                          " border-radius: %3px; }\n")
               .arg(rgba(warning(), 0.1), rgba(warning(), 0.3))
               .arg(buttonRadius);
    css += QStringLiteral("QFrame[notice=\"warning\"] QLabel { background: transparent; border: none; }\n");
    css += QStringLiteral("QLabel[tone=\"warning\"] { color: %1; }\n").arg(hex(warning()));
    // --- end ---

    // Input fields: filled, radius 12; hairline while enabled, indigo when focused. The padding shrinks
    // as the border grows so the text does not move on focus.
    const QString fields = QStringLiteral(
        "QLineEdit, QTextEdit, QPlainTextEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit, QTimeEdit");
    // The selector list is itself an argument, so the rule applies to each of the field types
    // named in it. Its selectors consist of a type alone, which lets any property or state rule
    // below override it.
    css += QStringLiteral("%1 { background-color: %2; color: %3; border: 1px solid %4; border-radius: %5px;"
                          " padding: 11px 12px; font-size: %6; selection-background-color: %7; "
                          "selection-color: #ffffff; }\n")
               .arg(fields, fill, text, line)
               .arg(fieldRadius)
               .arg(px(14), prim);
    QString focused;
    QString disabled;
    QString invalid;
    // A state belongs to a single selector, not to the whole comma list: adding :focus once at the
    // end would reach only QTimeEdit. The loop therefore gives each type its own suffix, as in
    // QLineEdit:focus, QTextEdit:focus and so on. The empty check avoids a leading comma, which
    // would make the rule invalid.
    for (const QString &type : fields.split(QStringLiteral(", "))) {
        focused += (focused.isEmpty() ? QString() : QStringLiteral(", ")) + type + QStringLiteral(":focus");
        disabled
            += (disabled.isEmpty() ? QString() : QStringLiteral(", ")) + type + QStringLiteral(":disabled");
        invalid += (invalid.isEmpty() ? QString() : QStringLiteral(", ")) + type
            + QStringLiteral("[error=\"true\"]");
    }
    // Border plus padding stays the same: 1 + 11 and 2 + 10 are both 12 vertically, 1 + 12 and 2 +
    // 11 are both 13 at the sides. Change one of these numbers and its partner has to change too.
    css += QStringLiteral("%1 { border: 2px solid %2; padding: 10px 11px; }\n").arg(focused, prim);
    css += QStringLiteral("%1 { border: 1px solid %2; }\n").arg(invalid, err);
    // The border is transparent instead of absent, which keeps the field's size. Standing after
    // the error rule at equal weight, it also hides the red border of a field while that field is
    // disabled.
    css += QStringLiteral("%1 { border: 1px solid transparent; color: %2; }\n").arg(disabled, disabledFg);
    // Overrides the general padding because it comes later at the same weight, but the focus rule
    // above is heavier. The multi-line focus rule further down therefore sets 5 and 7: 2 + 5
    // equals 1 + 6, and 2 + 7 equals 1 + 8.
    css += QStringLiteral("QTextEdit, QPlainTextEdit { padding: 6px 8px; }\n");
    css += QStringLiteral("QComboBox::drop-down { border: none; background: transparent; width: 32px; }\n");
    // The open list drops below the field as a plain list: the style's menu-like popup sized a short list
    // a little too small and scrolled it behind arrows.
    css += QStringLiteral("QComboBox { combobox-popup: 0; }\n");
    // This creates the folder, not the images. The rules below name files that writeComboArrows
    // adds later, so the paths have to be built from the same folder and names.
    const QTemporaryDir *arrowFolder = comboArrowFolder();
    const QString arrows = arrowFolder ? arrowFolder->path() : QString();
    // Without a usable temporary folder the arrow rules are left out, so the sheet never refers to
    // an image under an empty path.
    if (!arrows.isEmpty()) {
        css += QStringLiteral("QComboBox::down-arrow { image: url(\"%1/expand_more.png\"); width: 20px; "
                              "height: 20px; }\n")
                   .arg(arrows);
        css += QStringLiteral(
                   "QComboBox::down-arrow:disabled { image: url(\"%1/expand_more_disabled.png\"); }\n")
                   .arg(arrows);
    }
    css += QStringLiteral(
               "QComboBox QAbstractItemView { background-color: %1; color: %2; border: 1px solid %3;"
               " selection-background-color: %4; selection-color: #ffffff; outline: none; padding: 4px; }\n")
               .arg(fill, text, line, prim);
    css += QStringLiteral("QLabel[fieldCaption=\"true\"] { color: %1; font-size: %2; }\n").arg(text, px(14));

    // The open list's rows: the current one in the accent, the one under the pointer tinted.
    css += QStringLiteral(
               "QComboBox QAbstractItemView::item { min-height: 24px; padding: 2px 8px; border: none;"
               " border-radius: 6px; background: transparent; color: %1; }\n"
               "QComboBox QAbstractItemView::item:hover { background-color: %2; color: %1; }\n"
               "QComboBox QAbstractItemView::item:selected { background-color: %3; color: #ffffff; }\n")
               .arg(text, line, prim);
    // List tiles: no tile or selection background.
    css += QStringLiteral("QListView, QListWidget, QTreeView, QTableView { background: transparent; border: "
                          "none; color: %1;"
                          " outline: none; }\n")
               .arg(text);
    // These selectors also match the list inside a combo box, which is a QListView. The combo box
    // rules above still win there, since naming the enclosing QComboBox makes them heavier for the
    // plain, hovered and selected rows alike.
    css += QStringLiteral(
               "QListView::item, QListView::item:selected, QListView::item:hover { background: transparent;"
               " color: %1; }\n")
               .arg(text);
    css += QStringLiteral("QHeaderView::section { background-color: %1; color: %2; border: none; "
                          "border-bottom: 1px solid %3;"
                          " padding: 8px; }\n")
               .arg(surf, muted, line);

    // Tab bars.
    css += QStringLiteral("QTabWidget::pane { border: none; }\n");
    // The transparent bottom border reserves the 2 pixels that the selected tab's underline uses,
    // so a label does not move when its tab is chosen.
    css += QStringLiteral(
               "QTabBar::tab { background: transparent; color: %1; padding: 10px 16px; border: none;"
               " border-bottom: 2px solid transparent; font-size: %2; font-weight: 600; }\n")
               .arg(muted, px(14));
    css += QStringLiteral("QTabBar::tab:selected { color: %1; border-bottom: 2px solid %1; }\n").arg(prim);

    // App bars, menus, tool tips, scroll bars.
    css += QStringLiteral("QWidget[appBar=\"true\"] { background: transparent; }\n");
    css += QStringLiteral("QMenu { background-color: %1; color: %2; border: 1px solid %3; padding: 4px; }\n")
               .arg(surf, text, line);
    css += QStringLiteral("QMenu::item { padding: 8px 16px; border-radius: 6px; }\n");
    css += QStringLiteral("QMenu::item:selected { background-color: %1; }\n").arg(fill);
    css += QStringLiteral(
               "QToolTip { background-color: %1; color: %2; border: 1px solid %3; padding: 6px 8px; }\n")
               .arg(fill, text, line);
    css += QStringLiteral("QScrollArea { background: transparent; border: none; }\n");
    // The steps follow the structure of a scroll area: the area, its viewport, then the content
    // widget. Only content marked with scrollContent is made transparent, so a page that paints
    // its own background keeps it.
    css += QStringLiteral(
        "QScrollArea > QWidget > QWidget[scrollContent=\"true\"] { background: transparent; }\n");
    css += QStringLiteral("QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }\n");
    css += QStringLiteral("QScrollBar:horizontal { background: transparent; height: 8px; margin: 2px; }\n");
    // The minimum length keeps the handle large enough to grab when the content is very long. It
    // is given for both directions because one rule serves vertical and horizontal bars.
    css += QStringLiteral(
        "QScrollBar::handle { background-color: #33ffffff; border-radius: 2px; min-height: 24px;"
        " min-width: 24px; }\n");
    css += QStringLiteral("QScrollBar::handle:hover { background-color: #55ffffff; }\n");
    // Zero size removes the arrow buttons at the ends of the bar.
    css += QStringLiteral("QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }\n");
    css += QStringLiteral("QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }\n");

    // The error banner of a dialog and every other box that holds a failure text: red at 15 % with a
    // border at 50 %.
    css += QStringLiteral("QFrame#dialogError, QFrame[errorBox=\"true\"] { background-color: %1;"
                          " border: 1px solid %2; border-radius: 8px; }\n")
               .arg(rgba(errorColor(), 0.15), rgba(errorColor(), 0.5));
    // Naming the box and the label makes this heavier than a label's own tone or textStyle rule,
    // so text in an error box is red whatever those properties say.
    css += QStringLiteral("QFrame#dialogError QLabel, QFrame[errorBox=\"true\"] QLabel { color: %1;"
                          " background: transparent; border: none; }\n")
               .arg(err);
    // Its counterpart for a success the service worded: green, alike.
    css += QStringLiteral("QFrame[noticeBox=\"true\"] { background-color: %1; border: 1px solid %2;"
                          " border-radius: 8px; }\n")
               .arg(rgba(successColor(), 0.15), rgba(successColor(), 0.5));
    // Outweighs the labels' tone and textStyle rules in the same way as the error box rule.
    css += QStringLiteral("QFrame[noticeBox=\"true\"] QLabel { color: %1; background: transparent;"
                          " border: none; }\n")
               .arg(hex(successColor()));

    // --- Record screens: buttons in a meaning colour ---
    {
        const struct
        {
            const char *tone;
            QColor fill;
            QColor text;
        } filled[] = {{"success", successColor(), Qt::white},
                      {"highlight", hue(Hue::Yellow, 400), Qt::black},
                      // Requests that an administrator reviews; dark text keeps amber readable.
                      {"amber", amberDark(), QColor(0x1a, 0x1a, 0x1a)}};
        // Each row sets its own text colour, as white would be hard to read on yellow or amber.
        // These rules name one property and stand after the plain outlined rule, so they would
        // fill an outlined button too; the two-property rules of the next table prevent that for
        // its tones.
        for (const auto &t : filled) {
            const QString name = QString::fromLatin1(t.tone);
            css += QStringLiteral("QPushButton[tone=\"%1\"] { background-color: %2; color: %3; }\n")
                       .arg(name, hex(t.fill), hex(t.text));
            css += QStringLiteral("QPushButton[tone=\"%1\"]:hover { background-color: %2; }\n")
                       .arg(name, hex(t.fill.lighter(112)));
            css += QStringLiteral("QPushButton[tone=\"%1\"]:disabled { background-color: %2; color: %3; }\n")
                       .arg(name, disabledBg, disabledFg);
            // The first selector equals the disabled rule in weight and wins by standing later;
            // the second is heavier still. Either way the label stays hidden while the button is
            // busy.
            css += QStringLiteral("QPushButton[busy=\"true\"][tone=\"%1\"], "
                                  "QPushButton[busy=\"true\"][tone=\"%1\"]:disabled"
                                  " { color: transparent; }\n")
                       .arg(name);
        }
        const struct
        {
            const char *tone;
            QColor color;
        } outlined[] = {{"success", successColor()}, {"info", secondary()}};
        // The selectors are the same as in the meanings loop and stand later, so these colours
        // win. An outlined info button thus uses secondary() here, not the standardBlue() given
        // there.
        for (const auto &t : outlined) {
            const QString name = QString::fromLatin1(t.tone);
            css += QStringLiteral(
                       "QPushButton[variant=\"outlined\"][tone=\"%1\"] { background-color: transparent;"
                       " color: %2; border: 1px solid %2; }\n")
                       .arg(name, hex(t.color));
            css += QStringLiteral(
                       "QPushButton[variant=\"outlined\"][tone=\"%1\"]:hover { background-color: %2; }\n")
                       .arg(name, rgba(t.color, 0.1));
            css += QStringLiteral(
                       "QPushButton[variant=\"outlined\"][tone=\"%1\"]:disabled { background-color:"
                       " transparent; color: %2; border-color: %2; }\n")
                       .arg(name, disabledFg);
        }
        css += QStringLiteral("QPushButton[dense=\"true\"] { padding: 10px 10px; }\n");
    }
    // --- Dialogs, pickers and form fields ---
    // Buttons in a meaning colour: filled, or coloured text with variant "text" (the confirming
    // button of a question, a green or red primary button).
    const struct
    {
        const char *tone;
        QColor color;
    } tones[] = {{"error", errorColor()}, {"success", successColor()}, {"warning", warning()}};
    // The success selectors repeat those of the filled table above and come later, so a new fill
    // colour for success takes effect only if it is made here. Error and warning get their filled
    // look from this loop alone.
    for (const auto &t : tones) {
        const QString name = QString::fromLatin1(t.tone);
        const QString c = hex(t.color);
        css += QStringLiteral("QPushButton[tone=\"%1\"] { background-color: %2; color: #ffffff; }\n")
                   .arg(name, c);
        css += QStringLiteral("QPushButton[tone=\"%1\"]:hover { background-color: %2; }\n")
                   .arg(name, hex(t.color.lighter(112)));
        css += QStringLiteral("QPushButton[tone=\"%1\"]:disabled { background-color: %2; color: %3; }\n")
                   .arg(name, disabledBg, disabledFg);
        // The filled rule at the top of this loop weighs as much as the text variant's rule and
        // comes later, so it would paint a text button solid. Naming both properties restores the
        // transparent background and colours the label instead.
        css += QStringLiteral("QPushButton[variant=\"text\"][tone=\"%1\"] { background-color: transparent;"
                              " color: %2; }\n")
                   .arg(name, c);
        css += QStringLiteral("QPushButton[variant=\"text\"][tone=\"%1\"]:hover { background-color: %2; }\n")
                   .arg(name, rgba(t.color, 0.08));
        css += QStringLiteral("QPushButton[variant=\"text\"][tone=\"%1\"]:disabled { background-color:"
                              " transparent; color: %2; }\n")
                   .arg(name, disabledFg);
        css += QStringLiteral(
                   "QPushButton[busy=\"true\"][tone=\"%1\"], QPushButton[busy=\"true\"][tone=\"%1\"]:"
                   "disabled { color: transparent; }\n")
                   .arg(name);
    }
    // The chips of a field in error have a red border.
    css += QStringLiteral("QPushButton[chip=\"true\"][error=\"true\"] { border-color: %1; }\n").arg(err);
    // A field in error still shows when it has the focus: its red border thickens.
    QString invalidFocused;
    // Built per type like the lists above. A property and a state together outweigh both the focus
    // rule and the error rule. Without this, the error rule would win over the focus border and
    // leave a red border of 1 pixel with the smaller focus padding, moving the text.
    for (const QString &type : fields.split(QStringLiteral(", ")))
        invalidFocused += (invalidFocused.isEmpty() ? QString() : QStringLiteral(", ")) + type
            + QStringLiteral("[error=\"true\"]:focus");
    css += QStringLiteral("%1 { border: 2px solid %2; padding: 10px 11px; }\n").arg(invalidFocused, err);
    // Multi-line text keeps its own padding when focused.
    css += QStringLiteral("QTextEdit:focus, QPlainTextEdit:focus, QTextEdit[error=\"true\"]:focus,"
                          " QPlainTextEdit[error=\"true\"]:focus { padding: 5px 7px; }\n");
    // The hour and minute boxes of the time picker.
    css += QStringLiteral("QSpinBox[timeBox=\"true\"], QSpinBox[timeBox=\"true\"]:focus { font-size: %1;"
                          " font-weight: 600; padding: 0px; }\n")
               .arg(px(40));

    // --- Admin branch, staff and gallery panels ---
    // A label in the warning orange (counts, a pending figure).
    css += QStringLiteral("QLabel[tone=\"warning\"] { color: %1; }\n").arg(hex(warning()));
    // The current row of a list of field-coloured rows: tinted and bordered in the primary colour.
    css += QStringLiteral(
               "QFrame[panel=\"field\"][current=\"true\"] { background-color: %1; border: 1px solid %2; }\n")
               .arg(rgba(primary(), 0.12), hex(primary()));
    // A dark box behind an image preview (banner, gallery tile).
    css += QStringLiteral("QFrame[imageBox=\"true\"] { background-color: %1; border: 1px solid %2; "
                          "border-radius: %3px; }\n")
               .arg(hex(background()), rgba(Qt::white, 0.1))
               .arg(fieldRadius);
    // --- end ---
    return css;
}

// --- Hues and looks of the record screens ---

QColor AppTheme::hue(Hue hue, int shade)
{
    // Shades 50, 100 ... 900, 950.
    static constexpr int kShades[] = {50, 100, 200, 300, 400, 500, 600, 700, 800, 900, 950};
    // A row is chosen by the number of the Hue enumerator, so the rows must stay in the order of
    // that enum, and a new hue needs its row at the matching place. The columns follow kShades. A
    // row with fewer than 11 values would compile and be filled up with zeros, which are fully
    // transparent.
    static constexpr QRgb kTable[][11] = {
        // Slate
        {0xFFF8FAFC, 0xFFF1F5F9, 0xFFE2E8F0, 0xFFCBD5E1, 0xFF94A3B8, 0xFF64748B, 0xFF475569, 0xFF334155,
         0xFF1E293B, 0xFF0F172A, 0xFF020617},
        // Indigo
        {0xFFEEF2FF, 0xFFE0E7FF, 0xFFC7D2FE, 0xFFA5B4FC, 0xFF818CF8, 0xFF6366F1, 0xFF4F46E5, 0xFF4338CA,
         0xFF3730A3, 0xFF312E81, 0xFF1E1B4B},
        // Green
        {0xFFF0FDF4, 0xFFDCFCE7, 0xFFBBF7D0, 0xFF86EFAC, 0xFF4ADE80, 0xFF22C55E, 0xFF16A34A, 0xFF15803D,
         0xFF166534, 0xFF14532D, 0xFF052E16},
        // Cyan
        {0xFFECFEFF, 0xFFCFFAFE, 0xFFA5F3FC, 0xFF67E8F9, 0xFF22D3EE, 0xFF06B6D4, 0xFF0891B2, 0xFF0E7490,
         0xFF155E75, 0xFF164E63, 0xFF083344},
        // Amber
        {0xFFFFFBEB, 0xFFFEF3C7, 0xFFFDE68A, 0xFFFCD34D, 0xFFFBBF24, 0xFFF59E0B, 0xFFD97706, 0xFFB45309,
         0xFF92400E, 0xFF78350F, 0xFF451A03},
        // Yellow
        {0xFFFEFCE8, 0xFFFEF9C3, 0xFFFEF08A, 0xFFFDE047, 0xFFFACC15, 0xFFEAB308, 0xFFCA8A04, 0xFFA16207,
         0xFF854D0E, 0xFF713F12, 0xFF422006},
        // Red
        {0xFFFEF2F2, 0xFFFEE2E2, 0xFFFECACA, 0xFFFCA5A5, 0xFFF87171, 0xFFEF4444, 0xFFDC2626, 0xFFB91C1C,
         0xFF991B1B, 0xFF7F1D1D, 0xFF450A0A},
        // Blue
        {0xFFEFF6FF, 0xFFDBEAFE, 0xFFBFDBFE, 0xFF93C5FD, 0xFF60A5FA, 0xFF3B82F6, 0xFF2563EB, 0xFF1D4ED8,
         0xFF1E40AF, 0xFF1E3A8A, 0xFF172554},
        // Blue grey
        {0xFFECEFF1, 0xFFCFD8DC, 0xFFB0BEC5, 0xFF90A4AE, 0xFF78909C, 0xFF607D8B, 0xFF546E7A, 0xFF455A64,
         0xFF37474F, 0xFF263238, 0xFF1A2327},
    };
    // Finds the nearest listed shade, so any integer is accepted: 420 gives 400 and 1000 gives
    // 950. The strict comparison keeps the earlier entry on a tie, so 150, equally far from 100
    // and 200, gives 100.
    int best = 0;
    for (int i = 1; i < 11; ++i)
        if (std::abs(kShades[i] - shade) < std::abs(kShades[best] - shade))
            best = i;
    // Yellow at 400, as the highlight button uses it, picks column 4 of its row: 0xFFFACC15. The
    // row number is not checked, so the enum value has to be one with a row.
    return QColor::fromRgba(kTable[static_cast<int>(hue)][best]);
}

void AppTheme::setTextColor(QWidget *widget, const QColor &color)
{
    if (!widget)
        return;
    // Kept across re-polishes, which reset the palette.
    if (!widget->property(kInkProperty).isValid())
        widget->installEventFilter(InkKeeper::instance());
    // Stored before the palette changes, so an event that reaches InkKeeper meanwhile finds the
    // new colour and not the previous one.
    widget->setProperty(kInkProperty, color);
    applyInk(widget, color);
}

// The button must be repolished for the tone to show, hence the helper. A name that no rule in
// styleSheet() mentions gives the look the button would have without a tone.
void AppTheme::setButtonTone(QWidget *button, const QString &tone)
{
    setStyleProperty(button, "tone", tone);
}

// Starts from the system's fixed-width font instead of baseFont, because the family is what
// matters here. The size is unscaled on input, as in customFont.
QFont AppTheme::monospaceFont(int pixelSize, QFont::Weight weight)
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(scaled(pixelSize));
    f.setWeight(weight);
    return f;
}

// --- end ---

void AppTheme::apply(QApplication &app)
{
    // The icon fonts load with the first icon drawn, not here: the first window may show none.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(new ThemeArrowStyle(fusion));
    // Follows the style, whose standard palette it replaces. If Fusion cannot be created, the
    // current style stays and the combo arrow files are not written, since ThemeArrowStyle is what
    // triggers that.
    app.setPalette(palette());
    // Only the size changes; the family stays the one the application already has. Fonts made
    // later by baseFont inherit that family.
    QFont f = app.font();
    f.setPixelSize(scaled(14));
    app.setFont(f);
    // The sheet comes after the style, palette and font, so widgets are polished against the
    // finished set. Its text is a snapshot: after a later setTextScale, the sheet has to be built
    // and installed again for its font sizes to follow.
    app.setStyleSheet(styleSheet());
    KeyboardFocus::install(app);
}

} // namespace brevanta
