/*
 * Finds the time zone by trying three sources in turn, falling through to the next whenever one is
 * missing or gives an unusable name.
 */
#include "platform-desktop/device/DesktopInfo.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace pv::desktop {

namespace {

bool looksLikeZone(const std::string& name) {
  return !name.empty() && name.find("..") == std::string::npos && name.front() != '/';
}

}  // namespace

std::string systemTimeZone() {
  if (const char* tz = std::getenv("TZ"); tz && *tz) {
    // POSIX allows a colon before the name, as in ":Europe/Berlin"; it is not part of the zone.
    std::string name = tz[0] == ':' ? tz + 1 : tz;
    if (looksLikeZone(name)) return name;
  }
  if (std::ifstream file("/etc/timezone"); file) {
    std::string name;
    std::getline(file, name);
    if (looksLikeZone(name)) return name;
  }
  std::error_code error;
  const auto target = std::filesystem::read_symlink("/etc/localtime", error).string();
  if (!error) {
    const std::size_t at = target.find("zoneinfo/");
    // "zoneinfo/" is 9 characters, so "../usr/share/zoneinfo/Europe/Berlin" gives "Europe/Berlin";
    // the leading ".." is cut off before the check.
    if (at != std::string::npos && looksLikeZone(target.substr(at + 9))) return target.substr(at + 9);
  }
  return "UTC";
}

}  // namespace pv::desktop
