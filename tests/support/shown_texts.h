#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace brevanta::testing {

// Every text a window shows the user now: labels (an elided one's whole text), buttons, fields,
// drop-downs' items, fitted labels and tiles, and the rows of lists and tables (as a screen reader
// reads them), of the widgets shown within `root`, its open overlays included.
QStringList shownTexts(QWidget *root);

// Whether one of the shown texts contains `text`.
bool showsText(QWidget *root, const QString &text);

} // namespace brevanta::testing
