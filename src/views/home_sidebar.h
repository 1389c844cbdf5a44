#pragma once

#include "views/navigation.h"

#include <QAbstractButton>
#include <QList>
#include <QVariantAnimation>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace brevanta {

class ElidedLabel;
class LibraryStore;

// One navigation tile: the item's icon, its label and, while selected, a tinted background and a dot.
// The look changes over 180 ms.
class NavTile : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int animationMs = 180;

    NavTile(const NavItem &item, int index, QWidget *parent = nullptr);

    int index() const { return m_index; }
    const NavItem &item() const { return m_item; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // The icon name drawn now.
    QString shownIcon() const { return m_selected ? m_item.activeIcon : m_item.icon; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    NavItem m_item;
    int m_index;
    bool m_selected = false;
    bool m_hovered = false;
    qreal m_progress = 0; // 0 unselected .. 1 selected
    QVariantAnimation m_animation;
};

// The sidebar's contents, shown in the fixed sidebar of wide windows and in the drawer of compact ones:
// the header, the signed-in account, the role's navigation and the logout button.
class SidebarContents : public QWidget
{
    Q_OBJECT
public:
    explicit SidebarContents(LibraryStore *store, QWidget *parent = nullptr);

    void rebuild(int selectedIndex);
    QList<NavTile *> tiles() const { return m_tiles; }

signals:
    void itemChosen(int index);
    void logoutRequested();

private:
    void rebuildTiles(const QList<NavItem> &items);

    LibraryStore *m_store;
    QLabel *m_appName;
    QLabel *m_roleSubtitle;
    QLabel *m_avatar;
    ElidedLabel *m_displayName;
    ElidedLabel *m_secondLine;
    QWidget *m_tileBox;
    QVBoxLayout *m_tileLayout;
    QList<NavTile *> m_tiles;
    const QList<NavItem> *m_shownItems = nullptr;
    QPushButton *m_logout;
};

// The account shown in the sidebar's user card for a role.
struct SidebarAccount
{
    QString displayName;
    QString secondLine;
    QString avatarLetter;
};
SidebarAccount sidebarAccount(const LibraryStore &store);

} // namespace brevanta
