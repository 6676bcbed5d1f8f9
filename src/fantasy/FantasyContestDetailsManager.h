#pragma once

#include <string>

#include "core/ServerApi.h"
#include "platform/json/Reading.h"
#include "platform/ui/Controller.h"

namespace pv {

// A contest's prize table and its leaderboard, the player's own teams first and tinted; a
// leaderboard row opens that team on the ground.
class FantasyContestDetailsManager : public Controller {
 public:
  using Controller::Controller;
  ~FantasyContestDetailsManager() override;
  std::string_view typeName() const override { return "FantasyContestDetailsManager"; }

  void bind(Binder& b) override;
  void registerOperations(OperationTable& ops) override;

  void setContestID(std::string id) { mycontestid = std::move(id); }
  const std::string& contestID() const { return mycontestid; }
  void GetPrizepool();
  void GetLeaderBoard();
  // The leaderboard tab: the board loads each time the tab is chosen.
  void GetLeaderBoardWhen(bool isOn) {
    if (isOn) GetLeaderBoard();
  }
  void CreateLeaderboardItem(JsonNode itemData, int rank, bool isCurrentPlayer);

  Task<> GetFantasyPrizepool();
  Task<> GetFantasyLeaderBoard();

 private:
  void createItemFromText(std::string itemJson, int rank, bool isCurrentPlayer);

  ServerApi api_{services_};

  const Widget* poollistitemprefab = nullptr;
  Widget* poollistitemHolder = nullptr;
  const Widget* ranklistiteamprefab = nullptr;
  Widget* ranklistitemholder = nullptr;
  std::string mycontestid;
};

}  // namespace pv
