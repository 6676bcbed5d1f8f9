/*
 * Checks scanIsoDateTime against texts it must accept and texts it must refuse. It returns the
 * time as written, with no zone applied, and hands back the unread tail.
 */
#include <gtest/gtest.h>

#include "platform/task/IsoDateTime.h"

namespace pv {
namespace {

TEST(IsoDateTime, ScansTheDateAndTimeAndLeavesTheRest) {
  // 18:30 is 18.5 x 3,600,000 = 66,600,000 ms after midnight. The +05:30 row does not shift its
  // value.
  const long long dayStart = 1'797'984'000'000;  // 2026-12-23T00:00:00Z
  const struct {
    const char* text;
    long long millis;
    const char* rest;
  } cases[] = {
      {"2026-12-23", dayStart, ""},
      {"2026-12-23T18:30", dayStart + 66'600'000, ""},
      {"2026-12-23 18:30:05", dayStart + 66'605'000, ""},
      {"2026-12-23t18:30:05,5", dayStart + 66'605'500, ""},
      {"2026-12-23T18:30:05.123+05:30", dayStart + 66'605'123, "+05:30"},
      {"2026-12-23T18:30:05 GMT", dayStart + 66'605'000, " GMT"},
      {"2026-12-23Z", dayStart, "Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto scanned = scanIsoDateTime(c.text);
    ASSERT_TRUE(scanned.has_value());
    EXPECT_EQ(scanned->asWritten.time_since_epoch().count(), c.millis);
    EXPECT_EQ(scanned->rest, c.rest);
  }
  // A T or space after the date demands a time, so "2026-12-23 Z" fails although "2026-12-23Z"
  // scans.
  for (const char* bad : {"", "2026-12", "2026-02-30", "2026-12-23T", "2026-12-23 Z", "2026-12-23T24:00",
                          "2026-12-23T10:60", "2026-12-23T10:00:60", "2026-12-23T10:00:00.", "23-12-2026"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(scanIsoDateTime(bad).has_value());
  }
}

}  // namespace
}  // namespace pv
