#pragma once

#include <string>
#include <vector>

#include "core/ServerApi.h"
#include "fantasy/FantasyPictures.h"
#include "fantasy/WidgetRef.h"
#include "platform/ui/Controller.h"

namespace pv {

// The team choice of a contest: the player's saved teams, those already entered locked, a choice
// up to the contest's allowance with the total fee on the join button, and the entries, one
// request per team, ending in one message.
class FantasyTeamJoinManager : public Controller {
 public:
  using Controller::Controller;
  ~FantasyTeamJoinManager() override;
  std::string_view typeName() const override { return "FantasyTeamJoinManager"; }

  void bind(Binder& b) override;
  void registerOperations(OperationTable& ops) override;
  void start() override;

  void GetMyTeam(std::string contest_id, std::string entry_fee, std::string MT);
  void OnToggleChanged();
  // The join button: the balance test, then the entries.
  void OnJoinClicked();
  void disableJoin() { Join->setAvailable(false); }

  Task<> GetmyTeamlist();
  // Enters the teams ticked when it starts, for the contest and fee of that moment: a box ticked
  // during the pauses or another contest opened meanwhile changes nothing it sends.
  Task<> JoinFantasyContest(std::string fixture, std::string player, std::string contest, std::string fee,
                            std::vector<std::string> teamNumbers);
  void LoadImageFromUrl(std::string url, Image* targetImage);

  // What tools and tests read.
  int allowance() const { return maxTeamAllowed; }
  float total() const { return totalFee; }
  bool joining() const { return joining_; }

 private:
  void loadTeams();
  void startJoin();
  std::vector<std::string> tickedTeamNumbers() const;
  void holdChoice();
  void releaseChoice();
  void alert(std::string text);

  ServerApi api_{services_};
  fantasy::PictureLoads pictures_{api_, services_.log, tasks_, fantasy::PictureRoute::TeamChoice};

  const Widget* teamlistiteamprefab = nullptr;
  Widget* teamlistiteamholder = nullptr;
  Widget* TeamWindow = nullptr;
  Widget* AlertWindow = nullptr;
  Text* alert_text = nullptr;
  Button* CreateTeamBtn = nullptr;
  Button* Join = nullptr;
  Text* btnText = nullptr;
  std::string contestid;
  std::string entryfee;
  std::string maximumallowed;
  float entryFeeValue = 0;
  int maxTeamAllowed = 1;
  std::vector<Toggle*> teamToggles;
  float totalFee = 0;

  // From the press until the message shows, the choice is held: Join and every box unavailable.
  bool joining_ = false;
  std::vector<fantasy::WidgetRef<Toggle>> heldBoxes_;
};

}  // namespace pv
