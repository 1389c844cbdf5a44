#pragma once

#include <QFrame>
#include <QPushButton>

class QVBoxLayout;

namespace brevanta {

// The theme's card: the surface colour, corner radius 16, a hairline border and a soft shadow.
class Card : public QFrame
{
    Q_OBJECT
public:
    explicit Card(QWidget *parent = nullptr, bool shadow = true);

    // The card's own layout, with the usual 16 of padding.
    QVBoxLayout *contentLayout() const { return m_layout; }

private:
    QVBoxLayout *m_layout;
};

// A small rounded label in the field colour, indigo when selected. A chip is checkable when it is a
// choice; otherwise it does not take clicks or focus.
class Chip : public QPushButton
{
    Q_OBJECT
public:
    explicit Chip(const QString &text, QWidget *parent = nullptr, bool selectable = false);
};

} // namespace brevanta
