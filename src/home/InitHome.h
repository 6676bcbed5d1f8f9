#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ServerApi.h"
#include "platform/task/Task.h"
#include "platform/ui/Controller.h"

namespace pv {

// The home screen: keeps the player's balances, referral code and the server's notice fresh by
// refreshing the player details for as long as the screen is open, stores what other screens
// read (identity-check state, winnings, minimum withdrawal, picture address, the bot list),
// reports the device's address and position, and carries the referral history and sharing.
class InitHome : public Controller {
 public:
  using Controller::Controller;
  std::string_view typeName() const override { return "InitHome"; }

  void bind(Binder& b) override;
  void registerOperations(OperationTable& ops) override;

  void awake() override;
  void start() override;
  void update(double dt) override;

  // The refresh: one cycle per task, each cycle starting the next one.
  Task<> Details();
  void getDetails();
  void ProcessPlayerData(const std::string& replyText);
  Task<> GetBots();
  Task<> UpdateIP();
  void CheckInternetConnection();

  // The two game windows, one shown at a time.
  void OpenHandCricket();
  void OpenLudo();
  Task<> StartHandGameWithDelay(int delay);
  Task<> StartLudoGameWithDelay(int delay);

  void Logout();
  void ContactUS();

  // Referral history and sharing.
  void ReferHistory();
  Task<> GetReferral();
  void ShowDetails(const std::string& data);
  void CopyReferrelCode();
  void CopyToClipboard(const std::string& text);
  void DisableCopied();
  void ShareReferrelCode();
  void ShareText(const std::string& text);

 private:
  // Every start of the history load goes through its slot: a new load ends one still waiting for
  // its reply, so the two refresh loops never leave the rows of two replies in the list.
  void startReferral();
  Task<> countdown(int delay);

  ServerApi server_{services_};

  Widget* LoadingScreen = nullptr;
  Widget* NointernetWindow = nullptr;
  Image* ProfileMenuImg = nullptr;
  Text* notice_text = nullptr;
  Text* WalletBalance = nullptr;
  Text* topbarbalance = nullptr;
  Text* DepositBalance = nullptr;
  Text* BonusBalance = nullptr;
  Text* WinBalance = nullptr;
  Text* ReferrelCode = nullptr;
  Widget* HandCricketWindow = nullptr;
  Widget* LudoWindoww = nullptr;
  Widget* StartingWindow = nullptr;
  Text* StartingTimer = nullptr;
  Widget* HistoryDetailsWindow = nullptr;
  Text* detailstext = nullptr;
  Widget* CopiedBtn = nullptr;
  const Widget* referrallistitemprefab = nullptr;
  Widget* referraltlistitemHolder = nullptr;

  // The frame in which a failed refresh put the no-internet window up: that frame's connectivity
  // check leaves it, the next one takes it down again if the device has a network.
  std::uint64_t offlineShownInFrame_ = UINT64_MAX;
};

}  // namespace pv
