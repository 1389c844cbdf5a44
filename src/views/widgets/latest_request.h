#pragma once

#include <QtGlobal>

namespace brevanta {

// Tells the answer of the latest started request apart from older ones still on their way, for screens
// that start a load on every keystroke or pick and cannot cancel the loads before it. Each load takes a
// ticket before it awaits; once it is back, only the latest ticket may show what it brought:
//
//     const auto ticket = m_loads.start();
//     co_await m_store->loadAdminAttendance(date, search);
//     if (!self || !m_loads.isLatest(ticket))
//         co_return;                  // a later load is under way and will show its own answer
//     m_loads.finish(ticket);
//     m_sheet = read().students().attendanceRecords;
//
// isRunning() stays true until the latest load has finished, so a progress indicator does not go off
// when an older load ends first.
class LatestRequest
{
public:
    using Ticket = quint64;

    Ticket start()
    {
        m_running = true;
        return ++m_started;
    }
    bool isLatest(Ticket ticket) const { return ticket == m_started; }
    // Ends the latest load; an older ticket changes nothing.
    void finish(Ticket ticket)
    {
        if (isLatest(ticket))
            m_running = false;
    }
    bool isRunning() const { return m_running; }

private:
    Ticket m_started = 0;
    bool m_running = false;
};

} // namespace brevanta
