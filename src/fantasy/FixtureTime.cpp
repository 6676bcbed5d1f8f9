/*
 * Reads a fixture's start time and words the time left until it. Parsing trims spaces, lets
 * scanIsoDateTime take the date and time, and then checks that what remains looks like a zone. The
 * countdown is plain integer division into a string the caller may reuse.
 */
#include "fantasy/FixtureTime.h"

#include <charconv>
#include <stdexcept>

#include "platform/task/IsoDateTime.h"

namespace pv::fantasy {

namespace {

void appendNumber(std::string& out, long long value) {
  // Enough for any 64-bit number with its sign, so the conversion cannot run out of room.
  char buffer[24];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)error;
  out.append(buffer, end);
}

}  // namespace

UtcTime parseFixtureStart(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  const auto scanned = scanIsoDateTime(text.substr(begin, end - begin));
  if (!scanned) throw std::invalid_argument("not a date and time: " + std::string(text));
  // What may follow is a zone designator, which the start time disregards.
  const std::string_view rest = scanned->rest;
  // The empty test must come first, since front() needs a character.
  const bool zone = rest.empty() || rest == "Z" || rest == " Z" || rest == "UTC" || rest == " UTC" ||
                    rest == " GMT" || rest.front() == '+' || rest.front() == '-';
  if (!zone) throw std::invalid_argument("not a date and time: " + std::string(text));
  return scanned->asWritten;
}

void writeCountdown(std::chrono::milliseconds remaining, std::string& out) {
  // Milliseconds are cut off, not rounded: 93784999 gives 93784 seconds, written as "1 days 2
  // hours 3 mins 4 secs".
  const long long total = remaining.count() / 1000;
  out.clear();
  appendNumber(out, total / 86400);
  out += " days ";
  appendNumber(out, total / 3600 % 24);
  out += " hours ";
  appendNumber(out, total / 60 % 60);
  out += " mins ";
  appendNumber(out, total % 60);
  out += " secs";
}

std::string countdownText(std::chrono::milliseconds remaining) {
  std::string text;
  writeCountdown(remaining, text);
  return text;
}

}  // namespace pv::fantasy
