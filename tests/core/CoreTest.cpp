/*
 * Checks the core rules that need no drawn screen: the session record's first values, the
 * deployment settings, how request addresses are joined, the pause after a reply, and what counts
 * as signed in. The preference tests each build their own app harness and work on its store. The
 * session record is shared by the whole process, so its test resets it first.
 */
#include <gtest/gtest.h>

#include "core/ClearPlayerPrefs.h"
#include "core/GameManager.h"
#include "core/Prefs.h"
#include "core/ServerApi.h"
#include "core/StaticStrings.h"
#include "platform/json/Reading.h"
#include "support/AppHarness.h"

namespace pv {
namespace {

TEST(Session, TheRecordIsMadeOnFirstUseWithItsInitialValues) {
  GameManager::ResetForTests();
  GameManager& first = GameManager::Instance();
  EXPECT_EQ(&first, &GameManager::Instance());
  EXPECT_EQ(first.TotalCoins, 0);
  EXPECT_EQ(first.leagechances, 0);
  EXPECT_EQ(first.payoutCoins, 0);
  EXPECT_FALSE(first.isLeague);
  EXPECT_FALSE(first.isLeagefirstgame);
  EXPECT_FALSE(first.botsName.has_value());  // no array until a bot list arrives
  EXPECT_FALSE(first.Leagueprizepool.has_value());
  EXPECT_EQ(first.avatarMy, nullptr);
}

TEST(Deployment, TheDevelopmentBuildPointsAtTheDevserver) {
  StaticStrings s = StaticStrings::from(buildDeployment());
  EXPECT_EQ(s.baseURL, "http://127.0.0.1:8080/");
  EXPECT_EQ(s.paymentURl, "http://127.0.0.1:8080/");
  EXPECT_EQ(s.infoPagesRoot, "http://127.0.0.1:8080/");
  // This root has no trailing slash, unlike the three above, because the path joined to it starts
  // with one.
  EXPECT_EQ(s.otpServiceRoot, "http://127.0.0.1:8080");
  EXPECT_EQ(s.AndroidPackageName, "com.ludo.kestrelmoor");
  EXPECT_EQ(s.SoundsKey, "EnableSounds");
  EXPECT_EQ(s.MusicKey, s.SoundsKey);
  EXPECT_EQ(s.otpClientId.size(), 32u);
  EXPECT_EQ(s.otpClientSecret.size(), 32u);
  for (const auto& [name, value] : buildDeployment()) EXPECT_TRUE(isDeploymentSetting(name)) << name;
}

TEST(Deployment, TheInstalledVersionIsOneDecimalNumber) {
  EXPECT_NO_THROW(json::strictDecimal(buildAppVersion())) << buildAppVersion();
}

TEST(ServerApi, AddressesAreTheBaseFollowedByThePath) {
  Settings settings{{"baseURL", "https://game.example/"}};
  EXPECT_EQ(StaticStrings::from(settings).baseURL + std::string(api::playerDetails),
            "https://game.example/api/player/details");
  // The base address already ends in a slash, so a leading slash on these paths would double it.
  for (std::string_view path : {api::getBots, api::fixturesByStatus, api::withdrawalHistory, api::paymentPage})
    EXPECT_NE(path.front(), '/') << path;
  EXPECT_EQ(api::otpInitiate.front(), '/');
}

struct PauseCase {
  std::size_t length;
  const char* unit;
  double pause;
};

// The pause is one second per 500 units and never under one second: 250 units would give 0.5 and
// are raised to 1.0, while 1,250 give 2.5. The refresh wait adds five seconds to that, so 1,250
// units wait 7.5.
TEST(ServerApi, TheRefreshPauseCountsUtf16Units) {
  const PauseCase cases[] = {
      {250, "a", 1.0}, {500, "a", 1.0}, {1000, "a", 2.0}, {1250, "a", 2.5}, {2000, "a", 4.0},
      // 1,000 rupee signs are 3,000 bytes but 1,000 units: 2 s, not 6 s.
      {1000, "₹", 2.0},
      // 500 bats beyond the basic plane are 1,000 units.
      {500, "🏏", 2.0},
  };
  for (const auto& c : cases) {
    std::string reply;
    for (std::size_t i = 0; i < c.length; ++i) reply += c.unit;
    SCOPED_TRACE(std::to_string(c.length) + " x " + c.unit);
    EXPECT_DOUBLE_EQ(ServerApi::replyPause(reply), c.pause);
    EXPECT_DOUBLE_EQ(ServerApi::refreshWait(reply), c.pause + 5.0);
  }
}

// Values that differ from the defaults are written first, so a key that survived clearing would
// show.
TEST(Preferences, ClearingErasesEveryKeyBackToItsDefault) {
  testing::AppHarness h;
  auto& p = h.prefs();
  prefs::PID.write(p, "12");
  prefs::pitchvale.write(p, "yes");
  prefs::Local_key.write(p, 3);
  prefs::Location.write(p, "Location: 1.5, 2.5");
  EXPECT_TRUE(signedIn(p));
  ClearPlayerPrefs(h.runtime().services(), h.screen()).clear();
  EXPECT_FALSE(signedIn(p));
  EXPECT_EQ(prefs::Local_key.read(p), 1);
  EXPECT_EQ(prefs::Location.read(p), "");
  EXPECT_EQ(prefs::MW.read(p), 0);
  // Reading with a fallback of 0 proves the key is absent, since a stored 1 would come back as 1.
  // The next read, with no fallback given, yields the key's own default of 1.
  EXPECT_EQ(prefs::MusicEnabled.read(p, 0), 0);
  EXPECT_EQ(prefs::MusicEnabled.read(p), 1);
}

TEST(Preferences, SignedInNeedsBothKeys) {
  testing::AppHarness h;
  auto& p = h.prefs();
  prefs::PID.write(p, "12");
  EXPECT_FALSE(signedIn(p));
  // An empty player id is written rather than erased, so this also shows that a stored but empty
  // id does not count as signed in.
  prefs::PID.write(p, "");
  prefs::pitchvale.write(p, "yes");
  EXPECT_FALSE(signedIn(p));
}

}  // namespace
}  // namespace pv
