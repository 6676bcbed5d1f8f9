// One frame of the scheduler with 1,000 tasks suspended on waits, against an empty frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/log/Log.h"
#include "support/RatioReporter.h"
#include "platform/task/TaskScope.h"

namespace {

using namespace pv;

constexpr double kFrame = 1.0 / 60.0;

Task<> sleeper(double seconds) {
  for (;;) co_await wait(seconds);
}

void EmptyFrame(benchmark::State& state) {
  Scheduler scheduler;
  for (auto _ : state) scheduler.runFrame(kFrame);
}

// The waits are long enough that none comes due during the run: the cost of a frame that only
// has to find out that nothing is due yet.
void FrameWith1000Waits(benchmark::State& state) {
  Scheduler scheduler;
  Log log;
  TaskScope scope(scheduler, log);
  for (int i = 0; i < 1000; ++i) scope.start(sleeper(1e9 + i));
  for (auto _ : state) scheduler.runFrame(kFrame);
}

// Every task's wait comes due in every frame: 1,000 resumptions and re-registrations a frame.
void FrameWith1000WaitsAllDue(benchmark::State& state) {
  Scheduler scheduler;
  Log log;
  TaskScope scope(scheduler, log);
  for (int i = 0; i < 1000; ++i) scope.start(sleeper(kFrame / 2));
  for (auto _ : state) scheduler.runFrame(kFrame);
}

BENCHMARK(EmptyFrame)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(FrameWith1000Waits)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(FrameWith1000WaitsAllDue)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  return pv::bench::runWithRatios(argc, argv, {{"FrameWith1000Waits", "EmptyFrame"}, {"FrameWith1000WaitsAllDue", "EmptyFrame"}});
}
