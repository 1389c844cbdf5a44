#include "views/widgets/accessible_role.h"

#include "views/widgets/record_list_accessible.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QScrollBar>
#include <QWidget>

namespace brevanta {

namespace {

const char *const kAccessibleRoleProperty = "_accessibleRole";
const char *const kManyChosenProperty = "_accessibleManyChosen";

enum class MarkedAccessibleRole { Tab = 1, TabList, Alert, Choice };

// A button told as another kind of control, pressed as a click would press it.
class AccessiblePressable : public QAccessibleWidget
{
public:
    AccessiblePressable(QAbstractButton *button, QAccessible::Role role)
        : QAccessibleWidget(button, role)
    { }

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

protected:
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
};

// A checkable button told as a page tab: selectable, selected while checked, never "checked".
class AccessibleTab : public AccessiblePressable
{
public:
    explicit AccessibleTab(QAbstractButton *button)
        : AccessiblePressable(button, QAccessible::PageTab)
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
};

// A button's caption as read aloud: "&&" is one "&", a lone "&" marks a shortcut and is not read.
QString spokenCaption(const QString &text)
{
    QString spoken;
    spoken.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        else if (text.at(i) == QLatin1Char('&'))
            continue;
        spoken.append(text.at(i));
    }
    return spoken;
}

// One choice of several: a radio button while checkable, checked while chosen; a push button otherwise.
class AccessibleChoice : public AccessiblePressable
{
public:
    explicit AccessibleChoice(QAbstractButton *button)
        : AccessiblePressable(button, QAccessible::RadioButton)
    { }

    QAccessible::Role role() const override
    {
        if (!button()->isCheckable())
            return QAccessible::Button;
        return button()->property(kManyChosenProperty).toBool() ? QAccessible::CheckBox
                                                                : QAccessible::RadioButton;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = button()->isCheckable();
        state.checked = button()->isCheckable() && button()->isChecked();
        return state;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return spokenCaption(button()->text());
        return QAccessibleWidget::text(t);
    }
};

// A scroll area's children as Qt's own interface for it gives them (the viewport, then the shown scroll
// bars' containers and the corner widget), but asked for by an index it no longer has, none: Qt's reads
// past its list (Qt 6.4), and a screen reader that asks by an index it read before a scroll bar hid
// (a tab switched, a page scrolled) takes the program down.
class AccessibleScrollArea : public QAccessibleWidget
{
public:
    explicit AccessibleScrollArea(QAbstractScrollArea *area)
        : QAccessibleWidget(area, QAccessible::Client)
    { }

    int childCount() const override { return int(children().size()); }

    QAccessibleInterface *child(int index) const override
    {
        const QWidgetList list = children();
        return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list.at(index))
                                                 : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child || !child->object() || !child->object()->isWidgetType())
            return -1;
        return int(children().indexOf(static_cast<QWidget *>(child->object())));
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        if (!widget()->isVisible())
            return nullptr;
        for (QWidget *child : children()) {
            if (QRect(child->mapToGlobal(QPoint(0, 0)), child->size()).contains(x, y))
                return QAccessible::queryAccessibleInterface(child);
        }
        return nullptr;
    }

private:
    QWidgetList children() const
    {
        const auto *area = static_cast<const QAbstractScrollArea *>(widget());
        QWidgetList list;
        if (QWidget *viewport = area->viewport())
            list.append(viewport);
        for (const QScrollBar *bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
            if (bar && bar->isVisible() && bar->parentWidget())
                list.append(bar->parentWidget());
        }
        if (QWidget *corner = area->cornerWidget(); corner && corner->isVisible())
            list.append(corner);
        return list;
    }
};

// Qt's names for the plain scroll areas; item views and text fields have interfaces of their own.
QAccessibleInterface *scrollAreaFactory(const QString &className, QObject *object)
{
    if (className != QLatin1String("QScrollArea") && className != QLatin1String("QAbstractScrollArea"))
        return nullptr;
    auto *area = qobject_cast<QAbstractScrollArea *>(object);
    return area ? new AccessibleScrollArea(area) : nullptr;
}

QAccessible::Role accessibleRoleOf(MarkedAccessibleRole role)
{
    switch (role) {
    case MarkedAccessibleRole::Tab:
        return QAccessible::PageTab;
    case MarkedAccessibleRole::TabList:
        return QAccessible::PageTabList;
    case MarkedAccessibleRole::Alert:
        return QAccessible::AlertMessage;
    case MarkedAccessibleRole::Choice:
        return QAccessible::RadioButton;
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
    if (role == MarkedAccessibleRole::Choice) {
        auto *button = qobject_cast<QAbstractButton *>(widget);
        return button ? new AccessibleChoice(button) : nullptr;
    }
    return new QAccessibleWidget(widget, accessibleRoleOf(role));
}

void markAccessibleRole(QWidget *widget, MarkedAccessibleRole role)
{
    AccessibleRole::installInterfaces();
    widget->setProperty(kAccessibleRoleProperty, int(role));
    // Qt keeps the interface it made the first time anything told the accessibility layer about the
    // widget; one made before the mark is dropped, so that the next query makes the marked one.
    QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
    if (made && made->role() != accessibleRoleOf(role))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace

namespace AccessibleRole {

void installInterfaces()
{
    static const bool installed = [] {
        // The last installed is asked first, ahead of Qt's own.
        QAccessible::installFactory(scrollAreaFactory);
        QAccessible::installFactory(RecordListAccessible::factory);
        QAccessible::installFactory(markedRoleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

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

void markChoice(QAbstractButton *button, bool manyChosen)
{
    if (!button)
        return;
    button->setProperty(kManyChosenProperty, manyChosen);
    markAccessibleRole(button, MarkedAccessibleRole::Choice);
}

} // namespace AccessibleRole

} // namespace brevanta
