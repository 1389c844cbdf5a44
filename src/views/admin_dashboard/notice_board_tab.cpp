/*
 * Shows the notices of the branch as rows and carries out what the user does to them. rebuild()
 * turns the store's notices into rows through noticeRow(); a row's button comes back through
 * onAction() with the row key and an action id, and leads to a switch, a deletion or the edit
 * dialog. A running switch is recorded in the dashboard's decisions, not in the tab, and
 * showRunningToggles() copies that record onto the rows. The store calls are coroutines, so the
 * tab or the dashboard may be gone when one resumes.
 */
#include "views/admin_dashboard/notice_board_tab.h"

#include "models/formatting.h"

#include "models/ordered_json.h"
#include "services/library_store.h"
#include "services/store_reader.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/admin_decisions.h"
#include "views/admin_dashboard/panels/send_notification_form.h"
#include "views/widgets/card.h"
#include "views/widgets/confirm_dialog.h"
#include "views/widgets/date_field.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/form_dialog.h"
#include "views/widgets/multi_line_field.h"
#include "views/widgets/page_heading.h"
#include "views/widgets/record_list.h"
#include "views/widgets/snack_bar.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimeZone>
#include <QVBoxLayout>

namespace brevanta {

namespace {

// Nobody awaits the reload; the store reports its own failure.
QCoro::Task<> reloadNotices(QPointer<LibraryStore> store)
{
    try {
        if (store)
            co_await store->loadAdminNotices();
    } catch (const std::exception &e) {
        qWarning("Reloading the notices failed: %s", e.what());
    }
}

// Fills the input with the text exactly as the notice holds it, neither parsed nor reformatted. A
// notice without that time gives an empty field, in which the placeholder shows the expected form.
DateField *noticeTimeField(const QString &name, const QString &caption, const std::optional<QString> &text,
                           QWidget *parent)
{
    auto *field = new DateField(name, caption, DateField::Mode::DateTime, parent);
    field->setPlaceholder(QStringLiteral("YYYY-MM-DD HH:mm"));
    field->lineEdit()->setFont(AppTheme::customFont(13));
    field->setText(text.value_or(QString()));
    return field;
}

} // namespace

// The month name comes from the table here, so it stays English whatever the system locale. For
// the fifth day of month 3 at 14:07, the day is padded to 05 and month 3 takes entry 2, which
// gives "05 Mar 14:07".
std::optional<QString> noticeTimeText(const QString &text)
{
    static const char *const months[]
        = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::optional<QDateTime> parsed = parseServiceTime(text);
    if (!parsed)
        return std::nullopt;
    const QDate date = parsed->date();
    const QTime time = parsed->time();
    return QStringLiteral("%1 %2 %3:%4")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(months[date.month() - 1]))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

// A missing end reads the same as an unreadable one. With no start and an end on 5 March at 14:07
// the result is "— → 05 Mar 14:07"; two texts that are present but unreadable still give "— →
// Forever", since only the absence of both drops the period.
std::optional<QString> noticePeriodText(const Notice &notice)
{
    if (!notice.startAt && !notice.endAt)
        return std::nullopt;
    const std::optional<QString> start = notice.startAt ? noticeTimeText(*notice.startAt) : std::nullopt;
    const std::optional<QString> end = notice.endAt ? noticeTimeText(*notice.endAt) : std::nullopt;
    return start.value_or(QStringLiteral("—")) + QStringLiteral(" → ")
        + end.value_or(QStringLiteral("Forever"));
}

// The dashboard is handed over as the source of the store and the decisions, not as the parent
// widget, so the tab comes back without a parent and the caller has to place it.
DashboardTab *AdminDashboard::_buildNoticeBoardTab()
{
    return new NoticeBoardTab(this);
}

// The dashboard must not be null here, because its store is read in the initialiser list. Later
// uses go through the QPointer, which turns null once the dashboard is destroyed.
NoticeBoardTab::NoticeBoardTab(AdminDashboard *dashboard, QWidget *parent)
    : DashboardTab(dashboard->store(), parent)
    , m_dashboard(dashboard)
    , m_store(dashboard->store())
    , m_list(new RecordList(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(AppTheme::spaceL);

    // The title wraps, or stands above the button, rather than being cut beside it.
    auto *header = new PageHeading({}, QStringLiteral("Notifications & Alerts"), this);
    header->titleLabel()->setObjectName(QStringLiteral("noticeBoardTitle"));
    QPushButton *send = header->addButton(QStringLiteral("Send New Alert"), QStringLiteral("send"),
                                          QStringLiteral("sendNewAlertButton"));
    Icons::setLeadingIcon(send, QStringLiteral("send"), Qt::white, 18);
    connect(send, &QPushButton::clicked, this, [this] { _showSendNotificationDialog(); });
    layout->addWidget(header);

    // The card of the list: its heading, a divider and every notice at full height (the page scrolls).
    auto *card = new Card(this);
    card->setObjectName(QStringLiteral("noticeListCard"));
    auto *listHeading = new QLabel(QStringLiteral("Active Notices List"), card);
    listHeading->setObjectName(QStringLiteral("noticeListHeading"));
    listHeading->setTextFormat(Qt::PlainText);
    AppTheme::setTextStyle(listHeading, AppTheme::TextStyle::TitleLarge);
    card->contentLayout()->addWidget(listHeading);
    auto *divider = new QFrame(card);
    divider->setFixedHeight(1);
    AppTheme::setStyleProperty(divider, "divider", true);
    card->contentLayout()->addWidget(divider);

    m_list->setParent(card);
    m_list->setObjectName(QStringLiteral("noticeList"));
    m_list->setListName(listHeading->text());
    m_list->setFitsRows(true);
    m_list->setEmptyText({QStringLiteral("campaign"), QStringLiteral("No notices sent yet.")},
                         {QStringLiteral("campaign"), QStringLiteral("No notices sent yet.")});
    // Below 600 the buttons stand under the text, as on the narrow layout of the whole board.
    m_list->setCompactBelow(600, RecordListView::Measure::Window);
    m_list->setActionsAlignment(Qt::AlignLeft);
    connect(m_list, &RecordList::actionTriggered, this, &NoticeBoardTab::onAction);
    card->contentLayout()->addWidget(m_list);
    layout->addWidget(card);
    layout->addStretch(1);

    // Runs last because it fills the list set up above.
    rebuild();
}

void NoticeBoardTab::resizeEvent(QResizeEvent *event)
{
    DashboardTab::resizeEvent(event);
    // The padding follows the window across 600, as the students and seats tabs' do.
    layout()->setContentsMargins(AdminDashboard::responsivePaddingFor(window()->width()));
}

void NoticeBoardTab::rebuild()
{
    m_list->setRecords(read().notifications().adminNotices, &NoticeBoardTab::noticeRow,
                       RecordListModel::Remap::WhenListChanged);
    // noticeRow() sees only the notice, so new records say nothing of a running switch. The busy
    // marks are therefore put on after the records are set.
    showRunningToggles();
}

// Goes through all notices, not just the one that changed, so a row whose switch has ended gets
// false and loses its mark. The row is addressed by the same id text that noticeRow() uses as its
// key, while noticeKey() gives the key of the decision.
void NoticeBoardTab::showRunningToggles()
{
    if (!m_dashboard)
        return;
    for (const Notice &notice : std::as_const(read().notifications().adminNotices)) {
        const QString key = noticeKey(notice.id);
        m_list->setRowBusy(QString::number(notice.id), m_dashboard->decisions()->isDeciding(key),
                           m_dashboard->decisions()->action(key));
    }
}

RecordRow NoticeBoardTab::noticeRow(const Notice &notice)
{
    RecordRow row;
    row.key = QString::number(notice.id);
    // As sent, on as many lines as it has.
    row.title = notice.content;
    row.titleLines = RecordRow::allLines;
    row.badges = {notice.isActive ? RecordBadge {QStringLiteral("Active"), AppTheme::successColor()}
                                  : RecordBadge {QStringLiteral("Inactive"), AppTheme::errorColor()}};
    // A missing or unreadable creation time leaves the line out; the raw text is not shown
    // instead.
    if (notice.createdAt) {
        if (const auto created = noticeTimeText(*notice.createdAt))
            row.subtitles.append(RecordLine(QStringLiteral("Created: ") + *created));
    }
    if (const auto period = noticePeriodText(notice))
        row.subtitles.append(RecordLine(*period, QStringLiteral("calendar_today")));
    using Style = RecordAction::Style;
    // The first button keeps the id "toggle" in both states and names the state it leads to, so an
    // active notice offers Deactivate. onAction() compares these ids, so a renamed id needs the
    // same change there.
    row.actions = {
        notice.isActive ? RecordAction {QStringLiteral("toggle"),
                                        QStringLiteral("Deactivate"),
                                        {},
                                        {},
                                        AppTheme::errorColor(),
                                        Style::Outlined}
                        : RecordAction {QStringLiteral("toggle"),
                                        QStringLiteral("Activate"),
                                        {},
                                        {},
                                        AppTheme::successColor(),
                                        Style::Outlined},
        {QStringLiteral("edit"),
         QStringLiteral("Edit"),
         QStringLiteral("edit"),
         {},
         AppTheme::warningAccent(),
         Style::Outlined},
        {QStringLiteral("delete"), QStringLiteral("Del"), QStringLiteral("delete"), QStringLiteral("Delete"),
         AppTheme::errorColor(), Style::Outlined},
    };
    row.searchText = notice.content;
    row.filterKey = notice.isActive ? QStringLiteral("active") : QStringLiteral("inactive");
    return row;
}

// Looks the notice up again in the store's present list, by the id that noticeRow() wrote into the
// key. If the notice has left the list since the row was drawn, nothing matches and the click does
// nothing.
void NoticeBoardTab::onAction(const QString &key, const QString &actionId)
{
    const int id = key.toInt();
    for (const Notice &notice : std::as_const(read().notifications().adminNotices)) {
        if (notice.id != id)
            continue;
        if (actionId == QLatin1String("toggle"))
            _toggleNotice(id);
        else if (actionId == QLatin1String("edit"))
            _showEditNoticeDialog(notice);
        else if (actionId == QLatin1String("delete"))
            _deleteNotice(id);
        return;
    }
}

QCoro::Task<> NoticeBoardTab::_toggleNotice(int noticeId)
{
    // The guards and the plain store pointer are taken before the first wait. After it, members
    // may be read only once self has been tested. The dashboard can outlive the tab, so it has a
    // guard of its own.
    QPointer<NoticeBoardTab> self(this);
    QPointer<AdminDashboard> dashboard(m_dashboard);
    LibraryStore *store = m_store;
    const QString key = noticeKey(noticeId);
    // Taken at the click, so the request goes out with the branch state read at that moment and
    // not with a later one.
    const BranchStamp readFrom = read().branchStamp();
    // One switch per notice at a time: a second would switch it back while success is shown.
    if (!dashboard || !dashboard->decisions()->begin(key, QStringLiteral("toggle")))
        co_return;
    showRunningToggles();
    // Nobody awaits this task, so nothing may escape it.
    try {
        const ActionOutcome outcome = co_await store->toggleNoticeStatus(readFrom, noticeId);
        // Ended before self is tested, because the decision belongs to the dashboard. If it stayed
        // open when the tab had gone, this notice could not be switched again.
        if (dashboard)
            dashboard->decisions()->end(key);
        if (!self)
            co_return;
        showRunningToggles();
        // A hidden tab still gets its rows refreshed above; only the message is left out.
        if (!isVisible())
            co_return;
        if (outcome)
            SnackBar::show(this, QStringLiteral("Notice status updated."), SnackKind::Success);
        else
            SnackBar::show(this, failureTextOr(outcome.failureText, QStringLiteral("Failed.")),
                           SnackKind::Failure);
    } catch (const std::exception &e) {
        if (dashboard)
            dashboard->decisions()->end(key);
        qWarning("Switching a notice failed: %s", e.what());
    }
}

QCoro::Task<> NoticeBoardTab::_deleteNotice(int noticeId)
{
    QPointer<NoticeBoardTab> self(this);
    // Read before the question is asked, so the time the user takes to answer does not change the
    // stamp that is sent.
    const BranchStamp readFrom = read().branchStamp();
    try {
        const ConfirmAnswer answer = co_await ConfirmDialog::ask(
            this,
            Confirmation(QStringLiteral("Delete Notice?"),
                         QStringLiteral("Are you sure you want to delete this notice?"),
                         QStringLiteral("Cancel"), QStringLiteral("Delete"), Confirmation::Tone::Danger,
                         true));
        // The tab may be destroyed while the question is open. self has to be tested before
        // m_store is read below.
        if (!self || answer != ConfirmAnswer::Yes)
            co_return;
        const bool ok = co_await m_store->deleteNotice(readFrom, noticeId);
        // A failure shows only in the home layout's red bar.
        if (self && ok && isVisible())
            SnackBar::show(this, QStringLiteral("Notice deleted successfully."), SnackKind::Plain);
    } catch (const std::exception &e) {
        qWarning("Deleting a notice failed: %s", e.what());
    }
}

DialogFrame *NoticeBoardTab::_showSendNotificationDialog()
{
    auto *dialog
        = new DialogFrame(this, QStringLiteral("Send New Alert / Notification"), DialogPreset::Entry);
    dialog->setObjectName(QStringLiteral("sendNotificationDialog"));
    dialog->setTitleIcon(QStringLiteral("send"), AppTheme::primary());
    dialog->setTitleElided(true);
    dialog->addTitleCloseButton();
    QPointer<DialogFrame> frame(dialog);
    QPointer<NoticeBoardTab> self(this);
    QPointer<LibraryStore> store(m_store);
    // Called once the alert has been sent, when the frame, the tab or the store may already be
    // gone, so each has its own guard. The reload is not awaited and does not depend on the tab,
    // so the message appears without waiting for the new list.
    auto *form = new SendNotificationForm(m_store, [frame, self, store] {
        if (frame)
            frame->accept();
        reloadNotices(store);
        if (self && self->isVisible())
            SnackBar::show(self, QStringLiteral("Notification sent successfully!"), SnackKind::Success);
    });
    form->setHeadingVisible(false);
    dialog->bodyLayout()->addWidget(form);
    // The field is found by its object name, which has to stay the same in the form; findChild()
    // gives null when nothing matches.
    dialog->setInitialFocus(form->findChild<QLineEdit *>(QStringLiteral("studentSearch")));
    dialog->open();
    return dialog;
}

FormDialog *NoticeBoardTab::_showEditNoticeDialog(const Notice &notice)
{
    auto *dialog = new FormDialog(this, m_store, QStringLiteral("Edit Notice Details"), DialogPreset::Entry);
    dialog->setObjectName(QStringLiteral("editNoticeDialog"));
    dialog->setTitleIcon(QStringLiteral("edit"), AppTheme::primary());

    auto *message = dialog->addField(
        new MultiLineField(QStringLiteral("message"), QStringLiteral("Notice Message *"), 3));
    message->setPlaceholder(QStringLiteral("Enter notice content..."));
    message->setText(notice.content);
    // Spaces alone count as empty, in line with the trimmed text that is sent on saving. Returning
    // no text accepts the field.
    message->setValidator([](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("Notice message required");
        return std::nullopt;
    });

    auto *times = new QWidget;
    times->setObjectName(QStringLiteral("noticeTimes"));
    auto *timesLayout = new QHBoxLayout(times);
    timesLayout->setContentsMargins(0, 0, 0, 0);
    timesLayout->setSpacing(AppTheme::spaceM);
    auto *start = noticeTimeField(QStringLiteral("startAt"), QStringLiteral("Start Time (Optional)"),
                                  notice.startAt, times);
    auto *end = noticeTimeField(QStringLiteral("endAt"), QStringLiteral("End Time (Optional)"), notice.endAt,
                                times);
    timesLayout->addWidget(start, 1);
    timesLayout->addWidget(end, 1);
    dialog->addWidget(times);
    // The two fields share a row that was added as a plain widget, so they are given to the form
    // one by one, unlike the message, which went in through addField().
    dialog->form().add(start);
    dialog->form().add(end);

    dialog->setButtons(QStringLiteral("Cancel"), QStringLiteral("Save Changes"));
    Icons::setLeadingIcon(dialog->primaryButton(), QStringLiteral("check"), Qt::white, 18);
    dialog->primaryButton()->setBusyText(QStringLiteral("Saving..."));

    // Copied out because the submit step runs after this call has returned, when the list that
    // holds the notice may have been replaced.
    const int noticeId = notice.id;
    LibraryStore *store = m_store;
    dialog->setBranchScoped(BranchWrite::Existing);
    dialog->setSubmit(QStringLiteral("Notice updated successfully!"),
                      QStringLiteral("Failed to update notice."),
                      [store, dialog, noticeId, message, start, end] {
                          // The message goes in regardless, a time only when its field holds more
                          // than spaces. With a start and an empty end the values are message and
                          // start_at.
                          OrderedJson values {{QStringLiteral("message"), message->trimmedText()}};
                          if (const QString text = start->text().trimmed(); !text.isEmpty())
                              values.insert(QStringLiteral("start_at"), text);
                          if (const QString text = end->text().trimmed(); !text.isEmpty())
                              values.insert(QStringLiteral("end_at"), text);
                          return store->updateNotice(dialog->branchStamp(), noticeId, std::move(values));
                      });
    dialog->open();
    return dialog;
}

} // namespace brevanta
