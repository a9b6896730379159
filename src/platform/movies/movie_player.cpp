// Embedded movies played in place: FFmpeg reads the movie from memory and decodes its video track,
// each frame is converted to 32-bit pixels, waited for and drawn stretched over the picture.
#include "platform/movies/movie_player.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <memory>

#include "foundation/objects/errors.h"
#include "graphics/ports/pixel_map.h"
#include "shell/windows/platform.h"

namespace {

constexpr int kIOBufferBytes = 16384;
constexpr int kMaxSide = 8192;  // larger frames are damage, not something to allocate
constexpr int kTicksPerSecond = 60;

[[noreturn]] void Damaged() { oError(kErrBadInput); }

// The movie's bytes as the libraries' input: read and seek over memory.
struct MemoryInput {
  const uint8_t* data;
  int64_t size;
  int64_t at = 0;
};

int ReadBytes(void* opaque, uint8_t* to, int n) {
  auto* in = static_cast<MemoryInput*>(opaque);
  const int64_t k = std::min<int64_t>(n, in->size - in->at);
  if (k <= 0) return AVERROR_EOF;
  std::memcpy(to, in->data + in->at, static_cast<size_t>(k));
  in->at += k;
  return static_cast<int>(k);
}

int64_t SeekBytes(void* opaque, int64_t offset, int whence) {
  auto* in = static_cast<MemoryInput*>(opaque);
  if (whence & AVSEEK_SIZE) return in->size;
  whence &= ~AVSEEK_FORCE;
  const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? in->at : whence == SEEK_END ? in->size : -1;
  if (base < 0 || offset < -base || offset > in->size - base) return -1;
  in->at = base + offset;
  return in->at;
}

// What the libraries made for one movie, freed however far opening it got.
struct Decoding {
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scale = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  Decoding() = default;
  Decoding(const Decoding&) = delete;
  Decoding& operator=(const Decoding&) = delete;
  ~Decoding() {
    sws_freeContext(scale);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
  }
};

// One movie's video track, frame by frame.
class VideoTrack {
 public:
  explicit VideoTrack(const std::vector<uint8_t>& movie) : input_{movie.data(), static_cast<int64_t>(movie.size())} {
    av_log_set_level(AV_LOG_QUIET);
    auto* buffer = static_cast<uint8_t*>(av_malloc(kIOBufferBytes));
    if (!buffer) oError(kErrMemoryFull);
    d_.io = avio_alloc_context(buffer, kIOBufferBytes, 0, &input_, ReadBytes, nullptr, SeekBytes);
    if (!d_.io) {
      av_free(buffer);
      oError(kErrMemoryFull);
    }
    d_.format = avformat_alloc_context();
    if (!d_.format) oError(kErrMemoryFull);
    d_.format->pb = d_.io;
    d_.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    // On failure the library frees the context and clears the pointer.
    if (avformat_open_input(&d_.format, nullptr, nullptr, nullptr) < 0) Damaged();
    if (avformat_find_stream_info(d_.format, nullptr) < 0) Damaged();
    const AVCodec* codec = nullptr;
    stream_ = av_find_best_stream(d_.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream_ < 0 || !codec) Damaged();
    const AVStream* stream = d_.format->streams[stream_];
    timeBase_ = av_q2d(stream->time_base);
    start_ = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
    d_.codec = avcodec_alloc_context3(codec);
    d_.packet = av_packet_alloc();
    d_.frame = av_frame_alloc();
    if (!d_.codec || !d_.packet || !d_.frame) oError(kErrMemoryFull);
    if (avcodec_parameters_to_context(d_.codec, stream->codecpar) < 0 || avcodec_open2(d_.codec, codec, nullptr) < 0) Damaged();
  }

  // The next frame into pixels (made at the frame's size when needed) and its time in seconds
  // from the start; false after the last frame.
  bool next(std::unique_ptr<oPixMap>* pixels, double* seconds) {
    if (!decode()) return false;
    const int w = d_.frame->width, h = d_.frame->height;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) Damaged();
    if (!*pixels || (*pixels)->width != w || (*pixels)->height != h) {
      const oZone zone{0, 0, w, h, 0, 0};
      pixels->reset(oNewPixMap(&zone, 16, kPixMap32));
      if (!*pixels) oError(kErrMemoryFull);
    }
    d_.scale = sws_getCachedContext(d_.scale, w, h, static_cast<AVPixelFormat>(d_.frame->format), w, h, AV_PIX_FMT_RGB32,
                                  SWS_POINT, nullptr, nullptr, nullptr);
    if (!d_.scale) Damaged();
    unsigned char* base = nullptr;
    int32_t rowBytes = 0;
    (*pixels)->get24Data(&base, &rowBytes, 0);
    uint8_t* to[4] = {base, nullptr, nullptr, nullptr};
    const int toRow[4] = {rowBytes, 0, 0, 0};
    if (sws_scale(d_.scale, d_.frame->data, d_.frame->linesize, 0, h, to, toRow) != h) Damaged();
    (*pixels)->set24Data(base, 0, 0);
    const int64_t pts = d_.frame->best_effort_timestamp;
    *seconds = pts == AV_NOPTS_VALUE ? *seconds : std::max(0.0, static_cast<double>(pts - start_) * timeBase_);
    return true;
  }

 private:
  // The next decoded frame in d_.frame; false when the track has no more.
  bool decode() {
    for (;;) {
      const int got = avcodec_receive_frame(d_.codec, d_.frame);
      if (got == 0) return true;
      if (got == AVERROR_EOF) return false;
      if (got != AVERROR(EAGAIN)) Damaged();
      if (draining_) return false;
      const int read = av_read_frame(d_.format, d_.packet);
      if (read == AVERROR_EOF) {
        draining_ = true;
        if (avcodec_send_packet(d_.codec, nullptr) < 0) return false;
        continue;
      }
      if (read < 0) Damaged();
      const bool ours = d_.packet->stream_index == stream_;
      const int sent = ours ? avcodec_send_packet(d_.codec, d_.packet) : 0;
      av_packet_unref(d_.packet);
      if (sent < 0) Damaged();
    }
  }

  MemoryInput input_;
  Decoding d_;
  int stream_ = -1;
  double timeBase_ = 0;
  int64_t start_ = 0;
  bool draining_ = false;
};

// Waits until the tick `due`, showing what was drawn; false when stop() answered true meanwhile.
bool WaitUntil(mPlatform& platform, uint32_t due, bool (*stop)()) {
  while (static_cast<int32_t>(due - platform.ticks()) > 0) {
    if (stop()) return false;
    platform.sleepTicks(1);
  }
  return true;
}

}  // namespace

void mPlayMovie(const std::vector<uint8_t>& movie, oGraphPort* pane, const oZone& box, bool (*stop)()) {
  VideoTrack track(movie);
  mPlatform& platform = mThePlatform();
  const uint32_t start = platform.ticks();
  auto tickOf = [&](double t) { return start + static_cast<uint32_t>(t * kTicksPerSecond); };
  std::unique_ptr<oPixMap> pixels;
  double seconds = 0, shown = 0, interval = 0;
  while (!stop() && track.next(&pixels, &seconds)) {
    if (!WaitUntil(platform, tickOf(seconds), stop)) return;
    pane->restoreStretch(&box, pixels.get());
    interval = seconds - shown;
    shown = seconds;
  }
  // The last frame stays as long as the one before it did.
  if (pixels) WaitUntil(platform, tickOf(shown + interval), stop);
}
