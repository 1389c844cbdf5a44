#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace brevanta {

// Makes a group of controls one Tab stop, as a desktop tab list, sidebar or radio group is: Tab enters
// at the group's current control and leaves the group, the arrow keys move among the controls (without
// wrapping), Home and End go to the first and the last. The current control is the one focused last,
// until the screen names a new one (its selection changed) while the focus is elsewhere. With FollowsFocus an
// arrow also clicks the control it reaches (a two-way role switch); with Manual, Enter or Space does (a
// sidebar whose pages load).
//
//     m_navFocus = new RovingFocus(RovingFocus::Activation::Manual, this);
//     m_navFocus->setControls({tiles...});     // in their order; again whenever they change
//     m_navFocus->setCurrent(selectedTile);    // on every rebuild
//     order.append(m_navFocus->tabStop());     // where a screen keeps its own Tab order
//
// The controls keep their focus policy's click part; only the current one takes the focus by Tab.
class RovingFocus : public QObject
{
    Q_OBJECT
public:
    enum class Activation { Manual, FollowsFocus };

    explicit RovingFocus(Activation activation, QObject *parent = nullptr);

    void setControls(const QList<QWidget *> &controls);
    QList<QWidget *> controls() const;
    // The control Tab stops at, while the focus is outside the group.
    void setCurrent(QWidget *control);
    QWidget *tabStop() const { return m_current; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeCurrent(QWidget *control);
    bool hasFocusInside() const;
    void moveTo(QWidget *control);

    Activation m_activation;
    QList<QPointer<QWidget>> m_controls;
    QPointer<QWidget> m_current;
    QPointer<QWidget> m_named;
};

} // namespace brevanta
