#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

namespace brevanta {

// The Material Icons font. Icons are named as in the font's catalogue ("dashboard", "event_seat", ...).
class Icons
{
public:
    // Loads the font once: first the copy next to the executable, then the system's package.
    // Returns whether it is available.
    static bool ensureLoaded();
    static bool isAvailable();
    static QString family();

    // The code point of an icon, or 0 for an unknown name.
    static char32_t codepoint(const QString &name);
    static bool contains(const QString &name) { return codepoint(name) != 0; }
    // The icon's character as text for a label in the icon font; empty for an unknown name.
    static QString glyph(const QString &name);
    static QFont font(int pixelSize);
    // The icon painted in a colour; it stays sharp at every size and pixel ratio and greys out when
    // its widget is disabled.
    static QIcon icon(const QString &name, const QColor &color, int size = 24);
};

} // namespace brevanta
