#include "views/student_dashboard/notifications_tab.h"

#include "models/value_parsers.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "views/student_dashboard/student_dashboard.h"
#include "views/student_dashboard/student_formats.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/card.h"
#include "views/widgets/decorated_box.h"
#include "views/widgets/icon_label.h"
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

QLabel *plainLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// An inbox row: its top line, its text and what follows, on a tint when unread, a rule under it.
DecoratedBox *itemBox(QWidget *parent, const QString &name, bool tinted, QVBoxLayout **column)
{
    auto *box = new DecoratedBox(parent);
    box->setObjectName(name);
    box->setColor(tinted ? AppTheme::withAlpha(AppTheme::primary(), 0.1) : Qt::transparent);
    box->setEdgeLine(Qt::BottomEdge, AppTheme::hairline(), 1);
    *column = new QVBoxLayout(box);
    (*column)->setContentsMargins(AppTheme::spaceL, AppTheme::spaceM, AppTheme::spaceL, AppTheme::spaceM + 1);
    (*column)->setSpacing(AppTheme::spaceS);
    return box;
}

} // namespace

InboxNotification InboxNotification::fromJson(const QJsonObject &json)
{
    InboxNotification n;
    const QJsonValue id = json.value(L1("id"));
    // A number made whole; anything else counts as no id, so the row cannot be marked on its own.
    if (id.isDouble() && std::isfinite(id.toDouble()))
        n.id = static_cast<int>(std::trunc(std::clamp(id.toDouble(), -2147483648.0, 2147483647.0)));
    const QJsonValue status = json.value(L1("status"));
    const QJsonValue isRead = json.value(L1("is_read"));
    n.unread = (isPresent(status) && asText(status) == QLatin1String("unread"))
        || (isRead.isBool() && !isRead.toBool());
    n.type = textOr(json.value(L1("type")), QStringLiteral("system")).toLower();
    const QJsonValue message = json.value(L1("message"));
    n.text = isPresent(message) ? asText(message) : textOr(json.value(L1("body")), QString());
    n.createdAt = textOrNone(json.value(L1("created_at")));
    return n;
}

DashboardTab *StudentDashboard::_buildNotificationsTab()
{
    return new NotificationsTab(store());
}

NotificationsTab::NotificationsTab(LibraryStore *store, QWidget *parent)
    : DashboardTab(parent)
    , m_store(store)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(AppTheme::spaceXl, AppTheme::spaceXl, AppTheme::spaceXl, 120);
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

    auto *card = new Card(this);
    card->setObjectName(QStringLiteral("notificationsCard"));
    QVBoxLayout *cardColumn = card->contentLayout();
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(0);
    auto *bar = new DecoratedBox(card);
    bar->setObjectName(QStringLiteral("notificationsBar"));
    bar->setColor(AppTheme::withAlpha(Qt::white, 0.03));
    bar->setRadii(AppTheme::cardRadius, AppTheme::cardRadius, 0, 0);
    bar->setEdgeLine(Qt::BottomEdge, AppTheme::hairline(), 1);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(AppTheme::spaceL, AppTheme::spaceM, AppTheme::spaceL, AppTheme::spaceM + 1);
    barRow->addWidget(new IconLabel(QStringLiteral("inbox"), 20, AppTheme::primary(), bar));
    QLabel *barTitle
        = plainLabel(bar, QStringLiteral("notificationsBarTitle"), QStringLiteral("My Messages"));
    barTitle->setFont(AppTheme::customFont(15, QFont::Bold));
    barRow->addWidget(barTitle, 1);
    m_unread = new StatusBadge(QString(), AppTheme::errorColor(), bar);
    m_unread->setObjectName(QStringLiteral("notificationsUnread"));
    m_unread->setLook(StatusBadge::Look::Filled);
    barRow->addWidget(m_unread);
    cardColumn->addWidget(bar);

    m_empty = new QWidget(card);
    m_empty->setObjectName(QStringLiteral("notificationsEmpty"));
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(AppTheme::spaceL, 40, AppTheme::spaceL, 40);
    emptyColumn->setSpacing(AppTheme::spaceM);
    emptyColumn->addWidget(
        new IconLabel(QStringLiteral("notifications_none"), 48, AppTheme::mutedText(), m_empty), 0,
        Qt::AlignHCenter);
    QLabel *emptyText
        = plainLabel(m_empty, QStringLiteral("notificationsEmptyText"), QStringLiteral("No messages found."));
    emptyText->setAlignment(Qt::AlignHCenter);
    AppTheme::setTextStyle(emptyText, AppTheme::TextStyle::BodyMedium);
    emptyColumn->addWidget(emptyText);
    cardColumn->addWidget(m_empty);

    m_items = new QWidget(card);
    m_items->setObjectName(QStringLiteral("notificationsItems"));
    m_itemLayout = new QVBoxLayout(m_items);
    m_itemLayout->setContentsMargins(0, 0, 0, AppTheme::spaceS);
    m_itemLayout->setSpacing(0);
    cardColumn->addWidget(m_items);
    layout->addWidget(card);
    layout->addStretch(1);

    rebuild();
}

void NotificationsTab::rebuild()
{
    const int unread = m_store->unreadNotificationCount;
    m_markAll->setVisible(unread > 0);
    m_unread->setText(QString::number(unread) + QStringLiteral(" Unread"));
    m_unread->setVisible(unread > 0);
    rebuildItems();
}

void NotificationsTab::rebuildItems()
{
    const QList<QJsonObject> &notifications = m_store->studentNotifications;
    const QList<Notice> &notices = m_store->activeNotices;
    const bool any = !notifications.isEmpty() || !notices.isEmpty();
    m_empty->setVisible(!any);
    m_items->setVisible(any);
    if (m_built && notifications == m_shownNotifications && notices == m_shownNotices)
        return;
    m_built = true;
    m_shownNotifications = notifications;
    m_shownNotices = notices;
    while (QLayoutItem *item = m_itemLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }

    int index = 0;
    for (const QJsonObject &json : notifications) {
        const InboxNotification n = InboxNotification::fromJson(json);
        QVBoxLayout *column = nullptr;
        DecoratedBox *box
            = itemBox(m_items, QStringLiteral("notification%1").arg(index++), n.unread, &column);
        box->setProperty("unread", n.unread);
        auto *top = new QHBoxLayout;
        const bool email = n.type == QLatin1String("email");
        auto *type = new StatusBadge(
            n.type.toUpper(), email ? AppTheme::secondary() : AppTheme::hue(AppTheme::Hue::BlueGrey, 300),
            box);
        type->setObjectName(QStringLiteral("notificationType"));
        type->setLook(StatusBadge::Look::Outlined);
        type->setFontPixelSize(10);
        top->addWidget(type);
        top->addStretch(1);
        QLabel *date = plainLabel(box, QStringLiteral("notificationDate"), _formatNotifDate(n.createdAt));
        date->setWordWrap(false);
        AppTheme::setTextStyle(date, AppTheme::TextStyle::ListTileSubtitle);
        top->addWidget(date);
        column->addLayout(top);
        QLabel *text = plainLabel(box, QStringLiteral("notificationText"), n.text);
        AppTheme::setTextStyle(text, AppTheme::TextStyle::BodyLarge);
        column->addWidget(text);
        if (n.unread) {
            auto *mark = new BusyButton(QStringLiteral("Mark as read"), BusyButton::Variant::Text, box);
            mark->setObjectName(QStringLiteral("notificationMarkRead"));
            const int id = n.id;
            mark->setAction([this, id]() { return _markRead(id); });
            column->addWidget(mark, 0, Qt::AlignRight);
        }
        m_itemLayout->addWidget(box);
    }
    index = 0;
    for (const Notice &notice : notices) {
        QVBoxLayout *column = nullptr;
        DecoratedBox *box = itemBox(m_items, QStringLiteral("notice%1").arg(index++), false, &column);
        auto *top = new QHBoxLayout;
        auto *chip = new StatusBadge(QStringLiteral("ANNOUNCEMENT"), AppTheme::amber(), box);
        chip->setObjectName(QStringLiteral("noticeChip"));
        chip->setLook(StatusBadge::Look::Outlined);
        chip->setFontPixelSize(10);
        top->addWidget(chip);
        top->addStretch(1);
        QLabel *source = plainLabel(box, QStringLiteral("noticeSource"), QStringLiteral("Library Notice"));
        source->setWordWrap(false);
        AppTheme::setTextStyle(source, AppTheme::TextStyle::ListTileSubtitle);
        top->addWidget(source);
        column->addLayout(top);
        if (!notice.title.isEmpty()) {
            QLabel *title = plainLabel(box, QStringLiteral("noticeTitle"), notice.title);
            title->setFont(AppTheme::customFont(15, QFont::Bold));
            column->addWidget(title);
        }
        QLabel *content = plainLabel(box, QStringLiteral("noticeContent"), notice.content);
        AppTheme::setTextStyle(content, AppTheme::TextStyle::BodyMedium);
        column->addWidget(content);
        m_itemLayout->addWidget(box);
    }
}

QCoro::Task<> NotificationsTab::_markRead(int notificationId)
{
    // The row changes when the store notifies; nothing is shown either way.
    if (notificationId <= 0)
        co_return;
    co_await m_store->markStudentNotificationRead(notificationId);
}

QCoro::Task<> NotificationsTab::_markAllRead()
{
    QPointer<NotificationsTab> self(this);
    const bool ok = co_await m_store->markAllStudentNotificationsRead();
    if (self && ok)
        SnackBar::show(this, QStringLiteral("All notifications marked as read."), SnackKind::Success);
}

} // namespace brevanta
