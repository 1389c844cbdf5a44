#pragma once

#include <QWidget>

namespace brevanta {

// A widget that places its children itself, for an arrangement no QLayout gives (buttons that stack once
// a caption would not fit, a title with widgets that drop below it); its height follows its width.
// arrange() runs when it is resized and when a child asks for a new layout (its caption changed, it was
// shown or hidden). Usage:
//   class ButtonRow : public ArrangingWidget
//   {
//       int heightForWidth(int width) const override;
//       void arrange() override;       // sets every child's geometry within width()
//   };
//   void ButtonRow::addButton(QWidget *button) { m_buttons.append(button); adopt(button); }
class ArrangingWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ArrangingWidget(QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }

protected:
    // Places every child within the present width.
    virtual void arrange() = 0;
    // Makes `child` one of the widgets placed here, shows it and places them all again.
    void adopt(QWidget *child);
    // What is placed changed (a spacing, a child): asks for the new size and places them all again.
    void rearrange();

    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
};

} // namespace brevanta
