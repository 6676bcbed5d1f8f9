/*
 * Fills two lists for one contest, the prize bands and the leaderboard, each by a coroutine that
 * clears its list, sends a form and builds rows from the reply. setContestID has to come first,
 * because both requests send the stored id. The public starters run the coroutines in separate
 * task slots, so reloading one list does not restart the other. Tapping a leaderboard row hands
 * its team to the FantasyManager found on the screen.
 */
#include "fantasy/FantasyContestDetailsManager.h"

#include <utility>
#include <vector>

#include "core/MyExtension.h"
#include "core/Prefs.h"
#include "fantasy/FantasyManager.h"
#include "fantasy/TeamRows.h"
#include "platform/log/Log.h"
#include "platform/runtime/Services.h"
#include "platform/ui/Screen.h"

namespace pv {

using fantasy::setPartText;

namespace {
constexpr std::string_view kPoolSlot = "pool";
constexpr std::string_view kLeaderboardSlot = "leaderboard";
constexpr Color kOwnTeamTint{1, 0.9019608f, 0.5882353f, 1};
}  // namespace

// The loads write to this object's widgets and fields after they resume, so they are cancelled
// while those members still exist.
FantasyContestDetailsManager::~FantasyContestDetailsManager() {
  tasks_.cancelAll();
}

void FantasyContestDetailsManager::bind(Binder& b) {
  b.rowTemplate("poollistitemprefab", poollistitemprefab);
  b.widget("poollistitemHolder", poollistitemHolder);
  b.rowTemplate("ranklistiteamprefab", ranklistiteamprefab);
  b.widget("ranklistitemholder", ranklistitemholder);
}

// The prize pool and the leaderboard each answer to two operation names; both names of a pair run
// the same method.
void FantasyContestDetailsManager::registerOperations(OperationTable& ops) {
  ops.add("setContestID", this, &FantasyContestDetailsManager::setContestID);
  ops.add("GetPrizepool", this, &FantasyContestDetailsManager::GetPrizepool);
  ops.add("GetFantasyPrizepool", this, &FantasyContestDetailsManager::GetPrizepool);
  ops.add("GetLeaderBoard", this, &FantasyContestDetailsManager::GetLeaderBoard);
  ops.add("GetFantasyLeaderBoard", this, &FantasyContestDetailsManager::GetLeaderBoard);
  ops.add("GetLeaderBoardWhen", this, &FantasyContestDetailsManager::GetLeaderBoardWhen);
  ops.add("CreateLeaderboardItem", this, &FantasyContestDetailsManager::createItemFromText);
}

void FantasyContestDetailsManager::GetPrizepool() {
  tasks_.restart(kPoolSlot, GetFantasyPrizepool());
}

void FantasyContestDetailsManager::GetLeaderBoard() {
  tasks_.restart(kLeaderboardSlot, GetFantasyLeaderBoard());
}

Task<> FantasyContestDetailsManager::GetFantasyPrizepool() {
  // Cleared before the request goes out, so the old contest's bands do not stay up while it waits.
  // A failed request leaves the list empty.
  MyExtension::ClearChildren(*poollistitemHolder);
  Outcome outcome = co_await api_.send(api_.form(api::contestPool)
                                           .field("contest_id", mycontestid)
                                           .field("playerid", prefs::PID.read(services_.prefs)));
  services_.log.info(outcome.body);
  if (outcome.failed()) {
    services_.log.error(outcome.errorDescription());
    co_return;
  }
  JsonReply reply(outcome.body);
  services_.log.info("Prizepool Data: " + json::render(reply.root()));
  JsonNode bands = reply["contestpool"];
  for (std::size_t i = 0; i < json::count(bands); ++i) {
    JsonNode band = bands[i];
    const std::string from = json::text(band["rank_from"]);
    const std::string to = json::text(band["rank_to"]);
    Widget* row = instantiate(*poollistitemprefab, *poollistitemHolder);
    // The bounds are compared as text: 1 and 1 give "Rank 1", while 2 and 5 give "Rank 2 - 5".
    setPartText(row, 0, from == to ? "Rank " + from : "Rank " + from + " - " + to);
    setPartText(row, 1, "₹" + json::text(band["prize_amount"]));
  }
}

Task<> FantasyContestDetailsManager::GetFantasyLeaderBoard() {
  MyExtension::ClearChildren(*ranklistitemholder);
  // Read once, so the id sent with the request is also the one that later picks out the player's
  // own rows, even if the preference changes during the wait.
  const std::string player = prefs::PID.read(services_.prefs);
  Outcome outcome = co_await api_.send(
      api_.form(api::contestLeaderboard).field("contest_id", mycontestid).field("playerid", player));
  services_.log.info(outcome.body);
  if (outcome.failed()) {
    services_.log.error(outcome.errorDescription());
    co_return;
  }
  JsonReply reply(outcome.body);
  services_.log.info("leagueleaderboard Data: " + json::render(reply.root()));
  JsonNode entries = reply["leagueleaderboard"];
  // The player's own teams head the list, each keeping the rank of its place in the reply.
  std::vector<std::pair<JsonNode, int>> own, others;
  // Rank is the entry's index plus one, fixed before the split. If the reply lists players B, A, B
  // and A is the current player, the rows come out as A with rank 2, then B with ranks 1 and 3.
  for (std::size_t i = 0; i < json::count(entries); ++i) {
    JsonNode entry = entries[i];
    (json::equals(entry["player_id"], player) ? own : others).emplace_back(entry, static_cast<int>(i) + 1);
  }
  for (const auto& [entry, rank] : own) CreateLeaderboardItem(entry, rank, true);
  for (const auto& [entry, rank] : others) CreateLeaderboardItem(entry, rank, false);
}

// The rank comes from the caller and not from the item, so the item's place in the reply must be
// known by then. A row is always added at the end of the list, which makes the order of calls the
// order on screen.
void FantasyContestDetailsManager::CreateLeaderboardItem(JsonNode itemData, int rank, bool isCurrentPlayer) {
  const std::string player = json::text(itemData["player_id"]);
  const std::string team = json::text(itemData["team_id"]);
  const std::string points = json::text(itemData["fantasy_points"]);
  const std::string winnings = json::text(itemData["winamount"]);
  Widget* row = instantiate(*ranklistiteamprefab, *ranklistitemholder);
  const std::string label = team + " (" + player + ")";
  setPartText(row, 0, "Rank " + std::to_string(rank) + ". Team " + label);
  setPartText(row, 1, "Win ₹" + winnings + "    Points: " + points + " pts");
  if (isCurrentPlayer) row->setColor(kOwnTeamTint);
  // A row template that is not a button still shows its texts; it just gets no tap action.
  if (auto* button = dynamic_cast<Button*>(row)) {
    // The strings are captured by value because the tap comes long after this call has returned.
    // The manager is looked up at the tap, and without one the tap does nothing.
    button->on_tap.connect([this, team, label, player] {
      if (auto* fixtures = screen_.find<FantasyManager>()) fixtures->ShowLeaderboardTeam(team, label, player);
    });
  }
}

// The operation table's way in: it takes the item as JSON text, parses it and builds the row like
// any other.
void FantasyContestDetailsManager::createItemFromText(std::string itemJson, int rank, bool isCurrentPlayer) {
  JsonReply item(itemJson);
  CreateLeaderboardItem(item.root(), rank, isCurrentPlayer);
}

}  // namespace pv
