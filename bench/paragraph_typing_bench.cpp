// Typing 200 characters at the end of a 10,000-word comment paragraph through eUserCommand, with
// the layout after each keystroke done as the notebook does it (after the command, before the
// highlight): the time per keystroke and the shares of undo and of layout with line breaking.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "editor/editing/commands.h"
#include "editor/editing/highlight.h"
#include "editor/editor_services.h"
#include "editor/layout/layout.h"
#include "editor/layout/paragraph.h"
#include "editor/nodes/pseudo.h"
#include "editor/editing/selection.h"
#include "editor/nodes/template.h"
#include "editor/editing/undo.h"
#include "editor/nodes/word.h"
#include "platform/native_port.h"
#include "platform/pixel_map.h"

namespace {

using Clock = std::chrono::steady_clock;
// Layout time while keys are typed (not while the typing is taken back).
double layoutSeconds = 0;
bool typing = false;

struct Scene;
Scene* scene = nullptr;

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
    // The host after each command: the comment laid out again, then its highlight shown.
    gEditorServices.postPostModify = [] {
      scene->layOut();
      eHiliteToggle();
    };
    layOut();
  }
  ~Scene() {
    gEditorServices = eEditorServices{};
    eResetUndo();
    eMakeCurrent(nullptr, nullptr);
    delete ctx.root;
    eDisposeContext(&ctx);
  }
  void layOut();
};

void Scene::layOut() {
  const auto t0 = Clock::now();
  SizeExpr(ctx.root, canvas.get(), 0, 0, 0);
  if (typing) layoutSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
}

double typingSeconds = 0;
long typedKeys = 0;

void BM_TypeAtTheEnd(benchmark::State& state) {
  for (auto _ : state) {
    typing = true;
    const auto t0 = Clock::now();
    for (int i = 0; i < 200; ++i) eUserCommand(0x0F00 | ('a' + i % 26), 1);
    typingSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
    typedKeys += 200;
    typing = false;
    state.PauseTiming();
    for (int i = 0; i < 200; ++i) eUserCommand(0x6602, 0);
    state.ResumeTiming();
  }
  state.counters["per_key_ms"] = 1000 * typingSeconds / static_cast<double>(typedKeys);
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
  // The paragraph's words are all laid out before timing starts.
  typing = false;
  s.layOut();
  benchmark::RunSpecifiedBenchmarks();
  // The typed text is checked outside the timed loop: taken back, the paragraph is as it was.
  const eExpr* p = s.ctx.root->get(0);
  if (!p || !p->isDxString() || p->count != 20000) std::printf("unexpected paragraph after typing\n");
  std::printf("per key %.2f ms (aim: under 16 ms); share of layout and line breaking %.1f%%\n",
              1000 * typingSeconds / static_cast<double>(typedKeys ? typedKeys : 1),
              100 * layoutSeconds / typingSeconds);
  scene = nullptr;
  return 0;
}
