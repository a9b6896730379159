// The cost of the port layer: polygons and strings through a 32-bit pixel map against QPainter.
//
// Each benchmark draws 10,000 small filled-and-framed polygons and 10,000 short strings into a
// 1000 x 1000 buffer, timing the drawing (not making and clearing the buffer); the run prints the
// ratio port / QPainter (aim: at most 1.0) from the medians, each part's ratio alone, and where the
// pixels of the two differ (outside the timing).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "graphics/fonts/fonts.h"
#include "platform/pixel_map.h"
#include "ratio_reporter.h"

namespace {

constexpr int kCount = 10000;
constexpr int kSize = 1000;

oPoint cornerOf(int i, int k) {
  const int32_t x = (i * 37) % (kSize - 20), y = (i * 53) % (kSize - 20);
  static const oPoint shape[5] = {{0, 0}, {12, 2}, {15, 10}, {6, 16}, {1, 9}};
  return {x + shape[k].x, y + shape[k].y};
}

// Each returns the seconds it took to draw, and a copy of the pixels into out when given.
double drawWithPort(bool polygons = true, bool text = true, QImage* out = nullptr) {
  const oZone z{0, 0, kSize, kSize, 0, 0};
  std::unique_ptr<oPixMap> pm(oNewPixMap(&z, 16, 2));
  pm->eraseZone(&z);
  const int font = oGetDefaultFont('t');
  const oColor fill{30, 120, 200, 0xFF};
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kCount * polygons; ++i) {
    oPoint poly[5];
    for (int k = 0; k < 5; ++k) poly[k] = cornerOf(i, k);
    pm->paintPolygon(5, poly, &fill, 1, 1, 0);
  }
  for (int i = 0; i < kCount * text; ++i)
    pm->drawString("x + y", font, cornerOf(i, 0).x, cornerOf(i, 0).y + 12);
  mResetThePort();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (out) *out = static_cast<mGWorld*>(pm.get())->image.convertToFormat(QImage::Format_RGB32);
  return seconds;
}

double drawWithQPainter(bool polygons = true, bool text = true, QImage* out = nullptr) {
  QImage image(kSize, kSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  QFont font("Liberation Serif");
  font.setPixelSize(12);
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferNoHinting);
  const auto start = std::chrono::steady_clock::now();
  {
    QPainter p(&image);
    p.setBrush(QColor(30, 120, 200));
    p.setPen(QPen(Qt::black, 0));
    for (int i = 0; i < kCount * polygons; ++i) {
      QPoint poly[5];
      for (int k = 0; k < 5; ++k) poly[k] = QPoint(cornerOf(i, k).x, cornerOf(i, k).y);
      p.drawPolygon(poly, 5);
    }
    p.setFont(font);
    for (int i = 0; i < kCount * text; ++i)
      p.drawText(QPoint(cornerOf(i, 0).x, cornerOf(i, 0).y + 12), QStringLiteral("x + y"));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (out) *out = image;
  return seconds;
}

// The pixels of a and b that differ.
long Differing(const QImage& a, const QImage& b) {
  long n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
  return n;
}

void BM_PortLayer(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(drawWithPort());
}
void BM_QPainterDirect(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(drawWithQPainter());
}
void BM_PortPolygons(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(drawWithPort(true, false));
}
void BM_QPainterPolygons(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(drawWithQPainter(true, false));
}
void BM_PortText(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(drawWithPort(false, true));
}
void BM_QPainterText(benchmark::State& state) {
  for (auto _ : state) state.SetIterationTime(drawWithQPainter(false, true));
}
BENCHMARK(BM_PortLayer)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterDirect)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PortPolygons)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterPolygons)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PortText)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterText)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  mInitGraphics();
  // Both draw once first: the glyph caches they share are then warm for whichever runs first.
  drawWithPort();
  drawWithQPainter();
  InitializeRepeated(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatio(reporter, "BM_PortLayer", "BM_QPainterDirect",
             "Port layer / QPainter, 10,000 framed polygons and 10,000 strings", 1.0);
  PrintRatio(reporter, "BM_PortPolygons", "BM_QPainterPolygons", "  the polygons alone");
  PrintRatio(reporter, "BM_PortText", "BM_QPainterText", "  the strings alone");
  // The same drawing both ways: the polygons must agree pixel for pixel, the text nearly (the
  // fonts' settings are the port's own).
  QImage ours, theirs;
  drawWithPort(true, false, &ours);
  drawWithQPainter(true, false, &theirs);
  if (const long n = Differing(ours, theirs)) std::printf("  polygons: %ld pixels differ from QPainter's\n", n);
  drawWithPort(false, true, &ours);
  drawWithQPainter(false, true, &theirs);
  if (const long n = Differing(ours, theirs)) std::printf("  strings: %ld pixels differ from QPainter's\n", n);
  benchmark::Shutdown();
  return 0;
}
