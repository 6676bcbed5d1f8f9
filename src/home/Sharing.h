#pragma once

#include <string>
#include <string_view>

#include "platform/device/Sharing.h"

namespace pv {

// The invitation a player shares: the referral code on screen and the download address.
std::string invitationText(std::string_view referralCode, std::string_view downloadAddress);

// A send intent for a plain text, shown in a chooser with that title.
ShareIntent plainTextShare(std::string text, std::string chooserTitle);

}  // namespace pv
