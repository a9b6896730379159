// The object-block allocator under the traffic of a replay: a live population of small blocks of
// mixed sizes, of which each step frees some and takes as many again (each conclusion's expression
// replaced by a new one), at 1,000 and at 100,000 live blocks. The blocks are replaced in the order
// they were made, as a chain replays, or spread over the whole population, as conclusions all over
// a notebook replay. A search for room should cost the same at both sizes. Each block is read
// before it is freed, as the disposal of an expression reads a node's slots.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "foundation/objects/memory.h"
#include "ratio_reporter.h"

namespace {

// Blocks freed and taken per iteration.
constexpr int kBatch = 64;

// Sizes of expression nodes and handle bodies: mostly small, now and then a grown list.
long NodeSize(std::mt19937& random) {
  const unsigned r = random() % 64;
  if (r == 0) return 200 + random() % 2000;
  return 24 + 8 * (random() % 12);
}

void RunBlocks(benchmark::State& state) {
  oInitObjects();
  const long live = state.range(0);
  std::mt19937 random(7);
  // The live population, with as many blocks again freed in random order so that it is scattered
  // among holes, as after editing.
  std::vector<void*> blocks;
  std::vector<void*> holes;
  for (long k = 0; k < live; ++k) {
    blocks.push_back(oAllocObjBlock(NodeSize(random)));
    holes.push_back(oAllocObjBlock(NodeSize(random)));
  }
  std::shuffle(holes.begin(), holes.end(), random);
  for (void* p : holes) oDisposeObjBlock(p);
  const bool spread = state.range(1) != 0;
  long read = 0;
  size_t next = 0;  // where replacing in order goes on
  size_t replaced[kBatch];
  for (auto _ : state) {
    for (size_t& i : replaced) {
      if (spread) {
        do i = random() % blocks.size();
        while (!blocks[i]);  // each block freed once
      } else {
        i = next++ % blocks.size();
      }
      read += *static_cast<unsigned char*>(blocks[i]);
      oDisposeObjBlock(blocks[i]);
      blocks[i] = nullptr;
    }
    for (size_t i : replaced) blocks[i] = oAllocObjBlock(NodeSize(random));
  }
  benchmark::DoNotOptimize(read);
  state.counters["per operation"] =
      benchmark::Counter(2 * kBatch, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  for (void* p : blocks) oDisposeObjBlock(p);
}
void BM_ObjBlocksFewLive(benchmark::State& state) { RunBlocks(state); }
void BM_ObjBlocksManyLive(benchmark::State& state) { RunBlocks(state); }
void BM_ObjBlocksSpreadFewLive(benchmark::State& state) { RunBlocks(state); }
void BM_ObjBlocksSpreadManyLive(benchmark::State& state) { RunBlocks(state); }
BENCHMARK(BM_ObjBlocksFewLive)->Args({1000, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjBlocksManyLive)->Args({100000, 0})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjBlocksSpreadFewLive)->Args({1000, 1})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjBlocksSpreadManyLive)->Args({100000, 1})->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  InitializeRepeated(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatio(reporter, "BM_ObjBlocksManyLive", "BM_ObjBlocksFewLive",
             "Object blocks replaced in order, as a chain replays, per operation, 100,000 live / 1,000", 1.5);
  // Touching blocks spread over megabytes misses the processor's caches at 100,000 whatever the
  // allocator does: the ratio shows the search is gone, not that memory is as fast as cache.
  PrintRatio(reporter, "BM_ObjBlocksSpreadManyLive", "BM_ObjBlocksSpreadFewLive",
             "Object blocks replaced all over the population, per operation, 100,000 live / 1,000");
  return 0;
}
