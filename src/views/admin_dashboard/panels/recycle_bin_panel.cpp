/*
 * Turns the store's recycled students into list rows and carries out the restore or purge behind
 * their buttons. A load switches the body to a progress page, awaits the store and then rebuilds
 * the list from the data it has read. A click arrives as a row key and an action id; the key is
 * resolved to a student in the current data, and a coroutine makes the store call while the row is
 * marked busy. Callers here do not await these coroutines, so each keeps a QPointer to the panel
 * and tests it after an await before using a member.
 */
#include "views/admin_dashboard/panels/recycle_bin_panel.h"

#include "services/library_store.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/confirm_dialog.h"
#include "views/widgets/record_list.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/spinner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace brevanta {

namespace {

// The window width below which a row stacks its avatar, texts and buttons.
constexpr int kCompactBelow = 600;

// The key is the id in decimal, the form studentOfKey compares with when an action comes back. A
// missing code reads "N/A", while a missing or empty e-mail leaves out its line. The action ids
// "restore" and "purge" must stay equal to those tested in onAction.
RecordRow binRow(const StudentModel &student)
{
    RecordRow row;
    row.key = QString::number(student.id);
    row.title = student.name;
    // The first letter in upper case, so "anna" gives "A"; an empty name gives "S".
    row.avatarText = student.name.isEmpty() ? QStringLiteral("S") : student.name.left(1).toUpper();
    row.avatarColor = AppTheme::errorColor();
    row.subtitles.append(RecordLine(QStringLiteral("Code: ")
                                    + student.studentCode.value_or(QStringLiteral("N/A"))
                                    + QStringLiteral("  •  Mobile: ") + student.mobile));
    if (student.email && !student.email->isEmpty())
        row.subtitles.append(RecordLine(QStringLiteral("Email: ") + *student.email));
    row.actions = {
        {QStringLiteral("restore"),
         QStringLiteral("Restore"),
         QStringLiteral("restore"),
         {},
         AppTheme::successColor(),
         RecordAction::Style::Filled},
        {QStringLiteral("purge"),
         QStringLiteral("Purge"),
         QStringLiteral("delete_forever"),
         {},
         AppTheme::errorColor(),
         RecordAction::Style::Outlined},
    };
    // Searched ignoring case, one field a line so that no match runs across two of them.
    QStringList fields {student.name, student.mobile};
    if (student.email)
        fields.append(*student.email);
    if (student.studentCode)
        fields.append(*student.studentCode);
    row.searchText = fields.join(QLatin1Char('\n'));
    return row;
}

} // namespace

// Builds the page from top to bottom, then fills it. Margins and rows are set last because both
// steps use the layout, body and list created before.
RecycleBinPanel::RecycleBinPanel(LibraryStore *store, QWidget *parent)
    : DashboardTab(store, parent)
    , m_store(store)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setSpacing(AppTheme::spaceM);

    auto *header = new QWidget(this);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("Recycle Bin (Soft Deleted Students)"), header);
    title->setObjectName(QStringLiteral("recycleBinTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    AppTheme::setTextStyle(title, AppTheme::TextStyle::HeadlineMedium);
    auto *refresh = new QToolButton(header);
    refresh->setObjectName(QStringLiteral("recycleBinRefresh"));
    refresh->setIcon(Icons::icon(QStringLiteral("refresh"), AppTheme::primary(), 22));
    refresh->setToolTip(QStringLiteral("Refresh"));
    refresh->setAccessibleName(QStringLiteral("Refresh"));
    refresh->setCursor(Qt::PointingHandCursor);
    headerLayout->addWidget(title, 1);
    headerLayout->addWidget(refresh, 0, Qt::AlignTop);
    m_layout->addWidget(header);
    connect(refresh, &QToolButton::clicked, this, [this] { _fetch(); });

    auto *intro
        = new QLabel(QStringLiteral("Students deleted from active records appear here. You can restore "
                                    "them anytime or permanently delete them."),
                     this);
    intro->setObjectName(QStringLiteral("recycleBinIntro"));
    intro->setTextFormat(Qt::PlainText);
    intro->setWordWrap(true);
    AppTheme::setStyleProperty(intro, "tone", QStringLiteral("muted"));
    m_layout->addWidget(intro);

    QLineEdit *search = searchField(QStringLiteral("Search recycled students by name, mobile, code..."),
                                    QStringLiteral("recycleBinSearch"), this);
    m_layout->addWidget(search);

    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("recycleBinBody"));
    QWidget *progress = progressPage(QStringLiteral("recycleBinProgress"), m_body);
    m_list = new RecordList(m_body);
    m_list->setObjectName(QStringLiteral("recycleBinList"));
    m_list->setListName(title->text());
    // The same threshold, measured on the same window width, decides the page margins in
    // resizeEvent, so rows and margins change together.
    m_list->setCompactBelow(kCompactBelow, RecordListView::Measure::Window);
    m_list->setActionsAlignment(Qt::AlignRight);
    // Matched as typed: a leading blank is part of what is searched for.
    m_list->proxy()->setSearchTrimmed(false);
    const EmptyState::Text empty {
        QStringLiteral("delete_outline"), QStringLiteral("No deleted students found in Recycle Bin."), {}};
    m_list->setEmptyText(empty, empty);
    // The order of adding gives the page numbers rebuild relies on: 0 is the progress page, 1 the
    // list.
    m_body->addWidget(progress);
    m_body->addWidget(m_list);
    m_layout->addWidget(m_body, 1);
    // Typing goes straight to the proxy, so a search neither loads nor rebuilds anything.
    connect(search, &QLineEdit::textChanged, m_list->proxy(), &RecordFilterProxy::setSearchText);
    connect(m_list, &RecordList::actionTriggered, this, &RecycleBinPanel::onAction);

    // Sets the first margins before any real resize has arrived; the null event makes the handler
    // skip the base class.
    resizeEvent(nullptr);
    rebuild();
    // Its own load, besides the frame's load of the tab.
    _fetch();
}

// The list is refilled even while the progress page covers it, so its rows are current when the
// page turns back.
void RecycleBinPanel::rebuild()
{
    m_body->setCurrentIndex(m_isLoading ? 0 : 1);
    m_list->setRecords(read().students().recycleBinStudents, &binRow,
                       RecordListModel::Remap::WhenListChanged);
}

// The flag is set before the first rebuild so that the progress page shows during the await, and
// cleared before the second so that the list returns with the loaded students.
QCoro::Task<> RecycleBinPanel::_fetch()
{
    QPointer<RecycleBinPanel> self(this);
    m_isLoading = true;
    rebuild();
    co_await m_store->loadRecycleBin();
    if (!self)
        co_return;
    m_isLoading = false;
    rebuild();
}

void RecycleBinPanel::resizeEvent(QResizeEvent *event)
{
    if (event)
        DashboardTab::resizeEvent(event);
    // A window 599 wide gets margins of 12, one 600 wide gets 24.
    const int margin = window()->width() < kCompactBelow ? 12 : 24;
    m_layout->setContentsMargins(margin, margin, margin, margin);
}

// Looks in the current data, not in the rows, so a student who has left the bin since the row was
// drawn yields nullopt and onAction drops the click.
std::optional<StudentModel> RecycleBinPanel::studentOfKey(const QString &key) const
{
    for (const StudentModel &student : read().students().recycleBinStudents) {
        if (QString::number(student.id) == key)
            return student;
    }
    return std::nullopt;
}

void RecycleBinPanel::onAction(const QString &key, const QString &actionId)
{
    const auto student = studentOfKey(key);
    if (!student)
        return;
    if (actionId == QLatin1String("restore"))
        restore(*student);
    else if (actionId == QLatin1String("purge"))
        purge(*student);
}

// The student is taken by value because the coroutine outlives the click that started it, and the
// list it came from may be replaced during the await. The row is not removed here; it goes when a
// later rebuild no longer finds the student in the store's data.
QCoro::Task<> RecycleBinPanel::restore(StudentModel student)
{
    QPointer<RecycleBinPanel> self(this);
    try {
        const bool restored = co_await m_list->whileBusy(
            QString::number(student.id), QStringLiteral("restore"),
            m_store->restoreStudentFromRecycleBin(read().branchStamp(), student.id));
        if (!self)
            co_return;
        if (restored)
            SnackBar::show(this, QStringLiteral("Student restored successfully."), SnackKind::Success);
        else
            SnackBar::show(this, QStringLiteral("Failed to restore student."), SnackKind::Failure);
    } catch (...) {
        // Nobody awaits this task; the store has reported any failure itself.
    }
}

QCoro::Task<> RecycleBinPanel::purge(StudentModel student)
{
    QPointer<RecycleBinPanel> self(this);
    // Taken before the question, so the delete carries the stamp of the data the user was looking
    // at when pressing the button, even if another is current by the time of the answer.
    const BranchStamp readFrom = read().branchStamp();
    try {
        const ConfirmAnswer answer = co_await ConfirmDialog::ask(
            this,
            Confirmation(QStringLiteral("Permanent Delete"),
                         QStringLiteral("Are you sure you want to permanently delete ") + student.name
                             + QStringLiteral("? This action cannot be undone."),
                         QStringLiteral("Cancel"), QStringLiteral("Delete Permanently")));
        // The panel may be gone by the time the question is answered, and any answer but Yes ends
        // the task before the store is called.
        if (!self || answer != ConfirmAnswer::Yes)
            co_return;
        const bool deleted
            = co_await m_list->whileBusy(QString::number(student.id), QStringLiteral("purge"),
                                         m_store->forceDeleteStudentFromRecycleBin(readFrom, student.id));
        if (!self)
            co_return;
        if (deleted)
            SnackBar::show(this, QStringLiteral("Student permanently deleted."), SnackKind::Success);
        else
            SnackBar::show(this, QStringLiteral("Failed to delete student."), SnackKind::Failure);
    } catch (...) {
        // Nobody awaits this task; the store has reported any failure itself.
    }
}

// Created without a parent, so the caller has to take the panel into its own widget tree.
DashboardTab *AdminDashboard::_buildRecycleBinTab()
{
    return new RecycleBinPanel(store());
}

} // namespace brevanta
