#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTimer>

namespace brevanta {

class RecordDelegate;
class RecordListModel;

// The list view of RecordList: card rows painted by a RecordDelegate, which scroll by pixel and lay out
// only what they must. It reports a click or Enter on a row as rowActivated and a click on one of the
// row's buttons as actionTriggered; a busy row's buttons do nothing.
//
// Keyboard: Up/Down/PageUp/PageDown/Home/End move the current row, which shows the focus ring; Right or
// Tab moves the ring onto the row's next button, Left or Shift+Tab back (Tab past the last button and
// Shift+Tab from the row leave the list); Enter or Space runs the ringed button or activates the row;
// Shift+F10 or the menu key lists the row's actions in a menu. F5 is left to the enclosing
// PullToRefreshArea.
//
// A long list is laid out a slice of rows per turn of the event loop, each slice a few milliseconds, from
// the moment it is shown with its rows: no frame pays for laying out thousands of rows, and a layout
// still under way when its rows go (a logout, a branch switch) just stops. Rows in sight are never left
// out: a list scrolled down (or its page scrolled past its top) is laid out at once, and so is one asked
// for a row's place (scrollTo, the keyboard) before the slices reach it.
class RecordListView : public QListView
{
    Q_OBJECT
public:
    enum class Measure { List, Window };

    explicit RecordListView(QWidget *parent = nullptr);

    RecordDelegate *recordDelegate() const { return m_delegate; }

    // Rows take their compact form while the list (or the window) is narrower than `width`.
    void setCompactBelow(int width, Measure measure = Measure::List);
    bool isCompact() const;

    // Lays every row out at its full height with no scroll bar of its own, for a list that is one part of
    // a scrolling page (a history under the page's cards): the page scrolls it, the rows are still
    // painted, never widgets. Its height follows its rows; the current row is kept in the page's view.
    void setFitsRows(bool fits);
    bool fitsRows() const { return m_fitsRows; }
    QSize sizeHint() const override;

    // The width rows prepared now will most likely be laid out at: the viewport's, less the scroll bar
    // that a long list will show (its own, or its page's when it is as tall as its rows); or the width
    // without that scroll bar, at which the rows are laid out before it shows.
    int preparedRowWidth(bool scrollBarShown = true) const;

    // The button of the current row that has keyboard focus; -1 for the row itself.
    int focusedAction() const;
    void setFocusedAction(int action);

    QString keyOf(const QModelIndex &index) const;
    QString currentKey() const { return keyOf(currentIndex()); }
    // Opens the menu of the current row's actions; returns whether there was one.
    bool openActionsMenu();
    // The rectangle of a button of a row, in viewport coordinates (tests and tool tips).
    QRect actionRect(const QModelIndex &index, int action) const;
    // The whole texts a row shows cut at the view's width now (tests).
    QStringList cutTexts(const QModelIndex &index) const;
    // A row's buttons, whether one can be pressed now, and pressing it as a click would (for its
    // accessible interface).
    int actionCount(const QModelIndex &index) const;
    bool isActionAvailable(const QModelIndex &index, int action) const;
    void triggerAction(const QModelIndex &index, int action);
    // The record model under the view's proxies, and an index of it mapped up to the view's model.
    const RecordListModel *records() const;
    QModelIndex fromSource(const QModelIndex &sourceIndex) const;

    void setModel(QAbstractItemModel *model) override;
    void doItemsLayout() override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    // Whether every row has its place; false while the slices of a layout are still to come.
    bool isLaidOut() const { return !m_slicing; }
    // Lays out at once whatever a pending layout or its slices still have to place.
    void completeLayout();

signals:
    void rowActivated(const QString &key);
    void actionTriggered(const QString &key, const QString &actionId);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void timerEvent(QTimerEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStyleOptionViewItem optionFor(const QModelIndex &index) const;
    // Whether rows first..last of the view's model measure other heights than the layout gave them.
    bool sizesChanged(int first, int last) const;
    int actionAt(const QModelIndex &index, QPoint pos) const;
    int nextAvailableAction(int from, int step) const;
    void showActionsMenu(const QModelIndex &index, QPoint globalPos);
    void setHover(const QModelIndex &index, int action);
    void updateCompact();
    bool lastRowPlaced() const;
    bool showsRowsPastItsTop() const;
    // Gives the sizes held back while slices were to come, once none are.
    void releaseHeldBack();
    void updateSpinner();
    void advanceSpinner();

    RecordDelegate *m_delegate;
    int m_compactBelow = 600;
    Measure m_measure = Measure::List;
    QPointer<QWidget> m_watchedWindow;
    QPersistentModelIndex m_pressIndex;
    int m_pressAction = -1;
    QPoint m_pressPos;
    // Whether the last click pressed a button or opened its row: the second press of a double click
    // then does nothing.
    bool m_clickActed = false;
    QPersistentModelIndex m_hoverIndex;
    int m_hoverAction = -1;
    QTimer m_spinner;
    int m_angle = 0;
    bool m_fitsRows = false;
    // A layout whose slices are still to come; whether it held the list's height or scroll range back
    // meanwhile (rows not laid out yet keep the room they had).
    bool m_slicing = false;
    bool m_heldBack = false;
};

} // namespace brevanta
