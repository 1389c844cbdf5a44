/*
 * Drives and measures widgets for the tests: sets the application up once, shows windows, waits
 * for them to come to rest, sends clicks and keys, and reads results from the accessible tree or
 * from grabbed pictures. The waiting alternates event delivery with checks of animations and
 * geometry. The ink measurements compare pixels of what is painted at that moment and do not wait
 * themselves, so a caller lets the window settle first; the screenshot does its own waiting.
 */
#include "support/widget_helpers.h"

#include "theme/app_theme.h"
#include "views/widgets/accessible_role.h"
#include "views/widgets/wheel_guard.h"

#include <QAbstractAnimation>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QHash>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

namespace brevanta::testing {

namespace {

// Where the window and each of its shown widgets stand, to tell when the layout has stopped moving.
QList<QRect> shownGeometries(const QWidget *window)
{
    // The window's own place comes first, so a window that moves or resizes counts as unsettled
    // too. Children are mapped to the window, so moving a container shifts the entries of what it
    // holds.
    QList<QRect> result {window->geometry()};
    for (const QWidget *child : window->findChildren<QWidget *>()) {
        if (child->isVisible())
            result.append(QRect(child->mapTo(window, QPoint()), child->size()));
    }
    return result;
}

// The kit makes each animation a child of the widget it moves.
bool endingAnimationRuns(const QWidget *window)
{
    const auto animations = window->findChildren<QAbstractAnimation *>();
    return std::any_of(animations.begin(), animations.end(), [](const QAbstractAnimation *animation) {
        // Endless ones (spinners) never settle; a group's members are the group's.
        return animation->state() == QAbstractAnimation::Running && animation->loopCount() >= 0
            && !animation->group();
    });
}

// The order matters: pending layouts first, then the other events, then deferred deletions, which
// processEvents() may leave waiting, and layouts again, as a deleted child makes its parent's
// layout ask anew.
void runPostedWidgetEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

} // namespace

// Call it once the QApplication exists: the first call sets the flag either way, and later calls
// return at once.
void applyTheme()
{
    static bool applied = false;
    if (applied)
        return;
    applied = true;
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        AppTheme::apply(*app);
        WheelGuard::install(*app);
    }
    AccessibleRole::installInterfaces();
}

bool showWindow(QWidget *window, QSize size)
{
    window->resize(size);
    window->show();
    return QTest::qWaitForWindowExposed(window);
}

bool waitUntilStill(QWidget *anyWidget, int timeoutMs)
{
    if (!anyWidget)
        return false;
    // Running events may delete the window; the guarded pointer then turns null, and a window that
    // is gone counts as having no animation left.
    const QPointer<QWidget> window(anyWidget->window());
    runPostedWidgetEvents();
    const bool still
        = QTest::qWaitFor([&window] { return !window || !endingAnimationRuns(window); }, timeoutMs);
    // What the last animation step or its end posted, such as a closed overlay's deletion.
    runPostedWidgetEvents();
    if (!window)
        return still;
    // A layout that moves widgets makes others ask for theirs again: rounds until nothing moves. One that
    // keeps moving after this many is a fault of its own; the picture shows it.
    QList<QRect> before = shownGeometries(window);
    // Two equal snapshots in a row end the loop. The result reports on animations alone: fifty
    // unsettled rounds give a warning, not false.
    for (int round = 0; round < 50; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        QList<QRect> after = shownGeometries(window);
        if (after == before)
            return still;
        before = std::move(after);
    }
    qWarning("the layout of the window did not settle");
    return still;
}

// Unnamed objects are left out, and a name shared by objects of one class is listed once; a null
// root gives an empty text.
QString describeChildren(const QObject *root)
{
    QStringList names;
    if (root) {
        for (const QObject *child : root->findChildren<QObject *>()) {
            if (!child->objectName().isEmpty())
                names << QStringLiteral("%1(%2)").arg(child->objectName(), child->metaObject()->className());
        }
    }
    names.removeDuplicates();
    return names.join(QStringLiteral(", "));
}

QString missingChildMessage(const QObject *root, const QString &name)
{
    return QStringLiteral("no child named \"%1\"; named children: %2").arg(name, describeChildren(root));
}

// QPoint(0, 0) is null to Qt, so asking for the very corner clicks the middle instead.
void click(QWidget *widget, QPoint pos)
{
    if (!widget)
        return;
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos.isNull() ? widget->rect().center() : pos);
}

// Anything but a line edit is left alone. The old text goes by a Delete key and the new comes key
// by key, so a field holding "v" that is given "ra" passes through "", "r" and "ra".
void typeInto(QWidget *widget, const QString &text)
{
    auto *edit = qobject_cast<QLineEdit *>(widget);
    if (!edit)
        return;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

namespace {

void collectNamelessControls(QAccessibleInterface *face, QStringList &found)
{
    static const QList<QAccessible::Role> controls {
        QAccessible::Button,         QAccessible::CheckBox, QAccessible::RadioButton,  QAccessible::PageTab,
        QAccessible::ButtonMenu,     QAccessible::ComboBox, QAccessible::EditableText, QAccessible::Link,
        QAccessible::ButtonDropDown, QAccessible::SpinBox,  QAccessible::Slider,       QAccessible::ListItem,
    };
    // A hidden element ends the descent, so nothing below it is reported; a null interface adds
    // nothing.
    if (!face || face->state().invisible)
        return;
    if (controls.contains(face->role()) && face->text(QAccessible::Name).trimmed().isEmpty()) {
        QObject *object = face->object();
        found.append(
            QStringLiteral("%1 %2").arg(int(face->role())).arg(object ? object->objectName() : QString()));
    }
    for (int i = 0; i < face->childCount(); ++i)
        collectNamelessControls(face->child(i), found);
}

} // namespace

QStringList namelessControls(QWidget *root)
{
    QStringList found;
    collectNamelessControls(QAccessible::queryAccessibleInterface(root), found);
    return found;
}

int widestUnbroken(const QLabel *label)
{
    const QFontMetricsF metrics(label->font());
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // With wrapping, "Pay now" is measured as "Pay" and "now"; without it the blank stays and the
    // whole line counts.
    const QStringList pieces = label->wordWrap() ? label->text().split(blanks) : label->text().split('\n');
    qreal widest = 0;
    for (const QString &piece : pieces)
        widest = std::max(widest, metrics.horizontalAdvance(piece));
    return int(std::ceil(widest));
}

namespace {

// The first and last columns where two pictures of the same size differ; none when they are alike.
std::optional<std::pair<int, int>> differingColumns(const QImage &a, const QImage &b)
{
    std::optional<std::pair<int, int>> span;
    // One differing pixel is enough for a column, so the scan leaves it there. Columns 4, 5 and 9
    // differing give {4, 9}. Picture b is read at a's coordinates, hence the need for equal sizes.
    for (int x = 0; x < a.width(); ++x) {
        for (int y = 0; y < a.height(); ++y) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                span = span ? std::pair {span->first, x} : std::pair {x, x};
                break;
            }
        }
    }
    return span;
}

} // namespace

int iconCaptionGap(QAbstractButton *button)
{
    if (!button || button->icon().isNull() || button->text().isEmpty())
        return -1;
    // Drawn as it is, with a blank icon in the same room, and with neither icon nor caption: what the
    // icon adds is its ink, what the caption adds is the caption's.
    const QIcon icon = button->icon();
    const QString text = button->text();
    const QImage both = button->grab().toImage();
    QPixmap blank(button->iconSize());
    blank.fill(Qt::transparent);
    // A transparent icon of the same size keeps the caption where it was; with no icon at all it
    // could move.
    button->setIcon(QIcon(blank));
    const QImage captionOnly = button->grab().toImage();
    // The qualified call goes past a setText() that a subclass may declare, so just the base text
    // changes; it is put back the same way.
    button->QAbstractButton::setText(QString());
    const QImage neither = button->grab().toImage();
    button->QAbstractButton::setText(text);
    button->setIcon(icon);
    const auto iconInk = differingColumns(both, captionOnly);
    const auto captionInk = differingColumns(captionOnly, neither);
    if (!iconInk || !captionInk)
        return -1;
    // Icon ink ending at column 19 and caption ink starting at 28 give 28 - 19 - 1 = 8 empty
    // columns.
    return captionInk->first - iconInk->second - 1;
}

namespace {

// The widget's area as its window shows it now, and the commonest colour in it (its background).
std::pair<QImage, QRgb> shownArea(QWidget *widget)
{
    QWidget *window = widget ? widget->window() : nullptr;
    if (!window || widget->size().isEmpty())
        return {};
    const QImage area = window->grab(QRect(widget->mapTo(window, QPoint()), widget->size())).toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            ++counts[area.pixel(x, y)];
    QRgb background = 0;
    int commonest = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > commonest) {
            commonest = it.value();
            background = it.key();
        }
    }
    return {area, background};
}

} // namespace

QColor drawnInk(QWidget *widget)
{
    const auto shown = shownArea(widget);
    const QImage &area = shown.first;
    const QRgb background = shown.second;
    // The sum of the three channel differences, alpha left out. On white, a grey edge pixel (128,
    // 128, 128) scores 381 and black 765, so smoothed edges lose to the full colour.
    const auto distance = [background](QRgb c) {
        return std::abs(qRed(c) - qRed(background)) + std::abs(qGreen(c) - qGreen(background))
            + std::abs(qBlue(c) - qBlue(background));
    };
    QRgb ink = background;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            if (distance(area.pixel(x, y)) > distance(ink))
                ink = area.pixel(x, y);
    return ink == background ? QColor() : QColor(ink);
}

int inkWidth(QWidget *widget)
{
    const auto [area, background] = shownArea(widget);
    int first = -1;
    int last = -1;
    for (int x = 0; x < area.width(); ++x) {
        for (int y = 0; y < area.height(); ++y) {
            if (area.pixel(x, y) != background) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

bool saveScreenshot(QWidget *widget, const QString &name)
{
    const QString folder = qEnvironmentVariable("BREVANTA_SCREENSHOTS");
    if (folder.isEmpty() || !widget)
        return false;
    // A timeout just warns: the picture is still taken and shows the state the window was in.
    if (!waitUntilStill(widget))
        qWarning("an animation of the window did not end");
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return false;
    return widget->grab().save(dir.filePath(name + QStringLiteral(".png")));
}

} // namespace brevanta::testing
