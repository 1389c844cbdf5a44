/*
 * Fixes a list's height to the sum of its row hints, or to its empty state's hint, within the
 * caller's limit.
 */
#include "views/widgets/record_list_fit.h"

#include "views/widgets/empty_state.h"
#include "views/widgets/record_list.h"
#include "views/widgets/record_list_view.h"

#include <QAbstractItemModel>
#include <QLayout>

#include <algorithm>

namespace brevanta {

void fitRecordListHeight(RecordList *list, int maxHeight)
{
    if (!list)
        return;
    // The list's own margins; a search field or chips would add their row, which this does not measure.
    const QMargins margins = list->layout() ? list->layout()->contentsMargins() : QMargins();
    const int chrome = margins.top() + margins.bottom();
    int height = 0;
    if (list->isShowingEmptyState()) {
        height = list->emptyState()->sizeHint().height();
    } else {
        RecordListView *view = list->view();
        const int frame = 2 * view->frameWidth();
        height = frame;
        const int rows = view->model() ? view->model()->rowCount() : 0;
        // The limit is tested before a row is added, so the sum may overshoot: rows taking 80 each
        // against 300 stop at 320, which is cut to 300 below.
        for (int row = 0; row < rows && height < maxHeight; ++row)
            height += view->sizeHintForRow(row) + 2 * view->spacing();
    }
    const int wanted = std::min(std::max(chrome, 0) + height, std::max(maxHeight, 0));
    // Skipped when both bounds already match, so a repeated call asks for no new layout.
    if (list->minimumHeight() != wanted || list->maximumHeight() != wanted)
        list->setFixedHeight(wanted);
}

} // namespace brevanta
