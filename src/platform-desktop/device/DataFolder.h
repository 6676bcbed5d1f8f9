#pragma once

#include <string>

namespace pv::desktop {

// The app's private folder on a desktop: "$XDG_DATA_HOME/pitchvale", or "~/.local/share/pitchvale"
// where XDG_DATA_HOME is unset or not an absolute path (as the XDG base directory rules say).
// Empty when neither variable gives a folder.
std::string defaultDataFolder(const char* xdgDataHome, const char* home);
std::string defaultDataFolder();

// Makes the folder and its parents; the app's own folder is readable by its user only, since it
// holds the session. Throws std::runtime_error naming the folder when it cannot.
void makePrivateFolder(const std::string& path);

}  // namespace pv::desktop
