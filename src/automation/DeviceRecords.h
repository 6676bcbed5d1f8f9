#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform-headless/FakeDevice.h"

namespace pv::automation {

// What a host's device was asked to hand to the outside, for the `opened`, `share` and
// `clipboard` commands, and the tester's way to change the device while it runs (`device`).
class DeviceRecords {
 public:
  virtual ~DeviceRecords() = default;
  // Addresses and share intents handed on since the previous call.
  virtual std::vector<OpenedAddress> takeOpened() = 0;
  virtual std::vector<ShareIntent> takeShared() = 0;
  virtual std::string clipboardText() = 0;
  // Replaces one top-level member of the device, as a device file writes it; throws
  // std::exception with a message naming the member when it cannot.
  virtual void replaceMember(std::string_view key, const nlohmann::json& value) = 0;
  // The embedded web view's events, as the page they stand for would cause them.
  virtual void webViewPageFinished(const std::string& url) = 0;
  virtual void webViewCloseRequested() = 0;
};

// The records of the headless host's fake device.
class FakeDeviceRecords : public DeviceRecords {
 public:
  explicit FakeDeviceRecords(FakeDevice& device) : device_(device) {}
  std::vector<OpenedAddress> takeOpened() override;
  std::vector<ShareIntent> takeShared() override;
  std::string clipboardText() override { return device_.clipboardText; }
  void replaceMember(std::string_view key, const nlohmann::json& value) override;
  void webViewPageFinished(const std::string& url) override { device_.finishWebViewPage(url); }
  void webViewCloseRequested() override { device_.requestWebViewClose(); }

 private:
  FakeDevice& device_;
  std::size_t openedTaken_ = 0;
  std::size_t sharedTaken_ = 0;
};

}  // namespace pv::automation
