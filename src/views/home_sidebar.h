#pragma once

#include "views/nav_item.h"

#include <QAbstractButton>
#include <QList>
#include <QVariantAnimation>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace brevanta {

class ElidedLabel;
class RovingFocus;
class StoreReader;

// One navigation tile: the item's icon, its label and, while selected, a tinted background and a dot.
// The look changes over 180 ms. A label too long for one line takes two, the tile growing with it.
class NavTile : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int animationMs = 180;
    static constexpr int minimumHeight = 44;

    NavTile(const NavItem &item, int index, QWidget *parent = nullptr);

    int index() const { return m_index; }
    const NavItem &item() const { return m_item; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The icon drawn now: the item's icon in the outlined style while not selected, its active icon in
    // the filled style while selected.
    QString shownIcon() const { return m_selected ? m_item.activeIcon : m_item.icon; }
    bool showsOutlinedIcon() const;
    // The label's lines as drawn at the tile's width.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect textRect(int width, int height) const;
    QFont labelFont(bool selected) const;

    NavItem m_item;
    int m_index;
    bool m_selected = false;
    qreal m_progress = 0; // 0 unselected .. 1 selected
    QVariantAnimation m_animation {this}; // a child, so a test can wait until it has ended
};

// The sidebar's contents, shown in the fixed sidebar of wide windows and in the drawer of compact ones:
// the header, the signed-in account, the role's navigation and the logout button.
class SidebarContents : public QWidget
{
    Q_OBJECT
public:
    explicit SidebarContents(const StoreReader *store, QWidget *parent = nullptr);

    // Shows the role's items (its navigation, the home layout's), one of them selected.
    void rebuild(const QList<NavItem> &items, int selectedIndex);
    QList<NavTile *> tiles() const { return m_tiles; }
    NavTile *selectedTile() const;
    QPushButton *logoutButton() const { return m_logout; }
    // Scrolls the navigation list so the selected tile shows.
    void scrollToSelected();
    // The navigation's one Tab stop (the selected tile, or the one the arrow keys moved to), then the
    // log-out: the order Tab walks them in.
    QList<QWidget *> tabStops() const;
    // Whether Tab goes round the contents alone (in a drawer) or on to what follows (in the sidebar).
    void setFocusCycles(bool cycles) { m_focusCycles = cycles; }

protected:
    bool focusNextPrevChild(bool next) override;

signals:
    void itemChosen(int index);
    void logoutRequested();

private:
    void rebuildTiles(const QList<NavItem> &items);

    const StoreReader *m_read;
    ElidedLabel *m_appName;
    QLabel *m_roleSubtitle;
    QLabel *m_avatar;
    ElidedLabel *m_displayName;
    ElidedLabel *m_secondLine;
    QScrollArea *m_navScroll;
    QWidget *m_tileBox;
    QVBoxLayout *m_tileLayout;
    QList<NavTile *> m_tiles;
    // The tiles are one Tab stop; the arrow keys, Home and End move among them.
    RovingFocus *m_navFocus;
    const QList<NavItem> *m_shownItems = nullptr;
    QPushButton *m_logout;
    bool m_focusCycles = false;
};

// The account shown in the sidebar's user card for a role.
struct SidebarAccount
{
    QString displayName;
    QString secondLine;
    QString avatarLetter;
};
SidebarAccount sidebarAccount(const StoreReader &store);

} // namespace brevanta
