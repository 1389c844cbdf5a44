#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace brevanta {

// A credit or debit of a student's wallet, including a recharge waiting for confirmation.
struct WalletTransaction
{
    int id = 0;
    double amount = 0.0;
    QString type = QStringLiteral("credit");
    QString status = QStringLiteral("pending");
    std::optional<QString> utrNumber;
    QString screenshotUrl;
    QString createdAt;
    std::optional<QString> studentName;
    std::optional<QString> mobile;
    std::optional<QString> referenceType;
    std::optional<QString> confirmedBy;

    static WalletTransaction fromJson(const QJsonObject &json);
    // The same rules over either reader of json_read.h.
    template<typename Object> static WalletTransaction read(const Object &json);

    bool operator==(const WalletTransaction &) const = default;
};

// A line of the branch's finance ledger, expense or income.
struct ExpenseEntry
{
    int id = 0;
    QString title;
    QString type = QStringLiteral("expense");
    std::optional<QString> category;
    double amount = 0.0;
    std::optional<QString> date;
    std::optional<QString> paymentMode;
    std::optional<QString> referenceNo;
    std::optional<QString> notes;

    static ExpenseEntry fromJson(const QJsonObject &json);
    // The same rules over either reader of json_read.h.
    template<typename Object> static ExpenseEntry read(const Object &json);

    bool operator==(const ExpenseEntry &) const = default;
};

// An announcement of the branch with its active period.
struct Notice
{
    int id = 0;
    QString title = QStringLiteral("Notice Alert");
    QString content;
    std::optional<QString> startAt;
    std::optional<QString> endAt;
    bool isActive = false;
    std::optional<QString> createdAt;

    static Notice fromJson(const QJsonObject &json);
    // The same rules over either reader of json_read.h.
    template<typename Object> static Notice read(const Object &json);

    bool operator==(const Notice &) const = default;
};

// One student's attendance for one day as the administrator sees it; keyed by the student.
struct AdminAttendanceRecord
{
    int studentId = 0;
    QString studentName;
    std::optional<QString> mobile;
    QString status = QStringLiteral("absent");
    std::optional<QString> inTime;
    std::optional<QString> outTime;

    AdminAttendanceRecord() = default;
    // The row of a student with no attendance recorded for the day: no times.
    AdminAttendanceRecord(int studentId, QString studentName, std::optional<QString> mobile, QString status);

    static AdminAttendanceRecord fromJson(const QJsonObject &json);
    // The same rules over either reader of json_read.h.
    template<typename Object> static AdminAttendanceRecord read(const Object &json);

    bool operator==(const AdminAttendanceRecord &) const = default;
};

} // namespace brevanta
