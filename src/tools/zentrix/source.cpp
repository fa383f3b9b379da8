#include "source.h"

#include "console.h"
#include "watchdog.h"

extern "C" {
#include <libavutil/display.h>
}

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <utility>
#include <vector>

namespace kiru::zentrix {

int evenSide(double v) { return std::max(2, int(std::lround(v / 2)) * 2); }

namespace {

// Refuses what is not a readable regular file before libavformat sees it:
// a folder or a pipe must fail at once, not block or fail vaguely.
void checkReadable(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) throw Failure{"Unable to open the source: no such file"};
    throw Failure{"Unable to open the source: it cannot be read"};
  }
  if (S_ISDIR(st.st_mode)) throw Failure{"Unable to open the source: it is a folder, not a file"};
  if (!S_ISREG(st.st_mode)) throw Failure{"Unsupported source: it is not a regular file"};
  if (st.st_size == 0) throw Failure{"Unknown format: the source file is empty"};
}

bool isPicture(const AVStream* st) { return st->disposition & AV_DISPOSITION_ATTACHED_PIC; }

int pickStream(AVFormatContext* fc, AVMediaType type) {
  int best = -1;
  for (unsigned i = 0; i < fc->nb_streams; ++i) {
    AVStream* st = fc->streams[i];
    if (st->codecpar->codec_type != type || isPicture(st)) continue;
    if (best < 0) best = int(i);
  }
  if (best < 0) return -1;
  const int found = av_find_best_stream(fc, type, -1, -1, nullptr, 0);
  return found >= 0 && !isPicture(fc->streams[found]) ? found : best;
}

int rotationOf(const AVStream* st) {
  const auto* m = reinterpret_cast<const int32_t*>(av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
  if (!m) return 0;
  const double ccw = av_display_rotation_get(m);
  if (std::isnan(ccw)) return 0;
  int cw = int(std::lround(-ccw / 90.0)) * 90 % 360;
  return cw < 0 ? cw + 360 : cw;
}

// Length of a source whose container does not say: the end of the last
// packet, found by reading the packets (no decoding).
// A long or slowly read source says how far it got about once a second,
// so the main window sees that the probe is still at work.
double measureDuration(AVFormatContext* fc, double startTime) {
  av::PacketPtr pkt = av::makePacket();
  double end = 0;
  auto nextReport = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (av_read_frame(fc, pkt.get()) >= 0) {
    watchdogBeat();
    const AVStream* st = fc->streams[pkt->stream_index];
    int64_t ts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
    if (ts != AV_NOPTS_VALUE) end = std::max(end, (ts + std::max<int64_t>(pkt->duration, 0)) * av_q2d(st->time_base));
    av_packet_unref(pkt.get());
    if (const auto now = std::chrono::steady_clock::now(); now >= nextReport) {
      say(formatText("Measuring the length: %.0f s read", std::max(0.0, end - startTime)));
      nextReport = now + std::chrono::seconds(1);
    }
  }
  avformat_seek_file(fc, -1, INT64_MIN, fc->start_time != AV_NOPTS_VALUE ? fc->start_time : 0, INT64_MAX, 0);
  return std::max(0.0, end - startTime);
}

}  // namespace

av::CodecPtr openDecoder(const AVStream* st, int threads) {
  const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
  av::CodecPtr dec(avcodec_alloc_context3(codec));
  if (!dec || avcodec_parameters_to_context(dec.get(), st->codecpar) < 0) throw Failure{"Unable to read the source"};
  dec->pkt_timebase = st->time_base;
  dec->thread_count = threads;
  dec->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  if (avcodec_open2(dec.get(), codec, nullptr) < 0)
    throw Failure{"Unsupported codec in the source: it cannot be decoded"};
  return dec;
}

Source openSource(const std::string& path) {
  checkReadable(path);
  Source s;
  AVFormatContext* raw = nullptr;
  const int err = avformat_open_input(&raw, path.c_str(), nullptr, nullptr);
  if (err < 0) {
    if (err == AVERROR(EACCES)) throw Failure{"Unable to open the source: permission denied"};
    if (err == AVERROR(ENOENT)) throw Failure{"Unable to open the source: no such file"};
    throw Failure{"Unknown format: the source is not a media file that can be read"};
  }
  s.format.reset(raw);
  AVFormatContext* fc = raw;
  // The few frames decoded here need no decoding threads; starting them
  // would cost a probe more than the decoding.
  std::vector<AVDictionary*> streamOptions(fc->nb_streams, nullptr);
  for (AVDictionary*& d : streamOptions) av_dict_set(&d, "threads", "1", 0);
  const int found = avformat_find_stream_info(fc, streamOptions.data());
  for (AVDictionary*& d : streamOptions) av_dict_free(&d);
  if (found < 0) throw Failure{"Unknown format: the source's streams cannot be read"};

  s.videoIndex = pickStream(fc, AVMEDIA_TYPE_VIDEO);
  s.audioIndex = pickStream(fc, AVMEDIA_TYPE_AUDIO);
  if (s.videoIndex < 0 && s.audioIndex < 0) throw Failure{"Unsupported source: it holds no audio or video"};
  for (int idx : {s.videoIndex, s.audioIndex}) {
    if (idx < 0) continue;
    const AVCodecParameters* par = fc->streams[idx]->codecpar;
    if (!avcodec_find_decoder(par->codec_id))
      throw Failure{par->codec_type == AVMEDIA_TYPE_VIDEO ? "Unsupported video codec in the source"
                                                          : "Unsupported audio codec in the source"};
  }
  if (AVStream* v = s.video()) {
    const AVCodecParameters* par = v->codecpar;
    if (par->width <= 0 || par->height <= 0 || par->format < 0)
      throw Failure{"Unsupported video stream: its pictures cannot be read"};
    s.rotation = rotationOf(v);
    AVRational sar = av_guess_sample_aspect_ratio(fc, v, nullptr);
    if (sar.num <= 0 || sar.den <= 0) sar = {1, 1};
    const bool turned = s.rotation == 90 || s.rotation == 270;
    s.turnedWidth = turned ? par->height : par->width;
    s.turnedHeight = turned ? par->width : par->height;
    s.turnedSar = turned ? AVRational{sar.den, sar.num} : sar;
    s.displayWidth = evenSide(s.turnedWidth * av_q2d(s.turnedSar));
    s.displayHeight = evenSide(s.turnedHeight);
    s.interlaced = par->field_order != AV_FIELD_UNKNOWN && par->field_order != AV_FIELD_PROGRESSIVE;
  }
  if (AVStream* a = s.audio()) {
    const AVCodecParameters* par = a->codecpar;
    if (par->sample_rate <= 0 || par->ch_layout.nb_channels <= 0 || par->format < 0) {
      if (s.videoIndex < 0) throw Failure{"Unsupported audio stream: its sound cannot be read"};
      s.audioIndex = -1;  // undecodable sound beside a good picture: convert the picture
    }
  }
  s.startTime = fc->start_time != AV_NOPTS_VALUE ? fc->start_time / double(AV_TIME_BASE) : 0.0;
  if (fc->duration != AV_NOPTS_VALUE && fc->duration > 0)
    s.duration = fc->duration / double(AV_TIME_BASE);
  else
    s.duration = measureDuration(fc, s.startTime);
  return s;
}

}  // namespace kiru::zentrix
