// Copying and freeing a 10,000-node expression tree: DupObj + DisposeObj against plain new/delete.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <string>

#include "foundation/objects/constructors.h"
#include "foundation/objects/numbers.h"
#include "foundation/objects/tree.h"
#include "ratio_reporter.h"

namespace {

// Times copying and freeing one expression tree in two forms, Obj handles and plain heap nodes.
// Both benchmarks start from BuildTree, and the plain one converts that tree with PlainFrom, so
// node counts and child order match. Building and converting stay outside the timed loops. main
// divides the first time by the second, so 3 ms against 2 ms gives 1.50.
constexpr int kTerms = 2000;  // 2,000 terms of 5 nodes under one sum: 10,001 nodes

Obj** Symbol(const char* name) {
  Obj** h = NewObj('\'', kObjTextSize);
  std::strncpy(ObjText(h), name, kObjTextSize);
  return h;
}

// The sum of k * x * (-y) for k = 0 .. kTerms - 1.
Obj** BuildTree() {
  Obj** sum = NewNary('+', kTerms);
  for (int k = 0; k < kTerms; ++k) SetObj(sum, k, nTimes(NewInt(k), Symbol("x"), nNegate(Symbol("y"))));
  return sum;
}

// The same shape as plain heap nodes: one new per node, children in the node's tail.
struct PlainNode {
  unsigned char type;
  uint16_t flags;
  PlainNode* parent;
  int32_t index;
  int32_t count;
  char payload[kObjTextSize];
  // The child array starts right after the struct, so this holds only for nodes from NewPlain,
  // which reserves count pointers there.
  PlainNode** kids() { return reinterpret_cast<PlainNode**>(this + 1); }
};

PlainNode* NewPlain(unsigned char type, int count) {
  // A leaf takes just the struct, the sum 2,000 pointers more. The child slots start unset: the
  // caller must fill them all before PlainCopy or PlainFree walks the node.
  void* memory = ::operator new(sizeof(PlainNode) + count * sizeof(PlainNode*));
  auto* node = new (memory) PlainNode{type, 0, nullptr, -1, count, {}};
  return node;
}

PlainNode* PlainFrom(Obj** h) {
  PlainNode* node = NewPlain((*h)->type, (*h)->count);
  // Inner nodes copy 0 bytes and keep the zeroed payload from NewPlain.
  std::memcpy(node->payload, (*h)->payload(), (*h)->count == 0 ? kObjTextSize : 0);
  for (int i = 0; i < node->count; ++i) {
    node->kids()[i] = PlainFrom(SubObj(h, i));
    node->kids()[i]->parent = node;
    node->kids()[i]->index = i;
  }
  return node;
}

PlainNode* PlainCopy(const PlainNode* source) {
  PlainNode* node = NewPlain(source->type, source->count);
  node->flags = source->flags;
  std::memcpy(node->payload, source->payload, kObjTextSize);
  for (int i = 0; i < node->count; ++i) {
    PlainNode* kid = PlainCopy(const_cast<PlainNode*>(source)->kids()[i]);
    kid->parent = node;
    kid->index = i;
    node->kids()[i] = kid;
  }
  return node;
}

void PlainFree(PlainNode* node) {
  // Children go first, because the array that leads to them lies in the node's own block.
  for (int i = 0; i < node->count; ++i) PlainFree(node->kids()[i]);
  ::operator delete(node);
}

void BM_DupAndDisposeObj(benchmark::State& state) {
  Obj** tree = BuildTree();
  for (auto _ : state) {
    Obj** copy = DupObj(tree);
    // A value passed to DoNotOptimize may read back stale: the copy is freed through its own.
    Obj** seen = copy;
    benchmark::DoNotOptimize(seen);
    DisposeObj(copy);
  }
  DisposeObj(tree);
}
BENCHMARK(BM_DupAndDisposeObj)->Unit(benchmark::kMicrosecond);

void BM_PlainNewAndDelete(benchmark::State& state) {
  Obj** tree = BuildTree();
  PlainNode* plain = PlainFrom(tree);
  // The plain nodes hold their own copies by now, so the source tree can go before timing starts.
  DisposeObj(tree);
  for (auto _ : state) {
    PlainNode* copy = PlainCopy(plain);
    PlainNode* seen = copy;
    benchmark::DoNotOptimize(seen);
    PlainFree(copy);
  }
  PlainFree(plain);
}
BENCHMARK(BM_PlainNewAndDelete)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  InitializeRepeated(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double objs = reporter.Time("BM_DupAndDisposeObj");
  const double plain = reporter.Time("BM_PlainNewAndDelete");
  // No ratio is printed unless both times are positive, which also rules out a zero divisor.
  if (objs > 0 && plain > 0)
    std::printf("DupObj+DisposeObj / plain new+delete of a 10,001-node tree: %.2f (aim: at most 1.5)\n", objs / plain);
  benchmark::Shutdown();
  return 0;
}
