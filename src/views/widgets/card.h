#pragma once

#include <QFrame>
#include <QPointer>
#include <QPushButton>

class QVBoxLayout;

namespace brevanta {

class CardShadow;

// The theme's card: the surface colour, corner radius 16, a hairline border and a soft shadow. Usage:
//   auto *card = new Card(this);
//   card->contentLayout()->addWidget(title);
// The shadow is painted by a sibling widget just below the card from a cached image, so a repaint
// inside the card repaints nothing else of it (a graphics effect would re-render the whole card).
class Card : public QFrame
{
    Q_OBJECT
public:
    explicit Card(QWidget *parent = nullptr, bool shadow = true);
    ~Card() override;

    // The card's own layout, with the usual 16 of padding.
    QVBoxLayout *contentLayout() const { return m_layout; }
    bool hasShadow() const { return m_wantShadow; }

protected:
    bool event(QEvent *event) override;

private:
    void followWithShadow();

    QVBoxLayout *m_layout;
    bool m_wantShadow;
    QPointer<CardShadow> m_shadow;
};

// A small rounded label in the field colour, indigo when selected. A chip is checkable when it is a
// choice; otherwise it does not take clicks or focus. A chip narrower than its text (a long facility
// name from the service in a narrow window) cuts the text with an ellipsis and tells it whole in its
// tool tip, instead of making the window wider:
//   auto *chip = new Chip(facility, box, true);
class Chip : public QPushButton
{
    Q_OBJECT
public:
    // The text shows as it stands, "&" included, also through setText on a Chip pointer.
    explicit Chip(const QString &text, QWidget *parent = nullptr, bool selectable = false);
    void setText(const QString &text);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString shownText() const;
    void updateToolTip();
};

} // namespace brevanta
