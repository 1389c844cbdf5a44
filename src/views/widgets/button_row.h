#pragma once

#include "views/widgets/arranging_widget.h"

#include <QList>
#include <QPointer>

namespace brevanta {

// Buttons side by side, sharing the width by their stretch factors, as long as each of them gets the
// width its caption needs; otherwise they stand in a column across the whole width, the first on top, so
// that no caption is ever cut ("Den" for "Deny"). Usage:
//   auto *row = new ButtonRow(card);
//   row->addButton(approve, 3);   // three quarters of the row
//   row->addButton(deny, 1);
//   layout->addWidget(row);
class ButtonRow : public ArrangingWidget
{
    Q_OBJECT
public:
    explicit ButtonRow(QWidget *parent = nullptr);

    void addButton(QWidget *button, int stretch = 1);
    void setSpacing(int spacing);
    // Whether the buttons stand in a column now.
    bool isStacked() const { return m_stacked; }

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    struct Item
    {
        QPointer<QWidget> widget;
        int stretch = 1;
    };
    QList<Item> shownItems() const;
    bool fitsInRow(int width) const;
    void arrange() override;

    QList<Item> m_items;
    int m_spacing = 12;
    bool m_stacked = false;
};

} // namespace brevanta
