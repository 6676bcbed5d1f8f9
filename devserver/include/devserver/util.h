// Small helpers shared by the devserver's handlers, seed and admin commands.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace devserver {

// Ordered, so replies keep the member order they were written in.
using Json = nlohmann::ordered_json;

// "YYYY-MM-DDTHH:MM:SS" in UTC, the form the fixture lists carry.
std::string formatIsoUtc(int64_t unixSeconds);
// "YYYY-MM-DD HH:MM:SS" in UTC, the form histories and league times are shown in.
std::string formatDisplayUtc(int64_t unixSeconds);

std::string trim(std::string_view text);
std::string toLower(std::string_view text);

// Optional sign and decimal digits only, surrounding blanks allowed; nothing else passes.
std::optional<int64_t> parseWhole(std::string_view text);

// Fantasy points are kept in tenths; "54", "54.5".
std::string formatPoints(int64_t tenths);

std::string htmlEscape(std::string_view text);

// Hex digits from the operating system's random source.
std::string randomHex(std::size_t digits);
// A whole number in [low, high] from the operating system's random source.
int64_t randomBetween(int64_t low, int64_t high);

// Deterministic generator for seeding and scoring, so a data folder seeded twice looks the same.
class SplitMix {
 public:
  explicit SplitMix(uint64_t seed) : state_(seed) {}
  uint64_t next();
  // Uniform enough for seeding: [low, high].
  int64_t between(int64_t low, int64_t high);

 private:
  uint64_t state_;
};

}  // namespace devserver
