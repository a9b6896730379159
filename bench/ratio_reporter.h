// A console reporter that remembers each benchmark's time per iteration, to print ratios at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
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

// Prints "what: ours / theirs" when both benchmarks ran.
inline void PrintRatio(const RatioReporter& reporter, const char* ours, const char* theirs, const char* what) {
  const double a = reporter.Time(ours);
  const double b = reporter.Time(theirs);
  if (a > 0 && b > 0) std::printf("%s: %.2f\n", what, a / b);
}
