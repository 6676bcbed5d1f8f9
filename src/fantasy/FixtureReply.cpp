/*
 * Turns a fixture list reply into flat records while the parser runs, without building a document
 * tree. The parser calls ListReader for each token; a depth counter and a few flags tell it
 * whether the token is a root member, an element of "data" or a member of such an element. If a
 * wanted key holds an object or array, or "data" is an object, the reader only notes it, and
 * readFixtureList parses the text again through fromDocument.
 */
#include "fantasy/FixtureReply.h"

#include <optional>

#include "platform/json/Reading.h"

namespace pv::fantasy {

namespace {

// The order must match FixtureRecord::Key, because keyOf casts a position in this array to the
// enum and fromDocument uses it as the index into values.
constexpr std::array<std::string_view, FixtureRecord::kKeys> kKeyNames = {
    "id", "status", "ms", "matchType", "venue", "t1", "t2", "t1s", "t2s", "t1img", "t2img", "dateTimeGMT"};

std::optional<FixtureRecord::Key> keyOf(std::string_view name) {
  for (std::size_t i = 0; i < kKeyNames.size(); ++i)
    if (kKeyNames[i] == name) return static_cast<FixtureRecord::Key>(i);
  return std::nullopt;
}

// Follows the reply's structure: the root object, its "data" array, each element's members.
class ListReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::vector<FixtureRecord> records;
  bool needsDocument = false;

  bool null() override { return scalar("null"); }
  bool boolean(bool value) override { return scalar(value ? "true" : "false"); }
  bool number_integer(number_integer_t value) override { return scalar(std::to_string(value)); }
  bool number_unsigned(number_unsigned_t value) override { return scalar(std::to_string(value)); }
  // dump() gives the shortest JSON form, 1.5 as "1.5", where std::to_string would give "1.500000".
  bool number_float(number_float_t value, const string_t&) override { return scalar(Json(value).dump()); }
  bool string(string_t& value) override { return scalar(std::move(value)); }
  bool binary(binary_t&) override { return scalar(""); }

  bool start_object(std::size_t) override { return open(/*object=*/true); }
  bool start_array(std::size_t) override { return open(/*object=*/false); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(string_t& name) override {
    if (depth_ == 1) {
      topKey_ = name;
    } else if (depth_ == 3 && inElement_) {
      // A name outside kKeyNames leaves this empty, and the value that follows is then ignored.
      memberKey_ = keyOf(name);
    }
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  bool scalar(std::string text) {
    if (depth_ == 1 && rootIsObject_ && topKey_ == "data") {
      records.clear();  // a "data" that is no list lists nothing
    } else if (depth_ == 2 && inData_) {
      records.emplace_back();  // an element that is no object has none of the keys
    } else if (depth_ == 3 && inElement_ && memberKey_) {
      // A repeated key overwrites the earlier value, which is also what the document parser does.
      records.back().values[*memberKey_] = std::move(text);
      memberKey_.reset();
    }
    return true;
  }

  bool open(bool object) {
    if (depth_ == 0) {
      rootIsObject_ = object;
    } else if (depth_ == 1 && rootIsObject_ && topKey_ == "data") {
      // A later "data" stands in for an earlier one, as in the document; one that is an object
      // is read as the document reads it.
      records.clear();
      inData_ = !object;
      if (object) needsDocument = true;
    } else if (depth_ == 2 && inData_) {
      records.emplace_back();
      // An array inside "data" still gets a record, to keep the count and the positions, but its
      // contents are not read.
      inElement_ = object;
    } else if (depth_ == 3 && inElement_ && memberKey_) {
      needsDocument = true;
    }
    // While depth_ is 1 the reader is among the root's members, at 2 among the elements of "data",
    // at 3 among an element's members; deeper values match no branch.
    ++depth_;
    return true;
  }

  bool close() {
    // Lowered first, so the tests below see the level that is being returned to.
    --depth_;
    if (depth_ == 1) inData_ = false;
    if (depth_ == 2) inElement_ = false;
    if (depth_ == 2 || depth_ == 3) memberKey_.reset();
    return true;
  }

  int depth_ = 0;
  bool rootIsObject_ = false;
  bool inData_ = false;
  bool inElement_ = false;
  std::string topKey_;
  std::optional<FixtureRecord::Key> memberKey_;
};

std::vector<FixtureRecord> fromDocument(std::string_view replyText) {
  JsonReply reply(replyText);
  JsonNode data = reply["data"];
  std::vector<FixtureRecord> records(json::count(data));
  for (std::size_t i = 0; i < records.size(); ++i)
    for (std::size_t k = 0; k < kKeyNames.size(); ++k)
      records[i].values[k] = json::text(data[i][kKeyNames[k]]);
  return records;
}

}  // namespace

std::vector<FixtureRecord> readFixtureList(std::string_view replyText) {
  ListReader reader;
  const bool read = nlohmann::json::sax_parse(replyText.begin(), replyText.end(), &reader);
  // Records gathered before a syntax error are dropped, so a cut-off reply does not give a partial
  // list.
  if (!read) return {};
  if (reader.needsDocument) return fromDocument(replyText);
  return std::move(reader.records);
}

}  // namespace pv::fantasy
