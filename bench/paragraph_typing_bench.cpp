// Typing 200 characters at the end of a 10,000-word comment paragraph through eUserCommand, with
// the layout after each keystroke: the time per keystroke and the shares of undo and line breaking.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "editor/commands.h"
#include "editor/editor_services.h"
#include "editor/layout.h"
#include "editor/paragraph.h"
#include "editor/pseudo.h"
#include "editor/selection.h"
#include "editor/template.h"
#include "editor/undo.h"
#include "editor/word.h"
#include "platform/native_port.h"
#include "platform/pixel_map.h"

namespace {

using Clock = std::chrono::steady_clock;
double undoSeconds = 0, layoutSeconds = 0;

struct Scene {
  std::unique_ptr<oPixMap> canvas;
  ExprContext ctx;
  Scene() {
    InitTypeStyles();
    constexpr int kWords = 10000;
    eDxString* p = eNewDxString(nullptr, 2 * kWords);
    for (int i = 0; i < kWords; ++i) {
      p->set(2 * i, eNewWord("word", 0, &TheZeroTypeStyle, 0));
      p->set(2 * i + 1, eNewPseudo('s', &TheZeroTypeStyle, 0));
    }
    const oZone z{0, 0, 2000, 2000, 0, 0};
    canvas.reset(oNewPixMap(&z, 16, kPixMap32));
    ResetContext(&ctx, eNewHeader(p));
    eMakeCurrent(&ctx, nullptr);
    // Undo and the layout after each command are timed apart.
    gEditorServices.undoSave = [](int kind) {
      const auto t0 = Clock::now();
      eUndoSave(kind);
      undoSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    };
    layOut();
  }
  ~Scene() {
    eResetUndo();
    eMakeCurrent(nullptr, nullptr);
    delete ctx.root;
    eDisposeContext(&ctx);
  }
  void layOut() {
    const auto t0 = Clock::now();
    SizeExpr(ctx.root, canvas.get(), 0, 0, 0);
    layoutSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
  }
};

Scene* scene = nullptr;

void BM_TypeAtTheEnd(benchmark::State& state) {
  long keys = 0;
  for (auto _ : state) {
    for (int i = 0; i < 200; ++i) {
      eUserCommand(0x0F00 | ('a' + i % 26), 1);
      scene->layOut();
      ++keys;
    }
    state.PauseTiming();
    for (int i = 0; i < 200; ++i) eUserCommand(0x6602, 0);
    scene->layOut();
    state.ResumeTiming();
  }
  state.counters["per_key_ms"] = benchmark::Counter(static_cast<double>(keys) / 1000.0,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TypeAtTheEnd)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  mInitGraphics();
  benchmark::Initialize(&argc, argv);
  Scene s;
  scene = &s;
  undoSeconds = layoutSeconds = 0;
  const auto t0 = Clock::now();
  benchmark::RunSpecifiedBenchmarks();
  const double total = std::chrono::duration<double>(Clock::now() - t0).count();
  std::printf("share of undo %.1f%%, share of line breaking and layout %.1f%% (aim: under 16 ms a key)\n",
              100 * undoSeconds / total, 100 * layoutSeconds / total);
  scene = nullptr;
  return 0;
}
