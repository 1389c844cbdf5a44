#pragma once

#include "services/library_store.h"

#include <QJsonObject>
#include <QList>
#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <type_traits>
#include <utility>

// The one shape of the store's operations: a runner for actions and one for loads, and the writer's
// helpers that assign what arrived. An operation file states only its request, what it assigns and what
// it reloads:
//
//     QCoro::Task<ActionOutcome> LibraryStore::deleteStudent(BranchStamp readFrom, int studentId)
//     {
//         auto run = store_support::runAction(
//             *this, store_support::OnBranch {readFrom, BranchWrite::Existing},
//             [&] { return m_api->deleteStudent(studentId); }, store_support::noEdit,
//             {[this] { return loadAdminStudents(); }});
//         co_return co_await run;
//     }
//
// An action on a branch's data names the branch it was read from, and the runner starts the call only
// when the store lets it go; any other action hands the runner the service's task by value, already
// started. Start the runners in a statement of their own and await the named task: GCC 12 mishandles
// temporaries that live across a suspension inside a co_await expression.
namespace brevanta::store_support {

// The store's controls, for the runners and helpers of this header alone: screens reach none of them.
struct Controls
{
    static void notify(LibraryStore &store) { store.notifyListeners(); }
    static void setError(LibraryStore &store, const std::optional<QString> &text)
    {
        store.setErrorMessage(text);
    }
    static void clearError(LibraryStore &store) { store._clearError(); }
    static void setLoading(LibraryStore &store, bool value) { store._setLoading(value); }
    static std::optional<ActionOutcome> refusedOutsideBranch(LibraryStore &store, BranchStamp readFrom,
                                                             BranchWrite write)
    {
        return store._refusedOutsideBranch(readFrom, write);
    }
    static void beginBranchWrite(LibraryStore &store) { store._beginBranchWrite(); }
    static void endBranchWrite(LibraryStore &store, quint64 session) { store._endBranchWrite(session); }
    static LibraryStore::ListLoadTicket beginListLoad(LibraryStore &store, StoreList list)
    {
        return store._beginListLoad(list);
    }
    static void endListLoad(LibraryStore &store, StoreList list, LibraryStore::ListLoadTicket ticket)
    {
        store._endListLoad(list, ticket);
    }
};

// A step awaited after a successful call, while the session is still the one the action began in (a
// reload; the lambda only starts the store's operation, so its captures need not outlive the call).
using Step = std::function<QCoro::Task<>()>;

// An action without a local edit.
struct NoEdit
{
};
inline constexpr NoEdit noEdit {};

// How an action treats the busy flag and the error channel.
struct ActionStyle
{
    // Raises the busy flag before the call and lowers it at the end (toggleNoticeStatus and the inbox's
    // marks raise none).
    bool raisesBusy = true;
    // Clears the error text right after raising the flag (the student and sign-in actions).
    bool clearsError = false;
    // Puts the failure's text into the error channel and hands it back (the inbox's marks stay quiet).
    bool reportsFailure = true;
    // The text of a failure before the friendly mapping; the friendly mapping itself when none.
    QString (*failureText)(const ApiError &error) = nullptr;
};

inline constexpr ActionStyle adminAction {};
inline constexpr ActionStyle studentAction {true, true, true, nullptr};

// Ends an action whose call failed: the text goes to the error channel before the busy flag drops, so
// that notification carries it. A reply from before a logout leaves no text; the flag still drops, so a
// sign-in screen shown after the logout is not left disabled.
inline ActionOutcome failAction(LibraryStore &store, quint64 generation, const QString &text,
                                const ActionStyle &style)
{
    // Exactly what the channel is given: its setter maps the text once more, to the same text.
    const QString shown = LibraryStore::_friendlyError(text);
    if (style.reportsFailure && store.sessionGeneration() == generation)
        Controls::setError(store, text);
    if (style.raisesBusy)
        Controls::setLoading(store, false);
    if (!style.reportsFailure)
        return ActionOutcome {false, std::nullopt};
    return ActionOutcome {false, shown};
}

// The action runner: raise the busy flag (and clear the error text), await the call, and, while the
// session is the one it began in, apply the local edit to the answer and await the steps in order; lower
// the flag and succeed. A failed call (or an edit that meets a malformed value) puts its friendly text
// into the error channel, lowers the flag and fails with that text; no step runs. `kept`, when given,
// receives the answer of a successful call.
template<typename T, typename Edit = NoEdit>
QCoro::Task<ActionOutcome> runAction(LibraryStore &store, QCoro::Task<T> call, Edit edit = {},
                                     QList<Step> steps = {}, ActionStyle style = {},
                                     std::conditional_t<std::is_void_v<T>, NoEdit, std::optional<T>> *kept
                                     = nullptr)
{
    const QPointer<LibraryStore> self(&store);
    const auto generation = store.sessionGeneration();
    // Signed out, the call was refused unsent: nothing to show, nothing to lower.
    if (!store.hasToken())
        co_return ActionOutcome {};
    if (style.raisesBusy)
        Controls::setLoading(store, true);
    if (style.clearsError)
        Controls::clearError(store);
    try {
        if constexpr (std::is_void_v<T>) {
            co_await call;
            if constexpr (!std::is_same_v<Edit, NoEdit>) {
                if (self && store.sessionGeneration() == generation)
                    edit();
            }
        } else {
            T answer = co_await call;
            if constexpr (!std::is_same_v<Edit, NoEdit>) {
                if (self && store.sessionGeneration() == generation)
                    edit(answer);
            }
            if (kept)
                *kept = std::move(answer);
        }
    } catch (const ApiError &error) {
        if (!self)
            co_return ActionOutcome {};
        if (error.isNoSession()) {
            if (style.raisesBusy)
                Controls::setLoading(store, false);
            co_return ActionOutcome {};
        }
        const QString text
            = style.failureText ? style.failureText(error) : LibraryStore::_friendlyError(error);
        co_return failAction(store, generation, text, style);
    }
    for (const Step &step : steps) {
        if (!self)
            co_return ActionOutcome {true, std::nullopt};
        if (store.sessionGeneration() != generation)
            break;
        auto running = step();
        co_await running;
    }
    // The store went while a step waited (the saved session is written outside it): nothing to lower.
    if (!self)
        co_return ActionOutcome {true, std::nullopt};
    if (style.raisesBusy)
        Controls::setLoading(store, false);
    co_return ActionOutcome {true, std::nullopt};
}

// What a branch-scoped action was read from, and whether it adds to the branch or changes a record of it.
struct OnBranch
{
    BranchStamp readFrom;
    BranchWrite write = BranchWrite::New;
};

template<typename Task> struct TaskValue;
template<typename T> struct TaskValue<QCoro::Task<T>>
{
    using type = T;
};
template<typename MakeCall> using CallValue = typename TaskValue<std::invoke_result_t<MakeCall &>>::type;

// The call, counted as a write to branch data on the wire until it is answered: a branch switch asked for
// meanwhile goes out after the answer, so that the service answers the write on the branch it was sent for.
template<typename T> QCoro::Task<T> answeredOnTheWire(LibraryStore &store, QCoro::Task<T> call)
{
    struct Ticket
    {
        QPointer<LibraryStore> store;
        quint64 session;
        ~Ticket()
        {
            if (store)
                Controls::endBranchWrite(*store, session);
        }
    } ticket {&store, store.sessionGeneration()};
    Controls::beginBranchWrite(store);
    if constexpr (std::is_void_v<T>)
        co_await call;
    else
        co_return co_await call;
}

// The runner of an action on a branch's data: signed out, nothing is sent and nothing is said; a save that
// must not go out now (branchSaveRefusal) is refused unsent, its text in the error channel; otherwise
// `makeCall` starts the call, at once, and the action runs as runAction above.
template<typename MakeCall, typename Edit = NoEdit, typename T = CallValue<MakeCall>>
QCoro::Task<ActionOutcome> runAction(LibraryStore &store, OnBranch branch, MakeCall makeCall, Edit edit = {},
                                     QList<Step> steps = {}, ActionStyle style = {},
                                     std::conditional_t<std::is_void_v<T>, NoEdit, std::optional<T>> *kept
                                     = nullptr)
{
    if (!store.hasToken())
        co_return ActionOutcome {};
    if (auto refused = Controls::refusedOutsideBranch(store, branch.readFrom, branch.write))
        co_return *refused;
    auto call = answeredOnTheWire(store, makeCall());
    auto running = runAction(store, std::move(call), std::move(edit), std::move(steps), style, kept);
    co_return co_await running;
}

// Puts a loaded list in the store's field. The UI thread only swaps it in; the list it replaces is
// destroyed on the worker thread, after the notification that follows has let the screens drop their
// copies of it (so the worker's reference is the last one).
template<typename T> void putLoaded(LibraryStore &store, QList<T> &field, QList<T> &&loaded)
{
    QList<T> previous = std::exchange(field, std::move(loaded));
    if (previous.size() < OffThreadJob::releaseListRecords)
        return;
    QMetaObject::invokeMethod(
        &store,
        [previous = std::move(previous)]() mutable { OffThreadJob::releaseList(std::move(previous)); },
        Qt::QueuedConnection);
}

// Whether a loaded list still belongs to the data the store holds; one from before a logout or a branch
// switch is dropped, and destroyed on the worker thread, without touching the store.
template<typename T> bool isCurrent(const LibraryStore &store, quint64 generation, QList<T> &loaded)
{
    if (store.dataGeneration() == generation)
        return true;
    OffThreadJob::releaseList(std::move(loaded));
    return false;
}

// The same for an answer of any kind: only lists are long enough to be worth the worker.
template<typename T> bool isCurrent(const LibraryStore &store, quint64 generation, T &)
{
    return store.dataGeneration() == generation;
}

template<typename T> struct IsInto;

// How a load treats the error channel and the listeners.
struct LoadStyle
{
    enum class Failure {
        Report, // the failure's text into the error channel, no notification (most loaders)
        ReportAndNotify, // the text, then a notification
        Silent, // neither
    };
    // Clears the error text before the request.
    bool clearsError = false;
    Failure failure = Failure::Report;
    // Notifies once the answer is assigned; a step of a longer loader leaves that to its last step.
    bool notifies = true;
};

inline constexpr LoadStyle plainLoad {};
inline constexpr LoadStyle reportingLoad {true, LoadStyle::Failure::ReportAndNotify, true};
inline constexpr LoadStyle silentLoad {false, LoadStyle::Failure::Silent, true};

// A step of a longer loader: like `style`, but leaving the notification to a later step.
constexpr LoadStyle quietStep(LoadStyle style)
{
    style.notifies = false;
    return style;
}

// The load runner: clear the error text when asked, await the call, and, while the store's data is of
// the generation it began in (no logout, no branch switch since), assign the answer and notify. A
// failure (also one the assignment raises at a value of an unexpected kind) ends the load as its style
// says, keeping what was assigned before it. True when the answer was assigned, so that a longer loader
// goes on with its next step.
template<typename T, typename Assign>
QCoro::Task<bool> runLoad(LibraryStore &store, QCoro::Task<T> call, Assign assign, LoadStyle style = {})
{
    const auto generation = store.dataGeneration();
    // Signed out, the call was refused unsent; the sign-in page shows no error of it.
    if (!store.hasToken())
        co_return false;
    if (style.clearsError)
        Controls::clearError(store);
    try {
        T answer = co_await call;
        if (!isCurrent(store, generation, answer))
            co_return false;
        if constexpr (IsInto<Assign>::value) {
            auto assigning = assign.assignLoaded(std::move(answer), generation);
            if (!co_await assigning)
                co_return false;
        } else {
            assign(std::move(answer));
        }
    } catch (const ApiError &error) {
        if (store.dataGeneration() != generation || error.isNoSession())
            co_return false;
        if (style.failure != LoadStyle::Failure::Silent)
            Controls::setError(store, error.textForm());
        if (style.failure == LoadStyle::Failure::ReportAndNotify)
            Controls::notify(store);
        co_return false;
    }
    if (style.notifies)
        Controls::notify(store);
    co_return true;
}

template<typename T> struct IsList : std::false_type
{
};
template<typename T> struct IsList<QList<T>> : std::true_type
{
};

// Gives a field the value that arrived; false when it held an equal value already (nothing changes, so a
// reload of the same data updates no screen). This is the one place where a field's previous value is
// let go: a long list, the one replaced or the equal one that arrived, is freed on the worker thread.
template<typename T, typename U> bool replace(LibraryStore &store, T &field, U &&value)
{
    constexpr bool handsOff
        = IsList<T>::value && std::is_same_v<std::remove_cvref_t<U>, T> && !std::is_lvalue_reference_v<U>;
    if (field == value) {
        if constexpr (handsOff)
            OffThreadJob::releaseList(std::move(value));
        return false;
    }
    if constexpr (handsOff)
        putLoaded(store, field, std::move(value));
    else
        field = std::forward<U>(value);
    return true;
}

// Lists at least this long are compared with the store's list on the worker thread: comparing 10,000
// records costs the UI thread as much as reading them.
inline constexpr qsizetype compareOffThreadRecords = 2000;

// Assigns a loaded value to a field of an area: the usual assignment step of runLoad, made by the
// store's _into. runLoad hands a long list to assignLoaded, so that the UI thread only swaps it in (or
// drops it when it equals the field).
template<typename State, typename T> class Into
{
public:
    void operator()(T value) const { m_store->_assign(m_field, std::move(value)); }

    // False when the session changed while the worker compared (the list is dropped then).
    QCoro::Task<bool> assignLoaded(T value, quint64 generation) const
    {
        if constexpr (IsList<T>::value) {
            const T &field = std::get<State>(m_store->m_state).*m_field;
            if (value.size() >= compareOffThreadRecords || field.size() >= compareOffThreadRecords) {
                auto assigning = assignComparedOffThread(*m_store, m_field, std::move(value), generation);
                co_return co_await assigning;
            }
        }
        m_store->_assign(m_field, std::move(value));
        co_return true;
    }

private:
    friend class brevanta::LibraryStore;
    Into(LibraryStore *store, T State::*field)
        : m_store(store)
        , m_field(field)
    { }

    template<typename Record>
    static QCoro::Task<bool> assignComparedOffThread(LibraryStore &store, QList<Record> State::*member,
                                                     QList<Record> value, quint64 generation)
    {
        QList<Record> &field = std::get<State>(store.m_state).*member;
        for (;;) {
            // Shallow copies: the worker reads them while this thread goes on, and drops them there.
            std::function<bool()> compare = [before = field, arrived = value]() mutable {
                const bool same = before == arrived;
                before = {};
                arrived = {};
                return same;
            };
            QList<Record> compared = field;
            auto comparing = store._offThread<bool>(std::move(compare));
            const std::optional<bool> same = co_await std::move(comparing);
            if (!same) {
                OffThreadJob::releaseList(std::move(compared));
                OffThreadJob::releaseList(std::move(value));
                co_return false;
            }
            // Another load (or a logout) may have assigned the field meanwhile; then this copy may be the
            // last one. Otherwise the field still holds the records, and dropping it frees nothing.
            const bool stale = !field.isSharedWith(compared);
            if (stale)
                OffThreadJob::releaseList(std::move(compared));
            if (store.dataGeneration() != generation) {
                OffThreadJob::releaseList(std::move(value));
                co_return false;
            }
            // Compared with what the field holds now.
            if (stale)
                continue;
            if (*same) {
                OffThreadJob::releaseList(std::move(value));
            } else {
                putLoaded(store, field, std::move(value));
                store._touch<State>();
            }
            co_return true;
        }
    }

    LibraryStore *m_store;
    T State::*m_field;
};
template<typename T> struct IsInto : std::false_type
{
};
template<typename State, typename T> struct IsInto<Into<State, T>> : std::true_type
{
};

// Marks a list loaded (or tried) once the loader that holds it ends, unless the list went out of date
// meanwhile.
class ListLoad
{
public:
    ListLoad(LibraryStore &store, StoreList list)
        : m_store(&store)
        , m_list(list)
        , m_ticket(Controls::beginListLoad(store, list))
    { }
    ~ListLoad()
    {
        if (m_store)
            Controls::endListLoad(*m_store, m_list, m_ticket);
    }
    ListLoad(const ListLoad &) = delete;
    ListLoad &operator=(const ListLoad &) = delete;

private:
    QPointer<LibraryStore> m_store;
    StoreList m_list;
    LibraryStore::ListLoadTicket m_ticket;
};

// Removes, in place, every record whose id is `id`; how many went.
template<typename T> qsizetype removeRecords(QList<T> &list, int id)
{
    return list.removeIf([id](const T &record) { return record.id == id; });
}

// Removes, in place, every raw row whose "id" is the number `id` (a text "5" is not the number 5).
inline qsizetype removeRecords(QList<QJsonObject> &rows, int id)
{
    return rows.removeIf([id](const QJsonObject &row) {
        const QJsonValue value = row.value(QStringLiteral("id"));
        return value.isDouble() && value.toDouble() == double(id);
    });
}

} // namespace brevanta::store_support

namespace brevanta {

template<typename State, typename T, typename U> void LibraryStore::_assign(T State::*field, U &&value)
{
    if (store_support::replace(*this, std::get<State>(m_state).*field, std::forward<U>(value)))
        _touch<State>();
}

template<typename State, typename T> store_support::Into<State, T> LibraryStore::_into(T State::*field)
{
    return store_support::Into<State, T>(this, field);
}

template<typename State, typename T> void LibraryStore::_removeById(QList<T> State::*list, int id)
{
    if (store_support::removeRecords(std::get<State>(m_state).*list, id) > 0)
        _touch<State>();
}

} // namespace brevanta
