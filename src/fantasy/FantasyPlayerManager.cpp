/*
 * Builds a fantasy team in two steps on one list of rows. The squad of the stored fixture is
 * loaded and ticking rows runs the selection rules; the next button then replaces the list with
 * copies of the ticked rows, on which captain and vice-captain are marked. Confirming reads the
 * team back out of the row texts and posts it as a new or a changed team, depending on how the
 * screen was opened. The ticked boxes and the two marks are kept as plain pointers into rows owned
 * by the list holder, so code that destroys rows must also drop these pointers.
 */
#include "fantasy/FantasyPlayerManager.h"

#include <algorithm>

#include "core/MyExtension.h"
#include "core/Prefs.h"
#include "fantasy/FantasyManager.h"
#include "fantasy/FantasyPictures.h"
#include "fantasy/FantasyText.h"
#include "fantasy/TeamRows.h"
#include "fantasy/TeamSlots.h"
#include "platform/log/Log.h"
#include "platform/runtime/Services.h"
#include "platform/ui/Screen.h"

namespace pv {

using fantasy::part;
using fantasy::PlayerData;
using fantasy::Role;
using fantasy::setPartText;

namespace {

// The new-team load, the change load and a pre-selection started by name use this one slot,
// because they work on the same rows.
constexpr std::string_view kSquadSlot = "squad";

// Positions of a squad row.
enum SquadPart : std::size_t {
  // These numbers are child positions in the row template and must change together with it.
  // Positions 9 and 10 hold the player id and the picture address as text, which saving reads
  // back.
  kPhoto = 0,
  kName = 1,
  kRole = 2,
  kBatting = 3,
  kBowling = 4,
  kSide = 5,
  kSelect = 6,
  kCaptain = 7,
  kViceCaptain = 8,
  kPlayerId = 9,
  kPictureAddress = 10,
  kLineUp = 11,
};

// Text colours of the line-up note: green, red and yellow. The two side colours below tint the
// whole row.
constexpr Color kPlaying{0, 1, 0, 1};
constexpr Color kNotPlaying{1, 0, 0, 1};
constexpr Color kSubstitute{1, 0.92156863f, 0.015686275f, 1};
constexpr Color kFirstSide{0.8f, 0.95f, 1, 1};
constexpr Color kSecondSide{1, 0.95f, 0.8f, 1};

// A missing row, child or text gives an empty string, so callers need no checks of their own.
std::string partText(Widget* row, std::size_t position) {
  Widget* element = row ? row->child(position) : nullptr;
  const std::string* text = element ? widgetText(*element) : nullptr;
  return text ? *text : std::string();
}

// The photo sits three levels down, the first child of the first child of the row's child 0. A
// missing level gives null.
Image* squadPhoto(Widget* row) {
  Widget* frame = row ? row->child(kPhoto) : nullptr;
  Widget* mask = frame ? frame->child(0) : nullptr;
  return mask ? dynamic_cast<Image*>(mask->child(0)) : nullptr;
}

// Here the root itself is the array of players, without the "data" member that the server replies
// have.
std::vector<PlayerData> playersFromText(const std::string& text) {
  JsonReply reply(text);
  std::vector<PlayerData> players;
  for (std::size_t i = 0; i < json::count(reply.root()); ++i)
    players.push_back(PlayerData::fromJson(reply.root()[i]));
  return players;
}

}  // namespace

FantasyPlayerManager::~FantasyPlayerManager() {
  // The tasks work on this controller's members, so they have to end before those are destroyed.
  tasks_.cancelAll();
}

void FantasyPlayerManager::bind(Binder& b) {
  b.rowTemplate("ludolistitemprefab", ludolistitemprefab);
  b.widget("ludolistitemHolder", ludolistitemHolder);
  b.widget("ButtonToggles", ButtonToggles);
  b.widget("createteamWindow", createteamWindow);
  b.widget("AlertDialog", AlertDialog);
  b.widget("alert_text", alert_text);
  b.widget("totalplayer", totalplayer);
  b.widget("wk_text", wk_text);
  b.widget("batsman_txt", batsman_txt);
  b.widget("all_txt", all_txt);
  b.widget("ball_txt", ball_txt);
  b.widget("title_text", title_text);
  b.widget("NextBtn", NextBtn);
  b.widget("ConfirmBtn", ConfirmBtn);
  // The names have to be settled before the groups are looked up by them. Captain and vice-captain
  // marks have a group each.
  std::string captainGroupName = "FantasyCaptainGroup";
  std::string viceCaptainGroupName = "FantasyViceCaptainGroup";
  b.value("captainGroup", captainGroupName);
  b.value("viceCaptainGroup", viceCaptainGroupName);
  captainGroup = b.group(captainGroupName);
  viceCaptainGroup = b.group(viceCaptainGroupName);
  // This limits ticking only. The next button, the total label and the final check use 11 on their
  // own, so a different limit means changing those as well.
  b.value("maxPlayers", maxPlayers);
}

void FantasyPlayerManager::registerOperations(OperationTable& ops) {
  ops.add("GetPlayers", this, &FantasyPlayerManager::GetPlayers);
  ops.add("EditTeam", this, &FantasyPlayerManager::EditTeam);
  ops.add("GetLudoContestList", this, &FantasyPlayerManager::startNewTeam);
  ops.add("UpdateLudoContestList", this, &FantasyPlayerManager::startChangeTeam);
  ops.add("GetTeambyTeamID", this, &FantasyPlayerManager::startPreselection);
  ops.add("OnToggleChanged", this, &FantasyPlayerManager::OnToggleChanged);
  ops.add("UpdateRoleCount", this, &FantasyPlayerManager::UpdateRoleCount);
  ops.add("ValidateMinimumRoles", this, &FantasyPlayerManager::ValidateMinimumRoles);
  ops.add("FilterByRole", this, &FantasyPlayerManager::FilterByRole);
  ops.add("ResetCounts", this, &FantasyPlayerManager::ResetCounts);
  ops.add("LoadImageFromUrl", this, &FantasyPlayerManager::LoadImageFromUrl);
  ops.add("OnNextBtnClicked", this, &FantasyPlayerManager::OnNextBtnClicked);
  ops.add("AddWithoutGap", this, &FantasyPlayerManager::addRowWithoutGap);
  ops.add("ValidateCaptainViceCaptainSelection", this,
          &FantasyPlayerManager::ValidateCaptainViceCaptainSelection);
  ops.add("OnConfirmBtnClicked", this, &FantasyPlayerManager::OnConfirmBtnClicked);
  ops.add("SendFantasyTeam", this, &FantasyPlayerManager::startSend);
  ops.add("UpdateFantasyTeam", this, &FantasyPlayerManager::startUpdate);
}

void FantasyPlayerManager::start() {
  NextBtn->setAvailable(false);
  NextBtn->on_tap.connect([this] { OnNextBtnClicked(); });
  ConfirmBtn->on_tap.connect([this] { OnConfirmBtnClicked(); });
  // Puts labels, buttons and selection into the state of an empty team; each squad load that gets
  // a reply does so again.
  ResetCounts();
}

// ---- Openings and squad loads ------------------------------------------------------------------

void FantasyPlayerManager::GetPlayers() {
  // The flag is read only when the team is confirmed, and until then it keeps what this method or
  // EditTeam last set.
  updateteam = false;
  startNewTeam();
}

void FantasyPlayerManager::EditTeam(std::string teamid) {
  updateteam = true;
  // Stored because UpdateFantasyTeam reads the id back when the team is saved, long after this
  // call has ended.
  prefs::TEAMID.write(services_.prefs, teamid);
  startChangeTeam(teamid);
  services_.log.info("Teamid" + teamid);
}

void FantasyPlayerManager::startNewTeam() {
  tasks_.restart(kSquadSlot, GetLudoContestList());
}

void FantasyPlayerManager::startChangeTeam(std::string teamid) {
  tasks_.restart(kSquadSlot, UpdateLudoContestList(std::move(teamid)));
}

// Started on its own, the pre-selection ends a squad load still under way. When a team is changed,
// it is awaited inside that load instead.
void FantasyPlayerManager::startPreselection(std::string id) {
  tasks_.restart(kSquadSlot, GetTeambyTeamID(std::move(id)));
}

Task<> FantasyPlayerManager::GetLudoContestList() {
  const bool loaded = co_await loadSquad(Opening::NewTeam);
  // Rows of other roles are hidden and not removed, so their ticks go on counting.
  if (loaded) FilterByRole("Wicketkeeper");
}

Task<> FantasyPlayerManager::UpdateLudoContestList(std::string teamid) {
  // The pre-selection runs inside this load, so a newer opening ends both together.
  const bool loaded = co_await loadSquad(Opening::ChangeTeam);
  if (loaded) co_await GetTeambyTeamID(teamid);
}

void FantasyPlayerManager::forgetRows() {
  MyExtension::ClearChildren(*ludolistitemHolder);
  // The marks recorded on destroyed rows name nothing any more.
  selectedCaptainToggle = nullptr;
  selectedViceCaptainToggle = nullptr;
}

// Replaces the list with the squad of the stored fixture and tells the caller whether it worked.
// On a failure it logs the error and returns false with the list already emptied.
Task<bool> FantasyPlayerManager::loadSquad(Opening opening) {
  const std::string fixture = prefs::FANID.read(services_.prefs);
  services_.log.info("Match ID:" + fixture);
  forgetRows();
  Outcome outcome = co_await api_.send(api_.form(api::squadById).field("id", fixture));
  if (outcome.failed()) {
    services_.log.error(outcome.errorDescription());
    co_return false;
  }
  JsonReply reply(outcome.body);
  // Runs before the new rows exist, so the ticks of a following pre-selection are counted from
  // zero.
  ResetCounts();
  ButtonToggles->setActive(true);
  JsonNode squad = reply["data"];
  // Collects the side names across the rows of this one load; fillSquadRow picks the row colour by
  // a name's place in it.
  std::vector<std::string> sides;
  for (std::size_t i = 0; i < json::count(squad); ++i) {
    Widget* row = instantiate(*ludolistitemprefab, *ludolistitemHolder);
    fillSquadRow(row, squad[i], opening, sides);
  }
  co_return true;
}

void FantasyPlayerManager::fillSquadRow(Widget* row, JsonNode player, Opening opening,
                                        std::vector<std::string>& sides) {
  const std::string role = json::text(player["role"]);
  const std::string side = json::text(player["short_name"]);
  const std::string picture = json::text(player["player_img"]);
  setPartText(row, kName, json::text(player["player_name"]));
  setPartText(row, kRole, role);
  setPartText(row, kBatting, json::text(player["batting_style"]));
  setPartText(row, kBowling, json::text(player["bowling_style"]));
  setPartText(row, kSide, side);
  setPartText(row, kPlayerId, json::text(player["player_id"]));
  setPartText(row, kPictureAddress, picture);

  if (Text* lineUp = part<Text>(row, kLineUp)) {
    // "yes" and "no" are labelled in both openings, "sub" only for a new team. With another value
    // the text and colour stay as the template has them.
    const std::string status = json::text(player["line_up"]);
    if (status == "yes") {
      lineUp->setText("Playing");
      lineUp->setColor(kPlaying);
    } else if (status == "no") {
      lineUp->setText("Not Playing");
      lineUp->setColor(kNotPlaying);
    } else if (status == "sub" && opening == Opening::NewTeam) {
      lineUp->setText("Impact Subtitute");
      lineUp->setColor(kSubstitute);
    }
  }

  if (Toggle* select = part<Toggle>(row, kSelect)) {
    // The role is captured as it was loaded, so counting does not depend on the text shown in the
    // row. The captured box is the one that owns this handler.
    select->on_value_changed.connect(
        [this, select, role](bool isOn) { OnToggleChanged(select, role, isOn); });
  }
  LoadImageFromUrl(picture, squadPhoto(row));

  if (opening == Opening::NewTeam) {
    // A name is added when it first appears. For sides A, B, A the rows are coloured first,
    // second, first; a third name would leave its row white.
    if (std::find(sides.begin(), sides.end(), side) == sides.end()) sides.push_back(side);
    if (side == sides[0])
      row->setColor(kFirstSide);
    else if (sides.size() > 1 && side == sides[1])
      row->setColor(kSecondSide);
    else
      row->setColor(colors::white);
  }
}

void FantasyPlayerManager::LoadImageFromUrl(std::string url, Image* image) {
  pictures_.load(url, image);
}

Task<> FantasyPlayerManager::GetTeambyTeamID(std::string id) {
  Outcome outcome = co_await api_.send(api_.form(api::teamById)
                                           .field("team_id", id)
                                           .field("match_id", prefs::FANID.read(services_.prefs))
                                           .field("player_id", prefs::PID.read(services_.prefs)));
  if (outcome.failed()) {
    services_.log.error(outcome.errorDescription());
    co_return;
  }
  JsonReply reply(outcome.body);
  JsonNode team = reply["data"];
  // The saved ids are gathered first and then matched against the rows, so the order of the saved
  // team does not matter.
  std::vector<std::string> saved;
  for (int n = 1; n <= fantasy::kTeamSlots; ++n) {
    auto player = fantasy::readSlot(team, n);
    if (!player) continue;
    const std::string playerId = json::text((*player)["playerId"]);
    saved.push_back(playerId);
    services_.log.info("Chec player " + playerId);
  }
  // Ticking a row runs the selection rules, which never add or remove rows; the list is stable.
  for (const auto& child : ludolistitemHolder->children()) {
    Widget* row = child.get();
    // Ids are compared as text, so blanks around the row's id are cut off before the comparison.
    const std::string playerId = fantasy::trim(partText(row, kPlayerId));
    services_.log.info("PlayerID in UI: " + playerId);
    if (std::find(saved.begin(), saved.end(), playerId) == saved.end()) continue;
    if (Toggle* select = part<Toggle>(row, kSelect)) {
      // Turning the box on fires OnToggleChanged, so role counts, total and next button build up
      // as if the player had been ticked by hand. Eleven matches bring the label to "11/ 11
      // Players".
      select->setOn(true);
      services_.log.info("Toggled ON player: " + playerId);
    }
  }
  FilterByRole("Wicketkeeper");
}

// ---- Selection ---------------------------------------------------------------------------------

void FantasyPlayerManager::OnToggleChanged(Toggle* toggle, std::string role, bool isOn) {
  // With a maxPlayers of 11 the twelfth tick finds eleven entries and is undone.
  if (isOn && selectedToggles.size() >= static_cast<std::size_t>(maxPlayers)) {
    // Turning it back off comes round again as the deselection of a box that is not selected.
    toggle->setOn(false);
    return;
  }
  int change = 0;
  if (isOn) {
    selectedToggles.push_back(toggle);
    change = 1;
  } else {
    auto it = std::find(selectedToggles.begin(), selectedToggles.end(), toggle);
    // Leaving here keeps a refused tick from being subtracted, as it was never added to the list
    // or to a role count.
    if (it == selectedToggles.end()) return;
    selectedToggles.erase(it);
    change = -1;
  }
  // The list and the role count are both up to date before ValidateMinimumRoles reads them to
  // decide on the next button.
  UpdateRoleCount(role, change);
  totalplayer->setText(std::to_string(selectedToggles.size()) + "/ 11 Players");
  ValidateMinimumRoles();
}

void FantasyPlayerManager::UpdateRoleCount(std::string role, int change) {
  const auto key = fantasy::countedRole(role);
  // A role that countedRole does not know raises no count, yet its player stays in the selection
  // and in the total.
  if (!key) return;
  std::int32_t& count = selectedRoleCounts[static_cast<std::size_t>(*key)];
  // Keeps a count from dropping below zero when a deselection has no matching selection.
  if (change < 0 && count == 0) return;
  count += change;
}

void FantasyPlayerManager::ValidateMinimumRoles() {
  bool missing = false;
  for (Role role : fantasy::kRoles) missing = missing || roleCount(role) < 1;
  wk_text->setText("WK (" + std::to_string(roleCount(Role::Wicketkeeper)) + ")");
  batsman_txt->setText("BAT (" + std::to_string(roleCount(Role::Batsman)) + ")");
  all_txt->setText("ALL (" + std::to_string(roleCount(Role::Allrounder)) + ")");
  ball_txt->setText("BOWL (" + std::to_string(roleCount(Role::Bowler)) + ")");
  // Needs at least one player in each role and 11 in total. A split of 1, 4, 2 and 4 passes; 0, 5,
  // 2 and 4 also makes 11 but leaves the button unavailable.
  NextBtn->setAvailable(!missing && selectedToggles.size() > 10);
}

void FantasyPlayerManager::FilterByRole(std::string roleFilter) {
  // The wanted word is lowered here, so filterCategory has to return lower-case names for a row to
  // match. The word "all" shows the rows of every role.
  const std::string wanted = fantasy::lower(roleFilter);
  for (const auto& child : ludolistitemHolder->children()) {
    Widget* row = child.get();
    row->setActive(wanted == "all" || wanted == fantasy::filterCategory(partText(row, kRole)));
  }
}

// Takes back what OnNextBtnClicked did to the buttons and empties the records of the selection.
// The rows themselves are not touched.
void FantasyPlayerManager::ResetCounts() {
  NextBtn->setActive(true);
  ButtonToggles->setActive(true);
  ConfirmBtn->setActive(false);
  selectedRoleCounts.fill(0);
  selectedCaptainToggle = nullptr;
  selectedViceCaptainToggle = nullptr;
  selectedToggles.clear();
  wk_text->setText("WK (0)");
  batsman_txt->setText("BAT (0)");
  all_txt->setText("ALL (0)");
  ball_txt->setText("BOWL (0)");
  totalplayer->setText("0/ 11 Players");
  NextBtn->setAvailable(false);
}

// ---- Captain step ------------------------------------------------------------------------------

void FantasyPlayerManager::OnNextBtnClicked() {
  // A pre-selection still on its way would tick rows of the captain list.
  tasks_.cancel(kSquadSlot);
  // One group per role, indexed by the role's value. The captain list therefore comes out ordered
  // by role, and within a role in the order of the squad list.
  std::array<std::vector<std::unique_ptr<Widget>>, 4> groups;
  for (const auto& child : ludolistitemHolder->children()) {
    Widget* row = child.get();
    Toggle* select = part<Toggle>(row, kSelect);
    if (!select || !select->isOn()) continue;
    // The box is hidden and the marks are shown on the original row before it is cloned, so that
    // the copy starts out that way.
    select->setActive(false);
    for (auto [position, group] :
         {std::pair{kCaptain, captainGroup}, std::pair{kViceCaptain, viceCaptainGroup}}) {
      if (Toggle* mark = part<Toggle>(row, position)) {
        mark->setActive(true);
        mark->setGroup(group);
      }
    }
    std::unique_ptr<Widget> copy = row->clone();
    const auto role = fantasy::groupedRole(partText(row, kRole));
    if (!role) continue;  // a player of no group is left out of the captain list
    // The handlers keep pointers to toggles inside the copy. They stay valid when the copy is
    // moved into its group, because only its ownership moves and not the widget.
    connectLeaderMarks(copy.get());
    groups[static_cast<std::size_t>(*role)].push_back(std::move(copy));
  }
  MyExtension::ClearChildren(*ludolistitemHolder);
  // The entries pointed into the rows just cleared; AddWithoutGap fills the list again with the
  // boxes of the copies.
  selectedToggles.clear();
  for (auto& group : groups) AddWithoutGap(std::move(group));
  title_text->setText("Select Caption & Vice Captain");
  NextBtn->setActive(false);
  ButtonToggles->setActive(false);
  ConfirmBtn->setActive(true);
  // Becomes available once both a captain and a vice-captain are recorded.
  ConfirmBtn->setAvailable(false);
}

void FantasyPlayerManager::connectLeaderMarks(Widget* row) {
  Toggle* captain = part<Toggle>(row, kCaptain);
  Toggle* viceCaptain = part<Toggle>(row, kViceCaptain);
  // The copy carries the handlers of the row it was made from; none of them is its own.
  if (Toggle* select = part<Toggle>(row, kSelect)) select->on_value_changed.removeAll();
  // A row lacking either mark gets no handlers, so neither leader can be recorded from it.
  if (!captain || !viceCaptain) return;
  captain->setGroup(captainGroup);
  viceCaptain->setGroup(viceCaptainGroup);
  captain->on_value_changed.removeAll();
  viceCaptain->on_value_changed.removeAll();
  // Turning off clears the record only if it names this very toggle. When the captaincy passes
  // from player A to player B, B therefore stays recorded whether A's off or B's on is reported
  // first.
  captain->on_value_changed.connect([this, captain, viceCaptain](bool isOn) {
    if (isOn) {
      // One player cannot be both: the mark shows without counting.
      if (!viceCaptain->isOn()) selectedCaptainToggle = captain;
    } else if (selectedCaptainToggle == captain) {
      selectedCaptainToggle = nullptr;
    }
    ValidateCaptainViceCaptainSelection();
  });
  viceCaptain->on_value_changed.connect([this, captain, viceCaptain](bool isOn) {
    if (isOn) {
      // The mirror of the captain's rule: a vice-captain mark on a row whose captain mark is on is
      // not recorded.
      if (!captain->isOn()) selectedViceCaptainToggle = viceCaptain;
    } else if (selectedViceCaptainToggle == viceCaptain) {
      selectedViceCaptainToggle = nullptr;
    }
    ValidateCaptainViceCaptainSelection();
  });
}

void FantasyPlayerManager::AddWithoutGap(std::vector<std::unique_ptr<Widget>> rows) {
  for (auto& row : rows) {
    // The holder takes over ownership and leaves the local pointer empty, so the rest works on the
    // widget that addChild returns.
    Widget* placed = ludolistitemHolder->addChild(std::move(row));
    // The copy of a row that the role filter had hidden is hidden as well, so each row is switched
    // on here.
    placed->setActive(true);
    if (Toggle* select = part<Toggle>(placed, kSelect)) selectedToggles.push_back(select);
  }
}

void FantasyPlayerManager::addRowWithoutGap(Widget* row) {
  // The row is taken over from its parent by detaching it, so a row without a parent has no owner
  // to take it from and is left alone.
  if (!row || !row->parent()) return;
  std::vector<std::unique_ptr<Widget>> rows;
  rows.push_back(row->parent()->detachChild(row));
  AddWithoutGap(std::move(rows));
}

void FantasyPlayerManager::ValidateCaptainViceCaptainSelection() {
  // Both handlers of a row call this after each change, so taking a recorded mark away makes the
  // button unavailable again.
  ConfirmBtn->setAvailable(selectedCaptainToggle != nullptr && selectedViceCaptainToggle != nullptr);
}

// ---- Saving ------------------------------------------------------------------------------------

void FantasyPlayerManager::OnConfirmBtnClicked() {
  // The team is read back from the texts of the rows, which after the captain step are the copies
  // of the ticked players.
  std::vector<PlayerData> players;
  for (const auto& child : ludolistitemHolder->children()) {
    Widget* row = child.get();
    PlayerData player;
    player.id = partText(row, kPlayerId);
    player.name = partText(row, kName);
    player.role = partText(row, kRole);
    player.image = partText(row, kPictureAddress);
    player.team = partText(row, kSide);
    Toggle* captain = part<Toggle>(row, kCaptain);
    Toggle* viceCaptain = part<Toggle>(row, kViceCaptain);
    // A row without the mark counts as "no".
    player.captain = captain && captain->isOn() ? "yes" : "no";
    player.viceCaptain = viceCaptain && viceCaptain->isOn() ? "yes" : "no";
    services_.log.info("Playerdata" + fantasy::compactText(player.toJson()));
    players.push_back(std::move(player));
  }
  // The rows are counted here, not the ticks. If the captain step left out one of eleven players
  // for having no group, ten rows remain and the alert appears.
  if (players.size() == 11) {
    const std::string userId = prefs::PID.read(services_.prefs);
    const std::string matchId = prefs::FANID.read(services_.prefs);
    // Started outside the squad slot, so opening another squad does not break off a save that is
    // under way.
    if (updateteam)
      tasks_.start(UpdateFantasyTeam(userId, matchId, std::move(players)));
    else
      tasks_.start(SendFantasyTeam(userId, matchId, std::move(players)));
    return;
  }
  services_.log.info("You must select exactly 11 players." + std::to_string(players.size()));
  alert("You must select exactly 11 players.");
}

Task<> FantasyPlayerManager::SendFantasyTeam(std::string userId, std::string matchId,
                                             std::vector<PlayerData> playerDataList) {
  // The empty team id marks a new team; save takes the address, the message and the final reset
  // from that.
  return save(std::move(userId), std::move(matchId), std::move(playerDataList), std::nullopt);
}

Task<> FantasyPlayerManager::UpdateFantasyTeam(std::string userId, std::string matchId,
                                               std::vector<PlayerData> playerDataList) {
  // The stored team id is read when the save is started, so opening another team while it runs
  // does not change which team is updated.
  return save(std::move(userId), std::move(matchId), std::move(playerDataList),
              prefs::TEAMID.read(services_.prefs));
}

Task<> FantasyPlayerManager::save(std::string userId, std::string matchId, std::vector<PlayerData> players,
                                  std::optional<std::string> teamId) {
  // Noted first, because the id itself is moved into the payload on the next step.
  const bool update = teamId.has_value();
  fantasy::FantasyTeamPayload payload{std::move(userId), std::move(matchId), std::move(teamId),
                                      std::move(players)};
  std::string body = payload.toText();
  services_.log.info("Payload Sent: " + body);
  Outcome outcome = co_await api_.send(Request::rawPost(api_.url(update ? api::updateTeam : api::createTeam),
                                                        std::move(body), "application/json"));
  // On a failure the window stays open and the selection is kept, so the player can confirm again.
  if (!outcome.succeeded()) {
    alert("\"Error saving team");
    services_.log.error("Error saving team: " + outcome.errorDescription());
    services_.log.error("Response: " + outcome.body);
    co_return;
  }
  services_.log.info("Team saved: " + outcome.body);
  alert(update ? "Team Updated Succesfully" : "Team Saved Succesfully");
  createteamWindow->setActive(false);
  if (!update) ResetCounts();
  // Loads the saved-team list again so that it shows the team just stored.
  if (auto* fixtures = screen_.find<FantasyManager>()) fixtures->GetMyTeam();
}

void FantasyPlayerManager::startSend(std::string userId, std::string matchId, std::string playersJson) {
  // The players arrive as JSON text and are turned into records before the task starts, so the
  // task does not depend on that text.
  tasks_.start(SendFantasyTeam(std::move(userId), std::move(matchId), playersFromText(playersJson)));
}

void FantasyPlayerManager::startUpdate(std::string userId, std::string matchId, std::string playersJson) {
  tasks_.start(UpdateFantasyTeam(std::move(userId), std::move(matchId), playersFromText(playersJson)));
}

// Sets the text before the dialog appears, and shows its parents too in case one of them is
// hidden.
void FantasyPlayerManager::alert(std::string text) {
  alert_text->setText(std::move(text));
  showWithParents(*AlertDialog);
}

}  // namespace pv
