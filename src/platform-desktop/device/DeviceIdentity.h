#pragma once

#include <string>

namespace pv {
class PrivateStorage;
}

namespace pv::desktop {

// The device's unique identifier on a desktop: 32 random hexadecimal digits, made the first time it
// is asked for and kept in the app's private folder, so it stays the same from run to run.
std::string deviceIdentifier(PrivateStorage& storage);

bool isDeviceIdentifier(const std::string& text);

}  // namespace pv::desktop
