#pragma once

#include <QList>
#include <QPushButton>
#include <QString>
#include <QFrame>

class QButtonGroup;

namespace brevanta {

// A bar of two or more buttons of equal width that choose one view: the chosen one filled in the primary
// colour, the others plain with muted text; a label that does not fit takes a second line, so that a count
// at its end stays in sight, and only then is cut with an ellipsis (the whole label stays the button's
// accessible name and tool tip). Usage:
//   auto *bar = new SegmentedBar(this);
//   bar->setSegments({QStringLiteral("Fee Approvals (3)"), QStringLiteral("Transactions (40)")});
//   bar->setCurrent(dashboard->_paymentsSubTab);
//   connect(bar, &SegmentedBar::segmentChosen, this, [this](int i) { ... });
//   bar->setSegmentText(0, QStringLiteral("Fee Approvals (2)"));   // on rebuild
class SegmentedBar : public QFrame
{
    Q_OBJECT
public:
    explicit SegmentedBar(QWidget *parent = nullptr);

    void setSegments(const QStringList &labels);
    void setSegmentText(int index, const QString &label);
    QString segmentText(int index) const;
    void setCurrent(int index);
    int current() const;
    QPushButton *segment(int index) const;

signals:
    // The user chose a segment (also the one already chosen).
    void segmentChosen(int index);

private:
    QList<QPushButton *> m_segments;
    QButtonGroup *m_group;
};

} // namespace brevanta
