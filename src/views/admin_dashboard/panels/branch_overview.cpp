// The side column of the library settings panel: the branch counts and the administrator's branches.
#include "views/admin_dashboard/panels/branch_settings_panel.h"

#include "services/library_store.h"
#include "theme/icons.h"
#include "views/admin_dashboard/panels/panel_parts.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/card.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/form_dialog.h"
#include "views/widgets/keyed_widget_list.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/multi_line_field.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/status_badge.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <functional>

namespace brevanta {

using namespace panel_parts;

namespace {

// One row of the counts card: a symbol on a tinted square, the label, the value in the row's colour.
QWidget *statItem(const QString &label, const QString &iconName, const QColor &color, const QString &tone,
                  const QString &valueName, QLabel **value, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, AppTheme::spaceS, 0, AppTheme::spaceS);
    layout->setSpacing(AppTheme::spaceM);
    auto *tile = new StatusBadge(row);
    // The symbol's object name is derived from the value's: "seatCount" gives "seatCountIcon".
    tile->setObjectName(valueName + QStringLiteral("Icon"));
    tile->setColor(color);
    tile->setIcon(iconName);
    tile->setRadius(8);
    tile->setSymbolTile(40);
    layout->addWidget(tile);
    auto *caption = plainLabel(label, row, {}, true, {.style = AppTheme::TextStyle::BodyLarge});
    caption->setMinimumWidth(60); // wraps rather than widening a narrow column
    layout->addWidget(caption, 1);
    *value
        = plainLabel(QStringLiteral("0"), row, valueName, true, {.style = AppTheme::TextStyle::TitleLarge});
    // The caller keeps this label through the value parameter and writes the real count later; "0"
    // is only the start text. Wrapping is turned off so the number stays on one line while the
    // caption, which has the stretch, gives way.
    AppTheme::setStyleProperty(*value, "tone", tone);
    (*value)->setWordWrap(false);
    layout->addWidget(*value);
    return row;
}

// One of the administrator's branches: its name and code, and "Active" for the working branch or a
// "Switch" button for the others. Kept across notifications, so a focused button keeps its focus. While
// the store runs a switch, the button of the branch it goes to is busy and the others are held: the
// store takes one switch at a time.
class BranchListRow : public QFrame
{
public:
    // Creates both the tag and the button; show() then decides which of the two is visible. A new
    // row has no branch until show() is called, so it must be filled before it can be clicked.
    BranchListRow(std::function<void(const Branch &)> onSwitch, QWidget *parent)
        : QFrame(parent)
    {
        AppTheme::setStyleProperty(this, "panel", QStringLiteral("field"));
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(AppTheme::spaceM, AppTheme::spaceS, AppTheme::spaceM, AppTheme::spaceS);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        m_name = new ElidedLabel(this);
        m_name->setObjectName(QStringLiteral("branchRowName"));
        // The whole name, wrapping in a narrow column rather than cut beside the tag or the button.
        m_name->setMaximumLines(ElidedLabel::nameLines);
        QFont bold = m_name->font();
        bold.setBold(true);
        m_name->setFont(bold);
        texts->addWidget(m_name);
        m_code = new ElidedLabel(this);
        AppTheme::setStyleProperty(m_code, "tone", QStringLiteral("muted"));
        texts->addWidget(m_code);
        layout->addLayout(texts, 1);
        m_tag = new StatusBadge(QStringLiteral("Active"), AppTheme::successColor(), this);
        m_tag->setObjectName(QStringLiteral("activeBranchTag"));
        m_tag->setIcon(QStringLiteral("check"));
        layout->addWidget(m_tag);
        m_switch = new BusyButton(QStringLiteral("Switch"), BusyButton::Variant::Outlined, this);
        m_switch->setObjectName(QStringLiteral("switchBranchButton"));
        // m_branch is read at the moment of the click, so a row that has been filled again passes
        // on its latest branch, not the one it was first given.
        connect(m_switch, &QPushButton::clicked, this, [this, onSwitch] { onSwitch(m_branch); });
        layout->addWidget(m_switch);
    }

    // Fills a new row or updates a kept one. The name hides QWidget::show(), so a call without
    // arguments on a BranchListRow does not compile; use setVisible(true) or QFrame::show() for
    // that.
    void show(const Branch &branch, bool current, const BranchScope &scope)
    {
        m_branch = branch;
        // The name follows the branch id, so id 7 gives "branchRow7".
        setObjectName(QStringLiteral("branchRow%1").arg(branch.id));
        // Re-polished only when the row's state changes.
        if (!m_styled || m_current != current) {
            m_styled = true;
            m_current = current;
            AppTheme::setStyleProperty(this, "current", current);
            AppTheme::setStyleProperty(m_name, "tone",
                                       current ? QStringLiteral("primary") : QStringLiteral("text"));
        }
        m_name->setFullText(branch.name);
        m_code->setFullText(QStringLiteral("Code: ") + branch.libraryCode);
        m_tag->setVisible(current);
        m_switch->setVisible(!current);
        m_switch->setAccessibleName(QStringLiteral("Switch to ") + branch.name);
        // Example: while a switch to branch 5 is running, row 5 gets the busy button, and the
        // buttons of all rows are disabled, row 5's included. The enabled state is set after the
        // busy state and depends on the switch alone.
        const bool target = scope.switchingTo == branch.id;
        m_switch->setBusy(target);
        m_switch->setEnabled(!scope.switching);
        // The description tells assistive technology why a button is held, and is cleared when no
        // switch runs. Waiting for a save is mentioned only on the target's row; the others just
        // say that another switch is in progress.
        if (!scope.switching)
            m_switch->setAccessibleDescription({});
        else if (!target)
            m_switch->setAccessibleDescription(QStringLiteral("Another branch switch is in progress."));
        else if (scope.awaitingWrites)
            m_switch->setAccessibleDescription(
                QStringLiteral("Waiting for a save to finish before switching."));
        else
            m_switch->setAccessibleDescription(QStringLiteral("Switching to this branch."));
    }

private:
    // Copy of the branch last given to show(), and the one a click hands to onSwitch.
    Branch m_branch;
    // False until the first show(). Without it a new row that is not current would never get its
    // style, because m_current already starts as false and no change would be seen.
    bool m_styled = false;
    bool m_current = false;
    ElidedLabel *m_name;
    ElidedLabel *m_code;
    StatusBadge *m_tag;
    BusyButton *m_switch;
};

// A count while its list is loading for the first time in this session.
QString firstLoadCount(const StoreReader &store, StoreList list, qsizetype count)
{
    // The ellipsis needs both an unloaded list and a count of zero. Not loaded with 0 gives "…",
    // not loaded with 12 gives "12", and loaded with 0 gives "0", so a real zero can be told from
    // an unknown one.
    return store.hasLoaded(list) || count > 0 ? QString::number(count) : QStringLiteral("…");
}

} // namespace

// Creates the two cards with start texts and no branch rows. The figures and rows come from
// rebuildSideColumn, which uses the labels and the list set here and therefore must run after it.
QWidget *BranchSettingsPanel::buildSideColumn()
{
    auto *column = new QWidget(m_page);
    column->setObjectName(QStringLiteral("branchSideColumn"));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(AppTheme::spaceXl);

    auto *overview = new Card(column);
    overview->setObjectName(QStringLiteral("branchOverviewCard"));
    auto *overviewLayout = overview->contentLayout();
    overviewLayout->addWidget(plainLabel(QStringLiteral("Branch Overview"), overview, {}, true,
                                         {.style = AppTheme::TextStyle::TitleLarge}));
    // statItem stores the new value label in the member passed by address; the same holds for the
    // two rows below.
    overviewLayout->addWidget(statItem(QStringLiteral("Total Seats Configured"), QStringLiteral("event_seat"),
                                       AppTheme::primary(), QStringLiteral("primary"),
                                       QStringLiteral("seatCount"), &m_seatCount, overview));
    overviewLayout->addWidget(divider(overview));
    overviewLayout->addWidget(statItem(QStringLiteral("Active Bookings"), QStringLiteral("bookmark_added"),
                                       AppTheme::successColor(), QStringLiteral("success"),
                                       QStringLiteral("activeBookingCount"), &m_bookingCount, overview));
    overviewLayout->addWidget(divider(overview));
    overviewLayout->addWidget(statItem(QStringLiteral("Total Enrolled Students"), QStringLiteral("groups"),
                                       AppTheme::warning(), QStringLiteral("warning"),
                                       QStringLiteral("studentCount"), &m_studentCount, overview));
    m_countsLoading
        = plainLabel(QStringLiteral("Loading branch figures..."), overview, QStringLiteral("countsLoading"),
                     true, {.style = AppTheme::TextStyle::BodyMedium, .tone = QStringLiteral("muted")});
    // Hidden at first; rebuildSideColumn shows it while one of the three lists has not loaded.
    m_countsLoading->hide();
    overviewLayout->addWidget(m_countsLoading);
    layout->addWidget(overview);

    auto *branches = new Card(column);
    branches->setObjectName(QStringLiteral("myBranchesCard"));
    auto *branchesLayout = branches->contentLayout();
    branchesLayout->setSpacing(AppTheme::spaceM);
    branchesLayout->addWidget(plainLabel(QStringLiteral("My Branches"), branches, {}, true,
                                         {.style = AppTheme::TextStyle::TitleLarge}));
    auto *add = new BusyButton(QStringLiteral("Add Branch"), branches);
    add->setObjectName(QStringLiteral("addBranchButton"));
    AppTheme::setStyleProperty(add, "tone", QStringLiteral("success"));
    Icons::setLeadingIcon(add, QStringLiteral("add"), Qt::white, 18);
    connect(add, &QPushButton::clicked, this, &BranchSettingsPanel::_showAddBranchModal);
    branchesLayout->addWidget(add, 0, Qt::AlignRight);
    // Starts empty. Its rows are made and updated by the sync call in rebuildSideColumn.
    m_branchRows = new KeyedWidgetList(branches, AppTheme::spaceS);
    m_branchRows->setObjectName(QStringLiteral("branchRows"));
    branchesLayout->addWidget(m_branchRows);
    layout->addWidget(branches);
    // Takes the spare height, so the cards stay at the top of the column.
    layout->addStretch();
    return column;
}

// Writes the counts and the branch rows from what the store holds now. The branch parameter serves
// only to mark the current row; the figures do not depend on it.
void BranchSettingsPanel::rebuildSideColumn(const std::optional<Branch> &branch)
{
    const StoreReader &store = read();
    m_seatCount->setText(
        firstLoadCount(store, StoreList::AdminCatalogue, store.catalogue().adminSeats.size()));
    // Only bookings whose status is exactly "active" count: five bookings of which three are
    // active show as 3. The ellipsis test therefore sees the filtered number, not the length of
    // the list.
    const auto active
        = std::count_if(store.bookings().adminBookings.cbegin(), store.bookings().adminBookings.cend(),
                        [](const Booking &b) { return b.status == QLatin1String("active"); });
    m_bookingCount->setText(firstLoadCount(store, StoreList::AdminBookings, active));
    m_studentCount->setText(
        firstLoadCount(store, StoreList::AdminStudents, store.students().adminStudents.size()));
    // One list that has not loaded is enough to show the line, even when the other figures are
    // already there.
    m_countsLoading->setVisible(!store.hasLoaded(StoreList::AdminCatalogue)
                                || !store.hasLoaded(StoreList::AdminBookings)
                                || !store.hasLoaded(StoreList::AdminStudents));

    // The branch id is the key that ties a row widget to its branch across rebuilds, so a renamed
    // branch keeps its widget. Keys are collected in list order, which lets the update function
    // below use its index on the same list.
    QStringList keys;
    for (const Branch &row : store.branch().branches)
        keys << QString::number(row.id);
    // A reference to the store's own list, captured by reference below together with the branch.
    // The update function is thus valid only during this call and must not be kept.
    const QList<Branch> &rows = store.branch().branches;
    m_branchRows->sync<BranchListRow>(
        keys,
        [this](const QString &) {
            // Runs for a key that needs a new row. The row reports a click with its branch and
            // leaves the switch itself to the panel.
            return new BranchListRow([this](const Branch &chosen) { _switchBranch(chosen); }, m_branchRows);
        },
        [&rows, &branch, scope = store.branchScope()](BranchListRow *row, int i) {
            // Without a branch no row is current, and each one then offers its switch button.
            row->show(rows.at(i), branch && branch->id == rows.at(i).id, scope);
        });
}

// Takes the branch by value on purpose. The caller passes a reference to the row's own member,
// which show() may overwrite, or which may go away with the row, while the switch is awaited; the
// message at the end still needs the chosen name.
QCoro::Task<> BranchSettingsPanel::_switchBranch(Branch branch)
{
    QPointer<BranchSettingsPanel> self(this);
    // Stays false when the store throws, so an exception is handled like a switch that did not
    // happen: the panel is rebuilt and no success message appears.
    bool switched = false;
    try {
        switched = co_await m_store->switchAdminBranch(branch);
    } catch (...) { }
    // The panel may have been closed during the switch, and everything after this point uses its
    // members.
    if (!self)
        co_return;
    try {
        // The form has followed the store: filled again from the new branch once the switch ended.
        rebuild();
        if (switched)
            SnackBar::show(this, QStringLiteral("Switched active branch to ") + branch.name,
                           SnackKind::Success);
    } catch (...) { }
}

// Collects the data of a new branch. Each validator returns the text to show for a bad value, or
// nothing for a good one; the code is optional and has no validator.
void BranchSettingsPanel::_showAddBranchModal()
{
    auto *dialog = new FormDialog(this, m_store, QStringLiteral("Add New Branch"));
    dialog->setObjectName(QStringLiteral("addBranchDialog"));
    dialog->setTitleIcon(QStringLiteral("add_business"), AppTheme::successColor());
    auto *name = dialog->addField(
        new LabelledField(QStringLiteral("newBranchName"), QStringLiteral("Branch Name *")));
    name->setPlaceholder(QStringLiteral("e.g. City Central Library - Koramangala"));
    // Tested after trimming, so a name made only of spaces is refused. The submit function trims
    // in the same way, so the value tested is the value sent.
    name->setValidator([](const QString &v) -> std::optional<QString> {
        if (v.trimmed().isEmpty())
            return QStringLiteral("Please enter branch name");
        return std::nullopt;
    });
    auto *code = dialog->addField(
        new LabelledField(QStringLiteral("newBranchCode"), QStringLiteral("Library Code (Optional)")));
    code->setPlaceholder(QStringLiteral("e.g. CCL002"));
    auto *contact = dialog->addField(
        new LabelledField(QStringLiteral("newBranchContact"), QStringLiteral("Contact Number *")));
    contact->setPlaceholder(QStringLiteral("10-digit mobile number"));
    // The hint asks an on-screen keyboard for a dialling layout and does not filter what is typed.
    contact->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    contact->setValidator([](const QString &v) -> std::optional<QString> {
        // The length is taken after trimming: ten digits with a space at each end pass and are
        // sent without the spaces.
        if (v.trimmed().size() != 10)
            return QStringLiteral("Enter valid 10-digit mobile number");
        return std::nullopt;
    });
    auto *address = dialog->addField(
        new MultiLineField(QStringLiteral("newBranchAddress"), QStringLiteral("Branch Address *"), 3));
    address->setPlaceholder(QStringLiteral("Full branch physical address"));
    address->setValidator([](const QString &v) -> std::optional<QString> {
        if (v.trimmed().isEmpty())
            return QStringLiteral("Please enter branch address");
        return std::nullopt;
    });
    dialog->setButtons(QStringLiteral("Cancel"), QStringLiteral("Create Branch"));
    dialog->primaryButton()->setObjectName(QStringLiteral("createBranchButton"));
    AppTheme::setStyleProperty(dialog->primaryButton(), "tone", QStringLiteral("success"));
    Icons::setLeadingIcon(dialog->primaryButton(), QStringLiteral("check"), Qt::white, 18);
    // The dialog stays open while the branch is created, so a failed add keeps what was typed.
    dialog->setShowsErrorBanner(true);
    dialog->setSubmit({}, QStringLiteral("Failed to add branch."),
                      [store = m_store, name, contact, address, code] {
                          // The fields are read when the dialog submits, not when this function is
                          // set. The order differs from that on screen, where the code comes
                          // second: here it goes last. All four arguments are text, so the
                          // compiler would not notice a swap.
                          return store->addAdminBranch(name->trimmedText(), contact->trimmedText(),
                                                       address->trimmedText(), code->trimmedText());
                      });
    // A function instead of a fixed text, because the name is not yet typed when the dialog is set
    // up.
    dialog->setSuccessMessage([name] {
        return SnackMessage {QStringLiteral("Branch '") + name->trimmedText()
                                 + QStringLiteral("' added successfully!"),
                             SnackKind::Success};
    });
    dialog->open();
}

} // namespace brevanta
