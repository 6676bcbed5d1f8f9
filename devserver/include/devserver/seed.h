// First-start data: schema, realistic players, fixtures, contests, leagues and pictures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "devserver/db.h"
#include "devserver/log.h"

namespace devserver {

// Creates the schema and, on an empty database, the seeded data; draws any picture file that is
// missing under dataDir/assets. Safe to call on every start.
void prepareData(Database& db, const std::filesystem::path& dataDir, int64_t now, Log& log);

// A new upcoming fixture of two sides (short names such as "MUM"), with both squads and the
// standard contests; id 0 takes the next free one. Returns its identifier.
int64_t addFixture(Connection& conn, int64_t id, const std::string& t1, const std::string& t2, int64_t start,
                   bool lineUpsAnnounced);

}  // namespace devserver
