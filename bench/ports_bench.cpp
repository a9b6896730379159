// The cost of the port layer: polygons and strings through a 32-bit pixel map against QPainter.
//
// Each benchmark draws 10,000 small filled-and-framed polygons and 10,000 short strings into a
// 1000 x 1000 buffer; the run prints the ratio port / QPainter (aim: at most 1.3).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "graphics/fonts.h"
#include "platform/pixel_map.h"

namespace {

constexpr int kCount = 10000;
constexpr int kSize = 1000;

oPoint cornerOf(int i, int k) {
  const int32_t x = (i * 37) % (kSize - 20), y = (i * 53) % (kSize - 20);
  static const oPoint shape[5] = {{0, 0}, {12, 2}, {15, 10}, {6, 16}, {1, 9}};
  return {x + shape[k].x, y + shape[k].y};
}

double drawWithPort() {
  const oZone z{0, 0, kSize, kSize, 0, 0};
  std::unique_ptr<oPixMap> pm(oNewPixMap(&z, 16, 2));
  pm->eraseZone(&z);
  const int font = oGetDefaultFont('t');
  const oColor fill{30, 120, 200, 0xFF};
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kCount; ++i) {
    oPoint poly[5];
    for (int k = 0; k < 5; ++k) poly[k] = cornerOf(i, k);
    pm->paintPolygon(5, poly, &fill, 1, 1, 0);
  }
  for (int i = 0; i < kCount; ++i)
    pm->drawString("x + y", font, cornerOf(i, 0).x, cornerOf(i, 0).y + 12);
  mResetThePort();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double drawWithQPainter() {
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
    for (int i = 0; i < kCount; ++i) {
      QPoint poly[5];
      for (int k = 0; k < 5; ++k) poly[k] = QPoint(cornerOf(i, k).x, cornerOf(i, k).y);
      p.drawPolygon(poly, 5);
    }
    p.setFont(font);
    for (int i = 0; i < kCount; ++i)
      p.drawText(QPoint(cornerOf(i, 0).x, cornerOf(i, 0).y + 12), QStringLiteral("x + y"));
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PortLayer(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(drawWithPort());
}
void BM_QPainterDirect(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(drawWithQPainter());
}
BENCHMARK(BM_PortLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QPainterDirect)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  mInitGraphics();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  double port = 0, direct = 0;
  for (int i = 0; i < 5; ++i) {
    port += drawWithPort();
    direct += drawWithQPainter();
  }
  std::printf("port layer / QPainter: %.2f (aim: at most 1.3)\n", port / direct);
  return 0;
}
