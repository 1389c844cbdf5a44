#include "services/socketio/engine_transport.h"

#include <QTimer>

namespace brevanta::socketio {

namespace {
// Long enough for a close frame or a last POST on a working link; a dead link is not waited for.
constexpr int closeGraceMs = 3000;
} // namespace

void EngineTransport::release()
{
    if (m_releasing)
        return;
    m_releasing = true;
    QObject::disconnect(this, &EngineTransport::packetsReceived, nullptr, nullptr);
    QObject::disconnect(this, &EngineTransport::failed, nullptr, nullptr);
    // A timer of the transport's own: QTimer::singleShot's lives until it fires, and one started as the
    // program ends never does.
    auto *grace = new QTimer(this);
    grace->setSingleShot(true);
    connect(grace, &QTimer::timeout, this, &EngineTransport::finishClose);
    grace->start(closeGraceMs);
    beginClose();
}

void EngineTransport::finishClose()
{
    if (m_releasing)
        deleteLater();
}

} // namespace brevanta::socketio
