// The processor time of peer programs run as child processes, so that a ratio compares processor
// time with processor time: the benchmark's own CPU time does not include its children's.
#pragma once

#include <sys/resource.h>

// User and system seconds of this process's children (and theirs) that have ended and been waited for.
inline double EndedChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The processor seconds that run() spent in child processes it started and waited for; -1 when run() fails.
template <class Run>
double ChildCpuSeconds(Run run) {
  const double before = EndedChildrenCpuSeconds();
  if (!run()) return -1;
  return EndedChildrenCpuSeconds() - before;
}

// The label that tells the ratio printer a manually timed benchmark counted its children's CPU time
// less their start-up (the same run with next to no work).
constexpr const char kChildCpuLessStartUpLabel[] = "child CPU time less its start-up";
