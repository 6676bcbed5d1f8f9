/*
 * Builds the test data and the server replies that the fantasy tests feed to the app: fixtures, a
 * squad of two sides and saved teams. The small builders make one JSON object, and the reply
 * functions wrap a list of them with a message and return the text a server would send. The
 * functions share no state, so their results can be combined freely within a test.
 */
#include "FantasyHarness.h"

#include <cstdio>

namespace pv::testing {

// Splits the time into its date and the time since midnight. Fractions of a second are dropped, so
// 08:05:09.750 becomes 08:05:09, and no zone mark is added.
std::string isoTime(UtcTime t) {
  using namespace std::chrono;
  const auto day = floor<days>(t);
  const year_month_day date{day};
  const hh_mm_ss<milliseconds> time{t - day};
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ld", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
                static_cast<long>(time.seconds().count()));
  return text;
}

// The scores are the same whatever the status, so a fixture that has not started carries them as
// well.
Json fixture(const FixtureData& given) {
  Json f = Json::object();
  f["id"] = given.id;
  f["status"] = given.status;
  f["ms"] = given.ms;
  f["matchType"] = "T20";
  f["venue"] = "Wankhede Stadium, Mumbai";
  f["t1"] = given.t1;
  f["t2"] = given.t2;
  f["t1s"] = "187/4 (20)";
  f["t2s"] = "181/9 (20)";
  f["t1img"] = given.t1img;
  f["t2img"] = given.t2img;
  // Without a given start, the match begins one day after the start of the test clock, so it lies
  // ahead until a test advances that far.
  f["dateTimeGMT"] = given.startsAt.empty() ? isoTime(FantasyHarness::startOfClock() + std::chrono::hours(24))
                                            : given.startsAt;
  return f;
}

std::string fixtureReply(const std::vector<FixtureData>& list) {
  // Starting from an array makes an empty list come out as [] and not as null.
  Json data = Json::array();
  for (const auto& s : list) data.push_back(fixture(s));
  Json reply = Json::object();
  reply["message"] = "Fixtures Fetched Successfully";
  reply["data"] = data;
  return reply.dump();
}

// Eleven players a side, the first side with identifiers from 101 and the second from 201.
// savedTeam takes the first eleven of a list, so their order counts: this list gives a team from
// the first side alone. Two players differ in their line-up mark, 111 with "sub" and 205 with
// "no".
std::vector<SquadPlayer> standardSquad() {
  return {
      {"101", "Rishabh Pant", "Wicketkeeper", "IND"},
      {"102", "Rohit Sharma", "Batsman", "IND"},
      {"103", "Virat Kohli", "Batsman", "IND"},
      {"104", "Suryakumar Yadav", "Batsman", "IND"},
      {"105", "Shubman Gill", "Batsman", "IND"},
      {"106", "Hardik Pandya", "Allrounder", "IND"},
      {"107", "Ravindra Jadeja", "Allrounder", "IND"},
      {"108", "Jasprit Bumrah", "Bowler", "IND"},
      {"109", "Mohammed Siraj", "Bowler", "IND"},
      {"110", "Kuldeep Yadav", "Bowler", "IND"},
      {"111", "Arshdeep Singh", "Bowler", "IND", "sub"},
      {"201", "Josh Inglis", "Wicketkeeper", "AUS"},
      {"202", "Travis Head", "Batsman", "AUS"},
      {"203", "David Warner", "Batsman", "AUS"},
      {"204", "Steve Smith", "Batsman", "AUS"},
      {"205", "Marnus Labuschagne", "Batsman", "AUS", "no"},
      {"206", "Glenn Maxwell", "Allrounder", "AUS"},
      {"207", "Marcus Stoinis", "Allrounder", "AUS"},
      {"208", "Pat Cummins", "Bowler", "AUS"},
      {"209", "Mitchell Starc", "Bowler", "AUS"},
      {"210", "Adam Zampa", "Bowler", "AUS"},
      {"211", "Josh Hazlewood", "Bowler", "AUS"},
  };
}

// Rows keep the order of the list. The playing styles are the same for everyone, so tests cannot
// tell players apart by them.
std::string squadReply(const std::vector<SquadPlayer>& players) {
  Json data = Json::array();
  for (const auto& p : players) {
    Json row = Json::object();
    row["player_id"] = p.id;
    row["player_name"] = p.name;
    row["role"] = p.role;
    row["batting_style"] = "Right-hand bat";
    row["bowling_style"] = "Right-arm fast";
    row["short_name"] = p.side;
    row["player_img"] = "http://127.0.0.1:8080/pictures/players/" + p.id + ".png";
    row["line_up"] = p.lineUp;
    data.push_back(row);
  }
  Json reply = Json::object();
  reply["message"] = "Squad Fetched Successfully";
  reply["data"] = data;
  return reply.dump();
}

// The two identifiers must be among the first eleven players; otherwise the team has no captain or
// vice-captain, as no slot gets "yes".
Json savedTeam(const std::string& id, const std::string& teamNo, const std::vector<SquadPlayer>& players,
               const std::string& captainId, const std::string& viceCaptainId) {
  Json team = Json::object();
  team["id"] = id;
  team["team_no"] = teamNo;
  // Extra players are ignored, and a shorter list leaves the later slots out of the team
  // altogether.
  for (std::size_t i = 0; i < players.size() && i < 11; ++i) {
    Json slot = Json::object();
    slot["playerId"] = players[i].id;
    slot["playerName"] = players[i].name;
    slot["role"] = players[i].role;
    slot["points"] = "0";
    slot["image"] = "http://127.0.0.1:8080/pictures/players/" + players[i].id + ".png";
    slot["captain"] = players[i].id == captainId ? "yes" : "no";
    slot["vicecaptain"] = players[i].id == viceCaptainId ? "yes" : "no";
    slot["team"] = players[i].side;
    // The slot is stored as JSON text inside the JSON, so a reader has to parse it a second time.
    // Slots count from one: index 0 becomes p1_id.
    team["p" + std::to_string(i + 1) + "_id"] = slot.dump();
  }
  return team;
}

std::string savedTeamsReply(const std::vector<Json>& teams, const std::string& matchStatus) {
  Json reply = Json::object();
  reply["message"] = "Teams Fetched Successfully";
  reply["match_status"] = matchStatus;
  // Set before the loop so that a player without teams gets an empty list in the reply.
  reply["data"] = Json::array();
  for (const auto& t : teams) reply["data"].push_back(t);
  return reply.dump();
}

}  // namespace pv::testing
