/*
 * Reads the kept identifier and makes and stores a new one when the file is absent or its content
 * is malformed.
 */
#include "platform-desktop/device/DeviceIdentity.h"

#include <algorithm>
#include <random>

#include "platform/store/PrivateStorage.h"

namespace pv::desktop {

namespace {
constexpr const char* kFile = "device-id";
}

bool isDeviceIdentifier(const std::string& text) {
  // Lower case only, matching the digits deviceIdentifier() writes; a kept file with capitals
  // would be replaced.
  return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

std::string deviceIdentifier(PrivateStorage& storage) {
  if (auto kept = storage.read(kFile)) {
    std::string text = *kept;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (isDeviceIdentifier(text)) return text;
  }
  std::random_device source;
  std::uniform_int_distribution<int> digit(0, 15);
  std::string made;
  // Each digit carries 4 random bits, 128 in all.
  for (int i = 0; i < 32; ++i) made.push_back("0123456789abcdef"[digit(source)]);
  storage.writeAtomically(kFile, made + "\n");
  return made;
}

}  // namespace pv::desktop
