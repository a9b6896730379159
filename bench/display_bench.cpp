// Laying out and drawing a notebook of 2,000 mixed statements into an off-screen buffer: once
// from nothing, and again after a one-character edit (which should cost a tiny fraction); the
// cursor query over that notebook as the mouse moves; the names palette laid out for 256 names.
#include <QGuiApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "display/window/cursor_feedback.h"
#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/install.h"
#include "display/statements/invalidation.h"
#include "display/commands/names_palette.h"
#include "display/math/size_draw.h"
#include "display/window/notebook_view.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "graphics/ports/zone_ops.h"
#include "notebook/file/notebook.h"
#include "platform/pixel_map.h"
#include "shell/windows/pane.h"

namespace {

// main sets up off-screen Qt and the display code, then builds one Bench, which the layout, edit
// and cursor benchmarks share through gBench. Bench holds a notebook of simple statements, a pixel
// buffer and a view that records what it is asked to repaint. cold() drops the stored sizes and
// draws page by page; edit() changes a name and redraws the recorded damage alone. Since the Bench
// is shared, the state one benchmark leaves is where the next begins.
constexpr int kStatements = 2000;
constexpr int32_t kPageWidth = 800, kPageHeight = 2000;
constexpr int kEdited = kStatements / 2 + 1;  // a statement "f = ..."

// A statement row standing in for the statement layouts: its expression 20 units in.
void sRow(Obj** s) {
  // The results go back through the globals tWidth, tHeight and tMath. The row is at least 760
  // units wide and grows once the expression passes 740, since 20 units lie to its left.
  Obj** e = SubObj(s, 0);
  SizeObj(e);
  OffsetObj(e, 20, 0);
  tWidth = std::max<int32_t>(kPageWidth - 40, 20 + ZoneWidth(e));
  tHeight = ZoneHeight(e) + 4;
  tMath = (*e)->zone.axis;
}
// No position is passed on, because sRow has already moved the expression to its place in the row.
void dRow(Obj** s) { DrawObj(SubObj(s, 0)); }

// Cycles through six shapes so that neighbouring statements differ: i = 9 gives 9 % 6 = 3, sin of
// x with index 9, and i = 5 gives a matrix equation with entries 5, 6, 7 and 8.
Obj** Expression(int i) {
  switch (i % 6) {
    case 0: return nPlus(nPower(NewSym("x"), NewInt(2)), nTimes(NewInt(i), NewSym("y")), NewInt(1));
    case 1: return nEqual(NewSym("f"), nDiv(nPlus(NewSym("a"), NewSym("b")), nSqrt(NewSym("c"))));
    case 2: return nTimes(nPlus(NewSym("a"), NewSym("b")), nMinus(NewSym("c"), NewSym("d")));
    case 3: return nFFcall(NewSym("sin"), nIndex(NewSym("x"), NewInt(i % 10)));
    case 4: return nAbs(nRoot(nPlus(NewSym("u"), NewInt(i)), NewInt(3)));
    default: {
      Obj** m = NewMatrix(2, 2);
      for (int k = 0; k < 4; ++k) SetObj(m, k, NewInt(k + i % 7));
      return nEqual(NewSym("M"), m);
    }
  }
}

// The notebook's view: it gathers the zones it is asked to repaint into one damaged zone.
struct DamageView : oPane {
  oZone damage{};
  bool damaged = false;
  DamageView() {
    const oZone zone{0, 0, kPageWidth, kPageHeight, 0, 0};
    initWidget(&zone);
  }
  void invalidate(const oZone* z) override {
    // A null zone asks for everything, which is stood for here by a zone far larger than any page.
    const oZone all{-1000000, -1000000, 1000000, 1000000, 0, 0};
    const oZone zone = z ? *z : all;
    // The first zone is taken as it is; a union with the initial all-zero zone would stretch the
    // damage to the origin.
    if (damaged) oUnionZone(&damage, &damage, &zone);
    else damage = zone;
    damaged = true;
  }
};

// The notebook borrows the view, which belongs to Bench, and MainTheory and ActiveNotebook point
// into this object. It has to outlive the benchmarks that run on it.
struct Bench {
  std::unique_ptr<oPixMap> buffer;
  DamageView view;
  Notebook notebook;
  Obj** root = nullptr;
  Obj** edited = nullptr;

  Bench() {
    const oZone zone{0, 0, kPageWidth, kPageHeight, 0, 0};
    buffer.reset(oNewPixMap(&zone, 16, kPixMap32));
    notebook.views[0] = &view;
    notebook.viewCount = 1;
    root = notebook.mainTheory;
    for (int i = 0; i < kStatements; ++i) {
      Obj** s = NewObj('A', kConclusionSlots * kObjSlotSize);
      (*s)->count = 1;
      // All the slots are cleared although count is 1, so that none holds a stray pointer before
      // slot 0 receives the expression.
      for (int k = 0; k < kConclusionSlots; ++k) Slot(s, k).ptr = nullptr;
      SetObj0(s, Expression(i));
      AppendProp(s, root);
    }
    edited = SubObj(SubObj(SubObj(root, FirstProp(root) + kEdited), 0), 0);  // f in "f = ..."
    ActiveNotebook = &notebook;
    MainTheory = root;
    SetUpdatePrefs(NotebookDisplayPrefs(&notebook));
  }
  ~Bench() {
    // The borrowed view is unhooked before the notebook member is destroyed, which happens right
    // after this body.
    notebook.views[0] = nullptr;
    notebook.viewCount = 0;
  }

  // Draws every page of the notebook into the buffer.
  void drawAll() {
    SetDrawPort(buffer.get());
    SizeTree(root, 0);
    const int32_t height = ZoneHeight(root);
    // Each pass shifts the origin up by one page: a height of 4500 is drawn with top at 0, 2000
    // and 4000. The visible area is set again for each page.
    for (int32_t top = 0; top < height; top += kPageHeight) {
      VisDrawArea = buffer->zone;
      const oPoint origin{dEight, dEight - top};
      DrawMainTheory(root, &origin);
    }
    // Brings the root's corner back to (0, 0) after drawing at shifted origins, so that positions
    // read later count from there.
    OffsetObj(root, -(*root)->zone.left, -(*root)->zone.top);
  }
  double cold() {
    // Clearing both flags throughout the tree makes the next layout start from nothing. It is done
    // before the clock starts.
    TravObj(root, [](Obj** h) { (*h)->flags &= static_cast<uint16_t>(~(kObjSizeValid | kObjDrawn)); }, nullptr);
    const auto start = std::chrono::steady_clock::now();
    drawAll();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // One character more or less in a name, then the repaint of what was invalidated.
  double edit() {
    SetDrawPort(buffer.get());
    // Brings the layout up to date before the clock starts, so the timing covers this edit and no
    // earlier change.
    SizeTree(root, 0);
    char* text = ObjText(edited);
    const size_t n = std::strlen(text);
    // The name grows from one letter to four and is then cut back to its first, so repeated calls
    // go through the lengths 1, 2, 3, 4 and 1 again.
    if (n < 4) {
      text[n] = 'g';
      text[n + 1] = 0;
    } else {
      text[1] = 0;
    }
    // Forgets earlier damage, so that the repaint below covers what DisplayDeSizeObj invalidates
    // now.
    view.damaged = false;
    const auto start = std::chrono::steady_clock::now();
    DisplayDeSizeObj(edited);
    if (view.damaged) {
      SetDrawPort(buffer.get());
      SettWhere(SubObj(root, FirstProp(root) + kEdited));
      // Rounds down to the page that holds the statement: at 4300 the page starts at 4300 - 300 =
      // 4000. The damage is then shifted by the same origin as the drawing, which puts it in
      // buffer coordinates.
      const int32_t top = tWhere.top - tWhere.top % kPageHeight;
      VisDrawArea = view.damage;
      oOffsetZone(&VisDrawArea, dEight, dEight - top);
      const oPoint origin{dEight, dEight - top};
      DrawMainTheory(root, &origin);
      OffsetObj(root, -(*root)->zone.left, -(*root)->zone.top);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
};

// Benchmark functions receive just a State, so the shared scene reaches them through this pointer,
// which main sets before running them.
Bench* gBench = nullptr;

// The centres of every 97th statement, absolute, as the mouse would visit them.
std::vector<oPoint> StatementCentres(Obj** root) {
  std::vector<oPoint> points;
  // With 2000 statements the step of 97 gives 21 points, spread from the first statement to number
  // 1940.
  for (int i = FirstProp(root); i < (*root)->count; i += 97) {
    SettWhere(SubObj(root, i));
    points.push_back({(tWhere.left + tWhere.right) / 2, (tWhere.top + tWhere.bottom) / 2});
  }
  return points;
}

void BM_CursorQuery(benchmark::State& state) {
  SetDrawPort(gBench->buffer.get());
  SetSizePort(gBench->buffer.get());
  SizeTree(gBench->root, 0);
  OffsetObj(gBench->root, -(*gBench->root)->zone.left, -(*gBench->root)->zone.top);
  const std::vector<oPoint> points = StatementCentres(gBench->root);
  size_t k = 0;
  for (auto _ : state) {
    // The point is copied because CursorIn takes a pointer; the stored points stay intact for the
    // next round. tWhere is cleared too, so that each query starts from the same state.
    oPoint p = points[k++ % points.size()];
    int cursor = 0;
    long help = 0;
    oZone zone{};
    tWhere = oZone{};
    benchmark::DoNotOptimize(CursorIn(gBench->root, &p, &cursor, &help, &zone));
  }
}

// 256 declarations of the five classes, names of one to eight letters.
void BM_NamesLayout256(benchmark::State& state) {
  Obj** names = NewMainTheory(nullptr);
  for (int i = 0; i < kMaxNames; ++i) {
    // i = 27 gives four letters b and then the number, bbbb27; the number keeps the names distinct
    // when letters and lengths recur.
    std::string name(1 + i % 8, static_cast<char>('a' + i % 26));
    name += std::to_string(i);
    AppendProp(NewVarDef(NewSym(name.c_str()), 1 + i % 5), names);
  }
  Obj** saved = MainTheory;
  // LayoutNamesInPalette takes no argument, so the names are put in MainTheory for the loop. The
  // old theory is put back before they are disposed of.
  MainTheory = names;
  for (auto _ : state) LayoutNamesInPalette();
  MainTheory = saved;
  DisposeObjSilently(names);
}

void BM_ColdLayoutAndDraw(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(gBench->cold());
}
void BM_OneCharacterEdit(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(gBench->edit());
}
BENCHMARK(BM_ColdLayoutAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneCharacterEdit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CursorQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NamesLayout256)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Must come before QGuiApplication, which reads the variable when constructed. The final 0
  // leaves a value already set in the environment alone.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  mInitGraphics();
  InstallDisplay();
  SizeMsg.Register('A', sRow);
  DrawMsg.Register('A', dRow);
  Bench bench;
  gBench = &bench;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // These averages are taken directly, apart from the library's timings: 3 cold draws, and 300
  // edits, which make 75 full rounds of the four name lengths. Both are in seconds, so 1e3 turns
  // them into milliseconds.
  double cold = 0, edit = 0;
  for (int i = 0; i < 3; ++i) cold += bench.cold();
  for (int i = 0; i < 300; ++i) edit += bench.edit();
  cold /= 3;
  edit /= 300;
  std::printf("cold layout and draw: %.1f ms, one-character edit: %.3f ms, edit / cold: %.5f\n", cold * 1e3,
              edit * 1e3, edit / cold);
  return 0;
}
