#pragma once

#include "views/widgets/form_field.h"

#include <QAbstractButton>

namespace brevanta {

// An on/off switch drawn in the theme's colours; Space or Enter flips it when it has the focus, and it
// shows the application's focus ring.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }
};

// A row with a title, an optional muted subtitle and a switch at its right; a click anywhere on the row
// flips it. The title is the switch's caption, so screen readers announce it.
//
//     auto *listed = new SwitchField(QStringLiteral("isPublic"), QStringLiteral("List publicly on directory
//     website"),
//                                    QStringLiteral("Allow prospective students to view seat status & book
//                                    online."));
//     listed->setChecked(branch.isPublic);
//     connect(listed, &SwitchField::toggled, this, &Panel::rebuild);
//
// The switch is "<name>", the title "<name>Label", the subtitle "<name>Subtitle".
class SwitchField : public FormField
{
    Q_OBJECT
public:
    SwitchField(const QString &name, const QString &title, const QString &subtitle = {},
                QWidget *parent = nullptr);

    ToggleSwitch *toggle() const { return m_switch; }
    bool isChecked() const;
    void setChecked(bool checked);
    void setSubtitle(const QString &subtitle);

    // A switch has nothing to check.
    bool validate() override { return true; }

signals:
    // Flipped by the user or by the program.
    void toggled(bool checked);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ToggleSwitch *m_switch;
    QLabel *m_subtitle;
};

} // namespace brevanta
