#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

class QAbstractButton;

namespace brevanta {

// The Material Icons font. Icons are named as in the font's catalogue ("dashboard", "event_seat", ...).
// Two styles share its code points: the filled one (the system's package) and the outlined one, built
// into the program; where the outlined font is missing, the filled one stands in.
class Icons
{
public:
    enum class Style { Filled, Outlined };

    // Loads the filled font once, from the copy next to the executable or in its installed data folder,
    // or else from the system's package; returns whether it is available. The outlined font loads with the
    // first outlined icon. Both load on first use by themselves: nothing needs to call this at start.
    static bool ensureLoaded();
    static bool isAvailable();
    static bool hasOutlined();
    static QString family(Style style = Style::Filled);

    // The code point of an icon, or 0 for an unknown name.
    static char32_t codepoint(const QString &name);
    static bool contains(const QString &name) { return codepoint(name) != 0; }
    // The icon's character as text for a label in the icon font; empty for an unknown name.
    static QString glyph(const QString &name);
    static QFont font(int pixelSize, Style style = Style::Filled);
    // The icon painted in a colour; it stays sharp at every size and pixel ratio and greys out when
    // its widget is disabled.
    static QIcon icon(const QString &name, const QColor &color, int size = 24, Style style = Style::Filled);

    // The program's own icon, for its windows: the pictures of its desktop entry's icon, 16 to 256 wide.
    static QIcon applicationIcon();

    // The space between an icon and its label, everywhere.
    static constexpr int labelGap = 8;
    // Gives a button an icon before its label, labelGap from it (Qt's own gap is narrower).
    static void setLeadingIcon(QAbstractButton *button, const QString &name, const QColor &color,
                               int size = 20);
};

} // namespace brevanta
