/*
 * Shows the branch's staff under a status filter with a count, and handles adding, editing,
 * removing and the other row actions. The store's staff list is the source: visibleStaff filters
 * it, rebuild turns the result into rows, and staffFor goes the other way, from a pressed row's
 * key back to the staff object. Both directions use the same filter and the same staffRow, which
 * is what makes the keys agree. Adding and editing hand a submit function to a FormDialog, while
 * removing is a coroutine that asks first. Each write carries a branch stamp, so that it is tied
 * to a branch and not to whatever is active on arrival.
 */
#include "views/admin_dashboard/panels/staff_management_panel.h"

#include "models/value_parsers.h"
#include "services/library_store.h"
#include "theme/icons.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/panels/panel_parts.h"
#include "views/widgets/avatar.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/card.h"
#include "views/widgets/confirm_dialog.h"
#include "views/widgets/drop_down_field.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/form_dialog.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/page_heading.h"
#include "views/widgets/record_list.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/status_badge.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace brevanta {

using namespace panel_parts;

namespace {

// Gives empty text for a field without usable text, which suits the edit form's fields; the row
// title uses its own fallback, "Staff", instead.
QString text(const QJsonObject &staff, const char *key)
{
    return textOr(staff.value(QLatin1String(key)), QString());
}

// A missing field, or one that is not an array, gives an empty list, because toArray then returns
// an empty array. The row shows that as no permissions granted.
QStringList permissionList(const QJsonObject &staff)
{
    QStringList list;
    for (const QJsonValue &value : staff.value(QStringLiteral("permissions")).toArray())
        list.append(asText(value));
    return list;
}

// Only a JSON number counts as an id. Text such as "12" gives no value, and the row then has its
// permissions, edit and delete buttons switched off.
std::optional<int> staffId(const QJsonObject &staff)
{
    const QJsonValue id = staff.value(QStringLiteral("id"));
    if (!id.isDouble())
        return std::nullopt;
    return _parseNullableInt(id);
}

// Shared by the add and edit forms. Spaces alone fail, in line with the trimmed text that both
// forms submit.
std::optional<QString> requiredName(const QString &v)
{
    if (v.trimmed().isEmpty())
        return QStringLiteral("Full name is required");
    return std::nullopt;
}

// The result must depend on nothing but the two arguments, because staffFor builds rows again to
// compare their keys. Id 12 at position 3 gives the key "12"; without an id the same row gets
// "row:3", which cannot collide with a number.
RecordRow staffRow(const QJsonObject &staff, int position)
{
    // Only the exact text "active" counts; a missing or unknown status takes the other badge
    // below.
    const bool active = staff.value(QStringLiteral("status")).toString() == QLatin1String("active");
    const QStringList permissions = permissionList(staff);
    const std::optional<int> id = staffId(staff);
    const QString name = textOr(staff.value(QStringLiteral("name")), QStringLiteral("Staff"));
    RecordRow row;
    // A staff object without a usable id still shows; its service actions are off.
    row.key = id ? QString::number(*id) : QStringLiteral("row:%1").arg(position);
    row.title = name;
    row.titleLines = ElidedLabel::nameLines;
    // Taken from the name as sent and not from the title, so a member without a name is not given
    // the initial of the word "Staff".
    row.avatarText = Avatar::initialOf(text(staff, "name"));
    row.avatarColor = AppTheme::primary();
    row.badges = {active ? RecordBadge {QStringLiteral("Active"), AppTheme::successColor()}
                         : RecordBadge {QStringLiteral("Suspended"), AppTheme::standardRedAccent()}};
    // Kept as a JSON value so that isPresent can tell whether a number was given at all; the line
    // ends in "No Mobile" if not.
    const QJsonValue mobile = staff.value(QStringLiteral("mobile"));
    RecordLine contact(text(staff, "email") + QStringLiteral(" • ")
                       + (isPresent(mobile) ? asText(mobile) : QStringLiteral("No Mobile")));
    // A usual e-mail address fills a narrow row's line: the mobile goes onto the next.
    contact.lines = 2;
    row.subtitles.append(contact);
    // A row has either this sentence or the tags added below, since the loop adds nothing for an
    // empty list.
    if (permissions.isEmpty()) {
        row.body = QStringLiteral("No active permissions granted yet.");
        row.bodyItalic = true;
        row.bodyColor = AppTheme::mutedText();
    }
    // The permission is copied before replace, which changes the string in place, so the list
    // keeps the real names. A permission "view_reports" would be shown as "view reports".
    for (const QString &permission : permissions)
        row.tags.append(RecordBadge {QString(permission).replace(QLatin1Char('_'), QLatin1Char(' ')),
                                     AppTheme::primary()});
    // The last value of each action says whether it is enabled. Permissions, edit and delete
    // concern one member and need the id; login stays on without one because loginAsStaff does not
    // use it. The action ids are the texts that onAction compares, and three permissions give the
    // button "3 Perms".
    row.actions = {
        {QStringLiteral("permissions"), QString::number(permissions.size()) + QStringLiteral(" Perms"),
         QStringLiteral("key"), QStringLiteral("Configure permissions"), AppTheme::primary(),
         RecordAction::Style::Outlined, id.has_value()},
        {QStringLiteral("login"),
         QStringLiteral("Login as Staff"),
         {},
         {},
         AppTheme::primary(),
         RecordAction::Style::Filled,
         true},
        {QStringLiteral("edit"),
         QStringLiteral("Edit"),
         {},
         {},
         AppTheme::warning(),
         RecordAction::Style::Outlined,
         id.has_value()},
        {QStringLiteral("delete"),
         QStringLiteral("Delete"),
         {},
         {},
         AppTheme::errorColor(),
         RecordAction::Style::Outlined,
         id.has_value()},
    };
    return row;
}

} // namespace

StaffManagementPanel::StaffManagementPanel(LibraryStore *store, QWidget *parent)
    : DashboardTab(store, parent)
    , m_store(store)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(AppTheme::spaceL);

    // The title wraps, or stands above the button, rather than being cut beside it.
    auto *header = new PageHeading({}, QStringLiteral("Library Staff Members"), this);
    header->titleLabel()->setObjectName(QStringLiteral("staffTitle"));
    auto *add = new BusyButton(QStringLiteral("Add Staff"));
    add->setObjectName(QStringLiteral("addStaffButton"));
    Icons::setLeadingIcon(add, QStringLiteral("person_add"), AppTheme::onPrimary(), 18);
    connect(add, &QPushButton::clicked, this, &StaffManagementPanel::_showAddStaffDialog);
    header->addTrailingWidget(add);
    m_layout->addWidget(header);
    m_layout->addWidget(plainLabel(
        QStringLiteral("Add, manage, and configure access permissions for sub-admins "
                       "and library attendants."),
        this, {}, true, {.style = AppTheme::TextStyle::BodyMedium, .tone = QStringLiteral("muted")}));

    auto *filterCard = new Card(this);
    filterCard->setObjectName(QStringLiteral("staffFilterCard"));
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(
        iconPictureLabel(QStringLiteral("filter_list"), AppTheme::primary(), 22, filterCard));
    m_filter = new DropDownField(QStringLiteral("staffStatusFilter"), {}, filterCard);
    m_filter->setItems(
        {{QStringLiteral("all"), QStringLiteral("All Status"), Qt::white},
         {QStringLiteral("active"), QStringLiteral("Active Only"), AppTheme::successColor()},
         {QStringLiteral("suspended"), QStringLiteral("Suspended Only"), AppTheme::errorColor()}});
    // Set before the handler is connected: the handler calls rebuild, which uses m_list and
    // m_countBadge, and neither exists yet.
    m_filter->setValue(m_statusFilter);
    m_filter->comboBox()->setAccessibleName(QStringLiteral("Status filter"));
    connect(m_filter, &DropDownField::valueChanged, this, [this](const QVariant &value) {
        // An invalid value means that nothing is chosen; the last filter then stays in force
        // instead of becoming empty text, which would match only members without a status.
        if (!value.isValid())
            return;
        m_statusFilter = value.toString();
        rebuild();
    });
    filterRow->addWidget(m_filter, 1);
    filterCard->contentLayout()->addLayout(filterRow);
    m_layout->addWidget(filterCard);

    auto *listCard = new Card(this);
    listCard->setObjectName(QStringLiteral("staffListCard"));
    auto *listHead = new QHBoxLayout;
    QLabel *listTitle = plainLabel(QStringLiteral("Staff Members List"), listCard, {}, true,
                                   {.style = AppTheme::TextStyle::TitleLarge});
    listHead->addWidget(listTitle, 1);
    // The zero is a placeholder that the rebuild at the end of the constructor replaces.
    m_countBadge = new StatusBadge(QStringLiteral("0 Member(s)"), AppTheme::primary(), listCard);
    m_countBadge->setObjectName(QStringLiteral("staffCountBadge"));
    listHead->addWidget(m_countBadge);
    listCard->contentLayout()->addLayout(listHead);
    m_list = new RecordList(listCard);
    m_list->setObjectName(QStringLiteral("staffList"));
    // Taken from the label above, so that the list's name and the visible heading cannot drift
    // apart.
    m_list->setListName(listTitle->text());
    // The card's badge already counts the rows.
    m_list->setEmptyText({QStringLiteral("badge"), QStringLiteral("No Staff Members Found"),
                          QStringLiteral("Click \"Add Staff\" button above to register sub-admins or library "
                                         "attendants.")},
                         {QStringLiteral("badge"), QStringLiteral("No Staff Members Found"),
                          QStringLiteral("Click \"Add Staff\" button above to register sub-admins or library "
                                         "attendants.")});
    // The rows stand in the page, which scrolls as a whole.
    m_list->setFitsRows(true);
    connect(m_list, &RecordList::actionTriggered, this, &StaffManagementPanel::onAction);
    listCard->contentLayout()->addWidget(m_list);
    m_layout->addWidget(listCard);
    m_layout->addStretch(1);

    // Fills the list from what the store already holds, so known members show before the load
    // answers. It stays below the creation of the list and the badge, which it writes to.
    rebuild();
    // Its own load, besides the frame's load of the tab.
    m_store->loadStaff();
}

// The constructor sets only the spacing; the margins come from here, as Qt sends a resize event
// before a widget is first shown. The width of the whole window decides, not that of the panel:
// 599 pixels give 12 on each side, 600 give 24.
void StaffManagementPanel::resizeEvent(QResizeEvent *event)
{
    DashboardTab::resizeEvent(event);
    const int margin = window()->width() < 600 ? 12 : 24;
    m_layout->setContentsMargins(margin, margin, margin, margin);
}

// Keeps the store's order, which matters because rebuild and staffFor number the members by their
// place in this result. The status is compared exactly, so a member without one is listed under
// "all" but under neither of the other two filters.
QList<QJsonObject> StaffManagementPanel::visibleStaff() const
{
    if (m_statusFilter == QLatin1String("all"))
        return read().staffMedia().staffList;
    QList<QJsonObject> shown;
    for (const QJsonObject &staff : std::as_const(read().staffMedia().staffList)) {
        if (staff.value(QStringLiteral("status")).toString() == m_statusFilter)
            shown.append(staff);
    }
    return shown;
}

void StaffManagementPanel::rebuild()
{
    // Taken once, so that the rows and the number on the badge describe the same list. The badge
    // counts the filtered members: with 5 in the store and 2 suspended, the suspended filter shows
    // "2 Member(s)".
    const QList<QJsonObject> shown = visibleStaff();
    QList<RecordRow> rows;
    rows.reserve(shown.size());
    // The index is the place in the filtered list and not in the store's; staffFor must count in
    // the same way for the "row:" keys to match.
    for (int i = 0; i < shown.size(); ++i)
        rows.append(staffRow(shown.at(i), i));
    m_list->setRows(rows);
    m_countBadge->setText(QString::number(shown.size()) + QStringLiteral(" Member(s)"));
}

// Rebuilds each visible member's row until its key matches. A "row:" key means a place in the
// list, so it leads to the right member only while the list and the filter are those of the last
// rebuild; keys made from an id do not depend on the order. No match gives no value.
std::optional<QJsonObject> StaffManagementPanel::staffFor(const QString &key) const
{
    const QList<QJsonObject> shown = visibleStaff();
    for (int i = 0; i < shown.size(); ++i) {
        if (staffRow(shown.at(i), i).key == key)
            return shown.at(i);
    }
    return std::nullopt;
}

// Works on a copy of the staff object, so a store update while a dialog is open does not change
// it. If the member has left the list since the row was drawn, the press does nothing.
void StaffManagementPanel::onAction(const QString &key, const QString &actionId)
{
    const std::optional<QJsonObject> staff = staffFor(key);
    if (!staff)
        return;
    if (actionId == QLatin1String("permissions"))
        _showConfigurePermissionsDialog(*staff);
    else if (actionId == QLatin1String("login"))
        loginAsStaff(*staff);
    else if (actionId == QLatin1String("edit"))
        _showEditStaffDialog(*staff);
    else if (actionId == QLatin1String("delete"))
        deleteStaff(*staff);
}

// The store is told only to change the active role; nothing about the member is passed on, and the
// name serves the message alone. That is why this action works for a row without an id.
void StaffManagementPanel::loginAsStaff(const QJsonObject &staff)
{
    m_store->switchToStaffRole();
    SnackBar::show(this,
                   QStringLiteral("Switched active role to Staff (") + text(staff, "name") + QLatin1Char(')'),
                   SnackKind::Success);
}

// Takes the object by value, because the copy in onAction is gone once this coroutine first
// suspends, while the id and the branch stamp must outlast the question.
QCoro::Task<> StaffManagementPanel::deleteStaff(QJsonObject staff)
{
    // The panel is made and dropped with its tab, so it may be gone after either await; self is
    // tested after both before the panel is used.
    QPointer<StaffManagementPanel> self(this);
    // onAction drops the task, so an exception has no caller to reach and ends in the catch at the
    // bottom.
    try {
        const std::optional<int> id = staffId(staff);
        if (!id)
            co_return;
        // Read before the question, so that the request carries the branch whose list was on
        // screen, even if the active branch changes while the dialog waits.
        const BranchStamp readFrom = read().branchStamp();
        const ConfirmAnswer answer
            = co_await ConfirmDialog::ask(this,
                                          {QStringLiteral("Remove Staff Member?"),
                                           QStringLiteral("Are you sure you want to remove staff member \"")
                                               + text(staff, "name") + QStringLiteral("\"?"),
                                           QStringLiteral("Cancel"), QStringLiteral("Delete")});
        if (!self || answer != ConfirmAnswer::Yes)
            co_return;
        const bool deleted = co_await m_store->deleteStaffMember(readFrom, *id);
        // Only success is announced here, and only if the panel is still there to show it.
        if (self && deleted)
            SnackBar::show(this, QStringLiteral("Staff member deleted successfully."), SnackKind::Plain);
    } catch (...) { }
}

// Fields are checked by their validators and read again only at submit, through the pointers the
// submit function holds. The dialog gets its buttons, branch rule and submit function before it is
// opened.
void StaffManagementPanel::_showAddStaffDialog()
{
    auto *dialog = new FormDialog(this, m_store, QStringLiteral("Add New Staff Member"));
    dialog->setObjectName(QStringLiteral("addStaffDialog"));
    auto *name
        = dialog->addField(new LabelledField(QStringLiteral("staffName"), QStringLiteral("Full Name *")));
    name->setPlaceholder(QStringLiteral("e.g. Rahul Sharma"));
    name->setPrefixIcon(QStringLiteral("person"));
    name->setValidator(&requiredName);
    auto *email = dialog->addField(
        new LabelledField(QStringLiteral("staffEmail"), QStringLiteral("Email Address *")));
    email->setPlaceholder(QStringLiteral("e.g. rahul@example.com"));
    email->setPrefixIcon(QStringLiteral("mail"));
    email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    // Looks for an at sign and a dot anywhere in the text, in any order, and checks nothing else
    // about the address.
    email->setValidator([](const QString &v) -> std::optional<QString> {
        if (v.trimmed().isEmpty())
            return QStringLiteral("Email address is required");
        if (!v.contains(QLatin1Char('@')) || !v.contains(QLatin1Char('.')))
            return QStringLiteral("Enter a valid email address");
        return std::nullopt;
    });
    auto *mobile = dialog->addField(
        new LabelledField(QStringLiteral("staffMobile"), QStringLiteral("Mobile Number (Optional)")));
    mobile->setPlaceholder(QStringLiteral("e.g. 9876543210"));
    mobile->setHelpText(QStringLiteral("Must be a 10-digit Indian mobile starting with 6, 7, 8, or 9"));
    mobile->setPrefixIcon(QStringLiteral("phone"));
    mobile->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // The field is optional, so empty text passes. The length is tested before the pattern to give
    // the closer message: "98765" is told about the 10 digits, "5876543210" about the first digit.
    mobile->setValidator([](const QString &v) -> std::optional<QString> {
        const QString t = v.trimmed();
        if (t.isEmpty())
            return std::nullopt;
        if (t.size() != 10)
            return QStringLiteral("Mobile number must be 10 digits");
        // Static, so the expression is built once and not at each check.
        static const QRegularExpression pattern(QStringLiteral("^[6-9]\\d{9}$"));
        if (!pattern.match(t).hasMatch())
            return QStringLiteral("Must start with 6-9");
        return std::nullopt;
    });
    dialog->setButtons(QStringLiteral("Cancel"), QStringLiteral("Create Staff Member"));
    Icons::setLeadingIcon(dialog->primaryButton(), QStringLiteral("check"), AppTheme::onPrimary(), 18);
    dialog->primaryButton()->setBusyText(QStringLiteral("Creating..."));
    // The member joins the branch whose staff list the form was opened on, or, after a switch, the new
    // one, as the form then says.
    dialog->setBranchScoped(BranchWrite::New);
    // The store pointer is copied into the function rather than reached through the panel, so
    // submitting does not depend on the panel.
    dialog->setSubmit(QStringLiteral("Staff member created successfully!"),
                      QStringLiteral("Failed to create staff member."),
                      [store = m_store, dialog, name, email, mobile] {
                          // The stamp is asked for when the function runs and not when the dialog
                          // is built, so it follows the form if a switch has moved it to another
                          // branch.
                          return store->createStaffMember(dialog->branchStamp(),
                                                          {.name = name->trimmedText(),
                                                           .email = email->trimmedText(),
                                                           .mobile = mobile->trimmedText()});
                      });
    dialog->open();
}

// The id is fixed when the form opens, so the save goes to this member even if the list is rebuilt
// or filtered differently in the meantime.
void StaffManagementPanel::_showEditStaffDialog(const QJsonObject &staff)
{
    // The row's button is already off without an id; the check keeps the use of *id below valid
    // for every caller.
    const std::optional<int> id = staffId(staff);
    if (!id)
        return;
    auto *dialog = new FormDialog(this, m_store, QStringLiteral("Edit Staff Details"));
    dialog->setObjectName(QStringLiteral("editStaffDialog"));
    auto *name
        = dialog->addField(new LabelledField(QStringLiteral("staffName"), QStringLiteral("Full Name *")));
    name->setText(text(staff, "name"));
    name->setValidator(&requiredName);
    auto *email = dialog->addField(
        new LabelledField(QStringLiteral("staffEmail"), QStringLiteral("Email Address *")));
    email->setText(text(staff, "email"));
    email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    // Only presence is required here, without the at sign and dot that the add form asks for, so
    // an address already on record can be saved again as it stands.
    email->setValidator([](const QString &v) -> std::optional<QString> {
        if (v.trimmed().isEmpty())
            return QStringLiteral("Email is required");
        return std::nullopt;
    });
    auto *mobile
        = dialog->addField(new LabelledField(QStringLiteral("staffMobile"), QStringLiteral("Mobile Number")));
    // No validator is set on this field: the number goes out as typed, trimmed, and clearing it
    // sends empty text.
    mobile->setText(text(staff, "mobile"));
    mobile->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    auto *status
        = dialog->addField(new DropDownField(QStringLiteral("staffStatus"), QStringLiteral("Status")));
    status->setItems({{QStringLiteral("active"), QStringLiteral("Active")},
                      {QStringLiteral("suspended"), QStringLiteral("Suspended")}});
    // A status the list does not offer shows as its own item and goes back unchanged unless changed.
    status->setValue(textOr(staff.value(QStringLiteral("status")), QStringLiteral("active")));
    dialog->setButtons(QStringLiteral("Cancel"), QStringLiteral("Save Changes"));
    dialog->setPrimarySpinner(false);
    dialog->primaryButton()->setBusyText(QStringLiteral("Saving..."));
    // Marked Existing, unlike the add form, because the member already belongs to the branch it
    // was read from and cannot follow the form to another one.
    dialog->setBranchScoped(BranchWrite::Existing);
    dialog->setSubmit(QStringLiteral("Staff details updated successfully!"),
                      QStringLiteral("Failed to update staff details."),
                      [store = m_store, dialog, staffId = *id, name, email, mobile, status] {
                          // Inside this function staffId is the captured number, which hides the
                          // helper of the same name. The status goes as a separate argument after
                          // the details, and the drop-down's value is the stored word, such as
                          // "suspended", not its label.
                          return store->updateStaffMember(dialog->branchStamp(), staffId,
                                                          {.name = name->trimmedText(),
                                                           .email = email->trimmedText(),
                                                           .mobile = mobile->trimmedText()},
                                                          status->value().toString());
                      });
    dialog->open();
}

DashboardTab *AdminDashboard::_buildStaffTab()
{
    // Made without a parent; the caller has to place it in a widget or delete it.
    return new StaffManagementPanel(store());
}

} // namespace brevanta
