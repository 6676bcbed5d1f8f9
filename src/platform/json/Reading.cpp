/*
 * Reads values from JSON replies and from plain text, leniently or strictly. JsonReply owns the
 * parsed document, and a JsonNode only points into it, so a node must not be used after its reply
 * is destroyed or moved. Lookups on an absent node or the wrong kind of value give another absent
 * node, which lets lookups be chained without checks. The lenient readings then end in a default
 * such as 0 or empty text, while the strict parses throw. Both decimal readings share
 * parseDecimal, and both strict integer parses share strictInt64.
 */
#include "platform/json/Reading.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace pv {

JsonNode JsonNode::operator[](std::string_view key) const {
  if (!node_ || !node_->is_object()) return {};
  auto it = node_->find(key);
  if (it == node_->end()) return {};
  return JsonNode(&*it);
}

JsonNode JsonNode::operator[](std::size_t index) const {
  if (!node_ || !node_->is_array() || index >= node_->size()) return {};
  return JsonNode(&(*node_)[index]);
}

JsonReply::JsonReply(std::string_view text) {
  // With exceptions off, malformed text gives a discarded value instead of throwing.
  doc_ = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  valid_ = !doc_.is_discarded();
  // Replaces the discarded marker with JSON null, so document() still returns an ordinary value
  // for bad text.
  if (!valid_) doc_ = Json();
}

namespace json {
namespace {

std::string_view trimBlanks(std::string_view text) {
  auto isBlank = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// A plain decimal number: optional sign, digits with an optional fraction, optional exponent.
// Rejects what from_chars would also take (inf, nan) and what it would half-read (0x1A).
bool isPlainDecimal(std::string_view text, bool allowExponent) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i, ++digits;
  }
  // A digit on either side of the point is enough: "5." and ".5" pass, while "." and "-" stop
  // here.
  if (digits == 0) return false;
  if (allowExponent && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == text.size();
}

std::optional<double> parseDecimal(std::string_view text) {
  if (!isPlainDecimal(text, /*allowExponent=*/true)) return std::nullopt;
  bool negative = false;
  // from_chars does not accept a leading plus, so the sign is taken off first and applied at the
  // end. front() is valid because the check above guarantees at least one digit.
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (end != text.data() + text.size()) return std::nullopt;
  // A value too large for a double, such as 1e999, becomes infinity; saturate then reads it as 0
  // and strictDecimal throws.
  if (error == std::errc::result_out_of_range)
    value = std::numeric_limits<double>::infinity();
  else if (error != std::errc())
    return std::nullopt;
  return negative ? -value : value;
}

std::int32_t saturate(double value) {
  if (std::isnan(value) || std::isinf(value)) return 0;
  value = std::trunc(value);
  // The limits are compared as doubles before the cast, because casting an out-of-range double to
  // an integer is undefined. Thus 3000000000 gives 2147483647, and -2.7, already truncated, gives
  // -2.
  if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::string text(JsonNode node) {
  if (node.absent()) return {};
  const Json& value = *node.get();
  if (value.is_string()) return value.get<std::string>();
  return value.dump();
}

std::optional<std::string> optionalText(JsonNode node) {
  if (node.absent() || node.get()->is_null()) return std::nullopt;
  return text(node);
}

std::int32_t wholeNumberOfText(std::string_view value) {
  auto parsed = parseDecimal(trimBlanks(value));
  return parsed ? saturate(*parsed) : 0;
}

// Goes through the value's text, so the number 12.9 and the string " 12.9 " both give 12; true,
// arrays and objects fail the decimal check and give 0.
std::int32_t wholeNumber(JsonNode node) {
  if (node.absent() || node.get()->is_null()) return 0;
  return wholeNumberOfText(text(node));
}

bool isNull(JsonNode node) {
  return node.present() && node.get()->is_null();
}

bool equals(JsonNode node, std::string_view expected) {
  return node.present() && node.get()->is_string() && node.get()->get_ref<const std::string&>() == expected;
}

std::size_t count(JsonNode node) {
  if (node.absent()) return 0;
  const Json& value = *node.get();
  return (value.is_array() || value.is_object()) ? value.size() : 0;
}

bool isTrue(JsonNode node) {
  return node.present() && node.get()->is_boolean() && node.get()->get<bool>();
}

std::string render(JsonNode node) {
  return node.absent() ? std::string() : node.get()->dump();
}

std::int64_t strictInt64(std::string_view value) {
  std::string_view digits = value;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // Empty text and a lone sign have no digits and are refused, as are blanks, which the strict
  // parses do not trim.
  bool valid = !digits.empty();
  for (char c : digits) valid = valid && isDigit(c);
  if (!valid) throw std::invalid_argument("not a whole number: \"" + std::string(value) + "\"");
  std::uint64_t magnitude = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  // The negative range reaches one further than the positive one: 9223372036854775808 is accepted
  // only after a minus sign. The magnitude is unsigned so that it can hold this value.
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
  if (error == std::errc::result_out_of_range || magnitude > limit)
    throw std::out_of_range("whole number out of range: \"" + std::string(value) + "\"");
  // 2 to the power 63 does not fit a signed 64-bit integer, so the minimum is returned directly
  // instead of being negated.
  if (negative)
    return magnitude == limit ? std::numeric_limits<std::int64_t>::min()
                              : -static_cast<std::int64_t>(magnitude);
  return static_cast<std::int64_t>(magnitude);
}

std::int32_t strictInt(std::string_view value) {
  const std::int64_t wide = strictInt64(value);
  if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max())
    throw std::out_of_range("whole number out of range: \"" + std::string(value) + "\"");
  return static_cast<std::int32_t>(wide);
}

// Unlike wholeNumberOfText it does not trim, so " 1.5" throws, while "1e3" gives 1000.
double strictDecimal(std::string_view value) {
  auto parsed = parseDecimal(value);
  if (!parsed || std::isinf(*parsed))
    throw std::invalid_argument("not a decimal number: \"" + std::string(value) + "\"");
  return *parsed;
}

// Steps from lead byte to lead byte without checking the bytes between. A two-byte letter followed
// by a four-byte emoji gives 1 + 2 = 3 units.
std::size_t utf16Length(std::string_view utf8) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i]);
    std::size_t length = 1;
    if (lead >= 0xF0 && lead < 0xF8)
      length = 4;
    else if (lead >= 0xE0)
      length = 3;
    else if (lead >= 0xC0)
      length = 2;
    // Characters beyond the basic plane take a surrogate pair; a broken sequence counts as one
    // replacement character, as a decoder would show it.
    if (i + length > utf8.size()) length = 1;
    units += (length == 4) ? 2 : 1;
    i += length;
  }
  return units;
}

}  // namespace json
}  // namespace pv
