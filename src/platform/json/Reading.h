#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace pv {

// Replies are kept in reply order, so rendering a node back to text keeps the server's order.
using Json = nlohmann::ordered_json;

// A position in a reply that may be absent (a missing key, an index out of range, a reply that
// was not JSON). Every reading below is defined for absent nodes, so a bad reply is read like an
// empty one instead of crashing.
class JsonNode {
 public:
  JsonNode() = default;
  explicit JsonNode(const Json* node) : node_(node) {}
  explicit JsonNode(const Json& node) : node_(&node) {}

  bool absent() const { return node_ == nullptr; }
  bool present() const { return node_ != nullptr; }
  const Json* get() const { return node_; }

  // Member of an object; absent for anything else.
  JsonNode operator[](std::string_view key) const;
  // Element of an array, from 0; absent when out of range or not an array.
  JsonNode operator[](std::size_t index) const;
  JsonNode at(std::size_t index) const { return (*this)[index]; }

 private:
  const Json* node_ = nullptr;
};

// A parsed reply. Text that is not JSON gives a reply whose root is absent.
class JsonReply {
 public:
  explicit JsonReply(std::string_view text);
  bool valid() const { return valid_; }
  JsonNode root() const { return valid_ ? JsonNode(&doc_) : JsonNode(); }
  JsonNode operator[](std::string_view key) const { return root()[key]; }
  const Json& document() const { return doc_; }

 private:
  Json doc_;
  bool valid_ = false;
};

namespace json {

// As text: a string as is, a number or true/false as its JSON text, JSON null as "null", an
// absent node as empty text. Arrays and objects give their compact JSON text.
std::string text(JsonNode node);
// As optional text: like text, but JSON null and absent give no text.
std::optional<std::string> optionalText(JsonNode node);
// As whole number: the value's text read as a decimal floating number (invariant format, blanks
// around allowed), truncated toward zero and saturated to 32 bits; anything else gives 0.
std::int32_t wholeNumber(JsonNode node);
// The lenient whole-number reading of a text, as used on a value's text.
std::int32_t wholeNumberOfText(std::string_view text);
bool isNull(JsonNode node);
// True only for a string value with exactly this text.
bool equals(JsonNode node, std::string_view expected);
// Elements of an array or members of an object; 0 for anything else.
std::size_t count(JsonNode node);
// True only for a JSON true.
bool isTrue(JsonNode node);

// Compact JSON text of a node in its stored order; empty text for an absent node.
std::string render(JsonNode node);

// Strict parses: the whole text must be the number (optional sign, decimal digits, in range for
// the integer; a plain decimal number for the decimal). Anything else throws std::invalid_argument
// or std::out_of_range, which ends the task that asked. Neither depends on the process locale.
std::int32_t strictInt(std::string_view text);
std::int64_t strictInt64(std::string_view text);
double strictDecimal(std::string_view text);

// Number of UTF-16 code units of a UTF-8 text: the "characters" of a reply length.
std::size_t utf16Length(std::string_view utf8);

}  // namespace json
}  // namespace pv
