/*
 * Walks a window's buttons, works out what each one draws and what it is announced as, and turns
 * doubtful texts into readable fault lines. shownButtons does the walk over the widget tree, and
 * shownCaptions and captionFaults both build on its entries, so they agree on which buttons count.
 * captionFaults adds a second walk over labels. Nothing is kept between calls: each one reads the
 * widgets as they are at that moment.
 */
#include "support/button_captions.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QKeySequence>
#include <QLabel>
#include <QWidget>

namespace brevanta::testing {

namespace {

QString describe(const QWidget *widget)
{
    const QString name = widget->objectName();
    return name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name;
}

} // namespace

QString drawnCaption(const QString &buttonText)
{
    QString drawn;
    for (qsizetype i = 0; i < buttonText.size(); ++i) {
        // "R&&D" gives "R&D" and "&Save" gives "Save". An "&" at the very end has no partner and
        // is dropped.
        if (buttonText.at(i) != QLatin1Char('&')) {
            drawn += buttonText.at(i);
        } else if (i + 1 < buttonText.size() && buttonText.at(i + 1) == QLatin1Char('&')) {
            drawn += QLatin1Char('&');
            // Steps over the second half of the pair, or it would start a pair of its own: "&&&&"
            // would give three ampersands instead of two.
            ++i;
        }
    }
    return drawn;
}

QList<ShownButton> shownButtons(QWidget *window)
{
    QList<ShownButton> shown;
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        // Asks whether the button would show once the window does, so a window that was never
        // shown can be swept too.
        if (!button->isVisibleTo(window))
            continue;
        ShownButton entry;
        entry.button = button;
        if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button))
            entry.accessibleName = face->text(QAccessible::Name);
        entry.caption = button->text().isEmpty() ? entry.accessibleName : drawnCaption(button->text());
        shown.append(entry);
    }
    return shown;
}

QStringList shownCaptions(QWidget *window)
{
    QStringList captions;
    for (const ShownButton &entry : shownButtons(window))
        captions.append(entry.caption);
    return captions;
}

QStringList captionFaults(QWidget *window, const QStringList &mnemonicsOnPurpose)
{
    QStringList faults;
    for (const ShownButton &entry : shownButtons(window)) {
        const QString name = describe(entry.button);
        const QKeySequence mnemonic = QKeySequence::mnemonic(entry.button->text());
        // Exemption goes by object name alone. A button without one is reported under its class
        // name, but listing that class name does not exempt it.
        if (!mnemonic.isEmpty() && !mnemonicsOnPurpose.contains(entry.button->objectName()))
            faults << QStringLiteral("%1 \"%2\" makes the shortcut %3")
                          .arg(name, entry.button->text(), mnemonic.toString());
        // Compares counts, not wording: "R&D" announced as "RD" is a fault (1 > 0), while an
        // announced name with different words passes if it has as many ampersands.
        if (entry.caption.count(QLatin1Char('&')) > entry.accessibleName.count(QLatin1Char('&')))
            faults << QStringLiteral("%1 shows \"%2\" but is announced as \"%3\"")
                          .arg(name, entry.caption, entry.accessibleName);
    }
    // A caption with a buddy reads "&" as a shortcut mark too.
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (!label->buddy() || !label->isVisibleTo(window))
            continue;
        const QKeySequence mnemonic = QKeySequence::mnemonic(label->text());
        if (!mnemonic.isEmpty() && !mnemonicsOnPurpose.contains(label->objectName()))
            faults << QStringLiteral("caption %1 \"%2\" makes the shortcut %3")
                          .arg(describe(label), label->text(), mnemonic.toString());
    }
    return faults;
}

} // namespace brevanta::testing
