#pragma once

// A console reporter that also prints, after the run, each benchmark's median time as a multiple
// of its reference's median, so every benchmark shows its figure beside the reference measured in
// the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pv::bench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Pairs of (benchmark, reference) by base name, e.g. {"FrameWith1000Waits", "EmptyFrame"}.
  explicit RatioReporter(std::vector<std::pair<std::string, std::string>> pairs) : pairs_(std::move(pairs)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.aggregate_name != "median" && run.run_type == Run::RT_Aggregate) continue;
      std::string name = run.run_name.function_name;
      // Without repetitions there is no median: the single run stands for it.
      if (run.run_type == Run::RT_Iteration && medians_.count(name)) continue;
      medians_[name] = run.GetAdjustedRealTime();
      units_[name] = benchmark::GetTimeUnitString(run.time_unit);
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [subject, reference] : pairs_) {
      auto s = medians_.find(subject);
      auto r = medians_.find(reference);
      if (s == medians_.end() || r == medians_.end() || r->second <= 0) continue;
      std::printf("ratio %s / %s = %.2f  (%.3f %s against %.3f %s)\n", subject.c_str(), reference.c_str(),
                  s->second / r->second, s->second, units_[subject].c_str(), r->second, units_[reference].c_str());
    }
  }

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
  std::map<std::string, double> medians_;
  std::map<std::string, std::string> units_;
};

// Runs every registered benchmark with the ratio reporter; use in place of BENCHMARK_MAIN.
inline int runWithRatios(int argc, char** argv, std::vector<std::pair<std::string, std::string>> pairs) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(std::move(pairs));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace pv::bench
