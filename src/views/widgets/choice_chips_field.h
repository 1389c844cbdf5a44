#pragma once

#include "views/widgets/form_field.h"

#include <QList>
#include <QVariant>

class QPushButton;

namespace brevanta {

// A caption over chips that wrap onto further lines, choosing one value or several. Each chip is a
// focusable button: Space or Enter toggles it, Left and Right move between chips.
//
//     auto *amenities = new ChoiceChipsField(QStringLiteral("amenities"), QStringLiteral("Amenities"),
//                                            ChoiceChipsField::Mode::Multiple);
//     amenities->setItems({{QStringLiteral("WiFi"), QStringLiteral("WiFi")}, ...});
//     amenities->setValues(branch.amenities);          // in the order given
//     const QVariantList chosen = amenities->values(); // in the order chosen
//
// In single mode a click on the chosen chip keeps it chosen; chipClicked() reports every click.
// Chips are named "<name>Chip0", "<name>Chip1", ... in their order.
class ChoiceChipsField : public FormField
{
    Q_OBJECT
public:
    enum class Mode { Single, Multiple };
    struct Item
    {
        QVariant value;
        QString label;
    };

    ChoiceChipsField(const QString &name, const QString &caption, Mode mode = Mode::Single,
                     QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    // Replaces the chips; values still offered stay chosen.
    void setItems(const QList<Item> &items);
    void addItem(const QVariant &value, const QString &label);
    QList<QPushButton *> chipButtons() const { return m_buttons; }

    // Single mode: the chosen value, invalid when none.
    QVariant value() const;
    void setValue(const QVariant &value);
    // Both modes: the chosen values in the order they were chosen (or set).
    QVariantList values() const { return m_selected; }
    void setValues(const QVariantList &values);
    bool isSelected(const QVariant &value) const { return m_selected.contains(value); }

    // Nothing chosen gives this message; without it nothing chosen passes.
    void setRequiredMessage(const QString &message) { m_requiredMessage = message; }
    bool validate() override;

signals:
    void selectionChanged();
    void chipClicked(const QVariant &value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void errorChanged(bool hasError) override;

private:
    void onChipClicked(int index);
    void syncChecks();

    Mode m_mode;
    QWidget *m_box;
    QList<Item> m_items;
    QList<QPushButton *> m_buttons;
    QVariantList m_selected;
    QString m_requiredMessage;
};

} // namespace brevanta
