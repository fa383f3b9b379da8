/*
 * Reads media files the way a test inspects a converter's output. External reporters (mediainfo,
 * gst-discoverer) run as child programs, and the first video or audio stream is opened and decoded
 * with FFmpeg. openFirst sets up a Decoding, and eachFrame drives its packets through the decoder,
 * passing each frame to a callback that can stop early. decodePictures, eachSample and decodeSound
 * build on that pair, while videoPacketBits and keyPictureTimes read packets without decoding.
 * Pictures become 8-bit luma and sound becomes mono floats, on which the flash and beep detectors
 * and worstSyncError compare picture timing against sound timing.
 */
#include "media_check.h"

#include "media/frame_counter.h"
#include "tool_process.h"
#include "tools/av_ptr.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <optional>

namespace kiru::test {

namespace {

// Strips only trailing newlines, carriage returns and spaces; leading whitespace stays.
std::string trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

// Bundles the opened file, its decoder and the chosen stream index. stream stays -1 whenever a
// step of openFirst fails, and that is the sign callers check.
struct Decoding {
  av::InputPtr input;
  av::CodecPtr decoder;
  int stream = -1;
};

// Opens the file, probes its streams, picks the best stream of the given type and opens a decoder
// for it. The decoder gets the stream's time base, so frame timestamps come out in stream units.
// An early return keeps what was already set but leaves stream at -1.
Decoding openFirst(const std::string& file, AVMediaType type) {
  Decoding d;
  AVFormatContext* raw = nullptr;
  if (avformat_open_input(&raw, file.c_str(), nullptr, nullptr) < 0) return d;
  d.input.reset(raw);
  if (avformat_find_stream_info(raw, nullptr) < 0) return d;
  const int idx = av_find_best_stream(raw, type, -1, -1, nullptr, 0);
  if (idx < 0) return d;
  const AVCodecParameters* par = raw->streams[idx]->codecpar;
  const AVCodec* codec = avcodec_find_decoder(par->codec_id);
  d.decoder.reset(avcodec_alloc_context3(codec));
  avcodec_parameters_to_context(d.decoder.get(), par);
  d.decoder->pkt_timebase = raw->streams[idx]->time_base;
  // A decoder that will not open drops the input as well, returning an empty Decoding.
  if (avcodec_open2(d.decoder.get(), codec, nullptr) < 0) return {};
  d.stream = idx;
  return d;
}

// Feeds every packet of the stream and hands each decoded frame to use;
// use returns false to stop.
template <class Use>
void eachFrame(Decoding& d, Use use) {
  // Nothing is read when openFirst failed.
  if (d.stream < 0) return;
  av::PacketPtr pkt = av::makePacket();
  av::FramePtr frame = av::makeFrame();
  bool more = true;
  // Drains every frame the decoder has ready after each packet. The unref lets the same frame
  // object be reused by the next receive.
  auto receive = [&] {
    while (more && avcodec_receive_frame(d.decoder.get(), frame.get()) == 0) {
      more = use(frame.get());
      av_frame_unref(frame.get());
    }
  };
  // Packets of other streams are read and released but not decoded.
  while (more && av_read_frame(d.input.get(), pkt.get()) >= 0) {
    if (pkt->stream_index == d.stream) {
      avcodec_send_packet(d.decoder.get(), pkt.get());
      receive();
    }
    av_packet_unref(pkt.get());
  }
  // A null packet flushes the decoder so frames it still holds reach use. After use has stopped,
  // receive returns at once because more is false.
  avcodec_send_packet(d.decoder.get(), nullptr);
  receive();
}

}  // namespace

std::string mediaInfo(const std::string& file, const std::string& inform) {
  // Runs with a 60-second limit and returns only the captured output, whatever the exit code.
  return trimmed(runProgram({"/usr/bin/mediainfo", "--Inform=" + inform, file}, 60).output);
}

std::string discover(const std::string& file) {
  return runProgram({"/usr/bin/gst-discoverer-1.0", "-v", file}, 60).output;
}

// Averages the half-open rectangle x0..x1-1 by y0..y1-1. Coordinates must lie inside the picture,
// since at does no bounds check. An empty rectangle gives 0 instead of dividing by zero.
double Picture::mean(int x0, int y0, int x1, int y1) const {
  double sum = 0;
  long n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x, ++n) sum += at(x, y);
  return n ? sum / n : 0;
}

// A zero width or height stands for the full picture dimension, so counter() with no arguments
// reads the whole frame.
int Picture::counter(int x0, int y0, int w, int h) const {
  return testmedia::readFrameCounter(luma.data(), width, x0, y0, w ? w : width, h ? h : height);
}

// Packet sizes are in bytes and are multiplied by 8, so a 1500-byte packet gives 12000. Packets
// are only read, never decoded.
std::vector<int64_t> videoPacketBits(const std::string& file) {
  std::vector<int64_t> bits;
  const Decoding d = openFirst(file, AVMEDIA_TYPE_VIDEO);
  if (d.stream < 0) return bits;
  av::PacketPtr pkt = av::makePacket();
  while (av_read_frame(d.input.get(), pkt.get()) >= 0) {
    if (pkt->stream_index == d.stream) bits.push_back(int64_t(pkt->size) * 8);
    av_packet_unref(pkt.get());
  }
  return bits;
}

// Uses each key packet's presentation time, or its decode time when pts is unset, scaled by the
// stream time base: pts 3000 at 1/1000 gives 3.0 seconds. Times follow the file's packet order.
std::vector<double> keyPictureTimes(const std::string& file) {
  std::vector<double> times;
  const Decoding d = openFirst(file, AVMEDIA_TYPE_VIDEO);
  if (d.stream < 0) return times;
  const AVRational tb = d.input->streams[d.stream]->time_base;
  av::PacketPtr pkt = av::makePacket();
  while (av_read_frame(d.input.get(), pkt.get()) >= 0) {
    if (pkt->stream_index == d.stream && (pkt->flags & AV_PKT_FLAG_KEY))
      times.push_back(double(pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts) * av_q2d(tb));
    av_packet_unref(pkt.get());
  }
  return times;
}

// Each decoded frame is converted to GRAY8 at its own size with point sampling. The result is
// written straight into the Picture's luma buffer, with a stride equal to the width.
std::vector<Picture> decodePictures(const std::string& file, int maxFrames) {
  std::vector<Picture> out;
  Decoding d = openFirst(file, AVMEDIA_TYPE_VIDEO);
  av::SwsPtr sws;
  eachFrame(d, [&](AVFrame* f) {
    Picture p;
    p.width = f->width;
    p.height = f->height;
    p.seconds = f->best_effort_timestamp * av_q2d(d.input->streams[d.stream]->time_base);
    p.luma.resize(size_t(p.width) * p.height);
    // The cached context is reused while frame size and format match, and rebuilt when they
    // change. release hands the old context to sws_getCachedContext, which takes it over.
    sws.reset(sws_getCachedContext(sws.release(), f->width, f->height, AVPixelFormat(f->format), f->width, f->height,
                                   AV_PIX_FMT_GRAY8, SWS_POINT, nullptr, nullptr, nullptr));
    uint8_t* dst[4] = {p.luma.data()};
    int stride[4] = {p.width};
    sws_scale(sws.get(), f->data, f->linesize, 0, f->height, dst, stride);
    out.push_back(std::move(p));
    // Decoding stops once maxFrames pictures are held; with maxFrames 1, only the first picture is
    // kept.
    return int(out.size()) < maxFrames;
  });
  return out;
}

// Sample indices are seconds times rate, counted from the first sample rather than from start, and
// clamped to the buffer. At 48000 Hz, 0.5 to 1.0 s covers samples 24000 to 47999. An empty or
// reversed span gives 0.
double Sound::rms(double fromSecond, double toSecond) const {
  const size_t a = size_t(std::max(0.0, fromSecond * rate)), b = std::min(samples.size(), size_t(toSecond * rate));
  double sum = 0;
  for (size_t i = a; i < b; ++i) sum += double(samples[i]) * samples[i];
  return b > a ? std::sqrt(sum / double(b - a)) : 0;
}

// Looks at a full-width band from 26% to 31% of the height, and a mean luma above 180 counts as
// the flash. For 720 rows that band is rows 187 to 222.
bool Picture::flashed() const { return mean(0, int(0.26 * height), width, int(0.31 * height)) > 180; }

std::vector<double> Sound::onsets() const {
  std::vector<double> found;
  std::optional<size_t> lastLoud;
  // At 48000 Hz the window is 240 samples.
  const size_t window = size_t(rate / 200);  // 5 ms: a click is not a beep
  for (size_t i = 0; i + window < samples.size(); ++i) {
    // A sample counts as loud only if it is itself at least 0.03 and the 5 ms window starting at
    // it has an RMS of at least 0.08.
    if (std::fabs(samples[i]) < 0.03 || rms(double(i) / rate, double(i + window) / rate) < 0.08) continue;
    // Loud after at least 0.3 s of silence: a beep begins.
    if (!lastLoud || i - *lastLoud > size_t(0.3 * rate)) found.push_back(start + double(i) / rate);
    // lastLoud advances on every loud sample, so the 0.3 s gap is measured from the end of the
    // previous beep. One beep thus yields one onset, and adding start puts it on the pictures'
    // clock.
    lastLoud = i;
  }
  return found;
}

// For each flashed picture at or after from, takes the distance to the nearest onset and keeps the
// largest. With no beeps, each flash's distance is 1e9. With no qualifying flash, worst stays -1
// and 1e9 is returned.
double worstSyncError(const std::vector<Picture>& pictures, const Sound& sound, double from) {
  const std::vector<double> beeps = sound.onsets();
  double worst = -1;
  for (const Picture& p : pictures) {
    if (!p.flashed() || p.seconds < from) continue;
    double nearest = 1e9;
    for (double b : beeps) nearest = std::min(nearest, std::fabs(b - p.seconds));
    worst = std::max(worst, nearest);
  }
  return worst < 0 ? 1e9 : worst;
}

namespace {

// Calls `take(channels, channel, seconds, value)` for each sample of the
// first audio stream whose timestamp lies from `from` to `to` seconds.
void eachSample(const std::string& file, double from, double to,
                const std::function<void(int, int, double, double)>& take) {
  // Each sample's time is its frame's timestamp plus its index divided by the frame's sample rate.
  Decoding d = openFirst(file, AVMEDIA_TYPE_AUDIO);
  eachFrame(d, [&](AVFrame* f) {
    const int channels = f->ch_layout.nb_channels;
    const double t0 = f->best_effort_timestamp * av_q2d(d.input->streams[d.stream]->time_base);
    const auto format = AVSampleFormat(f->format);
    const bool planar = av_sample_fmt_is_planar(format);
    for (int ch = 0; ch < channels; ++ch)
      for (int i = 0; i < f->nb_samples; ++i) {
        const double t = t0 + double(i) / f->sample_rate;
        if (t < from || t >= to) continue;
        // Packed formats interleave the channels in one buffer, so sample i of channel ch sits at
        // i*channels+ch. Planar formats keep one buffer per channel, indexed by i.
        const int at = planar ? i : i * channels + ch;
        const uint8_t* data = f->extended_data[planar ? ch : 0];
        double v = 0;
        // The packed form of the format picks the sample type, so planar and packed variants share
        // a case. Integer samples are scaled to the range -1 to 1.
        switch (av_get_packed_sample_fmt(format)) {
          case AV_SAMPLE_FMT_FLT:
            v = reinterpret_cast<const float*>(data)[at];
            break;
          case AV_SAMPLE_FMT_S16:
            v = reinterpret_cast<const int16_t*>(data)[at] / 32768.0;
            break;
          case AV_SAMPLE_FMT_S32:
            v = reinterpret_cast<const int32_t*>(data)[at] / 2147483648.0;
            break;
          // Any other sample type stops the whole decode, so no further samples are taken.
          default:
            return false;
        }
        take(channels, ch, t, v);
      }
    return true;
  });
}

}  // namespace

// Tracks the peak and sums the squares per channel, sizing the vectors from the channel count each
// sample reports. A channel with no samples in the span keeps 0, and the result is empty when
// nothing is decoded.
std::vector<ChannelLevel> channelLevels(const std::string& file, double from, double to) {
  std::vector<ChannelLevel> levels;
  std::vector<double> squares;
  std::vector<int64_t> counts;
  eachSample(file, from, to, [&](int channels, int ch, double, double v) {
    levels.resize(size_t(channels));
    squares.resize(size_t(channels));
    counts.resize(size_t(channels));
    levels[size_t(ch)].peak = std::max(levels[size_t(ch)].peak, std::fabs(v));
    squares[size_t(ch)] += v * v;
    ++counts[size_t(ch)];
  });
  for (size_t ch = 0; ch < levels.size(); ++ch)
    if (counts[ch] > 0) levels[ch].rms = std::sqrt(squares[ch] / double(counts[ch]));
  return levels;
}

// For each channel and tone, correlates the samples with a complex exponential at that frequency.
// Twice the magnitude divided by the sample count gives the sine's amplitude, so a full-scale sine
// reads about 1.0.
std::vector<std::vector<double>> toneLevels(const std::string& file, double from, double to,
                                            const std::vector<double>& tones) {
  // One bin of a Fourier transform for each tone and channel.
  std::vector<std::vector<std::complex<double>>> sums;
  std::vector<int64_t> counts;
  eachSample(file, from, to, [&](int channels, int ch, double t, double v) {
    // The fill value only initialises channels added by the resize; existing sums are kept.
    sums.resize(size_t(channels), std::vector<std::complex<double>>(tones.size()));
    counts.resize(size_t(channels));
    for (size_t k = 0; k < tones.size(); ++k) sums[size_t(ch)][k] += v * std::polar(1.0, -2 * M_PI * tones[k] * t);
    ++counts[size_t(ch)];
  });
  std::vector<std::vector<double>> levels(sums.size(), std::vector<double>(tones.size()));
  for (size_t ch = 0; ch < sums.size(); ++ch)
    for (size_t k = 0; k < tones.size(); ++k)
      if (counts[ch] > 0) levels[ch][k] = 2 * std::abs(sums[ch][k]) / double(counts[ch]);
  return levels;
}

// The first frame fixes the output rate and start. Every frame is then resampled to mono float at
// that rate and appended to samples.
Sound decodeSound(const std::string& file) {
  Sound s;
  Decoding d = openFirst(file, AVMEDIA_TYPE_AUDIO);
  av::SwrPtr swr;
  AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
  int rate = 0, format = -1;
  AVChannelLayout layout{};
  eachFrame(d, [&](AVFrame* f) {
    if (!swr) {
      s.rate = f->sample_rate;
      s.start = f->best_effort_timestamp * av_q2d(d.input->streams[d.stream]->time_base);
    }
    // Sound whose format changes mid-stream comes out in the first format's rate.
    if (!swr || f->sample_rate != rate || f->format != format || av_channel_layout_compare(&f->ch_layout, &layout)) {
      SwrContext* raw = nullptr;
      swr_alloc_set_opts2(&raw, &mono, AV_SAMPLE_FMT_FLT, s.rate, &f->ch_layout, AVSampleFormat(f->format),
                          f->sample_rate, 0, nullptr);
      swr.reset(raw);
      swr_init(raw);
      rate = f->sample_rate;
      format = f->format;
      av_channel_layout_uninit(&layout);
      av_channel_layout_copy(&layout, &f->ch_layout);
    }
    const size_t at = s.samples.size();
    // Room is the frame's sample count rescaled to the output rate, plus 64 spare for samples the
    // resampler may still hold. For example, 1024 samples at 44100 Hz into 48000 Hz gives 1115 +
    // 64 = 1179.
    const int room = int(av_rescale(f->nb_samples, s.rate, f->sample_rate)) + 64;
    s.samples.resize(at + size_t(room));
    uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(s.samples.data() + at)};
    const int n = swr_convert(swr.get(), dst, room, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
    // Trims the buffer to what swr_convert wrote; a negative error count adds nothing.
    s.samples.resize(at + size_t(std::max(n, 0)));
    return true;
  });
  // Frees the copied layout that was kept for comparison.
  av_channel_layout_uninit(&layout);
  return s;
}

}  // namespace kiru::test
