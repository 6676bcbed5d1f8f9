#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Picture.h"

namespace pv {

// The session record: values one screen produces and another consumes during a run. One per
// process, created on first use and never reset.
class GameManager {
 public:
  static GameManager& Instance();
  // Tests run many clients in one process; each starts from a fresh record.
  static void ResetForTests();

  std::int32_t leagechances = 0;
  std::optional<std::string> Leagueprizepool;
  std::optional<std::vector<std::string>> botid;
  std::optional<std::string> league_id;
  bool isLeagefirstgame = false;
  bool isLeague = false;
  std::optional<std::vector<std::string>> botsName;
  std::optional<std::vector<std::string>> botsImage;
  std::optional<std::vector<std::string>> leaguebotsName;
  std::optional<std::vector<std::int32_t>> leaguebotsAvatar;
  std::optional<std::vector<std::int32_t>> leaguebotsChances;
  std::shared_ptr<const Picture> avatarMy;
  std::int32_t TotalCoins = 0;
  std::int32_t payoutCoins = 0;

 private:
  GameManager() = default;
  static std::unique_ptr<GameManager>& slot();
};

}  // namespace pv
