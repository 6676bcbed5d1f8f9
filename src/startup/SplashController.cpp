/*
 * Drives the start-up screen: loads the bot list into the shared GameManager, sets up
 * notifications, moves the progress bar and chooses where the player goes next. The bot request,
 * the auto-login timer and the version check are all set going from start and run side by side.
 * When the timer fires, AutoLogin shows the intro slider or, for a signed-in player, schedules
 * Lobby. Lobby then acts on signalForAppVersion, which AppUpdatePopup sets once the server has
 * answered, so a late answer no longer steers that call.
 */
#include "startup/SplashController.h"

#include <cmath>

#include "core/GameManager.h"
#include "core/Prefs.h"
#include "core/ServerApi.h"
#include "platform/device/Device.h"
#include "platform/json/Reading.h"
#include "platform/log/Log.h"
#include "platform/runtime/Services.h"
#include "platform/task/Scheduler.h"
#include "platform/ui/Navigator.h"
#include "platform/ui/Screen.h"
#include "startup/AppUpdatePopup.h"

namespace pv {

namespace {
// Added to kLobbyDelay, this gives the version check about three seconds, 2.0 + 1.0, before Lobby
// reads its signal.
constexpr double kAutoLoginDelay = 2.0;
constexpr double kLobbyDelay = 1.0;
constexpr double kHomeScreenDelay = 0.5;
constexpr std::int32_t kMaxDeferredOpenings = 20;
constexpr float kProgressEnd = 100;

// The push service calls its handlers on its own threads and keeps them for the life of the
// process, so they hold nothing of this screen: only the log.
void logToken(Log& log, const std::string& token) {
  log.info("Received Registration Token: " + token);
}
void logMessage(Log& log, const std::string& title, const std::string& body) {
  log.info("Received a new message: " + title + " - " + body);
}
}  // namespace

void SplashController::bind(Binder& b) {
  b.widget("sliderScreen", sliderScreen);
  b.widget("progressBar", progressBar);
  b.value("speed", speed);
}

void SplashController::registerOperations(OperationTable& ops) {
  ops.add("AutoLogin", this, &SplashController::AutoLogin);
  ops.add("Lobby", this, &SplashController::Lobby);
  ops.add("LoadIntro", this, &SplashController::LoadIntro);
  ops.add("LoadAuthScreen", this, &SplashController::LoadAuthScreen);
  ops.add("LoadHomeScreen", this, &SplashController::LoadHomeScreen);
  ops.add("GetBots", this, &SplashController::GetBots);
  ops.add("EnableFirebaseNotifications", this, &SplashController::EnableFirebaseNotifications);
  ops.add("OnTokenReceived", this, &SplashController::OnTokenReceived);
  ops.add("OnMessageReceived", this, &SplashController::OnMessageReceived);
}

void SplashController::start() {
  tasks_.start(GetBots());
  tasks_.after(kAutoLoginDelay, [this] { AutoLogin(); });

  Permissions& permissions = services_.device.permissions;
  if (permissions.granted(permission::postNotifications))
    EnableFirebaseNotifications();
  else
    permissions.request(permission::postNotifications);
  if (!permissions.granted(permission::fineLocation)) permissions.request(permission::fineLocation);

  // The version check must answer before Lobby runs to steer it, so it starts now.
  if (auto* popup = screen_.find<AppUpdatePopup>()) popup->startCheck(*this);
}

void SplashController::update(double dt) {
  if (c >= kProgressEnd) return;
  // Truncating first makes the bar move in steps of three: c at 12.7 gives 3 * 12 = 36. Since c is
  // below 100 here, the largest value written is 3 * 99 = 297. Scaling speed by dt below keeps the
  // pace independent of the frame rate.
  progressBar->setValue(3 * std::trunc(c));
  c += speed * static_cast<float>(dt);
}

// Completes the permission request made in start, which does not use the answer: a permission
// granted by the player is noticed when focus returns.
void SplashController::onFocus(bool focused) {
  if (focused && services_.device.permissions.granted(permission::postNotifications))
    EnableFirebaseNotifications();
}

void SplashController::AutoLogin() {
  if (signedIn(services_.prefs)) {
    tasks_.after(kLobbyDelay, [this] { Lobby(); });
    return;
  }
  // A player who is not signed in gets the slider, and Lobby is not scheduled, so the version
  // signal plays no part on this path.
  LoadIntro();
}

void SplashController::Lobby() {
  switch (signalForAppVersion) {
    case 1:
      services_.navigator.open(2);
      break;
    case -1:
      // The update window stays on screen; the player cannot continue.
      break;
    // Any signal other than 1 or -1 lands here, as when the version check failed or has not
    // answered yet. Home still opens, half a second later; once recursionCheck reaches 20, further
    // calls schedule nothing.
    default:
      if (recursionCheck < kMaxDeferredOpenings) {
        ++recursionCheck;
        tasks_.after(kHomeScreenDelay, [this] { LoadHomeScreen(); });
      }
      break;
  }
}

void SplashController::LoadIntro() {
  showWithParents(*sliderScreen);
}

void SplashController::LoadAuthScreen() {
  services_.navigator.open("Authentication");
}

void SplashController::LoadHomeScreen() {
  services_.navigator.open("Home");
}

Task<> SplashController::GetBots() {
  ServerApi api(services_);
  Outcome outcome = co_await api.send(api.form(api::getBots));
  if (outcome.failed()) {
    // A failure costs only the bot list: this runs as its own task, so the login timer and the
    // version check carry on.
    services_.log.error(outcome.errorDescription());
    co_return;
  }

  JsonReply reply(outcome.body);
  const JsonNode bots = reply["bots"];
  const std::size_t n = json::count(bots);
  GameManager& session = GameManager::Instance();
  // All three lists are made anew with n empty texts, so an index means the same bot in each and a
  // skipped bot keeps its place. A failed request has returned by now and leaves the earlier lists
  // as they were.
  session.botsName = std::vector<std::string>(n);
  session.botsImage = std::vector<std::string>(n);
  session.botid = std::vector<std::string>(n);

  for (std::size_t i = 0; i < n; ++i) {
    const JsonNode bot = bots[i];
    const auto username = json::optionalText(bot["username"]);
    const auto playerid = json::optionalText(bot["playerid"]);
    const auto photo = json::optionalText(bot["photo"]);
    services_.log.info("Get Bot " + username.value_or("") + " id " + playerid.value_or(""));
    // A missing playerid does not rule a bot out; it is stored as empty text.
    if (!username || !photo) {
      // The fresh lists already hold empty text at this index in all three.
      services_.log.warning("Bot at index " + std::to_string(i) + " is missing username or photo.");
      continue;
    }
    (*session.botsName)[i] = *username;
    (*session.botid)[i] = playerid.value_or("");
    // The start-up only makes sure each bot's picture can be fetched; the picture is not kept.
    StartLoadBotPic(*photo, [&log = services_.log, i](std::shared_ptr<const Picture> picture) {
      if (!picture) log.warning("Failed to load image for bot at index " + std::to_string(i) + ".");
    });
  }
}

// Gives each picture a task of its own, so GetBots goes on to the next bot without waiting for the
// download.
void SplashController::StartLoadBotPic(std::string url, PictureCallback callback) {
  tasks_.start(LoadBotPic(std::move(url), std::move(callback)));
}

// Each path that runs to its end calls the callback once: with null for a refused address, a
// failed request or an empty picture, otherwise with the picture. The parameters are taken by
// value because the coroutine can outlive its caller's variables across the co_await.
Task<> SplashController::LoadBotPic(std::string url, PictureCallback callback) {
  if (!isWebAddress(url)) {
    // Only http and https addresses reach a transport.
    services_.log.error("Network error: not a web address: " + url);
    callback(nullptr);
    co_return;
  }
  ServerApi::PictureResult result =
      co_await ServerApi(services_).loadPicture(std::move(url), Anchor::lowerLeft());
  if (result.failed) {
    services_.log.error("Network error: " + result.error);
    callback(nullptr);
    co_return;
  }
  // A request can succeed and still deliver no usable picture, so this is tested apart from
  // result.failed and logged with its own message.
  if (!result.picture || result.picture->empty()) {
    services_.log.error("Failed to download texture.");
    callback(nullptr);
    co_return;
  }
  callback(std::move(result.picture));
}

void SplashController::EnableFirebaseNotifications() {
  PushMessaging& push = services_.device.push;
  push.addTokenHandler([&log = services_.log](const std::string& token) { logToken(log, token); });
  push.addMessageHandler(
      [&log = services_.log](const PushMessage& message) { logMessage(log, message.title, message.body); });
}

// Writes the same log line as the handler registered with the push service, for callers that
// invoke the operation by name.
void SplashController::OnTokenReceived(std::string token) {
  logToken(services_.log, token);
}

void SplashController::OnMessageReceived(std::string title, std::string body) {
  logMessage(services_.log, title, body);
}

}  // namespace pv
