#include "views/widgets/record_list_view.h"

#include "views/widgets/accessible_role.h"
#include "views/widgets/image_loader.h"
#include "views/widgets/record_delegate.h"
#include "views/widgets/record_list_model.h"

#include <QAbstractProxyModel>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace brevanta {

namespace {

constexpr int kSpinnerIntervalMs = 50;

// The rows of one slice of a layout: as many as take about kSliceNs, between the bounds. Rows come
// measured (RecordListModel::RowMeasurer) and take well under a microsecond each; rows measured here,
// after a width change, take several.
constexpr qint64 kSliceNs = 2'000'000;
constexpr int kFirstSliceRows = 500;
constexpr int kMinSliceRows = 50;
constexpr int kMaxSliceRows = 1000;

} // namespace

RecordListView::RecordListView(QWidget *parent)
    : QListView(parent)
    , m_delegate(new RecordDelegate(this))
{
    // Its rows' buttons are painted: a screen reader finds them through the kit's interface for it.
    AccessibleRole::installInterfaces();
    setObjectName(QStringLiteral("recordListView"));
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setLayoutMode(QListView::Batched);
    setBatchSize(kFirstSliceRows);
    setUniformItemSizes(false);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(24);
    m_spinner.setInterval(kSpinnerIntervalMs);
    connect(&m_spinner, &QTimer::timeout, this, &RecordListView::advanceSpinner);
    // Rows may show pictures that arrive later (RecordRow::avatarImage).
    connect(ImageLoader::instance(), &ImageLoader::loaded, viewport(), qOverload<>(&QWidget::update));
}

void RecordListView::setModel(QAbstractItemModel *model)
{
    if (this->model())
        disconnect(this->model(), nullptr, this, nullptr);
    QListView::setModel(model);
    if (!model)
        return;
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                if (roles.contains(RecordListModel::BusyRole))
                    updateSpinner();
            });
    connect(model, &QAbstractItemModel::modelReset, this, &RecordListView::updateSpinner);
    connect(model, &QAbstractItemModel::layoutChanged, this, &RecordListView::updateSpinner);
    updateSpinner();
}

bool RecordListView::lastRowPlaced() const
{
    const QAbstractItemModel *m = model();
    const int rows = m ? m->rowCount(rootIndex()) : 0;
    return rows == 0 || rectForIndex(m->index(rows - 1, 0, rootIndex())).isValid();
}

bool RecordListView::showsRowsPastItsTop() const
{
    if (!m_fitsRows)
        return verticalScrollBar()->value() > 0;
    // Scrolled by its page: the part of it in sight.
    const QRect seen = viewport()->visibleRegion().boundingRect();
    return !seen.isEmpty() && seen.top() > 0;
}

void RecordListView::doItemsLayout()
{
    const QAbstractItemModel *m = model();
    const int rows = m ? m->rowCount(rootIndex()) : 0;
    // The rows in sight would stay blank until the slices reached them.
    const bool atOnce = showsRowsPastItsTop();
    // Set before the layout: the sizes it gives are held back while slices are to come. Slices under
    // way start over from the first row.
    m_slicing = !atOnce && (m_slicing || rows > batchSize());
    if (atOnce)
        setLayoutMode(QListView::SinglePass);
    QListView::doItemsLayout();
    if (atOnce)
        setLayoutMode(QListView::Batched);
    releaseHeldBack();
}

void RecordListView::timerEvent(QTimerEvent *event)
{
    if (!m_slicing) {
        QListView::timerEvent(event);
        return;
    }
    const quint64 measuredBefore = m_delegate->rowsMeasured();
    QElapsedTimer clock;
    clock.start();
    QListView::timerEvent(event);
    const qint64 rows = qint64(m_delegate->rowsMeasured() - measuredBefore);
    if (rows >= kMinSliceRows) {
        const qint64 perRow = std::max<qint64>(1, clock.nsecsElapsed() / rows);
        setBatchSize(int(std::clamp<qint64>(kSliceNs / perRow, kMinSliceRows, kMaxSliceRows)));
    }
    m_slicing = !lastRowPlaced();
    releaseHeldBack();
}

void RecordListView::releaseHeldBack()
{
    if (!m_slicing && std::exchange(m_heldBack, false))
        updateGeometries();
}

void RecordListView::completeLayout()
{
    executeDelayedItemsLayout();
    if (!m_slicing)
        return;
    m_slicing = false;
    setLayoutMode(QListView::SinglePass);
    QListView::doItemsLayout();
    setLayoutMode(QListView::Batched);
    releaseHeldBack();
}

void RecordListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    // A row the slices have not reached has no place to scroll to yet.
    if (index.isValid())
        completeLayout();
    QListView::scrollTo(index, hint);
}

QModelIndex RecordListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // End, Page Down and the arrows go by the rows' places.
    completeLayout();
    return QListView::moveCursor(cursorAction, modifiers);
}

void RecordListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                 const QList<int> &roles)
{
    QListView::dataChanged(topLeft, bottomRight, roles);
    // A list view keeps the sizes it measured; a changed row may be taller or shorter now. The busy state
    // alone changes no size.
    if (!(roles.size() == 1 && roles.first() == RecordListModel::BusyRole)
        && sizesChanged(topLeft.row(), bottomRight.row()))
        scheduleDelayedItemsLayout();
}

bool RecordListView::sizesChanged(int first, int last) const
{
    // Laying out walks every row: for a few changed rows, the heights they had are read from the layout
    // (where the next row starts) and compared with those they measure now. The last row has no next one.
    constexpr int kRowsCompared = 64;
    const QAbstractItemModel *m = model();
    if (!m || first < 0 || last - first >= kRowsCompared || last + 1 >= m->rowCount())
        return true;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    QRect next = visualRect(m->index(first, 0));
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m->index(row, 0);
        const QRect rect = next;
        next = visualRect(m->index(row + 1, 0));
        if (rect.isNull() || next.isNull()
            || next.top() - rect.top() - spacing() != m_delegate->sizeHint(option, index).height())
            return true;
    }
    return false;
}

void RecordListView::setCompactBelow(int width, Measure measure)
{
    m_compactBelow = width;
    m_measure = measure;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = nullptr;
    updateCompact();
}

bool RecordListView::isCompact() const
{
    return m_delegate->isCompact();
}

void RecordListView::updateCompact()
{
    if (m_measure == Measure::Window && window() != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    const int measured = m_measure == Measure::Window ? window()->width() : width();
    const bool compact = measured < m_compactBelow;
    if (compact == m_delegate->isCompact())
        return;
    m_delegate->setCompact(compact);
    scheduleDelayedItemsLayout();
    viewport()->update();
}

void RecordListView::changeEvent(QEvent *event)
{
    QListView::changeEvent(event);
    // The rows measure themselves in the application's fonts, which follow the user's text scale.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        scheduleDelayedItemsLayout();
}

void RecordListView::resizeEvent(QResizeEvent *event)
{
    updateCompact();
    // A list view lays its rows out again only when its height changes, but a row's height follows the
    // width (a title that wraps, badges that go under it): laid out at another width, rows would run
    // into each other.
    if (event->size().width() != event->oldSize().width()) {
        scheduleDelayedItemsLayout();
        QListView::resizeEvent(event);
        return;
    }
    // Rows stand one under the other at the width of the list: a new height moves none of them. A list
    // view would lay them all out again a moment later (after a list as tall as its rows took its height,
    // whatever frame comes then pays for that).
    QAbstractItemView::resizeEvent(event);
}

bool RecordListView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        updateCompact();
    return QListView::eventFilter(watched, event);
}

int RecordListView::preparedRowWidth(bool scrollBarShown) const
{
    int width = viewport()->width();
    // A page of a stack not shown (an empty list shows its empty state) keeps the size it had when it
    // was last shown; it will take its parent's.
    if (isHidden() && parentWidget())
        width += parentWidget()->contentsRect().width() - this->width();
    // The scroll bar a long list will show: its own, or, when the list is as tall as its rows, that of
    // the page it scrolls with. Laid out at its size hint, which the style sheet sets.
    const QAbstractScrollArea *scrolls = this;
    if (m_fitsRows) {
        scrolls = nullptr;
        for (QWidget *w = parentWidget(); w && !scrolls; w = w->parentWidget())
            scrolls = qobject_cast<const QAbstractScrollArea *>(w);
    }
    if (scrolls && scrolls->verticalScrollBarPolicy() == Qt::ScrollBarAsNeeded) {
        const int bar = scrolls->verticalScrollBar()->sizeHint().width();
        const bool shown = scrolls->verticalScrollBar()->isVisible();
        if (scrollBarShown && !shown)
            width -= bar;
        else if (!scrollBarShown && shown)
            width += bar;
    }
    return width;
}

QString RecordListView::keyOf(const QModelIndex &index) const
{
    return index.isValid() ? index.data(RecordListModel::KeyRole).toString() : QString();
}

QStyleOptionViewItem RecordListView::optionFor(const QModelIndex &index) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    return option;
}

int RecordListView::actionAt(const QModelIndex &index, QPoint pos) const
{
    return index.isValid() ? m_delegate->actionAt(optionFor(index), index, pos) : -1;
}

QRect RecordListView::actionRect(const QModelIndex &index, int action) const
{
    return index.isValid() ? m_delegate->actionRect(optionFor(index), index, action) : QRect();
}

QStringList RecordListView::cutTexts(const QModelIndex &index) const
{
    return index.isValid() ? m_delegate->cutTexts(optionFor(index), index) : QStringList();
}

bool RecordListView::isActionAvailable(const QModelIndex &index, int action) const
{
    int sourceRow = 0;
    const RecordListModel *model = RecordDelegate::recordModel(index, &sourceRow);
    return model && model->isActionAvailable(sourceRow, action);
}

int RecordListView::actionCount(const QModelIndex &index) const
{
    int sourceRow = 0;
    const RecordListModel *model = RecordDelegate::recordModel(index, &sourceRow);
    return model ? int(model->row(sourceRow).actions.size()) : 0;
}

int RecordListView::focusedAction() const
{
    return m_delegate->focusedAction();
}

void RecordListView::setFocusedAction(int action)
{
    if (action == m_delegate->focusedAction())
        return;
    m_delegate->setFocusedAction(action);
    const QModelIndex current = currentIndex();
    if (current.isValid())
        viewport()->update(visualRect(current));
    // A screen reader hears which button the ring is on; the buttons are painted, not widgets.
    QString described;
    int sourceRow = 0;
    if (const RecordListModel *model = RecordDelegate::recordModel(current, &sourceRow);
        model && action >= 0 && action < model->row(sourceRow).actions.size())
        described = model->row(sourceRow).actions.at(action).accessibleName() + QStringLiteral(", button");
    setAccessibleDescription(described);
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
    // The button with the ring, or the row again, has the focus as far as a screen reader can tell.
    if (QAccessible::isActive() && hasFocus() && current.isValid()) {
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(this);
        QAccessibleInterface *row = list ? list->child(current.row()) : nullptr;
        if (QAccessibleInterface *focused = row && action >= 0 ? row->child(action) : row) {
            QAccessibleEvent focus(focused, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    }
}

// The next button after `from` (or before it, for a negative step) that can be used; -1 when none.
int RecordListView::nextAvailableAction(int from, int step) const
{
    const QModelIndex current = currentIndex();
    const int count = actionCount(current);
    for (int i = from + step; i >= 0 && i < count; i += step) {
        if (isActionAvailable(current, i))
            return i;
    }
    return -1;
}

void RecordListView::triggerAction(const QModelIndex &index, int action)
{
    if (!isActionAvailable(index, action))
        return;
    int sourceRow = 0;
    const RecordListModel *model = RecordDelegate::recordModel(index, &sourceRow);
    const RecordRow &row = model->row(sourceRow);
    emit actionTriggered(row.key, row.actions.at(action).id);
}

void RecordListView::setHover(const QModelIndex &index, int action)
{
    if (index == m_hoverIndex && action == m_hoverAction)
        return;
    const QModelIndex old = m_hoverIndex;
    m_hoverIndex = index;
    m_hoverAction = action;
    m_delegate->setHover(index, action);
    if (old.isValid())
        viewport()->update(visualRect(old));
    if (index.isValid())
        viewport()->update(visualRect(index));
    const bool pointing = index.isValid() && action >= 0 && isActionAvailable(index, action);
    if (pointing)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
}

void RecordListView::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    m_pressIndex = index;
    m_pressAction = actionAt(index, pos);
    m_pressPos = pos;
    m_clickActed = false;
    setFocusedAction(-1);
    // The view would scroll a half-shown row into sight a moment after the press, which fights a drag
    // that scrolls the list.
    const bool autoScroll = hasAutoScroll();
    setAutoScroll(false);
    QListView::mousePressEvent(event);
    setAutoScroll(autoScroll);
}

void RecordListView::mouseMoveEvent(QMouseEvent *event)
{
    QListView::mouseMoveEvent(event);
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    setHover(index, actionAt(index, pos));
}

void RecordListView::mouseReleaseEvent(QMouseEvent *event)
{
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    const bool click = index.isValid() && index == m_pressIndex
        && (pos - m_pressPos).manhattanLength() < QApplication::startDragDistance();
    const int pressedAction = m_pressAction;
    m_pressIndex = QPersistentModelIndex();
    m_pressAction = -1;
    if (!click)
        return;
    m_clickActed = pressedAction < 0 || actionAt(index, pos) == pressedAction;
    if (pressedAction < 0)
        emit rowActivated(keyOf(index));
    else if (actionAt(index, pos) == pressedAction)
        triggerAction(index, pressedAction);
}

void RecordListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click acts once. Its second press would otherwise land on whatever the first click left
    // under the pointer: the next row, moved up into the place of a row the first click restored or
    // approved, or the same button after its request has ended. It starts a click only when the first
    // press did nothing.
    if (m_clickActed) {
        m_clickActed = false;
        return;
    }
    mousePressEvent(event);
}

void RecordListView::leaveEvent(QEvent *event)
{
    setHover(QModelIndex(), -1);
    QListView::leaveEvent(event);
}

void RecordListView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (current.isValid() && mods == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (focusedAction() >= 0)
                triggerAction(current, focusedAction());
            else
                emit rowActivated(keyOf(current));
            event->accept();
            return;
        case Qt::Key_Right: {
            const int next = nextAvailableAction(focusedAction(), 1);
            if (next >= 0)
                setFocusedAction(next);
            event->accept();
            return;
        }
        case Qt::Key_Left:
            if (focusedAction() >= 0)
                setFocusedAction(nextAvailableAction(focusedAction(), -1));
            event->accept();
            return;
        case Qt::Key_Menu:
            openActionsMenu();
            event->accept();
            return;
        default:
            break;
        }
    }
    if (event->key() == Qt::Key_F10 && mods == Qt::ShiftModifier) {
        openActionsMenu();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

bool RecordListView::focusNextPrevChild(bool next)
{
    if (hasFocus() && currentIndex().isValid()) {
        const int target = nextAvailableAction(focusedAction(), next ? 1 : -1);
        if (next && target >= 0) {
            setFocusedAction(target);
            return true;
        }
        if (!next && focusedAction() >= 0) {
            setFocusedAction(target);
            return true;
        }
    }
    setFocusedAction(-1);
    return QListView::focusNextPrevChild(next);
}

void RecordListView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    setFocusedAction(-1);
    if (!m_fitsRows || !current.isValid())
        return;
    // The page scrolls a list that fits its rows: it brings the current row into view.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(w);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(this))
            continue;
        const QRect row = visualRect(current);
        const QPoint centre = viewport()->mapTo(area->widget(), row.center());
        area->ensureVisible(centre.x(), centre.y(), 0, row.height() / 2 + 8);
        break;
    }
}

void RecordListView::setFitsRows(bool fits)
{
    if (m_fitsRows == fits)
        return;
    m_fitsRows = fits;
    setVerticalScrollBarPolicy(fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, fits ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    if (!fits) {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
    scheduleDelayedItemsLayout();
}

QSize RecordListView::sizeHint() const
{
    const QSize hint = QListView::sizeHint();
    return m_fitsRows ? QSize(hint.width(), height()) : hint;
}

void RecordListView::updateGeometries()
{
    QScrollBar *bar = verticalScrollBar();
    const int range = bar->maximum();
    const int value = bar->value();
    QListView::updateGeometries();
    if (m_slicing && !m_fitsRows && bar->maximum() < range && bar->maximum() > 0) {
        // The rows still to come keep the room they had: the range would shrink and grow back slice by
        // slice, and take the scroll position with it. (Not from no range: the scroll bar would come and
        // go, and the width with it.)
        bar->setRange(bar->minimum(), range);
        bar->setValue(value);
        m_heldBack = true;
    }
    if (!m_fitsRows)
        return;
    // An empty list has no contents size (-1).
    const int height = std::max(0, contentsSize().height()) + 2 * frameWidth();
    if (m_slicing && height < this->height()) {
        m_heldBack = true;
        return;
    }
    if (height != this->height() || minimumHeight() != height)
        setFixedHeight(height);
}

void RecordListView::contextMenuEvent(QContextMenuEvent *event)
{
    QModelIndex index = currentIndex();
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Mouse) {
        index = indexAt(event->pos());
        if (index.isValid())
            setCurrentIndex(index);
    } else if (index.isValid()) {
        at = viewport()->mapToGlobal(visualRect(index).center());
    }
    if (index.isValid())
        showActionsMenu(index, at);
    event->accept();
}

bool RecordListView::openActionsMenu()
{
    const QModelIndex index = currentIndex();
    if (!index.isValid() || actionCount(index) == 0)
        return false;
    const QRect rect = visualRect(index);
    showActionsMenu(index, viewport()->mapToGlobal(QPoint(rect.left() + 24, rect.center().y())));
    return true;
}

void RecordListView::showActionsMenu(const QModelIndex &index, QPoint globalPos)
{
    int sourceRow = 0;
    const RecordListModel *model = RecordDelegate::recordModel(index, &sourceRow);
    if (!model || model->row(sourceRow).actions.isEmpty())
        return;
    const RecordRow &row = model->row(sourceRow);
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("recordActionsMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(row.title);
    const QPersistentModelIndex target(index);
    for (int i = 0; i < row.actions.size(); ++i) {
        QString label = row.actions.at(i).accessibleName();
        // A menu reads "&" as the mark of a shortcut letter.
        label.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *item = menu->addAction(label);
        item->setObjectName(QStringLiteral("recordAction_") + row.actions.at(i).id);
        item->setEnabled(model->isActionAvailable(sourceRow, i));
        connect(item, &QAction::triggered, this, [this, target, i] {
            if (target.isValid())
                triggerAction(target, i);
        });
    }
    menu->popup(globalPos);
}

const RecordListModel *RecordListView::records() const
{
    const QAbstractItemModel *m = model();
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(m))
        m = proxy->sourceModel();
    return qobject_cast<const RecordListModel *>(m);
}

QModelIndex RecordListView::fromSource(const QModelIndex &sourceIndex) const
{
    QList<const QAbstractProxyModel *> chain;
    for (const QAbstractItemModel *m = model(); qobject_cast<const QAbstractProxyModel *>(m);
         m = static_cast<const QAbstractProxyModel *>(m)->sourceModel())
        chain.prepend(static_cast<const QAbstractProxyModel *>(m));
    QModelIndex index = sourceIndex;
    for (const QAbstractProxyModel *proxy : chain)
        index = proxy->mapFromSource(index);
    return index;
}

void RecordListView::updateSpinner()
{
    const RecordListModel *source = records();
    const bool busy = source && source->hasBusyRows();
    if (busy && !m_spinner.isActive())
        m_spinner.start();
    else if (!busy)
        m_spinner.stop();
    viewport()->update();
}

void RecordListView::advanceSpinner()
{
    const RecordListModel *source = records();
    if (!source || !source->hasBusyRows()) {
        m_spinner.stop();
        return;
    }
    m_angle = (m_angle + 30) % 360;
    m_delegate->setSpinnerAngle(m_angle);
    // Only the busy rows in sight are repainted.
    const QRect visible = viewport()->rect();
    for (const QString &key : source->busyKeys()) {
        const QModelIndex index = fromSource(source->indexOfKey(key));
        const QRect rect = index.isValid() ? visualRect(index) : QRect();
        if (rect.intersects(visible))
            viewport()->update(rect);
    }
}

} // namespace brevanta
