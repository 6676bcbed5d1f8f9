#include "desktop/DesktopRecords.h"

#include "automation/ConfigFiles.h"

namespace pv::desktop {

namespace {
template <typename T>
std::vector<T> since(const std::vector<T>& all, std::size_t& taken) {
  std::vector<T> fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(taken, all.size())), all.end());
  taken = all.size();
  return fresh;
}
}  // namespace

std::vector<OpenedAddress> DesktopRecords::takeOpened() {
  return since(device_.opened, openedTaken_);
}

std::vector<ShareIntent> DesktopRecords::takeShared() {
  return since(device_.shared(), sharedTaken_);
}

void DesktopRecords::replaceMember(std::string_view key, const nlohmann::json& value) {
  // Only the fake answers can change; the desktop's own facilities are what the machine has.
  automation::replaceDeviceMember(device_.answers().config, key, value);
}

}  // namespace pv::desktop
