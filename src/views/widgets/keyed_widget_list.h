#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace brevanta {

// A short column of row widgets kept by key: syncing again with the same keys keeps each row's widget,
// with its keyboard focus, typed text and busy buttons; a new key gets a new widget and a key that went
// loses its widget. For lists of a handful to a few dozen rows whose rows need real widgets (a text
// field, several buttons); long lists use RecordList.
//
//     m_cards = new KeyedWidgetList(this, AppTheme::spaceM);
//     // in rebuild():
//     QStringList keys;
//     for (const WalletTransaction &t : read().money().pendingRecharges) keys << QString::number(t.id);
//     m_cards->sync<ApprovalCard>(keys,
//         [this](const QString &key) { return new ApprovalCard(key, this); },
//         [&](ApprovalCard *card, int i) { card->show(read().money().pendingRecharges.at(i), i); });
//
// A key given twice gets a row for each occurrence; update() receives each row's position in `keys`.
class KeyedWidgetList : public QWidget
{
    Q_OBJECT
public:
    using Factory = std::function<QWidget *(const QString &key)>;

    explicit KeyedWidgetList(QWidget *parent = nullptr, int spacing = 12);

    // Brings the rows to these keys, in this order; returns the rows' widgets in the same order.
    QList<QWidget *> syncKeys(const QStringList &keys, const Factory &create);

    template<typename W, typename Create, typename Update>
    void sync(const QStringList &keys, Create create, Update update)
    {
        const QList<QWidget *> rows = syncKeys(keys, [&](const QString &key) -> QWidget * { return create(key); });
        for (int i = 0; i < rows.size(); ++i)
            update(static_cast<W *>(rows.at(i)), i);
    }

    // The row of a key (its first occurrence), or null.
    QWidget *widgetFor(const QString &key) const;
    template<typename W> W *widget(const QString &key) const { return static_cast<W *>(widgetFor(key)); }
    QList<QWidget *> rows() const;
    int count() const { return static_cast<int>(m_order.size()); }

private:
    QVBoxLayout *m_layout;
    QHash<QString, QPointer<QWidget>> m_rows;
    QStringList m_order;
};

} // namespace brevanta
