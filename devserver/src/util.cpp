/*
 * Helpers for text, time and random numbers. Both public time formats go through one UTC
 * formatter, and parseWhole relies on trim. randomHex and randomBetween draw from the system's
 * random device, while SplitMix carries its own state and repeats its sequence when started from
 * the same one.
 */
#include "devserver/util.h"

#include <cctype>
#include <ctime>
#include <random>

namespace devserver {

namespace {

std::string formatUtc(int64_t unixSeconds, const char* format) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  // Both formats need 19 characters for a four-digit year. strftime returns 0 when the text does
  // not fit, which would give an empty string.
  char buffer[32];
  std::size_t n = std::strftime(buffer, sizeof buffer, format, &tm);
  return std::string(buffer, n);
}

}  // namespace

std::string formatIsoUtc(int64_t unixSeconds) {
  return formatUtc(unixSeconds, "%Y-%m-%dT%H:%M:%S");
}

std::string formatDisplayUtc(int64_t unixSeconds) {
  return formatUtc(unixSeconds, "%Y-%m-%d %H:%M:%S");
}

// The casts matter because std::isspace is undefined for negative char values.
std::string trim(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return std::string(text.substr(begin, end - begin));
}

std::string toLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::optional<int64_t> parseWhole(std::string_view text) {
  std::string t = trim(text);
  if (t.empty()) return std::nullopt;
  std::size_t i = 0;
  bool negative = false;
  if (t[0] == '+' || t[0] == '-') {
    negative = t[0] == '-';
    i = 1;
  }
  // At most fifteen digits keep the value below 10^15, so the arithmetic cannot overflow int64_t.
  // A lone sign is refused as well.
  if (i == t.size() || t.size() - i > 15) return std::nullopt;
  int64_t value = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return std::nullopt;
    value = value * 10 + (t[i] - '0');
  }
  return negative ? -value : value;
}

std::string formatPoints(int64_t tenths) {
  // The sign is kept apart because -5 / 10 is 0 and would lose it: -5 gives -0.5, -125 gives -12.5
  // and 40 gives 4.
  std::string sign = tenths < 0 ? "-" : "";
  int64_t a = tenths < 0 ? -tenths : tenths;
  std::string out = sign + std::to_string(a / 10);
  if (a % 10 != 0) out += "." + std::to_string(a % 10);
  return out;
}

std::string htmlEscape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string randomHex(std::size_t digits) {
  static const char* hex = "0123456789abcdef";
  std::random_device device;
  std::string out;
  out.reserve(digits);
  while (out.size() < digits) {
    unsigned int r = device();
    for (int k = 0; k < 8 && out.size() < digits; ++k) {
      out += hex[r & 0xF];
      r >>= 4;
    }
  }
  return out;
}

int64_t randomBetween(int64_t low, int64_t high) {
  std::random_device device;
  std::uniform_int_distribution<int64_t> pick(low, high);
  return pick(device);
}

uint64_t SplitMix::next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

int64_t SplitMix::between(int64_t low, int64_t high) {
  // Needs low <= high. For 1 to 6 the span is 6, the remainder 0 to 5 and the result 1 to 6.
  uint64_t span = static_cast<uint64_t>(high - low) + 1;
  return low + static_cast<int64_t>(next() % span);
}

}  // namespace devserver
