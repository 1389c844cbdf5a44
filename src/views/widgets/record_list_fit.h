#pragma once

namespace brevanta {

class RecordList;

// For a RecordList without search field or chips that stands in a page which scrolls as a whole (content
// above and below it): makes the list exactly as tall as its rows, or as its empty state, up to `maxHeight`;
// past that the list scrolls inside the page and still lays out only the rows in sight. Call it after setRows
// and when the list's width changes (row heights follow the width). Usage:
//   m_list->setRows(rows);
//   fitRecordListHeight(m_list, window()->height() * 3 / 4);
// Measuring stops at `maxHeight`, so a list of thousands of rows costs only the rows that fit.
void fitRecordListHeight(RecordList *list, int maxHeight);

} // namespace brevanta
