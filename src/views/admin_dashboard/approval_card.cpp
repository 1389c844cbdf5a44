/*
 * Shows one pending payment as a card, runs its approval or denial, and opens its slip in a
 * dialog. The card's constructor builds the widgets and show() fills them, so one card can be
 * given another request later. Typed UTRs and running decisions live in the dashboard's
 * AdminDecisions, not in the card, and show() reads them back from there. Approving and denying
 * are coroutines that hold the dashboard weakly and take copies of the request's values, so they
 * do not depend on the card while they wait. Both call begin before the store's action and end
 * after its answer.
 */
#include "views/admin_dashboard/approval_card.h"

#include "models/formatting.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/admin_decisions.h"
#include "views/admin_dashboard/overview_cards.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/button_row.h"
#include "views/widgets/confirm_dialog.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/network_image.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/status_badge.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace brevanta {

namespace {

// The dashboard comes as a QPointer because it may be destroyed during the wait; the pointer then
// reads null and the coroutine stops. The UTR is read from the drafts rather than from the field,
// so no card is needed here.
QCoro::Task<> approveRequest(QPointer<AdminDashboard> dashboard, int id)
{
    try {
        if (!dashboard)
            co_return;
        LibraryStore *store = dashboard->store();
        // Taken before anything is awaited, so the approval carries the branch whose data was on
        // screen at the click.
        const BranchStamp readFrom = dashboard->read().branchStamp();
        const QString utr = dashboard->decisions()->utrDrafts.value(id).trimmed();
        const QString key = rechargeKey(id);
        // Refuses a second click, or Enter pressed during a running approval, before anything
        // reaches the store. A successful begin emits changed, which rebuilds the dashboard, so
        // the values needed later are already in locals.
        if (!dashboard->decisions()->begin(key, QStringLiteral("approve")))
            co_return;
        // Named, not a conditional's temporary: GCC 12 destroys such a coroutine argument twice.
        std::optional<QString> utrNumber;
        // A blank draft is passed on as no number at all: spaces alone are trimmed to an empty
        // text and leave utrNumber unset.
        if (!utr.isEmpty())
            utrNumber = utr;
        QCoro::Task<ActionOutcome> confirmation
            = store->confirmRechargeRequest(readFrom, id, std::move(utrNumber));
        const ActionOutcome outcome = co_await std::move(confirmation);
        // The decisions object is a child of the dashboard and goes with it, so the check must
        // come before end.
        if (!dashboard)
            co_return;
        // The row is released on success and on failure alike, before the message shows, so that
        // after a failure the buttons can be used again.
        dashboard->decisions()->end(key);
        if (outcome)
            SnackBar::show(dashboard, QStringLiteral("Fee approved. Fee account credited."),
                           SnackKind::Success);
        else
            SnackBar::show(dashboard,
                           failureTextOr(store->errorMessage(), QStringLiteral("Confirmation failed.")),
                           SnackKind::Failure);
    } catch (...) { }
}

// The amount and the name are taken by value for the question's text, since the request shown on
// the card can change while the dialog is open.
QCoro::Task<> denyRequest(QPointer<AdminDashboard> dashboard, int id, double amount,
                          std::optional<QString> studentName)
{
    try {
        // Asks no question about a row that is already being decided. This only looks and does not
        // reserve the row, so its buttons stay enabled while the dialog is open.
        if (!dashboard || dashboard->decisions()->isDeciding(rechargeKey(id)))
            co_return;
        // The request is the branch's shown when the question was asked.
        const BranchStamp readFrom = dashboard->read().branchStamp();
        Confirmation question(QStringLiteral("Deny Payment Request?"),
                              QStringLiteral("Are you sure you want to deny this fee payment request of ")
                                  + rupeesTwoDecimals(amount) + QStringLiteral(" for ")
                                  + studentName.value_or(QStringLiteral("student")) + QLatin1Char('?'),
                              QStringLiteral("Cancel"), QStringLiteral("Deny"), Confirmation::Tone::Danger,
                              true);
        const ConfirmAnswer answer = co_await ConfirmDialog::ask(dashboard, question);
        // Anything but a clear Yes, such as Cancel, ends here with the row untouched.
        if (!dashboard || answer != ConfirmAnswer::Yes)
            co_return;
        LibraryStore *store = dashboard->store();
        const QString key = rechargeKey(id);
        // The row is checked again as it is reserved: an approval may have begun while the
        // question was open, and then the denial is dropped without a message.
        if (!dashboard->decisions()->begin(key, QStringLiteral("deny")))
            co_return;
        const ActionOutcome outcome = co_await store->rejectRechargeRequest(readFrom, id);
        if (!dashboard)
            co_return;
        dashboard->decisions()->end(key);
        if (outcome)
            SnackBar::show(dashboard, QStringLiteral("Payment request denied."), SnackKind::Warning);
        else
            SnackBar::show(dashboard, failureTextOr(store->errorMessage(), QStringLiteral("Failed to deny.")),
                           SnackKind::Failure);
    } catch (...) { }
}

} // namespace

bool isSlipAddress(const QString &address)
{
    const QString trimmed = address.trimmed();
    return trimmed.startsWith(QLatin1String("http://")) || trimmed.startsWith(QLatin1String("https://"));
}

// Builds an empty card: the texts, the slip's visibility and the buttons' state depend on the
// request and are set by show(), which has to be called before the card is of use.
ApprovalCard::ApprovalCard(AdminDashboard *dashboard, QWidget *parent)
    : Card(parent)
    , m_dashboard(dashboard)
{
    setObjectName(QStringLiteral("approvalCard"));
    QVBoxLayout *layout = contentLayout();
    layout->setSpacing(AppTheme::spaceM);

    // Position, student and amount.
    auto *top = new QHBoxLayout;
    top->setSpacing(AppTheme::spaceM);
    m_position = new StatusBadge(QString(), AppTheme::primary(), this);
    m_position->setObjectName(QStringLiteral("approvalPosition"));
    top->addWidget(m_position, 0, Qt::AlignTop);
    auto *who = new QVBoxLayout;
    who->setSpacing(2);
    m_name = serviceTextLabel(this, QStringLiteral("approvalName"), ElidedLabel::nameLines, {},
                              LabelWidth::FillsRoom);
    styleAsName(m_name);
    auto *phone = new QHBoxLayout;
    phone->setSpacing(4);
    phone->addWidget(iconPictureLabel(QStringLiteral("phone"), AppTheme::mutedText(), 14, this, false));
    m_mobile = serviceTextLabel(this, QStringLiteral("approvalMobile"), ElidedLabel::allLines,
                                {.tone = QStringLiteral("muted")}, LabelWidth::FillsRoom);
    phone->addWidget(m_mobile, 1);
    who->addWidget(m_name);
    who->addLayout(phone);
    top->addLayout(who, 1);
    m_amount = plainLabel({}, this, QStringLiteral("approvalAmount"), false,
                          {.font = AppTheme::customFont(18, QFont::Bold), .tone = QStringLiteral("success")});
    top->addWidget(m_amount, 0, Qt::AlignTop);
    layout->addLayout(top);

    auto *divider = new QFrame(this);
    AppTheme::setStyleProperty(divider, "divider", true);
    divider->setFixedHeight(1);
    layout->addWidget(divider);

    // The UTR given, the time, and the slip.
    auto *details = new QHBoxLayout;
    details->setSpacing(AppTheme::spaceM);
    auto *facts = new QVBoxLayout;
    facts->setSpacing(4);
    m_utr = serviceTextLabel(this, QStringLiteral("approvalUtr"), ElidedLabel::allLines, {},
                             LabelWidth::FillsRoom);
    auto *when = new QHBoxLayout;
    when->setSpacing(4);
    when->addWidget(
        iconPictureLabel(QStringLiteral("calendar_today"), AppTheme::mutedText(), 14, this, false));
    m_time = serviceTextLabel(this, QStringLiteral("approvalTime"), ElidedLabel::allLines, {},
                              LabelWidth::FillsRoom);
    // Narrow windows wrap the details so that the slip chip keeps its place.
    AppTheme::setStyleProperty(m_time, "tone", QStringLiteral("muted"));
    when->addWidget(m_time, 1);
    facts->addWidget(m_utr);
    facts->addLayout(when);
    details->addLayout(facts, 1);
    m_viewSlip = new QPushButton(QStringLiteral("View Slip"), this);
    m_viewSlip->setObjectName(QStringLiteral("viewSlip"));
    AppTheme::setStyleProperty(m_viewSlip, "variant", QStringLiteral("outlined"));
    AppTheme::setStyleProperty(m_viewSlip, "tone", QStringLiteral("info"));
    Icons::setLeadingIcon(m_viewSlip, QStringLiteral("image"), AppTheme::standardBlue(), 16);
    m_noSlip = plainLabel({}, this, QStringLiteral("noSlip"), false);
    m_noSlip->setText(QStringLiteral("No Slip"));
    // A widget's font cannot be changed in place, so a copy is made italic and set back.
    QFont italic = m_noSlip->font();
    italic.setItalic(true);
    m_noSlip->setFont(italic);
    AppTheme::setStyleProperty(m_noSlip, "tone", QStringLiteral("muted"));
    details->addWidget(m_viewSlip, 0, Qt::AlignVCenter);
    details->addWidget(m_noSlip, 0, Qt::AlignVCenter);
    layout->addLayout(details);

    m_utrField
        = new LabelledField(QStringLiteral("utrField"), QStringLiteral("UTR / Reference Number"), this);
    m_utrField->setPlaceholder(QStringLiteral("12-digit UTR / Ref No."));
    m_utrField->setPrefixIcon(QStringLiteral("sell"));
    layout->addWidget(m_utrField);

    // Side by side, three to one; stacked when either caption would not fit its share.
    auto *buttons = new ButtonRow(this);
    buttons->setSpacing(AppTheme::spaceM);
    m_approve = new BusyButton(QStringLiteral("Approve Fee"), this);
    m_approve->setObjectName(QStringLiteral("approveFee"));
    AppTheme::setStyleProperty(m_approve, "tone", QStringLiteral("success"));
    Icons::setLeadingIcon(m_approve, QStringLiteral("check"), Qt::white, 18);
    m_deny = new BusyButton(QStringLiteral("Deny"), BusyButton::Variant::Outlined, this);
    m_deny->setObjectName(QStringLiteral("denyFee"));
    AppTheme::setStyleProperty(m_deny, "tone", QStringLiteral("error"));
    Icons::setLeadingIcon(m_deny, QStringLiteral("close"), AppTheme::errorColor(), 18);
    buttons->addButton(m_approve, 3);
    buttons->addButton(m_deny, 1);
    layout->addWidget(buttons);

    // Each change is filed under the id of the request now shown, which lets the text survive this
    // card. It also fires when show() itself sets the text, so m_request must already hold the new
    // request by then.
    connect(m_utrField, &LabelledField::textChanged, this, [this](const QString &text) {
        if (m_dashboard)
            m_dashboard->decisions()->utrDrafts.insert(m_request.id, text);
    });
    // Enter in the field approves, as the card's primary button.
    connect(m_utrField, &LabelledField::submitted, this, &ApprovalCard::approve);
    connect(m_approve, &QPushButton::clicked, this, &ApprovalCard::approve);
    connect(m_deny, &QPushButton::clicked, this, &ApprovalCard::deny);
    connect(m_viewSlip, &QPushButton::clicked, this, &ApprovalCard::openSlip);
}

// May be called again for the same request after a refresh, or for another one. The position is
// shown as given, with a # before it.
void ApprovalCard::show(const WalletTransaction &request, int position)
{
    // Must come before the field is filled: the textChanged handler reads m_request.id, and with
    // the old request still in place the new text would overwrite the old request's draft.
    m_request = request;
    m_position->setBadge(QStringLiteral("#") + QString::number(position), AppTheme::primary());
    m_name->setFullText(request.studentName.value_or(QStringLiteral("Unknown Student")));
    m_mobile->setFullText(request.mobile.value_or(QString()));
    m_amount->setText(rupeesTwoDecimals(request.amount));
    m_utr->setFullText(QStringLiteral("UTR / Ref: ")
                       + request.utrNumber.value_or(QStringLiteral("Not submitted")));
    m_time->setFullText(paymentTime12(request.createdAt));
    // The button and the "No Slip" label share one place in the row, and exactly one of them is
    // visible.
    const bool slip = isSlipAddress(request.screenshotUrl);
    m_viewSlip->setVisible(slip);
    m_noSlip->setVisible(!slip);

    if (m_dashboard) {
        // The draft starts as the UTR the student gave and then holds what was typed.
        auto draft = m_dashboard->decisions()->utrDrafts.find(request.id);
        // The student's number is used only when no draft exists. If the student gave 1234 and the
        // administrator changed it to 12345, a refresh shows 12345 again. A field that was cleared
        // stays cleared too, because an empty draft is still a draft.
        if (draft == m_dashboard->decisions()->utrDrafts.end())
            draft = m_dashboard->decisions()->utrDrafts.insert(request.id,
                                                               request.utrNumber.value_or(QString()));
        // An equal text is left alone, so a refresh while the administrator is typing does not
        // rewrite the field.
        if (m_utrField->text() != *draft)
            m_utrField->setText(*draft);
        const QString key = rechargeKey(request.id);
        const bool deciding = m_dashboard->decisions()->isDeciding(key);
        const QString action = m_dashboard->decisions()->action(key);
        // Both buttons get the same first flag, as either action blocks the other, and the second
        // flag marks the one that was pressed. During an approval Approve gets true, true and Deny
        // gets true, false. On an idle row the action is empty, so both get false, false.
        m_approve->setBusy(deciding, action == QLatin1String("approve"));
        m_deny->setBusy(deciding, action == QLatin1String("deny"));
    }
}

// The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
// owner. Enter in the UTR field and the button both end up here, and begin sorts out repeated
// calls.
void ApprovalCard::approve()
{
    approveRequest(m_dashboard, m_request.id);
}

void ApprovalCard::deny()
{
    denyRequest(m_dashboard, m_request.id, m_request.amount, m_request.studentName);
}

void ApprovalCard::openSlip()
{
    (new SlipViewer(this, m_request.screenshotUrl.trimmed()))->open();
}

// The picture and the failure panel sit one above the other in the body, with one of them hidden
// at a time. The address is set last, once the handlers are in place.
SlipViewer::SlipViewer(QWidget *context, const QString &address)
    : DialogFrame(context, QStringLiteral("Payment Slip"), DialogPreset::Basic)
{
    setObjectName(QStringLiteral("slipViewer"));
    setBasicWidth(560);
    m_image = new NetworkImage(body());
    m_image->setObjectName(QStringLiteral("slipImage"));
    m_image->setFit(NetworkImage::Fit::Contain);
    m_image->setCornerRadius(12);
    m_image->setPlaceholderColor(Qt::transparent);
    m_image->setFailureIcon({});
    // A provisional height for the time before the picture arrives; fitImage goes back to the same
    // 120 whenever there is no picture to measure.
    m_image->setFixedHeight(120);
    bodyLayout()->addWidget(m_image);

    m_failure = new QFrame(body());
    m_failure->setObjectName(QStringLiteral("slipFailure"));
    AppTheme::setStyleProperty(m_failure, "tint", QStringLiteral("muted"));
    auto *failureLayout = new QVBoxLayout(m_failure);
    failureLayout->setContentsMargins(AppTheme::spaceL, AppTheme::spaceXl, AppTheme::spaceL,
                                      AppTheme::spaceXl);
    auto *broken
        = iconPictureLabel(QStringLiteral("broken_image"), AppTheme::mutedText(), 48, m_failure, false);
    broken->setAlignment(Qt::AlignCenter);
    auto *failureText = plainLabel({}, m_failure, QStringLiteral("slipFailureText"), false);
    failureText->setText(QStringLiteral("Failed to load slip image."));
    failureText->setAlignment(Qt::AlignCenter);
    AppTheme::setStyleProperty(failureText, "tone", QStringLiteral("muted"));
    failureLayout->addWidget(broken);
    failureLayout->addWidget(failureText);
    m_failure->hide();
    bodyLayout()->addWidget(m_failure);

    BusyButton *close = addButton(QStringLiteral("Close"), ButtonRole::Text, QStringLiteral("closeSlip"));
    connect(close, &QPushButton::clicked, this, &DialogFrame::reject);
    setInitialFocus(close);
    // A failure swaps the picture for the panel, and any other state swaps them back. The height
    // is worked out anew each time, since a picture's size is known only once it has loaded.
    connect(m_image, &NetworkImage::stateChanged, this, [this](NetworkImage::State state) {
        m_failure->setVisible(state == NetworkImage::State::Failed);
        m_image->setVisible(state != NetworkImage::State::Failed);
        fitImage();
    });
    // Along with the connection above, this must come before setUrl, or a state change made during
    // that call would go unnoticed.
    m_image->installEventFilter(this);
    m_image->setUrl(QUrl(address));
}

// Runs on a state change and on a resize, as the height depends on both the picture and the width
// available. A width of 0, before the dialog is laid out, counts as nothing to measure yet.
void SlipViewer::fitImage()
{
    const QImage image = m_image->image();
    if (m_image->state() != NetworkImage::State::Loaded || image.isNull() || m_image->width() <= 0) {
        m_image->setFixedHeight(120);
        return;
    }
    // The whole slip in the dialog's width, its proportions kept; a tall one scrolls.
    const int width = std::min(m_image->width(), image.width());
    // Multiplies before dividing, as whole-number division would otherwise lose the ratio. A 1000
    // by 3000 slip in 500 of width gets 3000 * 500 / 1000 = 1500. A 200 by 100 one keeps its 100,
    // because the width is capped at the picture's own. A very flat picture could come out as 0
    // and is held at 1.
    const int height = std::max(1, image.height() * width / std::max(1, image.width()));
    m_image->setFixedHeight(height);
}

// Setting the height resizes the picture and leads back here, but the same width gives the same
// height, so it settles. The event is passed on, as the picture still needs its own resize
// handling.
bool SlipViewer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_image && event->type() == QEvent::Resize)
        fitImage();
    return DialogFrame::eventFilter(watched, event);
}

} // namespace brevanta
