#include "views/widgets/fact_row.h"

#include "views/widgets/decor.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace brevanta {

FactRow::FactRow(QWidget *parent, int spacing)
    : QWidget(parent)
    , m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(spacing);
}

QVBoxLayout *FactRow::addCell(int stretch, int spacing)
{
    auto *cell = new QWidget(this);
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    // Aligned, a cell keeps the height its lines need at its width and stands at the top; the row takes
    // the tallest cell's height.
    m_row->addWidget(cell, stretch, Qt::AlignTop);
    return column;
}

void FactRow::addDivider()
{
    m_row->addWidget(new HairlineRule(Qt::Vertical, this));
}

} // namespace brevanta
