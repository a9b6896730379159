// The object-block allocator under the traffic of a replay: a live population of small blocks of
// mixed sizes, freed and taken again in batches (each conclusion's expression replaced by a new
// one), at 1,000 and at 100,000 live blocks. A search for room should cost the same at both.
// Each block is read before it is freed, as the disposal of an expression reads a node's slots.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <random>
#include <vector>

#include "foundation/objects/memory.h"
#include "ratio_reporter.h"

namespace {

// Blocks taken and freed per iteration: the nodes of one replaced expression.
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
  // The live population in batches, oldest first; every other block of the first fill is freed
  // again so that the population is scattered among holes, as after editing.
  std::deque<std::vector<void*>> batches;
  std::vector<void*> holes;
  for (long k = 0; k < live / kBatch; ++k) {
    std::vector<void*>& batch = batches.emplace_back();
    for (int i = 0; i < kBatch; ++i) {
      batch.push_back(oAllocObjBlock(NodeSize(random)));
      holes.push_back(oAllocObjBlock(NodeSize(random)));
    }
  }
  std::shuffle(holes.begin(), holes.end(), random);
  for (void* p : holes) oDisposeObjBlock(p);
  long read = 0;
  for (auto _ : state) {
    for (void* p : batches.front()) {
      read += *static_cast<unsigned char*>(p);
      oDisposeObjBlock(p);
    }
    batches.pop_front();
    std::vector<void*>& batch = batches.emplace_back();
    for (int i = 0; i < kBatch; ++i) batch.push_back(oAllocObjBlock(NodeSize(random)));
  }
  benchmark::DoNotOptimize(read);
  state.counters["per operation"] =
      benchmark::Counter(2 * kBatch, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  for (const std::vector<void*>& batch : batches)
    for (void* p : batch) oDisposeObjBlock(p);
}
void BM_ObjBlocksFewLive(benchmark::State& state) { RunBlocks(state); }
void BM_ObjBlocksManyLive(benchmark::State& state) { RunBlocks(state); }
BENCHMARK(BM_ObjBlocksFewLive)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjBlocksManyLive)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  InitializeRepeated(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatio(reporter, "BM_ObjBlocksManyLive", "BM_ObjBlocksFewLive",
             "Object blocks freed and taken as in a replay, per operation, 100,000 live / 1,000", 1.5);
  return 0;
}
