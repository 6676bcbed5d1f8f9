/*
 * Pins down how loosely typed JSON replies are read. The lenient readings take a node of whatever
 * shape and fall back to an empty text, 0 or no value, while the strict parses take a text and
 * throw unless the whole of it is a number. Most lenient cases run from one table over one shared
 * reply; the other tests cover indexing, rendering, invalid replies, the locale and text length.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <stdexcept>

#include "platform/json/Reading.h"

namespace pv {
namespace {

// One reply holds a value of every shape the readings meet.
const char* kReply = R"({
  "int": 12, "frac": 12.9, "neg": -3.7, "exp": 1e2, "textNum": "12", "textFrac": "12.9",
  "textNeg": " -3.7 ", "textExp": "1e2", "word": "abc", "nothing": null, "yes": true,
  "huge": 1e12, "tiny": -1e12, "hugeText": "99999999999", "hex": "0x1A", "inf": "inf", "nan": "NaN",
  "list": [1, 2, 3], "obj": {"a": 1, "b": 2}, "empty": ""
})";

struct Cell {
  const char* key;
  const char* asText;
  // False for both null and an absent key, though null still reads as the text "null". An empty
  // string does count as a value.
  bool hasOptional;
  // Fractions are cut towards zero, so -3.7 gives -3, and numbers beyond the int range stop at its
  // limits. Numeric text reads like a number, even with spaces around it; hex, "inf", "NaN", words
  // and true give 0.
  int wholeNumber;
  // True for an explicit null only, which tells it apart from an absent key.
  bool null;
};

TEST(JsonReading, EveryCellOfTheTable) {
  JsonReply reply(kReply);
  ASSERT_TRUE(reply.valid());
  const Cell cells[] = {
      {"int", "12", true, 12, false},
      {"frac", "12.9", true, 12, false},
      {"neg", "-3.7", true, -3, false},
      {"exp", "100.0", true, 100, false},
      {"textNum", "12", true, 12, false},
      {"textFrac", "12.9", true, 12, false},
      {"textNeg", " -3.7 ", true, -3, false},
      {"textExp", "1e2", true, 100, false},
      {"word", "abc", true, 0, false},
      {"nothing", "null", false, 0, true},
      {"yes", "true", true, 0, false},
      {"huge", "1000000000000.0", true, std::numeric_limits<int>::max(), false},
      {"tiny", "-1000000000000.0", true, std::numeric_limits<int>::min(), false},
      {"hugeText", "99999999999", true, std::numeric_limits<int>::max(), false},
      {"hex", "0x1A", true, 0, false},
      {"inf", "inf", true, 0, false},
      {"nan", "NaN", true, 0, false},
      {"empty", "", true, 0, false},
      {"absent", "", false, 0, false},
  };
  for (const Cell& cell : cells) {
    SCOPED_TRACE(cell.key);
    JsonNode node = reply[cell.key];
    EXPECT_EQ(json::text(node), cell.asText);
    EXPECT_EQ(json::optionalText(node).has_value(), cell.hasOptional);
    if (cell.hasOptional) {
      EXPECT_EQ(*json::optionalText(node), cell.asText);
    }
    EXPECT_EQ(json::wholeNumber(node), cell.wholeNumber);
    EXPECT_EQ(json::isNull(node), cell.null);
  }
}

TEST(JsonReading, EqualityCountAndIndex) {
  JsonReply reply(kReply);
  EXPECT_TRUE(json::equals(reply["word"], "abc"));
  EXPECT_FALSE(json::equals(reply["word"], "ABC"));
  EXPECT_FALSE(json::equals(reply["int"], "12"));  // a number is not the text "12"
  EXPECT_FALSE(json::equals(reply["nothing"], "null"));
  EXPECT_FALSE(json::equals(reply["absent"], ""));

  EXPECT_EQ(json::count(reply["list"]), 3u);
  EXPECT_EQ(json::count(reply["obj"]), 2u);
  EXPECT_EQ(json::count(reply["nothing"]), 0u);
  EXPECT_EQ(json::count(reply["absent"]), 0u);
  EXPECT_EQ(json::count(reply["word"]), 0u);

  EXPECT_EQ(json::wholeNumber(reply["list"][2]), 3);
  // An index past the end gives an absent node, and so does a numeric index into an object or into
  // a node already absent. Chained lookups therefore need no check at each step.
  EXPECT_TRUE(reply["list"][3].absent());
  EXPECT_TRUE(reply["obj"][0].absent());
  EXPECT_TRUE(reply["absent"][0].absent());
  EXPECT_EQ(json::text(reply["list"][7]), "");
}

// An invalid reply can still be queried: lookups give the same defaults as a missing key does.
TEST(JsonReading, ReplyThatIsNotJsonReadsAsEmpty) {
  JsonReply reply("<html>502 Bad Gateway</html>");
  EXPECT_FALSE(reply.valid());
  EXPECT_EQ(json::text(reply["message"]), "");
  EXPECT_EQ(json::wholeNumber(reply["playcoin"]), 0);
  EXPECT_EQ(json::count(reply["bots"]), 0u);
}

// The keys are deliberately out of alphabetical order, so a sorting object type would fail here.
// The output is compact, and a missing node renders as nothing, not as "null".
TEST(JsonReading, RenderKeepsReplyOrder) {
  JsonReply reply(R"({"zeta": 1, "alpha": {"y": [1, "two"], "b": null}})");
  EXPECT_EQ(json::render(reply.root()), R"({"zeta":1,"alpha":{"y":[1,"two"],"b":null}})");
  EXPECT_EQ(json::render(reply["alpha"]["y"]), R"([1,"two"])");
  EXPECT_EQ(json::render(reply["missing"]), "");
}

TEST(JsonReading, StrictParsesAcceptOnlyTheWholeNumber) {
  EXPECT_EQ(json::strictInt("30"), 30);
  EXPECT_EQ(json::strictInt("-7"), -7);
  EXPECT_EQ(json::strictInt("+7"), 7);
  EXPECT_EQ(json::strictInt("2147483647"), 2147483647);
  EXPECT_EQ(json::strictInt("-2147483648"), std::numeric_limits<int>::min());
  // Unlike the lenient reading, surrounding spaces, fractions and exponents are refused here.
  for (const char* bad : {"30.5", "0x1A", "1e3", "inf", "", " 30", "30 ", "abc", "-", "+-1"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(json::strictInt(bad), std::invalid_argument);
  }
  // One above the int maximum. Well-formed but too large is a different exception from malformed,
  // even for digits that overflow 64 bits.
  EXPECT_THROW(json::strictInt("2147483648"), std::out_of_range);
  EXPECT_THROW(json::strictInt("99999999999999999999999"), std::out_of_range);

  EXPECT_DOUBLE_EQ(json::strictDecimal("1.10"), 1.1);
  EXPECT_DOUBLE_EQ(json::strictDecimal("1.9"), 1.9);
  EXPECT_DOUBLE_EQ(json::strictDecimal("-2"), -2.0);
  // strtod would accept "inf", "nan" and "0x10", and would stop early in "1.0.2"; the strict parse
  // refuses them all.
  for (const char* bad : {"1.0.2", "", "v1", "inf", "nan", "0x10", "1,5"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(json::strictDecimal(bad), std::invalid_argument);
  }
}

TEST(JsonReading, NoReadingDependsOnTheProcessLocale) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // Copied because a later setlocale call may overwrite the string behind the returned pointer.
  std::string saved = previous ? previous : "C";
  // A locale with a decimal comma, where one is installed; the readings must not notice either way.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  EXPECT_EQ(json::wholeNumberOfText("12.9"), 12);
  EXPECT_DOUBLE_EQ(json::strictDecimal("1.5"), 1.5);
  // Text with anything left over after the number reads as 0, not as the 12 in front.
  EXPECT_EQ(json::wholeNumberOfText("12,9"), 0);
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(JsonReading, Utf16LengthCountsUnitsNotBytes) {
  EXPECT_EQ(json::utf16Length("abc"), 3u);
  EXPECT_EQ(json::utf16Length("₹500"), 4u);      // 6 bytes in UTF-8
  EXPECT_EQ(json::utf16Length("नमस्ते"), 6u);      // 18 bytes
  EXPECT_EQ(json::utf16Length("🏏 six"), 6u);  // a bat beyond the basic plane takes two units
  EXPECT_EQ(json::utf16Length(""), 0u);
}

}  // namespace
}  // namespace pv
