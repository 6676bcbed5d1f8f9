#pragma once

#include <string>

#include "platform/device/Network.h"

namespace pv {

class Log;

// The first IPv4 address of the first interface that is up, in the order the system lists them;
// empty text when none has one.
std::string firstIPv4Address(NetworkInterfaces& interfaces, Log& log);

// Whether an interface's name or description gives it away as a tunnel, a point-to-point link or
// a VPN client.
bool looksLikeVpn(const NetworkInterfaceInfo& entry);

// True at the first interface that is up and looks like a VPN. A list that cannot be read counts
// as no VPN.
bool vpnInUse(NetworkInterfaces& interfaces, Log& log);

}  // namespace pv
