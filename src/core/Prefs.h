#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/store/PreferenceStore.h"

namespace pv {

// A stored preference holding text; `fallback` is what a read gives when it was never written.
struct TextPref {
  std::string_view key;
  std::string_view fallback = {};
  std::string read(const PreferenceStore& store) const { return store.getString(key, fallback); }
  void write(PreferenceStore& store, std::string value) const { store.setString(key, std::move(value)); }
};

struct IntPref {
  std::string_view key;
  std::int32_t fallback = 0;
  std::int32_t read(const PreferenceStore& store) const { return store.getInt(key, fallback); }
  std::int32_t read(const PreferenceStore& store, std::int32_t otherFallback) const {
    return store.getInt(key, otherFallback);
  }
  void write(PreferenceStore& store, std::int32_t value) const { store.setInt(key, value); }
};

// Every key the client stores, with its type and its readers' default.
namespace prefs {
inline constexpr TextPref PID{"PID"};
inline constexpr TextPref pitchvale{"pitchvale"};
inline constexpr TextPref g_name{"g_name"};
inline constexpr TextPref KYC{"KYC"};
inline constexpr TextPref WB{"WB"};
inline constexpr IntPref MW{"MW", 0};
inline constexpr TextPref pic_url{"pic_url"};
inline constexpr TextPref pic_name{"pic_name"};
inline constexpr TextPref IP{"IP"};
inline constexpr TextPref Location{"Location"};
inline constexpr TextPref FANID{"FANID"};
inline constexpr TextPref TEAMID{"TEAMID"};
inline constexpr IntPref Local_key{"Local_key", 1};
inline constexpr IntPref SoundEnabled{"SoundEnabled", 0};
// Read twice when the settings open: first with 0, then with 1 as the default.
inline constexpr IntPref MusicEnabled{"MusicEnabled", 1};
inline constexpr IntPref VibEnabled{"VibEnabled", 0};
inline constexpr IntPref ToggleState{"ToggleState", 0};
inline constexpr IntPref EnableSounds{"EnableSounds", 0};  // never written
inline constexpr IntPref EN{"EN", 0};                      // never written
inline constexpr TextPref g_email{"g_email"};              // never written
inline constexpr TextPref phone{"phone"};                  // never written
inline constexpr TextPref name{"name"};                    // never written
// Written and read by no part of the client.
inline constexpr IntPref Coins{"Coins", 0};
inline constexpr TextPref CONTEST_ID{"CONTEST_ID"};
inline constexpr TextPref CONTEST_ENTRY{"CONTEST_ENTRY"};
inline constexpr IntPref GameRated{"GameRated", 0};
inline constexpr TextPref Bank2{"Bank2"};
}  // namespace prefs

// Signed in: "PID" and "pitchvale" both non-empty.
bool signedIn(const PreferenceStore& store);

}  // namespace pv
