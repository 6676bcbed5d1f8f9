#include "home/Sharing.h"

namespace pv {

std::string invitationText(std::string_view referralCode, std::string_view downloadAddress) {
  // The wording is the service's own: typographic apostrophes, the blank before the full stop
  // after the app's name and the CR LF before the download line are all part of it.
  std::string text =
      "Hey! Want to make money online? Join me on Pitchvale . It\u2019s a secure and amazing app. Trust me, "
      "it\u2019s incredible. Use my referral code ";
  text += referralCode;
  text += ", and Get Bonus \r\nDownload the app now: ";
  text += downloadAddress;
  return text;
}

ShareIntent plainTextShare(std::string text, std::string chooserTitle) {
  ShareIntent intent;
  intent.action = "android.intent.action.SEND";
  intent.type = "text/plain";
  intent.extra = std::move(text);
  intent.chooser = std::move(chooserTitle);
  return intent;
}

}  // namespace pv
