#pragma once

#include <QBoxLayout>
#include <QPointer>
#include <QWidget>

namespace brevanta {

// A box that lays its children out in a row when there is room and in a column below a width
// breakpoint, switching as the width changes. The width measured is the window's or the box's own.
// Usage:
//   auto *box = new ResponsiveBox(600, ResponsiveBox::Measure::Window, this);   // column below 600
//   box->setSpacings(16, 12);                                                    // row, column
//   box->addWidget(averageBox, 1); box->addWidget(totalBox, 1);
//   connect(box, &ResponsiveBox::compactChanged, this, [..](bool compact) { ... });
// "Compact" (the column) holds while the measured width is below the breakpoint: for a rule "wider
// than 920 is a row" pass 921.
class ResponsiveBox : public QWidget
{
    Q_OBJECT
public:
    enum class Measure { Window, Self };

    explicit ResponsiveBox(int breakpoint, Measure measure = Measure::Window, QWidget *parent = nullptr);

    void addWidget(QWidget *widget, int stretch = 0, Qt::Alignment alignment = {});
    void addLayout(QLayout *layout, int stretch = 0);
    void addStretch(int stretch = 1);
    QBoxLayout *boxLayout() const { return m_layout; }

    void setBreakpoint(int breakpoint);
    int breakpoint() const { return m_breakpoint; }
    void setSpacings(int rowSpacing, int columnSpacing);
    // The alignment of the row's items across it, and of the column's (e.g. AlignRight to push
    // stacked buttons to the end); none by default.
    void setAlignments(Qt::Alignment rowAlignment, Qt::Alignment columnAlignment);

    bool isCompact() const { return m_compact; }
    // The width the rule reads now.
    int measuredWidth() const;

    // Measuring its own width, the row may be squeezed to the column's width: it then turns into one.
    QSize minimumSizeHint() const override;

signals:
    void compactChanged(bool compact);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void watchWindow();
    void reconsider();
    void apply();

    int m_breakpoint;
    Measure m_measure;
    QBoxLayout *m_layout;
    QPointer<QWidget> m_window;
    bool m_compact = false;
    int m_rowSpacing = 16;
    int m_columnSpacing = 12;
    Qt::Alignment m_rowAlignment;
    Qt::Alignment m_columnAlignment;
    QList<QPointer<QWidget>> m_widgets;
    QList<Qt::Alignment> m_widgetAlignments;
};

} // namespace brevanta
