#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace brevanta {

class ElidedLabel;

// The heading row of a page or panel: an optional icon and a large bold title that is cut with an
// ellipsis when room runs out, and buttons at the right end that keep their size.
//
//     auto *heading = new PageHeading(QStringLiteral("event_seat"), QStringLiteral("Branch Seat Directory"));
//     QPushButton *add = heading->addButton(QStringLiteral("Add Seat"), QStringLiteral("add"),
//                                           QStringLiteral("addSeatButton"));
//     connect(add, &QPushButton::clicked, this, &SeatsTab::_showAddSeatDialog);
//
// The title is "pageTitle"; added buttons are the theme's filled primary buttons unless restyled.
class PageHeading : public QWidget
{
    Q_OBJECT
public:
    // An empty icon name shows no icon.
    explicit PageHeading(const QString &iconName, const QString &title, QWidget *parent = nullptr);

    ElidedLabel *titleLabel() const { return m_title; }
    // A filled button with a leading icon (none when empty), after the ones added before.
    QPushButton *addButton(const QString &text, const QString &iconName, const QString &objectName);
    // Any other widget at the right end.
    void addTrailingWidget(QWidget *widget);

private:
    QHBoxLayout *m_layout;
    QLabel *m_icon = nullptr;
    ElidedLabel *m_title;
};

} // namespace brevanta
