/*
 * Collects the text of the visible descendants of a widget into one flat list, which the substring
 * check then searches. Each widget goes through a chain of casts where the first match decides
 * what is read, and item views are read separately through their model. The root's own text is not
 * included, and duplicates stay.
 */
#include "support/shown_texts.h"

#include "views/widgets/elided_label.h"
#include "views/widgets/fit_label.h"
#include "views/widgets/metric_tile.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace brevanta::testing {

QStringList shownTexts(QWidget *root)
{
    QStringList texts;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(root))
            continue;
        // Must come before the QLabel test: an elided label that is also a QLabel would otherwise
        // give its label text, which may be cut.
        if (auto *elided = qobject_cast<ElidedLabel *>(widget))
            texts << elided->fullText();
        else if (auto *label = qobject_cast<QLabel *>(widget))
            texts << label->text();
        else if (auto *tile = qobject_cast<MetricTile *>(widget))
            texts << tile->title() << tile->value();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            texts << button->text();
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            texts << edit->text();
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
            texts << plain->toPlainText();
        else if (auto *fit = qobject_cast<FitLabel *>(widget))
            texts << fit->text();
        else if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        }
        // Reads top-level rows only, including those scrolled out of view; 2 rows of 3 columns add
        // 12 entries before the empty ones go.
        if (auto *view = qobject_cast<QAbstractItemView *>(widget); view && view->model()) {
            const QAbstractItemModel *model = view->model();
            for (int row = 0; row < model->rowCount(); ++row) {
                for (int column = 0; column < model->columnCount(); ++column) {
                    const QModelIndex index = model->index(row, column);
                    texts << model->data(index, Qt::DisplayRole).toString()
                          << model->data(index, Qt::AccessibleTextRole).toString();
                }
            }
        }
    }
    texts.removeAll(QString());
    return texts;
}

bool showsText(QWidget *root, const QString &text)
{
    const QStringList texts = shownTexts(root);
    // Case-sensitive and within one entry: "Seat" and "A-12" in separate labels do not match "Seat
    // A-12".
    return std::any_of(texts.cbegin(), texts.cend(),
                       [&text](const QString &shown) { return shown.contains(text); });
}

} // namespace brevanta::testing
