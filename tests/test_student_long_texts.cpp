#include "support/screen_catalogue.h"
#include "support/test_env.h"
#include "support/widget_helpers.h"
#include "views/widgets/drop_down_field.h"
#include "views/widgets/status_badge.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QStyleOptionComboBox>
#include <QtTest>

using namespace brevanta::testing;

namespace {

QString nameOf(const QWidget *widget)
{
    const QString name = widget->objectName();
    return name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name;
}

// Qt's own combo box clips a label longer than its face mid-letter; the kit's cuts it with an ellipsis.
bool clipsItsLabel(const QComboBox *combo)
{
    if (qobject_cast<const brevanta::ElidingComboBox *>(combo))
        return false;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    const QRect room
        = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    return combo->fontMetrics().horizontalAdvance(combo->currentText()) > room.width();
}

// One line per label or button whose text runs past the window's right edge, past the widget it stands
// in, or past its own width (cut off where it is painted), and per drop-down that clips its label.
QStringList textsPastTheirRoom(QWidget *window)
{
    QStringList faults;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (auto *combo = qobject_cast<QComboBox *>(widget);
            combo && combo->isVisibleTo(window) && clipsItsLabel(combo))
            faults << QStringLiteral("%1 clips its label mid-letter").arg(nameOf(widget));
        auto *label = qobject_cast<QLabel *>(widget);
        if ((!label && !qobject_cast<QAbstractButton *>(widget)) || !widget->isVisibleTo(window)
            || widget->width() <= 0)
            continue;
        const QRect inWindow(widget->mapTo(window, QPoint(0, 0)), widget->size());
        if (inWindow.right() >= window->width() + 1)
            faults << QStringLiteral("%1 ends at x %2, past the window's %3")
                          .arg(nameOf(widget))
                          .arg(inWindow.right() + 1)
                          .arg(window->width());
        else if (QWidget *parent = widget->parentWidget();
                 parent && widget->geometry().right() >= parent->width() + 1)
            faults << QStringLiteral("%1 ends at x %2 of %3, which is %4 wide")
                          .arg(nameOf(widget))
                          .arg(widget->geometry().right() + 1)
                          .arg(nameOf(parent))
                          .arg(parent->width());
        else if (label && !qobject_cast<brevanta::StatusBadge *>(label) // a badge cuts its own text
                 && label->textFormat() == Qt::PlainText && !label->text().isEmpty()
                 && widestUnbroken(label) > label->contentsRect().width() + 1)
            faults << QStringLiteral("%1 is %2 wide but its text needs %3 on one line")
                          .arg(nameOf(widget))
                          .arg(label->contentsRect().width())
                          .arg(widestUnbroken(label));
        // What makes a page wider than the window: a text that asks for more than the window's width.
        if (widget->minimumSizeHint().width() > window->width()
            && widget->sizePolicy().horizontalPolicy() != QSizePolicy::Ignored)
            faults << QStringLiteral("%1 asks for at least %2 of the window's %3")
                          .arg(nameOf(widget))
                          .arg(widget->minimumSizeHint().width())
                          .arg(window->width());
    }
    return faults;
}

} // namespace

class StudentLongTextsTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { applyTheme(); }

    // Names, notices, plans and reviews far beyond any real one (thousands of characters, an unbroken
    // run among them) wrap or elide within the window on every student screen.
    void serviceTextsStayInTheWindow_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<int>("width");
        for (const CatalogueEntry &entry : screenCatalogue()) {
            if (!entry.name.startsWith(QLatin1String("student_")))
                continue;
            for (int width : {360, 1280})
                QTest::newRow(qPrintable(QStringLiteral("%1_%2").arg(entry.name).arg(width)))
                    << entry.name << width;
        }
    }
    void serviceTextsStayInTheWindow()
    {
        QFETCH(QString, screen);
        QFETCH(int, width);
        const std::unique_ptr<BuiltScreen> built = buildScreen(screen, QSize(width, 800), ServiceTexts::Long);
        QVERIFY(built);
        saveScreenshot(built->window(), QStringLiteral("long_texts_%1_%2").arg(screen).arg(width));
        const QStringList faults = textsPastTheirRoom(built->window());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(StudentLongTextsTest)
#include "test_student_long_texts.moc"
