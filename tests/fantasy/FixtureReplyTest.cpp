/*
 * Checks the one-pass fixture reader against a slower reading of the same text through the JSON
 * document. Both get the same replies, and their records must agree in number and in each value,
 * so the document's reading rules are the reference for odd input too.
 */
#include <gtest/gtest.h>

#include "fantasy/FixtureReply.h"
#include "platform/json/Reading.h"

namespace pv::fantasy {
namespace {

// What the reading rules give through the document, key by key.
std::vector<FixtureRecord> throughDocument(std::string_view text) {
  // The order must match the order of FixtureRecord::values, and there must be kKeys names, since
  // the loop below uses one index for both.
  static constexpr std::string_view names[] = {"id", "status", "ms",  "matchType", "venue", "t1",
                                               "t2", "t1s",    "t2s", "t1img",     "t2img", "dateTimeGMT"};
  JsonReply reply(text);
  JsonNode data = reply["data"];
  std::vector<FixtureRecord> records(json::count(data));
  for (std::size_t i = 0; i < records.size(); ++i)
    for (std::size_t k = 0; k < FixtureRecord::kKeys; ++k)
      records[i].values[k] = json::text(data[i][names[k]]);
  return records;
}

TEST(FixtureReply, TheOnePassReadingGivesWhatTheDocumentGives) {
  // Beyond plain rows these cover numbers, null and booleans as values, a nested "id", elements
  // that are not objects, a repeated "data" key, and text that is cut short or empty.
  const char* replies[] = {
      R"({"data": [{"id": "1", "status": "NS", "t1": "India", "dateTimeGMT": "2027-01-10T14:00:00"}]})",
      R"({"data": [{"id": 17, "t1s": 187.5, "t2s": -3, "ms": null, "venue": true, "t1img": ""}]})",
      R"({"data": [{"id": "1", "extra": {"nested": [1, 2, {"id": "x"}]}, "t2": "Australia"}, 5, [1, 2], null]})",
      R"({"data": [{"id": "1"}], "data": [{"id": "2"}, {"id": "3"}]})",
      R"({"data": [{"id": "1"}], "data": null})",
      R"({"message": "no fixtures"})",
      R"({"data": {"id": "1", "t1": "India"}})",
      R"({"data": [{"venue": {"name": "Eden Gardens"}, "id": "9"}]})",
      R"({"data": [{"t1": "Mumbai \"MI\" Indians", "t2": "Chennai\u00a0Kings", "id": 1e3}]})",
      R"([{"id": "1"}])",
      R"({"data": [{"id": "1"})",
      "not json at all",
      "",
  };
  for (const char* reply : replies) {
    SCOPED_TRACE(reply);
    const auto fast = readFixtureList(reply);
    const auto reference = throughDocument(reply);
    // Stops this test on a size mismatch, because the loop below indexes both lists by the length
    // of one.
    ASSERT_EQ(fast.size(), reference.size());
    for (std::size_t i = 0; i < fast.size(); ++i)
      EXPECT_EQ(fast[i].values, reference[i].values) << "element " << i;
  }
}

}  // namespace
}  // namespace pv::fantasy
