// Laying out and drawing a large expression of every template kind: cold, and after one keystroke
// in its deepest slot, which re-lays out only the path to that slot and redraws the changed word.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>

#include <cstdio>
#include <memory>

#include "editor/editing/edit_hooks.h"
#include "editor/layout/layout.h"
#include "editor/nodes/row.h"
#include "editor/editing/selection.h"
#include "editor/nodes/template.h"
#include "editor/nodes/word.h"
#include "platform/native_port.h"
#include "platform/pixel_map.h"
#include "ratio_reporter.h"

namespace {

constexpr int kCodes[] = {0x0012, 0x0022, 0x0052, 0x0032, 0x0042, 0x0084, 0x1111, 0x9221, 0x2003,
                          0x3023, 0x4071, 0x5003, 0x5078, 0x6023, 0x7011};

eWord* deepest = nullptr;
int deepestLevel = -1;
long nodes = 0;

eWord* letter(const char* text) {
  ++nodes;
  return eNewWord(text, 0, &TheZeroTypeStyle, 0);
}

// A row "x T" where T is a template whose first two slots nest further and whose others are letters.
eString* build(int depth, int level, int kind) {
  eString* row = eNewString(depth > 0 ? 2 : 1);
  ++nodes;
  eWord* w = letter("x");
  row->set(0, w);
  if (level > deepestLevel) {
    deepestLevel = level;
    deepest = w;
  }
  if (depth == 0) return row;
  eTemplate* t = eNewTemplate(kCodes[kind % (sizeof kCodes / sizeof kCodes[0])]);
  ++nodes;
  for (int i = 0; i < t->count; ++i) {
    if (i < 2)
      t->set(i, build(depth - 1, level + 1, kind * 2 + i + 1));
    else
      t->set(i, eNewStr1(letter("y"))), ++nodes;
  }
  row->set(1, t);
  return row;
}

struct Scene {
  std::unique_ptr<eHeader> root;
  std::unique_ptr<oPixMap> canvas;
  ExprContext ctx;
  Scene() {
    InitTypeStyles();
    nodes = 0;
    root.reset(eNewHeader(build(13, 0, 0)));
    const oZone z{0, 0, 4000, 4000, 0, 0};
    canvas.reset(oNewPixMap(&z, 16, kPixMap32));
    ResetContext(&ctx, root.get());
    eMakeCurrent(&ctx, canvas.get());
  }
  ~Scene() {
    eMakeCurrent(nullptr, nullptr);
    eDisposeContext(&ctx);
  }
  void layOutAndDraw() {
    SizeExpr(root.get(), canvas.get(), 0, 0, 0);
    DrawExpr(root.get(), canvas.get(), 0, 0, 0, 0, 0);
  }
};

Scene* scene = nullptr;

void BM_Cold(benchmark::State& state) {
  for (auto _ : state) {
    InvalUnder(scene->root.get());
    scene->layOutAndDraw();
  }
  state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_Cold)->Unit(benchmark::kMillisecond);

void BM_Keystroke(benchmark::State& state) {
  scene->layOutAndDraw();
  for (auto _ : state) {
    // type one character into the deepest word, and take it out again outside the timing
    eWord* w = deepest->replace(deepest->length, deepest->length, "z");
    PostModify(w);
    SizeExpr(scene->root.get(), scene->canvas.get(), 0, 0, 0);
    state.PauseTiming();
    deepest = w->replace(w->length - 1, w->length, "");
    PostModify(deepest);
    SizeExpr(scene->root.get(), scene->canvas.get(), 0, 0, 0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  mInitGraphics();
  InitializeRepeated(&argc, argv);
  Scene s;
  scene = &s;
  std::printf("tree of %ld nodes, deepest slot at level %d\n", nodes, deepestLevel);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double cold = reporter.Time("BM_Cold"), keystroke = reporter.Time("BM_Keystroke");
  if (cold > 0 && keystroke > 0)
    std::printf("cold %.3f ms, keystroke %.4f ms, keystroke / cold %.5f\n", cold, keystroke,
                keystroke / cold);
  scene = nullptr;
  return 0;
}
