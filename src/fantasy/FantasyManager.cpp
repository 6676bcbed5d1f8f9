/*
 * Fills the fixture screen from server replies. A tab sets the filter word and loads a fixture
 * list; tapping a row stores its fixture id in the preferences, and the saved-team list and the
 * ground view read that id back instead of being handed it. List, details, saved-team and ground
 * loads run as tasks in named slots, where a restart ends the load before it, while countdowns run
 * beside them without a slot. Parts of a row are found by position, so the child order of the row
 * templates must agree with the numbers used here. The bound widgets have to be in place before
 * start() runs.
 */
#include "fantasy/FantasyManager.h"

#include "core/MyExtension.h"
#include "core/Prefs.h"
#include "fantasy/FantasyContestManager.h"
#include "fantasy/FantasyPictures.h"
#include "fantasy/FantasyPlayerManager.h"
#include "fantasy/FantasyText.h"
#include "fantasy/FixtureReply.h"
#include "fantasy/FixtureTime.h"
#include "fantasy/Roles.h"
#include "fantasy/TeamRows.h"
#include "platform/device/Device.h"
#include "platform/device/LocalTime.h"
#include "platform/log/Log.h"
#include "platform/runtime/Services.h"
#include "platform/ui/Screen.h"

namespace pv {

using fantasy::part;
using fantasy::setPartText;
using fantasy::WidgetRef;

namespace {
// The named slots of the lists this controller loads: the latest load of a list wins.
constexpr std::string_view kFixturesSlot = "fixtures";
// Details, saved teams and ground have slots apart from the fixtures, so opening a fixture does
// not end a fixture list that is still loading.
constexpr std::string_view kDetailsSlot = "details";
constexpr std::string_view kMyTeamsSlot = "myteams";
constexpr std::string_view kGroundSlot = "ground";

// Badge colours on the ground: black for the side of the first player read, dark red for a player
// of another side.
constexpr Color kTeam1Color{0, 0, 0, 1};
constexpr Color kTeam2Color{0.8f, 0, 0, 1};
}  // namespace

FantasyManager::~FantasyManager() {
  // The tasks hold this controller's members; they go first.
  tasks_.cancelAll();
}

// The quoted names are the keys the binder is asked for, so they can change only together with the
// layout; the members may be renamed freely.
void FantasyManager::bind(Binder& b) {
  b.rowTemplate("ludolistitemprefab", ludolistitemprefab);
  b.widget("ludolistitemHolder", ludolistitemHolder);
  b.widget("UpComing", UpComing);
  b.widget("Live", Live);
  b.widget("Finished", Finished);
  // start() sets the filter to "fixture" through UpComingMatch, so a value bound here does not
  // outlast the start.
  b.value("type", type);

  b.widget("MtachDetailsWindow", MtachDetailsWindow);
  b.widget("m_type", m_type);
  b.widget("m_series", m_series);
  b.widget("m_t1", m_t1);
  b.widget("m_t2", m_t2);
  b.widget("m_t1_score", m_t1_score);
  b.widget("m_t2_score", m_t2_score);
  // The names ending in 2 form a second set of the same texts and pictures. GetMatchDetails fills
  // both sets, so a field added to one needs its twin in the other.
  b.widget("m_type2", m_type2);
  b.widget("m_series2", m_series2);
  b.widget("m_t1_2", m_t1_2);
  b.widget("m_t2_2", m_t2_2);
  b.widget("m_t1_score2", m_t1_score2);
  b.widget("m_t2_score2", m_t2_score2);
  b.widget("mt1_img", mt1_img);
  b.widget("mt2_img", mt2_img);
  b.widget("mt1_img2", mt1_img2);
  b.widget("mt2_img2", mt2_img2);
  b.widget("note", note);
  b.rowTemplate("teamlistiteamprefab", teamlistiteamprefab);
  b.widget("teamlistiteamholder", teamlistiteamholder);
  b.widget("CreateTeamBtn", CreateTeamBtn);
  b.widget("EditTeamwindow", EditTeamwindow);
  b.widget("GroundWindow", GroundWindow);
  b.widget("teamno_txt", teamno_txt);
  b.rowTemplate("groundplayerprefab", groundplayerprefab);
  b.widget("ground_WK_holder", ground_WK_holder);
  b.widget("ground_BAT_holder", ground_BAT_holder);
  b.widget("ground_ALL_holder", ground_ALL_holder);
  b.widget("ground_BOWL_holder", ground_BOWL_holder);
}

// The names of the list, details and team tasks lead to the methods that start them, not to the
// tasks themselves, so a load triggered by name keeps to its slot like one triggered by a tap.
void FantasyManager::registerOperations(OperationTable& ops) {
  ops.add("OnToggleValueChangedALL", this, &FantasyManager::OnToggleValueChangedALL);
  ops.add("OnToggleValueChangedV1", this, &FantasyManager::OnToggleValueChangedV1);
  ops.add("OnToggleValueChangedV2", this, &FantasyManager::OnToggleValueChangedV2);
  ops.add("UpComingMatch", this, &FantasyManager::UpComingMatch);
  ops.add("LiveMatch", this, &FantasyManager::LiveMatch);
  ops.add("FinishedMatch", this, &FantasyManager::FinishedMatch);
  ops.add("GetMatches", this, &FantasyManager::GetMatches);
  ops.add("GetLudoContestList", this, &FantasyManager::loadFixtures);
  ops.add("GetLudoContestListbyPlayer", this, &FantasyManager::loadPlayersFixtures);
  ops.add("StartCountdown", this, &FantasyManager::startCountdownAt);
  ops.add("LoadImageFromUrl", this, &FantasyManager::LoadImageFromUrl);
  ops.add("ShowMatchDetails", this, &FantasyManager::ShowMatchDetails);
  ops.add("GetMatchDetails", this, &FantasyManager::startMatchDetails);
  ops.add("GetMyTeam", this, &FantasyManager::GetMyTeam);
  ops.add("GetmyTeamlist", this, &FantasyManager::GetMyTeam);
  ops.add("EditTeam", this, &FantasyManager::EditTeam);
  ops.add("ShowGround", this, &FantasyManager::ShowGround);
  ops.add("ShowLeaderboardTeam", this, &FantasyManager::ShowLeaderboardTeam);
  ops.add("GetTeambyTeamID", this, &FantasyManager::startTeamByTeamID);
  ops.add("OpenWindow", this, &FantasyManager::OpenWindow);
  ops.add("CloseWindow", this, &FantasyManager::CloseWindow);
  ops.add("ShowWhen", this, &FantasyManager::ShowWhen);
  ops.add("TurnOn", this, &FantasyManager::TurnOn);
  ops.add("GetMyTeamWhen", this, &FantasyManager::GetMyTeamWhen);
}

// The first list is loaded directly and not by way of a toggle, so it appears even when no toggle
// reports a change.
void FantasyManager::start() {
  UpComing->on_value_changed.connect([this](bool isOn) { OnToggleValueChangedALL(isOn); });
  Live->on_value_changed.connect([this](bool isOn) { OnToggleValueChangedV1(isOn); });
  UpComingMatch();
}

// ---- Tabs --------------------------------------------------------------------------------------

void FantasyManager::OnToggleValueChangedALL(bool isOn) {
  services_.log.info(isOn ? "Toggle is On" : "Toggle is Off");
  // A toggle also reports being turned off; only turning on starts a load, so leaving a tab does
  // not reload its list.
  if (isOn) UpComingMatch();
}

void FantasyManager::OnToggleValueChangedV1(bool isOn) {
  services_.log.info(isOn ? "Toggle is On" : "Toggle is Off");
  if (isOn) LiveMatch();
}

void FantasyManager::OnToggleValueChangedV2(bool isOn) {
  services_.log.info(isOn ? "Toggle is On" : "Toggle is Off");
  if (isOn) FinishedMatch();
}

// The filter is set before the load is started because the task copies it when it begins.
void FantasyManager::UpComingMatch() {
  type = "fixture";
  loadFixtures();
}

// The live tab asks by player id, so its filter word is not sent to the server; in that task it
// only decides whether live fixtures are skipped.
void FantasyManager::LiveMatch() {
  type = "live";
  loadPlayersFixtures();
}

void FantasyManager::FinishedMatch() {
  type = "result";
  loadFixtures();
}

// Reloads by status with the filter the last tab left behind. With "live" this still takes the
// status request, unlike LiveMatch, which asks by player.
void FantasyManager::GetMatches() {
  loadFixtures();
}

// Both kinds of fixture load use this one slot because both fill the same holder; in separate
// slots, a late reply of one would add its rows to the list of the other.
void FantasyManager::loadFixtures() {
  tasks_.restart(kFixturesSlot, GetLudoContestList());
}

void FantasyManager::loadPlayersFixtures() {
  tasks_.restart(kFixturesSlot, GetLudoContestListbyPlayer());
}

// ---- Fixture lists -----------------------------------------------------------------------------

Widget* FantasyManager::playersFixtureRow(JsonNode fixture) {
  // Fills parts 0 to 5 only; the caller adds the pictures at 6 and 7 and the status line at 8.
  // Part 0 holds the id here, where the list by status puts the match type.
  Widget* row = instantiate(*ludolistitemprefab, *ludolistitemHolder);
  setPartText(row, 0, "#ID: " + json::text(fixture["id"]));
  setPartText(row, 1, json::text(fixture["venue"]));
  setPartText(row, 2, json::text(fixture["t1"]));
  setPartText(row, 3, json::text(fixture["t2"]));
  setPartText(row, 4, json::text(fixture["t1s"]));
  setPartText(row, 5, json::text(fixture["t2s"]));
  return row;
}

Task<> FantasyManager::GetLudoContestList() {
  using Key = fantasy::FixtureRecord;
  // Clearing comes before the request, so the old rows are gone while the reply is awaited, and a
  // failed load leaves the list empty.
  MyExtension::ClearChildren(*ludolistitemHolder);
  // The filter of this load; a tab pressed meanwhile starts a load of its own.
  const std::string filter = type;
  Outcome outcome = co_await api_.send(api_.form(api::fixturesByStatus).field("ms", filter));
  if (outcome.failed()) {
    services_.log.info(outcome.body);
    services_.log.error(outcome.errorDescription());
    co_return;
  }
  // The records must be read first: the next step moves the body into the log, and it can't be
  // used for parsing after that.
  std::vector<fantasy::FixtureRecord> fixtures = fantasy::readFixtureList(outcome.body);
  // A list of a thousand fixtures is a large text: it is handed to the log as it is.
  services_.log.info(std::move(outcome.body));
  const std::string zone = services_.device.info.timeZone();
  for (fantasy::FixtureRecord& fixture : fixtures) {
    // A fixture in play belongs to neither the upcoming nor the finished list.
    if ((filter == "fixture" || filter == "result") && fantasy::lower(fixture[Key::status]) == "live")
      continue;
    // Parts 0 to 5 take the record's strings by move, so these six fields must not be read again
    // further down the loop.
    Widget* row = instantiate(*ludolistitemprefab, *ludolistitemHolder);
    setPartText(row, 0, std::move(fixture.values[Key::matchType]));
    setPartText(row, 1, std::move(fixture.values[Key::venue]));
    setPartText(row, 2, std::move(fixture.values[Key::t1]));
    setPartText(row, 3, std::move(fixture.values[Key::t2]));
    setPartText(row, 4, std::move(fixture.values[Key::t1s]));
    setPartText(row, 5, std::move(fixture.values[Key::t2s]));
    // The start time stays in UTC for the countdown; the device's zone is used only for the clock
    // time in the log.
    const UtcTime startsAt = fantasy::parseFixtureStart(fixture[Key::dateTimeGMT]);
    services_.log.info("Match Starts At: " + twelveHourClock(localTimeOfDay(startsAt, zone)));

    // Taken before the countdown starts, because its first pass can remove the row and the plain
    // pointer could not tell.
    WidgetRef<Widget> rowRef(row);
    if (Text* status = part<Text>(row, 8)) {
      if (filter == "fixture") {
        // Started without a slot, so the countdowns of many rows run side by side. When the list
        // is cleared, each of them finds its status line gone at its next tick and ends.
        tasks_.start(StartCountdown(startsAt, status, row));
      } else if (filter == "result") {
        status->setText("Match Finished");
      } else if (filter == "live") {
        status->setText(fantasy::upper(fixture[Key::ms]));
      }
    }
    // A fixture that has already started left the list in its countdown's first pass.
    if (!rowRef) continue;
    LoadImageFromUrl(fixture[Key::t1img], part<Image>(row, 6));
    LoadImageFromUrl(fixture[Key::t2img], part<Image>(row, 7));
    if (auto* button = dynamic_cast<Button*>(row)) {
      // The handler owns the id, since the records end with this task while the row stays on the
      // screen.
      button->on_tap.connect(
          [this, id = std::move(fixture.values[Key::id])] { ShowMatchDetails(id, "fixture"); });
    }
  }
}

// Reads the reply as a JSON tree rather than into records and starts no countdown: the status line
// shows the status word in capitals and stays as it is.
Task<> FantasyManager::GetLudoContestListbyPlayer() {
  MyExtension::ClearChildren(*ludolistitemHolder);
  const std::string filter = type;
  Outcome outcome = co_await api_.send(
      api_.form(api::fixturesByPlayer).field("player_id", prefs::PID.read(services_.prefs)));
  services_.log.info(outcome.body);
  if (outcome.failed()) {
    services_.log.error(outcome.errorDescription());
    co_return;
  }
  JsonReply reply(outcome.body);
  services_.log.info(json::render(reply.root()));
  JsonNode data = reply["data"];
  const std::size_t total = json::count(data);
  const std::string zone = services_.device.info.timeZone();
  for (std::size_t i = 0; i < total; ++i) {
    JsonNode fixture = data[i];
    // The status is compared in lower case, so "Live" and "LIVE" are both dropped under these two
    // filters. Under the filter "live" no fixture is skipped.
    if ((filter == "fixture" || filter == "result") &&
        fantasy::lower(json::text(fixture["status"])) == "live")
      continue;
    Widget* row = playersFixtureRow(fixture);
    const UtcTime startsAt = fantasy::parseFixtureStart(json::text(fixture["dateTimeGMT"]));
    services_.log.info("Match Starts At: " + twelveHourClock(localTimeOfDay(startsAt, zone)));
    setPartText(row, 8, fantasy::upper(json::text(fixture["status"])));
    LoadImageFromUrl(json::text(fixture["t1img"]), part<Image>(row, 6));
    LoadImageFromUrl(json::text(fixture["t2img"]), part<Image>(row, 7));
    if (auto* button = dynamic_cast<Button*>(row)) {
      button->on_tap.connect([this, id = json::text(fixture["id"])] { ShowMatchDetails(id, "live"); });
    }
  }
}

// Rewrites the status line once a second until the start time is reached, then takes the row out
// of its list.
Task<> FantasyManager::StartCountdown(UtcTime matchTime, WidgetRef<Text> countdownText,
                                      WidgetRef<Widget> item) {
  // A status line inside its row goes with the row, so while it exists the row does too: a tick
  // then looks at one widget only. A thousand of these wake together every second.
  Widget* const rowAtStart = item.get();
  // Climbs from the status line through its parents until it meets the row. With no row, or with a
  // line placed elsewhere, this stays false and each tick checks both references instead.
  bool lineInRow = false;
  for (Widget* w = countdownText.get(); w && rowAtStart && !lineInRow; w = w->parent())
    lineInRow = w == rowAtStart;
  std::string line;  // rewritten in place, so a tick allocates nothing
  for (;;) {
    Text* status = countdownText.get();
    // Looked up again after each wait, because the widgets can be destroyed between two ticks. A
    // missing widget ends the task quietly.
    if (!status || (!lineInRow && !item)) co_return;
    // Worked out afresh from the clock in each pass, so late wake-ups do not add up. With 1.5 s
    // left the passes see about 1.5 s, 0.5 s and -0.5 s, and the third removes the row. Exactly
    // zero counts as started.
    const auto remaining = matchTime - services_.scheduler.utcNow();
    if (remaining <= std::chrono::milliseconds(0)) {
      // The plain pointer taken at the start may be used here because the status line inside the
      // row was just found to exist.
      Widget* row = lineInRow ? rowAtStart : item.get();
      // Nothing of the row or its status line may be touched after this, as the row has left its
      // list. A row without a parent stays where it is, and the task ends all the same.
      if (Widget* list = row->parent()) list->removeChild(row);
      co_return;
    }
    fantasy::writeCountdown(remaining, line);
    status->assignText(line);
    co_await wait(1.0);
  }
}

// Takes the start time as text for the operation table. Without an item the task ends in its first
// pass, because a line can't lie inside a row that is not given.
void FantasyManager::startCountdownAt(std::string matchTime, Text* countdownText, Widget* item) {
  tasks_.start(StartCountdown(fantasy::parseFixtureStart(matchTime), countdownText, item));
}

void FantasyManager::LoadImageFromUrl(std::string url, Image* targetImage) {
  pictures_.load(url, targetImage);
}

// ---- Match details -----------------------------------------------------------------------------

void FantasyManager::ShowMatchDetails(std::string id, std::string status) {
  // Stored first, because the saved-team list, the ground view and the squad load take the fixture
  // from this preference and are given no id of their own.
  prefs::FANID.write(services_.prefs, id);
  startMatchDetails(id);
  // Without a contest controller on the screen the details still load on their own.
  if (auto* contests = screen_.find<FantasyContestManager>()) contests->GetFantasyContest(status);
}

void FantasyManager::startMatchDetails(std::string mid) {
  tasks_.restart(kDetailsSlot, GetMatchDetails(std::move(mid)));
}

Task<> FantasyManager::GetMatchDetails(std::string mid) {
  Outcome outcome = co_await api_.send(api_.form(api::fixtureById).field("id", mid));
  services_.log.info(outcome.body);
  if (outcome.failed()) {
    services_.log.error(outcome.errorDescription());
    co_return;
  }
  // The window opens only after a reply has arrived; a failed load leaves it as it was.
  MtachDetailsWindow->setActive(true);
  JsonReply reply(outcome.body);
  JsonNode fixture = reply["data"][0];
  const std::string matchType = json::text(fixture["matchType"]);
  m_type->setText("#ID: " + json::text(fixture["id"]) + matchType);

  // A note or toss winner that is missing or null counts as given, and shows as an empty text.
  JsonNode noteNode = fixture["note"];
  JsonNode tossNode = fixture["tossWinner"];
  // The first value that is not an empty string decides: the note, then the toss, then the fixed
  // text. A note of "Rain" hides a toss winner that is also given; the fixed text needs both to be
  // "".
  if (!json::equals(noteNode, "")) {
    note->setText(json::optionalText(noteNode).value_or(""));
  } else if (!json::equals(tossNode, "")) {
    note->setText(json::optionalText(tossNode).value_or("") + "Win the Toss & Chose to " +
                  json::text(fixture["tossChoice"]));
  } else {
    note->setText("Match Starting Soon");
  }

  for (Text* venue : {m_series, m_series2}) venue->setText(json::text(fixture["venue"]));
  for (Text* side : {m_t1, m_t1_2}) side->setText(json::text(fixture["t1"]));
  for (Text* side : {m_t2, m_t2_2}) side->setText(json::text(fixture["t2"]));
  for (Text* score : {m_t1_score, m_t1_score2}) score->setText(json::text(fixture["t1s"]));
  for (Text* score : {m_t2_score, m_t2_score2}) score->setText(json::text(fixture["t2s"]));
  m_type2->setText(matchType);

  const std::string t1img = json::text(fixture["t1img"]);
  const std::string t2img = json::text(fixture["t2img"]);
  // Each address is asked for twice, once per set of widgets. The second call joins the first
  // one's fetch while that is under way, so one fetch can serve both images.
  LoadImageFromUrl(t1img, mt1_img);
  LoadImageFromUrl(t1img, mt1_img2);
  LoadImageFromUrl(t2img, mt2_img);
  LoadImageFromUrl(t2img, mt2_img2);
}

// ---- My teams ----------------------------------------------------------------------------------

void FantasyManager::GetMyTeam() {
  tasks_.restart(kMyTeamsSlot, GetmyTeamlist());
}

Task<> FantasyManager::GetmyTeamlist() {
  const std::string fixture = prefs::FANID.read(services_.prefs);
  services_.log.info("Match ID:" + fixture);
  // Emptied before the request, so teams of the fixture shown before do not stand under the new
  // one while the reply is awaited.
  MyExtension::ClearChildren(*teamlistiteamholder);
  Outcome outcome = co_await api_.send(
      api_.form(api::myTeams).field("match_id", fixture).field("user_id", prefs::PID.read(services_.prefs)));
  services_.log.info(outcome.body);
  if (outcome.failed()) {
    services_.log.error(outcome.errorDescription());
    co_return;
  }
  JsonReply reply(outcome.body);
  services_.log.info("Match Status: " + json::text(reply["match_status"]));
  JsonNode teams = reply["data"];
  const std::size_t total = json::count(teams);
  // A player has at most 20 teams per fixture.
  if (total >= 20) CreateTeamBtn->setActive(false);
  // Only the exact status "NS" lets a team be changed. Under another status the rows still appear
  // and can be viewed, but their change button is unavailable.
  const bool notStarted = json::equals(reply["match_status"], "NS");
  for (std::size_t i = 0; i < total; ++i) {
    JsonNode team = teams[i];
    Widget* row = instantiate(*teamlistiteamprefab, *teamlistiteamholder);
    // Fills the row's texts and returns the addresses of the two leaders' pictures, which are
    // loaded at the end of the pass.
    const fantasy::TeamLeaders leaders = fantasy::fillTeamLines(row, team);
    if (auto* change = part<Button>(row, 3)) {
      change->on_tap.connect([this, id = json::text(team["id"])] { EditTeam(id); });
      change->setAvailable(notStarted);
    }
    if (auto* view = part<Button>(row, 4)) {
      // Viewing asks by team_no, while the change button above hands on id: two different fields
      // of the reply that must not be swapped. The handler keeps the player id as it was when the
      // row was built.
      view->on_tap.connect([this, teamNo = json::text(team["team_no"]),
                            player = prefs::PID.read(services_.prefs)] { ShowGround("", teamNo, player); });
    }
    // Child 1 of the row holds the captain's photo and child 2 the vice-captain's.
    LoadImageFromUrl(leaders.viceCaptainImage, fantasy::leaderPhoto(row->child(2)));
    LoadImageFromUrl(leaders.captainImage, fantasy::leaderPhoto(row->child(1)));
  }
}

void FantasyManager::EditTeam(std::string teamid) {
  services_.log.info("FAN ID IS" + prefs::FANID.read(services_.prefs));
  EditTeamwindow->setActive(true);
  // The player controller stores the team id, loads the squad and ticks the saved players.
  if (auto* builder = screen_.find<FantasyPlayerManager>()) builder->EditTeam(teamid);
}

// ---- Ground view -------------------------------------------------------------------------------

void FantasyManager::ShowGround(std::string /*teamid*/, std::string teamno, std::string Playerid) {
  // The team number serves as both request value and label: "2" asks for team 2 and shows "Team
  // 2". The first argument is not used.
  ShowLeaderboardTeam(teamno, teamno, std::move(Playerid));
}

// The window opens at once and its lines fill when the reply arrives. If the load fails, the title
// stands above an empty ground.
void FantasyManager::ShowLeaderboardTeam(std::string teamId, std::string label, std::string playerId) {
  startTeamByTeamID(std::move(teamId), std::move(playerId));
  GroundWindow->setActive(true);
  teamno_txt->setText("Team " + label);
}

void FantasyManager::startTeamByTeamID(std::string id, std::string playerid) {
  tasks_.restart(kGroundSlot, GetTeambyTeamID(std::move(id), std::move(playerid)));
}

// Picks the holder for a player's role. A role that groundRole does not map gives null, and the
// caller then leaves the player out.
Widget* FantasyManager::groundLine(JsonNode player) {
  const auto role = fantasy::groundRole(json::text(player["role"]));
  if (!role) return nullptr;
  switch (*role) {
    case fantasy::Role::Wicketkeeper:
      return ground_WK_holder;
    case fantasy::Role::Batsman:
      return ground_BAT_holder;
    case fantasy::Role::Allrounder:
      return ground_ALL_holder;
    case fantasy::Role::Bowler:
      return ground_BOWL_holder;
  }
  return nullptr;
}

Task<> FantasyManager::GetTeambyTeamID(std::string id, std::string playerid) {
  // All four lines are cleared, since the new team may have no player for a line that the previous
  // one filled.
  for (Widget* line : {ground_WK_holder, ground_BAT_holder, ground_ALL_holder, ground_BOWL_holder})
    MyExtension::ClearChildren(*line);
  const std::string fixture = prefs::FANID.read(services_.prefs);
  Request request =
      api_.form(api::teamById).field("team_id", id).field("match_id", fixture).field("player_id", playerid);
  services_.log.info("View Team ID>>" + id + " match id" + fixture + " Player ID" + playerid);
  std::optional<std::string> firstTeamName;
  Outcome outcome = co_await api_.send(std::move(request));
  services_.log.info(outcome.body);
  if (outcome.failed()) {
    services_.log.error(outcome.errorDescription());
    co_return;
  }
  JsonReply reply(outcome.body);
  JsonNode team = reply["data"];
  for (int n = 1; n <= fantasy::kTeamSlots; ++n) {
    auto player = fantasy::readSlot(team, n);
    // Slots are numbered from 1; one that cannot be read is passed over, and the rest still
    // appear.
    if (!player) continue;
    const std::string side = json::text((*player)["team"]);
    // Set before the role is checked, so even a player left out for an unmapped role fixes which
    // side is black. Sides A, B, A give black, red, black.
    if (!firstTeamName) firstTeamName = side;
    Widget* line = groundLine((*player).parsed.root());
    if (!line) continue;
    Widget* row = instantiate(*groundplayerprefab, *line);
    setPartText(row, 1, json::text((*player)["playerName"]));
    if (Widget* badge = row->child(2)) {
      badge->setColor(side == *firstTeamName ? kTeam1Color : kTeam2Color);
      setPartText(badge, 0, "Points: " + json::text((*player)["points"]));
    }
    if (Widget* frame = row->child(0))
      LoadImageFromUrl(json::text((*player)["image"]), part<Image>(frame, 0));
    if (Widget* mark = row->child(3)) {
      // Captain is tested first, so a player carrying both marks shows "C". The mark is switched
      // on or off in each case, so the state it has in the template does not matter.
      if (json::text((*player)["captain"]) == "yes") {
        mark->setActive(true);
        setPartText(mark, 0, "C");
      } else if (json::text((*player)["vicecaptain"]) == "yes") {
        mark->setActive(true);
        setPartText(mark, 0, "VC");
      } else {
        mark->setActive(false);
      }
    }
  }
}

// ---- Windows -----------------------------------------------------------------------------------

void FantasyManager::OpenWindow(Widget* window) {
  // Shows the parents too, since a window inside a hidden parent would stay invisible.
  if (window) showWithParents(*window);
}

// Hides only the window itself; parents that OpenWindow switched on stay on.
void FantasyManager::CloseWindow(Widget* window) {
  if (window) window->setActive(false);
}

void FantasyManager::ShowWhen(Widget* panel, bool isOn) {
  if (panel) panel->setActive(isOn);
}

// Goes through the toggle instead of loading directly, so the tab's own change handler does the
// work.
void FantasyManager::TurnOn(Toggle* tab) {
  if (tab) tab->setOn(true);
}

void FantasyManager::GetMyTeamWhen(bool isOn) {
  if (isOn) GetMyTeam();
}

}  // namespace pv
