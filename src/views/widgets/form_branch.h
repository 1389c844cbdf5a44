#pragma once

#include "services/store_areas.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace brevanta {

class LibraryStore;
class StoreReader;

// The branch a form over branch data was filled from, followed across branch switches. The form hands
// stamp() to the store's action, which refuses it while a switch runs or once another branch is active.
// When a switch ends the form hears what it means for it: it is on its own branch again (a refusal it
// showed can go), it adds to the branch's data and now belongs to the new branch (it fills its
// branch-scoped fields again and says so), or it holds a record of another branch (it says so; the
// store refuses every save of it).
//
//     m_branch = new FormBranch(store, this, BranchWrite::New, [this](FormBranch::Event event) {
//         if (event == FormBranch::Event::Moved) dropTheOldBranchsChoices();
//     });
//     store->sendNotification(m_branch->stamp(), ...);
class FormBranch : public QObject
{
    Q_OBJECT
public:
    enum class Event { Returned, Moved, Foreign };
    using Handler = std::function<void(Event)>;

    FormBranch(LibraryStore *store, QObject *form, BranchWrite write, Handler onEvent);

    BranchStamp stamp() const { return m_stamp; }
    BranchWrite write() const { return m_write; }
    // Why a save of the form must not go out now; none when it may.
    std::optional<QString> refusal() const;

private:
    void follow();

    QPointer<LibraryStore> m_store;
    StoreReader *m_read;
    BranchWrite m_write;
    Handler m_onEvent;
    BranchStamp m_stamp;
    BranchScope m_seen;
};

} // namespace brevanta
