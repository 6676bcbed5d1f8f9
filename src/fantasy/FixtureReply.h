#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace pv::fantasy {

// One element of a fixture list's "data", with each key the lists use read as text (a missing
// key as empty text, JSON null as "null", a number as its JSON text).
struct FixtureRecord {
  enum Key { id, status, ms, matchType, venue, t1, t2, t1s, t2s, t1img, t2img, dateTimeGMT, kKeys };
  std::array<std::string, kKeys> values;
  const std::string& operator[](Key key) const { return values[key]; }
};

// Reads the fixtures of a list reply. The upcoming list can hold a thousand fixtures, so the
// reply is read in one pass into these records instead of a document tree; a reply that is not
// JSON gives no fixtures, as an unreadable reply does everywhere, and a key whose value is an
// object or an array is read through the document after all, with the same result.
std::vector<FixtureRecord> readFixtureList(std::string_view replyText);

}  // namespace pv::fantasy
