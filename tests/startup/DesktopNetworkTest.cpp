/*
 * Feeds hand-built interface lists to the functions that group system entries and judge
 * reachability, then runs the same service on the real machine. SystemList links its entries
 * through ifa_next as they are added, and head() hands the chain to the code under test. This
 * makes flags and addresses exact in the first two tests, while the last can only check rules that
 * hold on any machine.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <deque>
#include <string>

#include "platform-desktop/network/DesktopNetwork.h"

namespace pv {
namespace {

// A made-up system list, linked the way getifaddrs links its entries.
class SystemList {
 public:
  // Without an address the entry keeps a null ifa_addr, a case getifaddrs also produces and
  // readers must handle.
  SystemList& add(const char* name, unsigned int flags, const char* ipv4 = nullptr) {
    sockaddr* address = nullptr;
    if (ipv4) {
      sockaddr_in& in = v4_.emplace_back();
      in.sin_family = AF_INET;
      inet_pton(AF_INET, ipv4, &in.sin_addr);
      address = reinterpret_cast<sockaddr*>(&in);
    }
    return link(name, flags, address);
  }
  SystemList& addV6(const char* name, unsigned int flags, const char* ipv6) {
    sockaddr_in6& in = v6_.emplace_back();
    in.sin6_family = AF_INET6;
    inet_pton(AF_INET6, ipv6, &in.sin6_addr);
    return link(name, flags, reinterpret_cast<sockaddr*>(&in));
  }
  // Null for an empty list; the pointer is valid only while this object lives.
  const ifaddrs* head() const { return entries_.empty() ? nullptr : &entries_.front(); }

 private:
  SystemList& link(const char* name, unsigned int flags, sockaddr* address) {
    names_.emplace_back(name);
    ifaddrs& entry = entries_.emplace_back();
    entry.ifa_name = names_.back().data();
    entry.ifa_flags = flags;
    entry.ifa_addr = address;
    // Joins the previous entry to the new one. The new entry's own ifa_next is null from value
    // initialisation, which ends the chain.
    if (entries_.size() > 1) entries_[entries_.size() - 2].ifa_next = &entry;
    return *this;
  }
  // Deques keep the addresses of earlier entries as new ones are added.
  std::deque<ifaddrs> entries_;
  // The entries point into these names, so they too must not move; short strings hold their
  // characters inside the object.
  std::deque<std::string> names_;
  std::deque<sockaddr_in> v4_;
  std::deque<sockaddr_in6> v6_;
};

constexpr unsigned int kUp = IFF_UP | IFF_RUNNING;

TEST(DesktopNetwork, GroupsTheSystemEntriesByInterfaceInTheSystemsOrder) {
  SystemList list;
  list.add("lo", kUp | IFF_LOOPBACK)
      .add("wlp3s0", kUp)
      .add("eth0", IFF_UP)  // cable unplugged: up but not running
      .add("lo", kUp | IFF_LOOPBACK, "127.0.0.1")
      .add("wlp3s0", kUp, "192.168.1.40")
      .add("wlp3s0", kUp, "224.0.0.251")  // a multicast group is no address of ours
      .add("eth0", IFF_UP, "10.0.0.7")
      .add("tun0", kUp | IFF_POINTOPOINT, "10.8.0.2")
      .addV6("wlp3s0", kUp, "fe80::1");
  // Nine entries fold into four interfaces, placed by first appearance: lo, wlp3s0, eth0, tun0.
  const auto interfaces = interfacesFrom(list.head());
  ASSERT_EQ(interfaces.size(), 4u);
  EXPECT_EQ(interfaces[0].name, "lo");
  // Loopback is reported as not up although its flags say up and running.
  EXPECT_FALSE(interfaces[0].up);
  EXPECT_EQ(interfaces[1].name, "wlp3s0");
  EXPECT_EQ(interfaces[1].description, "wlp3s0");
  EXPECT_TRUE(interfaces[1].up);
  // The multicast and IPv6 entries add nothing to this list.
  EXPECT_EQ(interfaces[1].ipv4, (std::vector<std::string>{"192.168.1.40"}));
  EXPECT_EQ(interfaces[2].name, "eth0");
  EXPECT_FALSE(interfaces[2].up);
  // An interface that is down still lists its address.
  EXPECT_EQ(interfaces[2].ipv4, (std::vector<std::string>{"10.0.0.7"}));
  EXPECT_EQ(interfaces[3].name, "tun0");
  EXPECT_TRUE(interfaces[3].up);
}

TEST(DesktopNetwork, ReachabilityNeedsAnInterfaceThatIsUpWithARoutableAddress) {
  SystemList none;
  // Each entry fails for its own reason: loopback, not running, and an IPv6 address that is only
  // link-local.
  none.add("lo", kUp | IFF_LOOPBACK, "127.0.0.1")
      .add("eth0", IFF_UP, "10.0.0.7")
      .addV6("wlan0", kUp, "fe80::2");
  EXPECT_EQ(reachabilityFrom(none.head()), Reachability::None);
  EXPECT_EQ(reachabilityFrom(nullptr), Reachability::None);

  SystemList v4;
  v4.add("wlan0", kUp, "192.168.1.40");
  EXPECT_EQ(reachabilityFrom(v4.head()), Reachability::Local);

  SystemList v6;
  // A global IPv6 address is enough without any IPv4.
  v6.addV6("wlan0", kUp, "2001:db8::5");
  EXPECT_EQ(reachabilityFrom(v6.head()), Reachability::Local);
}

TEST(DesktopNetwork, ListsTheInterfacesOfThisMachine) {
  DesktopNetwork network;
  std::vector<NetworkInterfaceInfo> interfaces;
  ASSERT_NO_THROW(interfaces = network.list());
  for (const auto& entry : interfaces) {
    SCOPED_TRACE(entry.name);
    EXPECT_FALSE(entry.name.empty());
    EXPECT_EQ(entry.description, entry.name);
    if (entry.name == "lo") {
      EXPECT_FALSE(entry.up);
    }
    for (const auto& address : entry.ipv4) {
      // inet_pton returns 1 only for a well-formed dotted address.
      in_addr parsed{};
      EXPECT_EQ(inet_pton(AF_INET, address.c_str(), &parsed), 1) << address;
    }
  }
  // Either answer is right, since the machine running the test may be offline.
  const Reachability reachability = network.current();
  EXPECT_TRUE(reachability == Reachability::None || reachability == Reachability::Local);
}

}  // namespace
}  // namespace pv
