// A 2,000-point curve, sin(3x) e^(-x/5) over 0 .. 20, and a 60 x 60 surface, each sampled, drawn
// and saved as an 800 x 600 PNG or exported as EPS, and a spin step of the drawn surface, against
// gnuplot drawing the same with its pngcairo and eps terminals (several renders a script, its
// start-up subtracted): our CPU time against the CPU time of the gnuplot process. gnuplot (Debian gnuplot-nox) is only a yardstick; without it our
// benchmark runs alone.
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "display/math/display_prefs.h"
#include "display/math/display_state.h"
#include "display/install.h"
#include "foundation/objects/active_notebook.h"
#include "foundation/objects/constructors.h"
#include "foundation/knowledge/declarations.h"
#include "foundation/knowledge/knowledge.h"
#include "foundation/knowledge/knowledge_compile.h"
#include "foundation/objects/memory.h"
#include "foundation/objects/numbers.h"
#include "foundation/knowledge/predefined.h"
#include "foundation/knowledge/theories.h"
#include "foundation/objects/tree.h"
#include "graphics/pictures/png_memory.h"
#include "graphs/plots/curve_cache.h"
#include "graphs/plots/curve_plot.h"
#include "graphs/graph/graph_drawing.h"
#include "graphs/graph/graph_export.h"
#include "graphs/mouse/graph_rotate.h"
#include "graphs/graph/graph_record.h"
#include "graphs/plots/plot_limits.h"
#include "graphs/plots/plot_record.h"
#include "graphs/plots/sheet_cache.h"
#include "graphs/plots/surface_plot.h"
#include "numeric/evaluator/compiled_calc.h"
#include "numeric/evaluator/evaluator.h"
#include "platform/native_port.h"
#include "platform/pixel_map.h"
#include "shell/files/file_names.h"
#include "shell/menus/menus.h"
#include "child_cpu.h"
#include "ratio_reporter.h"

extern char** environ;

namespace {

constexpr int32_t kWidth = 800, kHeight = 600;
constexpr int kResolution = 9;  // 4 x 2^9 = 2,048 first samples
const char kPngPath[] = "/tmp/orvanta_graphs_bench.png";

// The program's state for drawing one graph into an 800 x 600 canvas, sin and exp declared.
struct GraphNotebook {
  std::unique_ptr<oPixMap> canvas;
  Obj** graph = nullptr;
  Obj** sinDecl = nullptr;
  Obj** expDecl = nullptr;

  GraphNotebook() {
    InitPredefTable();
    MainTheory = NewMainTheory(nullptr);
    InitNumeric();
    InstallDisplay();
    sinDecl = GeneratePreDef(MainTheory, kPredefSin);
    expDecl = GeneratePreDef(MainTheory, kPredefExp);
    const oZone zone{0, 0, kWidth, kHeight, 0, 0};
    canvas.reset(oNewPixMap(&zone, 16, kPixMap32));
    SetSizePort(canvas.get());
    SetDrawPort(canvas.get());
    SetUpdatePrefs(DefaultDisplayPrefs());
    VisDrawArea = zone;
    tWhere = zone;
  }
  ~GraphNotebook() {
    SetSizePort(nullptr);
    SetDrawPort(nullptr);
    ResetTheory();
    DisposeObj(MainTheory);
    MainTheory = nullptr;
    ExitNumeric();
    FreePredefTable();
  }
  static Obj** Range(Obj** decl, double lo, double hi) { return nEqual(MakeVarRef(decl), nRange(NewReal(lo), NewReal(hi))); }
  Obj** Call(Obj** decl, Obj** argument) const { return nFFcall(MakeVarRef(decl), argument); }
  // The graph made the notebook's, with the canvas as its frame.
  void Adopt(Obj** g, int resolution) {
    graph = g;
    SetGraphFrame(graph, {0, 0, kWidth, kHeight, 0, 0});
    SetGraphResolution(graph, resolution);
    AppendProp(graph, MainTheory);
  }

  void Draw() {
    canvas->eraseZone(&canvas->zone);
    DrawGraphNFrame(graph);
  }
  // Draws the graph and writes the canvas as a PNG.
  void DrawAndSave() {
    Draw();
    const QImage& image = static_cast<mGWorld*>(canvas.get())->image;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // Format_RGB32 is 0xffRRGGBB: in memory B, G, R, filler; the coder wants filler, R, G, B.
    std::string pixels(static_cast<size_t>(kWidth) * kHeight * 4, '\0');
    for (int32_t row = 0; row < kHeight; ++row) {
      const uchar* in = rgb.constScanLine(row);
      char* out = pixels.data() + static_cast<size_t>(row) * kWidth * 4;
      for (int32_t col = 0; col < kWidth; ++col) {
        out[4 * col + 1] = static_cast<char>(in[4 * col + 2]);
        out[4 * col + 2] = static_cast<char>(in[4 * col + 1]);
        out[4 * col + 3] = static_cast<char>(in[4 * col + 0]);
      }
    }
    unsigned char* data = nullptr;
    long length = 0;
    opngEncode(&data, &length, reinterpret_cast<const unsigned char*>(pixels.data()), kWidth, kHeight, kWidth * 4, "");
    std::ofstream(kPngPath, std::ios::binary).write(reinterpret_cast<const char*>(data), length);
    _oDisposeMem(data);
  }
};

struct CurveNotebook : GraphNotebook {
  Obj** plot = nullptr;

  CurveNotebook() {
    Obj** x = Declare("x", kKindVariable, MainTheory);
    Obj** y = Declare("y", kKindVariable, MainTheory);
    Obj** X = MakeVarRef(x);
    Obj** f = nTimes(Call(sinDecl, nTimes(NewInt(3), DupObj(X))), Call(expDecl, nNegate(nDiv(DupObj(X), NewInt(5)))));
    Adopt(NewGraph(Range(x, 0, 20), Range(y, -1.2, 1.2)), kResolution);
    plot = NewCurvePlot(nList(X, f), Range(x, 0, 20), kResolution);
    AppendProp(plot, graph);
    Compile(MainTheory);
    Compile(graph);
  }

  // Samples afresh, draws and writes the PNG; the number of points drawn.
  int32_t Render() {
    InvalLCache(Slot(plot, 0).obj);
    DrawAndSave();
    return CacheCount(Slot(plot, 0).obj);
  }
};

void BM_OrvantaCurvePng(benchmark::State& state) {
  CurveNotebook notebook;
  int32_t points = 0;
  const long runsBefore = gCompiledCalcRuns;
  long iterations = 0;
  for (auto _ : state) {
    points = notebook.Render();
    ++iterations;
  }
  // Checked outside the timed loop: the curve kept its samples and the picture was written.
  if (points < 1000 || !std::ifstream(kPngPath).good()) state.SkipWithError("the curve or its picture is missing");
  state.counters["points"] = points;
  state.counters["compiled evaluations per point"] =
      static_cast<double>(gCompiledCalcRuns - runsBefore) / static_cast<double>(iterations * points) / 2;
}
BENCHMARK(BM_OrvantaCurvePng)->Unit(benchmark::kMillisecond);

// Runs gnuplot on a script; false when it cannot be run.
bool RunGnuplot(const std::string& script) {
  const std::string path = "/tmp/orvanta_graphs_bench.gp";
  std::ofstream(path) << script;
  char program[] = "gnuplot";
  std::string file = path;
  char* argv[] = {program, file.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "gnuplot", nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string GnuplotScript(int renders) {
  std::string s = "set terminal pngcairo size 800,600\nset samples 2000\nset xrange [0:20]\n";
  for (int i = 0; i < renders; ++i) s += "set output '/tmp/orvanta_graphs_gnuplot.png'\nplot sin(3*x)*exp(-x/5)\n";
  return s;
}

double Seconds(const std::string& script) {
  return ChildCpuSeconds([&] { return RunGnuplot(script); });
}

// Times one render of a gnuplot script made for a number of renders, its start-up subtracted.
void TimeGnuplot(benchmark::State& state, std::string (*script)(int renders), int renders) {
  for (auto _ : state) {
    const double startup = Seconds(script(0));
    const double all = Seconds(script(renders));
    if (startup < 0 || all < 0) {
      state.SkipWithError("gnuplot could not be run (Debian gnuplot-nox)");
      break;
    }
    state.SetIterationTime(std::max(0.0, all - startup) / renders);
  }
  state.SetLabel(kChildCpuLessStartUpLabel);
}

void BM_GnuplotCurvePng(benchmark::State& state) { TimeGnuplot(state, GnuplotScript, 20); }
BENCHMARK(BM_GnuplotCurvePng)->UseManualTime()->Unit(benchmark::kMillisecond);

// A 60 x 60-pane surface, sin(x) sin(y) over -3 .. 3 squared, coloured by height with colour
// map 1, in a 3-D graph: sampled, depth-sorted, drawn and saved; against gnuplot's pm3d surface
// of the same function at 60 x 60 samples, sorted by depth (pm3d depthorder).
struct SurfaceNotebook : GraphNotebook {
  static constexpr int32_t kSide = 61;  // 60 x 60 panes
  Obj** plot = nullptr;

  SurfaceNotebook() {
    Obj** x = Declare("x", kKindVariable, MainTheory);
    Obj** y = Declare("y", kKindVariable, MainTheory);
    Obj** z = Declare("z", kKindVariable, MainTheory);
    Obj** height = nTimes(Call(sinDecl, MakeVarRef(x)), Call(sinDecl, MakeVarRef(y)));
    Adopt(NewG3D(Range(x, -3, 3), Range(y, -3, 3), Range(z, -1, 1)), 6);
    Obj** shade = nEqual(DupObj(height), nRange(NewReal(-1), NewReal(1)));
    plot = NewSurfacePlot(nList(MakeVarRef(x), MakeVarRef(y), height), Range(x, -3, 3), Range(y, -3, 3), shade, 6);
    _DisposeObjHandle(Slot(plot, 0).obj);
    Slot(plot, 0).obj = NewSheetCache(kSide, kSide);
    oInitPopupValue(PlotPopupOf(plot, kSurfaceMappingPopup), 188, 3);
    oInitPopupValue(PlotPopupOf(plot, kSurfaceFirstColor), 189, 1);
    AppendProp(plot, graph);
    Compile(MainTheory);
    Compile(graph);
  }
  // Samples afresh (cold) or from the sheet (warm), sorts, draws and writes the PNG.
  void Render(bool cold) {
    if (cold) InvalSCache(Slot(plot, 0).obj);
    DrawAndSave();
  }
  // Only the drawing of every pane, in sheet order.
  void DrawPanes() {
    SetLimits(graph);
    for (int32_t i = 0; i + 1 < kSide; ++i)
      for (int32_t j = 0; j + 1 < kSide; ++j) DrawSurfaceElement(plot, (i << 16) | j);
  }
  // Pixels of the canvas that are neither white nor black: the coloured panes.
  int64_t ColouredPixels() const {
    const QImage& image = static_cast<mGWorld*>(canvas.get())->image;
    int64_t n = 0;
    for (int32_t row = 0; row < kHeight; ++row)
      for (int32_t col = 0; col < kWidth; ++col) {
        const QRgb p = image.pixel(col, row);
        n += p != qRgb(255, 255, 255) && p != qRgb(0, 0, 0);
      }
    return n;
  }
};

double MillisecondsOf(const std::function<void()>& f, int times) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < times; ++i) f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / times;
}

void BM_OrvantaSurfacePng(benchmark::State& state) {
  SurfaceNotebook notebook;
  for (auto _ : state) notebook.Render(true);
  // Checked outside the timed loop: every cell sampled and the panes on the picture.
  const Point3D* last = SheetCell(Slot(notebook.plot, 0).obj, SurfaceNotebook::kSide - 1, SurfaceNotebook::kSide - 1);
  if (!(last->flags & kP3DComputed) || notebook.ColouredPixels() < 50000 || !std::ifstream(kPngPath).good())
    state.SkipWithError("the surface or its picture is missing");
  // The parts: a warm drawing skips the sampling; the panes alone are the drawing; the rest of a
  // warm drawing is projecting and sorting.
  const double cold = MillisecondsOf([&] {
    InvalSCache(Slot(notebook.plot, 0).obj);
    notebook.Draw();
  }, 3);
  const double warm = MillisecondsOf([&] { notebook.Draw(); }, 3);
  const double draw = MillisecondsOf([&] { notebook.DrawPanes(); }, 3);
  state.counters["sample ms"] = cold - warm;
  state.counters["sort ms"] = warm - draw;
  state.counters["draw ms"] = draw;
}
BENCHMARK(BM_OrvantaSurfacePng)->Unit(benchmark::kMillisecond);

std::string GnuplotSurfaceScript(int renders) {
  std::string s = "set terminal pngcairo size 800,600\nset pm3d depthorder\nset samples 60,60\nset isosamples 60,60\n"
                  "set palette defined (0 'black', 0.25 '#404000', 0.5 'red', 0.75 'yellow', 1 'white')\n"
                  "set xrange [-3:3]\nset yrange [-3:3]\nset zrange [-1:1]\n";
  for (int i = 0; i < renders; ++i)
    s += "set output '/tmp/orvanta_graphs_gnuplot_surface.png'\nsplot sin(x)*sin(y) with pm3d notitle\n";
  return s;
}

void BM_GnuplotSurfacePng(benchmark::State& state) { TimeGnuplot(state, GnuplotSurfaceScript, 10); }
BENCHMARK(BM_GnuplotSurfacePng)->UseManualTime()->Unit(benchmark::kMillisecond);

// One spin step of the drawn surface: the view turned by a mouse step, then projected, sorted and
// drawn from the sheet (no evaluation); against gnuplot redrawing its surface after `set view`
// (gnuplot samples its function again and writes its PNG on every redraw).
void BM_OrvantaSpinStep(benchmark::State& state) {
  SurfaceNotebook notebook;
  notebook.Render(true);
  ViewRows view{};
  for (int i = 0; i < 9; ++i) view.m[i / 3][i % 3] = GraphRotation(notebook.graph, i);
  const long runsBefore = gCompiledCalcRuns;
  int32_t at = 400;
  for (auto _ : state) {
    TurnView(&view, {at, 300}, {at + 3, 300}, gLimits.fbounds, false);
    at += 3;
    for (int i = 0; i < 9; ++i) GraphRotation(notebook.graph, i) = static_cast<float>(view.m[i / 3][i % 3]);
    notebook.Draw();
  }
  if (notebook.ColouredPixels() < 50000) state.SkipWithError("the surface is missing");
  state.counters["evaluations per step"] = static_cast<double>(gCompiledCalcRuns - runsBefore) / state.iterations();
}
BENCHMARK(BM_OrvantaSpinStep)->Unit(benchmark::kMillisecond);

std::string GnuplotSpinScript(int renders) {
  std::string s = GnuplotSurfaceScript(0);
  for (int i = 0; i < renders; ++i)
    s += "set output '/tmp/orvanta_graphs_gnuplot_spin.png'\nset view 60," + std::to_string(30 + i) +
         "\nsplot sin(x)*sin(y) with pm3d notitle\n";
  return s;
}

void BM_GnuplotSpinStep(benchmark::State& state) { TimeGnuplot(state, GnuplotSpinScript, 10); }
BENCHMARK(BM_GnuplotSpinStep)->UseManualTime()->Unit(benchmark::kMillisecond);
// The same curve and surface exported as EPS (sampled afresh each time), against gnuplot's
// PostScript terminal in its EPS mode at the same size in points.
const char kEpsPath[] = "/tmp/orvanta_graphs_bench.eps";

bool EpsWritten() {
  std::ifstream in(kEpsPath);
  std::string first;
  std::getline(in, first);
  return first.rfind("%!PS-Adobe", 0) == 0;
}

void BM_OrvantaCurveEps(benchmark::State& state) {
  CurveNotebook notebook;
  const ExportSettingsScope settings(false);
  for (auto _ : state) {
    InvalLCache(Slot(notebook.plot, 0).obj);
    WriteGraphEPS(oFilename::fromPath(kEpsPath), notebook.graph);
  }
  if (CacheCount(Slot(notebook.plot, 0).obj) < 1000 || !EpsWritten()) state.SkipWithError("the curve or its EPS is missing");
}
BENCHMARK(BM_OrvantaCurveEps)->Unit(benchmark::kMillisecond);

void BM_OrvantaSurfaceEps(benchmark::State& state) {
  SurfaceNotebook notebook;
  const ExportSettingsScope settings(false);
  for (auto _ : state) {
    InvalSCache(Slot(notebook.plot, 0).obj);
    WriteGraphEPS(oFilename::fromPath(kEpsPath), notebook.graph);
  }
  const Point3D* last = SheetCell(Slot(notebook.plot, 0).obj, SurfaceNotebook::kSide - 1, SurfaceNotebook::kSide - 1);
  if (!(last->flags & kP3DComputed) || !EpsWritten()) state.SkipWithError("the surface or its EPS is missing");
}
BENCHMARK(BM_OrvantaSurfaceEps)->Unit(benchmark::kMillisecond);

// A gnuplot script made for PNG rendered to EPS instead.
std::string AsEps(std::string script) {
  const std::string png = "set terminal pngcairo size 800,600\n";
  script.replace(script.find(png), png.size(), "set terminal postscript eps color size 800.0/72,600.0/72\n");
  for (size_t at = script.find(".png'"); at != std::string::npos; at = script.find(".png'", at)) script.replace(at, 4, ".eps");
  return script;
}

void BM_GnuplotCurveEps(benchmark::State& state) {
  TimeGnuplot(state, [](int renders) { return AsEps(GnuplotScript(renders)); }, 20);
}
BENCHMARK(BM_GnuplotCurveEps)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GnuplotSurfaceEps(benchmark::State& state) {
  TimeGnuplot(state, [](int renders) { return AsEps(GnuplotSurfaceScript(renders)); }, 10);
}
BENCHMARK(BM_GnuplotSurfaceEps)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  mInitGraphics();
  InitializeRepeated(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatio(reporter, "BM_OrvantaCurvePng", "BM_GnuplotCurvePng",
             "Curve sampled, drawn and saved as PNG / gnuplot pngcairo, 2,000 points", 0.5);
  PrintRatio(reporter, "BM_OrvantaSurfacePng", "BM_GnuplotSurfacePng",
             "Surface sampled, depth-sorted, drawn and saved as PNG / gnuplot pm3d depthorder, 60 x 60", 0.25);
  PrintRatio(reporter, "BM_OrvantaSpinStep", "BM_GnuplotSpinStep",
             "Spin step of a drawn surface (turn, project, sort, draw) / gnuplot redraw after set view, 60 x 60", 0.5);
  PrintRatio(reporter, "BM_OrvantaCurveEps", "BM_GnuplotCurveEps", "Curve sampled and written as EPS / gnuplot eps, 2,000 points", 0.5);
  PrintRatio(reporter, "BM_OrvantaSurfaceEps", "BM_GnuplotSurfaceEps",
             "Surface sampled, depth-sorted and written as EPS / gnuplot eps, 60 x 60", 0.5);
  benchmark::Shutdown();
  return 0;
}
