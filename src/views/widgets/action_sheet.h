#pragma once

#include "views/widgets/bottom_sheet.h"

#include <QCoro/QCoroTask>
#include <QPushButton>

#include <optional>

class QLabel;

namespace brevanta {

// A bottom sheet of choices: an optional drag handle, title and line, then one row per choice (an icon,
// a title and an optional subtitle), with thin dividers where asked. Choosing a row closes the sheet
// first and then answers its id; a click outside or Escape answers none.
//
//     auto *sheet = new ActionSheet(this, QStringLiteral("Update Library Banner"),
//                                   QStringLiteral("Choose a photo from your gallery, ..."));
//     sheet->addChoice(QStringLiteral("camera"), QStringLiteral("photo_camera"),
//                      QStringLiteral("Take a Photo"), QStringLiteral("Capture banner with camera"));
//     sheet->addDivider();
//     const std::optional<QString> chosen = co_await sheet->ask();   // deletes itself once closed
//
// Rows are named "<id>Choice"; each is a focusable button (Enter or Space chooses it).
class ActionSheet : public BottomSheet
{
    Q_OBJECT
public:
    explicit ActionSheet(QWidget *anyWidgetInWindow, const QString &title = {}, const QString &message = {});

    QPushButton *addChoice(const QString &id, const QString &iconName, const QString &title,
                           const QString &subtitle = {}, const QColor &iconColor = {});
    void addDivider();
    QPushButton *choice(const QString &id) const;

    // Opens the sheet and waits: the chosen id, or none when it was dismissed or its screen went.
    QCoro::Task<std::optional<QString>> ask();

private:
    QString m_chosen;
    QList<QPushButton *> m_choices;
};

} // namespace brevanta
