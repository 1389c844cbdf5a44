/*
 * Keeps its own copy of the store's attendance rows, gives each row a unique key, and runs the
 * loads and status writes that refresh the copy. Store changes arrive through the reader's
 * handler, which calls followStore(); that returns early when the rows are equal. takeRecords()
 * replaces rows, keys and index together, because recordOfKey() uses the index to reach into the
 * rows.
 */
#include "views/admin_dashboard/attendance_sheet.h"

#include "services/library_store.h"
#include "services/store_reader.h"
#include "views/admin_dashboard/day_range.h"

#include <QDate>

namespace brevanta {

AttendanceSheet::AttendanceSheet(LibraryStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_read(new StoreReader(store, this, [this](StoreAreas) { followStore(); }))
    , m_date(dayText(QDate::currentDate()))
{
    takeRecords(m_read->students().attendanceRecords);
}

void AttendanceSheet::followStore()
{
    if (!m_store || m_read->students().attendanceRecords == m_records)
        return;
    takeRecords(m_read->students().attendanceRecords);
    emit recordsChanged();
}

std::optional<AdminAttendanceRecord> AttendanceSheet::recordOfKey(const QString &key) const
{
    const auto found = m_rowOfKey.constFind(key);
    if (found == m_rowOfKey.cend())
        return std::nullopt;
    return m_records.at(*found);
}

QCoro::Task<> AttendanceSheet::load()
{
    QPointer<AttendanceSheet> self(this);
    const bool wasLoading = isLoading();
    const auto ticket = m_loads.start();
    if (!wasLoading)
        emit loadingChanged(true);
    if (m_store)
        co_await m_store->loadAdminAttendance(m_date, m_search);
    // The sheet may be gone after the await, so self is tested before any member. An overtaken
    // load leaves the loading state to the newer one.
    if (!self || !m_loads.isLatest(ticket))
        co_return;
    m_loads.finish(ticket);
    followStore();
    emit loadingChanged(false);
}

QCoro::Task<> AttendanceSheet::setStatus(int studentId, QString status)
{
    QPointer<AttendanceSheet> self(this);
    if (m_store)
        co_await m_store->updateAttendance(m_read->branchStamp(), studentId, m_date, status);
    if (self)
        co_await load();
}

void AttendanceSheet::takeRecords(const QList<AdminAttendanceRecord> &records)
{
    m_records = records;
    m_keys.clear();
    m_keys.reserve(records.size());
    m_rowOfKey.clear();
    m_rowOfKey.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        QString key = QString::number(records.at(i).studentId);
        // A second row for student 7 gets "7~2" and a third "7~3".
        for (int n = 2; m_rowOfKey.contains(key); ++n)
            key = QString::number(records.at(i).studentId) + QLatin1Char('~') + QString::number(n);
        m_rowOfKey.insert(key, i);
        m_keys.append(key);
    }
}

} // namespace brevanta
