#pragma once

#include <QCoroTask>
#include <QString>

namespace brevanta {

// The IPv4 address this computer sends from on its default route, as text: the network it is on, which
// the library's attendance matches. The system is asked which route and source address a packet to an
// outside address would take (a UDP "connect" sends nothing), so a VPN or virtual adapter that does not
// carry the default route is never chosen. Empty when there is no such route. Usage:
//   const QString address = co_await defaultRouteAddress();
QCoro::Task<QString> defaultRouteAddress();

} // namespace brevanta
