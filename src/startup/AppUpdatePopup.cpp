#include "startup/AppUpdatePopup.h"

#include "core/ServerApi.h"
#include "platform/device/Device.h"
#include "platform/json/Reading.h"
#include "platform/log/Log.h"
#include "platform/runtime/Services.h"
#include "platform/ui/Screen.h"
#include "startup/NumberText.h"
#include "startup/SplashController.h"

namespace pv {

namespace {
// Versions are single decimal numbers, compared as numbers: "1.10" reads as 1.1. A version text
// that is absent or not one number ends the check with an error and decides nothing.
double versionNumber(const std::optional<std::string>& text, std::string_view what) {
  if (!text) throw std::invalid_argument(std::string(what) + " is missing");
  return json::strictDecimal(*text);
}
}  // namespace

void AppUpdatePopup::bind(Binder& b) {
  b.widget("button", button);
}

void AppUpdatePopup::registerOperations(OperationTable& ops) {
  ops.add("CheckVersion", this, &AppUpdatePopup::CheckVersion);
}

void AppUpdatePopup::startCheck(SplashController& splash) {
  authObjectUsed = &splash;
  tasks_.restart("version", CheckVersion());
}

Task<> AppUpdatePopup::CheckVersion() {
  if (!authObjectUsed) authObjectUsed = screen_.find<SplashController>();
  ServerApi api(services_);
  Outcome outcome = co_await api.send(api.get(api::checkAppVersion));
  services_.log.info(outcome.body);
  if (outcome.failed()) {
    services_.log.error(outcome.errorDescription());
    co_return;
  }

  JsonReply reply(outcome.body);
  const JsonNode gameconfig = reply["gameconfig"];
  const double server = versionNumber(json::optionalText(gameconfig["app_version"]), "app_version");
  const double installed = versionNumber(services_.device.info.appVersion(), "the installed version");
  services_.log.info("Api json node--->" + shortestText(server) + "," + shortestText(installed));

  if (!authObjectUsed) co_return;
  if (server > installed) {
    showWithParents(*object());
    authObjectUsed->signalForAppVersion = -1;
    offerDownload(json::optionalText(gameconfig["website_url"]));
  } else {
    authObjectUsed->signalForAppVersion = 1;
  }
}

void AppUpdatePopup::offerDownload(std::optional<std::string> address) {
  if (buttonHandler_) button->on_tap.disconnect(*buttonHandler_);
  buttonHandler_.reset();
  if (!address) return;
  // The address comes from the server: only a web page goes to the system opener, which gets it as
  // one argument and never through a shell.
  buttonHandler_ = button->on_tap.connect([&services = services_, url = *address] {
    if (!isWebAddress(url)) {
      services.log.warning("Update page is not a web address: " + url);
      return;
    }
    services.device.opener.open(url);
  });
}

}  // namespace pv
