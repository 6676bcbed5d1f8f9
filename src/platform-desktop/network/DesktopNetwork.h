#pragma once

#include <vector>

#include "platform/device/Network.h"

struct ifaddrs;

namespace pv {

// The interfaces of a getifaddrs list, one entry per interface name in the order the system first
// lists it. An interface is up when the system flags it up and running and it is not the loopback
// interface; its addresses are its IPv4 unicast addresses in dotted text. The system gives no
// description, so the description is the name.
std::vector<NetworkInterfaceInfo> interfacesFrom(const ifaddrs* list);

// Local when an interface that is up carries a routable address (IPv4, or IPv6 outside the
// link-local range); None otherwise. A desktop has no carrier network to tell apart.
Reachability reachabilityFrom(const ifaddrs* list);

// The desktop host's network interface list and reachability query, read from the system each
// time they are asked.
class DesktopNetwork : public NetworkInterfaces, public ReachabilityQuery {
 public:
  // Throws std::system_error when the system cannot list its interfaces.
  std::vector<NetworkInterfaceInfo> list() override;
  // None when the system cannot list its interfaces.
  Reachability current() override;
};

}  // namespace pv
