/*
 * Maps setting names to string fields through one table. Loading walks the table and copies the
 * settings that are present, and the name check walks the same table, so the two cannot disagree
 * about which names exist.
 */
#include "core/StaticStrings.h"

#include <array>

namespace pv {

namespace {
// Pairs a setting's name with a pointer to the member it fills, which lets one loop assign any of
// the fields.
struct Member {
  std::string_view name;
  std::string StaticStrings::*field;
};
// A new field needs an entry here; without one it is neither filled from the settings nor
// recognised as a deployment setting.
constexpr std::array kMembers{
    Member{"baseURL", &StaticStrings::baseURL},
    Member{"paymentURl", &StaticStrings::paymentURl},
    Member{"AndroidPackageName", &StaticStrings::AndroidPackageName},
    Member{"ShareApkLink", &StaticStrings::ShareApkLink},
    Member{"SoundsKey", &StaticStrings::SoundsKey},
    Member{"MusicKey", &StaticStrings::MusicKey},
    Member{"otpServiceRoot", &StaticStrings::otpServiceRoot},
    Member{"otpClientId", &StaticStrings::otpClientId},
    Member{"otpClientSecret", &StaticStrings::otpClientSecret},
    Member{"supportChatAddress", &StaticStrings::supportChatAddress},
    Member{"contactPageAddress", &StaticStrings::contactPageAddress},
    Member{"infoPagesRoot", &StaticStrings::infoPagesRoot},
    Member{"PicURl", &StaticStrings::PicURl},
    Member{"WhatsappLink", &StaticStrings::WhatsappLink},
    Member{"FacebookLink", &StaticStrings::FacebookLink},
    Member{"YoutubeLink", &StaticStrings::YoutubeLink},
    Member{"PrivacyPolicyLink", &StaticStrings::PrivacyPolicyLink},
    Member{"ContactUSLink", &StaticStrings::ContactUSLink},
};
}  // namespace

StaticStrings StaticStrings::from(const Settings& settings) {
  StaticStrings strings;
  // A setting that is missing leaves its field at the default, and settings with names outside the
  // table are ignored.
  for (const auto& member : kMembers)
    if (auto it = settings.find(member.name); it != settings.end()) strings.*member.field = it->second;
  return strings;
}

// The match is exact and case-sensitive: "baseURL" is recognised, "baseUrl" is not.
bool isDeploymentSetting(std::string_view name) {
  for (const auto& member : kMembers)
    if (member.name == name) return true;
  return false;
}

}  // namespace pv
