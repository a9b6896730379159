// Measurements taken in a fresh process each: the benchmark program runs itself again with other
// arguments and reads back the figures the child prints, so a figure is not coloured by the heap
// and caches that earlier work in the same process left behind. Also the processor's cache-miss
// counter, where the kernel lends it.
#pragma once

#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

// The numbers the child printed (whitespace apart); empty when it could not run or failed.
inline std::vector<double> RunFreshProcess(const std::string& args) {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  self[n] = 0;
  std::FILE* child = popen(("'" + std::string(self) + "' " + args).c_str(), "r");
  if (!child) return {};
  std::vector<double> figures;
  double x = 0;
  while (std::fscanf(child, "%lf", &x) == 1) figures.push_back(x);
  const int status = pclose(child);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  return figures;
}

// This process's cache misses (user space) from the processor's counter; -1 from Read when the
// kernel gives no such counter (a virtual machine, a strict perf_event_paranoid).
class CacheMissCounter {
 public:
  CacheMissCounter() {
    perf_event_attr attr{};
    attr.size = sizeof attr;
    attr.type = PERF_TYPE_HARDWARE;
    attr.config = PERF_COUNT_HW_CACHE_MISSES;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
  }
  ~CacheMissCounter() {
    if (fd_ >= 0) close(fd_);
  }
  CacheMissCounter(const CacheMissCounter&) = delete;
  CacheMissCounter& operator=(const CacheMissCounter&) = delete;
  double Read() const {
    long long count = 0;
    if (fd_ < 0 || read(fd_, &count, sizeof count) != sizeof count) return -1;
    return static_cast<double>(count);
  }

 private:
  int fd_ = -1;
};
