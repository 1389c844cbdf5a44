#include "platform/network_address.h"

#include <QCoroAbstractSocket>
#include <QHostAddress>
#include <QUdpSocket>

namespace brevanta {

namespace {
// A documentation address (never assigned, never answered): only the default route leads there.
constexpr const char *kRouteProbeAddress = "198.51.100.1";
constexpr quint16 kRouteProbePort = 9;
} // namespace

QCoro::Task<QString> defaultRouteAddress()
{
    QUdpSocket socket;
    socket.connectToHost(QHostAddress(QString::fromLatin1(kRouteProbeAddress)), kRouteProbePort);
    if (socket.state() != QAbstractSocket::ConnectedState) {
        // A named wrapper: GCC 12 mishandles some temporaries that live across a suspension.
        auto connecting = qCoro(socket);
        const bool connected = co_await connecting.waitForConnected(2000);
        if (!connected)
            co_return QString();
    }
    bool isIpv4 = false;
    const quint32 ipv4 = socket.localAddress().toIPv4Address(&isIpv4);
    const QHostAddress local(ipv4);
    if (!isIpv4 || local.isLoopback() || local.isNull() || ipv4 == 0)
        co_return QString();
    co_return local.toString();
}

} // namespace brevanta
