#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QWidget>

class QButtonGroup;

namespace brevanta {

// A row of modes of equal width, one chosen at a time, each with an icon, a one-line label and a colour
// of its own: the chosen mode shows its label and icon in its colour on a faint ground of it with a line
// of it underneath; the others are grey over a faint line. Tab reaches the chosen mode, the arrow keys
// move between the modes, Space or Enter chooses the focused one.
//
//     auto *mode = new ModeTabs(this);
//     mode->addMode(QStringLiteral("payment"), QStringLiteral("add_card"), QStringLiteral("Record Fee
//     Payment"),
//                   AppTheme::successColor());
//     mode->addMode(QStringLiteral("adjust"), QStringLiteral("remove_circle_outline"),
//                   QStringLiteral("Adjust / Refund Fee"), AppTheme::errorColor());
//     connect(mode, &ModeTabs::currentChanged, this, &Dialog::onModeChanged);
//
// Each mode is a checkable button named "mode_<id>" whose accessible name is its label.
class ModeTabs : public QWidget
{
    Q_OBJECT
public:
    explicit ModeTabs(QWidget *parent = nullptr);

    // The first mode added is chosen.
    void addMode(const QString &id, const QString &icon, const QString &label, const QColor &color);
    QString current() const;
    // Chooses a mode without emitting currentChanged.
    void setCurrent(const QString &id);
    QAbstractButton *button(const QString &id) const;

signals:
    // The user chose another mode.
    void currentChanged(const QString &id);

private:
    QButtonGroup *m_group;
    QList<QString> m_ids;
};

// One mode of a ModeTabs.
class ModeTab : public QAbstractButton
{
    Q_OBJECT
public:
    ModeTab(const QString &icon, const QString &label, const QColor &color, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    QColor m_color;
    QString m_label;
};

} // namespace brevanta
