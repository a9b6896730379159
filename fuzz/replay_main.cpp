// Replays a fuzz target without libFuzzer, so ordinary and sanitizer builds compile every target
// and run it as a test: each file named on the command line (or found in a folder named there) is
// fed as it is, then in a fixed series of damaged variants (bytes flipped, cut short, repeated)
// for at most about fifteen seconds.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t gState = 2463534242u;
uint32_t nextRandom() {
  gState ^= gState << 13;
  gState ^= gState >> 17;
  gState ^= gState << 5;
  return gState;
}

void run(const Bytes& input) { LLVMFuzzerTestOneInput(input.data(), input.size()); }

// One damaged copy of seed: a few bytes changed, a cut, or a stretch repeated.
Bytes damaged(const Bytes& seed) {
  Bytes out = seed;
  if (out.empty()) out.push_back(static_cast<uint8_t>(nextRandom()));
  switch (nextRandom() % 4) {
    case 0:
      for (int i = 0; i < 3; ++i) out[nextRandom() % out.size()] = static_cast<uint8_t>(nextRandom());
      break;
    case 1:
      out.resize(nextRandom() % out.size());
      break;
    case 2: {
      const size_t from = nextRandom() % out.size();
      const size_t length = 1 + nextRandom() % (out.size() - from);
      out.insert(out.begin() + static_cast<long>(from), seed.begin() + static_cast<long>(from),
                 seed.begin() + static_cast<long>(std::min(seed.size(), from + length)));
      break;
    }
    default:
      out[nextRandom() % out.size()] ^= static_cast<uint8_t>(1u << (nextRandom() % 8));
      break;
  }
  return out;
}

Bytes readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void collect(const std::filesystem::path& path, std::vector<Bytes>* seeds) {
  if (std::filesystem::is_directory(path)) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(path))
      if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files) seeds->push_back(readFile(file));
  } else if (std::filesystem::exists(path)) {
    seeds->push_back(readFile(path));
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Bytes> seeds{{}, {0}, {0xFF, 0xFF, 0xFF, 0xFF}};
  for (int i = 1; i < argc; ++i) collect(argv[i], &seeds);
  for (const Bytes& seed : seeds) run(seed);
  // Damaged variants, a round over every seed at a time, within a time budget: some inputs are
  // slow to process (large pictures), and a test must end in bounded time on a slow machine.
  constexpr int kMostRounds = 300;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  int rounds = 0;
  while (rounds < kMostRounds && std::chrono::steady_clock::now() < deadline) {
    for (const Bytes& seed : seeds) run(damaged(seed));
    ++rounds;
  }
  std::printf("%zu seeds, %d rounds of damaged variants: no failure\n", seeds.size(), rounds);
  return 0;
}
