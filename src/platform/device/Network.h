#pragma once

#include <string>
#include <vector>

namespace pv {

struct NetworkInterfaceInfo {
  std::string name;
  std::string description;
  bool up = false;                // operational status "up"
  std::vector<std::string> ipv4;  // unicast IPv4 addresses, dotted text
};

// The device's network interfaces in the order the system lists them. Listing may throw.
class NetworkInterfaces {
 public:
  virtual ~NetworkInterfaces() = default;
  virtual std::vector<NetworkInterfaceInfo> list() = 0;
};

enum class Reachability { None, Mobile, Local };

class ReachabilityQuery {
 public:
  virtual ~ReachabilityQuery() = default;
  virtual Reachability current() = 0;
};

}  // namespace pv
