/*
 * Fills a new data folder with a playable demo world: pictures on disk, then players, cricketers,
 * fixtures, contests, leagues, matches and withdrawals in the database. prepareData is the entry
 * point; it draws missing pictures and creates tables on each start, but runs the seed functions
 * once, inside one transaction. The order of those functions matters, because later ones use the
 * players, balances and squads that earlier ones made. Much of the play goes through the game and
 * wallet functions with back-dated times instead of plain inserts. Times are counted from the
 * moment of seeding and random choices come from fixed seeds, so two new folders differ mainly in
 * their dates.
 */
#include "devserver/seed.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "devserver/game.h"
#include "devserver/ops.h"
#include "devserver/pictures.h"
#include "devserver/schema.h"
#include "devserver/util.h"
#include "devserver/wallet.h"

namespace devserver {

namespace {

namespace fs = std::filesystem;

// Times here are whole seconds, so these constants can be added to now directly.
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 24 * kHour;
// Base of the random streams. Each user adds its own offset (seedCricket 1, seedFixtures 2,
// leagues their id), so an extra draw in one function does not shift the choices of another.
constexpr uint64_t kSeed = 20250401;

// A side is found by shortName, the key of the sides table. home becomes the venue when the side
// is named first in a fixture.
struct Side {
  const char* shortName;
  const char* name;
  Rgb primary;
  Rgb secondary;
  const char* home;
};

// The order counts: kFixtures names sides by index, and cricketer ids follow from it. Index 2 owns
// ids 5023 to 5033, since 5001 + 2 * 11 = 5023. Inserting a side in the middle would move the
// later ids and leave picture files already on disk with the wrong colours.
const std::array<Side, 8> kSides{{
    {"MUM", "Mumbai Mavericks", {0, 75, 160}, {214, 175, 55}, "Wankhede Stadium, Mumbai"},
    {"CHE", "Chennai Chargers", {250, 200, 20}, {20, 60, 140}, "MA Chidambaram Stadium, Chennai"},
    {"BLR", "Bengaluru Blasters", {200, 20, 30}, {20, 20, 20}, "M. Chinnaswamy Stadium, Bengaluru"},
    {"KOL", "Kolkata Knights", {70, 30, 130}, {214, 175, 55}, "Eden Gardens, Kolkata"},
    {"DEL", "Delhi Dynamos", {20, 40, 110}, {220, 40, 40}, "Arun Jaitley Stadium, Delhi"},
    {"HYD", "Hyderabad Hawks", {240, 110, 20}, {25, 25, 25}, "Rajiv Gandhi Stadium, Hyderabad"},
    {"PUN", "Punjab Panthers", {215, 30, 50}, {190, 190, 190}, "PCA Stadium, Mohali"},
    {"JAI", "Jaipur Jaguars", {230, 40, 130}, {30, 60, 150}, "Sawai Mansingh Stadium, Jaipur"},
}};

// Role by place in the squad, the same for each side. Two sides together give 2 keepers, 8
// batsmen, 4 all-rounders and 8 bowlers, enough for the 1, 4, 2 and 4 that randomTeam takes.
const std::array<const char*, 11> kRoles{"Wicketkeeper", "Batsman",    "Batsman",    "Batsman",
                                         "Batsman",      "Allrounder", "Allrounder", "Bowler",
                                         "Bowler",       "Bowler",     "Bowler"};
// seedCricket draws an index from 0 to 3, so a change of length needs a change there too.
const std::array<const char*, 4> kBowling{"Right-arm fast", "Left-arm orthodox", "Right-arm offbreak",
                                          "Legbreak googly"};

// Paired with kLastNames by the index formula in seedCricket. The two lengths, 40 and 32, are part
// of why no full name comes up twice.
const std::array<const char*, 40> kFirstNames{
    "Arjun",       "Rohit",    "Virat",    "Shubman", "Rishabh", "Hardik",     "Jasprit",    "Ravindra",
    "Yuzvendra",   "Mohammed", "Kuldeep",  "Sanju",   "Ishan",   "Suryakumar", "Axar",       "Deepak",
    "Bhuvneshwar", "Umran",    "Arshdeep", "Prithvi", "Ruturaj", "Venkatesh",  "Rinku",      "Tilak",
    "Yashasvi",    "Dhruv",    "Mayank",   "Shardul", "Avesh",   "Harshal",    "Washington", "Rahul",
    "Krunal",      "Nitish",   "Abhishek", "Riyan",   "Shivam",  "Khaleel",    "Mukesh",     "Ravi"};
const std::array<const char*, 32> kLastNames{
    "Sharma", "Kohli", "Gill",    "Pant",     "Pandya", "Bumrah",  "Jadeja", "Chahal",
    "Siraj",  "Yadav", "Samson",  "Kishan",   "Patel",  "Chahar",  "Kumar",  "Malik",
    "Singh",  "Shaw",  "Gaikwad", "Iyer",     "Varma",  "Jaiswal", "Jurel",  "Agarwal",
    "Thakur", "Khan",  "Sundar",  "Tripathi", "Rana",   "Parag",   "Dube",   "Bishnoi"};

// state and kyc are stored as they stand, so state must be a value that the CHECK on account_state
// accepts. A deposit of 0 means the player gets no payment row at all.
struct SeedPlayer {
  int64_t id;
  const char* name;
  const char* mobile;
  const char* state;
  const char* kyc;
  int avatar;  // 0: no photo
  int64_t deposit;
};

// The numbers a tester signs in with; README lists them.
const std::array<SeedPlayer, 20> kPlayers{{
    {101, "Aarav Sharma", "9876543210", "active", "1", 3, 1500},
    {102, "Diya Patel", "9876543211", "active", "0", 5, 300},
    {103, "Kabir Singh", "9876543212", "active", "2", 2, 400},
    {104, "Ananya Iyer", "9876543213", "active", "3", 6, 250},
    {105, "Rohan Gupta", "9876543214", "active", "1", 1, 600},
    {106, "Meera Nair", "9123456789", "active", "0", 0, 0},
    {107, "Vikram Rao", "9000000001", "banned", "0", 4, 100},
    {108, "Sneha Kulkarni", "9000000002", "device_bound", "1", 7, 200},
    {109, "Ishaan Verma", "9811122233", "active", "1", 8, 800},
    {110, "Priya Menon", "9822233344", "active", "1", 9, 700},
    {111, "Aditya Joshi", "9833344455", "active", "0", 10, 500},
    {112, "Kavya Reddy", "9844455566", "active", "1", 11, 900},
    {113, "Arnav Mehta", "9855566677", "active", "0", 12, 450},
    {114, "Saanvi Desai", "9866677788", "active", "1", 1, 650},
    {115, "Vivaan Chopra", "9877788899", "active", "0", 2, 350},
    {116, "Anika Bose", "9888899900", "active", "1", 0, 550},
    {117, "Reyansh Malhotra", "9899900011", "active", "0", 3, 400},
    {118, "Tara Pillai", "9700011122", "active", "1", 4, 750},
    {119, "Dev Saxena", "9711122233", "active", "0", 5, 300},
    {120, "Ira Kapoor", "9722233344", "active", "1", 6, 600},
}};

// Bots get ids 901 to 908 in this order. seedFixtures and the league plans write those ids out as
// literals, so a longer or shorter list has to be matched there.
const std::array<const char*, 8> kBots{"CricketKing",  "SixerSultan", "GooglyGuru",   "YorkerYash",
                                       "PowerPlayPia", "SpinWizard",  "BoundaryBaba", "StumpStar"};

// A contest that addFixture opens for each fixture. A band is {first rank, last rank, prize}: {4,
// 10, 150} covers the seven places from 4 to 10. Bands of one contest need different first ranks,
// because that is their key in contest_prizes.
struct ContestPlan {
  const char* title;
  int64_t fee, spots, allowed;
  std::vector<std::array<int64_t, 3>> bands;
};

// The columns of the fill table in seedFixtures follow this order. A fifth contest needs a fifth
// column there, or the lookup runs past the end of the row.
const std::vector<ContestPlan> kContests{
    {"Mega Contest", 49, 100, 20, {{1, 1, 1500}, {2, 2, 800}, {3, 3, 500}, {4, 10, 150}, {11, 30, 60}}},
    {"Head to Head", 25, 2, 1, {{1, 1, 45}}},
    {"Winner Takes All", 99, 10, 3, {{1, 1, 850}}},
    {"Beginners Contest", 10, 20, 2, {{1, 1, 80}, {2, 2, 50}, {3, 3, 30}}},
};

// Writes beside the target and then renames, so a reader finds either no new file or a whole one,
// never a half-written picture. The temporary name carries the process id, which keeps two
// processes starting together from writing into the same file. It stays in the target's folder
// because a rename cannot cross file systems.
void writeFileAtomically(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  fs::path temp = path;
  temp += "." + std::to_string(::getpid()) + ".tmp";
  {
    // The inner block ends the stream's life before the rename, so buffered bytes are flushed and
    // the file is closed by then.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + temp.string());
  }
  fs::rename(temp, path);
}

// The picture comes as a function so that an existing file costs one lookup and no drawing.
// Changed artwork shows up only after the old file is deleted.
void drawIfMissing(const fs::path& path, const std::function<std::string()>& draw) {
  if (!fs::exists(path)) writeFileAtomically(path, draw());
}

// One plan serves two places: drawAssets makes the picture, and seedMisc stores the same file name
// and the target in the banners table.
struct BannerPlan {
  const char* file;
  const char* title;
  const char* subtitle;
  Rgb from, to;
  const char* target;  // relative to the base address, or empty for no link
};

// The texts make promises that other code here keeps: the 50 for a referral is credited in
// seedPlayers, and the WELCOME50 code is created in seedMisc.
const std::array<BannerPlan, 4> kBanners{{
    {"banner_season.png",
     "T20 SEASON IS LIVE",
     "BUILD YOUR DREAM TEAM NOW",
     {20, 40, 110},
     {70, 30, 130},
     ""},
    {"banner_refer.png",
     "REFER AND EARN",
     "GET 50 BONUS FOR EVERY FRIEND",
     {0, 120, 90},
     {20, 60, 140},
     "about-us"},
    {"banner_handcricket.png",
     "HAND CRICKET LEAGUES",
     "PLAY, SCORE AND CLIMB THE RANKS",
     {200, 20, 30},
     {240, 110, 20},
     "links/youtube"},
    {"banner_deposit.png", "FIRST DEPOSIT OFFER", "USE CODE WELCOME50", {214, 120, 20}, {200, 20, 30}, ""},
}};

// Avatars are numbered from 1 to 12. A number above that in kPlayers would point to a picture
// nobody draws; bots wrap around with a modulo.
constexpr int kAvatars = 12;

// Runs on each start, even over a seeded database, so a deleted picture comes back. The file names
// are built a second time in avatarPath, seedCricket and seedMisc for the database, and both
// spellings have to agree.
void drawAssets(const fs::path& assets) {
  for (const Side& s : kSides)
    drawIfMissing(assets / "teams" / (toLower(s.shortName) + ".png"),
                  [&] { return drawSideLogo(s.shortName, s.primary, s.secondary); });
  static const Rgb skins[] = {{224, 172, 105}, {198, 134, 66}, {141, 85, 36}, {241, 194, 125}};
  for (std::size_t side = 0; side < kSides.size(); ++side)
    for (std::size_t k = 0; k < kRoles.size(); ++k) {
      // Must give the same ids as the counter in seedCricket. The last one is 5001 + 7 * 11 + 10 =
      // 5088.
      int id = static_cast<int>(5001 + side * kRoles.size() + k);
      drawIfMissing(assets / "players" / ("c" + std::to_string(id) + ".png"), [&] {
        // The id modulo 4 walks through the four skin tones, so neighbours in a squad differ. The
        // last argument is the place in the squad, from 1 to 11.
        return drawCricketerPhoto(kSides[side].primary, skins[id % 4], static_cast<int>(k + 1));
      });
    }
  for (const BannerPlan& b : kBanners)
    drawIfMissing(assets / "banners" / b.file, [&] { return drawBanner(b.title, b.subtitle, b.from, b.to); });
  for (int n = 1; n <= kAvatars; ++n)
    drawIfMissing(assets / "avatars" / ("avatar" + std::to_string(n) + ".png"),
                  [&] { return drawAvatar(n); });
}

// The path is relative to the data folder. 0 gives an empty string, the same as the column's
// default for a player without a photo.
std::string avatarPath(int n) {
  return n ? "assets/avatars/avatar" + std::to_string(n) + ".png" : "";
}

// The seeded_at row is what prepareData tests for. It is written first but becomes visible to
// others only with the commit, so its presence means that the rest of the seed is there too.
void seedConfig(Connection& conn, int64_t now) {
  const std::pair<const char*, std::string> rows[] = {
      {"seeded_at", std::to_string(now)},
      {"app_version", "1.0"},
      {"website_url", "download"},
      {"notification",
       "Welcome to Pitchvale! Mega Contest for Mumbai Mavericks vs Chennai Chargers is filling fast."},
      {"min_withdraw", "100"},
  };
  for (auto& [key, value] : rows)
    conn.run("INSERT OR REPLACE INTO config (key, value) VALUES (?, ?)", key, value);
}

// Players start with the default balances of 0, and money is then added through credit with a
// reason and a reference, so that ledger and balance can agree. Setting a balance in the INSERT
// would leave it without a ledger row.
void seedPlayers(Connection& conn, int64_t now) {
  SplitMix rng(kSeed);
  for (const SeedPlayer& p : kPlayers) {
    // Sign-up is at least 20 days back, which puts it before the seeded matches, withdrawals and
    // contest entries; the oldest of those is 12 days old.
    int64_t created = now - rng.between(20, 200) * kDay;
    // The refer code has to be unique, so it is derived from the id: 101 gives 100000 + 101 * 37 =
    // 103737. Bots use 900000 plus their id, which keeps the two ranges apart.
    conn.run(
        "INSERT INTO players (id, username, mobile, email, device_token, refer_code, account_state, photo, "
        "kyc_status, "
        "created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        p.id, p.name, p.mobile,
        toLower(std::string(p.name).substr(0, std::string(p.name).find(' '))) + "@pitchvale.test",
        "seed-device-" + std::to_string(p.id), 100000 + p.id * 37, p.state, avatarPath(p.avatar), p.kyc,
        created);
    credit(conn, p.id, 25, Balance::Bonus, "signup_bonus", "player:" + std::to_string(p.id), created);
    if (p.deposit > 0) {
      // The same text goes into the payment's txn_id and the ledger's reference, so a deposit can
      // be matched to its ledger row.
      std::string txn = "PVSEED" + std::to_string(p.id);
      conn.run(
          "INSERT INTO payments (txn_id, player_id, amount, status, created_at) VALUES (?, ?, ?, 'Success', "
          "?)",
          txn, p.id, p.deposit, created + kHour);
      credit(conn, p.id, p.deposit, Balance::Deposit, "deposit", txn, created + kHour);
    }
  }
  // A failed and a pending payment show the other states of the deposit history.
  conn.run(
      "INSERT INTO payments (txn_id, player_id, amount, status, created_at) VALUES (?, ?, ?, 'Failed', ?)",
      "PVSEEDF101", 101, 500, now - 5 * kDay);
  // Neither this payment nor the failed one is followed by a credit, so the balance of player 101
  // counts only the 1500 that succeeded.
  conn.run(
      "INSERT INTO payments (txn_id, player_id, amount, status, created_at) VALUES (?, ?, ?, 'Pending', ?)",
      "PVSEEDP101", 101, 250, now - 2 * kDay);
  // Aarav brought in Diya and Kabir.
  for (int64_t referred : {102, 103}) {
    // Done after the loop because referred_by points to a player row that has to exist.
    conn.run("UPDATE players SET referred_by = 101 WHERE id = ?", referred);
    // The bonus goes to the referrer, with the new player's id as reference. The days come from
    // the id: 110 - 102 puts the first 8 days back and the second 7.
    credit(conn, 101, 50, Balance::Bonus, "referral_bonus", std::to_string(referred),
           now - (110 - referred) * kDay);
  }
  for (std::size_t i = 0; i < kBots.size(); ++i) {
    int64_t id = 901 + static_cast<int64_t>(i);
    // mobile is left out and so stays NULL; an empty string would break the UNIQUE rule at the
    // second bot.
    conn.run(
        "INSERT INTO players (id, username, refer_code, is_bot, photo, kyc_status, created_at) "
        "VALUES (?, ?, ?, 1, ?, '1', ?)",
        id, kBots[i], 900000 + id, avatarPath(static_cast<int>(i % kAvatars) + 1), now - 300 * kDay);
    // Bots enter contests and leagues through the same functions as people, so they need money for
    // the fees.
    credit(conn, id, 20000, Balance::Deposit, "deposit", "bot_float", now - 300 * kDay);
  }
  conn.run(
      "INSERT INTO bank_accounts (player_id, bank_name, account_number, ifsc, holder, updated_at) "
      "VALUES (101, 'State Bank of India', '32145698701234', 'SBIN0001234', 'Aarav Sharma', ?)",
      now - 40 * kDay);
  // Runs last so that it sees all the players. Bots carry kyc_status '1' as well, and only the
  // is_bot test keeps them out.
  conn.run(
      "UPDATE players SET pan_number = 'ABCPS1234K', pan_uploaded = 1, aadhaar_uploaded = 1 WHERE kyc_status "
      "IN ('1', '3') AND is_bot = 0");
}

// Makes eleven cricketers for each side. Neither id nor nameIndex restarts with a new side, so ids
// run from 5001 to 5088 and names from index 0 to 87.
void seedCricket(Connection& conn) {
  SplitMix rng(kSeed + 1);
  int64_t id = 5001;
  std::size_t nameIndex = 0;
  for (const Side& s : kSides) {
    conn.run("INSERT INTO sides (short_name, name, logo) VALUES (?, ?, ?)", s.shortName, s.name,
             "assets/teams/" + toLower(s.shortName) + ".png");
    for (std::size_t k = 0; k < kRoles.size(); ++k, ++id, ++nameIndex) {
      // First names repeat every 40 cricketers, and the formula then lands on another last name.
      // Index 0 takes last name 0, index 40 takes (280 + 1) % 32 = 25 and index 80 takes (560 + 2)
      // % 32 = 18. All 88 full names therefore differ.
      std::string name = std::string(kFirstNames[nameIndex % kFirstNames.size()]) + " " +
                         kLastNames[(nameIndex * 7 + nameIndex / kLastNames.size()) % kLastNames.size()];
      std::string role = kRoles[k];
      std::string batting = rng.between(0, 3) == 0 ? "Left-hand bat" : "Right-hand bat";
      // A keeper takes no draw here, since the second branch is not evaluated. Drawing for keepers
      // too would shift the styles of everyone after them.
      std::string bowling =
          role == "Wicketkeeper" ? "" : kBowling[static_cast<std::size_t>(rng.between(0, 3))];
      conn.run(
          "INSERT INTO cricketers (id, name, side, role, batting_style, bowling_style, photo) VALUES (?, ?, "
          "?, ?, ?, ?, ?)",
          id, name, s.shortName, role, batting, bowling, "assets/players/c" + std::to_string(id) + ".png");
    }
  }
}

// t1 and t2 are indexes into kSides, with t1 at home. The id also picks the row of the fill table
// as id - 1, so ids must run from 1 without gaps.
struct FixturePlan {
  int64_t id;
  std::size_t t1, t2;
  const char* state;
  int64_t offset;       // start relative to the first start of the server
  const char* lineUps;  // "announced", "pending"
};

// The offsets have to fit the states: upcoming ones lie ahead, the live one began 90 minutes ago,
// and the finished ones began long enough ago for the settlement four hours later to be past as
// well.
const std::array<FixturePlan, 6> kFixtures{{
    {1, 0, 1, "upcoming", 1 * kDay + 2 * kHour, "announced"},
    {2, 2, 3, "upcoming", 2 * kDay + 5 * kHour, "announced"},
    {3, 4, 5, "upcoming", 4 * kDay + 3 * kHour, "pending"},
    {4, 6, 7, "live", -90 * 60, "announced"},
    {5, 1, 2, "finished", -1 * kDay, "announced"},
    {6, 3, 0, "finished", -3 * kDay, "announced"},
}};

}  // namespace

// Adds a fixture with its squads, contests and prizes, and returns its id. A positive id is used
// as given; for 0 or less the database picks one. The fixture is stored as 'upcoming' whatever
// start says, and moving it on is the caller's work. Bad sides throw before the first insert, but
// a later failure leaves earlier rows behind unless the caller holds a transaction, as prepareData
// does.
int64_t addFixture(Connection& conn, int64_t id, const std::string& t1, const std::string& t2, int64_t start,
                   bool lineUpsAnnounced) {
  // Looks up the home ground and at the same time checks that the side exists. The match is exact,
  // so "mum" throws.
  auto home = [&](const std::string& side) -> std::string {
    for (const Side& s : kSides)
      if (s.shortName == side) return s.home;
    throw std::runtime_error("no side " + side);
  };
  if (t1 == t2) throw std::runtime_error("a side cannot play itself");
  std::string venue = home(t1);
  // Called only for its exception; the visitors' ground is not used.
  home(t2);
  if (id > 0)
    conn.run(
        "INSERT INTO fixtures (id, series, match_type, venue, t1, t2, state, start_time) "
        "VALUES (?, 'Pitchvale T20 League', 'T20', ?, ?, ?, 'upcoming', ?)",
        id, venue, t1, t2, start);
  else
    conn.run(
        "INSERT INTO fixtures (series, match_type, venue, t1, t2, state, start_time) "
        "VALUES ('Pitchvale T20 League', 'T20', ?, ?, ?, 'upcoming', ?)",
        venue, t1, t2, start);
  // Read at once, because the inserts below replace the last id. It is right for both branches,
  // since a given id counts as the inserted one too.
  int64_t fixture = conn.lastInsertId();
  for (const std::string& side : {t1, t2}) {
    std::vector<int64_t> members;
    {
      // The block ends the query before the loop below starts writing. Order by id gives the order
      // of kRoles, which the places 4 and 10 below depend on.
      Stmt s = conn.query("SELECT id FROM cricketers WHERE side = ? ORDER BY id", side);
      while (s.step()) members.push_back(s.integer(0));
    }
    for (std::size_t k = 0; k < members.size(); ++k) {
      // With line-ups announced, the visitors' last batsman is a substitute, and in fixtures with
      // an even id the home side's last bowler is out. In fixture 2 that makes 5038 "sub" and 5033
      // "no". Without line-ups the value is an empty string, not NULL, as the column forbids NULL.
      std::string lineUp = "yes";
      if (!lineUpsAnnounced)
        lineUp = "";
      else if (k == 4 && side == t2)
        lineUp = "sub";
      else if (k == 10 && side == t1 && fixture % 2 == 0)
        lineUp = "no";
      conn.run("INSERT INTO squad (fixture_id, cricketer_id, line_up) VALUES (?, ?, ?)", fixture, members[k],
               lineUp);
    }
  }
  for (const ContestPlan& c : kContests) {
    conn.run(
        "INSERT INTO contests (fixture_id, title, entry_fee, total_spots, teams_allowed) VALUES (?, ?, ?, ?, "
        "?)",
        fixture, c.title, c.fee, c.spots, c.allowed);
    int64_t contest = conn.lastInsertId();
    for (auto& band : c.bands)
      conn.run("INSERT INTO contest_prizes (contest_id, rank_from, rank_to, prize) VALUES (?, ?, ?, ?)",
               contest, band[0], band[1], band[2]);
  }
  return fixture;
}

namespace {

// Gives the cricketers of one role from both sides, whatever their line_up says. The fixed order
// matters: randomTeam picks by position, so another order would give other teams from the same
// seed.
std::vector<int64_t> squadOf(Connection& conn, int64_t fixture, const std::string& role) {
  std::vector<int64_t> out;
  Stmt s = conn.query(
      "SELECT s.cricketer_id FROM squad s JOIN cricketers c ON c.id = s.cricketer_id WHERE s.fixture_id = ? "
      "AND c.role = ? "
      "ORDER BY s.cricketer_id",
      fixture, role);
  while (s.step()) out.push_back(s.integer(0));
  return out;
}

// A valid random team: one keeper, four batsmen, two all-rounders, four bowlers.
std::vector<TeamPick> randomTeam(Connection& conn, int64_t fixture, SplitMix& rng) {
  std::vector<TeamPick> picks;
  for (auto [role, count] : {std::pair{"Wicketkeeper", 1}, std::pair{"Batsman", 4},
                             std::pair{"Allrounder", 2}, std::pair{"Bowler", 4}}) {
    std::vector<int64_t> pool = squadOf(conn, fixture, role);
    for (int k = 0; k < count; ++k) {
      // Picks without replacement: the chosen one leaves the pool, so nobody is in a team twice.
      // The pool must hold at least count cricketers.
      std::size_t at = static_cast<std::size_t>(rng.between(0, static_cast<int64_t>(pool.size()) - 1));
      picks.push_back(TeamPick{pool[at], false, false});
      pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(at));
    }
  }
  std::size_t c = static_cast<std::size_t>(rng.between(0, 10));
  // The step of 1 to 10 around a circle of 11 can never land on c again, so captain and
  // vice-captain differ. With c = 8 and a step of 5, v is 13 % 11 = 2.
  std::size_t v = (c + static_cast<std::size_t>(rng.between(1, 10))) % 11;
  picks[c].captain = true;
  picks[v].viceCaptain = true;
  return picks;
}

// Works in three passes: add all fixtures, fill their contests, then start, score or settle the
// ones that are not upcoming. Entries thus go in while each fixture is still 'upcoming', including
// those that end up finished.
void seedFixtures(Connection& conn, int64_t now) {
  SplitMix rng(kSeed + 2);
  // Starts fall on the half hour, as real schedules do.
  int64_t base = now - now % (30 * 60);
  for (const FixturePlan& f : kFixtures)
    addFixture(conn, f.id, kSides[f.t1].shortName, kSides[f.t2].shortName, base + f.offset,
               std::string(f.lineUps) == "announced");

  // Entries by the other players and the bots fill the contests; Aarav (101) and Rohan (105) have
  // their own few, so a tester finds teams under their numbers.
  std::vector<int64_t> entrants;
  // Leaves out the banned and the device-bound account, player 106, who has no deposit, and player
  // 102. That makes 16 people, and with the 8 bots 24 entrants.
  for (const SeedPlayer& p : kPlayers)
    if (std::string(p.state) == "active" && p.id != 106 && p.id != 102) entrants.push_back(p.id);
  for (int64_t bot = 901; bot <= 908; ++bot) entrants.push_back(bot);

  // Number of attempts to join, with a row per fixture and a column per contest. It is an upper
  // bound, since a refused attempt is not repeated.
  const std::array<std::array<int, 4>, 6> fill{
      {{37, 1, 7, 12}, {18, 0, 4, 6}, {5, 0, 0, 2}, {41, 2, 8, 15}, {44, 2, 9, 17}, {29, 2, 6, 11}}};
  for (const FixturePlan& f : kFixtures) {
    // Teams go in during the days before the start, never later than now.
    int64_t entryTime = std::min(base + f.offset, now) - 2 * kDay;
    std::vector<int64_t> contests;
    {
      Stmt s = conn.query("SELECT id FROM contests WHERE fixture_id = ? ORDER BY id", f.id);
      while (s.step()) contests.push_back(s.integer(0));
    }
    for (std::size_t c = 0; c < contests.size(); ++c) {
      int wanted = fill[static_cast<std::size_t>(f.id - 1)][c];
      for (int n = 0; n < wanted; ++n) {
        int64_t player = entrants[static_cast<std::size_t>(n) % entrants.size()];
        if (f.id <= 2 && n == 0) player = 101;
        // The next two counts decide between an old team and a new one, and rely on a player's
        // teams being numbered 1, 2, 3 without gaps. At n = 24 the list wraps: that player has one
        // team, already in this contest, so teamNo 2 is made. In the next contest used is 0 again,
        // and team 1 is entered there.
        int64_t teams =
            conn.integer("SELECT COUNT(*) FROM fantasy_teams WHERE player_id = ? AND fixture_id = ?", player,
                         f.id)
                .value_or(0);
        int64_t used =
            conn.integer("SELECT COUNT(*) FROM contest_entries WHERE contest_id = ? AND player_id = ?",
                         contests[c], player)
                .value_or(0);
        // The player's next team not yet in this contest, made when it does not exist yet.
        int64_t teamNo = used + 1;
        if (teamNo > teams) createTeam(conn, player, f.id, randomTeam(conn, f.id, rng), entryTime);
        // Only Refused is swallowed. Any other exception ends the seeding before its commit. A
        // team made just above stays even when the entry is refused, and a later contest can use
        // it.
        try {
          joinContest(conn, player, f.id, contests[c], std::to_string(teamNo), entryTime + n * 60);
        } catch (const Refused&) {
          // A full allowance or a short wallet just leaves the spot to the next entrant.
        }
      }
    }
  }
  // Rohan keeps a spare team in the second fixture.
  createTeam(conn, 105, 2, randomTeam(conn, 2, rng), now - kDay);

  for (const FixturePlan& f : kFixtures) {
    std::string state = f.state;
    if (state == "upcoming") continue;
    // Starting comes first for both states; scores and settlement build on it.
    startFixture(conn, f.id, base + f.offset, kSeed);
    if (state == "live") {
      // Two scoring steps with different seeds leave the live match part-way, with points to show.
      scoreFixture(conn, f.id, kSeed);
      scoreFixture(conn, f.id, kSeed + 1);
    } else {
      settleFixture(conn, f.id, base + f.offset + 4 * kHour, kSeed);
    }
  }
}

// status says how far the league is driven: 0 stays open, 1 is started and played, 3 is also
// settled. members join in the listed order, and prizes are bands as in ContestPlan.
struct LeaguePlan {
  int64_t id;
  int64_t game;
  const char* title;
  int64_t fee, spots, chances;
  int status;
  int64_t startOffset;
  std::vector<int64_t> members;
  std::vector<std::array<int64_t, 3>> prizes;
};

// Leagues are inserted with status 0 and moved on by the same functions the game uses, so points
// and winnings come from play and not from the plan. A refused join is not caught here, unlike in
// seedFixtures, so each member listed must be able to join.
void seedLeagues(Connection& conn, int64_t now) {
  const std::vector<std::array<int64_t, 3>> big{{1, 1, 500}, {2, 2, 300}, {3, 3, 150}, {4, 10, 40}};
  const std::vector<std::array<int64_t, 3>> small{{1, 1, 120}, {2, 2, 60}, {3, 3, 20}};
  const std::vector<LeaguePlan> plans{
      {1,
       2,
       "Hand Cricket Super League",
       20,
       50,
       3,
       0,
       1 * kDay,
       {901, 902, 903, 904, 905, 109, 110, 112},
       big},
      {2, 2, "Weekend Smash", 10, 20, 2, 0, 3 * kDay, {906, 907}, small},
      {3,
       2,
       "Power Play Cup",
       25,
       30,
       3,
       1,
       -3 * kHour,
       {901, 902, 903, 904, 905, 906, 907, 908, 101, 109, 114, 118},
       big},
      {4, 2, "Night Owl League", 50, 10, 5, 1, -1 * kHour, {903, 904, 905, 906, 907, 908, 110}, small},
      {5, 2, "Champions Trophy", 30, 20, 3, 3, -4 * kDay, {901, 902, 903, 904, 906, 908, 101, 112, 120}, big},
      {6, 2, "Monsoon Masters", 15, 20, 3, 3, -6 * kDay, {902, 905, 907, 109, 111}, small},
      {7, 1, "Ludo Kings League", 20, 40, 4, 0, 2 * kDay, {901, 903, 905}, big},
      {8, 1, "Ludo Blitz", 10, 16, 3, 1, -2 * kHour, {902, 904, 906, 908, 101}, small},
  };
  for (const LeaguePlan& l : plans) {
    int64_t start = now + l.startOffset;
    conn.run(
        "INSERT INTO leagues (id, game, title, entry_fee, total_spots, total_chances, status, start_time, "
        "end_time, "
        "result_time) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, ?)",
        l.id, l.game, l.title, l.fee, l.spots, l.chances, start, start + 2 * kDay, start + 2 * kDay + kHour);
    for (auto& p : l.prizes)
      conn.run("INSERT INTO league_prizes (league_id, rank_from, rank_to, prize) VALUES (?, ?, ?, ?)", l.id,
               p[0], p[1], p[2]);
    // Joining is a day before the start, or a day before now when the start is still ahead. The
    // increment sets members one second apart, which keeps their order.
    int64_t joinedAt = std::min(start, now) - kDay;
    for (int64_t member : l.members) joinLeague(conn, member, l.id, joinedAt++);
    if (l.status >= 1) {
      startLeague(conn, l.id, start);
      playLeague(conn, l.id, std::nullopt, std::nullopt, kSeed + static_cast<uint64_t>(l.id));
      if (l.status == 3) {
        // A second round with seeds 100 higher, so it does not repeat the results of the first. No
        // league id comes near 100, so no two rounds share a seed.
        playLeague(conn, l.id, std::nullopt, std::nullopt, kSeed + 100 + static_cast<uint64_t>(l.id));
        // Aarav's last match of the Champions Trophy was his best: he finished on top.
        if (l.id == 5) playLeague(conn, l.id, 101, 150, kSeed);
        // Settled at the league's end time. A plan with status 3 therefore needs a start more than
        // two days back; the later of the two began 4 days ago and ended 2 days ago.
        settleLeague(conn, l.id, start + 2 * kDay);
      }
    }
  }
  // Aarav has just joined the Night Owl League and not played yet.
  joinLeague(conn, 101, 4, now - 30 * 60);
  // Keep the leagues' own times where the plan put them.
  for (const LeaguePlan& l : plans) {
    // These sums have to match those in the INSERT above: the end is two days after the start, and
    // the result an hour after that.
    int64_t start = now + l.startOffset;
    conn.run("UPDATE leagues SET start_time = ?, end_time = ?, result_time = ? WHERE id = ?", start,
             start + 2 * kDay, start + 2 * kDay + kHour, l.id);
  }
}

void seedMisc(Connection& conn, int64_t now) {
  // Pairs of entry fee and prize pool. Each pool is nine tenths of two fees: 2 * 50 = 100 gives
  // 90.
  const std::array<std::pair<int64_t, int64_t>, 6> bids{
      {{10, 18}, {20, 36}, {50, 90}, {100, 180}, {250, 450}, {500, 900}}};
  for (auto [fee, pool] : bids)
    conn.run("INSERT INTO cricket_contests (entry_fee, prize_pool) VALUES (?, ?)", fee, pool);
  for (const BannerPlan& b : kBanners)
    conn.run("INSERT INTO banners (image, target_url) VALUES (?, ?)", std::string("assets/banners/") + b.file,
             b.target);
  conn.run("INSERT INTO coupons (code, bonus, expires_at) VALUES ('WELCOME50', 50, ?)", now + 365 * kDay);
  conn.run("INSERT INTO coupons (code, bonus, expires_at) VALUES ('IPL100', 100, ?)", now + 30 * kDay);
  // Already a day past its expiry when seeded, beside one code that lasts a month and one that
  // lasts a year.
  conn.run("INSERT INTO coupons (code, bonus, expires_at) VALUES ('SUMMER20', 20, ?)", now - kDay);
  redeemCoupon(conn, 101, "WELCOME50", now - 20 * kDay);

  // Hand-cricket matches already played and reported.
  struct Match {
    // A win of 0 marks a lost match. win is the whole amount paid out, not the gain over the bid.
    int64_t player, bid, win, seats;
    const char* opponent;
    int64_t daysAgo;
  };
  const std::array<Match, 7> matches{{{101, 20, 36, 2, "SixerSultan", 9},
                                      {101, 50, 0, 2, "GooglyGuru", 8},
                                      {101, 10, 30, 4, "YorkerYash", 6},
                                      {101, 20, 36, 2, "SpinWizard", 3},
                                      {103, 50, 90, 2, "CricketKing", 5},
                                      {109, 20, 0, 4, "StumpStar", 4},
                                      {105, 100, 180, 2, "BoundaryBaba", 7}}};
  for (const Match& m : matches) {
    int64_t at = now - m.daysAgo * kDay;
    recordMatch(conn, m.player, m.bid, m.win, m.seats, m.opponent, at);
    // A win takes two steps, recording and then crediting a minute later, with the same player and
    // amount in both. Losses skip the second step, having nothing to pay.
    if (m.win) creditPendingWin(conn, m.player, m.win, at + 60);
  }

  // Withdrawals: Aarav was paid once and refused once; Rohan is waiting on one.
  WithdrawalRequest bank{"bank", "200", "", "", "Bank"};
  // The request returns the transaction id as text, while resolving needs the row id, hence the
  // lookup. The row was just made, so the optional is dereferenced without a test.
  std::string paid = requestWithdrawal(conn, 101, bank, now - 12 * kDay);
  resolveWithdrawal(conn, *conn.integer("SELECT id FROM withdrawals WHERE transaction_id = ?", paid), true,
                    now - 11 * kDay);
  WithdrawalRequest upi{"upi", "150", "aarav@oksbi", "", ""};
  std::string refused = requestWithdrawal(conn, 101, upi, now - 7 * kDay);
  resolveWithdrawal(conn, *conn.integer("SELECT id FROM withdrawals WHERE transaction_id = ?", refused),
                    false, now - 6 * kDay);
  WithdrawalRequest pending{"upi", "150", "rohan.g@okaxis", "", ""};
  // Left unresolved on purpose, so that one withdrawal is still open.
  requestWithdrawal(conn, 105, pending, now - kDay);
}

}  // namespace

// Can be called on each start with the same folder: existing directories, pictures and tables are
// left alone, and a seeded database returns early. Pictures are drawn before that return, so they
// are restored even when no seeding is due.
void prepareData(Database& db, const fs::path& dataDir, int64_t now, Log& log) {
  fs::create_directories(dataDir);
  drawAssets(dataDir / "assets");
  fs::create_directories(dataDir / "storage" / "Profile");
  fs::create_directories(dataDir / "storage" / "kyc");
  Lease conn = db.lease();
  createSchema(*conn);
  // A quick way out for the usual start, without opening a transaction. It cannot replace the
  // second test, because another process may finish its seed between this line and the
  // transaction.
  if (conn->integer("SELECT 1 FROM config WHERE key = 'seeded_at'")) return;
  Transaction tx(db, *conn);
  // Another process (the admin command started beside a new server) may have seeded meanwhile.
  if (conn->integer("SELECT 1 FROM config WHERE key = 'seeded_at'")) return;
  // Players come first because entries need their ids and balances, and cricketers come before
  // fixtures because squads are read from them. seedMisc is last, on top of balances that contests
  // and leagues have already changed.
  seedConfig(*conn, now);
  seedPlayers(*conn, now);
  seedCricket(*conn);
  seedFixtures(*conn, now);
  seedLeagues(*conn, now);
  seedMisc(*conn, now);
  // A stop before this line leaves no seeded_at row, so the next start seeds again from the
  // beginning. The log line follows the commit and so reports only a seed that was kept.
  tx.commit();
  log.line("seeded a new data folder at " + dataDir.string());
}

}  // namespace devserver
