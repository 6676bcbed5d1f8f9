/*
 * Lists a player's saved teams for one contest and enters the ticked ones. GetMyTeam stores the
 * contest, fee and allowance, and loadTeams then runs GetmyTeamlist, which rebuilds the rows and
 * the toggle list. A tick goes through OnToggleChanged, which applies the limit and updates the
 * total and the join button. A press checks the balance, copies the ticked team numbers and starts
 * JoinFantasyContest, which sends them one after another. While joining_ is set the choice stays
 * held, until releaseChoice hands it back after the message.
 */
#include "fantasy/FantasyTeamJoinManager.h"

#include <cstdio>

#include "core/GameManager.h"
#include "core/MyExtension.h"
#include "core/Prefs.h"
#include "fantasy/FantasyPictures.h"
#include "fantasy/FantasyText.h"
#include "fantasy/TeamRows.h"
#include "platform/log/Log.h"
#include "platform/runtime/Services.h"

namespace pv {

using fantasy::part;

namespace {

// One slot for list loads, so a newer load replaces one still waiting for its reply.
constexpr std::string_view kTeamsSlot = "teams";
constexpr double kEntryPause = 0.2;

// The fee as a number; a fee that is not one counts as 0.
float feeValue(const std::string& text) {
  try {
    return static_cast<float>(json::strictDecimal(fantasy::trim(text)));
  } catch (const std::exception&) {
    return 0;
  }
}

int allowanceValue(const std::string& text) {
  try {
    return json::strictInt(fantasy::trim(text));
  } catch (const std::exception&) {
    return 0;
  }
}

std::string joined(const std::vector<std::string>& parts) {
  std::string result;
  for (const auto& part : parts) {
    if (!result.empty()) result += ", ";
    result += part;
  }
  return result;
}

}  // namespace

FantasyTeamJoinManager::~FantasyTeamJoinManager() {
  // Done in the destructor body, while the members still exist, because the tasks use them through
  // this object.
  tasks_.cancelAll();
}

void FantasyTeamJoinManager::bind(Binder& b) {
  b.rowTemplate("teamlistiteamprefab", teamlistiteamprefab);
  b.widget("teamlistiteamholder", teamlistiteamholder);
  b.widget("TeamWindow", TeamWindow);
  b.widget("AlertWindow", AlertWindow);
  b.widget("alert_text", alert_text);
  b.widget("CreateTeamBtn", CreateTeamBtn);
  b.widget("Join", Join);
  b.widget("btnText", btnText);
}

void FantasyTeamJoinManager::registerOperations(OperationTable& ops) {
  ops.add("GetMyTeam", this, &FantasyTeamJoinManager::GetMyTeam);
  ops.add("GetmyTeamlist", this, &FantasyTeamJoinManager::loadTeams);
  ops.add("OnToggleChanged", this, &FantasyTeamJoinManager::OnToggleChanged);
  ops.add("JoinFantasyContest", this, &FantasyTeamJoinManager::startJoin);
  ops.add("OnJoinClicked", this, &FantasyTeamJoinManager::OnJoinClicked);
  ops.add("LoadImageFromUrl", this, &FantasyTeamJoinManager::LoadImageFromUrl);
}

void FantasyTeamJoinManager::start() {
  Join->setAvailable(false);
  Join->on_tap.connect([this] { OnJoinClicked(); });
}

void FantasyTeamJoinManager::GetMyTeam(std::string contest_id, std::string entry_fee, std::string MT) {
  contestid = std::move(contest_id);
  entryfee = std::move(entry_fee);
  maximumallowed = std::move(MT);
  // These numbers serve until the list arrives; the reply then lowers the allowance by the teams
  // already joined, while the fee value stays.
  entryFeeValue = feeValue(entryfee);
  maxTeamAllowed = allowanceValue(maximumallowed);
  loadTeams();
}

void FantasyTeamJoinManager::loadTeams() {
  tasks_.restart(kTeamsSlot, GetmyTeamlist());
}

Task<> FantasyTeamJoinManager::GetmyTeamlist() {
  const std::string fixture = prefs::FANID.read(services_.prefs);
  services_.log.info("Match ID:" + fixture);
  MyExtension::ClearChildren(*teamlistiteamholder);
  // These are raw pointers into the rows just cleared, so the list has to be emptied before the
  // wait below lets other code run.
  teamToggles.clear();
  // With the rows gone nothing is ticked: a press now would enter no team.
  Join->setAvailable(false);
  Outcome outcome = co_await api_.send(api_.form(api::myTeamsByContest)
                                           .field("match_id", fixture)
                                           .field("user_id", prefs::PID.read(services_.prefs))
                                           .field("contest_id", contestid));
  services_.log.info(outcome.body);
  if (outcome.failed()) {
    services_.log.error(outcome.errorDescription());
    co_return;
  }
  JsonReply reply(outcome.body);
  // What the player may still enter; 0 or less once the allowance is used up.
  maxTeamAllowed = json::strictInt(maximumallowed) - json::strictInt(json::text(reply["joined_count"]));
  JsonNode teams = reply["data"];
  const std::size_t total = json::count(teams);
  if (total >= 20) CreateTeamBtn->setActive(false);
  for (std::size_t i = 0; i < total; ++i) {
    JsonNode team = teams[i];
    Widget* row = instantiate(*teamlistiteamprefab, *teamlistiteamholder);
    const fantasy::TeamLeaders leaders = fantasy::fillTeamLines(row, team);
    if (Toggle* box = part<Toggle>(row, 3)) {
      if (json::equals(team["is_joined"], "1")) {
        // Already in the contest: shown ticked, locked, and never counted.
        box->setOn(true, Notify::No);
        box->setAvailable(false);
      } else {
        // Set silently and connected afterwards, so building the rows triggers no counting; the
        // single call after the loop covers them all.
        box->setOn(false, Notify::No);
        box->on_value_changed.connect([this](bool) { OnToggleChanged(); });
      }
      teamToggles.push_back(box);
    }
    LoadImageFromUrl(leaders.viceCaptainImage, fantasy::leaderPhoto(row->child(2)));
    LoadImageFromUrl(leaders.captainImage, fantasy::leaderPhoto(row->child(1)));
  }
  OnToggleChanged();
}

void FantasyTeamJoinManager::OnToggleChanged() {
  if (joining_) {
    // A list loaded while entries go out stays held with the rest until the message shows.
    holdChoice();
    return;
  }
  int count = 0;
  // A ticked box that is unavailable is a team already entered, so it adds nothing to the count or
  // the fee.
  for (Toggle* box : teamToggles)
    if (box->isOn() && box->available()) ++count;
  // With an allowance of 3, the third tick makes the test false and closes the free boxes still
  // unticked. Ticked boxes stay available, so they can be unticked and are still seen by
  // tickedTeamNumbers.
  for (Toggle* box : teamToggles)
    if (!box->isOn() && box->available()) box->setAvailable(count < maxTeamAllowed);
  Join->setAvailable(count > 0);
  // A fee of 49.5 with 3 teams ticked gives 148.5, shown as "Join ₹148.50".
  totalFee = entryFeeValue * static_cast<float>(count);
  char label[64];
  std::snprintf(label, sizeof label, "%.2f", static_cast<double>(totalFee));
  btnText->setText(std::string("Join ₹") + label);
}

std::vector<std::string> FantasyTeamJoinManager::tickedTeamNumbers() const {
  std::vector<std::string> numbers;
  for (Toggle* box : teamToggles) {
    if (!box->isOn() || !box->available()) continue;
    Widget* row = box->parent();
    const std::string* title = row && row->child(0) ? widgetText(*row->child(0)) : nullptr;
    // The team number is read back from the row's title, so "Team 3" becomes "3"; this relies on
    // the title keeping that wording.
    numbers.push_back(fantasy::trim(fantasy::removeAll(title ? *title : std::string(), "Team ")));
  }
  return numbers;
}

void FantasyTeamJoinManager::OnJoinClicked() {
  if (joining_) return;
  // A balance equal to the total is enough: 100 coins cover a fee of 100.00.
  if (totalFee <= static_cast<float>(GameManager::Instance().TotalCoins)) {
    startJoin();
  } else {
    alert("Insufficient Balance");
  }
}

void FantasyTeamJoinManager::startJoin() {
  if (joining_) return;
  // Must come before holdChoice, which makes the ticked boxes unavailable and would leave this
  // list empty.
  std::vector<std::string> teams = tickedTeamNumbers();
  if (teams.empty()) return;
  holdChoice();
  tasks_.start(JoinFantasyContest(prefs::FANID.read(services_.prefs), prefs::PID.read(services_.prefs),
                                  contestid, entryfee, std::move(teams)));
}

void FantasyTeamJoinManager::holdChoice() {
  joining_ = true;
  Join->setAvailable(false);
  for (Toggle* box : teamToggles) {
    // Boxes already unavailable, such as entered teams, are not recorded, so releaseChoice does
    // not unlock them. It also lets this run again during a join, adding only the boxes of newly
    // loaded rows.
    if (!box->available()) continue;
    box->setAvailable(false);
    heldBoxes_.emplace_back(box);
  }
}

void FantasyTeamJoinManager::releaseChoice() {
  // Cleared first, because OnToggleChanged below would otherwise hold every box again instead of
  // recounting.
  joining_ = false;
  // A list reload may have destroyed some held rows during the join; their references give null
  // and are skipped.
  for (auto& held : heldBoxes_)
    if (Toggle* box = held.get()) box->setAvailable(true);
  heldBoxes_.clear();
  OnToggleChanged();
}

Task<> FantasyTeamJoinManager::JoinFantasyContest(std::string fixture, std::string player,
                                                  std::string contest, std::string fee,
                                                  std::vector<std::string> teamNumbers) {
  // Clears joining_ however the coroutine ends, including by an exception or by its frame being
  // destroyed at a wait; otherwise the flag would block every later join.
  struct Release {
    FantasyTeamJoinManager* self;
    ~Release() { self->joining_ = false; }
  } release{this};
  joining_ = true;
  const std::string address = api_.url(api::joinContest);
  bool error = false;
  std::vector<std::string> entered, failed;
  // Each entry waits for the previous reply, and a failure does not stop the ones after it.
  for (const std::string& team : teamNumbers) {
    Outcome outcome = co_await api_.send(Request::form(address)
                                             .field("match_id", fixture)
                                             .field("contest_id", contest)
                                             .field("player_id", player)
                                             .field("team_id", team)
                                             .field("entry_fee", fee));
    if (outcome.failed()) {
      // A transport failure has no reply text; its description stands in for it.
      services_.log.error("Join failed for Team " + team + ": " +
                          (outcome.body.empty() ? outcome.errorDescription() : outcome.body));
      failed.push_back(team);
      error = true;
    } else {
      services_.log.info("Joined Team " + team + ": " + outcome.body);
      entered.push_back(team);
    }
    co_await wait(kEntryPause);
  }
  // One failure is enough for the failure text, which names only the failed teams: if 4 fails
  // among 3, 4 and 5, it reads "Join failed for Teams: 4", and the others appear only in the log.
  alert_text->setText(error ? "Join failed for Teams: " + joined(failed)
                            : "Successfully joined Teams: " + joined(entered));
  TeamWindow->setActive(false);
  showWithParents(*AlertWindow);
  releaseChoice();
}

void FantasyTeamJoinManager::LoadImageFromUrl(std::string url, Image* targetImage) {
  pictures_.load(url, targetImage);
}

void FantasyTeamJoinManager::alert(std::string text) {
  alert_text->setText(std::move(text));
  showWithParents(*AlertWindow);
}

}  // namespace pv
