#pragma once

#include "models/ordered_json.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace brevanta {

// What the students list shows of a student's active booking, each value in its text form (see
// StudentModel::read); none where the key is absent or null.
struct ActiveBookingSummary
{
    std::optional<QString> endDate;
    std::optional<QString> endDateRaw;
    std::optional<QString> seatNumber;
    std::optional<QString> planName;

    QJsonObject toJson() const;

    bool operator==(const ActiveBookingSummary &) const = default;
};

// A student as the service describes one.
struct StudentModel
{
    int id = 0;
    QString name;
    QString mobile;
    std::optional<QString> email;
    std::optional<QString> gender;
    std::optional<QString> address;
    std::optional<QString> studentCode;
    QString photoUrl;
    std::optional<int> branchId;
    std::optional<QString> branchName;
    std::optional<QString> branchAddress;
    std::optional<QString> branchCode;
    std::optional<QString> branchContact;
    double walletBalance = 0.0;
    QString status = QStringLiteral("active");
    std::optional<QString> createdAt;
    std::optional<ActiveBookingSummary> activeBooking;

    static StudentModel fromJson(const QJsonObject &json);
    // The same rules over either reader of json_read.h.
    template<typename Object> static StudentModel read(const Object &json);
    OrderedJson toJson() const;

    bool operator==(const StudentModel &) const = default;
};

// An administrator's or staff member's account.
struct User
{
    int id = 0;
    QString name;
    QString email;
    std::optional<QString> mobile;
    QString role;
    std::optional<int> branchId;
    std::optional<QString> status;

    static User fromJson(const QJsonObject &json);
    // The same rules over either reader of json_read.h.
    template<typename Object> static User read(const Object &json);
    OrderedJson toJson() const;

    bool operator==(const User &) const = default;
};

// A library branch with its public profile and payment settings.
struct Branch
{
    int id = 0;
    std::optional<int> adminId;
    QString name;
    std::optional<QString> slug;
    QString libraryCode;
    std::optional<QString> address;
    std::optional<QString> description;
    std::optional<QString> headName;
    std::optional<QString> headDesignation;
    QString headPhotoUrl;
    std::optional<QString> googleMapUrl;
    std::optional<QString> contact;
    std::optional<QString> wifiIp;
    std::optional<double> lat;
    std::optional<double> lng;
    QStringList amenities;
    bool isPublic = true;
    QString bannerImage;
    QString status = QStringLiteral("active");
    std::optional<double> walletBalance;
    std::optional<QString> upiId;
    std::optional<QString> payeeName;

    // Throws ApiError when "amenities_json" is an array holding something other than texts.
    static Branch fromJson(const QJsonObject &json);
    // The same rules over either reader of json_read.h.
    template<typename Object> static Branch read(const Object &json);
    OrderedJson toJson() const;
    Branch copyWith(const QString &bannerImage) const;

    bool operator==(const Branch &) const = default;
};

} // namespace brevanta
