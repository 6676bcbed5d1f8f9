#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/Services.h"

namespace pv {

// The deployment settings the build was configured with (deploy/*.json).
const Settings& buildDeployment();
// The installed application's version text, a build setting.
std::string_view buildAppVersion();

// The configuration record: fixed settings of a deployment, read by name.
struct StaticStrings {
  std::string baseURL;
  std::string paymentURl;
  std::string AndroidPackageName = "com.ludo.kestrelmoor";
  std::string ShareApkLink;
  std::string SoundsKey = "EnableSounds";
  std::string MusicKey = "EnableSounds";

  std::string otpServiceRoot;
  std::string otpClientId;
  std::string otpClientSecret;
  std::string supportChatAddress;
  std::string contactPageAddress;
  std::string infoPagesRoot;
  std::string PicURl;

  // The menu's link settings; empty unless the deployment sets them.
  std::string WhatsappLink;
  std::string FacebookLink;
  std::string YoutubeLink;
  std::string PrivacyPolicyLink;
  std::string ContactUSLink;

  static StaticStrings from(const Settings& settings);
};

// The names a deployment file may set; anything else in one is a mistake.
bool isDeploymentSetting(std::string_view name);

}  // namespace pv
