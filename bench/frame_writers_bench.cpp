// The frame writers on a generated 1000 x 1000 photo-like frame: PNG encoding, GIF quantising
// (and its merge step alone) against ImageMagick's convert on the same raw pixels.
//
// The run prints ours / ImageMagick for PNG and for a 256-colour Floyd-Steinberg GIF frame: our
// CPU time against the CPU time of the convert process (all its threads) less convert's own
// start-up, the CPU time of the same command on a 1 x 1 frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "foundation/objects/memory.h"
#include "graphics/animation/color_quantizer.h"
#include "graphics/pictures/png_memory.h"
#include "child_cpu.h"
#include "ratio_reporter.h"

namespace {

constexpr int kSize = 1000;

// Smooth shading with fine noise: tens of thousands of 5-5-5 cells, like a photograph.
const std::vector<unsigned char>& photo() {
  static std::vector<unsigned char> pixels = [] {
    std::vector<unsigned char> p(size_t(kSize) * kSize * 4);
    std::mt19937 rng(5);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const double u = x / double(kSize), v = y / double(kSize);
        const double shade[3] = {128 + 100 * std::sin(6 * u + 2 * v), 128 + 90 * std::cos(5 * v - 3 * u),
                                 128 + 80 * std::sin(4 * (u + v))};
        unsigned char* px = &p[(size_t(y) * kSize + size_t(x)) * 4];
        px[0] = 0;
        for (int c = 0; c < 3; ++c)
          px[c + 1] = static_cast<unsigned char>(std::clamp(shade[c] + int(rng() % 33) - 16, 0.0, 255.0));
      }
    return p;
  }();
  return pixels;
}

// A temporary file holding these bytes.
std::string TemporaryFile(const std::vector<unsigned char>& bytes) {
  std::string name = "/tmp/orvanta_bench_XXXXXX";
  const int fd = mkstemp(name.data());
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::abort();
  close(fd);
  return name;
}

// The same pixels as a raw RGB file for ImageMagick.
const std::string& rawFile() {
  static std::string path = [] {
    std::vector<unsigned char> rgb;
    for (size_t i = 0; i < photo().size(); i += 4) rgb.insert(rgb.end(), &photo()[i + 1], &photo()[i + 4]);
    return TemporaryFile(rgb);
  }();
  return path;
}

// One grey pixel: converting it costs convert (and the shell) their start-up and next to no work.
const std::string& pixelFile() {
  static std::string path = TemporaryFile({128, 128, 128});
  return path;
}

void BM_PNGEncode(benchmark::State& state) {
  for (auto _ : state) {
    unsigned char* data = nullptr;
    long length = 0;
    opngEncode(&data, &length, photo().data(), kSize, kSize, kSize * 4, "");
    _oDisposeMem(data);
  }
}

void BM_GIFQuantise(benchmark::State& state) {
  CQuantizer q(256, 8);
  for (auto _ : state) q.ProcessImage(kSize, kSize, 32, kSize * 4, photo().data());
}

// The merge of the histogram's cells down to 256, alone.
void BM_MergeStep(benchmark::State& state) {
  CQuantizer q(256, 8);
  for (auto _ : state) {
    state.PauseTiming();
    q.InitTable(kSize, kSize);
    q.BuildTable(kSize, kSize, 32, kSize * 4, photo().data());
    state.counters["cells"] = double(q.GetColorCount());
    state.ResumeTiming();
    q.ReduceTable(256);
  }
}

// The CPU seconds of convert (and its shell) on a square raw frame of this side; -1 when it fails.
double ConvertSeconds(int side, const std::string& file, const char* options, const char* out) {
  const std::string size = std::to_string(side) + "x" + std::to_string(side);
  const std::string command = "convert -size " + size + " -depth 8 rgb:" + file + " " + options + " " + out;
  return ChildCpuSeconds([&] { return std::system(command.c_str()) == 0; });
}

// convert's CPU time on the frame less its start-up, measured round by round.
void runConvert(benchmark::State& state, const char* options, const char* out) {
  for (auto _ : state) {
    const double startup = ConvertSeconds(1, pixelFile(), options, out);
    const double all = ConvertSeconds(kSize, rawFile(), options, out);
    if (startup < 0 || all < 0) {
      state.SkipWithError("ImageMagick's convert is not available");
      break;
    }
    state.SetIterationTime(std::max(0.0, all - startup));
  }
  state.SetLabel(kChildCpuLessStartUpLabel);
}

void BM_ConvertPNG(benchmark::State& state) { runConvert(state, "", "/tmp/orvanta_bench.png"); }
void BM_ConvertGIF(benchmark::State& state) {
  runConvert(state, "-dither FloydSteinberg -colors 256", "/tmp/orvanta_bench.gif");
}

BENCHMARK(BM_PNGEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertPNG)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GIFQuantise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertGIF)->UseManualTime()->Unit(benchmark::kMillisecond);

// A checksum of the palette and indices of the photo's GIF frame: a speed-up must not change it.
unsigned long paletteChecksum() {
  CQuantizer q(256, 8);
  q.ProcessImage(kSize, kSize, 32, kSize * 4, photo().data());
  unsigned long h = 1469598103934665603ul;
  auto mix = [&h](unsigned char b) { h = (h ^ b) * 1099511628211ul; };
  for (long k = 0; k < q.paletteSize(); ++k) mix(q.red[k]), mix(q.green[k]), mix(q.blue[k]);
  for (unsigned char b : q.output()) mix(b);
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  InitializeRepeated(&argc, argv);
  std::printf("palette checksum: %016lx\n", paletteChecksum());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintRatio(reporter, "BM_PNGEncode", "BM_ConvertPNG", "PNG of a 1000 x 1000 frame, ours / ImageMagick's convert");
  PrintRatio(reporter, "BM_GIFQuantise", "BM_ConvertGIF",
             "256-colour GIF frame of 1000 x 1000, ours / ImageMagick's convert");
  std::remove(rawFile().c_str());
  std::remove(pixelFile().c_str());
  return 0;
}
