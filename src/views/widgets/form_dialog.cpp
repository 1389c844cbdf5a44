#include "views/widgets/form_dialog.h"

#include "services/library_store.h"
#include "services/store_reader.h"
#include "theme/app_theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace brevanta {

FormDialog::FormDialog(QWidget *opener, LibraryStore *store, const QString &title, DialogPreset preset)
    : DialogFrame(opener, title, preset)
    , m_opener(opener)
    , m_store(store)
    , m_read(store ? new StoreReader(store, this) : nullptr)
{
    setObjectName(QStringLiteral("formDialog"));
}

void FormDialog::setBranchScoped(BranchWrite write, std::function<void()> refill)
{
    if (!m_store || m_branch)
        return;
    m_refill = std::move(refill);
    m_branch = new FormBranch(m_store, this, write, [this](FormBranch::Event event) { followBranch(event); });
}

BranchStamp FormDialog::branchStamp() const
{
    return m_branch ? m_branch->stamp() : BranchStamp {};
}

void FormDialog::followBranch(FormBranch::Event event)
{
    switch (event) {
    case FormBranch::Event::Returned:
        if (std::exchange(m_branchBanner, false))
            setErrorText(QString());
        return;
    case FormBranch::Event::Foreign:
        showBranchBanner(m_branch->refusal().value_or(QString()));
        return;
    case FormBranch::Event::Moved:
        if (m_refill)
            m_refill();
        showBranchBanner(QStringLiteral("The active branch changed while this form was open. It now adds to "
                                        "the active branch: check the details and save again."));
        return;
    }
}

void FormDialog::showBranchBanner(const QString &text)
{
    setErrorText(text);
    m_branchBanner = !text.isEmpty();
}

void FormDialog::addFormField(FormField *field)
{
    if (!field)
        return;
    bodyLayout()->addWidget(field);
    joinForm(field);
}

QWidget *FormDialog::addFieldRow(const QList<FormField *> &fields)
{
    auto *row = new QWidget(body());
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(AppTheme::spaceM);
    for (FormField *field : fields) {
        // Equal shares whatever the captions ask for.
        field->setSizePolicy(QSizePolicy::Ignored, field->sizePolicy().verticalPolicy());
        layout->addWidget(field, 1, Qt::AlignTop);
        joinForm(field);
    }
    bodyLayout()->addWidget(row);
    return row;
}

void FormDialog::joinForm(FormField *field)
{
    m_form.add(field);
    connect(field, &FormField::submitted, this, &FormDialog::submit);
    if (!m_focusSet && field->control()) {
        m_focusSet = true;
        setInitialFocus(field->control());
    }
}

void FormDialog::addWidget(QWidget *widget)
{
    bodyLayout()->addWidget(widget);
}

void FormDialog::setButtons(const QString &secondaryText, const QString &primaryText)
{
    if (!m_secondary) {
        m_secondary = addButton(secondaryText, ButtonRole::Text, QStringLiteral("cancelButton"));
        connect(m_secondary, &QPushButton::clicked, this, &Overlay::reject);
        BusyButton *primary = addButton(primaryText, ButtonRole::Primary, QStringLiteral("submitButton"));
        connect(primary, &QPushButton::clicked, this, &FormDialog::submit);
        return;
    }
    m_secondary->setText(secondaryText);
    primaryButton()->setText(primaryText);
}

void FormDialog::setSubmit(const QString &successText, const QString &fallbackText, Action action)
{
    m_successText = successText;
    m_fallbackText = fallbackText;
    m_action = std::move(action);
}

void FormDialog::submit()
{
    // Enter and a click in the same moment, or a second Enter, find the dialog saving.
    if (isSaving() || !isOpen())
        return;
    // A record of another branch, or a switch still running: why it cannot save is all there is to say.
    if (const std::optional<QString> refusal = m_branch ? m_branch->refusal() : std::nullopt) {
        showBranchBanner(*refusal);
        return;
    }
    if (!m_form.validateAll()) {
        m_form.focusFirstInvalid();
        return;
    }
    if (!m_action)
        return;
    setSaving(true);
    if (!m_keepsErrorWhileSaving) {
        setErrorText(QString());
        m_branchBanner = false;
    }
    runSubmit();
}

QCoro::Task<> FormDialog::runSubmit()
{
    QPointer<FormDialog> self(this);
    // A copy: the action's own state lives as long as its call, whatever happens to the dialog.
    const Action action = m_action;
    ActionOutcome outcome;
    // Nobody awaits this task, so nothing may escape it.
    try {
        auto running = action();
        outcome = co_await running;
    } catch (const std::exception &e) {
        qWarning("Dialog action failed: %s", e.what());
    } catch (...) {
        qWarning("Dialog action failed");
    }
    // Closed meanwhile (a click outside, Escape, or its screen went): the store has the outcome; the
    // dialog's own handling no longer applies.
    if (!self || !self->isOpen())
        co_return;
    emit self->submitFinished(outcome.succeeded);
    if (!self || !self->isOpen())
        co_return;
    if (outcome) {
        const SnackMessage message
            = m_successMessage ? m_successMessage() : SnackMessage {m_successText, SnackKind::Success, 4000};
        QPointer<QWidget> opener = m_opener;
        setSaving(false);
        accept();
        if (opener && opener->isVisible() && !message.text.isEmpty())
            SnackBar::show(opener, message.text, message.kind, message.durationMs);
        co_return;
    }
    setSaving(false);
    // A refusal is the dialog's own news: it shows even where failures are left to the red bar. The
    // form keeps the branch it was filled from; only a switch's end fills an add form again.
    if (m_showsBanner || outcome.refused) {
        const std::optional<QString> &text = outcome.failureText;
        setErrorText(text && !text->isEmpty() ? *text : m_fallbackText);
        m_branchBanner = outcome.refused;
    }
}

} // namespace brevanta
