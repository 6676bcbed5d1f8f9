/*
 * Chooses the per-user data folder and creates it. An empty path means neither variable held an
 * absolute path, and makePrivateFolder reports that as an error.
 */
#include "platform-desktop/device/DataFolder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace pv::desktop {

std::string defaultDataFolder(const char* xdgDataHome, const char* home) {
  // Relative values are passed over: "data" here with HOME "/home/u" gives
  // "/home/u/.local/share/pitchvale".
  if (xdgDataHome && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/pitchvale";
  if (home && home[0] == '/') return std::string(home) + "/.local/share/pitchvale";
  return {};
}

std::string defaultDataFolder() {
  return defaultDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

void makePrivateFolder(const std::string& path) {
  if (path.empty()) throw std::runtime_error("no data folder: set HOME or XDG_DATA_HOME, or give --data DIR");
  std::error_code error;
  const bool made = std::filesystem::create_directories(path, error);
  if (error || !std::filesystem::is_directory(path))
    throw std::runtime_error("cannot make the data folder " + path + (error ? ": " + error.message() : ""));
  // Only a folder created by this call is narrowed to its owner; an existing one keeps its mode.
  if (made) ::chmod(path.c_str(), 0700);
}

}  // namespace pv::desktop
