#pragma once

#include "automation/DeviceRecords.h"
#include "platform-desktop/device/DesktopDevice.h"

namespace pv::desktop {

// What the desktop device handed on, for the automation commands a script runs in the window.
class DesktopRecords : public automation::DeviceRecords {
 public:
  explicit DesktopRecords(DesktopDevice& device) : device_(device) {}
  std::vector<OpenedAddress> takeOpened() override;
  std::vector<ShareIntent> takeShared() override;
  std::string clipboardText() override { return device_.clipboard().text(); }
  void replaceMember(std::string_view key, const nlohmann::json& value) override;
  void webViewPageFinished(const std::string& url) override { device_.finishWebViewPage(url); }
  void webViewCloseRequested() override { device_.requestWebViewClose(); }

 private:
  DesktopDevice& device_;
  std::size_t openedTaken_ = 0;
  std::size_t sharedTaken_ = 0;
};

}  // namespace pv::desktop
