#pragma once

#include "models/ledger.h"
#include "views/widgets/latest_request.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

namespace brevanta {

class LibraryStore;
class StoreReader;

// The day sheet that the attendance panel and the daily attendance dialog show: a day, a search, and
// the store's sheet, followed whenever the store's Students area changes (the store keeps the sheet
// asked for last). The loading state lasts until the latest load started here has ended.
class AttendanceSheet : public QObject
{
    Q_OBJECT
public:
    // Starts with today, no search and the sheet the store holds now.
    explicit AttendanceSheet(LibraryStore *store, QObject *parent = nullptr);

    QString date() const { return m_date; }
    void setDate(const QString &date) { m_date = date; }
    QString search() const { return m_search; }
    // Kept trimmed.
    void setSearch(const QString &text) { m_search = text.trimmed(); }

    const QList<AdminAttendanceRecord> &records() const { return m_records; }
    // Each row's key for a list: the student's id, made unique where the service sent a student twice.
    const QStringList &keys() const { return m_keys; }
    std::optional<AdminAttendanceRecord> recordOfKey(const QString &key) const;
    bool isLoading() const { return m_loads.isRunning(); }

    // Loads the day with the search.
    QCoro::Task<> load();
    // Sets a student's status for the day, then loads the sheet again, whatever the outcome (a failure
    // reaches the shell's red snack bar through the store).
    QCoro::Task<> setStatus(int studentId, QString status);

signals:
    void recordsChanged();
    void loadingChanged(bool loading);

private:
    void takeRecords(const QList<AdminAttendanceRecord> &records);
    void followStore();

    QPointer<LibraryStore> m_store;
    StoreReader *m_read;
    QString m_date;
    QString m_search;
    QList<AdminAttendanceRecord> m_records;
    QStringList m_keys;
    QHash<QString, qsizetype> m_rowOfKey;
    LatestRequest m_loads;
};

} // namespace brevanta
