#pragma once

#include "views/widgets/form_field.h"

#include <QColor>
#include <QList>
#include <QVariant>

#include <functional>
#include <optional>

#include <QComboBox>

namespace brevanta {

// A combo box whose closed face cuts a label too long for it with an ellipsis (Qt's own only clips it);
// the open list shows labels whole. The wheel changes it only while it has the keyboard focus
// (WheelGuard). DropDownField uses one; a screen's own drop-down can too:
//     m_filter = new ElidingComboBox(card);
class ElidingComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    // The text the closed face shows now: the current label, or the placeholder, cut to the room.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString shownText(const QStyleOptionComboBox &option) const;
};

// A caption over a drop-down list of (value, label) items, with an error line under it. A value set
// that none of the items has (a stored status the list does not offer) shows as an extra item at the
// end, labelled with the value, and stays the field's value until another item is chosen; or, with
// setUnlistedShown(false), the list shows no choice while value() still gives the stored value.
//
//     auto *gender = new DropDownField(QStringLiteral("gender"), QStringLiteral("Gender *"));
//     gender->setItems({{QStringLiteral("male"), QStringLiteral("Male")}, ...});
//     gender->setValue(student.gender);
//     gender->setRequiredMessage(QStringLiteral("Gender is required"));
//     connect(gender, &DropDownField::valueChanged, this, &Dialog::rebuild);
//
// Values are QVariants: texts, ids, or none (a "Broadcast to all" item). Long labels are cut with an
// ellipsis; the wheel changes the choice only while the list has the keyboard focus (WheelGuard).
class DropDownField : public FormField
{
    Q_OBJECT
public:
    struct Item
    {
        QVariant value;
        QString label;
        QColor color = {}; // the label's colour in the list; the theme's text colour when invalid
    };
    using Validator = std::function<std::optional<QString>(const QVariant &)>;

    DropDownField(const QString &name, const QString &caption, QWidget *parent = nullptr);

    QComboBox *comboBox() const { return m_combo; }

    // Replaces the items. The value stays when an item still has it (or when it was an unlisted
    // stored value); otherwise nothing is chosen.
    void setItems(const QList<Item> &items);
    void addItem(const QVariant &value, const QString &label, const QColor &color = {});
    QList<Item> items() const { return m_items; }

    // The chosen value; an invalid QVariant when nothing is chosen.
    QVariant value() const;
    QString currentLabel() const;
    bool hasValue() const { return m_hasValue; }
    void setValue(const QVariant &value);
    void clearValue();
    // Whether an unlisted value shows as an extra item (the default) or as no choice.
    void setUnlistedShown(bool shown);
    void setPlaceholder(const QString &text);

    // Nothing chosen gives this message; without it nothing chosen passes.
    void setRequiredMessage(const QString &message) { m_requiredMessage = message; }
    void setValidator(Validator validator) { m_validator = std::move(validator); }
    bool validate() override;

signals:
    // The value changed, by the user or by the program.
    void valueChanged(const QVariant &value);
    // The user chose an item (also the one already chosen).
    void activated(const QVariant &value);

private:
    int indexOfValue(const QVariant &value) const;
    void refill();
    void onIndexChanged(int index);
    void updateToolTip();

    QComboBox *m_combo;
    QList<Item> m_items;
    QVariant m_value;
    QVariant m_extra; // the value of the extra item, while the list shows one
    bool m_hasValue = false;
    bool m_unlisted = false; // the value is not among m_items
    bool m_unlistedShown = true;
    bool m_filling = false;
    QString m_requiredMessage;
    Validator m_validator;
};

} // namespace brevanta
