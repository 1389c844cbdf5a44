#include "views/widgets/status_colors.h"

#include "theme/app_theme.h"

#include <algorithm>
#include <initializer_list>

namespace brevanta {

namespace {

enum class Ink : char { Green, Red, Orange, Grey, Muted, Blue, Amber, Cyan, MidGreen, LightOrange, LightRed };

QColor colorOf(Ink ink)
{
    switch (ink) {
    case Ink::Green:
        return AppTheme::successColor();
    case Ink::Red:
        return AppTheme::errorColor();
    case Ink::Orange:
        return AppTheme::warning();
    case Ink::Grey:
        return AppTheme::grey();
    case Ink::Muted:
        return AppTheme::mutedText();
    case Ink::Blue:
        return AppTheme::standardBlue();
    case Ink::Amber:
        return AppTheme::amber();
    case Ink::Cyan:
        return AppTheme::cyan();
    case Ink::MidGreen:
        return AppTheme::standardGreen();
    case Ink::LightOrange:
        return AppTheme::warningAccent();
    case Ink::LightRed:
        return AppTheme::standardRedAccent();
    }
    return {};
}

using L1 = QLatin1StringView;

struct Entry
{
    QLatin1StringView status;
    Ink ink;
};

// Each status's colour, in every list that names it.
constexpr Entry kColours[] = {
    {L1("active"), Ink::Green},   {L1("approved"), Ink::Green},   {L1("present"), Ink::Green},
    {L1("cancelled"), Ink::Red},  {L1("rejected"), Ink::Red},     {L1("occupied"), Ink::Red},
    {L1("pending"), Ink::Orange}, {L1("expired"), Ink::Orange},   {L1("maintenance"), Ink::Orange},
    {L1("completed"), Ink::Grey}, {L1("punched_out"), Ink::Grey}, {L1("half_day"), Ink::Amber},
    {L1("leave"), Ink::Cyan},
};

// What a list names, where it shows a status apart from the table, and its colour for the statuses it does
// not name.
struct ListColours
{
    std::initializer_list<QLatin1StringView> names;
    std::initializer_list<Entry> apart;
    Ink others;
};

// In StatusList's order. Where lists give a status different colours, each keeps its own: "completed" is
// grey in the student's history, blue among the recent bookings and muted in the bookings tab; among
// registration requests "pending" and "approved" take lighter accents and every other status the light red.
const ListColours kLists[] = {
    // StudentBookings, Attendance, Bookings
    {{L1("expired"), L1("completed"), L1("cancelled")}, {}, Ink::Green},
    {{L1("present"), L1("punched_out"), L1("half_day"), L1("leave")}, {}, Ink::Red},
    {{L1("active"), L1("cancelled")}, {}, Ink::Muted},
    // RecentBookings, Transactions
    {{L1("cancelled"), L1("pending")}, {{L1("completed"), Ink::Blue}}, Ink::Green},
    {{L1("rejected"), L1("pending")}, {}, Ink::Green},
    // Registrations
    {{}, {{L1("pending"), Ink::LightOrange}, {L1("approved"), Ink::MidGreen}}, Ink::LightRed},
    // Seats, SeatMap
    {{L1("active"), L1("maintenance")}, {}, Ink::Red},
    {{L1("maintenance"), L1("occupied")}, {}, Ink::Green},
};

} // namespace

QColor statusColor(QStringView status, StatusList list)
{
    const ListColours &colours = kLists[static_cast<int>(list)];
    for (const Entry &entry : colours.apart) {
        if (entry.status == status)
            return colorOf(entry.ink);
    }
    if (std::find(colours.names.begin(), colours.names.end(), status) != colours.names.end()) {
        for (const Entry &entry : kColours) {
            if (entry.status == status)
                return colorOf(entry.ink);
        }
    }
    return colorOf(colours.others);
}

} // namespace brevanta
