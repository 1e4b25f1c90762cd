// The console report of a benchmark run that keeps each run's CPU time, so a benchmark can
// print its work against the baseline measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace krbench {

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) cpu_[r.benchmark_name()] = r.GetAdjustedCPUTime();
  }
  // "<what>: <work / base> x its baseline (goal: within <goal> x)"; nothing when either run
  // is missing (a filter left it out).
  void PrintRatio(const char* what, const std::string& work, const std::string& base, double goal) const {
    double ratio;
    if (Ratio(work, base, ratio)) std::printf("%s: %.2f x its baseline (goal: within %g x)\n", what, ratio, goal);
  }
  // The same ratio without a goal, for figures that only explain another.
  void PrintInfo(const char* what, const std::string& work, const std::string& base) const {
    double ratio;
    if (Ratio(work, base, ratio)) std::printf("%s: %.2f x\n", what, ratio);
  }

 private:
  // Repeated runs are compared by their medians.
  bool Ratio(const std::string& work, const std::string& base, double& ratio) const {
    auto w = cpu_.find(work + "_median"), b = cpu_.find(base + "_median");
    if (w == cpu_.end() || b == cpu_.end()) w = cpu_.find(work), b = cpu_.find(base);
    if (w == cpu_.end() || b == cpu_.end() || b->second <= 0) return false;
    ratio = w->second / b->second;
    return true;
  }
  std::map<std::string, double> cpu_;
};

// The console report that keeps each run's wall and CPU time per iteration, for figures a
// benchmark prints after the run.
class TimeReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      wall[r.benchmark_name()] = r.GetAdjustedRealTime();
      cpu[r.benchmark_name()] = r.GetAdjustedCPUTime();
    }
  }
  std::map<std::string, double> wall, cpu;
};

// Starts the library with the two sides of a ratio taking turns: `repetitions` shorter runs
// each, compared by their medians, so a busy moment of the machine weighs on both sides.
// Flags given to the run come after these and win.
inline void InitializeInterleaved(int* argc, char*** argv, int repetitions) {
  static std::string repeat;
  repeat = "--benchmark_repetitions=" + std::to_string(repetitions);
  static char interleaved[] = "--benchmark_enable_random_interleaving=true";
  static char shorter[] = "--benchmark_min_time=0.2";
  static std::vector<char*> args;
  args.assign(*argv, *argv + *argc);
  args.insert(args.begin() + 1, {repeat.data(), interleaved, shorter});
  *argc = (int)args.size();
  *argv = args.data();
  benchmark::Initialize(argc, *argv);
}

}  // namespace krbench
