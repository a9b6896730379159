// Writing and reading the expression encoding of a 100,000-node tree, against copying the same
// tree with dupExpr (aim: reading costs at most three copies).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "editor/encoding/encoding_reader.h"
#include "editor/encoding/encoding_writer.h"
#include "editor/nodes/matrix.h"
#include "editor/nodes/pseudo.h"
#include "editor/nodes/row.h"
#include "editor/nodes/template.h"
#include "editor/nodes/type_style.h"
#include "editor/nodes/word.h"
#include "foundation/streams/streams.h"
#include "ratio_reporter.h"

namespace {

// The three benchmarks share one tree and its encoding, which tree() makes on first use and keeps.
// Copying with dupExpr is the yardstick: main divides the writing and the reading time by it. The
// helpers count nodes as they create them, and the total is reported as a counter.
constexpr long kNodes = 100000;

long nodes = 0;
tsts styles[2];

// k varies the words: odd values take the second style, and multiples of 3 get a nonzero last
// argument, so the encoding has changes of style to record.
eWord* word(const char* text, int k) {
  ++nodes;
  return eNewWord(text, 0, &styles[k & 1], static_cast<unsigned char>(k % 3 == 0 ? 0x1C : 0));
}

eString* rowOf(std::initializer_list<eExpr*> kids) {
  eString* row = eNewString(static_cast<int>(kids.size()));
  ++nodes;
  int i = 0;
  for (eExpr* kid : kids) row->set(i++, kid);
  return row;
}

// One unit of 17 nodes: a fraction of a row (word, space, number, boxed word) over a 2 x 2
// matrix whose rows are cohort rings.
eExpr* unit(int k) {
  // The 17 are the fraction, space, box and matrix, then five for the rows and words of the
  // numerator and box, and eight for four cells of a row and a word.
  ++nodes;
  eExpr* space = eNewPseudo('s', &styles[0], 0);
  ++nodes;
  eExpr* box = eNewBox(rowOf({word("ab", k)}));
  ++nodes;
  eExpr* numerator = rowOf({word("x", k), space, word("12", k + 1), box});
  eSimpMatrix* m = eNewMatrix(2, 2);
  ++nodes;
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 2; ++c) m->setMat(r, c, rowOf({word(c ? "y" : "7", k + r)}));
    // Links the two cells of one matrix row, so that copying and reading have these links to deal
    // with as well.
    m->getMat(r, 0)->coAttach(m->getMat(r, 1));
  }
  return eNewFraction(numerator, m);
}

struct Tree {
  std::unique_ptr<eExpr> root;
  std::string encoding;
};

Tree& tree() {
  static Tree t = [] {
    InitTypeStyles();
    // The styles are filled in before the first word is made, since words are given pointers to
    // them.
    ZeroTypeStyle(&styles[0]);
    ZeroTypeStyle(&styles[1]);
    std::snprintf(styles[1].family, sizeof styles[1].family, "Courier");
    styles[1].size = 14;
    styles[1].bold = 1;
    Tree made;
    // 99999 / 17 rounds down to 5882 units, so with the root the tree has 5882 · 17 + 1 = 99995
    // nodes.
    const long units = (kNodes - 1) / 17;
    eString* root = eNewString(static_cast<int>(units));
    nodes = 1;
    for (long k = 0; k < units; ++k) root->set(static_cast<int>(k), unit(static_cast<int>(k)));
    made.root.reset(root);
    auto out = oNewOMemoryStream(1 << 20);
    WriteEncoding(out.get(), root, "\n", nullptr, 1, 0, 0, 0);
    made.encoding = out->finish();
    return made;
  }();
  return t;
}

void BM_DupExpr(benchmark::State& state) {
  Tree& t = tree();
  for (auto _ : state) {
    // The copy is freed at the end of the iteration, so its deletion is timed; BM_ReadEncoding
    // does the same, which keeps the two comparable.
    std::unique_ptr<eExpr> copy(t.root->dupExpr());
    benchmark::DoNotOptimize(copy.get());
  }
  state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_DupExpr)->Unit(benchmark::kMillisecond);

void BM_WriteEncoding(benchmark::State& state) {
  Tree& t = tree();
  for (auto _ : state) {
    // A stream can be finished once, so a new one is made for each iteration and its cost counts
    // as writing.
    auto out = oNewOMemoryStream(1 << 20);
    WriteEncoding(out.get(), t.root.get(), "\n", nullptr, 1, 0, 0, 0);
    benchmark::DoNotOptimize(out->finish());
  }
  state.counters["bytes"] = static_cast<double>(t.encoding.size());
}
BENCHMARK(BM_WriteEncoding)->Unit(benchmark::kMillisecond);

void BM_ReadEncoding(benchmark::State& state) {
  Tree& t = tree();
  for (auto _ : state) {
    std::unique_ptr<eExpr> back(EncodingToTree(t.encoding.data(), static_cast<long>(t.encoding.size())));
    benchmark::DoNotOptimize(back.get());
  }
}
BENCHMARK(BM_ReadEncoding)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  InitializeRepeated(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatio(reporter, "BM_WriteEncoding", "BM_DupExpr", "Writing / dupExpr of a 100,000-node tree");
  // The 3 is the aim named at the top, at most three copies; writing has no such limit.
  PrintRatio(reporter, "BM_ReadEncoding", "BM_DupExpr", "Reading / dupExpr of a 100,000-node tree", 3);
  benchmark::Shutdown();
  return 0;
}
