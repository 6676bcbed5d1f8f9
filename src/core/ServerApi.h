#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/StaticStrings.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/Services.h"
#include "platform/task/Task.h"
#include "platform/ui/Picture.h"

namespace pv {

// Every path of the game server, relative to `baseURL`.
namespace api {
inline constexpr std::string_view checkAppVersion = "api/check/app/version";
inline constexpr std::string_view getBots = "api/player/getbots";
inline constexpr std::string_view checkUser = "api/mobile/checkuser";
inline constexpr std::string_view registration = "api/mobile/registration";
inline constexpr std::string_view playerDetails = "api/player/details";
inline constexpr std::string_view playerUpdate = "api/player/update";
inline constexpr std::string_view referHistory = "api/player/referhistory";
inline constexpr std::string_view banners = "api/player/banners";
inline constexpr std::string_view leaderboard = "api/player/leaderboard";
inline constexpr std::string_view profileImageUpdate = "api/player/profile/image/update";
inline constexpr std::string_view fixturesByStatus = "api/fixtures/by-status";
inline constexpr std::string_view fixturesByPlayer = "api/fixtures/by-playerid";
inline constexpr std::string_view fixtureById = "api/fixtures/by-id";
inline constexpr std::string_view myTeams = "api/fantasyteam/getmyteam";
inline constexpr std::string_view teamById = "api/fantasyteam/teambyid";
inline constexpr std::string_view squadById = "api/squad/by-id";
inline constexpr std::string_view createTeam = "api/fantasyteam/create";
inline constexpr std::string_view updateTeam = "api/fantasyteam/update";
inline constexpr std::string_view getContest = "api/fantasy/getcontest";
inline constexpr std::string_view myTeamsByContest = "api/fantasyteam/getmyteambycontest";
inline constexpr std::string_view joinContest = "api/fantasy/joincontest";
inline constexpr std::string_view contestPool = "api/fantasy/getpool";
inline constexpr std::string_view contestLeaderboard = "api/fantasy/leaderboard";
inline constexpr std::string_view getLeague = "api/player/getleague";
inline constexpr std::string_view joinHandLeague = "api/join/handleague";
inline constexpr std::string_view leagueDetails = "api/player/getleaguedetails";
inline constexpr std::string_view leaguePool = "api/player/getleaguepool";
inline constexpr std::string_view leagueUsers = "api/player/getleagueusers";
inline constexpr std::string_view cricketContests = "api/player/getcricketcontest";
inline constexpr std::string_view gameplayStatus = "api/gameplay/status";
inline constexpr std::string_view checkCoupon = "api/checkcoupon";
inline constexpr std::string_view withdraw = "api/amount/withdraw";
inline constexpr std::string_view updateBank = "api/player/updatebank";
inline constexpr std::string_view panUpdate = "api/player/profile/pan/update";
inline constexpr std::string_view aadhaarUpdate = "api/player/profile/aadhaar/update";
inline constexpr std::string_view gameHistory = "api/player/gamehistory";
inline constexpr std::string_view transactionHistory = "api/player/trxhistory";
inline constexpr std::string_view withdrawalHistory = "api/player/wthhistory";
// On the one-time-password service, relative to `otpServiceRoot`.
inline constexpr std::string_view otpInitiate = "/auth/v1/initiate/otp";
inline constexpr std::string_view otpVerify = "/auth/v1/verify/otp";
// Pages of the service, relative to `baseURL`.
inline constexpr std::string_view paymentPage = "payments/index.php";
}  // namespace api

// The conventions every conversation with the game server shares.
class ServerApi {
 public:
  explicit ServerApi(Services& services)
      : services_(services), strings_(StaticStrings::from(services.settings)) {}

  const StaticStrings& strings() const { return strings_; }
  // `baseURL` followed directly by the path: the base ends in "/" and no path begins with one.
  std::string url(std::string_view path) const { return strings_.baseURL + std::string(path); }
  Request form(std::string_view path) const { return Request::form(url(path)); }
  Request get(std::string_view path) const { return Request::get(url(path)); }

  HttpClient::SendAwaitable send(Request request) { return services_.http.send(std::move(request)); }

  // The home refresh's pause after a reply of that text: max(L / 500, 1) seconds for L UTF-16
  // units, then a further 5 seconds before the next cycle.
  static double replyPause(std::string_view replyText);
  static constexpr double kRefreshPause = 5.0;
  static double refreshWait(std::string_view replyText) { return replyPause(replyText) + kRefreshPause; }

  // Fetches a remote picture and gives it the anchor. Each caller logs a failure its own way.
  struct PictureResult {
    std::shared_ptr<const Picture> picture;  // absent on failure or when the bytes were no picture
    bool failed = false;                     // the request failed (transport or HTTP status)
    std::string error;                       // the failure's description
  };
  Task<PictureResult> loadPicture(std::string url, Anchor anchor);

 private:
  Services& services_;
  StaticStrings strings_;
};

}  // namespace pv
