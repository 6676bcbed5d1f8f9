// A devserver on a free loopback port with its own data folder and a manual clock, and a client
// that speaks to it as the app does (form POSTs, JSON POSTs, GETs).
#pragma once

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include "devserver/app.h"
#include "devserver/clock.h"
#include "devserver/db.h"
#include "devserver/log.h"
#include "devserver/seed.h"
#include "devserver/simulate.h"

namespace devserver::testing {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct Reply {
  int status = 0;
  std::string body;
  nlohmann::json json;  // null when the body is not JSON
};

inline std::filesystem::path freshFolder(const std::string& name) {
  static std::atomic<int> counter{0};
  auto dir = std::filesystem::temp_directory_path() /
             ("pv-devserver-" + name + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// The seed's first start, fixed so that seeded times are the same on every run.
constexpr int64_t kSeedTime = 1767225600;  // 2026-01-01T00:00:00Z

// Seeding takes a moment under the sanitizers, so each test process seeds one folder and every
// harness starts from a copy of it; the seed is the same whatever the copy.
inline const std::filesystem::path& seededTemplate() {
  static const std::filesystem::path* dir = [] {
    auto d = freshFolder("template") / "data";
    std::ostringstream quiet;
    Log log(quiet);
    Database db(d / "pitchvale.db");
    prepareData(db, d, kSeedTime, log);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(seededTemplate().parent_path(), ignored);
    });
    return new std::filesystem::path(d);
  }();
  return *dir;
}

class Harness {
 public:
  explicit Harness(const std::string& name, std::optional<std::string> fixedOtp = std::string("4321"))
      : dir_(freshFolder(name)), clock_(std::make_shared<ManualClock>(kSeedTime)), log_(logText_) {
    Options o;
    o.port = 0;
    o.dataDir = dir_ / "data";
    o.fixedOtp = fixedOtp;
    std::filesystem::copy(seededTemplate(), o.dataDir, std::filesystem::copy_options::recursive);
    server_ = std::make_unique<DevServer>(o, log_, clock_);
    port_ = server_->start();
    db_ = std::make_unique<Database>(o.dataDir / "pitchvale.db");
  }
  ~Harness() {
    server_->stop();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::unique_ptr<httplib::Client> client() const {
    auto c = std::make_unique<httplib::Client>("127.0.0.1", port_);
    c->set_keep_alive(true);
    c->set_read_timeout(20, 0);
    return c;
  }

  Reply post(const std::string& path, const Fields& fields) const {
    httplib::Params params;
    for (auto& [k, v] : fields) params.emplace(k, v);
    return wrap(client()->Post(("/" + path).c_str(), params));
  }
  Reply postJson(const std::string& path, const nlohmann::json& body) const {
    return wrap(client()->Post(("/" + path).c_str(), body.dump(), "application/json"));
  }
  Reply get(const std::string& pathAndQuery) const {
    return wrap(client()->Get(("/" + pathAndQuery).c_str()));
  }

  static Reply wrap(const httplib::Result& r) {
    Reply out;
    if (!r) return out;
    out.status = r->status;
    out.body = r->body;
    out.json = nlohmann::json::parse(r->body, nullptr, false);
    if (out.json.is_discarded()) out.json = nullptr;
    return out;
  }

  // Data folder, for the admin command and for reading the ledger.
  std::filesystem::path dataDir() const { return dir_ / "data"; }
  Database& db() { return *db_; }
  ManualClock& clock() { return *clock_; }
  std::string log() {
    std::string text;
    log_.whileQuiet([&] { text = logText_.str(); });
    return text;
  }
  int port() const { return port_; }
  std::string base() const { return server_->baseUrl(); }

  int64_t scalar(const std::string& sql, int64_t bound) {
    Lease conn = db_->lease();
    return conn->integer(sql, bound).value_or(-1);
  }

 private:
  std::filesystem::path dir_;
  std::shared_ptr<ManualClock> clock_;
  std::ostringstream logText_;
  Log log_;
  std::unique_ptr<DevServer> server_;
  std::unique_ptr<Database> db_;
  int port_ = 0;
};

// Eleven players of a fixture's squad meeting the role rules: keeper, four batsmen, two
// all-rounders, four bowlers; captain and vice-captain chosen by position.
inline nlohmann::json teamBody(const Harness& h, const std::string& player, const std::string& fixture,
                               int captain = 0, int vice = 1, int offset = 0) {
  Reply squad = h.post("api/squad/by-id", {{"id", fixture}});
  nlohmann::json players = nlohmann::json::array();
  for (auto [role, count] : {std::pair{"Wicketkeeper", 1}, std::pair{"Batsman", 4},
                             std::pair{"Allrounder", 2}, std::pair{"Bowler", 4}}) {
    std::vector<nlohmann::json> pool;
    for (auto& p : squad.json["data"])
      if (p["role"] == role) pool.push_back(p);
    for (int k = 0; k < count; ++k) {
      auto& p = pool[static_cast<std::size_t>(k + offset) % pool.size()];
      players.push_back({{"id", p["player_id"]},
                         {"name", p["player_name"]},
                         {"role", p["role"]},
                         {"points", "0"},
                         {"image", p["player_img"]},
                         {"captain", "no"},
                         {"viceCaptain", "no"},
                         {"team", p["short_name"]}});
    }
  }
  players[static_cast<std::size_t>(captain)]["captain"] = "yes";
  players[static_cast<std::size_t>(vice)]["viceCaptain"] = "yes";
  return {{"user_id", player}, {"match_id", fixture}, {"team_id", nullptr}, {"players", players}};
}

// Runs the admin command on the harness's data folder, as an operator would beside the server,
// and expects it to succeed.
inline int admin(Harness& h, std::vector<std::string> args, std::string* output = nullptr) {
  args.insert(args.begin(), {"--data", h.dataDir().string()});
  std::ostringstream out, err;
  int rc = runSimulate(args, out, err, h.clock());
  if (output) *output = out.str();
  EXPECT_EQ(rc, 0) << err.str();
  return rc;
}

}  // namespace devserver::testing
