#include "views/widgets/accessible_role.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace brevanta {

namespace {

const char *const kAccessibleRoleProperty = "_accessibleRole";

enum class MarkedAccessibleRole { Tab = 1, TabList, Alert };

// A checkable button told as a page tab: selectable, selected while checked, never "checked".
class AccessibleTab : public QAccessibleWidget
{
public:
    explicit AccessibleTab(QAbstractButton *button)
        : QAccessibleWidget(button, QAccessible::PageTab)
    { }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = false;
        state.checked = false;
        state.selectable = true;
        state.selected = button()->isChecked();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (button()->isEnabled())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction() && button()->isEnabled()) {
            button()->click();
            return;
        }
        QAccessibleWidget::doAction(actionName);
    }

private:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
};

QAccessible::Role accessibleRoleOf(MarkedAccessibleRole role)
{
    switch (role) {
    case MarkedAccessibleRole::Tab:
        return QAccessible::PageTab;
    case MarkedAccessibleRole::TabList:
        return QAccessible::PageTabList;
    case MarkedAccessibleRole::Alert:
        return QAccessible::AlertMessage;
    }
    return QAccessible::NoRole;
}

QAccessibleInterface *markedRoleFactory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    const QVariant marked = widget->property(kAccessibleRoleProperty);
    if (!marked.isValid())
        return nullptr;
    const auto role = MarkedAccessibleRole(marked.toInt());
    if (role == MarkedAccessibleRole::Tab) {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        return button ? new AccessibleTab(button) : nullptr;
    }
    return new QAccessibleWidget(widget, accessibleRoleOf(role));
}

void markAccessibleRole(QWidget *widget, MarkedAccessibleRole role)
{
    static const bool installed = [] {
        QAccessible::installFactory(markedRoleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(kAccessibleRoleProperty, int(role));
    // Qt keeps the interface it made the first time anything told the accessibility layer about the
    // widget; one made before the mark is dropped, so that the next query makes the marked one.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
    if (made && made->role() != accessibleRoleOf(role))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace

namespace AccessibleRole {

void markTab(QAbstractButton *button)
{
    if (!button)
        return;
    markAccessibleRole(button, MarkedAccessibleRole::Tab);
    // The bridge learns of a change of tab as a change of "selected", not only of "checked".
    QObject::connect(button, &QAbstractButton::toggled, button, [button](bool) {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(button, changed);
        QAccessible::updateAccessibility(&event);
    });
}

void markTabList(QWidget *widget)
{
    if (widget)
        markAccessibleRole(widget, MarkedAccessibleRole::TabList);
}

void markAlert(QWidget *widget)
{
    if (widget)
        markAccessibleRole(widget, MarkedAccessibleRole::Alert);
}

} // namespace AccessibleRole

} // namespace brevanta
