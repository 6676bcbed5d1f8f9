#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/Prefs.h"
#include "home/InitHome.h"
#include "platform/json/Reading.h"
#include "support/AppHarness.h"

namespace pv::testing {

inline constexpr const char* kPlayerId = "4711";
inline constexpr const char* kDetailsPath = "api/player/details";
inline constexpr const char* kHistoryPath = "api/player/referhistory";
inline constexpr const char* kBotsPath = "api/player/getbots";
inline constexpr const char* kUpdatePath = "api/player/update";

// A player-details reply: the success message, one player and a game configuration, each part
// changeable. Keys set to nullopt are left out of the reply.
struct Details {
  Json player = Json{{"playcoin", 500},  {"wincoin", 120},    {"refrelCoin", "30"},
                     {"refer_code", 77}, {"kyc_status", "1"}, {"photo", "null"}};
  Json gameconfig = Json{{"notification", "IPL contests are live"}, {"min_withdraw", 200}};
  std::string message = "All Details Fetched Successfully";

  Details& set(const std::string& key, Json value) {
    player[key] = std::move(value);
    return *this;
  }
  Details& drop(const std::string& key) {
    player.erase(key);
    return *this;
  }
  std::string text() const {
    Json reply{{"message", message}, {"playerdata", Json::array({player})}, {"gameconfig", gameconfig}};
    return reply.dump();
  }
  // The same reply padded with blanks to exactly `length` characters.
  std::string padded(std::size_t length) const {
    std::string t = text();
    EXPECT_LE(t.size(), length);
    t.resize(length, ' ');
    return t;
  }
};

inline std::string historyReply(std::initializer_list<std::pair<const char*, const char*>> dateAndAmount,
                                int firstUser = 1001) {
  Json rows = Json::array();
  int user = firstUser;
  for (const auto& [date, amount] : dateAndAmount)
    rows.push_back({{"date", date}, {"amount", amount}, {"referred_user_id", std::to_string(user++)}});
  return Json{{"message", "Referral History"}, {"referraldata", rows}}.dump();
}

// The client with a signed-in player, ready to open the home screen. Routes answer an empty
// history, no bots and an accepted position report unless a test scripts them otherwise.
class HomeHarness : public AppHarness {
 public:
  explicit HomeHarness(FakeDeviceConfig device = {}) : AppHarness(options(std::move(device))) {
    prefs().setString("PID", kPlayerId);
    prefs().setString("pitchvale", "yes");
    server().on(kHistoryPath).reply(historyReply({}));
    server().on(kBotsPath).reply(R"({"bots": []})");
    server().on(kUpdatePath).reply(R"({"message": "Updated"})");
  }

  void open() { runtime().screens().openNow(2); }
  InitHome& home() { return controller<InitHome>(); }

  // Runs an operation the way a layout binding or a tool does: by name, with text arguments.
  void call(std::string_view controllerType, std::string_view operation, std::vector<std::string> args = {}) {
    const OperationTable* table = screen().operations(controllerType);
    ASSERT_NE(table, nullptr) << controllerType;
    const auto* op = table->find(operation);
    ASSERT_NE(op, nullptr) << operation;
    op->invoke(args, [this](std::string_view path) { return find(path); });
  }

  std::vector<double> sendTimes(std::string_view path) {
    std::vector<double> times;
    for (const auto* r : server().requestsTo(path)) times.push_back(r->sentAt);
    return times;
  }

 private:
  static HarnessOptions options(FakeDeviceConfig device) {
    HarnessOptions o;
    o.device = std::move(device);
    o.boot = false;
    return o;
  }
};

}  // namespace pv::testing
