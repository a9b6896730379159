// A console reporter that remembers each benchmark's CPU time per iteration (steady on a shared
// machine), or the time it measured itself, to print ratios at the end with what they compare.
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
      // A benchmark that times itself (the drawing, not its set-up) stands for that time, which its
      // label names (wall time unless it says otherwise).
      const bool timedByHand = run.run_name.time_type == "manual_time";
      Measure& m = times_[run.run_name.function_name];
      m.time = timedByHand ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
      m.kind = !timedByHand ? "CPU time" : run.report_label.empty() ? "wall time" : run.report_label;
      for (const auto& [name, counter] : run.counters) m.counters[name] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // The time per iteration of a benchmark that ran; 0 when it did not.
  double Time(const std::string& name) const {
    auto it = times_.find(name);
    return it == times_.end() ? 0 : it->second.time;
  }
  // A counter a benchmark set (its median with repetitions); 0 when it has none of that name.
  double Counter(const std::string& name, const std::string& counter) const {
    auto it = times_.find(name);
    if (it == times_.end()) return 0;
    auto c = it->second.counters.find(counter);
    return c == it->second.counters.end() ? 0 : c->second;
  }
  // What a benchmark's time measures: "CPU time", "wall time" or its own label.
  std::string Kind(const std::string& name) const {
    auto it = times_.find(name);
    return it == times_.end() ? "" : it->second.kind;
  }

 private:
  struct Measure {
    double time = 0;
    std::string kind;
    std::map<std::string, double> counters;
  };
  std::map<std::string, Measure> times_;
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

// Prints "what: ratio, kind" and beside it the aim when there is one.
inline void PrintAgainstAim(const char* what, double ratio, const char* kind, double aim) {
  if (aim > 0)
    std::printf("%s: %.2f, %s (aim: at most %g%s)\n", what, ratio, kind, aim, ratio <= aim ? "" : ", missed");
  else std::printf("%s: %.2f, %s\n", what, ratio, kind);
}

// Prints "what: ours / theirs" when both benchmarks ran, with the times compared, and beside it
// the aim when there is one.
inline void PrintRatio(const RatioReporter& reporter, const char* ours, const char* theirs, const char* what,
                       double aim = 0) {
  const double a = reporter.Time(ours);
  const double b = reporter.Time(theirs);
  if (a <= 0 || b <= 0) return;
  const std::string compared = reporter.Kind(ours) + " / " + reporter.Kind(theirs);
  PrintAgainstAim(what, a / b, compared.c_str(), aim);
}

// Prints "what: a / b" for two counters of one benchmark (times it measured side by side), with
// what they measure and the aim when there is one.
inline void PrintCounterRatio(const RatioReporter& reporter, const char* benchmark, const char* a, const char* b,
                              const char* what, const char* kind, double aim = 0) {
  const double x = reporter.Counter(benchmark, a);
  const double y = reporter.Counter(benchmark, b);
  if (x <= 0 || y <= 0) return;
  PrintAgainstAim(what, x / y, kind, aim);
}
