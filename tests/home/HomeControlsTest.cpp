/*
 * Drives the home screen against a scripted server and checks the bot lists, sign-out, the contact
 * page, the game windows and the menu bar. Each test scripts its routes before opening the screen,
 * because opening starts two refresh loops that both request the player details at once. Replies
 * are therefore used up two per round. Where the details route is set to never(), both loops stay
 * waiting on their first request, so no refresh disturbs the control under test.
 */
#include "home/HomeTestSupport.h"

namespace pv::testing {
namespace {

TEST(Bots, TheBotListReplacesTheSessionListsIndexByIndex) {
  HomeHarness h;
  h.server().on(kDetailsPath).reply(Details{}.text()).reply(Details{}.text()).never();
  // The second entry has no photo, so it is blanked in all three lists, its id 9002 included, but
  // keeps its place: the third bot stays at index 2. An id may arrive as a number or as text; 9001
  // is stored as "9001".
  h.server().on(kBotsPath).reply(R"({"bots": [
      {"username": "Arjun", "photo": "http://127.0.0.1:8080/bots/1.png", "playerid": 9001},
      {"username": "Kabir", "playerid": "9002"},
      {"username": "Meera", "photo": "http://127.0.0.1:8080/bots/3.png", "playerid": "9003"}]})");
  h.open();
  h.advance(0.5);
  const GameManager& s = h.session();
  ASSERT_TRUE(s.botsName && s.botsImage && s.botid);
  EXPECT_EQ(*s.botsName, (std::vector<std::string>{"Arjun", "", "Meera"}));
  EXPECT_EQ(*s.botsImage, (std::vector<std::string>{"http://127.0.0.1:8080/bots/1.png", "",
                                                    "http://127.0.0.1:8080/bots/3.png"}));
  EXPECT_EQ(*s.botid, (std::vector<std::string>{"9001", "", "9003"}));
  EXPECT_TRUE(h.logs().contains(LogLevel::Warning, "Bot at index 1 is missing username or photo."));
  // Pictures are fetched by the games, not here.
  for (const auto& r : h.server().requests()) EXPECT_NE(r.request.kind, RequestKind::Picture);
}

TEST(Bots, NoBotsLeaveEmptyListsAndAFailureLeavesTheLastOnes) {
  HomeHarness h;
  h.server().on(kDetailsPath).reply(Details{}.text());
  h.server().on(kBotsPath).reply(R"({"bots": []})").reply(R"({"bots": []})").fail("Timed out");
  // Seeded so that the empty list below proves the reply overwrote it.
  h.session().botsName = std::vector<std::string>{"old"};
  h.open();
  h.advance(0.5);
  ASSERT_TRUE(h.session().botsName && h.session().botsImage && h.session().botid);
  EXPECT_TRUE(h.session().botsName->empty());
  EXPECT_TRUE(h.session().botid->empty());
  h.session().botsName = std::vector<std::string>{"kept"};
  // The first round used up both empty replies, one per loop. The next round falls within these 7
  // seconds and meets the failure, which must leave the seeded list in place.
  h.advance(7);
  EXPECT_EQ(*h.session().botsName, std::vector<std::string>{"kept"});
  EXPECT_TRUE(h.logs().contains(LogLevel::Error, "Timed out"));
}

TEST(Account, SignOutEmptiesOnlyThePlayerAndOpensSignIn) {
  HomeHarness h;
  h.prefs().setString("KYC", "1");
  h.prefs().setInt("MW", 200);
  // The unanswered requests are still open at sign-out, which gives the in-flight count at the end
  // something to prove.
  h.server().on(kDetailsPath).never();
  h.open();
  h.tap("LogoutButton");
  EXPECT_EQ(prefs::PID.read(h.prefs()), "");
  // The id is stored as empty text and its key stays. Since pitchvale is still "yes", the empty id
  // alone is enough to make signedIn() false below.
  EXPECT_TRUE(h.prefs().hasKey("PID"));
  EXPECT_EQ(prefs::pitchvale.read(h.prefs()), "yes");
  EXPECT_EQ(prefs::KYC.read(h.prefs()), "1");
  EXPECT_EQ(prefs::MW.read(h.prefs()), 200);
  EXPECT_EQ(h.screenName(), "Home");  // the change applies at the end of the frame
  h.frame();
  EXPECT_EQ(h.screenName(), "Authentication");
  // The refresh loops ended with their screen.
  EXPECT_EQ(h.server().inFlight(), 0u);
  EXPECT_FALSE(signedIn(h.prefs()));
}

TEST(Account, ContactOpensTheContactPageInTheInAppBrowser) {
  HomeHarness h;
  h.server().on(kDetailsPath).never();
  h.open();
  h.tap("ContactButton");
  ASSERT_EQ(h.device().opened.size(), 1u);
  EXPECT_EQ(h.device().opened[0].kind, "browser");
  EXPECT_EQ(h.device().opened[0].url, "http://127.0.0.1:8080/contact-us");
}

TEST(Account, AContactAddressThatIsNoWebAddressIsNotOpened) {
  Settings settings = buildDeployment();
  settings["contactPageAddress"] = "file:///etc/passwd";
  // HomeHarness takes only a device configuration, so changed settings need a plain AppHarness and
  // the home screen opened by its number.
  AppHarness h(settings, HarnessOptions{.boot = false});
  h.server().on(kDetailsPath).never();
  h.runtime().screens().openNow(2);
  h.tap("ContactButton");
  EXPECT_TRUE(h.device().opened.empty());
  EXPECT_TRUE(h.logs().contains(LogLevel::Warning, "file:///etc/passwd"));
}

TEST(GameWindows, TheTabsSwitchAtOnceAndADelayCountsDownFirst) {
  HomeHarness h;
  h.server().on(kDetailsPath).never();
  h.open();
  EXPECT_TRUE(h.shown("HandCricketWindow"));
  EXPECT_FALSE(h.shown("LudoWindoww"));

  // Raised by hand so that the tab's hiding of it can be seen.
  h.get("StartingWindow").setActive(true);
  h.tap("LudoTab");
  EXPECT_FALSE(h.shown("HandCricketWindow"));
  EXPECT_TRUE(h.shown("LudoWindoww"));
  EXPECT_FALSE(h.shown("StartingWindow"));

  h.tap("HandCricketTab");
  EXPECT_TRUE(h.shown("HandCricketWindow"));
  EXPECT_FALSE(h.shown("LudoWindoww"));

  h.get("StartingWindow").setActive(true);
  h.call("InitHome", "StartLudoGameWithDelay", {"3"});
  // The first number is written during the call itself, before any frame runs. With "3" the text
  // reads 3, 2, 1 at seconds 0, 1 and 2, and the windows switch at second 3.
  EXPECT_EQ(h.text("StartingTimer"), "3");
  h.advance(1.0);
  EXPECT_EQ(h.text("StartingTimer"), "2");
  h.advance(1.0);
  EXPECT_EQ(h.text("StartingTimer"), "1");
  EXPECT_FALSE(h.shown("LudoWindoww"));
  h.advance(1.0);
  EXPECT_TRUE(h.shown("LudoWindoww"));
  EXPECT_FALSE(h.shown("StartingWindow"));

  // The hand-cricket countdown shows its window and leaves the start window as it is.
  h.get("HandCricketWindow").setActive(false);
  h.get("StartingWindow").setActive(true);
  h.call("InitHome", "StartHandGameWithDelay", {"1"});
  EXPECT_FALSE(h.shown("HandCricketWindow"));
  h.advance(1.0);
  EXPECT_TRUE(h.shown("HandCricketWindow"));
  EXPECT_TRUE(h.shown("StartingWindow"));
}

TEST(Hub, TheMenuBarShowsTheSessionPictureAndTheNavigationOpensTheFixtures) {
  HomeHarness h;
  auto picture = std::make_shared<Picture>();
  picture->width = picture->height = 2;
  h.session().avatarMy = picture;
  h.server().on(kDetailsPath).never();
  h.open();
  // Shared pointers compare by address, so the image must hold the session's own picture object,
  // not an equal copy.
  EXPECT_EQ(h.get<Image>("ProfileMenuImg").picture(), picture);

  EXPECT_FALSE(h.shown("FantasyPanel"));
  h.tap("NavFixtures");
  EXPECT_TRUE(h.shown("FantasyPanel"));
  h.tap("NavHome");
  EXPECT_FALSE(h.shown("FantasyPanel"));

  // Later features' buttons are there but take no taps yet.
  for (const char* later : {"NavLeagues", "NavWallet", "NavProfile", "MenuButton", "SettingsButton"})
    EXPECT_FALSE(h.get(later).available()) << later;

  // An unknown panel name is reported with a warning that carries the name.
  h.call("HomeNavigation", "Show", {"NoSuchPanel"});
  EXPECT_TRUE(h.logs().contains(LogLevel::Warning, "NoSuchPanel"));
}

TEST(Hub, WithoutASessionPictureTheMenuBarImageIsEmpty) {
  HomeHarness h;
  h.server().on(kDetailsPath).never();
  h.open();
  EXPECT_EQ(h.get<Image>("ProfileMenuImg").picture(), nullptr);
  EXPECT_TRUE(h.shown("ProfileMenuPlaceholder"));
}

}  // namespace
}  // namespace pv::testing
