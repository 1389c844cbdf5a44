#pragma once

#include "views/widgets/labelled_field.h"

#include <QCoro/QCoroTask>
#include <QDate>

#include <optional>

namespace brevanta {

// A read-only field that shows a date as text and opens the date picker on a click, Enter, Space or
// F4. The text is the field's value: what the service sent stays as it was until a day is picked,
// which writes it as "yyyy-MM-dd". The picker opens at the text's date (today when the text is no
// date), moved into the range.
//
//     auto *joined = new DateField(QStringLiteral("regDate"), QStringLiteral("Registration Date *"));
//     joined->setRange(QDate(2020, 1, 1), QDate(2030, 1, 1));
//     joined->setText(student.createdAt.left(10));
//
// In DateTime mode it asks showDateTimePicker (yesterday to a year ahead, from now) and writes
// "yyyy-MM-dd HH:mm"; a cancelled picker leaves the text as it was.
class DateField : public LabelledField
{
    Q_OBJECT
public:
    enum class Mode { Date, DateTime };

    DateField(const QString &name, const QString &caption, Mode mode = Mode::Date, QWidget *parent = nullptr);

    void setRange(QDate first, QDate last);
    // The text read as a date (its first ten characters, "yyyy-MM-dd"), or none.
    std::optional<QDate> date() const;
    void setDate(QDate date);
    bool isPicking() const { return m_picking; }

    // Opens the picker, as a click does; returns when it has closed.
    QCoro::Task<> pick();

signals:
    // A day (and time) was picked and written.
    void picked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startPick();
    QCoro::Task<> pickDetached();

    Mode m_mode;
    QDate m_first;
    QDate m_last;
    bool m_picking = false;
};

} // namespace brevanta
