#pragma once

#include "theme/app_theme.h"

#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;

namespace brevanta {

// Facts side by side, each a caption over its value (and whatever stands under it): every cell stands
// at the top of the row and the row is as tall as its tallest cell, so a value that wraps onto more
// lines than its neighbours neither lifts its caption above theirs nor loses its last line. Usage:
//   auto *facts = new FactRow(card);
//   QVBoxLayout *plan = facts->addCell();      // an equal share of the width
//   plan->addWidget(planCaption);
//   plan->addWidget(planValue);
//   facts->addDivider();                       // a hairline between two cells, as tall as the row
class FactRow : public QWidget
{
    Q_OBJECT
public:
    explicit FactRow(QWidget *parent = nullptr, int spacing = AppTheme::spaceL);

    // A new cell at the end of the row, with `stretch` as its share of the width; its column has no
    // margins and `spacing` between its lines.
    QVBoxLayout *addCell(int stretch = 1, int spacing = AppTheme::spaceXs);
    void addDivider();
    QHBoxLayout *rowLayout() const { return m_row; }

private:
    QHBoxLayout *m_row;
};

} // namespace brevanta
