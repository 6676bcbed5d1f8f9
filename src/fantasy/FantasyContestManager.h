#pragma once

#include <string>

#include "core/ServerApi.h"
#include "platform/ui/Controller.h"

namespace pv {

// The contests of the current fixture, each with its prize figures, its fill and a join button
// that leads to the team choice; a row's tap opens the contest's prize table.
class FantasyContestManager : public Controller {
 public:
  using Controller::Controller;
  ~FantasyContestManager() override;
  std::string_view typeName() const override { return "FantasyContestManager"; }

  void bind(Binder& b) override;
  void registerOperations(OperationTable& ops) override;

  // Starts the list load in its slot: the latest load wins.
  void GetFantasyContest(std::string status);
  void JoinCOntest(std::string contest_id, std::string entryfee, std::string MT);
  void OpenContestDetails(std::string contestid);

  Task<> GetFantasyContestList(std::string status);

 private:
  ServerApi api_{services_};

  const Widget* contestlistitemprefab = nullptr;
  Widget* contestlistitemHolder = nullptr;
  Widget* MyTeamsWindow = nullptr;
  Widget* COntestDetailsWindow = nullptr;
};

namespace fantasy {
// A contest's fill in percent: joined over total times 100 in single precision, cut toward zero;
// 0 for a total of 0. Above 100 when more joined than the total.
int contestFill(std::int32_t joined, std::int32_t total);
}  // namespace fantasy

}  // namespace pv
