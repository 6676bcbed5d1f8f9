/*
 * Reads the system's interface list with getifaddrs and turns it into one record per interface or
 * a single reachability answer. Both conversions take a plain list, so they work on any chain of
 * entries, a null one included. The list is owned by a smart pointer for the length of each call,
 * and the results hold copies.
 */
#include "platform-desktop/network/DesktopNetwork.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>

namespace pv {

namespace {

bool isUp(unsigned int flags) {
  // IFF_UP says the interface is enabled, IFF_RUNNING that it is operational; an unplugged cable
  // can leave the first without the second.
  return (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0 && (flags & IFF_LOOPBACK) == 0;
}

// The address an interface answers on: neither the unspecified address, nor the broadcast
// address, nor a multicast group.
bool isUnicast(const in_addr& address) {
  // Host byte order puts the first octet on top, so 224 to 239 all have 0xE as their upper four
  // bits.
  const std::uint32_t host = ntohl(address.s_addr);
  if (host == 0 || host == 0xFFFFFFFFu) return false;
  return (host >> 28) != 0xE;  // 224.0.0.0/4
}

bool isLinkLocal(const in6_addr& address) {
  // Compares the ten bits of fe80::/10: the mask 0xC0 keeps the top two of the second byte, so
  // fe80 to febf match.
  return address.s6_addr[0] == 0xFE && (address.s6_addr[1] & 0xC0) == 0x80;
}

std::string dotted(const in_addr& address) {
  char text[INET_ADDRSTRLEN] = {};
  if (!inet_ntop(AF_INET, &address, text, sizeof text)) return {};
  return text;
}

struct IfaddrsDeleter {
  void operator()(ifaddrs* list) const { freeifaddrs(list); }
};
using IfaddrsList = std::unique_ptr<ifaddrs, IfaddrsDeleter>;

IfaddrsList systemList() {
  ifaddrs* raw = nullptr;
  if (getifaddrs(&raw) != 0) throw std::system_error(errno, std::generic_category(), "getifaddrs");
  return IfaddrsList(raw);
}

}  // namespace

std::vector<NetworkInterfaceInfo> interfacesFrom(const ifaddrs* list) {
  std::vector<NetworkInterfaceInfo> interfaces;
  // The system gives an entry per address, so one interface with IPv4 and IPv6 appears several
  // times; entries of the same name are merged, in order of first appearance.
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    if (!entry->ifa_name) continue;
    const std::string name = entry->ifa_name;
    auto it = std::find_if(interfaces.begin(), interfaces.end(),
                           [&](const NetworkInterfaceInfo& known) { return known.name == name; });
    if (it == interfaces.end()) {
      interfaces.push_back({name, name, false, {}});
      it = std::prev(interfaces.end());
    }
    it->up = isUp(entry->ifa_flags);
    // The address may be null; such an interface is still listed, without addresses. The family is
    // checked before the cast because it decides the structure behind the pointer.
    const sockaddr* address = entry->ifa_addr;
    if (address && address->sa_family == AF_INET) {
      const auto& inet = *reinterpret_cast<const sockaddr_in*>(address);
      if (isUnicast(inet.sin_addr)) {
        std::string text = dotted(inet.sin_addr);
        if (!text.empty()) it->ipv4.push_back(std::move(text));
      }
    }
  }
  return interfaces;
}

Reachability reachabilityFrom(const ifaddrs* list) {
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
    if (!isUp(entry->ifa_flags) || !entry->ifa_addr) continue;
    if (entry->ifa_addr->sa_family == AF_INET &&
        isUnicast(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr))
      return Reachability::Local;
    // A link-local address is reachable only on its own link, so it does not count as a
    // connection.
    if (entry->ifa_addr->sa_family == AF_INET6 &&
        !isLinkLocal(reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr))
      return Reachability::Local;
  }
  return Reachability::None;
}

std::vector<NetworkInterfaceInfo> DesktopNetwork::list() {
  IfaddrsList all = systemList();
  return interfacesFrom(all.get());
}

Reachability DesktopNetwork::current() {
  try {
    IfaddrsList all = systemList();
    return reachabilityFrom(all.get());
  } catch (const std::system_error&) {
    // A failed query counts as no connection here, whereas list() lets the exception through.
    return Reachability::None;
  }
}

}  // namespace pv
