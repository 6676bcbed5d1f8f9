// The fixture screen at scale: 1,000 upcoming fixtures built from one reply, their countdowns
// ticking together, and the memory the host holds for them. See bench/fantasy/README.md.
#include <malloc.h>
#include <stdlib.h>

#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "app/Client.h"
#include "core/GameManager.h"
#include "core/Prefs.h"
#include "fantasy/FantasyManager.h"
#include "platform-headless/FakeDevice.h"
#include "platform-headless/ScriptedServer.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/Screen.h"
#include "support/RatioReporter.h"

namespace {

using namespace pv;

constexpr int kFixtures = 1000;
constexpr double kFrame = 1.0 / 60.0;
const UtcTime kClockStart = UtcTime(std::chrono::milliseconds(1'798'000'000'000));

std::string replyOf(int count) {
  nlohmann::ordered_json data = nlohmann::ordered_json::array();
  for (int i = 0; i < count; ++i) {
    const std::string id = std::to_string(90000 + i);
    // Start times spread over the coming weeks, to the millisecond half a second past a whole
    // second, so each countdown line changes at every tick.
    const auto startsAt = kClockStart + std::chrono::hours(3 + i) + std::chrono::milliseconds(500);
    const auto day = std::chrono::floor<std::chrono::days>(startsAt);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss<std::chrono::milliseconds> time{startsAt - day};
    char when[40];
    std::snprintf(when, sizeof when, "%04d-%02u-%02uT%02ld:%02ld:%02ld.500", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
                  static_cast<long>(time.seconds().count()));
    data.push_back({{"id", id},
                    {"status", "NS"},
                    {"ms", "fixture"},
                    {"matchType", i % 3 == 0 ? "ODI" : "T20"},
                    {"venue", "Narendra Modi Stadium, Ahmedabad"},
                    {"t1", "Mumbai Indians"},
                    {"t2", "Chennai Super Kings"},
                    {"t1s", ""},
                    {"t2s", ""},
                    {"t1img", "http://127.0.0.1:8080/pictures/teams/mi.png"},
                    {"t2img", "http://127.0.0.1:8080/pictures/teams/csk.png"},
                    {"dateTimeGMT", when},
                    {"series", "Indian Premier League 2027"}});
  }
  return nlohmann::ordered_json{{"message", "Fixtures Fetched Successfully"}, {"data", data}}.dump();
}

const std::string& reply1000() {
  static const std::string text = replyOf(kFixtures);
  return text;
}

// The client on the headless host, without the log memory of the test harness: the benchmark
// frames are the client's own work plus the scripted transport.
class Host {
 public:
  Host() {
    GameManager::ResetForTests();
    std::string pattern = (std::filesystem::temp_directory_path() / "pitchvale-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    dataDir_ = pattern;
    scheduler_.setUtcStart(kClockStart);
    definition_ = app::clientDefinition();
    runtime_ = std::make_unique<Runtime>(HostParts{scheduler_,
                                                   server_,
                                                   server_,
                                                   device_.device(),
                                                   definition_.settings,
                                                   dataDir_,
                                                   definition_.assetsDir,
                                                   {{"Home", "fantasy.json"}},
                                                   {},
                                                   *definition_.registry});
    // Pictures are not found: their failures come a frame later and are not part of a build.
    server_.on(".png").reply(404, "Not Found");
    server_.on("api/fixtures/by-status").reply(R"({"data": []})");
    runtime_->boot();
    prefs::PID.write(runtime_->prefs(), "7");
    panel()->setActive(true);
    frame();
    frame();
  }
  ~Host() {
    runtime_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
  }

  void frame() { runtime_->frame(kFrame); }
  Widget* panel() { return runtime_->currentScreen()->resolvePath("FantasyPanel"); }
  Widget* list() { return runtime_->currentScreen()->resolvePath("FantasyManager.ludolistitemHolder"); }
  FantasyManager& fixtures() { return *runtime_->currentScreen()->find<FantasyManager>(); }
  ScriptedServer& server() { return server_; }
  Scheduler& scheduler() { return scheduler_; }

  // Asks for the list; the reply arrives in the next frame.
  void requestList(const std::string& reply) {
    server_.on("api/fixtures/by-status").reply(reply);
    fixtures().GetMatches();
  }
  // Lets the picture failures and anything else pending settle.
  void settle() {
    for (int i = 0; i < 3; ++i) frame();
    server_.forgetRequests();
  }

 private:
  std::string dataDir_;
  Scheduler scheduler_;
  ScriptedServer server_{scheduler_};
  FakeDevice device_{scheduler_};
  ClientDefinition definition_;
  std::unique_ptr<Runtime> runtime_;
};

// The allocator sorts the blocks a destroyed list gave back during the next allocations; that
// belongs to destroying the previous list, not to building the next, so it happens untimed.
void settleAllocator() {
  malloc_trim(0);
}

long residentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// (c) Resident memory of the host holding the 1,000 rows, beside the same host with none.
void ResidentMemory1000Rows(benchmark::State& state) {
  for (auto _ : state) {
    const long before = residentKb();
    auto host = std::make_unique<Host>();
    host->settle();
    const long empty = residentKb();
    host->requestList(reply1000());
    host->frame();
    host->settle();
    const long holding = residentKb();
    if (host->list()->childCount() != kFixtures) state.SkipWithError("the list is not complete");
    state.counters["process_kb"] = static_cast<double>(holding);
    state.counters["host_kb"] = static_cast<double>(empty - before);
    state.counters["rows_kb"] = static_cast<double>(holding - empty);
    std::printf("resident memory: process %ld kB; empty host +%ld kB; 1,000 rows +%ld kB\n", holding,
                empty - before, holding - empty);
  }
}
BENCHMARK(ResidentMemory1000Rows)->Iterations(1)->Unit(benchmark::kMillisecond);

// (a) Reply text to rows with their countdowns started, against the parse alone.
void ParseReply1000(benchmark::State& state) {
  const std::string& text = reply1000();
  for (auto _ : state) {
    auto parsed = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(parsed);
  }
}
BENCHMARK(ParseReply1000)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void ParseReply1000Ordered(benchmark::State& state) {
  const std::string& text = reply1000();
  for (auto _ : state) {
    auto parsed = nlohmann::ordered_json::parse(text);
    benchmark::DoNotOptimize(parsed);
  }
}
BENCHMARK(ParseReply1000Ordered)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BuildUpcomingList1000(benchmark::State& state) {
  Host host;
  const std::string& text = reply1000();
  for (auto _ : state) {
    state.PauseTiming();
    host.requestList(text);  // empties the previous list and sends the request
    settleAllocator();
    state.ResumeTiming();
    host.frame();  // the reply arrives: parsed, 1,000 rows made, countdowns and picture loads started
    state.PauseTiming();
    if (host.list()->childCount() != kFixtures) state.SkipWithError("the list is not complete");
    host.settle();
    state.ResumeTiming();
  }
}
BENCHMARK(BuildUpcomingList1000)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// (b) The frame in which every countdown ticks, median over 100 such frames, and an empty frame.
struct Ticking {
  Host host;
  double lastTick = 0;  // every countdown waits one second from the frame it last ran in
  Ticking() {
    host.requestList(reply1000());
    host.frame();
    lastTick = host.scheduler().now();
    host.settle();
  }
};

double timedFrame(Host& host) {
  const auto begin = std::chrono::steady_clock::now();
  host.frame();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void CountdownTickFrame1000(benchmark::State& state) {
  static Ticking ticking;
  Host& host = ticking.host;
  for (auto _ : state) {
    // Run the quiet frames up to the tick untimed.
    const double due = ticking.lastTick + 1.0;
    while (host.scheduler().now() + kFrame < due - 1e-6) host.frame();
    const std::string before = *widgetText(*host.list()->child(0)->child(8));
    state.SetIterationTime(timedFrame(host));
    ticking.lastTick = host.scheduler().now();
    if (*widgetText(*host.list()->child(0)->child(8)) == before) state.SkipWithError("no countdown ticked");
  }
}
BENCHMARK(CountdownTickFrame1000)
    ->Iterations(1)
    ->Repetitions(100)
    ->UseManualTime()
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void EmptyFrame(benchmark::State& state) {
  static Host host;
  for (auto _ : state) state.SetIterationTime(timedFrame(host));
}
BENCHMARK(EmptyFrame)
    ->Iterations(1)
    ->Repetitions(100)
    ->UseManualTime()
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return pv::bench::runWithRatios(argc, argv,
                                  {{"BuildUpcomingList1000", "ParseReply1000"},
                                   {"BuildUpcomingList1000", "ParseReply1000Ordered"},
                                   {"CountdownTickFrame1000", "EmptyFrame"}});
}
