/*
 * Checks how the device's IPv4 address and the presence of a VPN are derived from a list of
 * network interfaces. A scripted list stands in for the system's, and each case gets its own log,
 * so a line found there comes from that case alone. Both functions are also run against a list
 * that throws, where they must return a plain negative answer and log the reason instead of
 * passing the exception on.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/log/Log.h"
#include "startup/NetworkChecks.h"

namespace pv {
namespace {

// Hands out a fixed interface list, or throws when built with fails set. The text of the exception
// matters, because the tests look for it in the log.
class ListedInterfaces : public NetworkInterfaces {
 public:
  explicit ListedInterfaces(std::vector<NetworkInterfaceInfo> all, bool fails = false)
      : all_(std::move(all)), fails_(fails) {}
  std::vector<NetworkInterfaceInfo> list() override {
    if (fails_) throw std::runtime_error("no interface table");
    return all_;
  }

 private:
  std::vector<NetworkInterfaceInfo> all_;
  bool fails_;
};

struct Logged {
  Log log;
  MemoryLogSink sink;
  // The sink must be attached before the log is handed to the code under test, or the lines
  // checked later would not be collected.
  Logged() { sink.attach(log); }
};

const NetworkInterfaceInfo wifi{"wlan0", "Intel(R) Wi-Fi 6 AX201", true, {"192.168.1.23"}};

TEST(GetIPAddress, TakesTheFirstAddressOfTheFirstInterfaceThatIsUpAndHasOne) {
  struct Case {
    const char* what;
    std::vector<NetworkInterfaceInfo> interfaces;
    std::string address;
  };
  const Case cases[] = {
      {"only the wireless interface", {wifi}, "192.168.1.23"},
      {"a down interface comes first", {{"eth0", "eth0", false, {"10.0.0.5"}}, wifi}, "192.168.1.23"},
      {"an up interface without IPv4 comes first",
       {{"wwan0", "wwan0", true, {}}, {"eth0", "eth0", true, {"10.0.0.5", "10.0.0.6"}}, wifi},
       "10.0.0.5"},
      {"nothing is up", {{"eth0", "eth0", false, {"10.0.0.5"}}}, ""},
      {"no interfaces", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Logged l;
    ListedInterfaces interfaces(c.interfaces);
    EXPECT_EQ(firstIPv4Address(interfaces, l.log), c.address);
    // With an empty address this looks for the bare prefix and expects not to find it, so a search
    // without a result must not log an address line at all.
    EXPECT_EQ(l.sink.contains(LogLevel::Info, "IP Address: " + c.address), !c.address.empty());
  }
}

TEST(GetIPAddress, AListThatCannotBeReadGivesNoAddress) {
  Logged l;
  ListedInterfaces interfaces({wifi}, /*fails=*/true);
  EXPECT_EQ(firstIPv4Address(interfaces, l.log), "");
  EXPECT_TRUE(l.sink.contains(LogLevel::Error, "no interface table"));
}

TEST(IsUsingVPN, LooksAtNamesAndDescriptionsOfInterfacesThatAreUp) {
  struct Case {
    const char* what;
    std::vector<NetworkInterfaceInfo> interfaces;
    const char* vpnInterface;  // null: no VPN
  };
  // Matching is by substring and list order decides. "Fortune Networks" contains "tun", so eth1
  // counts, and ppp1 is reported rather than tun0 because it is listed first.
  const Case cases[] = {
      {"ordinary wireless", {wifi}, nullptr},
      {"a tunnel adapter among others",
       {wifi, {"tun0", "TAP-Windows Adapter tun", true, {}}, {"eth0", "Realtek", true, {"10.0.0.2"}}},
       "tun0"},
      {"PPP in capitals", {wifi, {"ppp0", "WAN Miniport (PPP)", true, {"10.64.1.1"}}}, "ppp0"},
      {"vpn in the name only", {{"myvpn1", "Virtual adapter", true, {}}}, "myvpn1"},
      {"VPN in the description only", {{"utun3", "Corporate VPN Client", true, {}}}, "utun3"},
      {"a tunnel that is down does not count", {wifi, {"tun0", "tun0", false, {}}}, nullptr},
      {"the first VPN found is named", {{"ppp1", "ppp1", true, {}}, {"tun0", "tun0", true, {}}}, "ppp1"},
      {"tun hidden in a longer word still counts", {{"eth1", "Fortune Networks", true, {}}}, "eth1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Logged l;
    ListedInterfaces interfaces(c.interfaces);
    EXPECT_EQ(vpnInUse(interfaces, l.log), c.vpnInterface != nullptr);
    if (c.vpnInterface) {
      EXPECT_TRUE(l.sink.contains("VPN Detected on interface: " + std::string(c.vpnInterface)));
      EXPECT_FALSE(l.sink.contains("No VPN Detected"));
    } else {
      EXPECT_TRUE(l.sink.contains("No VPN Detected"));
    }
  }
}

TEST(IsUsingVPN, AListThatCannotBeReadCountsAsNoVpnAndIsLogged) {
  Logged l;
  // tun0 would count as a VPN if the list could be read, so the false below can only come from the
  // failure path.
  ListedInterfaces interfaces({{"tun0", "tun0", true, {}}}, /*fails=*/true);
  EXPECT_FALSE(vpnInUse(interfaces, l.log));
  // An assertion that ends the test, because the next two lines index into the log and need both
  // entries to exist.
  ASSERT_EQ(l.sink.lines().size(), 2u);
  EXPECT_EQ(l.sink.lines()[0].text, "Error detecting VPN: no interface table");
  EXPECT_EQ(l.sink.lines()[1].text, "No VPN Detected");
}

}  // namespace
}  // namespace pv
