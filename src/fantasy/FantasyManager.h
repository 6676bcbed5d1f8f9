#pragma once

#include <optional>
#include <string>

#include "core/ServerApi.h"
#include "fantasy/FantasyPictures.h"
#include "fantasy/WidgetRef.h"
#include "platform/json/Reading.h"
#include "platform/ui/Controller.h"

namespace pv {

// The fixture screen: the three fixture lists with their countdowns, the details window of a
// fixture, the player's saved teams for it, and one team laid out on the ground.
class FantasyManager : public Controller {
 public:
  using Controller::Controller;
  ~FantasyManager() override;
  std::string_view typeName() const override { return "FantasyManager"; }

  void bind(Binder& b) override;
  void registerOperations(OperationTable& ops) override;
  void start() override;

  // Tabs.
  void OnToggleValueChangedALL(bool isOn);
  void OnToggleValueChangedV1(bool isOn);
  void OnToggleValueChangedV2(bool isOn);
  void UpComingMatch();
  void LiveMatch();
  void FinishedMatch();
  void GetMatches();

  // A fixture row's tap.
  void ShowMatchDetails(std::string id, std::string status);
  void GetMyTeam();
  void EditTeam(std::string teamid);
  void ShowGround(std::string teamid, std::string teamno, std::string Playerid);
  // A leaderboard row's tap: the title shows the row's label, the request asks for the bare team
  // number of that row's player, the number the saved-team list sends too.
  void ShowLeaderboardTeam(std::string teamId, std::string label, std::string playerId);

  // Window controls of the layout.
  void OpenWindow(Widget* window);
  void CloseWindow(Widget* window);
  void ShowWhen(Widget* panel, bool isOn);
  void TurnOn(Toggle* tab);
  // The my-teams tab: its list loads each time the tab is chosen.
  void GetMyTeamWhen(bool isOn);

  const std::string& filter() const { return type; }

  // The tasks. Each list has its own slot, so a second load of a list ends the first.
  Task<> GetLudoContestList();
  Task<> GetLudoContestListbyPlayer();
  Task<> StartCountdown(UtcTime matchTime, fantasy::WidgetRef<Text> countdownText,
                        fantasy::WidgetRef<Widget> item);
  void LoadImageFromUrl(std::string url, Image* targetImage);
  Task<> GetMatchDetails(std::string mid);
  Task<> GetmyTeamlist();
  Task<> GetTeambyTeamID(std::string id, std::string playerid);

 private:
  void loadFixtures();
  void loadPlayersFixtures();
  void startMatchDetails(std::string mid);
  void startTeamByTeamID(std::string id, std::string playerid);
  void startCountdownAt(std::string matchTime, Text* countdownText, Widget* item);
  Widget* playersFixtureRow(JsonNode fixture);
  Widget* groundLine(JsonNode player);

  ServerApi api_{services_};
  fantasy::PictureLoads pictures_{api_, services_.log, tasks_, fantasy::PictureRoute::Fixture};

  const Widget* ludolistitemprefab = nullptr;
  Widget* ludolistitemHolder = nullptr;
  std::string type = "fixture";
  Toggle* UpComing = nullptr;
  Toggle* Live = nullptr;
  Toggle* Finished = nullptr;

  Widget* MtachDetailsWindow = nullptr;
  Text *m_type = nullptr, *m_series = nullptr, *m_t1 = nullptr, *m_t2 = nullptr, *m_t1_score = nullptr,
       *m_t2_score = nullptr;
  Text *m_type2 = nullptr, *m_series2 = nullptr, *m_t1_2 = nullptr, *m_t2_2 = nullptr, *m_t1_score2 = nullptr,
       *m_t2_score2 = nullptr;
  Image *mt1_img = nullptr, *mt2_img = nullptr, *mt1_img2 = nullptr, *mt2_img2 = nullptr;
  Text* note = nullptr;
  const Widget* teamlistiteamprefab = nullptr;
  Widget* teamlistiteamholder = nullptr;
  Button* CreateTeamBtn = nullptr;
  Widget* EditTeamwindow = nullptr;
  Widget* GroundWindow = nullptr;
  Text* teamno_txt = nullptr;
  const Widget* groundplayerprefab = nullptr;
  Widget* ground_WK_holder = nullptr;
  Widget* ground_BAT_holder = nullptr;
  Widget* ground_ALL_holder = nullptr;
  Widget* ground_BOWL_holder = nullptr;
};

}  // namespace pv
