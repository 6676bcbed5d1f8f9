#pragma once

#include "core/GameManager.h"
#include "platform/json/Reading.h"
#include "platform/log/Log.h"

namespace pv {

// Replaces the session's three bot lists with the bots of a bot list reply, index by index. A bot
// without a name or a picture address keeps its place with empty texts in all three lists, so
// the lists stay aligned for the games that read them.
void storeBots(JsonNode bots, GameManager& session, Log& log);

}  // namespace pv
