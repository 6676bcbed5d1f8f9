/*
 * Declares an in-memory device whose answers, records and outside events are open to a test.
 * FakeDevice owns the configuration, the records and seven facility objects, and `device_`
 * presents those objects to the client as plain interfaces. The client's calls read the
 * configuration at the moment of the call, so a test can change an answer midway. The facilities
 * refer back to the FakeDevice that holds them, which therefore has to stay in one place.
 */
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/Device.h"
#include "platform/task/Scheduler.h"

namespace pv {

// What the fake device is: every answer a test or a tester may want to set.
struct FakeDeviceConfig {
  std::vector<NetworkInterfaceInfo> interfaces{{"wlan0", "wlan0", true, {"192.168.1.23"}}};
  bool interfacesThrow = false;  // listing the interfaces raises an error
  struct LocationConfig {
    bool enabled = true;
    // Counted on the scheduler's clock, so it passes only as virtual time advances.
    double initSeconds = 1;  // time the service spends initialising after a start
    // Shows only once initSeconds have passed; until then the status is Initializing.
    bool fails = false;
    float latitude = 12.9716f;
    float longitude = 77.5946f;
  } location;
  struct PermissionState {
    bool granted = true;
    // Copied into `granted` by a request: with granted false and answer true, the first check
    // fails and the one after the request succeeds.
    bool answer = true;  // what a request answers
  };
  // The transparent comparator lets a string_view be looked up without building a string.
  std::map<std::string, PermissionState, std::less<>> permissions;  // absent: granted
  int apiLevel = 33;
  std::string appVersion = "1.0";
  std::string deviceId = "headless-device-0001";
  std::string timeZone = "UTC";
  Reachability reachability = Reachability::Local;
  PlatformKind platform = PlatformKind::Android;
  bool emulator = false;
  bool tampered = false;
  // Handed to the picker's callback as it is, empty included.
  std::optional<std::string> cameraPick;
  std::optional<std::string> galleryPick;
  std::vector<std::string> locales{"en", "bn", "hi", "mr", "ta"};
};

// Something the client handed to the outside: an address opened, or a share intent.
struct OpenedAddress {
  // Tells which of the three ways of opening was used; only "browser" entries carry a title.
  std::string kind;  // "system", "browser", "webview"
  std::string url;
  std::string title;
};

// Declared ahead because the facilities hold references to it, while it holds them by value and so
// needs their full definitions first.
class FakeDevice;

namespace fake {

// Each facility of the fake device answers from the shared configuration and records into the
// device what the client asked of it.
class Network : public NetworkInterfaces, public ReachabilityQuery {
 public:
  explicit Network(FakeDevice& d) : d_(d) {}
  std::vector<NetworkInterfaceInfo> list() override;
  Reachability current() override;

 private:
  FakeDevice& d_;
};

// Has no timer of its own: the status is worked out on each query from the start time and the
// clock.
class Location : public LocationService {
 public:
  Location(FakeDevice& d, Scheduler& s) : d_(d), scheduler_(s) {}
  bool enabledByUser() override;
  void start() override;
  void stop() override { startedAt_.reset(); }
  Status status() override;
  GeoPosition lastPosition() override;

 private:
  FakeDevice& d_;
  Scheduler& scheduler_;
  // Empty while stopped. A second start overwrites it, so initialising begins again.
  std::optional<double> startedAt_;
};

// Three interfaces share this class because their answers are plain lookups in the configuration;
// only a permission request changes anything.
class Access : public Permissions, public DeviceInfo, public ProtectionChecks {
 public:
  explicit Access(FakeDevice& d) : d_(d) {}
  bool granted(std::string_view permission) override;
  void request(std::string_view permission) override;
  std::string uniqueIdentifier() override;
  int apiLevel() override;
  std::string appVersion() override;
  PlatformKind platform() override;
  std::string timeZone() override;
  bool runningOnEmulator() override;
  bool packageTampered() override;

 private:
  FakeDevice& d_;
};

// The one-argument open goes to the system and the two-argument one to the in-app browser. Only
// load and close affect whether the web view counts as open.
class Browsing : public SystemOpener, public InAppBrowser, public WebView {
 public:
  explicit Browsing(FakeDevice& d) : d_(d) {}
  void open(const std::string& url) override;
  void open(const std::string& url, const std::string& title) override;
  void load(const std::string& url) override;
  void close() override;
  bool isOpen() const override;

 private:
  FakeDevice& d_;
};

class Sharing : public ShareSheet, public Clipboard, public Pickers {
 public:
  explicit Sharing(FakeDevice& d) : d_(d) {}
  void share(const ShareIntent& intent) override;
  void setText(const std::string& text) override;
  std::string text() override;
  void takePhoto(Result done) override;
  void pickFromGallery(Result done) override;

 private:
  FakeDevice& d_;
};

class Notifying : public PushMessaging, public LocalNotifications {
 public:
  explicit Notifying(FakeDevice& d) : d_(d) {}
  // Reports the dependencies as available before returning, so the caller must be ready for `done`
  // to run inside the call.
  void checkDependencies(std::function<void(bool)> done) override { done(true); }
  void addTokenHandler(std::function<void(const std::string&)> handler) override;
  void addMessageHandler(std::function<void(const PushMessage&)> handler) override;
  void registerChannel(const std::string& id, const std::string& name,
                       const std::string& description) override;
  void schedule(const LocalNotification& notification) override;
  void cancelAll() override;
  std::optional<LocalNotification> openedFrom() override;

 private:
  FakeDevice& d_;
};

// Play, mute and locale selection are kept here as state, while volumes go into the device's
// record, with the last value per parameter.
class Sound : public AudioMixer, public AudioSource, public Locales {
 public:
  explicit Sound(FakeDevice& d) : d_(d) {}
  void setVolume(const std::string& parameter, float decibels) override;
  void play() override { playing_ = true; }
  void stop() override { playing_ = false; }
  void setMuted(bool muted) override { muted_ = muted; }
  bool playing() const override { return playing_; }
  // Not part of AudioSource, so a test reads it through FakeDevice::sound().
  bool muted() const { return muted_; }
  std::vector<std::string> available() override;
  void select(std::size_t index) override { selected_ = index; }
  std::size_t selected() override { return selected_; }

 private:
  FakeDevice& d_;
  bool playing_ = false;
  bool muted_ = false;
  // An index into the configured locales; 0 is "en" with the default list.
  std::size_t selected_ = 0;
};

}  // namespace fake

// The headless host's device: answers from its configuration and records what the client asked.
class FakeDevice {
 public:
  // Keeps a reference to the scheduler, which must outlive the device.
  explicit FakeDevice(Scheduler& scheduler, FakeDeviceConfig config = {});
  // A copy's facilities would still refer to the original's configuration and records.
  FakeDevice(const FakeDevice&) = delete;
  FakeDevice& operator=(const FakeDevice&) = delete;

  // Declared before the facilities, so it is initialised before they are and destroyed after them.
  FakeDeviceConfig config;
  Device& device() { return device_; }

  // What the client did.
  std::vector<OpenedAddress> opened;
  std::vector<ShareIntent> shared;
  // Holds repeated requests too, in the order asked, including those for permissions already
  // granted.
  std::vector<std::string> permissionRequests;
  std::vector<LocalNotification> scheduled;
  std::vector<std::string> channels;
  std::map<std::string, float> volumes;
  // Counts calls to start, also those made while the service is already started.
  int locationStarts = 0;
  std::string clipboardText;
  // Doubles as the open state: the web view is open exactly while this holds a value.
  std::optional<std::string> webViewUrl;
  std::vector<std::function<void(const std::string&)>> tokenHandlers;
  std::vector<std::function<void(const PushMessage&)>> messageHandlers;
  // A test sets this to act as if the application had been opened from a notification.
  std::optional<LocalNotification> launchNotification;

  // Events a test makes the outside send.
  void deliverToken(const std::string& token);
  void deliverMessage(const PushMessage& message);
  void finishWebViewPage(const std::string& url);
  void requestWebViewClose();

  fake::Sound& sound() { return sound_; }

 private:
  fake::Network network_;
  fake::Location location_;
  fake::Access access_;
  fake::Browsing browsing_;
  fake::Sharing sharing_;
  fake::Notifying notifying_;
  fake::Sound sound_;
  // Holds references to the members above, so it is declared last.
  Device device_;
};

}  // namespace pv
