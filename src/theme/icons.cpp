/*
 * Turns icon names into QIcons that paint one character of an icon font. A name is looked up in a
 * table for its code point, which becomes a short string held by an icon engine; the engine paints
 * it on demand in the colour and style given at creation. Both fonts live in one shared state and
 * load on first use, which has to come after a QGuiApplication exists. An unknown name travels
 * through as an empty string and ends as a null icon that paints nothing.
 */
#include "theme/icons.h"

#include "brevanta_config.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace brevanta {

namespace {

struct IconEntry
{
    std::string_view name;
    char32_t codepoint;
};

// Must stay sorted by name in byte order, because codepoint() searches it by halving; an entry out
// of place may not be found.
constexpr IconEntry kIcons[] = {
#include "theme/material_icon_table.inc"
};

const QString kSystemFont
    = QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
const QString kBundledFont = QStringLiteral("MaterialIcons-Regular.ttf");
// Built into the program (src/theme/fonts).
const QString kOutlinedFont = QStringLiteral(":/brevanta/fonts/MaterialIconsOutlined-Regular.otf");
// Qt lays a push button's icon out this far from its label.
constexpr int kQtIconGap = 4;

// Each font loads when an icon of its style is first asked for.
struct FontState
{
    // Records the attempt, not its success, so a missing font is neither searched for nor warned
    // about again.
    bool tried = false;
    bool outlinedTried = false;
    QString family;
    QString outlinedFamily;
};

// Returns the first family in the font file, or an empty string if the file is missing or Qt can't
// load it.
QString loadFamily(const QString &path)
{
    if (!QFile::exists(path))
        return {};
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    return families.value(0);
}

FontState &fontState()
{
    static FontState state;
    return state;
}

// Keeps no font of its own but asks Icons::font at each paint, so creating an icon loads nothing.
class GlyphIconEngine : public QIconEngine
{
public:
    // A leading icon draws its glyph in the square at the left of its rect; the rest is the gap to the
    // label.
    GlyphIconEngine(QString glyph, QColor color, int size, Icons::Style style, bool leading)
        : m_glyph(std::move(glyph))
        , m_color(std::move(color))
        , m_size(size)
        , m_style(style)
        , m_leading(leading)
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        if (m_glyph.isEmpty())
            return;
        QColor c = m_color;
        // Scales the colour's own opacity instead of replacing it: a colour at 0.5 is drawn at
        // 0.19 when disabled.
        if (mode == QIcon::Disabled)
            c.setAlphaF(c.alphaF() * 0.38);
        painter->save();
        painter->setRenderHint(QPainter::TextAntialiasing);
        painter->setPen(c);
        const int side = std::min(rect.width(), rect.height());
        painter->setFont(Icons::font(side, m_style));
        painter->drawText(m_leading ? QRect(rect.topLeft(), QSize(side, rect.height())) : rect,
                          Qt::AlignCenter, m_glyph);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The size counts as logical pixels: 24x24 at scale 2 gives a 48x48 pixmap, still painted
        // in 24x24 coordinates. The ratio has to be set before the painter opens on the pixmap.
        const qreal ratio = scale > 0 ? scale : 1.0;
        QPixmap pm(size * ratio);
        pm.fill(Qt::transparent);
        pm.setDevicePixelRatio(ratio);
        QPainter painter(&pm);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        // Squaring a leading icon's size would cut off the gap to the label that its extra width
        // holds.
        if (m_leading && !size.isEmpty())
            return size;
        const int side = std::min(size.width(), size.height());
        return side > 0 ? QSize(side, side) : QSize(m_size, m_size);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(m_size, m_size)}; }
    QIconEngine *clone() const override
    {
        return new GlyphIconEngine(m_glyph, m_color, m_size, m_style, m_leading);
    }
    QString key() const override { return QStringLiteral("brevanta-glyph"); }
    bool isNull() override { return m_glyph.isEmpty(); }

private:
    QString m_glyph;
    QColor m_color;
    int m_size;
    Icons::Style m_style;
    bool m_leading;
};

} // namespace

bool Icons::ensureLoaded()
{
    FontState &state = fontState();
    if (state.tried)
        return !state.family.isEmpty();
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false; // fonts need a GUI application; try again once there is one
    state.tried = true;
    // A build has the font copied beside the program, an installed one in its data folder; the system's
    // copy serves where neither has it.
    const QDir programDir(QCoreApplication::applicationDirPath());
    // The first path that yields a family wins; a file that exists but does not load passes the
    // turn to the next.
    for (const QString &path :
         {programDir.filePath(kBundledFont),
          programDir.filePath(QStringLiteral(BREVANTA_DATA_FROM_PROGRAM "/") + kBundledFont), kSystemFont}) {
        state.family = loadFamily(path);
        if (!state.family.isEmpty())
            return true;
    }
    qWarning("Material Icons font not found; icons will not show");
    return false;
}

bool Icons::hasOutlined()
{
    FontState &state = fontState();
    if (!state.outlinedTried && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        state.outlinedTried = true;
        state.outlinedFamily = loadFamily(kOutlinedFont);
    }
    return !state.outlinedFamily.isEmpty();
}

bool Icons::isAvailable()
{
    return ensureLoaded();
}

QString Icons::family(Style style)
{
    // Falls back to the filled font when the outlined one can't be had.
    if (style == Style::Outlined && hasOutlined())
        return fontState().outlinedFamily;
    ensureLoaded();
    return fontState().family;
}

char32_t Icons::codepoint(const QString &name)
{
    const QByteArray key = name.toLatin1();
    const std::string_view wanted(key.constData(), static_cast<size_t>(key.size()));
    const auto it = std::lower_bound(std::begin(kIcons), std::end(kIcons), wanted,
                                     [](const IconEntry &e, std::string_view n) { return e.name < n; });
    // The search stops at the first name not less than the wanted one, which for an unknown name
    // is a different entry or the end. Hence the equality test, and 0 for "not found".
    if (it == std::end(kIcons) || it->name != wanted)
        return 0;
    return it->codepoint;
}

QString Icons::glyph(const QString &name)
{
    const char32_t cp = codepoint(name);
    if (cp == 0)
        return {};
    // The 1 counts code points; one above U+FFFF becomes two QChars.
    return QString::fromUcs4(&cp, 1);
}

QFont Icons::font(int pixelSize, Style style)
{
    const QString name = family(style);
    QFont f(name.isEmpty() ? QStringLiteral("Material Icons") : name);
    // Qt rejects a pixel size of 0 or less, which an empty paint rect would otherwise pass on.
    // Font merging is off so that no other font supplies a missing glyph.
    f.setPixelSize(std::max(1, pixelSize));
    f.setStyleStrategy(QFont::NoFontMerging);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QIcon Icons::icon(const QString &name, const QColor &color, int size, Style style)
{
    // The QIcon takes ownership of the engine.
    return QIcon(new GlyphIconEngine(glyph(name), color, size, style, false));
}

QIcon Icons::applicationIcon()
{
    QIcon icon;
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/brevanta/icons/%1x%1/apps/brevanta.png").arg(side), QSize(side, side));
    return icon;
}

void Icons::setLeadingIcon(QAbstractButton *button, const QString &name, const QColor &color, int size)
{
    if (!button)
        return;
    // Qt adds its own gap after the icon, so only the rest goes into the width. With a size of 18
    // and a labelGap of 8 the icon is 22 wide: the glyph fills the left 18, and the remaining 4
    // plus Qt's 4 make 8.
    const int width = size + labelGap - kQtIconGap;
    button->setIcon(QIcon(new GlyphIconEngine(glyph(name), color, size, Style::Filled, true)));
    button->setIconSize(QSize(width, size));
}

} // namespace brevanta
