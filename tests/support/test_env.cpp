/*
 * Drains the store's network replies before teardown by polling on a running event loop; a timeout
 * only warns.
 */
#include "support/test_env.h"

#include <QNetworkReply>
#include <QtTest>

#include <algorithm>

namespace brevanta::testing {

void StoreFixture::finishReplies(int timeoutMs) const
{
    const bool finished = QTest::qWaitFor(
        [this]() {
            // Looked up afresh at each poll, so a reply started by a resumed coroutine is awaited
            // too.
            const auto replies = store->findChildren<QNetworkReply *>();
            return std::all_of(replies.begin(), replies.end(),
                               [](const QNetworkReply *reply) { return reply->isFinished(); });
        },
        timeoutMs);
    if (!finished)
        qWarning("a reply of the store did not finish");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace brevanta::testing
