#include "theme/icons.h"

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

constexpr IconEntry kIcons[] = {
#include "theme/material_icon_table.inc"
};

const QString kSystemFont
    = QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf");
const QString kBundledFont = QStringLiteral("MaterialIcons-Regular.ttf");

struct FontState
{
    bool tried = false;
    QString family;
};

FontState &fontState()
{
    static FontState state;
    return state;
}

class GlyphIconEngine : public QIconEngine
{
public:
    GlyphIconEngine(QString glyph, QColor color, int size)
        : m_glyph(std::move(glyph))
        , m_color(std::move(color))
        , m_size(size)
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        if (m_glyph.isEmpty())
            return;
        QColor c = m_color;
        if (mode == QIcon::Disabled)
            c.setAlphaF(c.alphaF() * 0.38);
        painter->save();
        painter->setRenderHint(QPainter::TextAntialiasing);
        painter->setPen(c);
        painter->setFont(Icons::font(std::min(rect.width(), rect.height())));
        painter->drawText(rect, Qt::AlignCenter, m_glyph);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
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
        const int side = std::min(size.width(), size.height());
        return side > 0 ? QSize(side, side) : QSize(m_size, m_size);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(m_size, m_size)}; }
    QIconEngine *clone() const override { return new GlyphIconEngine(m_glyph, m_color, m_size); }
    QString key() const override { return QStringLiteral("brevanta-glyph"); }
    bool isNull() override { return m_glyph.isEmpty(); }

private:
    QString m_glyph;
    QColor m_color;
    int m_size;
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
    // A packaged build ships the font beside the program; a development build finds the system's copy.
    const QStringList candidates {QDir(QCoreApplication::applicationDirPath()).filePath(kBundledFont),
                                  kSystemFont};
    for (const QString &path : candidates) {
        if (!QFile::exists(path))
            continue;
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (!families.isEmpty()) {
            state.family = families.first();
            return true;
        }
    }
    qWarning("Material Icons font not found; icons will not show");
    return false;
}

bool Icons::isAvailable()
{
    return ensureLoaded();
}

QString Icons::family()
{
    ensureLoaded();
    return fontState().family;
}

char32_t Icons::codepoint(const QString &name)
{
    const QByteArray key = name.toLatin1();
    const std::string_view wanted(key.constData(), static_cast<size_t>(key.size()));
    const auto it = std::lower_bound(std::begin(kIcons), std::end(kIcons), wanted,
                                     [](const IconEntry &e, std::string_view n) { return e.name < n; });
    if (it == std::end(kIcons) || it->name != wanted)
        return 0;
    return it->codepoint;
}

QString Icons::glyph(const QString &name)
{
    const char32_t cp = codepoint(name);
    if (cp == 0)
        return {};
    return QString::fromUcs4(&cp, 1);
}

QFont Icons::font(int pixelSize)
{
    ensureLoaded();
    QFont f(fontState().family.isEmpty() ? QStringLiteral("Material Icons") : fontState().family);
    f.setPixelSize(std::max(1, pixelSize));
    f.setStyleStrategy(QFont::NoFontMerging);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QIcon Icons::icon(const QString &name, const QColor &color, int size)
{
    return QIcon(new GlyphIconEngine(glyph(name), color, size));
}

} // namespace brevanta
