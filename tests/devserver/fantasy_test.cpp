// The fantasy paths as the client's fixture screen speaks them: saved teams named by their number,
// the stored slots, contests and team choice, and the whole road from a new team to its place on a
// settled leaderboard and its ground view.
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "devserver/simulate.h"
#include "devserver/util.h"
#include "devserver_harness.h"

namespace devserver::testing {
namespace {

// The create or update body byte for byte as the team builder writes it: members in the builder's
// order, no blanks, every value a string except a null "team_id" on create.
std::string clientBody(const Harness& h, const std::string& player, const std::string& fixture,
                       std::optional<std::string> teamId, int captain, int vice, int offset = 0) {
  // Copies the list out of the temporary that teamBody returns. The objects in it are
  // nlohmann::json, which sorts keys by name, so the loop rebuilds each player member by member
  // instead of dumping this value as it stands.
  nlohmann::json picked = teamBody(h, player, fixture, captain, vice, offset)["players"];
  Json players = Json::array();
  for (auto& p : picked)
    players.push_back(Json{{"id", p["id"]},
                           {"name", p["name"]},
                           {"role", p["role"]},
                           {"points", "0"},
                           {"image", p["image"]},
                           {"captain", p["captain"]},
                           {"viceCaptain", p["viceCaptain"]},
                           {"team", p["team"]}});
  Json body{{"user_id", player},
            {"match_id", fixture},
            {"team_id", teamId ? Json(*teamId) : Json(nullptr)},
            {"players", players}};
  return body.dump();
}

// Posts ready-made text as application/json without building it again, so what clientBody wrote
// reaches the server unchanged. The path is given without a leading slash, which is added here.
Reply postText(const Harness& h, const std::string& path, const std::string& text) {
  return Harness::wrap(h.client()->Post(("/" + path).c_str(), text, "application/json"));
}

// Asks for one saved team. The number alone does not name a team, because two players can both
// have a team 1 in the same fixture, so the fixture and the owner go along with it.
Reply teamById(const Harness& h, const std::string& team, const std::string& fixture,
               const std::string& player) {
  return h.post("api/fantasyteam/teambyid",
                {{"team_id", team}, {"match_id", fixture}, {"player_id", player}});
}

// Returns a copy of the list, since the reply it is read from is a temporary. A reply without
// "data" gives null here, which counts as empty and has size 0; tests that index into the list
// check its size first.
nlohmann::json myTeams(const Harness& h, const std::string& fixture, const std::string& player) {
  return h.post("api/fantasyteam/getmyteam", {{"match_id", fixture}, {"user_id", player}}).json["data"];
}

// The players of a stored team, by slot, from the slots' JSON text; fails the test on any slot
// that is not text holding the stored form.
std::vector<nlohmann::json> slots(const nlohmann::json& team) {
  std::vector<nlohmann::json> out;
  for (int n = 1; n <= 11; ++n) {
    std::string key = "p" + std::to_string(n) + "_id";
    // EXPECT is used because ASSERT needs a function returning void, and this one returns a
    // vector. The contains test has to come first: team is const, and reading a missing key of a
    // const json object is undefined.
    EXPECT_TRUE(team.contains(key) && team[key].is_string()) << key << " in " << team.dump();
    // The failure is already recorded above, so the slot is left out and the later ones are still
    // checked. The result then holds fewer than eleven entries.
    if (!team.contains(key) || !team[key].is_string()) continue;
    // The last argument turns exceptions off: text that is not JSON becomes a discarded value,
    // which then fails the comparison of member names below.
    nlohmann::json slot = nlohmann::json::parse(team[key].get<std::string>(), nullptr, false);
    std::set<std::string> members;
    for (auto& [name, value] : slot.items()) {
      members.insert(name);
      EXPECT_TRUE(value.is_string()) << key << "." << name << " is " << value.dump();
    }
    // Comparing whole sets catches an extra member as well as a missing one. The stored names
    // differ from the sent ones: "id" is kept as "playerId", "name" as "playerName" and
    // "viceCaptain" as "vicecaptain".
    EXPECT_EQ(members, (std::set<std::string>{"playerId", "playerName", "role", "points", "image", "captain",
                                              "vicecaptain", "team"}))
        << key;
    out.push_back(slot);
  }
  return out;
}

// Reduces a stored team to its player ids, for comparison with sentIds. Being a set, it ignores
// slot order, and a player stored twice shows up as a smaller set.
std::set<std::string> playerIds(const nlohmann::json& team) {
  std::set<std::string> ids;
  for (auto& slot : slots(team)) ids.insert(slot.value("playerId", ""));
  return ids;
}

// The counterpart of playerIds for a request body: it reads the ids back from the text that was
// actually posted.
std::set<std::string> sentIds(const std::string& body) {
  std::set<std::string> ids;
  // The outer nlohmann::json(...) makes a copy that lives as long as the loop. Without it the loop
  // would walk a reference into the parsed document, which is destroyed before the first pass.
  for (auto& p : nlohmann::json(nlohmann::json::parse(body)["players"]))
    ids.insert(p["id"].get<std::string>());
  return ids;
}

// Registers a player and returns the new id. Token, email and name are all built from the mobile
// number, so a different number is enough to make a different player. If the reply has no text
// "playerid", the conversion to std::string throws and the test fails there.
std::string newPlayer(const Harness& h, const std::string& mobile) {
  return h
      .post("api/mobile/registration", {{"device_token", "t-" + mobile},
                                        {"email", mobile + "@pitchvale.test"},
                                        {"mobilenumber", mobile},
                                        {"playername", "Player " + mobile},
                                        {"refer_code", ""}})
      .json["playerid"];
}

TEST(FantasyTeamsTest, EachPlayersTeamsAreNumberedFromOneAndTheNumberIsTheirId) {
  Harness h("fantasy-numbers");
  std::string p = newPlayer(h, "9311000001");
  // The posted bodies are kept so that the saved team at index t can be compared with what was
  // sent in pass t, which also fixes the order of the list.
  std::vector<std::string> bodies;
  for (int t = 0; t < 3; ++t) {
    // Captain, vice-captain and offset move with t: the second pass, t = 1, asks for captain 1,
    // vice-captain 5 and offset 1, and must get team number "2".
    bodies.push_back(clientBody(h, p, "2", std::nullopt, t, t + 4, t));
    Reply created = postText(h, "api/fantasyteam/create", bodies.back());
    ASSERT_EQ(created.status, 200) << created.body;
    EXPECT_EQ(created.json["team_id"], std::to_string(t + 1));
  }
  // Aarav already has teams in this fixture; his numbering is his own.
  nlohmann::json aarav = myTeams(h, "2", "101");
  // Stops the test if the list is empty, since its first element is read next and again at the
  // end.
  ASSERT_FALSE(aarav.empty());
  EXPECT_EQ(aarav[0]["id"], "1");

  nlohmann::json teams = myTeams(h, "2", p);
  ASSERT_EQ(teams.size(), 3u);
  for (std::size_t t = 0; t < teams.size(); ++t) {
    SCOPED_TRACE(t);
    const nlohmann::json& team = teams[t];
    EXPECT_EQ(team["id"], std::to_string(t + 1));
    EXPECT_EQ(team["team_no"], team["id"]);
    EXPECT_EQ(playerIds(team), sentIds(bodies[t]));
    int captains = 0, vices = 0;
    for (auto& slot : slots(team)) {
      // The comparison gives a bool that adds 0 or 1, so the sums count the marked slots; a team
      // with no captain or with two fails below.
      captains += slot["captain"] == "yes";
      vices += slot["vicecaptain"] == "yes";
    }
    EXPECT_EQ(captains, 1);
    EXPECT_EQ(vices, 1);
    // The builder's pre-selection asks by "id", the ground view by "team_no": one team either way.
    Reply byId = teamById(h, team["id"], "2", p);
    Reply byNumber = teamById(h, team["team_no"], "2", p);
    ASSERT_EQ(byId.status, 200) << byId.body;
    EXPECT_TRUE(byId.json["data"].is_object());
    EXPECT_EQ(byId.json["data"], byNumber.json["data"]);
    EXPECT_EQ(byId.json["data"], team);
  }
  // Both teams are number 1 of the same fixture but belong to different players, so equal sets
  // would mean that one player's team was served for the other's.
  EXPECT_NE(playerIds(aarav[0]), playerIds(teams[0]));
}

TEST(FantasyTeamsTest, AnUpdateReplacesOnlyTheSendersTeamOfThatNumber) {
  Harness h("fantasy-update");
  std::string p = newPlayer(h, "9312000001");
  std::string q = newPlayer(h, "9312000002");
  // The teams of p are built with offsets 0, 1 and 2, that of q with 3, and the update below uses
  // 5.
  for (int t = 0; t < 3; ++t)
    ASSERT_EQ(postText(h, "api/fantasyteam/create", clientBody(h, p, "1", std::nullopt, 0, 1, t)).status,
              200);
  ASSERT_EQ(postText(h, "api/fantasyteam/create", clientBody(h, q, "1", std::nullopt, 0, 1, 3)).status, 200);
  // Snapshots of the three players' lists, taken before the update. They are compared later as
  // whole JSON values, so a change to any member of a neighbouring team would show.
  nlohmann::json before = myTeams(h, "1", p);
  nlohmann::json others = myTeams(h, "1", q);
  nlohmann::json aarav = myTeams(h, "1", "101");

  // The builder sends back the "id" the list gave, as text.
  std::string change = clientBody(h, p, "1", before[1]["id"].get<std::string>(), 5, 6, 5);
  Reply updated = postText(h, "api/fantasyteam/update", change);
  ASSERT_EQ(updated.status, 200) << updated.body;
  // before[1] is the second team in the list, so the update must answer with number 2 and not hand
  // out a fourth; the size check below confirms that no team was added.
  EXPECT_EQ(updated.json["team_id"], "2");

  nlohmann::json after = myTeams(h, "1", p);
  ASSERT_EQ(after.size(), 3u);
  EXPECT_EQ(playerIds(after[1]), sentIds(change));
  EXPECT_EQ(after[0], before[0]);
  EXPECT_EQ(after[2], before[2]);
  EXPECT_EQ(myTeams(h, "1", q), others);
  EXPECT_EQ(myTeams(h, "1", "101"), aarav);

  // Numbers the sender has no team under, and the old row-style identifiers, change nothing.
  for (const char* team : {"4", "0", "1001", "2 (" /* a label */, ""}) {
    SCOPED_TRACE(team);
    // The sender is q, whose one team is number 1, so none of these texts names a team of theirs.
    // Wrapping the text in std::string gives the optional a value even for the empty text, so
    // "team_id" goes out as a string and not as the null that means create.
    Reply refused = postText(h, "api/fantasyteam/update", clientBody(h, q, "1", std::string(team), 5, 6, 5));
    EXPECT_GE(refused.status, 400);
    EXPECT_EQ(refused.json["message"], "Team Not Found");
  }
  EXPECT_EQ(myTeams(h, "1", q), others);
}

TEST(FantasyTeamsTest, TheTeamPathTakesOnlyABareTeamNumber) {
  Harness h("fantasy-teambyid");
  // One lookup and whether it must find a team. The player is part of the question, so the same
  // number can be right for one player and refused for another.
  struct Ask {
    const char* team;
    const char* fixture;
    const char* player;
    bool found;
  };
  // Aarav has teams 1 and 2 in fixture 1; Diya has none.
  const std::vector<Ask> asks{
      {"1", "1", "101", true},        {"2", "1", "101", true},       {"3", "1", "101", false},
      {"1 (101)", "1", "101", false}, {"Team 1", "1", "101", false}, {"1.0", "1", "101", false},
      {"", "1", "101", false},        {"0", "1", "101", false},      {"1001", "1", "101", false},
      {"1", "99", "101", false},      {"1", "1", "102", false},      {"1", "1", "", false},
  };
  // Several refused texts start with a valid number: a reader that stops at the first odd
  // character would turn "1 (101)" or "1.0" into 1 and open Aarav's first team. The last three
  // rows use a good number with a wrong fixture or player.
  for (const Ask& a : asks) {
    SCOPED_TRACE(std::string(a.team) + " / " + a.fixture + " / " + a.player);
    Reply r = teamById(h, a.team, a.fixture, a.player);
    ASSERT_TRUE(r.json.is_object()) << r.body;
    // Checked for refusals too: "data" has to be an object even when no team was found, and the
    // status and message tell the two outcomes apart.
    EXPECT_TRUE(r.json["data"].is_object());
    if (a.found) {
      EXPECT_EQ(r.status, 200);
      EXPECT_EQ(r.json["data"]["team_no"], a.team);
      EXPECT_EQ(r.json["data"]["user_id"], a.player);
    } else {
      EXPECT_GE(r.status, 400);
      EXPECT_EQ(r.json["message"], "Team Not Found");
    }
  }
}

TEST(FantasyTeamsTest, EveryLeaderboardRowOpensThatPlayersTeamBothWays) {
  Harness h("fantasy-board");
  // The live fixture's Mega Contest: many players, several with more than one team.
  auto board = h.post("api/fantasy/leaderboard", {{"contest_id", "13"}, {"playerid", "101"}})
                   .json["leagueleaderboard"];
  // Keeps the loop from passing on an empty or tiny board. The count of distinct numbers after the
  // loop does the same for the numbering, which would prove little if each row said "1".
  ASSERT_GT(board.size(), 20u);
  std::set<std::string> numbers;
  for (auto& row : board) {
    SCOPED_TRACE(row.dump());
    // Must stop the test on a wrong type, because get<std::string>() below throws for a value that
    // is not text.
    ASSERT_TRUE(row["player_id"].is_string() && row["team_id"].is_string());
    numbers.insert(row["team_id"].get<std::string>());
    Reply team = teamById(h, row["team_id"], "4", row["player_id"]);
    ASSERT_EQ(team.status, 200) << team.body;
    EXPECT_EQ(team.json["data"]["team_no"], row["team_id"]);
    EXPECT_EQ(team.json["data"]["user_id"], row["player_id"]);
    EXPECT_EQ(team.json["data"]["points"], row["fantasy_points"]);
    // The same number that player's own saved-team list shows for it.
    bool listed = false;
    // A saved team counts if both its number and its whole content match the opened one. Once set,
    // listed stays true, so the place in the list does not matter.
    for (auto& saved : myTeams(h, "4", row["player_id"]))
      listed |= saved["team_no"] == row["team_id"] && saved == team.json["data"];
    EXPECT_TRUE(listed);
    // The label the row shows names no team.
    std::string label = row["team_id"].get<std::string>() + " (" + row["player_id"].get<std::string>() + ")";
    // For team 1 of player 101 the label would be "1 (101)". It must be refused although the
    // player is right and the number in front exists.
    EXPECT_EQ(teamById(h, label, "4", row["player_id"]).status, 404);
  }
  EXPECT_GT(numbers.size(), 1u);
}

TEST(FantasyContestsTest, ContestsAndTeamChoiceAnswerFromTheEntries) {
  Harness h("fantasy-contests");
  std::string p = newPlayer(h, "9313000001");
  // The two joins further down cost 49 each, 98 together, so the new player needs coins before
  // them.
  admin(h, {"credit", p, "500"});
  for (int t = 0; t < 3; ++t)
    ASSERT_EQ(postText(h, "api/fantasyteam/create", clientBody(h, p, "1", std::nullopt, t, t + 1, t)).status,
              200);
  // A practice contest without prizes.
  {
    // The enclosing braces end the lease before the next request is sent. The contest gets no
    // prize bands, which is what the checks on "Practice" below rely on.
    Lease conn = h.db().lease();
    conn->run(
        "INSERT INTO contests (fixture_id, title, entry_fee, total_spots, teams_allowed) VALUES (1, "
        "'Practice', 0, 50, 3)");
  }
  // Asks the server afresh on each call and files the contests by title. Two contests with the
  // same title would fall into one entry, and the size check below would then come up short.
  auto contests = [&] {
    std::map<std::string, nlohmann::json> byTitle;
    for (auto& c : nlohmann::json(
             h.post("api/fantasy/getcontest", {{"match_id", "1"}, {"playerid", p}}).json["contestlist"])) {
      for (auto& [name, value] : c.items()) EXPECT_TRUE(value.is_string()) << name << " " << value.dump();
      byTitle[c["title"]] = c;
    }
    return byTitle;
  };
  auto choice = [&](const std::string& contest) {
    return h
        .post("api/fantasyteam/getmyteambycontest",
              {{"match_id", "1"}, {"user_id", p}, {"contest_id", contest}})
        .json;
  };
  auto before = contests();
  ASSERT_EQ(before.size(), 5u);
  // A reference into the map before, which must outlive it. Later lookups in that map do not move
  // its elements, and after is a separate map, so mega keeps showing the state before the joins.
  const nlohmann::json& mega = before["Mega Contest"];
  EXPECT_EQ(mega["entry_fee"], "49");
  EXPECT_EQ(mega["teams_allowed"], "20");
  EXPECT_EQ(mega["total_players"], "100");
  EXPECT_EQ(mega["joined_players"], "37");
  EXPECT_EQ(mega["firstprize"], "1500");
  // The pool is the sum over ranks, not over bands: 1500 + 800 + 500 for the first three, 7 ranks
  // at 150 and 20 ranks at 60, which makes 5050.
  EXPECT_EQ(mega["prizepool"], std::to_string(1500 + 800 + 500 + 7 * 150 + 20 * 60));
  EXPECT_EQ(mega["is_joined"], "0");
  // Without prizes the first prize is the four-letter text "null", not a JSON null; the lambda
  // above has already required text for each member.
  EXPECT_EQ(before["Practice"]["firstprize"], "null");
  EXPECT_EQ(before["Practice"]["prizepool"], "0");
  // Aarav has two teams in it.
  for (auto& c : nlohmann::json(
           h.post("api/fantasy/getcontest", {{"match_id", "1"}, {"playerid", "101"}}).json["contestlist"]))
    if (c["title"] == "Mega Contest") {
      // In the contest list "is_joined" counts the player's entries, whereas in the team choice
      // below it marks a single team with "0" or "1".
      EXPECT_EQ(c["is_joined"], "2");
    }

  nlohmann::json none = choice(mega["id"]);
  EXPECT_EQ(none["joined_count"], 0);
  // The choice lists the player's three teams whether or not they are entered, so joined_count and
  // the size of the list are independent.
  ASSERT_EQ(none["data"].size(), 3u);
  for (auto& team : none["data"]) EXPECT_EQ(team["is_joined"], "0");

  // The team choice sends each team's number; the second and third go in.
  for (const char* team : {"2", "3"}) {
    Reply joined = h.post("api/fantasy/joincontest", {{"match_id", "1"},
                                                      {"contest_id", mega["id"]},
                                                      {"player_id", p},
                                                      {"team_id", team},
                                                      {"entry_fee", "49"}});
    ASSERT_EQ(joined.status, 200) << joined.body;
  }
  nlohmann::json two = choice(mega["id"]);
  EXPECT_EQ(two["joined_count"], 2);
  std::vector<std::string> marks;
  for (auto& team : two["data"]) marks.push_back(team["is_joined"]);
  // The order matters here: the marks follow the team numbers, so team 1 stays free while 2 and 3
  // are taken.
  EXPECT_EQ(marks, (std::vector<std::string>{"0", "1", "1"}));
  EXPECT_EQ(two["data"][1]["team_no"], "2");
  // Another contest of the fixture knows nothing of those entries.
  EXPECT_EQ(choice(before["Head to Head"]["id"])["joined_count"], 0);

  auto after = contests();
  // The 37 entries from before plus the two just made; the leaderboard below must have the same 39
  // rows.
  EXPECT_EQ(after["Mega Contest"]["joined_players"], "39");
  EXPECT_EQ(after["Mega Contest"]["is_joined"], "2");
  EXPECT_EQ(after["Head to Head"]["is_joined"], "0");

  auto pool =
      h.post("api/fantasy/getpool", {{"contest_id", mega["id"]}, {"playerid", p}}).json["contestpool"];
  ASSERT_EQ(pool.size(), 5u);
  // The fourth band covers ranks 4 to 10, the seven ranks counted at 150 in the prize pool above.
  EXPECT_EQ(pool[3], (nlohmann::json{{"rank_from", "4"}, {"rank_to", "10"}, {"prize_amount", "150"}}));
  auto board = h.post("api/fantasy/leaderboard", {{"contest_id", mega["id"]}, {"playerid", p}})
                   .json["leagueleaderboard"];
  ASSERT_EQ(board.size(), 39u);
  // A multiset, so that a team entered twice would appear twice and fail the comparison; a plain
  // set would hide it.
  std::multiset<std::string> mine;
  for (auto& row : board) {
    for (const char* member : {"player_id", "team_id", "fantasy_points", "winamount"})
      EXPECT_TRUE(row[member].is_string()) << member;
    if (row["player_id"] == p) mine.insert(row["team_id"].get<std::string>());
  }
  EXPECT_EQ(mine, (std::multiset<std::string>{"2", "3"}));
}

// Sign in, build and save a team, join a contest with it, see the balance fall, settle the
// fixture, find the team on the leaderboard and open it on the ground.
TEST(FantasyRoadTest, ANewTeamGoesFromTheBuilderToASettledLeaderboard) {
  Harness h("fantasy-road");
  Reply check = h.post("api/mobile/checkuser", {{"mobilenumber", "9876543211"}});  // Diya: no teams yet
  ASSERT_EQ(check.json["message"], "User Already Exist !");
  const std::string p = check.json["playerid"];
  // Fetches the player anew on each call, so the same lambda serves before and after a change. The
  // auto return type copies the element out of the temporary reply.
  auto details = [&] { return h.post("api/player/details", {{"playerid", p}}).json["playerdata"][0]; };
  const int64_t balance = details()["playcoin"];
  const int64_t winnings = details()["wincoin"];

  auto upcoming = h.post("api/fixtures/by-status", {{"ms", "fixture"}}).json["data"];
  ASSERT_FALSE(upcoming.empty());
  const std::string fixture = upcoming[0]["id"];
  ASSERT_EQ(h.post("api/fixtures/by-id", {{"id", fixture}}).json["data"].size(), 1u);
  // The later check for number "1" depends on this starting point. A player with teams in the
  // fixture would get a higher number.
  ASSERT_TRUE(myTeams(h, fixture, p).empty());

  const std::string body = clientBody(h, p, fixture, std::nullopt, 0, 10);
  ASSERT_EQ(postText(h, "api/fantasyteam/create", body).status, 200);
  nlohmann::json saved = myTeams(h, fixture, p);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0]["team_no"], "1");
  EXPECT_EQ(teamById(h, "1", fixture, p).json["data"], saved[0]);

  std::string contest, fee;
  for (auto& c : nlohmann::json(
           h.post("api/fantasy/getcontest", {{"match_id", fixture}, {"playerid", p}}).json["contestlist"]))
    if (c["title"] == "Mega Contest") contest = c["id"], fee = c["entry_fee"];
  // Contest and fee are set together in the loop, so an empty contest means that the title was not
  // found, and std::stoll on the fee would throw later.
  ASSERT_FALSE(contest.empty());
  nlohmann::json choice = h.post("api/fantasyteam/getmyteambycontest",
                                 {{"match_id", fixture}, {"user_id", p}, {"contest_id", contest}})
                              .json;
  ASSERT_EQ(choice["data"].size(), 1u);
  EXPECT_EQ(choice["data"][0]["is_joined"], "0");
  // The team number comes from the row title "Team 1".
  Reply joined = h.post("api/fantasy/joincontest", {{"match_id", fixture},
                                                    {"contest_id", contest},
                                                    {"player_id", p},
                                                    {"team_id", saved[0]["team_no"]},
                                                    {"entry_fee", fee}});
  ASSERT_EQ(joined.status, 200) << joined.body;
  EXPECT_EQ(details()["playcoin"], balance - std::stoll(fee));

  std::string out;
  // The order counts: the team is entered while the fixture is still upcoming, then the fixture is
  // started, and then it is settled.
  admin(h, {"start-fixture", fixture});
  admin(h, {"settle-fixture", fixture}, &out);
  EXPECT_NE(out.find(" entries ranked"), std::string::npos) << out;

  auto board =
      h.post("api/fantasy/leaderboard", {{"contest_id", contest}, {"playerid", p}}).json["leagueleaderboard"];
  // Index of the player's row, empty if there is none. One entry was made, so one row is expected;
  // the rank is this index plus one.
  std::optional<std::size_t> at;
  for (std::size_t i = 0; i < board.size(); ++i) {
    if (board[i]["player_id"] == p) at = i;
    if (i > 0) {
      // The points are compared as numbers because they arrive as text, and as text "9" would sort
      // above "10".
      EXPECT_GE(std::stod(board[i - 1]["fantasy_points"].get<std::string>()),
                std::stod(board[i]["fantasy_points"].get<std::string>()));
    }
    // Ranks run on without gaps or sharing: rows with equal points still get consecutive numbers.
    EXPECT_EQ(board[i]["rank"], std::to_string(i + 1));
  }
  ASSERT_TRUE(at) << board.dump();
  const nlohmann::json row = board[*at];
  EXPECT_EQ(row["team_id"], "1");
  EXPECT_NE(row["fantasy_points"], "0");
  // The prize of the team's rank, from the contest's own bands, went into the winnings.
  int64_t prize = 0;
  for (auto& band : nlohmann::json(
           h.post("api/fantasy/getpool", {{"contest_id", contest}, {"playerid", p}}).json["contestpool"])) {
    int64_t from = std::stoll(band["rank_from"].get<std::string>()),
            to = std::stoll(band["rank_to"].get<std::string>());
    // Turns the index into a rank before testing the band, whose ends both belong to it. For a
    // band of 4 to 10, index 3 is rank 4 and inside, index 10 is rank 11 and outside. If no band
    // fits, the prize stays 0.
    if (static_cast<int64_t>(*at) + 1 >= from && static_cast<int64_t>(*at) + 1 <= to)
      prize = std::stoll(band["prize_amount"].get<std::string>());
  }
  EXPECT_EQ(row["winamount"], std::to_string(prize));
  // This also requires that the entry fee did not come out of the winnings: they must differ from
  // the start by the prize alone.
  EXPECT_EQ(details()["wincoin"], winnings + prize);

  // The row's ground view: the bare team number and the row's player.
  Reply ground = teamById(h, row["team_id"], fixture, row["player_id"]);
  ASSERT_EQ(ground.status, 200) << ground.body;
  EXPECT_EQ(playerIds(ground.json["data"]), sentIds(body));
  EXPECT_EQ(ground.json["data"]["points"], row["fantasy_points"]);
  int64_t slotPoints = 0;
  // std::stoll stops at the first character that is not a digit, so a fraction would be dropped.
  // That is enough here, as the sum is just tested for being above zero.
  for (auto& slot : slots(ground.json["data"])) slotPoints += std::stoll(slot["points"].get<std::string>());
  EXPECT_GT(slotPoints, 0);

  bool history = false;
  // The history names the fixture in "oppo1", and its status must agree with the prize worked out
  // above. The flag is set if one entry fits both.
  for (auto& g : nlohmann::json(h.post("api/player/gamehistory", {{"playerid", p}}).json["gamedata"]))
    history |= g["oppo1"] == fixture && g["status"] == (prize > 0 ? "win" : "loss");
  EXPECT_TRUE(history);
  EXPECT_EQ(admin(h, {"check"}), 0);
}

}  // namespace
}  // namespace devserver::testing
