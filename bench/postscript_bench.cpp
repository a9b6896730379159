// PostScript output against pixel output: a page of 2,000 strings and 10,000 line segments through
// the PostScript port and through a 32-bit pixel map, and a cold Type 42 conversion.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/streams/streams.h"
#include "graphics/fonts/fonts.h"
#include "graphics/postscript/ps_port.h"
#include "graphics/postscript/type42.h"
#include "platform/pixel_map.h"

namespace {

// Both ports get this one page size, and drawPage wraps its coordinates by remainders of it, so
// the drawing follows a change here. kW must stay above 60 and kH above 20, the margins subtracted
// before the remainders are taken.
constexpr int kStrings = 2000, kSegments = 10000, kW = 612, kH = 792;

class CountingStream : public oOStream {
 public:
  // The length comes with the text, so no terminator is needed. Output stays in memory, which
  // keeps disk writes out of the page time.
  void putText(const char* t, long n) override { text.append(t, size_t(n)); }
  std::string text;
};

void drawPage(oGraphPort* port) {
  const int font = oGetDefaultFont('t');
  // String 20 lands at x = 740 % 552 = 188 and y = 12 + 1060 % 772 = 300. The added 12 keeps the
  // baseline off the top edge.
  for (int i = 0; i < kStrings; ++i)
    port->drawString("x + y = 2", font, (i * 37) % (kW - 60), 12 + (i * 53) % (kH - 20));
  port->startLine(1);
  port->moveTo(0, 0);
  // All segments belong to one line between startLine and endLine. The first has no length, since
  // i = 0 gives (0, 0) again; the next ends at (71, 29).
  for (int i = 0; i < kSegments; ++i) port->lineTo((i * 71) % kW, (i * 29) % kH);
  port->endLine();
}

double postscriptPage() {
  CountingStream out;
  const oZone z{0, 0, kW, kH, 0, 0};
  const auto start = std::chrono::steady_clock::now();
  // Making the port is timed here, while pixelPage makes its map before the clock starts. The port
  // writes into out, so out is declared first and outlives it.
  std::unique_ptr<oPostScriptPort> port(
      oNewPostScriptPort(&out, &z, nullptr, nullptr, 16, 0, 1, 0, 0));
  drawPage(port.get());
  port.reset();  // the trailer
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double pixelPage() {
  const oZone z{0, 0, kW, kH, 0, 0};
  std::unique_ptr<oPixMap> pm(oNewPixMap(&z, 16, kPixMap32));
  pm->eraseZone(&z);
  const auto start = std::chrono::steady_clock::now();
  drawPage(pm.get());
  mResetThePort();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double coldType42() {
  const auto start = std::chrono::steady_clock::now();
  char name[256] = "LiberationSerif";
  const std::string out = "/tmp/orvanta-bench-serif.pfa";
  oConvertTTtoPS("/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", out.c_str(),
                 name, false);
  // The clock is read before the file is removed, so the deletion is not counted.
  const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::remove(out.c_str());
  return t;
}

void BM_PostScriptPage(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(postscriptPage());
}
void BM_PixelPage(benchmark::State& state) {
  // The benchmark times the whole call, including making and clearing the map; the seconds
  // returned, used in main, cover the drawing alone.
  for (auto _ : state) benchmark::DoNotOptimize(pixelPage());
}
void BM_Type42Conversion(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(coldType42());
}
BENCHMARK(BM_PostScriptPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixelPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Type42Conversion)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  mInitGraphics();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const double ps = postscriptPage(), px = pixelPage(), t42 = coldType42();
  std::printf("PostScript page: %.1f ms, pixel page: %.1f ms, PostScript / pixels: %.2f\n",
              ps * 1000, px * 1000, ps / px);
  std::printf("cold Type 42 conversion of Liberation Serif: %.1f ms\n", t42 * 1000);
  return 0;
}
