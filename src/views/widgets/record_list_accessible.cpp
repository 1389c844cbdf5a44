/*
 * Presents a painted record list to assistive tools as a tree of list, rows and buttons, none of
 * which below the list is a widget. The factory makes the list's interface; that one makes row
 * interfaces when asked for them, and a row makes its buttons the same way. Parents keep their
 * children as QAccessible ids and delete them in their destructors. Rows and buttons store a key
 * and a guarded view pointer, and look the row up again on each call, so one interface follows its
 * record through reloads, moves and filtering.
 */
#include "views/widgets/record_list_accessible.h"

#include "views/widgets/record_delegate.h"
#include "views/widgets/record_list_model.h"
#include "views/widgets/record_list_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

namespace brevanta {

namespace {

// The pointer leads into the model's own entries, so use it at once and don't keep it past a
// change of rows.
const RecordRow *rowAt(const QModelIndex &index)
{
    int sourceRow = 0;
    const RecordListModel *model = RecordDelegate::recordModel(index, &sourceRow);
    return model ? &model->row(sourceRow) : nullptr;
}

QRect globalRect(const RecordListView *view, const QRect &inViewport)
{
    // A null rectangle stays null. Mapped to the screen it would become a real position, and a row
    // without a place would seem to have one.
    if (inViewport.isNull())
        return {};
    return QRect(view->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
}

// What a row and its buttons have in common: the view, and the row's key, which outlasts reloads and
// filtering (a row filtered out, or gone, is not valid until it shows again).
class RowPart : public QAccessibleInterface
{
public:
    RowPart(RecordListView *view, QString key)
        : m_view(view)
        , m_key(std::move(key))
    { }

    // Goes from the key to the model's index to the view's index each time. A stored index would
    // point at another record after a reload.
    QModelIndex index() const
    {
        if (!m_view || !m_view->records())
            return {};
        return m_view->fromSource(m_view->records()->indexOfKey(m_key));
    }
    const QString &key() const { return m_key; }

    bool isValid() const override { return index().isValid(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    void setText(QAccessible::Text, const QString &) override { }

protected:
    QAccessible::State baseState(const QRect &inViewport) const
    {
        QAccessible::State state;
        // Callers rely on this early return: once `invalid` is clear, the view exists and they use
        // m_view without testing it again.
        if (!m_view || !index().isValid()) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.invisible = !m_view->isVisible() || inViewport.isNull();
        state.offscreen = !inViewport.intersects(m_view->viewport()->rect());
        state.disabled = !m_view->isEnabled();
        return state;
    }
    // An action of -1 asks about the row itself, which has the ring when the view's focus is on no
    // button.
    bool hasRing(int action) const
    {
        return m_view && m_view->hasFocus() && m_view->currentIndex() == index()
            && m_view->focusedAction() == action;
    }

    QPointer<RecordListView> m_view;
    QString m_key;
};

// One painted button of a row.
class ActionFace : public RowPart, public QAccessibleActionInterface
{
public:
    ActionFace(RecordListView *view, const QString &key, int action)
        : RowPart(view, key)
        , m_action(action)
    { }

    // Stricter than the row's test: the row's present actions must also reach as far as m_action,
    // so a button turns invalid when a reload leaves the row with fewer.
    bool isValid() const override { return action() != nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Button; }

    QString text(QAccessible::Text t) const override
    {
        const RecordAction *a = action();
        if (!a)
            return {};
        if (t == QAccessible::Name)
            return a->accessibleName();
        // The tool tip is a description only beside a caption that differs from it. With text
        // "Edit" and tool tip "Edit booking" the name is "Edit" and the description "Edit
        // booking"; an icon-only button has already given its tool tip as its name.
        if (t == QAccessible::Description && !a->text.isEmpty() && a->toolTip != a->text)
            return a->toolTip;
        return {};
    }

    QRect rect() const override { return m_view ? globalRect(m_view, inViewport()) : QRect(); }

    QAccessible::State state() const override
    {
        QAccessible::State state = baseState(inViewport());
        if (state.invalid)
            return state;
        // Adds to what baseState found, so a button in a disabled view stays disabled even when
        // its own action is available.
        state.disabled = state.disabled || !m_view->isActionAvailable(index(), m_action);
        state.focused = hasRing(m_action);
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the action interface is the second base class, so its address differs
        // from `this`, and a void pointer can't be adjusted afterwards.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override
    {
        if (!m_view || !m_view->isActionAvailable(index(), m_action))
            return {};
        return {pressAction()};
    }
    void doAction(const QString &name) override
    {
        // The index is looked up at the moment of the press, so the press goes to the record with
        // this key even if it has moved since the interface was handed out.
        if (name == pressAction() && m_view)
            m_view->triggerAction(index(), m_action);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    const RecordAction *action() const
    {
        const RecordRow *row = rowAt(index());
        return row && m_action < row->actions.size() ? &row->actions.at(m_action) : nullptr;
    }
    QRect inViewport() const { return m_view ? m_view->actionRect(index(), m_action) : QRect(); }

    // A position in the row's actions, not an action id: after a reload the interface stands for
    // whatever action is now at that place.
    int m_action;
};

// A row: a list item named by its texts, with its buttons as its children.
class RowFace : public RowPart
{
public:
    using RowPart::RowPart;
    // QAccessible holds the button interfaces by id and would keep them after the row, so deleting
    // a row has to delete its buttons too.
    ~RowFace() override
    {
        for (const QAccessible::Id id : std::as_const(m_actions))
            QAccessible::deleteAccessibleInterface(id);
    }

    QAccessibleInterface *parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
    }
    int childCount() const override { return m_view ? m_view->actionCount(index()) : 0; }

    QAccessibleInterface *child(int i) const override
    {
        if (i < 0 || i >= childCount())
            return nullptr;
        // Fills the list up to `i` without gaps, so that a position in m_actions is the action's
        // index. Asking a new row for child 2 makes buttons 0, 1 and 2.
        while (m_actions.size() <= i)
            m_actions.append(QAccessible::registerAccessibleInterface(
                new ActionFace(m_view, m_key, int(m_actions.size()))));
        return QAccessible::accessibleInterface(m_actions.at(i));
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const int i
            = int(m_actions.indexOf(QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child))));
        // m_actions never shrinks while the row lives. If three buttons were made and the row now
        // has two, the third is found at 2 but reported as -1.
        return i < childCount() ? i : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (!m_view)
            return nullptr;
        // Screen readers ask in screen coordinates, while the view gives button rectangles in
        // those of its viewport.
        const QPoint at = m_view->viewport()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i) {
            if (m_view->actionRect(index(), i).contains(at))
                return child(i);
        }
        return nullptr;
    }

    QString text(QAccessible::Text t) const override
    {
        // An index that is not valid yields empty data, so a row that is gone has an empty name
        // rather than another row's.
        const QModelIndex i = index();
        if (t == QAccessible::Name)
            return i.data(Qt::AccessibleTextRole).toString();
        if (t == QAccessible::Description)
            return i.data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }

    QRect rect() const override { return m_view ? globalRect(m_view, m_view->visualRect(index())) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State state = baseState(m_view ? m_view->visualRect(index()) : QRect());
        if (!state.invalid)
            state.focused = hasRing(-1);
        return state;
    }

private:
    // Mutable because child() is const but makes the buttons on first use.
    mutable QList<QAccessible::Id> m_actions;
};

// Goes through the list's child() rather than keeping a row pointer, which could dangle once the
// list has dropped that row's interface. A row not shown now gives no parent.
QAccessibleInterface *ActionFace::parent() const
{
    if (!m_view)
        return nullptr;
    const QModelIndex i = index();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(m_view);
    return list && i.isValid() ? list->child(i.row()) : nullptr;
}

// The list: its rows in the order shown, as the view's model has them (the child index is the row, as
// the view's own focus and selection events give it).
class ListFace : public QAccessibleWidget
{
public:
    explicit ListFace(RecordListView *view)
        : QAccessibleWidget(view, QAccessible::List)
    { }
    ~ListFace() override
    {
        for (const QAccessible::Id id : std::as_const(m_rows))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return view()->model() ? view()->model()->rowCount() : 0; }

    QAccessibleInterface *child(int i) const override
    {
        if (i < 0 || i >= childCount())
            return nullptr;
        // Looked up by key, not by position, so a record that moved from row 3 to row 0 keeps the
        // interface a screen reader already knows.
        const QString key = view()->keyOf(view()->model()->index(i, 0));
        if (const auto found = m_rows.constFind(key); found != m_rows.cend()) {
            if (QAccessibleInterface *face = QAccessible::accessibleInterface(*found))
                return face;
        }
        // The sweep runs only when an interface has to be made, so walking rows already known
        // costs no more than the lookup.
        dropGoneRows();
        const QAccessible::Id id = QAccessible::registerAccessibleInterface(new RowFace(view(), key));
        m_rows.insert(key, id);
        return QAccessible::accessibleInterface(id);
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *row = dynamic_cast<const RowFace *>(child);
        // The id must be the one kept for that key; otherwise a row of another list with the same
        // key would pass as a child of this one.
        if (!row
            || m_rows.value(row->key()) != QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child)))
            return -1;
        const QModelIndex i = row->index();
        return i.isValid() ? i.row() : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QModelIndex i = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return i.isValid() ? child(i.row()) : nullptr;
    }

    // Null unless the view itself has the keyboard focus. A focused action of 0 or more picks that
    // button, a negative one the row.
    QAccessibleInterface *focusChild() const override
    {
        const QModelIndex current = view()->currentIndex();
        if (!view()->hasFocus() || !current.isValid())
            return nullptr;
        QAccessibleInterface *row = child(current.row());
        const int action = view()->focusedAction();
        return row && action >= 0 ? row->child(action) : row;
    }

private:
    RecordListView *view() const { return static_cast<RecordListView *>(widget()); }

    // Rows that went (a reload, a new branch) leave their interfaces behind; once they outnumber the
    // rows, the ones no longer shown go.
    void dropGoneRows() const
    {
        // With 100 rows shown the sweep waits for 264 interfaces. The fixed 64 keeps short lists
        // from sweeping over and over.
        if (m_rows.size() < 2 * childCount() + 64)
            return;
        for (auto it = m_rows.begin(); it != m_rows.end();) {
            QAccessibleInterface *face = QAccessible::accessibleInterface(*it);
            // Rows that are merely filtered out count as gone here; child() makes them a new
            // interface when they show again.
            if (face && face->isValid()) {
                ++it;
                continue;
            }
            if (face)
                QAccessible::deleteAccessibleInterface(*it);
            // erase() already returns the next entry, so this branch must not advance the iterator
            // as well.
            it = m_rows.erase(it);
        }
    }

    mutable QHash<QString, QAccessible::Id> m_rows;
};

} // namespace

namespace RecordListAccessible {

QAccessibleInterface *factory(const QString &className, QObject *object)
{
    // Qt offers the names of an object's base classes too, so the full name is compared, namespace
    // included, and null lets another factory answer.
    if (className != QLatin1String("brevanta::RecordListView"))
        return nullptr;
    auto *view = qobject_cast<RecordListView *>(object);
    return view ? new ListFace(view) : nullptr;
}

} // namespace RecordListAccessible

} // namespace brevanta
