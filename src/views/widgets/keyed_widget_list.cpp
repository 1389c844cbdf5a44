/*
 * Keeps a column of row widgets in step with a list of keys, reusing the widget of a key that
 * stays. syncKeys() makes the keys unique, matches them against m_rows, drops what is left over
 * and re-seats the rows when the order differs from m_order. The lookups read those two members,
 * so they reflect the last sync.
 */
#include "views/widgets/keyed_widget_list.h"

#include <QVBoxLayout>

namespace brevanta {

KeyedWidgetList::KeyedWidgetList(QWidget *parent, int spacing)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(spacing);
}

QList<QWidget *> KeyedWidgetList::syncKeys(const QStringList &keys, const Factory &create)
{
    // Repeated keys are told apart by their occurrence, so each gets (and keeps) a row of its own.
    QStringList unique;
    unique.reserve(keys.size());
    QHash<QString, int> seen;
    for (const QString &key : keys) {
        const int n = seen[key]++;
        // Keys a, b, a become a, b and a plus U+001F and 1.
        unique << (n == 0 ? key : key + QChar(0x1F) + QString::number(n));
    }

    QHash<QString, QPointer<QWidget>> kept;
    for (int i = 0; i < unique.size(); ++i) {
        // Taken rows leave m_rows, so what remains after this loop is the rows whose keys went.
        QPointer<QWidget> row = m_rows.take(unique.at(i));
        if (!row) {
            // The factory sees the caller's key, without the suffix of a repeat.
            row = create(keys.at(i));
            row->setParent(this);
        }
        kept.insert(unique.at(i), row);
    }
    for (const QPointer<QWidget> &gone : std::as_const(m_rows)) {
        if (gone) {
            m_layout->removeWidget(gone);
            // Later: the row may hold the button whose click brought us here.
            gone->hide();
            gone->deleteLater();
        }
    }
    m_rows = kept;

    QList<QWidget *> result;
    result.reserve(unique.size());
    if (unique != m_order) {
        for (int i = 0; i < unique.size(); ++i) {
            QWidget *row = kept.value(unique.at(i));
            m_layout->removeWidget(row);
            m_layout->insertWidget(i, row);
        }
        m_order = unique;
    }
    for (const QString &key : unique) {
        QWidget *row = kept.value(key);
        if (row->isHidden())
            row->show();
        result << row;
    }
    return result;
}

QWidget *KeyedWidgetList::widgetFor(const QString &key) const
{
    return m_rows.value(key);
}

QList<QWidget *> KeyedWidgetList::rows() const
{
    QList<QWidget *> result;
    for (const QString &key : m_order)
        result << m_rows.value(key);
    return result;
}

} // namespace brevanta
