// Every path of the server interface answers, parses, and carries the members the client reads
// with the JSON types its readings need.
#include <gtest/gtest.h>

#include "devserver_harness.h"

namespace devserver::testing {
namespace {

// The JSON types a reply member may be required to have. StringOrNull is for a member that may be
// null but must still be present, because the test checks presence separately.
enum class Kind { String, Number, Array, Object, Bool, StringOrNull };

// One expected member of a reply. A pointer such as "/data/0/id" goes through the first element of
// a list, so it also demands that the list is not empty.
struct Member {
  const char* pointer;  // JSON pointer into the reply
  Kind kind;
};

// One request and what its reply must contain. A row with the method "GET" is sent without its
// fields, which are empty in those rows.
struct Case {
  const char* path;
  const char* method;  // "GET", "POST", "JSON"
  Fields fields;
  std::vector<Member> members;
};

// Tells whether a value has the wanted type. A number matches as integer or as floating point, but
// text holding digits does not, so "49" and 49 are kept apart.
bool has(const nlohmann::json& v, Kind k) {
  switch (k) {
    case Kind::String:
      return v.is_string();
    case Kind::Number:
      return v.is_number();
    case Kind::Array:
      return v.is_array();
    case Kind::Object:
      return v.is_object();
    case Kind::Bool:
      return v.is_boolean();
    case Kind::StringOrNull:
      return v.is_string() || v.is_null();
  }
  // Reached just for a value outside the listed kinds. The switch has no default, so a compiler
  // that warns about unhandled enumerators can point out a kind added later without a case.
  return false;
}

// Shares one server among the tests of this suite: it is started before the first and deleted
// after the last. What one test writes stays for the next, so tests that register players need
// numbers of their own, as 9345678901 and 9456789012 are here. Exact balances do not belong in
// this suite, since its requests include joins and a reported win.
class IndexTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { h = new Harness("index"); }
  static void TearDownTestSuite() {
    delete h;
    h = nullptr;
  }
  static Harness* h;
};
// A static data member declared in the class needs this one definition outside it. It stays null
// until SetUpTestSuite runs, so the harness is not built during static initialisation.
Harness* IndexTest::h = nullptr;

TEST_F(IndexTest, EveryPathCarriesTheMembersTheClientReads) {
  using K = Kind;
  // The rows run from top to bottom against the same server, so a row sees what earlier ones
  // changed. They fix presence and type, not values, and the same name may differ between paths:
  // "total_spots" is a number in the league list and text in the league details, and "rank_from"
  // is text in the contest pool and a number in the league pool. A type changed in one row says
  // nothing about the others.
  const std::vector<Case> cases{
      {"api/check/app/version",
       "GET",
       {},
       {{"/gameconfig/app_version", K::String}, {"/gameconfig/website_url", K::String}}},
      {"api/player/getbots",
       "POST",
       {},
       {{"/bots/0/username", K::String}, {"/bots/0/photo", K::String}, {"/bots/0/playerid", K::String}}},
      {"api/mobile/checkuser",
       "POST",
       {{"mobilenumber", "9876543210"}},
       {{"/message", K::String}, {"/playername", K::String}, {"/playerid", K::String}}},
      {"api/mobile/registration",
       "POST",
       {{"device_token", "dev-1"},
        {"email", "new@pitchvale.test"},
        {"mobilenumber", "9345678901"},
        {"playername", "New Player"},
        {"refer_code", ""}},
       {{"/message", K::String}, {"/playerid", K::String}}},
      {"api/player/details",
       "POST",
       {{"playerid", "101"}},
       {{"/message", K::String},
        {"/playerdata/0/playcoin", K::Number},
        {"/playerdata/0/wincoin", K::Number},
        {"/playerdata/0/refrelCoin", K::Number},
        {"/playerdata/0/refer_code", K::Number},
        {"/playerdata/0/kyc_status", K::String},
        {"/playerdata/0/photo", K::String},
        {"/playerdata/0/game_win_amount", K::Number},
        {"/playerdata/0/username", K::String},
        {"/playerdata/0/userphone", K::String},
        {"/playerdata/0/GamePlayed", K::Number},
        {"/playerdata/0/rank", K::Number},
        {"/playerdata/0/twoPlayWin", K::Number},
        {"/playerdata/0/FourPlayWin", K::Number},
        {"/gameconfig/notification", K::String},
        {"/gameconfig/min_withdraw", K::Number}}},
      {"api/player/update",
       "POST",
       {{"playerid", "101"}, {"ip", "10.0.0.2"}, {"location", "Location: 19.07, 72.87"}},
       {{"/message", K::String}}},
      {"api/player/referhistory",
       "POST",
       {{"playerid", "101"}},
       {{"/referraldata/0/date", K::String},
        {"/referraldata/0/amount", K::String},
        {"/referraldata/0/referred_user_id", K::String}}},
      {"api/player/banners",
       "POST",
       {{"playerid", "101"}},
       {{"/banners/0/url", K::String}, {"/banners/0/target_url", K::String}}},
      {"api/player/leaderboard",
       "GET",
       {},
       {{"/leaderboard/0/playerid", K::String},
        {"/leaderboard/0/username", K::String},
        {"/leaderboard/0/game_win_amount", K::Number},
        {"/leaderboard/0/photo", K::StringOrNull}}},
      {"api/fixtures/by-status",
       "POST",
       {{"ms", "fixture"}},
       {{"/data/0/id", K::String},
        {"/data/0/status", K::String},
        {"/data/0/ms", K::String},
        {"/data/0/matchType", K::String},
        {"/data/0/venue", K::String},
        {"/data/0/t1", K::String},
        {"/data/0/t2", K::String},
        {"/data/0/t1s", K::String},
        {"/data/0/t2s", K::String},
        {"/data/0/t1img", K::String},
        {"/data/0/t2img", K::String},
        {"/data/0/dateTimeGMT", K::String}}},
      {"api/fixtures/by-playerid",
       "POST",
       {{"player_id", "101"}},
       {{"/data/0/id", K::String}, {"/data/0/status", K::String}}},
      {"api/fixtures/by-id",
       "POST",
       {{"id", "4"}},
       {{"/data/0/note", K::String}, {"/data/0/tossWinner", K::String}, {"/data/0/tossChoice", K::String}}},
      {"api/fantasyteam/getmyteam",
       "POST",
       {{"match_id", "1"}, {"user_id", "101"}},
       {{"/match_status", K::String},
        {"/data/0/id", K::String},
        {"/data/0/team_no", K::String},
        {"/data/0/p1_id", K::String},
        {"/data/0/p11_id", K::String}}},
      {"api/fantasyteam/teambyid",
       "POST",
       {{"team_id", "1"}, {"match_id", "1"}, {"player_id", "101"}},
       {{"/data", K::Object}, {"/data/id", K::String}, {"/data/p1_id", K::String}}},
      {"api/squad/by-id",
       "POST",
       {{"id", "1"}},
       {{"/data/0/player_id", K::String},
        {"/data/0/player_name", K::String},
        {"/data/0/role", K::String},
        {"/data/0/batting_style", K::String},
        {"/data/0/bowling_style", K::String},
        {"/data/0/short_name", K::String},
        {"/data/0/player_img", K::String},
        {"/data/0/line_up", K::String}}},
      {"api/fantasy/getcontest",
       "POST",
       {{"match_id", "1"}, {"playerid", "101"}},
       {{"/contestlist/0/id", K::String},
        {"/contestlist/0/title", K::String},
        {"/contestlist/0/prizepool", K::String},
        {"/contestlist/0/entry_fee", K::String},
        {"/contestlist/0/joined_players", K::String},
        {"/contestlist/0/total_players", K::String},
        {"/contestlist/0/teams_allowed", K::String},
        {"/contestlist/0/firstprize", K::String},
        {"/contestlist/0/is_joined", K::String}}},
      {"api/fantasyteam/getmyteambycontest",
       "POST",
       {{"match_id", "1"}, {"user_id", "101"}, {"contest_id", "1"}},
       {{"/joined_count", K::Number}, {"/data/0/is_joined", K::String}, {"/data/0/p1_id", K::String}}},
      {"api/fantasy/getpool",
       "POST",
       {{"contest_id", "1"}, {"playerid", "101"}},
       {{"/contestpool/0/rank_from", K::String},
        {"/contestpool/0/rank_to", K::String},
        {"/contestpool/0/prize_amount", K::String}}},
      {"api/fantasy/leaderboard",
       "POST",
       {{"contest_id", "1"}, {"playerid", "101"}},
       {{"/leagueleaderboard/0/player_id", K::String},
        {"/leagueleaderboard/0/team_id", K::String},
        {"/leagueleaderboard/0/fantasy_points", K::String},
        {"/leagueleaderboard/0/winamount", K::String}}},
      {"api/player/getleague",
       "POST",
       {{"status", "1"}, {"game", "2"}, {"playerid", "101"}},
       {{"/leaguelist/0/league_id", K::String},
        {"/leaguelist/0/prizepool", K::String},
        {"/leaguelist/0/entry_fee", K::String},
        {"/leaguelist/0/firstprize", K::String},
        {"/leaguelist/0/total_spots", K::Number},
        {"/leaguelist/0/joined", K::Number},
        {"/leaguelist/0/is_joined", K::Number},
        {"/leaguelist/0/status", K::Number}}},
      {"api/join/handleague",
       "POST",
       {{"league_id", "1"}, {"playerid", "101"}, {"bidamount", "0"}},
       {{"/notice", K::String}, {"/totalcoin", K::Number}}},
      {"api/player/getleaguedetails",
       "POST",
       {{"matchid", "3"}, {"playerid", "101"}},
       {{"/leaguedetails/0/start_time", K::String},
        {"/leaguedetails/0/end_time", K::String},
        {"/leaguedetails/0/result_time", K::String},
        {"/leaguedetails/0/total_spots", K::String},
        {"/leaguedetails/0/joined", K::String},
        {"/leaguedetails/0/entry_fee", K::String},
        {"/leaguedetails/0/prizepool", K::String},
        {"/leaguedetails/0/total_chances", K::Number},
        {"/leaguedetails/0/status", K::Number}}},
      {"api/player/getleaguepool",
       "POST",
       {{"matchid", "3"}, {"playerid", "101"}},
       {{"/leaguepool/0/rank_from", K::Number},
        {"/leaguepool/0/rank_to", K::Number},
        {"/leaguepool/0/prize_amount", K::String}}},
      {"api/player/getleagueusers",
       "POST",
       {{"matchid", "3"}, {"playerid", "101"}},
       {{"/leagueleaderboard/0/player_id", K::String},
        {"/leagueleaderboard/0/player_name", K::String},
        {"/leagueleaderboard/0/points", K::String},
        {"/leagueleaderboard/0/pic_url", K::String},
        {"/leagueleaderboard/0/is_bot", K::Number},
        {"/leagueleaderboard/0/chances_used", K::Number}}},
      {"api/player/getcricketcontest",
       "POST",
       {},
       {{"/cricketbidlist/0/entry_fee", K::String}, {"/cricketbidlist/0/prize_pool", K::String}}},
      {"api/gameplay/status",
       "POST",
       {{"playerid", "101"}, {"winamount", "10"}, {"status", "win"}, {"wintype", "player"}},
       {{"/notice", K::String}, {"/totalcoin", K::Number}}},
      {"api/checkcoupon", "POST", {{"playerid", "101"}, {"code", "IPL100"}}, {{"/message", K::String}}},
      {"api/amount/withdraw",
       "POST",
       {{"playerid", "105"}, {"withdrawmethod", "upi"}, {"requestAmount", "100"}, {"upi_id", "rohan@okaxis"}},
       {{"/notice", K::String}}},
      {"api/player/updatebank",
       "POST",
       {{"playerid", "101"},
        {"bankname", "HDFC Bank"},
        {"ac_no", "50100123456789"},
        {"ifsc", "HDFC0001234"},
        {"holder", "Aarav Sharma"}},
       {{"/message", K::String}}},
      {"api/player/gamehistory",
       "POST",
       {{"playerid", "101"}},
       {{"/gamedata/0/playtime", K::String},
        {"/gamedata/0/bid_amount", K::String},
        {"/gamedata/0/Win_amount", K::String},
        {"/gamedata/0/status", K::String},
        {"/gamedata/0/seat_limit", K::String},
        {"/gamedata/0/game_name", K::String},
        {"/gamedata/0/oppo1", K::String},
        {"/gamedata/0/oppo2", K::String}}},
      {"api/player/trxhistory",
       "POST",
       {{"playerid", "101"}},
       {{"/gamedata/0/trans_date", K::String},
        {"/gamedata/0/amount", K::String},
        {"/gamedata/0/txn_id", K::String},
        {"/gamedata/0/status", K::String}}},
      {"api/player/wthhistory",
       "POST",
       {{"playerid", "101"}},
       {{"/gamedata/0/created_at", K::String},
        {"/gamedata/0/amount", K::String},
        {"/gamedata/0/transaction_id", K::String},
        {"/gamedata/0/status", K::String},
        {"/gamedata/0/payment_method", K::String},
        {"/gamedata/0/account_number", K::String}}},
  };
  // An ASSERT that fails in this loop ends the whole test, so later paths go unchecked in that
  // run, while a wrong type is just recorded and the loop goes on. The trace adds the path to the
  // failure message.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Whatever is not "GET" is posted with its fields.
    Reply r = std::string(c.method) == "GET" ? h->get(c.path) : h->post(c.path, c.fields);
    ASSERT_EQ(r.status, 200) << r.body;
    // Members are looked up by pointer from the root, so the reply has to be an object. Showing
    // the raw body helps when it did not parse.
    ASSERT_TRUE(r.json.is_object()) << r.body;
    for (const Member& m : c.members) {
      // The constructor throws if the text is not empty and does not begin with a slash, so a
      // mistyped pointer in the table fails the test instead of being skipped.
      nlohmann::json::json_pointer ptr(m.pointer);
      // Has to stop the test, because at() on the next line throws for a member that is not there.
      // The body is cut to 400 characters to keep the message readable.
      ASSERT_TRUE(r.json.contains(ptr)) << m.pointer << " missing in " << r.body.substr(0, 400);
      EXPECT_TRUE(has(r.json.at(ptr), m.kind)) << m.pointer << " is " << r.json.at(ptr).dump();
    }
  }
}

// The comparisons are exact, so the spelling and the blank before the exclamation mark are part of
// what is fixed here. Changing a text on the server means changing what the client compares with
// as well.
TEST_F(IndexTest, VerdictsAreTheTextsTheClientComparesWith) {
  EXPECT_EQ(h->post("api/player/details", {{"playerid", "101"}}).json["message"],
            "All Details Fetched Successfully");
  EXPECT_EQ(h->post("api/player/details", {{"playerid", "99999"}}).json["message"], "User Not Exist !");
  EXPECT_EQ(h->post("api/mobile/checkuser", {{"mobilenumber", "9000000009"}}).json["message"],
            "User Not Exist !");
  EXPECT_EQ(h->post("api/mobile/checkuser", {{"mobilenumber", "9000000001"}}).json["message"], "User Banned");
  EXPECT_EQ(h->post("api/mobile/checkuser", {{"mobilenumber", "9000000002"}}).json["message"],
            "User Used Diffrent Device");
  // The order of the fields matters: the lines below reach the mobile number as element 2 and the
  // referral code as element 4. A field inserted before them would make those lines change the
  // wrong one.
  Fields registration{{"device_token", "d"},
                      {"email", "x@pitchvale.test"},
                      {"mobilenumber", "9876543210"},
                      {"playername", "Someone"},
                      {"refer_code", ""}};
  // The number belongs to Aarav, so this attempt is refused for the number. The next one uses a
  // new number and is refused for its code.
  EXPECT_EQ(h->post("api/mobile/registration", registration).json["message"], "User Already Exist !");
  registration[2].second = "9456789012";
  registration[4].second = "1";
  EXPECT_EQ(h->post("api/mobile/registration", registration).json["message"], "Invalid Refer Code");
  registration[4].second = "103737";  // Aarav's code
  // Uses the same number as the refused attempt just before. Success here therefore also shows
  // that a bad referral code leaves no player behind; otherwise the answer would be that the user
  // already exists.
  Reply created = h->post("api/mobile/registration", registration);
  EXPECT_EQ(created.json["message"], "User Created Successfully !");
  // Looks the new player up by mobile number and expects the id that registration returned, so the
  // two paths must agree on who was created.
  EXPECT_EQ(h->post("api/mobile/checkuser", {{"mobilenumber", "9456789012"}}).json["playerid"],
            created.json["playerid"]);
  // A GET of a picture the replies name is a real PNG.
  std::string photo = h->post("api/player/getbots", {}).json["bots"][0]["photo"];
  // The picture is named by its full address, which is expected to begin with the server's own
  // base. Cutting off that many characters leaves the path that get takes.
  Reply picture = h->get(photo.substr(h->base().size()));
  ASSERT_EQ(picture.status, 200);
  // A PNG file starts with one byte that is not text, followed by the letters PNG, so the
  // comparison skips the first byte.
  EXPECT_EQ(picture.body.substr(1, 3), "PNG");
}

TEST_F(IndexTest, SeededDataCoversTheStatesTheScreensShow) {
  // Returns a copy of the list, so the result outlives the reply it was read from.
  auto fixtures = [&](const char* ms) {
    return h->post("api/fixtures/by-status", {{"ms", ms}}).json["data"];
  };
  // Exact counts, which together make six fixtures: three upcoming, one live and two finished.
  // Adding a fixture to the seeded data means adjusting the count for its state.
  EXPECT_EQ(fixtures("fixture").size(), 3u);
  EXPECT_EQ(fixtures("live").size(), 1u);
  EXPECT_EQ(fixtures("result").size(), 2u);
  // Two members with different spelling: "live" is the state asked for in "ms", while "Live" is
  // the text in "status".
  EXPECT_EQ(fixtures("live")[0]["status"], "Live");
  // Upcoming start times are in the future and in the listed form.
  for (auto& f : fixtures("fixture")) EXPECT_GT(f["dateTimeGMT"].get<std::string>(), "2026-01-01T00:00:00");
  auto squad = h->post("api/squad/by-id", {{"id", "1"}}).json["data"];
  // The role counts below add up to the same 22: 4 + 8 + 8 + 2. The squad has to be complete
  // before they are worth comparing.
  ASSERT_EQ(squad.size(), 22u);
  std::map<std::string, int> roles;
  for (auto& p : squad) roles[p["role"]]++;
  // Comparing whole maps also catches a role with an unexpected name, which would appear as an
  // additional key even if the four known counts were right.
  EXPECT_EQ(roles, (std::map<std::string, int>{
                       {"Allrounder", 4}, {"Batsman", 8}, {"Bowler", 8}, {"Wicketkeeper", 2}}));
  // Asks for the leagues of three states in turn and requires at least one in each. The state is
  // printed on failure, since the same check runs for the three of them.
  for (int status : {0, 1, 3})
    EXPECT_FALSE(h->post("api/player/getleague",
                         {{"status", std::to_string(status)}, {"game", "2"}, {"playerid", "101"}})
                     .json["leaguelist"]
                     .empty())
        << status;
  auto ranking =
      h->post("api/player/getleagueusers", {{"matchid", "3"}, {"playerid", "101"}}).json["leagueleaderboard"];
  bool bot = false, person = false;
  // The conditional picks one of the two variables and the assignment sets it, so one pass finds
  // out whether the ranking holds both kinds. "is_bot" is compared as a number, in line with the
  // type fixed in the table above.
  for (auto& m : ranking) (m["is_bot"] == 1 ? bot : person) = true;
  EXPECT_TRUE(bot && person);
  auto banners = h->post("api/player/banners", {{"playerid", "101"}}).json["banners"];
  bool linked = false, unlinked = false;
  // Sorts the banners the same way: an empty target marks one without a link. The seeded data must
  // have both sorts, so one banner alone cannot pass.
  for (auto& b : banners) (b["target_url"] == "" ? unlinked : linked) = true;
  EXPECT_TRUE(linked && unlinked);
}

}  // namespace
}  // namespace devserver::testing

namespace devserver::testing {
namespace {

// The numbers devserver/README.md lists, with the figures it gives for them.
TEST(SeededNumbersTest, TheDocumentedNumbersWalkEverySignInPath) {
  // A server of its own with fresh data. The figures below are exact, and the shared server of the
  // suite above has already taken joins, a reported win and a withdrawal request.
  Harness h("numbers");
  // One seeded number with the verdict of the sign-in check and, if it is accepted, the figures of
  // its player. The coins are listed in three parts, while the server reports their sum and two of
  // the parts.
  struct Number {
    const char* mobile;
    const char* verdict;
    const char* player;  // empty for the refused ones
    int64_t deposit, winnings, bonus;
    const char* kyc;
  };
  const std::vector<Number> numbers{
      {"9876543210", "User Already Exist !", "101", 140, 1427, 175, "1"},
      {"9876543211", "User Already Exist !", "102", 300, 0, 25, "0"},
      {"9876543212", "User Already Exist !", "103", 0, 3376, 0, "2"},
      {"9876543213", "User Already Exist !", "104", 0, 2100, 9, "3"},
      {"9876543214", "User Already Exist !", "105", 0, 1614, 0, "1"},
      {"9123456789", "User Already Exist !", "106", 0, 0, 25, "0"},
      {"9000000001", "User Banned", "", 0, 0, 0, ""},
      {"9000000002", "User Used Diffrent Device", "", 0, 0, 0, ""},
      {"9999999999", "User Not Exist !", "", 0, 0, 0, ""},
  };
  for (const Number& n : numbers) {
    SCOPED_TRACE(n.mobile);
    Reply check = h.post("api/mobile/checkuser", {{"mobilenumber", n.mobile}});
    EXPECT_EQ(check.json["message"], n.verdict);
    // Refused numbers have no player to ask about, so their rows end with the verdict and their
    // zero figures are not compared.
    if (std::string(n.player).empty()) continue;
    EXPECT_EQ(check.json["playerid"], n.player);
    auto p = h.post("api/player/details", {{"playerid", n.player}}).json["playerdata"][0];
    // "playcoin" is the whole balance, not the deposit alone. For player 101 that is 140 + 1427 +
    // 175 = 1742, of which 1427 must also appear as "wincoin" and 175 as "refrelCoin".
    EXPECT_EQ(p["playcoin"], n.deposit + n.winnings + n.bonus);
    EXPECT_EQ(p["wincoin"], n.winnings);
    EXPECT_EQ(p["refrelCoin"], n.bonus);
    EXPECT_EQ(p["kyc_status"], n.kyc);
  }
  // The code is a JSON number here, although registration takes it as text.
  EXPECT_EQ(h.post("api/player/details", {{"playerid", "101"}}).json["playerdata"][0]["refer_code"], 103737);
  // This server has had no withdrawal request from the test before this one, so the refusal must
  // come from a request already in the seeded data for player 105.
  EXPECT_EQ(h.post("api/amount/withdraw", {{"playerid", "105"},
                                           {"withdrawmethod", "upi"},
                                           {"requestAmount", "100"},
                                           {"upi_id", "rohan@okaxis"}})
                .json["notice"],
            "Already Requested");
}

}  // namespace
}  // namespace devserver::testing
