// Load run on loopback: keep-alive clients post "api/player/details" to the devserver, and in the
// same run the same load goes to a reference server with the same library and settings that
// answers a fixed body of the same size. Bounded in requests and in time.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <latch>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "devserver/app.h"
#include "devserver/tuned_server.h"

namespace {

using Clock = std::chrono::steady_clock;

// Failed requests are included in requests, the rate and the latencies as well as in failures, so
// quick errors would look like good speed. That is why failures has to be judged separately from
// the other figures.
struct Figures {
  double requestsPerSecond = 0;
  double medianMs = 0;
  double p99Ms = 0;
  long requests = 0;
  long failures = 0;
};

// Each client stops at whichever comes first, requestsPerClient or seconds. With the defaults, one
// load() call times at most 16 * 20000 = 320,000 requests; rounds is used by main() alone.
struct Settings {
  int clients = 16;
  long requestsPerClient = 20000;
  double seconds = 4.0;
  int rounds = 3;
};

Figures load(int port, const Settings& s) {
  // One slot per client, sized before the threads start, so each thread appends to its own vector
  // without a lock and the outer vector never reallocates under them.
  std::vector<std::vector<double>> latencies(static_cast<std::size_t>(s.clients));
  std::atomic<long> failures{0};
  // The extra count is for the calling thread: with 16 clients the latch opens after 17 arrivals,
  // so no client is still warming up when the clock starts.
  std::latch ready(s.clients + 1);
  std::latch go(1);
  std::vector<std::thread> threads;
  Clock::time_point start;
  for (int c = 0; c < s.clients; ++c)
    threads.emplace_back([&, c] {
      httplib::Client client("127.0.0.1", port);
      client.set_keep_alive(true);
      client.set_tcp_nodelay(true);
      httplib::Params form{{"playerid", "101"}};
      // A warm connection before the clock starts.
      for (int i = 0; i < 50; ++i) client.Post("/api/player/details", form);
      auto& mine = latencies[static_cast<std::size_t>(c)];
      mine.reserve(static_cast<std::size_t>(s.requestsPerClient));
      ready.count_down();
      go.wait();
      // start is a plain variable shared between threads. Reading it here is race-free because it
      // is written before go.count_down() and read only after go.wait() returns.
      auto deadline =
          start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(s.seconds));
      for (long i = 0; i < s.requestsPerClient; ++i) {
        auto t0 = Clock::now();
        // The deadline is checked only between requests, so one already under way runs to its end
        // and is counted.
        if (t0 >= deadline) break;
        auto r = client.Post("/api/player/details", form);
        auto t1 = Clock::now();
        if (!r || r->status != 200) ++failures;
        mine.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
      }
    });
  ready.arrive_and_wait();
  start = Clock::now();
  go.count_down();
  for (auto& t : threads) t.join();
  // Elapsed time runs until the last client has finished, which includes requests that overran the
  // deadline, so the rate divides by the time actually used.
  double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<double> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  Figures f;
  f.requests = static_cast<long>(all.size());
  f.failures = failures;
  f.requestsPerSecond = static_cast<double>(all.size()) / elapsed;
  if (!all.empty()) {
    // With an even count this picks the upper of the two middle values: 4 samples give index 2.
    // For p99, 200 samples give index 198. With no samples both figures stay 0.
    f.medianMs = all[all.size() / 2];
    f.p99Ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
  }
  return f;
}

void print(const char* name, const Figures& f) {
  std::printf("%-10s %10.0f req/s   median %.3f ms   p99 %.3f ms   %ld requests, %ld failed\n", name,
              f.requestsPerSecond, f.medianMs, f.p99Ms, f.requests, f.failures);
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  // Options are read in name and value pairs. An unknown name is skipped with its value, and a
  // last name without a value is ignored. Text that is not a number converts to 0 and is then
  // raised to the lower limit, so "--seconds x" gives 0.5.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--clients") s.clients = std::max(1, std::atoi(argv[i + 1]));
    if (a == "--requests") s.requestsPerClient = std::max(1L, std::atol(argv[i + 1]));
    if (a == "--seconds") s.seconds = std::clamp(std::atof(argv[i + 1]), 0.5, 60.0);
    if (a == "--rounds") s.rounds = std::clamp(std::atoi(argv[i + 1]), 1, 10);
  }

  auto dir = std::filesystem::temp_directory_path() / ("pv-devserver-load-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::ostringstream quiet;
  devserver::Log log(quiet);
  devserver::Options options;
  // Port 0 lets the system choose a free port, so start() has to report which one was bound.
  options.port = 0;
  options.dataDir = dir;
  devserver::DevServer dev(options, log);
  int devPort = dev.start();

  httplib::Client probe("127.0.0.1", devPort);
  auto sample = probe.Post("/api/player/details", httplib::Params{{"playerid", "101"}});
  if (!sample || sample->status != 200) {
    std::cerr << "the devserver did not answer\n";
    return 1;
  }
  const std::string body = sample->body;

  devserver::TunedServer reference(options.workers);
  // The handler holds a reference to body and runs on the server's threads, so body must outlive
  // the server. It is const, so concurrent reads need no lock.
  reference.Post("/api/player/details", [&body](const httplib::Request&, httplib::Response& res) {
    res.set_content(body, "application/json; charset=utf-8");
  });
  int refPort = reference.bind_to_any_port("127.0.0.1");
  reference.widenBacklog();
  // listen_after_bind() blocks while serving, hence the separate thread.
  std::thread refThread([&] { reference.listen_after_bind(); });
  while (!reference.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  std::printf(
      "api/player/details: %zu-byte reply, %d keep-alive clients, up to %ld requests each or %.1f s, %u "
      "cores\n",
      body.size(), s.clients, s.requestsPerClient, s.seconds, std::thread::hardware_concurrency());
  // Each round loads the reference and then the devserver, so both meet the same machine; the
  // verdict takes the middle round by the devserver's share of the reference's rate.
  std::vector<std::pair<double, Figures>> rounds;
  for (int round = 0; round < s.rounds; ++round) {
    Figures ref = load(refPort, s);
    Figures d = load(devPort, s);
    print("reference", ref);
    print("devserver", d);
    // Share in percent: 12,000 against 20,000 requests per second gives 60. Only the devserver's
    // figures are kept beside it.
    rounds.emplace_back(d.requestsPerSecond / ref.requestsPerSecond * 100.0, d);
  }
  std::sort(rounds.begin(), rounds.end(), [](auto& a, auto& b) { return a.first < b.first; });
  // Three rounds give index 1, the true middle; two rounds also give index 1, the better one.
  auto& [share, middle] = rounds[rounds.size() / 2];
  std::printf(
      "middle round: devserver at %.0f %% of the reference's requests per second (target >= 50 %%), "
      "median latency %.3f ms (target <= 1 ms)\n",
      share, middle.medianMs);
  long failed = 0;
  // Failures are summed over every round, so one failed devserver request in any of them misses
  // the targets even if the middle round was clean.
  for (auto& r : rounds) failed += r.second.failures;
  bool met = share >= 50.0 && middle.medianMs <= 1.0 && failed == 0;
  std::printf("%s\n", met ? "targets met" : "targets NOT met");

  // The listening call returns only after stop(), so joining first would hang. The devserver is
  // likewise stopped before its data folder is deleted.
  reference.stop();
  refThread.join();
  dev.stop();
  std::filesystem::remove_all(dir);
  return met ? 0 : 3;
}
