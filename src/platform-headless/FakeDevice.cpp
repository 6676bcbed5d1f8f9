/*
 * Answers the client's device calls from `config` and writes what the client asked for into the
 * public record fields of FakeDevice. Seven small facility objects implement the device
 * interfaces, and each reaches the shared state through its reference `d_`. In the other
 * direction, the deliver, finish and request methods call the handlers the client has registered.
 * Handlers and picker results run directly inside the call, with no queue or thread between.
 */
#include "platform-headless/FakeDevice.h"

#include <stdexcept>

namespace pv {

// The initialiser of `device_` is positional and must follow the field order of Device. A facility
// appears once for each interface it implements, so `access_` fills info, protection and, after
// the location, permissions.
FakeDevice::FakeDevice(Scheduler& scheduler, FakeDeviceConfig initial)
    : config(std::move(initial)),
      network_(*this),
      location_(*this, scheduler),
      access_(*this),
      browsing_(*this),
      sharing_(*this),
      notifying_(*this),
      sound_(*this),
      device_{access_,  access_,  network_, network_,   location_,  access_, browsing_, browsing_, browsing_,
              sharing_, sharing_, sharing_, notifying_, notifying_, sound_,  sound_,    sound_} {}

void FakeDevice::deliverToken(const std::string& token) {
  // Iterates over a copy, because a handler may register another one and make the vector
  // reallocate. The new handler first hears the next token.
  auto handlers = tokenHandlers;
  for (auto& handler : handlers) handler(token);
}

void FakeDevice::deliverMessage(const PushMessage& message) {
  auto handlers = messageHandlers;
  for (auto& handler : handlers) handler(message);
}

void FakeDevice::finishWebViewPage(const std::string& url) {
  // Set before the callback, so the client already sees the web view open at this address.
  webViewUrl = url;
  if (browsing_.onPageFinished) browsing_.onPageFinished(url);
}

void FakeDevice::requestWebViewClose() {
  // Only passes the wish on: `webViewUrl` stays set until the client calls close().
  if (browsing_.onCloseRequested) browsing_.onCloseRequested();
}

namespace fake {

std::vector<NetworkInterfaceInfo> Network::list() {
  if (d_.config.interfacesThrow) throw std::runtime_error("The network interface list is not available");
  return d_.config.interfaces;
}
Reachability Network::current() {
  return d_.config.reachability;
}

bool Location::enabledByUser() {
  return d_.config.location.enabled;
}
void Location::start() {
  ++d_.locationStarts;
  startedAt_ = scheduler_.now();
}
LocationService::Status Location::status() {
  if (!startedAt_) return Status::Stopped;
  // The small tolerance absorbs rounding from summed frame times. Started at 5 s with initSeconds
  // 1, the service is initialising until the clock reaches 6 s, even if the sum falls a hair
  // short.
  if (scheduler_.now() - *startedAt_ < d_.config.location.initSeconds - 1e-9) return Status::Initializing;
  return d_.config.location.fails ? Status::Failed : Status::Running;
}
GeoPosition Location::lastPosition() {
  return {d_.config.location.latitude, d_.config.location.longitude};
}

bool Access::granted(std::string_view permission) {
  auto it = d_.config.permissions.find(permission);
  return it == d_.config.permissions.end() || it->second.granted;
}
void Access::request(std::string_view permission) {
  d_.permissionRequests.emplace_back(permission);
  auto it = d_.config.permissions.find(permission);
  // The answer takes effect at once and can also withdraw a grant. A permission absent from the
  // map is only recorded and stays granted.
  if (it != d_.config.permissions.end()) it->second.granted = it->second.answer;
}
std::string Access::uniqueIdentifier() {
  return d_.config.deviceId;
}
int Access::apiLevel() {
  return d_.config.apiLevel;
}
std::string Access::appVersion() {
  return d_.config.appVersion;
}
PlatformKind Access::platform() {
  return d_.config.platform;
}
std::string Access::timeZone() {
  return d_.config.timeZone;
}
bool Access::runningOnEmulator() {
  return d_.config.emulator;
}
bool Access::packageTampered() {
  return d_.config.tampered;
}

void Browsing::open(const std::string& url) {
  d_.opened.push_back({"system", url, ""});
}
void Browsing::open(const std::string& url, const std::string& title) {
  d_.opened.push_back({"browser", url, title});
}
void Browsing::load(const std::string& url) {
  // Loading does not report the page as finished; a test does that with finishWebViewPage.
  d_.opened.push_back({"webview", url, ""});
  d_.webViewUrl = url;
}
void Browsing::close() {
  d_.webViewUrl.reset();
}
bool Browsing::isOpen() const {
  return d_.webViewUrl.has_value();
}

void Sharing::share(const ShareIntent& intent) {
  d_.shared.push_back(intent);
}
void Sharing::setText(const std::string& text) {
  d_.clipboardText = text;
}
std::string Sharing::text() {
  return d_.clipboardText;
}
void Sharing::takePhoto(Result done) {
  done(d_.config.cameraPick);
}
void Sharing::pickFromGallery(Result done) {
  done(d_.config.galleryPick);
}

void Notifying::addTokenHandler(std::function<void(const std::string&)> handler) {
  d_.tokenHandlers.push_back(std::move(handler));
}
void Notifying::addMessageHandler(std::function<void(const PushMessage&)> handler) {
  d_.messageHandlers.push_back(std::move(handler));
}
void Notifying::registerChannel(const std::string& id, const std::string&, const std::string&) {
  d_.channels.push_back(id);
}
void Notifying::schedule(const LocalNotification& notification) {
  // Nothing fires later: the entry stays in the list, whatever its delay, until cancelAll.
  d_.scheduled.push_back(notification);
}
void Notifying::cancelAll() {
  d_.scheduled.clear();
}
std::optional<LocalNotification> Notifying::openedFrom() {
  // Not used up by reading, so repeated calls give the same notification.
  return d_.launchNotification;
}

void Sound::setVolume(const std::string& parameter, float decibels) {
  d_.volumes[parameter] = decibels;
}
std::vector<std::string> Sound::available() {
  return d_.config.locales;
}

}  // namespace fake
}  // namespace pv
