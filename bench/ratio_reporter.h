// A console reporter that remembers each benchmark's CPU time per iteration (steady on a shared
// machine), to print ratios at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // With repetitions the median stands for the benchmark; a single run stands for itself.
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      // A benchmark that times itself (the drawing, not its set-up) stands for that time.
      const bool timedByHand = run.run_name.time_type == "manual_time";
      times_[run.run_name.function_name] = timedByHand ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // The time per iteration of a benchmark that ran; 0 when it did not.
  double Time(const std::string& name) const {
    auto it = times_.find(name);
    return it == times_.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, double> times_;
};

// benchmark::Initialize with three repetitions reported by their median (so every benchmark runs
// at least three iterations), unless the command line asks otherwise.
inline void InitializeRepeated(int* argc, char** argv) {
  static std::vector<char*> args;
  static char repetitions[] = "--benchmark_repetitions=3";
  static char aggregates[] = "--benchmark_report_aggregates_only=true";
  bool given = false;
  for (int i = 0; i < *argc; ++i) {
    args.push_back(argv[i]);
    if (std::strncmp(argv[i], "--benchmark_repetitions", 23) == 0) given = true;
  }
  if (!given) {
    args.push_back(repetitions);
    args.push_back(aggregates);
  }
  int n = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&n, args.data());
}

// Prints "what: ours / theirs" when both benchmarks ran, and beside it the aim when there is one.
inline void PrintRatio(const RatioReporter& reporter, const char* ours, const char* theirs, const char* what,
                       double aim = 0) {
  const double a = reporter.Time(ours);
  const double b = reporter.Time(theirs);
  if (a <= 0 || b <= 0) return;
  if (aim > 0) std::printf("%s: %.2f (aim: at most %.1f%s)\n", what, a / b, aim, a / b <= aim ? "" : ", missed");
  else std::printf("%s: %.2f\n", what, a / b);
}
