#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ServerApi.h"
#include "fantasy/FantasyPictures.h"
#include "fantasy/FantasyTeamPayload.h"
#include "fantasy/Roles.h"
#include "platform/ui/Controller.h"

namespace pv {

// The team builder: picks eleven players of the fixture's squad under the role rules, then a
// captain and a vice-captain among them, and saves the team as a new one or over a saved one.
// The squad rows are its only store of player data; the captain step and the save read them back.
class FantasyPlayerManager : public Controller {
 public:
  using Controller::Controller;
  ~FantasyPlayerManager() override;
  std::string_view typeName() const override { return "FantasyPlayerManager"; }

  void bind(Binder& b) override;
  void registerOperations(OperationTable& ops) override;
  void start() override;

  // Openings: a new team, or a saved team (by its "id") to change.
  void GetPlayers();
  void EditTeam(std::string teamid);

  // Selection step.
  void OnToggleChanged(Toggle* toggle, std::string role, bool isOn);
  void UpdateRoleCount(std::string role, int change);
  void ValidateMinimumRoles();
  void FilterByRole(std::string roleFilter);
  void ResetCounts();

  // Captain step and saving.
  void OnNextBtnClicked();
  void AddWithoutGap(std::vector<std::unique_ptr<Widget>> rows);
  void ValidateCaptainViceCaptainSelection();
  void OnConfirmBtnClicked();

  // The tasks. The squad loads and the pre-selection share one slot: the latest opening wins.
  Task<> GetLudoContestList();
  Task<> UpdateLudoContestList(std::string teamid);
  Task<> GetTeambyTeamID(std::string id);
  void LoadImageFromUrl(std::string url, Image* image);
  Task<> SendFantasyTeam(std::string userId, std::string matchId,
                         std::vector<fantasy::PlayerData> playerDataList);
  Task<> UpdateFantasyTeam(std::string userId, std::string matchId,
                           std::vector<fantasy::PlayerData> playerDataList);

  // What tools and tests read.
  std::size_t selectedCount() const { return selectedToggles.size(); }
  int roleCount(fantasy::Role role) const { return selectedRoleCounts[static_cast<std::size_t>(role)]; }
  bool updating() const { return updateteam; }
  bool captainRecorded() const { return selectedCaptainToggle != nullptr; }
  bool viceCaptainRecorded() const { return selectedViceCaptainToggle != nullptr; }

 private:
  enum class Opening { NewTeam, ChangeTeam };
  Task<bool> loadSquad(Opening opening);
  void fillSquadRow(Widget* row, JsonNode player, Opening opening, std::vector<std::string>& sides);
  void forgetRows();
  void connectLeaderMarks(Widget* row);
  void startNewTeam();
  void startChangeTeam(std::string teamid);
  void startPreselection(std::string id);
  void startSend(std::string userId, std::string matchId, std::string playersJson);
  void startUpdate(std::string userId, std::string matchId, std::string playersJson);
  void addRowWithoutGap(Widget* row);
  Task<> save(std::string userId, std::string matchId, std::vector<fantasy::PlayerData> players,
              std::optional<std::string> teamId);
  void alert(std::string text);

  ServerApi api_{services_};
  fantasy::PictureLoads pictures_{api_, services_.log, tasks_, fantasy::PictureRoute::Squad};

  const Widget* ludolistitemprefab = nullptr;
  Widget* ludolistitemHolder = nullptr;
  Widget* ButtonToggles = nullptr;
  Widget* createteamWindow = nullptr;
  Widget* AlertDialog = nullptr;
  Text* alert_text = nullptr;
  Text* totalplayer = nullptr;
  Text* wk_text = nullptr;
  Text* batsman_txt = nullptr;
  Text* all_txt = nullptr;
  Text* ball_txt = nullptr;
  Text* title_text = nullptr;
  Button* NextBtn = nullptr;
  Button* ConfirmBtn = nullptr;
  // Recorded marks: compared, never read through, and forgotten whenever the rows are destroyed.
  Toggle* selectedCaptainToggle = nullptr;
  Toggle* selectedViceCaptainToggle = nullptr;
  ToggleGroup* captainGroup = nullptr;
  ToggleGroup* viceCaptainGroup = nullptr;
  int maxPlayers = 11;
  std::array<std::int32_t, 4> selectedRoleCounts{};
  std::vector<Toggle*> selectedToggles;
  bool updateteam = false;
};

}  // namespace pv
