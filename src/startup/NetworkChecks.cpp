/*
 * Answers two questions from the system's interface list: which IPv4 address the device has, and
 * whether a VPN seems to be up. Both walk the list in order, skip interfaces that are down and
 * stop at the first match. A listing error derived from std::exception is logged and becomes an
 * ordinary result, an empty address or false.
 */
#include "startup/NetworkChecks.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "platform/log/Log.h"

namespace pv {

namespace {
std::string lowered(std::string text) {
  // std::tolower is undefined for negative values other than EOF, which a plain char can hold;
  // taking unsigned char keeps the argument in range.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}
bool contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}
}  // namespace

std::string firstIPv4Address(NetworkInterfaces& interfaces, Log& log) {
  std::vector<NetworkInterfaceInfo> all;
  try {
    all = interfaces.list();
  } catch (const std::exception& error) {
    // Without a list there is no address: the IP row fails instead of the checks stopping halfway.
    log.error(std::string("Error listing network interfaces: ") + error.what());
    return {};
  }
  for (const auto& entry : all) {
    if (!entry.up || entry.ipv4.empty()) continue;
    log.info("IP Address: " + entry.ipv4.front());
    return entry.ipv4.front();
  }
  return {};
}

// Parts match anywhere and in any case, so the name "MyVPN" matches through "vpn"; "tun" and "ppp"
// are sought in the description only.
bool looksLikeVpn(const NetworkInterfaceInfo& entry) {
  const std::string description = lowered(entry.description);
  const std::string name = lowered(entry.name);
  return contains(description, "tun") || contains(description, "ppp") || contains(name, "vpn") ||
         contains(description, "vpn");
}

bool vpnInUse(NetworkInterfaces& interfaces, Log& log) {
  try {
    for (const auto& entry : interfaces.list()) {
      if (!entry.up || !looksLikeVpn(entry)) continue;
      log.info("VPN Detected on interface: " + entry.name);
      return true;
    }
  } catch (const std::exception& error) {
    log.error(std::string("Error detecting VPN: ") + error.what());
  }
  log.info("No VPN Detected");
  return false;
}

}  // namespace pv
