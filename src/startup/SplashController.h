#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Controller.h"

namespace pv {

struct PushMessage;

// The start-up controller. Inactive until the environment checks pass; then it fills the progress
// bar, fetches the bot list, asks for the notification and location permissions, and decides
// where the player goes: the introduction (not signed in), the home screen (signed in), or
// nowhere while an update is required.
class SplashController : public Controller {
 public:
  using PictureCallback = std::function<void(std::shared_ptr<const Picture>)>;

  using Controller::Controller;
  std::string_view typeName() const override { return "SplashController"; }
  void bind(Binder& b) override;
  void registerOperations(OperationTable& ops) override;
  void start() override;
  void update(double dt) override;
  void onFocus(bool focused) override;

  void AutoLogin();
  void Lobby();
  void LoadIntro();
  void LoadAuthScreen();
  void LoadHomeScreen();
  Task<> GetBots();
  void StartLoadBotPic(std::string url, PictureCallback callback);
  // Calls `callback` exactly once: with the picture, or with none when the fetch failed.
  Task<> LoadBotPic(std::string url, PictureCallback callback);
  void EnableFirebaseNotifications();
  void OnTokenReceived(std::string token);
  void OnMessageReceived(std::string title, std::string body);

  Widget* sliderScreen = nullptr;
  ProgressBar* progressBar = nullptr;
  float c = 0;
  float speed = 20;
  // 0 undecided, 1 current, -1 update required; only the version check sets it.
  std::int32_t signalForAppVersion = 0;
  std::int32_t recursionCheck = 0;
};

}  // namespace pv
