#pragma once

#include "views/dashboard_frame.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

class QLabel;
class QPlainTextEdit;
class QVBoxLayout;

namespace brevanta {

class KeyedWidgetList;

class BusyButton;
class DecoratedBox;
class ElidedLabel;
class LibraryStore;
class SectionHeading;
class StarRatingInput;
class StarRow;
class StatusBadge;

// The library's rating: its average and count, the student's own rating, a form to give or change a
// rating of 1 to 5 stars with an optional review, and the other members' reviews. The form starts from
// the student's stored rating each time the tab is shown and keeps what the student entered after a
// submission.
class RatingsTab : public DashboardTab
{
    Q_OBJECT
public:
    explicit RatingsTab(LibraryStore *store, QWidget *parent = nullptr);

    void rebuild() override;
    QCoro::Task<> _submitRating();

    int rating() const { return _rating; }
    bool isSubmitting() const { return _isSubmitting; }
    // The label of a star count; empty for a count outside 1 to 5.
    static QString ratingLabel(int stars);
    // The average as the shortest text that reads back as the same number, with a decimal point.
    static QString averageText(double average);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setRating(int stars);
    void rebuildReviews();

    LibraryStore *m_store;
    int _rating = 5;
    bool _isSubmitting = false;

    ElidedLabel *m_branchName;
    ElidedLabel *m_city;
    StatusBadge *m_code;
    ElidedLabel *m_average;
    StarRow *m_averageStars;
    QLabel *m_count;
    DecoratedBox *m_mine;
    StarRow *m_mineStars;
    ElidedLabel *m_mineValue;
    ElidedLabel *m_mineReview;
    ElidedLabel *m_mineUpdated;
    SectionHeading *m_formTitle;
    ElidedLabel *m_formIntro;
    StarRatingInput *m_stars;
    QLabel *m_starsLabel;
    QPlainTextEdit *m_review;
    BusyButton *m_submit;
    QWidget *m_noReviews;
    KeyedWidgetList *m_reviewList;
    QList<QJsonObject> m_shownReviews;
};

} // namespace brevanta
