/*
 * Turns the overview's JSON fee rows into PendingFeeEntry values and shows them as a card with one
 * row per student. PendingFeesCard::rebuild() picks the source list, parses each value through
 * fromJson() and hands the entries to the row widgets, matched by student id. A row keeps a copy
 * of its entry, and its buttons read that copy when clicked to open a call link, a chat link with
 * a reminder text, or the fee collection dialog. The status, message and link functions depend on
 * nothing but their arguments, so row and reminder draw on the same parsed values.
 */
#include "views/admin_dashboard/pending_fees.h"

#include "models/formatting.h"
#include "models/value_parsers.h"
#include "platform/service_pages.h"
#include "platform/url_launcher.h"
#include "services/store_reader.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/collect_fee_dialog.h"
#include "views/admin_dashboard/overview_cards.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/keyed_widget_list.h"
#include "views/widgets/responsive_box.h"
#include "views/widgets/status_badge.h"
#include "views/widgets/title_row.h"

#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

namespace brevanta {

namespace {

// A whole number given as one, or as a text of one; nothing for anything else (a fraction included).
std::optional<int> wholeNumber(const QJsonValue &value)
{
    // JSON numbers arrive as doubles: 5.0 gives 5 and 2.5 gives nothing. The range is checked
    // before the cast, because converting a double that does not fit an int is undefined.
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (std::trunc(number) != number || std::abs(number) > 2147483647.0)
            return std::nullopt;
        return static_cast<int>(number);
    }
    if (!isPresent(value))
        return std::nullopt;
    bool ok = false;
    // The spaces around the text are dropped, so " 12 " gives 12; "2.5", "abc" and a number beyond
    // int leave ok false and give nothing.
    const int parsed = asText(value).trimmed().toInt(&ok);
    return ok ? std::optional<int>(parsed) : std::nullopt;
}

// One student of the card.
class PendingFeeRow : public QFrame
{
public:
    // Builds the row without data; show() fills it, and can do so again when the row is reused for
    // a newer entry.
    PendingFeeRow(AdminDashboard *dashboard, QWidget *parent = nullptr)
        : QFrame(parent)
        , m_dashboard(dashboard)
    {
        setObjectName(QStringLiteral("pendingFeeRow"));
        AppTheme::setStyleProperty(this, "tint", QStringLiteral("muted"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(AppTheme::spaceM, AppTheme::spaceM, AppTheme::spaceM, AppTheme::spaceM);
        layout->setSpacing(6);

        // The name with the status chip beside it; the other lines take the whole width below.
        auto *top = new QHBoxLayout;
        top->setSpacing(AppTheme::spaceS);
        m_name = serviceTextLabel(this, QStringLiteral("feeName"), ElidedLabel::nameLines, {},
                                  LabelWidth::FillsRoom);
        styleAsName(m_name);
        m_status = new StatusBadge(this);
        m_status->setObjectName(QStringLiteral("feeStatus"));
        m_status->setLook(StatusBadge::Look::Filled);
        top->addWidget(m_name, 1);
        top->addWidget(m_status, 0, Qt::AlignTop);
        layout->addLayout(top);
        m_contact = serviceTextLabel(this, QStringLiteral("feeContact"), ElidedLabel::allLines,
                                     {.tone = QStringLiteral("muted")}, LabelWidth::FillsRoom);
        auto *planLine = new QHBoxLayout;
        planLine->setSpacing(AppTheme::spaceS);
        m_seat = new Chip(QString(), this);
        m_seat->setObjectName(QStringLiteral("feeSeat"));
        m_plan = serviceTextLabel(this, QStringLiteral("feePlan"), ElidedLabel::allLines, {},
                                  LabelWidth::FillsRoom);
        planLine->addWidget(m_seat, 0, Qt::AlignVCenter);
        planLine->addWidget(m_plan, 1);
        m_due = serviceTextLabel(this, QStringLiteral("feeDue"), ElidedLabel::allLines,
                                 {.tone = QStringLiteral("error")}, LabelWidth::FillsRoom);
        layout->addWidget(m_contact);
        layout->addLayout(planLine);
        layout->addWidget(m_due);

        // Side by side, or one under the other where three would not fit.
        auto *buttons = new ResponsiveBox(420, ResponsiveBox::Measure::Self, this);
        buttons->setSpacings(AppTheme::spaceS, AppTheme::spaceS);
        m_call = button(QStringLiteral("Call"), QStringLiteral("call"), QStringLiteral("feeCall"),
                        QStringLiteral("info"), AppTheme::standardBlue(), true);
        m_chat = button(QStringLiteral("WhatsApp"), QStringLiteral("chat"), QStringLiteral("feeWhatsApp"),
                        QStringLiteral("success"), AppTheme::successColor(), true);
        m_collect = button(QStringLiteral("Collect Fee"), QStringLiteral("payments"), QStringLiteral("feeCollect"),
                           QStringLiteral("success"), Qt::white, false);
        // Equal widths: each button takes the same share of the row.
        for (QPushButton *b : {m_call, m_chat, m_collect}) {
            // Ignored takes the text's width out of the size hint, so "Call" and "Collect Fee"
            // start out equal and the stretch of 1 can share the room evenly.
            b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
            b->setMinimumWidth(0);
            buttons->addWidget(b, 1);
        }
        layout->addWidget(buttons);

        // The handlers read m_entry at the time of the click, so they follow the latest show() and
        // need no reconnecting when the row gets another entry.
        QObject::connect(m_call, &QPushButton::clicked, this, [this]() { openExternally(feeCallUrl(m_entry)); });
        QObject::connect(m_chat, &QPushButton::clicked, this,
                         [this]() { openExternally(feeReminderChatUrl(m_entry)); });
        // Does nothing once the dashboard is gone. The due date comes first among the entry's
        // values here, and the name, seat and id after it.
        QObject::connect(m_collect, &QPushButton::clicked, this, [this]() {
            if (m_dashboard)
                _showCollectFeeDialog(m_dashboard, m_entry.dueDate, m_entry.name, m_entry.seat,
                                      m_entry.studentId, m_entry.amount);
        });
    }

    // Replaces all that the row shows with the given entry. On this type the name hides
    // QWidget::show(), so making the row visible goes through setVisible() or a QWidget pointer.
    void show(const PendingFeeEntry &entry)
    {
        m_entry = entry;
        m_name->setFullText(entry.name);
        // The contact line is hidden when there is neither a mobile nor a student code. With
        // mobile "12345" and code "S12" it reads "12345 • S12"; without a code the bullet is left
        // out too.
        const bool contact = !entry.mobile.isEmpty() || !entry.studentCode.isEmpty();
        m_contact->setVisible(contact);
        m_contact->setFullText(
            entry.mobile + QLatin1Char(' ')
            + (entry.studentCode.isEmpty() ? QString() : QStringLiteral("• ") + entry.studentCode));
        m_seat->setText(QStringLiteral("Seat #") + entry.seat);
        m_plan->setFullText(entry.plan + QStringLiteral(" (₹") + entry.amountText() + QLatin1Char(')'));
        m_due->setFullText(QStringLiteral("Fee Due: ") + entry.dueDate);
        const FeeStatus status = feeStatusFor(entry.daysLeft);
        // The text has to be set first, as the minimum width below is taken from the size hint of
        // the new text.
        m_status->setBadge(status.text, status.color);
        // The chip is never cut; the texts beside it wrap instead.
        m_status->setMinimumWidth(m_status->sizeHint().width());
        // Calling and chatting both need a number, so without a mobile these two buttons disappear
        // while Collect Fee stays.
        const bool reachable = !entry.mobile.isEmpty();
        m_call->setVisible(reachable);
        m_chat->setVisible(reachable);
        // Without a student id there is nobody to record the payment for.
        m_collect->setEnabled(entry.studentId > 0);
    }

private:
    // Creates a button with this row as parent and sets its name, tone and leading icon. The
    // outlined variant is set just on request; Collect Fee goes without it and takes a white icon.
    QPushButton *button(const QString &text, const QString &icon, const QString &objectName, const QString &tone,
                        const QColor &iconColor, bool outlined)
    {
        auto *b = new QPushButton(text, this);
        b->setObjectName(objectName);
        if (outlined)
            AppTheme::setStyleProperty(b, "variant", QStringLiteral("outlined"));
        AppTheme::setStyleProperty(b, "tone", tone);
        Icons::setLeadingIcon(b, icon, iconColor, 18);
        return b;
    }

    QPointer<AdminDashboard> m_dashboard;
    // A copy, not a reference: the entries that rebuild() parses are gone once it returns, while
    // the buttons need the values later.
    PendingFeeEntry m_entry;
    ElidedLabel *m_name;
    ElidedLabel *m_contact;
    Chip *m_seat;
    ElidedLabel *m_plan;
    ElidedLabel *m_due;
    StatusBadge *m_status;
    QPushButton *m_call;
    QPushButton *m_chat;
    QPushButton *m_collect;
};

} // namespace

// Reads one row of the service's list and puts a default in place of what is missing, so the
// result can be shown without further checks.
PendingFeeEntry PendingFeeEntry::fromJson(const QJsonValue &value)
{
    // A value that is not an object becomes an empty object here, and the entry then consists of
    // the defaults below: "Student", "Standard Plan", "N/A", amount 0, no day count and id 0.
    const QJsonObject o = value.toObject();
    PendingFeeEntry e;
    // The key student_name wins over name when both are there, and "Student" stands in when
    // neither gives a text.
    const QJsonValue studentName = o.value(QStringLiteral("student_name"));
    e.name = isPresent(studentName) ? asText(studentName)
                                    : textOr(o.value(QStringLiteral("name")), QStringLiteral("Student"));
    e.mobile = textOr(o.value(QStringLiteral("mobile")), QString());
    e.studentCode = textOr(o.value(QStringLiteral("student_code")), QString());
    e.seat = formatSeatName(textOrNone(o.value(QStringLiteral("seat_number"))));
    e.plan = textOr(o.value(QStringLiteral("plan_name")), QStringLiteral("Standard Plan"));
    const QJsonValue price = o.value(QStringLiteral("plan_price"));
    // Presence decides which key is used, not whether it can be read: pending_amount counts just
    // when plan_price is absent, and a plan_price that is no number gives 0.
    e.amount = doubleOrNone(isPresent(price) ? price : o.value(QStringLiteral("pending_amount"))).value_or(0.0);
    e.dueDate = textOr(o.value(QStringLiteral("end_date")), QStringLiteral("N/A"));
    // Stays empty when it is missing or not whole, which feeStatusFor() keeps apart from 0, the
    // day the fee is due.
    e.daysLeft = wholeNumber(o.value(QStringLiteral("days_left")));
    const QJsonValue studentId = o.value(QStringLiteral("student_id"));
    // An id that is missing or unreadable becomes 0, and show() enables Collect Fee just for ids
    // above 0.
    e.studentId = wholeNumber(isPresent(studentId) ? studentId : o.value(QStringLiteral("id"))).value_or(0);
    return e;
}

// The row's plan line and the reminder both take the amount from here, so the two show the same
// figure.
QString PendingFeeEntry::amountText() const
{
    return NumFormatting::fixedAmount(amount, 2);
}

// Picks the chip by the days left: none gives "Payment Pending", -3 gives "OVERDUE (3d)", 0 gives
// "DUE TODAY" and 5 gives "Due in 5 day(s)". The missing case must come first, as the later tests
// read the value.
FeeStatus feeStatusFor(std::optional<int> daysLeft)
{
    if (!daysLeft)
        return {QStringLiteral("Payment Pending"), AppTheme::warning()};
    // Widened before the sign is turned, because the lowest int has no positive counterpart in
    // int; wholeNumber() can return it when the value came as text.
    if (*daysLeft < 0)
        return {QStringLiteral("OVERDUE (") + QString::number(-qint64(*daysLeft)) + QStringLiteral("d)"),
                AppTheme::standardBlack87()};
    if (*daysLeft == 0)
        return {QStringLiteral("DUE TODAY"), AppTheme::standardRed()};
    return {QStringLiteral("Due in ") + QString::number(*daysLeft) + QStringLiteral(" day(s)"), AppTheme::warning()};
}

// Plain text with its own line breaks, in the same wording for each student. An entry without an
// end date reads "is due (N/A)".
QString feeReminderMessage(const PendingFeeEntry &entry)
{
    return QStringLiteral("Hello ") + entry.name + QStringLiteral(",\n\nThis is a fee payment reminder from library.\n")
        + QStringLiteral("Your fee for Reserved Seat #") + entry.seat + QStringLiteral(" is due (") + entry.dueDate
        + QStringLiteral(") for amount ₹") + entry.amountText() + QStringLiteral(".\n\n")
        + QStringLiteral("Please deposit your fee payment to keep your seat active. Thank you!");
}

// With mobile "12345" the number passed on is "9112345". An empty mobile is not checked here; the
// row hides its WhatsApp button in that case.
QUrl feeReminderChatUrl(const PendingFeeEntry &entry)
{
    // The country code goes before the number exactly as stored.
    return chatLinkUrl(QStringLiteral("91") + entry.mobile, feeReminderMessage(entry));
}

// Unlike the chat link, this passes the stored number on without a country code.
QUrl feeCallUrl(const PendingFeeEntry &entry)
{
    return telLinkUrl(entry.mobile);
}

// Sets up the header and an empty row list. The title, the count and the card's visibility are not
// set until rebuild() runs.
PendingFeesCard::PendingFeesCard(AdminDashboard *dashboard, QWidget *parent)
    : Card(parent)
    , m_dashboard(dashboard)
{
    setObjectName(QStringLiteral("pendingFeesCard"));
    contentLayout()->setSpacing(AppTheme::spaceM);
    auto *header = new TitleRow(QString(), this);
    auto *symbol = new QLabel;
    symbol->setPixmap(Icons::icon(QStringLiteral("warning"), AppTheme::warning(), 24).pixmap(24, 24));
    header->setLeading(symbol);
    m_title = header->titleLabel();
    m_title->setObjectName(QStringLiteral("pendingFeesTitle"));
    m_count = new StatusBadge(QString(), AppTheme::errorColor());
    m_count->setObjectName(QStringLiteral("pendingFeesCount"));
    header->addTrailing(m_count);
    contentLayout()->addWidget(header);
    m_rows = new KeyedWidgetList(this, AppTheme::spaceS);
    contentLayout()->addWidget(m_rows);
}

// Brings the card in line with the store's overview. With an empty list the card is hidden, yet
// the steps below still run, so the count becomes 0 and the row list gets no keys.
void PendingFeesCard::rebuild(const StoreReader &store)
{
    // One list or the other is used and they are never merged: a single expiring student is enough
    // to leave the pending fee list out.
    const QList<QJsonValue> &source = store.overview().expiringStudents.isEmpty()
        ? store.overview().studentsWithPendingFees
        : store.overview().expiringStudents;
    setVisible(!source.isEmpty());
    QList<PendingFeeEntry> entries;
    QStringList keys;
    entries.reserve(source.size());
    for (const QJsonValue &value : source) {
        // Entries and keys grow together, so index i means the same student in both, which the row
        // update below relies on.
        entries << PendingFeeEntry::fromJson(value);
        keys << QString::number(entries.constLast().studentId);
    }
    const QString count = QString::number(entries.size());
    m_title->setText(count + QStringLiteral(" Student(s) Require Payment"));
    m_count->setBadge(count + QStringLiteral(" Require Payment"), AppTheme::errorColor());
    AdminDashboard *dashboard = m_dashboard;
    m_rows->sync<PendingFeeRow>(
        keys, [dashboard](const QString &) { return new PendingFeeRow(dashboard); },
        [&entries](PendingFeeRow *row, int i) { row->show(entries.at(i)); });
}

} // namespace brevanta
