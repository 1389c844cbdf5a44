#pragma once

#include "views/dashboard_frame.h"

#include <QJsonValue>

class QGridLayout;

namespace brevanta {

class AdminDashboard;
class FigureCard;

// A figure of the overview's statistics as the service sent it: an integer as an integer, a fraction
// with all its digits, a text unchanged; missing or null is 0.
QString reportFigureText(const QJsonValue &value);

// The reports: four figures of the branch and links to the views that hold more.
class ReportsTab : public DashboardTab
{
    Q_OBJECT
public:
    // Above this width of the cards' room the four stand in one row, else two to a row.
    static constexpr int oneRowAbove = 700;

    ReportsTab(LibraryStore *store, AdminDashboard *dashboard, QWidget *parent = nullptr);

    void rebuild() override;
    bool isOneRow() const { return m_oneRow; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrangeCards();

    LibraryStore *m_store;
    QList<FigureCard *> m_cards;
    QWidget *m_cardBox;
    QGridLayout *m_grid;
    bool m_oneRow = false;
    bool m_arranged = false;
};

} // namespace brevanta
