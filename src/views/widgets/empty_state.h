#pragma once

#include <QFrame>

class QLabel;

namespace brevanta {

// The card a list or table shows in place of its rows when there are none to show: an icon, a bold line
// and an optional hint, all plain text. RecordList and RecordTable hold one; a screen sets its texts
// through them.
class EmptyState : public QFrame
{
    Q_OBJECT
public:
    struct Text
    {
        QString icon = {}; // a Material icon name
        QString title = {};
        QString hint = {};
    };

    explicit EmptyState(QWidget *parent = nullptr);

    void setText(const Text &text);
    QString title() const;
    QString hint() const;

private:
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_hint;
};

} // namespace brevanta
