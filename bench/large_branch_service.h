#pragma once

// The fake service of a large branch, for the benchmarks that load the administrator's dashboard:
//
//     LargeBranchService service; // the client's base address now points at it
//     LargeBranchService larger(50'000, 100'000); // students, bookings
//
// It answers the two long lists (admin_lists.h), an empty list of shift requests and a switch to branch
// 2, on a thread of its own (writing its 16 MB of replies is no work of the client's), for as long as the
// object lives.
#include "admin_lists.h"
#include "models/service_config.h"
#include "support/fake_service.h"

#include <QThread>

namespace brevanta::bench {

using testing::FakeReply;
using testing::FakeService;

struct LargeBranchService
{
    QThread thread;
    explicit LargeBranchService(int studentRows = studentCount, int bookingRows = bookingCount)
    {
        auto *service = new FakeService;
        service->script("GET", "/admin/students",
                        FakeReply::raw(200, students(studentRows), "application/json"));
        service->script("GET", "/admin/bookings",
                        FakeReply::raw(200, bookings(bookingRows, studentRows), "application/json"));
        service->script("GET", "/admin/shift-requests",
                        FakeReply::raw(200, R"({"shift_requests":[]})", "application/json"));
        service->script(
            "POST", "/admin/branch/switch/2",
            FakeReply::raw(200, R"({"success":true,"branch":{"id":2,"name":"North"}})", "application/json"));
        setBaseUrlSetting(service->baseUrl());
        service->moveToThread(&thread);
        QObject::connect(&thread, &QThread::finished, service, &QObject::deleteLater);
        thread.start();
    }
    ~LargeBranchService()
    {
        thread.quit();
        thread.wait();
    }
    LargeBranchService(const LargeBranchService &) = delete;
    LargeBranchService &operator=(const LargeBranchService &) = delete;
};

} // namespace brevanta::bench
