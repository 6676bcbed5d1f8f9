/*
 * Gathers the names, pictures and ids in local lists sized to the reply and moves them into the
 * session after the loop. A count of zero therefore empties the session's lists instead of keeping
 * the former bots.
 */
#include "home/BotList.h"

#include <string>
#include <vector>

namespace pv {

void storeBots(JsonNode bots, GameManager& session, Log& log) {
  const std::size_t n = json::count(bots);
  std::vector<std::string> names(n), images(n), ids(n);
  for (std::size_t i = 0; i < n; ++i) {
    const JsonNode bot = bots[i];
    if (bot["username"].present() && bot["photo"].present()) {
      names[i] = json::text(bot["username"]);
      images[i] = json::text(bot["photo"]);
      ids[i] = json::text(bot["playerid"]);
    } else {
      log.warning("Bot at index " + std::to_string(i) + " is missing username or photo.");
    }
  }
  session.botsName = std::move(names);
  session.botsImage = std::move(images);
  session.botid = std::move(ids);
}

}  // namespace pv
