// One refresh cycle of the home screen: a details reply of about 1 KB, a referral history of 10
// rows and a list of 5 bots, taken from reply text to widgets, stored preferences and the session
// record; against nlohmann parsing the same three texts and doing nothing else.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Client.h"
#include "core/GameManager.h"
#include "home/InitHome.h"
#include "platform-headless/FakeDevice.h"
#include "platform-headless/ScriptedServer.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Screen.h"
#include "support/RatioReporter.h"

namespace {

using namespace pv;

constexpr double kFrame = 1.0 / 60.0;

// The ordered JSON type writes keys in the order given here, so the text is the same on every run.
// The player object is wrapped in a one-element array, and numbers and numeric strings are mixed
// on purpose of the reply's shape: id is a number, playerid a string.
std::string detailsReply() {
  nlohmann::ordered_json player = {{"id", 4711},
                                   {"playerid", "4711"},
                                   {"username", "Rohan Mehta"},
                                   {"mobile", "9876543210"},
                                   {"email", "rohan.mehta@example.in"},
                                   {"gender", "male"},
                                   {"dob", "1994-08-17"},
                                   {"state", "Karnataka"},
                                   {"city", "Bengaluru"},
                                   {"address", "14, 3rd Cross, Indiranagar"},
                                   {"pincode", "560038"},
                                   {"bank_name", "State Bank of India"},
                                   {"account_holder", "Rohan Mehta"},
                                   {"upi_id", "rohan.mehta@okaxis"},
                                   {"playcoin", 1540},
                                   {"wincoin", 420},
                                   {"refrelCoin", "75"},
                                   {"refer_code", 884213},
                                   {"referred_by", "551902"},
                                   {"kyc_status", "1"},
                                   {"pan_number", "ABCDE1234F"},
                                   {"aadhaar_status", "verified"},
                                   {"photo", "http://127.0.0.1:8080/storage/Profile/4711.png"},
                                   {"device_id", "a1b2c3d4e5f60718"},
                                   {"status", 1},
                                   {"created_at", "2025-03-02 10:41:07"},
                                   {"updated_at", "2026-12-22 18:03:55"}};
  nlohmann::ordered_json reply = {
      {"message", "All Details Fetched Successfully"},
      {"playerdata", nlohmann::ordered_json::array({player})},
      {"gameconfig",
       {{"notification",
         "India v Australia, 2nd T20: mega contest of 5 lakh open now. Join before the toss!"},
        {"min_withdraw", 200},
        {"max_withdraw", 10000},
        {"referral_bonus", 50},
        {"signup_bonus", 25},
        {"gst_percent", 28},
        {"tds_percent", 30},
        {"support_email", "support@pitchvale.test"}}}};
  return reply.dump();
}

// Rows differ by index: i = 0 gives id 300, date 2026-12-10 and amount "25"; i = 9 gives id 309,
// date 2026-12-19 and amount "70". Starting the day at 10 keeps it two digits without padding.
// HomeRefreshCycle expects exactly these 10 rows.
std::string historyReply() {
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (int i = 0; i < 10; ++i)
    rows.push_back({{"id", 300 + i},
                    {"date", "2026-12-" + std::to_string(10 + i)},
                    {"amount", std::to_string(25 + 5 * i)},
                    {"referred_user_id", std::to_string(5100 + i)},
                    {"status", "credited"}});
  return nlohmann::ordered_json{{"message", "Referral History"}, {"referraldata", rows}}.dump();
}

// The loop bound must match the length of names, and HomeRefreshCycle checks for the same 5.
// Player ids run from "9001" to "9005" and picture names from 1 to 5.
std::string botsReply() {
  nlohmann::ordered_json bots = nlohmann::ordered_json::array();
  const char* names[] = {"Arjun", "Kabir", "Meera", "Ishaan", "Zoya"};
  for (int i = 0; i < 5; ++i)
    bots.push_back({{"playerid", std::to_string(9001 + i)},
                    {"username", names[i]},
                    {"photo", "http://127.0.0.1:8080/storage/bots/" + std::to_string(i + 1) + ".png"}});
  return nlohmann::ordered_json{{"message", "Bots"}, {"bots", bots}}.dump();
}

// Built on the first call and then returned by reference, as are the other two texts. main() calls
// all three for its size line before any benchmark runs, so building the text is never timed.
const std::string& details() {
  static const std::string text = detailsReply();
  return text;
}
const std::string& history() {
  static const std::string text = historyReply();
  return text;
}
const std::string& bots() {
  static const std::string text = botsReply();
  return text;
}

// The real client on the headless transports, with the home screen open and its own refresh
// loops parked on requests that never answer, so the benchmark drives the cycle alone.
class HomeOnly {
 public:
  // Both members are constructed from scheduler_, which works because scheduler_ is declared
  // before them; members are initialised in declaration order, whatever the order written here.
  HomeOnly() : server_(scheduler_), device_(scheduler_) {
    std::string pattern = (std::filesystem::temp_directory_path() / "pitchvale-bench-XXXXXX").string();
    // mkdtemp overwrites the X characters in place, so the string must be writable, and afterwards
    // it holds the real folder name. A null return means no folder was made.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary data folder");
    dataDir_ = pattern;
    // The game manager is reached through a static Instance(), so its state can outlive one
    // HomeOnly. The benchmark library may call HomeRefreshCycle many times, each building a new
    // client, so the reset comes before the runtime is created.
    GameManager::ResetForTests();
    const ClientDefinition client = app::clientDefinition();
    runtime_ = std::make_unique<Runtime>(HostParts{scheduler_, server_, server_, device_.device(),
                                                   client.settings, dataDir_, client.assetsDir,
                                                   client.screens, client.screenAliases, *client.registry});
    // The same id as in the details reply, stored before the home screen opens.
    runtime_->prefs().setString("PID", "4711");
    // The answers are scripted before openNow() so that requests made by the opening screen
    // already meet them. Details stays unanswered because cycle() hands that text over directly;
    // the other three answer the requests that follow from it.
    server_.on("api/player/details").never();
    server_.on("api/player/referhistory").reply(history());
    server_.on("api/player/getbots").reply(bots());
    server_.on("api/player/update").reply(R"({"message":"Location Updated"})");
    runtime_->screens().openNow(2);
    // Both pointers are looked up once and not owned. They belong to the screen open at this
    // point, so opening another screen or resetting runtime_ would leave them dangling.
    home_ = runtime_->currentScreen()->find<InitHome>();
    rows_ = runtime_->currentScreen()->resolvePath("referraltlistitemHolder");
  }
  // The runtime goes first, so nothing of it is still using the data folder when that is removed.
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  ~HomeOnly() {
    runtime_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
  }

  // The details reply is applied, then one frame delivers the history, bot and position replies
  // that it asked for. The preferences are not written to disk: that is the store's own save.
  void cycle() {
    // The details text goes straight into the screen's handler, bypassing the transport. This must
    // come before the frame below, since it is what sends the requests that the frame answers.
    home_->ProcessPlayerData(details());
    // The scheduler and server are stepped directly instead of through the runtime's own frame(),
    // so other work done there stays out of the measurement.
    scheduler_.beginFrame(kFrame);
    server_.pump();
    scheduler_.dispatch();
    server_.forgetRequests();
  }

  std::size_t rowCount() const { return rows_->childCount(); }
  std::size_t botCount() const { return GameManager::Instance().botsName->size(); }

 private:
  Scheduler scheduler_;
  ScriptedServer server_;
  FakeDevice device_;
  std::string dataDir_;
  std::unique_ptr<Runtime> runtime_;
  InitHome* home_ = nullptr;
  // Null until the constructor has opened the screen; cycle() and rowCount() use these pointers
  // without a check.
  Widget* rows_ = nullptr;
};

void HomeRefreshCycle(benchmark::State& state) {
  HomeOnly home;
  // An untimed first cycle takes the one-off costs and proves that the replies reach the widgets
  // and the session. Without the check, a cycle that did nothing would show up as a very fast one.
  home.cycle();
  if (home.rowCount() != 10 || home.botCount() != 5) {
    state.SkipWithError("the cycle did not fill the list and the bots");
    // SkipWithError() only marks the run as failed and does not leave the function.
    return;
  }
  for (auto _ : state) home.cycle();
  // Read after the last cycle: 10 shows that each cycle replaced the rows, while a larger number
  // would mean that they pile up and later cycles do more work.
  state.counters["rows"] = static_cast<double>(home.rowCount());
}

// The reference for the cycle's ratio. The default JSON type keeps its keys sorted. All three
// results live to the end of the iteration, so freeing them is timed too, and DoNotOptimize keeps
// the compiler from dropping the unused parses.
void BareParseOfTheSameReplies(benchmark::State& state) {
  for (auto _ : state) {
    auto a = nlohmann::json::parse(details());
    auto b = nlohmann::json::parse(history());
    auto c = nlohmann::json::parse(bots());
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    benchmark::DoNotOptimize(c);
  }
}

// The same parse into the type that keeps keys in their written order, which stores objects
// differently and so gives a second reference.
void BareOrderedParseOfTheSameReplies(benchmark::State& state) {
  for (auto _ : state) {
    auto a = nlohmann::ordered_json::parse(details());
    auto b = nlohmann::ordered_json::parse(history());
    auto c = nlohmann::ordered_json::parse(bots());
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    benchmark::DoNotOptimize(c);
  }
}

// Nine repetitions yield a median that is one actual run, the fifth when sorted. The ratio
// reporter relies on that aggregate and finds it by function name.
BENCHMARK(HomeRefreshCycle)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BareParseOfTheSameReplies)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BareOrderedParseOfTheSameReplies)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  std::printf("reply sizes: details %zu, history %zu, bots %zu bytes\n", details().size(), history().size(),
              bots().size());
  // These names must match the benchmark functions exactly, because a pair with an unknown name is
  // skipped without a message. A median of 30 against 10 prints as 3.00. The ratios do not affect
  // the exit code.
  return pv::bench::runWithRatios(argc, argv,
                                  {{"HomeRefreshCycle", "BareParseOfTheSameReplies"},
                                   {"HomeRefreshCycle", "BareOrderedParseOfTheSameReplies"}});
}
