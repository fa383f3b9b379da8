#include "source.h"

#include "alpha_composite.h"
#include "clock_splice.h"
#include "console.h"
#include "watchdog.h"

extern "C" {
#include <libavutil/display.h>
}

#include <sys/stat.h>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <optional>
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

// Seconds of the first timestamp of the streams in use; a stream the
// conversion leaves out (data, subtitles, a second sound) may start
// earlier and must not count.
double firstTimestamp(const AVFormatContext* fc, const Source& s) {
  auto startOf = [&](int idx) -> std::optional<double> {
    if (idx < 0 || fc->streams[idx]->start_time == AV_NOPTS_VALUE) return std::nullopt;
    return fc->streams[idx]->start_time * av_q2d(fc->streams[idx]->time_base);
  };
  const std::optional<double> video = startOf(s.videoIndex), audio = startOf(s.audioIndex);
  if (video && audio) {
    // Sound encoders put their start-up delay of silent samples before
    // the first picture's time: less than 0.1 s early is that, not sound
    // of its own.
    return *audio < *video - 0.1 ? *audio : *video;
  }
  if (video || audio) return video ? *video : *audio;
  return fc->start_time != AV_NOPTS_VALUE ? fc->start_time / double(AV_TIME_BASE) : 0.0;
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

// An AVIF image sequence keeps its transparency as a picture track of its
// own: grey pictures of the colour track's size and codec. Whichever of the
// two the library would pick, the colour track is the video and the grey
// one its alpha.
void findAlphaTrack(const AVFormatContext* fc, Source& s) {
  const AVDictionaryEntry* major = av_dict_get(fc->metadata, "major_brand", nullptr, 0);
  const AVDictionaryEntry* brands = av_dict_get(fc->metadata, "compatible_brands", nullptr, 0);
  const bool avif = (major && (std::string(major->value) == "avis" || std::string(major->value) == "avif")) ||
                    (brands && std::string(brands->value).find("avis") != std::string::npos);
  if (!avif || s.videoIndex < 0) return;
  const AVCodecParameters* video = fc->streams[s.videoIndex]->codecpar;
  for (unsigned i = 0; i < fc->nb_streams; ++i) {
    const AVCodecParameters* par = fc->streams[i]->codecpar;
    if (int(i) == s.videoIndex || par->codec_type != AVMEDIA_TYPE_VIDEO || par->codec_id != video->codec_id ||
        par->width != video->width || par->height != video->height)
      continue;
    const bool greyVideo = isAlphaFormat(video->format), grey = isAlphaFormat(par->format);
    if (grey == greyVideo) continue;
    if (greyVideo) {
      s.alphaIndex = s.videoIndex;
      s.videoIndex = int(i);
    } else {
      s.alphaIndex = int(i);
    }
    return;
  }
}

int rotationOf(const AVStream* st) {
  const auto* m = reinterpret_cast<const int32_t*>(av_stream_get_side_data(st, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
  if (!m) return 0;
  const double ccw = av_display_rotation_get(m);
  if (std::isnan(ccw)) return 0;
  int cw = int(std::lround(-ccw / 90.0)) * 90 % 360;
  return cw < 0 ? cw + 360 : cw;
}

// The end of the latest packet of the streams in use, read from where the
// source stands to its end (no decoding), on the time line where the parts
// of a joined stream follow each other; 0 when there is none. A long or
// slowly read source says how far it got about once a second, so the main
// window sees that the probe is still at work.
double readToEnd(AVFormatContext* fc, const Source& s, ClockSplice& splice) {
  av::PacketPtr pkt = av::makePacket();
  auto nextReport = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (av_read_frame(fc, pkt.get()) >= 0) {
    watchdogBeat();
    splice.place(pkt.get());
    av_packet_unref(pkt.get());
    if (const auto now = std::chrono::steady_clock::now(); now >= nextReport) {
      say(formatText("Measuring the length: %.0f s read", std::max(0.0, splice.end() - s.startTime)));
      nextReport = now + std::chrono::seconds(1);
    }
  }
  return splice.end();
}

// The same from a place in the middle of the source.
double readToEnd(AVFormatContext* fc, const Source& s) {
  ClockSplice splice(fc, {s.videoIndex, s.audioIndex}, false);
  return readToEnd(fc, s, splice);
}

// MPEG program and transport streams carry no length, and the library's
// estimate from the bit rate can be far off.
bool isMpegStream(const AVFormatContext* fc) {
  const std::string name = fc->iformat->name;
  return name == "mpeg" || name == "mpegts" || name == "mpegvideo" || name == "mpegtsraw";
}

// Windows Media files state a play duration that counts a preroll, which
// files written by different tools take off differently; only the packets
// tell the length of the content.
bool isWindowsMedia(const AVFormatContext* fc) { return std::string(fc->iformat->name) == "asf"; }

// Up to this size a stream is read whole to find the jumps of its clock;
// that costs less than a second.
constexpr int64_t WholeReadBytes = 64 << 20;
// A larger one is sampled this far apart first, and read whole only when
// the samples show a jump.
constexpr int64_t SampleSpacing = 4 << 20;

// Where the clock of the stream that leads (the picture, else the sound)
// stands at the given byte; nullopt when nothing follows it.
std::optional<ClockSample> clockAt(AVFormatContext* fc, const Source& s, int64_t byte) {
  if (av_seek_frame(fc, -1, byte, AVSEEK_FLAG_BYTE) < 0) return std::nullopt;
  const int lead = s.videoIndex >= 0 ? s.videoIndex : s.audioIndex;
  av::PacketPtr pkt = av::makePacket();
  // A picture stream's packets come every few hundred; far more means none.
  for (int n = 0; n < 2000 && av_read_frame(fc, pkt.get()) >= 0; ++n) {
    watchdogBeat();
    const int64_t ts = pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts;
    const bool found = pkt->stream_index == lead && ts != AV_NOPTS_VALUE;
    const double seconds = ts * av_q2d(fc->streams[lead]->time_base);
    av_packet_unref(pkt.get());
    if (found) return ClockSample{byte, seconds};
  }
  return std::nullopt;
}

// Whether a large MPEG stream's clock runs on from its start to its end,
// by samples spread over the file.
bool sampledClockRunsOn(AVFormatContext* fc, const Source& s, int64_t size) {
  std::vector<ClockSample> samples;
  // The last sample lies near the end, so that a short last part counts too.
  for (int64_t byte = 0;; byte += SampleSpacing) {
    const bool last = byte >= size - SampleSpacing / 8;
    if (const std::optional<ClockSample> at = clockAt(fc, s, last ? size - SampleSpacing / 8 : byte))
      samples.push_back(*at);
    if (last) break;
  }
  return clockLooksContinuous(samples);
}

// The end of the source's last timestamp on the joined time line, read
// near the end of the file where the file lets us go there cheaply, else
// from the start.
double measureEnd(AVFormatContext* fc, Source& s) {
  const int64_t size = fc->pb ? avio_size(fc->pb) : -1;
  if (isMpegStream(fc) && size > WholeReadBytes && sampledClockRunsOn(fc, s, size)) {
    // These have no header: any byte can start the reading.
    for (int64_t back = 2 << 20;; back *= 8) {
      const int64_t at = std::max<int64_t>(0, size - back);
      if (av_seek_frame(fc, -1, at, AVSEEK_FLAG_BYTE) < 0) break;
      if (const double end = readToEnd(fc, s); end > 0) return end;
      if (at == 0) return 0;
    }
  } else if (!isMpegStream(fc) && fc->duration != AV_NOPTS_VALUE && fc->duration > 0) {
    // The stated length may count from zero or from the first timestamp.
    const double stated = fc->duration / double(AV_TIME_BASE);
    for (double from : {s.startTime + stated - 10, stated - 10}) {
      const int64_t ts = int64_t(std::max(from, s.startTime) * AV_TIME_BASE);
      if (avformat_seek_file(fc, -1, INT64_MIN, ts, ts, 0) < 0) continue;
      if (const double end = readToEnd(fc, s); end > 0) return end;
    }
  }
  rewindSource(s);
  ClockSplice splice(fc, {s.videoIndex, s.audioIndex});
  const double end = readToEnd(fc, s, splice);
  s.clockJumps = splice.splices();
  return end;
}

}  // namespace

void rewindSource(Source& s) {
  AVFormatContext* fc = s.format.get();
  // MPEG streams seek by their clock references, which run ahead of the
  // pictures' times; their first byte is their first packet.
  if (isMpegStream(fc) && av_seek_frame(fc, -1, 0, AVSEEK_FLAG_BYTE) >= 0) return;
  const int64_t start = fc->start_time != AV_NOPTS_VALUE ? fc->start_time : 0;
  avformat_seek_file(fc, -1, INT64_MIN, start, start, 0);
}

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
  findAlphaTrack(fc, s);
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
    s.displayWidth = std::max(1, int(std::lround(s.turnedWidth * av_q2d(s.turnedSar))));
    s.displayHeight = s.turnedHeight;
    s.interlaced = par->field_order != AV_FIELD_UNKNOWN && par->field_order != AV_FIELD_PROGRESSIVE;
  }
  if (AVStream* a = s.audio()) {
    const AVCodecParameters* par = a->codecpar;
    if (par->sample_rate <= 0 || par->ch_layout.nb_channels <= 0 || par->format < 0) {
      if (s.videoIndex < 0) throw Failure{"Unsupported audio stream: its sound cannot be read"};
      s.audioIndex = -1;  // undecodable sound beside a good picture: convert the picture
    }
  }
  s.startTime = firstTimestamp(fc, s);
  // A length counts from the first timestamp to the end of the last, of
  // the streams in use. Containers whose timestamps do not begin at zero
  // may state the length up to the end instead, so it is measured then.
  if (fc->duration != AV_NOPTS_VALUE && fc->duration > 0 && s.startTime < 0.001 && !isMpegStream(fc) &&
      !isWindowsMedia(fc)) {
    s.duration = fc->duration / double(AV_TIME_BASE);
  } else {
    s.duration = std::max(0.0, measureEnd(fc, s) - s.startTime);
    rewindSource(s);
  }
  return s;
}

}  // namespace kiru::zentrix
