/*
 * Remembers how many entries of the device's lists of opened addresses and share intents were
 * already taken and returns those after that count; member changes go on to replaceDeviceMember.
 */
#include "automation/DeviceRecords.h"

#include "automation/ConfigFiles.h"

namespace pv::automation {

namespace {
// With 5 records and `taken` at 2, returns the last 3 and sets `taken` to 5.
template <typename T>
std::vector<T> since(const std::vector<T>& all, std::size_t& taken) {
  // Tests may clear the device's records; then everything left is new.
  if (taken > all.size()) taken = 0;
  std::vector<T> fresh(all.begin() + static_cast<std::ptrdiff_t>(taken), all.end());
  taken = all.size();
  return fresh;
}
}  // namespace

std::vector<OpenedAddress> FakeDeviceRecords::takeOpened() {
  return since(device_.opened, openedTaken_);
}

std::vector<ShareIntent> FakeDeviceRecords::takeShared() {
  return since(device_.shared, sharedTaken_);
}

void FakeDeviceRecords::replaceMember(std::string_view key, const nlohmann::json& value) {
  replaceDeviceMember(device_.config, key, value);
}

}  // namespace pv::automation
