/*
 * Runs the home screen from a repeating request for the player's details. Each Details cycle sends
 * the request, hands the reply to ProcessPlayerData, waits for a time taken from that reply and
 * starts the next cycle. Processing fills the balance labels, the stored preferences and the
 * session, then starts the referral, bot and address requests as tasks of their own. Beside this,
 * update watches the connection on each call, and the remaining methods open windows, copy, share
 * and log out.
 */
#include "home/InitHome.h"

#include "core/GameManager.h"
#include "core/MyExtension.h"
#include "core/Prefs.h"
#include "core/ServerApi.h"
#include "home/BotList.h"
#include "home/ReferralRow.h"
#include "home/Sharing.h"
#include "platform/device/Device.h"
#include "platform/json/Reading.h"
#include "platform/log/Log.h"
#include "platform/net/Request.h"
#include "platform/ui/Navigator.h"
#include "platform/ui/Screen.h"

namespace pv {

namespace {
constexpr std::string_view kDetailsFetched = "All Details Fetched Successfully";
constexpr std::string_view kReferralSlot = "referral";
// Where a minimum withdrawal of JSON null leaves the limit.
constexpr std::int32_t kDefaultMinWithdraw = 50;
}  // namespace

void InitHome::bind(Binder& b) {
  b.widget("LoadingScreen", LoadingScreen);
  b.widget("NointernetWindow", NointernetWindow);
  b.widget("ProfileMenuImg", ProfileMenuImg);
  b.widget("notice_text", notice_text);
  b.widget("WalletBalance", WalletBalance);
  b.widget("topbarbalance", topbarbalance);
  b.widget("DepositBalance", DepositBalance);
  b.widget("BonusBalance", BonusBalance);
  b.widget("WinBalance", WinBalance);
  b.widget("ReferrelCode", ReferrelCode);
  b.widget("HandCricketWindow", HandCricketWindow);
  b.widget("LudoWindoww", LudoWindoww);
  b.widget("StartingWindow", StartingWindow);
  b.widget("StartingTimer", StartingTimer);
  b.widget("HistoryDetailsWindow", HistoryDetailsWindow);
  b.widget("detailstext", detailstext);
  b.widget("CopiedBtn", CopiedBtn);
  b.rowTemplate("referrallistitemprefab", referrallistitemprefab);
  b.widget("referraltlistitemHolder", referraltlistitemHolder);
  // Checked once at binding, before GetReferral makes rows from the template; the text names the
  // layout file and the member for the message.
  referral_row::checkTemplate(*referrallistitemprefab,
                              screen_.layoutFile() + ": InitHome.referrallistitemprefab");
}

void InitHome::registerOperations(OperationTable& ops) {
  ops.add("Details", this, &InitHome::Details);
  ops.add("getDetails", this, &InitHome::getDetails);
  ops.add("ProcessPlayerData", this, &InitHome::ProcessPlayerData);
  ops.add("GetBots", this, &InitHome::GetBots);
  ops.add("UpdateIP", this, &InitHome::UpdateIP);
  ops.add("CheckInternetConnection", this, &InitHome::CheckInternetConnection);
  ops.add("OpenHandCricket", this, &InitHome::OpenHandCricket);
  ops.add("OpenLudo", this, &InitHome::OpenLudo);
  ops.add("StartHandGameWithDelay", this, &InitHome::StartHandGameWithDelay);
  ops.add("StartLudoGameWithDelay", this, &InitHome::StartLudoGameWithDelay);
  ops.add("Logout", this, &InitHome::Logout);
  ops.add("ContactUS", this, &InitHome::ContactUS);
  ops.add("ReferHistory", this, &InitHome::ReferHistory);
  // Called by name, the history load still goes through its slot.
  ops.add("GetReferral", [this] { startReferral(); });
  ops.add("ShowDetails", this, &InitHome::ShowDetails);
  ops.add("CopyReferrelCode", this, &InitHome::CopyReferrelCode);
  ops.add("CopyToClipboard", this, &InitHome::CopyToClipboard);
  ops.add("DisableCopied", this, &InitHome::DisableCopied);
  ops.add("ShareReferrelCode", this, &InitHome::ShareReferrelCode);
  ops.add("ShareText", this, &InitHome::ShareText);
}

// Creation and activation each start a refresh loop, so two loops run while the screen is open.
void InitHome::awake() {
  tasks_.start(Details());
}

void InitHome::start() {
  // The refresh keeps going while the player is in another app.
  services_.scheduler.setRunInBackground(true);
  ProfileMenuImg->setPicture(GameManager::Instance().avatarMy);
  // Stays up until the next reply to a Details request, good or bad, takes it down.
  LoadingScreen->setActive(true);
  tasks_.start(Details());
}

void InitHome::update(double) {
  CheckInternetConnection();
}

// ---- The refresh ----

Task<> InitHome::Details() {
  // Every start of this task begins a further loop, since each cycle starts its own successor;
  // getDetails therefore adds a loop and does not hurry an existing one.
  const std::string playerId = prefs::PID.read(services_.prefs);
  services_.log.info("Playerid: " + playerId);
  Outcome outcome = co_await server_.send(server_.form(api::playerDetails).field("playerid", playerId));
  services_.log.info(outcome.body);
  // Done before the failure test, so the loading screen goes away on a failed request too.
  LoadingScreen->setActive(false);
  if (outcome.failed()) {
    services_.log.error(outcome.errorDescription());
    NointernetWindow->setActive(true);
    // CheckInternetConnection leaves the window alone during this frame; in a later frame it hides
    // it again if the device reports a network.
    offlineShownInFrame_ = services_.scheduler.frameIndex();
    co_return;  // this loop ends here; the other one, and getDetails, still can go on
  }
  NointernetWindow->setActive(false);
  // Kept in a local because the reply is needed twice, for processing and then for the length of
  // the wait.
  const std::string reply = std::move(outcome.body);
  services_.log.info("Response: " + reply);
  ProcessPlayerData(reply);
  co_await wait(ServerApi::refreshWait(reply));
  // The early returns in ProcessPlayerData still lead here, so a reply without usable player data
  // does not stop the refresh; an exception does.
  tasks_.start(Details());
}

void InitHome::getDetails() {
  tasks_.start(Details());
}

void InitHome::ProcessPlayerData(const std::string& replyText) {
  const JsonReply reply(replyText);
  // Any other message leaves labels, preferences and session as they were.
  if (!json::equals(reply["message"], kDetailsFetched)) return;

  const JsonNode playerdata = reply["playerdata"];
  // The count comes first, so get() is only followed for a value that has elements.
  if (json::count(playerdata) == 0 || !playerdata.get()->is_array()) {
    services_.log.error("Player data is missing or empty.");
    return;
  }
  const JsonNode p = playerdata[0];
  const std::int32_t playcoin = json::wholeNumber(p["playcoin"]);
  ReferrelCode->setText(std::to_string(json::wholeNumber(p["refer_code"])));

  const JsonNode gameconfig = reply["gameconfig"];
  // Without a configuration the notice and the stored withdrawal limit keep their former values,
  // and the balances below are still processed.
  if (json::isNull(gameconfig)) {
    services_.log.error("Game config is missing.");
  } else {
    notice_text->setText(json::optionalText(gameconfig["notification"]).value_or(std::string()));
    const JsonNode minWithdraw = gameconfig["min_withdraw"];
    prefs::MW.write(services_.prefs,
                    json::isNull(minWithdraw) ? kDefaultMinWithdraw : json::wholeNumber(minWithdraw));
  }

  const JsonNode refrelCoin = p["refrelCoin"];
  // JSON null becomes "0" here because strictInt below would not take the text "null".
  const std::string bonus = json::isNull(refrelCoin) ? std::string("0") : json::text(refrelCoin);

  const std::string total = std::to_string(playcoin);
  WalletBalance->setText(total);
  topbarbalance->setText(total);
  services_.log.info("Balance Updated");

  // The bonus is read strictly: a bonus that is not a whole number ends this cycle (and its
  // loop) here, with the total already on screen.
  const std::int64_t deposit =
      std::int64_t{playcoin} - json::wholeNumber(p["wincoin"]) - json::strictInt(bonus);
  // The deposit is what remains of the total: playcoin 500, wincoin 120 and bonus 30 show 350. The
  // subtraction starts in 64 bits, so extreme 32-bit values do not overflow.
  DepositBalance->setText(std::to_string(deposit));

  // The winnings are shown and stored as the server's text, while the deposit used their whole
  // number. From here on nothing runs if the bonus was rejected, so the stored winnings, the KYC
  // state and TotalCoins then keep their earlier values.
  const std::string wincoin = json::text(p["wincoin"]);
  BonusBalance->setText(bonus);
  WinBalance->setText(wincoin);
  prefs::WB.write(services_.prefs, wincoin);
  prefs::KYC.write(services_.prefs, json::text(p["kyc_status"]));
  GameManager::Instance().TotalCoins = playcoin;

  const std::string photo = json::text(p["photo"]);
  // A JSON null photo arrives as the text "null", hence the second test.
  if (!photo.empty() && photo != "null") {
    services_.log.info("Loading Profile Image: " + photo);
    // Both entries must be written before the editor's operation is invoked below. If the
    // controller or the operation is not there, or it takes arguments, the address is merely
    // stored.
    prefs::pic_name.write(services_.prefs, photo);
    prefs::pic_url.write(services_.prefs, photo);
    // The profile editor lives on this screen once it is there; it reads the stored address and
    // refreshes the session's picture.
    if (const OperationTable* profile = screen_.operations("EditProfileController"))
      if (const auto* load = profile->find("LoadImageProfile"); load && load->arity == 0)
        load->invoke({}, {});
  }

  // These three are started and not awaited, so a slow answer to one does not delay the next
  // refresh. They run again after each fully processed reply, which also rebuilds the referral
  // list.
  startReferral();
  tasks_.start(GetBots());
  tasks_.start(UpdateIP());
}

Task<> InitHome::GetBots() {
  Outcome outcome = co_await server_.send(server_.form(api::getBots));
  if (outcome.failed()) {
    services_.log.error(outcome.errorDescription());
    // A failed request leaves the session's previous bot lists in place.
    co_return;
  }
  // The parsed reply is held in a local so that the node passed to storeBots refers to something
  // that still exists.
  const JsonReply reply(outcome.body);
  storeBots(reply["bots"], GameManager::Instance(), services_.log);
}

Task<> InitHome::UpdateIP() {
  services_.log.info("Update IP");
  // Address and location come from the preferences as last stored; nothing is looked up here.
  Request request = server_.form(api::playerUpdate)
                        .field("playerid", prefs::PID.read(services_.prefs))
                        .field("ip", prefs::IP.read(services_.prefs))
                        .field("location", prefs::Location.read(services_.prefs));
  Outcome outcome = co_await server_.send(std::move(request));
  if (outcome.failed()) {
    services_.log.error(outcome.errorDescription());
    co_return;
  }
  // The server's answer carries nothing the client uses.
  [[maybe_unused]] const JsonReply reply(outcome.body);
}

// Called from update, so the message is logged again on every call while there is no network.
void InitHome::CheckInternetConnection() {
  switch (services_.device.reachability.current()) {
    case Reachability::None:
      services_.log.info("No internet connection.");
      NointernetWindow->setActive(true);
      break;
    case Reachability::Mobile:
    case Reachability::Local:
      // Skips the frame in which Details reported a failed request; otherwise the window could be
      // hidden again in the same frame that showed it.
      if (services_.scheduler.frameIndex() != offlineShownInFrame_) NointernetWindow->setActive(false);
      break;
  }
}

// ---- Game windows ----

void InitHome::OpenHandCricket() {
  LudoWindoww->setActive(false);
  // With a delay of 0 the countdown ends at once and the window opens without a count.
  tasks_.start(StartHandGameWithDelay(0));
}

void InitHome::OpenLudo() {
  HandCricketWindow->setActive(false);
  tasks_.start(StartLudoGameWithDelay(0));
}

// A delay of 3 shows 3, 2 and 1 for a second each and returns after three seconds, with "1" still
// in the label. Zero or a negative delay returns without touching the label.
Task<> InitHome::countdown(int delay) {
  while (delay > 0) {
    StartingTimer->setText(std::to_string(delay));
    co_await wait(1.0);
    --delay;
  }
}

Task<> InitHome::StartHandGameWithDelay(int delay) {
  co_await countdown(delay);
  HandCricketWindow->setActive(true);
}

// The game window is activated and the starting window hidden in one step, with no wait between
// them.
Task<> InitHome::StartLudoGameWithDelay(int delay) {
  co_await countdown(delay);
  LudoWindoww->setActive(true);
  StartingWindow->setActive(false);
}

// ---- Account ----

void InitHome::Logout() {
  // Only the player identifier goes; every other stored value stays for the next sign-in.
  prefs::PID.write(services_.prefs, "");
  // Opened after the identifier is cleared, so code there that reads it finds empty text.
  services_.navigator.open("Authentication");
}

void InitHome::ContactUS() {
  const std::string address = server_.strings().contactPageAddress;
  // The address comes from the configured strings, so it is checked before the browser gets it.
  if (!isWebAddress(address)) {
    services_.log.warning("The contact page address is not a web address: " + address);
    return;
  }
  services_.device.browser.open(address, "Contact Us");
}

// ---- Referral history and sharing ----

void InitHome::ReferHistory() {
  startReferral();
}

void InitHome::startReferral() {
  // ReferHistory, the operation called by name and ProcessPlayerData all come through this one
  // slot. A restart replaces a load still under way, which keeps two loads from adding their rows
  // to the same holder.
  tasks_.restart(kReferralSlot, GetReferral());
}

Task<> InitHome::GetReferral() {
  services_.log.info("Refer History Called");
  // Cleared before the request, so the list is empty while waiting and stays empty when the
  // request fails or brings no array.
  MyExtension::ClearChildren(*referraltlistitemHolder);
  Outcome outcome = co_await server_.send(
      server_.form(api::referHistory).field("playerid", prefs::PID.read(services_.prefs)));
  services_.log.info(outcome.body);
  if (outcome.failed()) {
    services_.log.error(outcome.errorDescription());
    co_return;
  }
  const JsonReply reply(outcome.body);
  const JsonNode history = reply["referraldata"];
  // The absent test guards get(), whose result is followed right after it.
  if (history.absent() || !history.get()->is_array()) co_return;
  const std::size_t n = json::count(history);
  for (std::size_t i = 0; i < n; ++i) {
    Widget* row = instantiate(*referrallistitemprefab, *referraltlistitemHolder);
    // The callback holds this controller's pointer, so a row must not be used after the controller
    // is gone.
    referral_row::fill(*row, history[i], [this](const std::string& text) { ShowDetails(text); });
  }
}

void InitHome::ShowDetails(const std::string& data) {
  detailstext->setText(data);
  HistoryDetailsWindow->setActive(true);
}

void InitHome::CopyReferrelCode() {
  // Takes the label's text, so what is copied is exactly what the player sees.
  CopyToClipboard(ReferrelCode->text());
  CopiedBtn->setActive(true);
  // Each copy schedules its own hide; an earlier one still hides at its time.
  tasks_.after(2.0, [this] { DisableCopied(); });
}

void InitHome::CopyToClipboard(const std::string& text) {
  services_.device.clipboard.setText(text);
  services_.log.info("Text copied to clipboard: " + text);
}

void InitHome::DisableCopied() {
  CopiedBtn->setActive(false);
}

void InitHome::ShareReferrelCode() {
  ShareText(invitationText(ReferrelCode->text(), server_.strings().ShareApkLink));
}

void InitHome::ShareText(const std::string& text) {
  // On other platforms the call ends with the warning and shares nothing.
  if (services_.device.info.platform() != PlatformKind::Android) {
    services_.log.warning("Sharing is only supported on mobile platforms.");
    return;
  }
  services_.device.share.share(plainTextShare(text, "Share via"));
}

}  // namespace pv
