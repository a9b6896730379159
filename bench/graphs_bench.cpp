// A 2,000-point curve, sin(3x) e^(-x/5) over 0 .. 20, sampled, drawn and saved as an 800 x 600
// PNG, against gnuplot drawing the same curve with its pngcairo terminal (20 renders a script, its
// start-up subtracted). gnuplot (Debian gnuplot-nox) is only a yardstick; without it our
// benchmark runs alone.
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "display/display_prefs.h"
#include "display/display_state.h"
#include "display/install.h"
#include "foundation/active_notebook.h"
#include "foundation/constructors.h"
#include "foundation/declarations.h"
#include "foundation/knowledge.h"
#include "foundation/knowledge_compile.h"
#include "foundation/memory.h"
#include "foundation/numbers.h"
#include "foundation/predefined.h"
#include "foundation/theories.h"
#include "foundation/tree.h"
#include "graphics/png_memory.h"
#include "graphs/curve_cache.h"
#include "graphs/curve_plot.h"
#include "graphs/graph_drawing.h"
#include "graphs/graph_record.h"
#include "graphs/plot_limits.h"
#include "numeric/compiled_calc.h"
#include "numeric/evaluator.h"
#include "platform/native_port.h"
#include "platform/pixel_map.h"
#include "ratio_reporter.h"

extern char** environ;

namespace {

constexpr int32_t kWidth = 800, kHeight = 600;
constexpr int kResolution = 9;  // 4 x 2^9 = 2,048 first samples
const char kPngPath[] = "/tmp/orvanta_graphs_bench.png";

struct CurveNotebook {
  std::unique_ptr<oPixMap> canvas;
  Obj** graph = nullptr;
  Obj** plot = nullptr;

  CurveNotebook() {
    InitPredefTable();
    MainTheory = NewMainTheory(nullptr);
    InitNumeric();
    InstallDisplay();
    Obj** sinDecl = GeneratePreDef(MainTheory, kPredefSin);
    Obj** expDecl = GeneratePreDef(MainTheory, kPredefExp);
    Obj** x = Declare("x", kKindVariable, MainTheory);
    Obj** y = Declare("y", kKindVariable, MainTheory);
    Obj** X = MakeVarRef(x);
    Obj** f = nTimes(nFFcall(MakeVarRef(sinDecl), nTimes(NewInt(3), DupObj(X))),
                     nFFcall(MakeVarRef(expDecl), nNegate(nDiv(DupObj(X), NewInt(5)))));
    auto range = [](Obj** decl, double lo, double hi) { return nEqual(MakeVarRef(decl), nRange(NewReal(lo), NewReal(hi))); };
    graph = NewGraph(range(x, 0, 20), range(y, -1.2, 1.2));
    SetGraphFrame(graph, {0, 0, kWidth, kHeight, 0, 0});
    SetGraphResolution(graph, kResolution);
    AppendProp(graph, MainTheory);
    plot = NewCurvePlot(nList(X, f), range(x, 0, 20), kResolution);
    AppendProp(plot, graph);
    Compile(MainTheory);
    Compile(graph);
    const oZone zone{0, 0, kWidth, kHeight, 0, 0};
    canvas.reset(oNewPixMap(&zone, 16, kPixMap32));
    SetSizePort(canvas.get());
    SetDrawPort(canvas.get());
    SetUpdatePrefs(DefaultDisplayPrefs());
    VisDrawArea = zone;
    tWhere = zone;
  }
  ~CurveNotebook() {
    SetSizePort(nullptr);
    SetDrawPort(nullptr);
    ResetTheory();
    DisposeObj(MainTheory);
    MainTheory = nullptr;
    ExitNumeric();
    FreePredefTable();
  }

  // Samples afresh, draws and writes the PNG; the number of points drawn.
  int32_t Render() {
    InvalLCache(Slot(plot, 0).obj);
    canvas->eraseZone(&canvas->zone);
    DrawGraphNFrame(graph);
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
  const auto start = std::chrono::steady_clock::now();
  if (!RunGnuplot(script)) return -1;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_GnuplotCurvePng(benchmark::State& state) {
  constexpr int kRenders = 20;
  for (auto _ : state) {
    const double startup = Seconds(GnuplotScript(0));
    const double all = Seconds(GnuplotScript(kRenders));
    if (startup < 0 || all < 0) {
      state.SkipWithError("gnuplot could not be run (Debian gnuplot-nox)");
      break;
    }
    state.SetIterationTime(std::max(0.0, all - startup) / kRenders);
  }
}
BENCHMARK(BM_GnuplotCurvePng)->UseManualTime()->Unit(benchmark::kMillisecond);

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
  benchmark::Shutdown();
  return 0;
}
