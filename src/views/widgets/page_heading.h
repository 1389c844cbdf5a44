#pragma once

#include "views/widgets/title_row.h"

class QPushButton;

namespace brevanta {

// The heading row of a page or panel: an optional icon and a large bold title, and buttons at the right
// end that keep their size. The buttons stand beside the title while the whole title fits there; in a
// narrower window they drop below it (in rows, as many as they need) and the title wraps, so neither is
// ever cut.
//
//     auto *heading = new PageHeading(QStringLiteral("event_seat"), QStringLiteral("Branch Seat Directory"));
//     QPushButton *add = heading->addButton(QStringLiteral("Add Seat"), QStringLiteral("add"),
//                                           QStringLiteral("addSeatButton"));
//     connect(add, &QPushButton::clicked, this, &SeatsTab::_showAddSeatDialog);
//
// The title is "pageTitle"; added buttons are the theme's filled primary buttons unless restyled.
class PageHeading : public TitleRow
{
    Q_OBJECT
public:
    // An empty icon name shows no icon.
    explicit PageHeading(const QString &iconName, const QString &title, QWidget *parent = nullptr);

    // A filled button with a leading icon (none when empty), after the ones added before.
    QPushButton *addButton(const QString &text, const QString &iconName, const QString &objectName);
    // Any other widget at the right end.
    void addTrailingWidget(QWidget *widget) { addTrailing(widget); }
};

} // namespace brevanta
