/*
 * Turns the store's notification objects and active notices into the rows of one inbox list, and
 * sends mark-as-read requests back to the store. The constructor lays out the heading, the bar and
 * the list, then rebuild() fills them; later calls to rebuild() replace the rows when the data
 * differ from what is shown. A row's button comes back to onAction() as a row key, from which the
 * notification's id is read again. The key format made in rows() and the parsing in onAction()
 * therefore have to change together.
 */
#include "views/student_dashboard/notifications_tab.h"

#include "models/value_parsers.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "views/student_dashboard/student_dashboard.h"
#include "views/student_dashboard/student_formats.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/decorated_box.h"
#include "views/widgets/icon_label.h"
#include "views/widgets/record_list.h"
#include "views/widgets/section_heading.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/status_badge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace brevanta {

namespace {

using L1 = QLatin1StringView;

} // namespace

// Missing fields don't reject the object: it still yields a row, with id 0, read state and
// fallback texts where the service sent nothing usable.
InboxNotification InboxNotification::fromJson(const QJsonObject &json)
{
    InboxNotification n;
    const QJsonValue id = json.value(L1("id"));
    // A number made whole; anything else counts as no id, so the row cannot be marked on its own.
    if (id.isDouble() && std::isfinite(id.toDouble()))
        n.id = static_cast<int>(std::trunc(std::clamp(id.toDouble(), -2147483648.0, 2147483647.0)));
    const QJsonValue status = json.value(L1("status"));
    const QJsonValue isRead = json.value(L1("is_read"));
    // Either field can make a row unread: the status text has to be exactly "unread", or is_read
    // has to be a JSON false. With status "read" and is_read false the row is unread. With no
    // status and is_read sent as the number 0 it counts as read.
    n.unread = (isPresent(status) && asText(status) == QLatin1String("unread"))
        || (isRead.isBool() && !isRead.toBool());
    // Lower case lets rows() compare with "email" whatever case the service uses; the badge puts
    // it back in upper case.
    n.type = textOr(json.value(L1("type")), QStringLiteral("system")).toLower();
    const QJsonValue message = json.value(L1("message"));
    // A present message wins over body, which is read only as its substitute.
    n.text = isPresent(message) ? asText(message) : textOr(json.value(L1("body")), QString());
    n.createdAt = textOrNone(json.value(L1("created_at")));
    return n;
}

// The tab is created without a parent, so whoever calls this has to give it one.
DashboardTab *StudentDashboard::_buildNotificationsTab()
{
    return new NotificationsTab(store());
}

NotificationsTab::NotificationsTab(LibraryStore *store, QWidget *parent)
    : DashboardTab(store, parent)
    , m_store(store)
{
    auto *layout = new QVBoxLayout(this);
    // The list scrolls by itself, so the tab needs no room below it for the last row to come into view.
    layout->setContentsMargins(AppTheme::spaceXl, AppTheme::spaceXl, AppTheme::spaceXl, AppTheme::spaceL);
    layout->setSpacing(AppTheme::spaceL);

    auto *heading
        = new SectionHeading(QStringLiteral("notifications"), QStringLiteral("My Alerts & Messages"),
                             AppTheme::TextStyle::HeadlineMedium, this, SectionHeading::TitleMode::Elide);
    heading->setObjectName(QStringLiteral("notificationsHeading"));
    heading->setSubtitle(
        QStringLiteral("Important announcements, fee alerts, system updates, and branch notices."));
    m_markAll = new BusyButton(QStringLiteral("Mark All Read"), BusyButton::Variant::Text, heading);
    m_markAll->setObjectName(QStringLiteral("notificationsMarkAll"));
    m_markAll->setAction([this]() { return _markAllRead(); });
    heading->addTrailingWidget(m_markAll);
    layout->addWidget(heading);

    // The inbox's header bar; the rows follow as a list that fills the rest of the tab.
    auto *bar = new DecoratedBox(this);
    bar->setObjectName(QStringLiteral("notificationsBar"));
    bar->setColor(AppTheme::surface());
    bar->setBorder(AppTheme::hairline(), 1);
    bar->setRadius(AppTheme::cardRadius);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(AppTheme::spaceL, AppTheme::spaceM, AppTheme::spaceL, AppTheme::spaceM);
    barRow->addWidget(new IconLabel(QStringLiteral("inbox"), 20, AppTheme::primary(), bar));
    QLabel *barTitle = plainLabel(QStringLiteral("My Messages"), bar, QStringLiteral("notificationsBarTitle"),
                                  true, {.font = AppTheme::customFont(15, QFont::Bold)});
    // The stretch gives the title the spare width, which keeps the unread badge at the far end of
    // the bar.
    barRow->addWidget(barTitle, 1);
    m_unread = new StatusBadge(QString(), AppTheme::errorColor(), bar);
    m_unread->setObjectName(QStringLiteral("notificationsUnread"));
    m_unread->setLook(StatusBadge::Look::Filled);
    barRow->addWidget(m_unread);
    layout->addWidget(bar);

    m_list = new RecordList(this);
    m_list->setObjectName(QStringLiteral("notificationsList"));
    m_list->setListName(barTitle->text());
    m_list->setEmptyText({QStringLiteral("notifications_none"), QStringLiteral("No messages found.")}, {});
    // Every row is on show; a count would say nothing the rows do not.
    m_list->setCompactBelow(560);
    m_list->setActionsAlignment(Qt::AlignRight);
    connect(m_list, &RecordList::actionTriggered, this, &NotificationsTab::onAction);
    layout->addWidget(m_list, 1);

    // Has to come last: rebuild() uses the button, the badge and the list made above.
    rebuild();
}

// The count and the lists are separate values in the store, so the badge and the button are
// brought up to date before the early return. They stay right even when the rows need no change.
void NotificationsTab::rebuild()
{
    const int unread = read().notifications().unreadNotificationCount;
    m_markAll->setVisible(unread > 0);
    m_unread->setText(QString::number(unread) + QStringLiteral(" Unread"));
    m_unread->setVisible(unread > 0);
    const QList<QJsonObject> &notifications = read().notifications().studentNotifications;
    const QList<Notice> &notices = read().notifications().activeNotices;
    // Skipping equal data leaves the list untouched when the store notifies about something else.
    // Without m_built, a first call with an empty inbox would match the empty members and return
    // before the list received its rows.
    if (m_built && notifications == m_shownNotifications && notices == m_shownNotices)
        return;
    m_built = true;
    // Copies, not references: the next call needs the old contents to compare with the store's
    // current ones.
    m_shownNotifications = notifications;
    m_shownNotices = notices;
    m_list->setRows(rows(notifications, notices));
}

// Works from its arguments alone and touches no widget, so it can be called without a tab.
QList<RecordRow> NotificationsTab::rows(const QList<QJsonObject> &notifications, const QList<Notice> &notices)
{
    QList<RecordRow> rows;
    rows.reserve(notifications.size() + notices.size());
    int position = 0;
    for (const QJsonObject &json : notifications) {
        const InboxNotification n = InboxNotification::fromJson(json);
        RecordRow row;
        // The position counts every notification, including those with an id. An id of 42 gives
        // "n42"; a third row without a usable id gives "n-2", whose minus sign later makes
        // onAction() turn it down.
        row.key = n.id > 0 ? QStringLiteral("n%1").arg(n.id) : QStringLiteral("n-%1").arg(position);
        const bool email = n.type == QLatin1String("email");
        row.badges = {
            {n.type.toUpper(), email ? AppTheme::secondary() : AppTheme::hue(AppTheme::Hue::BlueGrey, 300)}};
        row.trailingText = _formatNotifDate(n.createdAt);
        row.trailingColor = AppTheme::mutedText();
        row.body = n.text;
        row.bodyLines = 6;
        row.filterKey = n.unread ? QStringLiteral("unread") : QStringLiteral("read");
        // A read row keeps the default ground and gets no action, so a row already read offers
        // nothing to press.
        if (n.unread) {
            // An unread row stands out by its indigo ground and its button.
            row.tint = AppTheme::primary();
            RecordAction mark;
            mark.id = QString::fromLatin1(markReadAction);
            mark.text = QStringLiteral("Mark as read");
            mark.style = RecordAction::Style::Outlined;
            row.actions = {mark};
        }
        rows.append(row);
        ++position;
    }
    // Notices are numbered from zero on their own, so the first is "notice0" however many
    // notifications come before it.
    position = 0;
    for (const Notice &notice : notices) {
        RecordRow row;
        row.key = QStringLiteral("notice%1").arg(position++);
        row.badges = {{QStringLiteral("ANNOUNCEMENT"), AppTheme::amber()}};
        // The title on a line of its own under the chip, wrapped: beside "Library Notice" a narrow window
        // left it a few letters.
        if (!notice.title.isEmpty()) {
            RecordLine title(notice.title, {}, AppTheme::textColor());
            title.bold = true;
            title.lines = RecordRow::allLines;
            row.subtitles = {title};
        }
        row.trailingText = QStringLiteral("Library Notice");
        row.trailingColor = AppTheme::mutedText();
        row.body = notice.content;
        row.bodyLines = 6;
        row.filterKey = QStringLiteral("notice");
        rows.append(row);
    }
    return rows;
}

// Turns the row key back into an id. "n42" gives 42; "n-2" parses to -2 and is refused; "notice0"
// passes the first letter test but "otice0" is no number, so it is refused too.
void NotificationsTab::onAction(const QString &key, const QString &actionId)
{
    if (actionId != QLatin1String(markReadAction) || !key.startsWith(QLatin1Char('n')))
        return;
    bool ok = false;
    const int id = key.mid(1).toInt(&ok);
    // A row without an id is not marked; its button does nothing.
    if (!ok || id <= 0)
        return;
    // The returned task is dropped on purpose; the coroutine carries on by itself until the store
    // answers.
    markDetached(key, id);
}

// The key is taken by value because the coroutine outlives the caller's string once it suspends.
// Since nobody awaits the task, an exception ends here and the row stays as the store last
// reported it.
QCoro::Task<> NotificationsTab::markDetached(QString key, int notificationId)
{
    try {
        // The request starts while the arguments are evaluated, before whileBusy() itself runs.
        // The key and action name given here have to match those set in rows().
        co_await m_list->whileBusy(key, QString::fromLatin1(markReadAction), _markRead(notificationId));
    } catch (...) { }
}

// The id is checked again because this method is public and can be reached without onAction().
QCoro::Task<> NotificationsTab::_markRead(int notificationId)
{
    // The row changes when the store notifies; nothing is shown either way.
    if (notificationId <= 0)
        co_return;
    co_await m_store->markStudentNotificationRead(notificationId);
}

QCoro::Task<> NotificationsTab::_markAllRead()
{
    // The tab may be destroyed while the store works. The guarded pointer is tested before
    // anything of the tab is used after the wait; a failed request shows no message here.
    QPointer<NotificationsTab> self(this);
    const bool ok = co_await m_store->markAllStudentNotificationsRead();
    if (self && ok)
        SnackBar::show(this, QStringLiteral("All notifications marked as read."), SnackKind::Success);
}

} // namespace brevanta
