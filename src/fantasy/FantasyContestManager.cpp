/*
 * Lists the contests of the fixture stored in the preferences and leads on to joining one or
 * viewing its details. GetFantasyContest starts the load, whose coroutine clears the list, waits
 * for the reply and builds a row per contest with its own tap actions. Those actions show another
 * window and pass the contest to the controller found there. The status text decides between two
 * forms of the list: with "live", only joined contests appear and joining is off.
 */
#include "fantasy/FantasyContestManager.h"

#include "core/MyExtension.h"
#include "core/Prefs.h"
#include "fantasy/FantasyContestDetailsManager.h"
#include "fantasy/FantasyTeamJoinManager.h"
#include "fantasy/TeamRows.h"
#include "platform/log/Log.h"
#include "platform/runtime/Services.h"
#include "platform/ui/Screen.h"

namespace pv {

using fantasy::part;
using fantasy::setPartText;

namespace {
constexpr std::string_view kContestsSlot = "contests";
}

// Gives the filled share in whole percent, cut and not rounded: 2 of 3 gives 66. An empty or
// negative total gives 0, which avoids the division. Nothing caps the result, so more joined than
// total goes above 100.
int fantasy::contestFill(std::int32_t joined, std::int32_t total) {
  if (total <= 0) return 0;
  // Single precision on purpose: 57 of 100 fills 57 here, where double precision would cut to 56.
  const volatile float quotient = static_cast<float>(joined) / static_cast<float>(total);
  // volatile makes each step a stored single-precision value; wider intermediate results could
  // bring the 56 back.
  const volatile float percent = quotient * 100.0f;
  return static_cast<int>(percent);
}

// A load still waiting would resume into this controller's members, so it is stopped before they
// go.
FantasyContestManager::~FantasyContestManager() {
  tasks_.cancelAll();
}

void FantasyContestManager::bind(Binder& b) {
  b.rowTemplate("contestlistitemprefab", contestlistitemprefab);
  b.widget("contestlistitemHolder", contestlistitemHolder);
  b.widget("MyTeamsWindow", MyTeamsWindow);
  b.widget("COntestDetailsWindow", COntestDetailsWindow);
}

void FantasyContestManager::registerOperations(OperationTable& ops) {
  ops.add("GetFantasyContestList", this, &FantasyContestManager::GetFantasyContest);
  ops.add("GetFantasyContest", this, &FantasyContestManager::GetFantasyContest);
  ops.add("JoinCOntest", this, &FantasyContestManager::JoinCOntest);
  ops.add("OpenContestDetails", this, &FantasyContestManager::OpenContestDetails);
}

void FantasyContestManager::GetFantasyContest(std::string status) {
  tasks_.restart(kContestsSlot, GetFantasyContestList(std::move(status)));
}

// The status is not sent to the server; it only filters and shapes the rows once the reply is
// here.
Task<> FantasyContestManager::GetFantasyContestList(std::string status) {
  MyExtension::ClearChildren(*contestlistitemHolder);
  Outcome outcome = co_await api_.send(api_.form(api::getContest)
                                           .field("match_id", prefs::FANID.read(services_.prefs))
                                           .field("playerid", prefs::PID.read(services_.prefs)));
  services_.log.info(outcome.body);
  if (outcome.failed()) {
    services_.log.error(outcome.errorDescription());
    co_return;
  }
  JsonReply reply(outcome.body);
  JsonNode contests = reply["contestlist"];
  const bool live = status == "live";
  for (std::size_t i = 0; i < json::count(contests); ++i) {
    JsonNode contest = contests[i];
    const std::string id = json::text(contest["id"]);
    const std::string entryFee = json::text(contest["entry_fee"]);
    const std::string teamsAllowed = json::text(contest["teams_allowed"]);
    const std::string isJoined = json::text(contest["is_joined"]);
    services_.log.info("IS JOINED" + isJoined);
    // A fixture of the player's list shows only the contests the player is in.
    if (live && json::strictInt(isJoined) == 0) continue;
    std::string firstPrize = json::text(contest["firstprize"]);
    // A missing first prize is shown as zero, so the label reads "1ST 0".
    if (firstPrize.empty() || firstPrize == "null") firstPrize = "0";

    Widget* row = instantiate(*contestlistitemprefab, *contestlistitemHolder);
    // The title sits one level deeper than the other texts, inside the row's first child.
    setPartText(row->child(0), 0, json::text(contest["title"]));
    setPartText(row, 1, json::text(contest["prizepool"]));
    setPartText(row, 2, teamsAllowed + " MT");
    setPartText(row, 3, "1ST " + firstPrize);
    setPartText(row, 4, json::text(contest["total_players"]) + " Total");
    setPartText(row, 5, json::text(contest["joined_players"]) + " Joined");
    // Parts are found by position, so the template's order matters: the join button is part 7 and
    // the progress bar part 6.
    if (auto* join = part<Button>(row, 7)) {
      setPartText(join, 0, "Join " + entryFee);
      join->setAvailable(!live);
      // In the live list the button stays visible with its fee but gets no action, besides being
      // made unavailable.
      if (!live)
        join->on_tap.connect([this, id, entryFee, teamsAllowed] { JoinCOntest(id, entryFee, teamsAllowed); });
    }
    // The row itself opens the details in both forms of the list, apart from its join button.
    if (auto* button = dynamic_cast<Button*>(row))
      button->on_tap.connect([this, id] { OpenContestDetails(id); });
    const std::int32_t joined = json::strictInt(json::text(contest["joined_players"]));
    const std::int32_t total = json::strictInt(json::text(contest["total_players"]));
    if (auto* bar = part<ProgressBar>(row, 6))
      bar->setValue(static_cast<float>(fantasy::contestFill(joined, total)));
  }
}

// The contest and its fee go into the preferences first, so they are stored before the team window
// and its controller come into play. The team choice also gets them directly, together with the
// number of teams allowed.
void FantasyContestManager::JoinCOntest(std::string contest_id, std::string entryfee, std::string MT) {
  prefs::CONTEST_ID.write(services_.prefs, contest_id);
  prefs::CONTEST_ENTRY.write(services_.prefs, entryfee);
  showWithParents(*MyTeamsWindow);
  if (auto* choice = screen_.find<FantasyTeamJoinManager>()) {
    choice->GetMyTeam(contest_id, entryfee, MT);
    choice->disableJoin();
  }
}

void FantasyContestManager::OpenContestDetails(std::string contestid) {
  showWithParents(*COntestDetailsWindow);
  if (auto* details = screen_.find<FantasyContestDetailsManager>()) {
    // The id has to be set before GetPrizepool, which sends it. The leaderboard is not requested
    // here; the details controller loads it through its own operations.
    details->setContestID(contestid);
    details->GetPrizepool();
  }
}

}  // namespace pv
