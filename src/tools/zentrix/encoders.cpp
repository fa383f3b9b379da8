#include "encoders.h"

#include "console.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <cmath>
#include <iterator>
#include <new>
#include <string>

namespace kiru::zentrix {

namespace {

// What the profile names map to among the encoders this build has.
struct VideoChoice {
  const AVCodec* codec = nullptr;
  bool xvidTag = false;
};

VideoChoice chooseVideo(const std::string& name, const AVOutputFormat* fmt, const std::string& path) {
  if (name.empty())
    return {avcodec_find_encoder(av_guess_codec(fmt, nullptr, path.c_str(), nullptr, AVMEDIA_TYPE_VIDEO))};
  if (name == "xvid" || name == "libxvid") return {avcodec_find_encoder(AV_CODEC_ID_MPEG4), true};
  if (name == "h264" || name == "x264") return {avcodec_find_encoder_by_name("libx264")};
  return {avcodec_find_encoder_by_name(name.c_str())};
}

const AVCodec* chooseAudio(const std::string& name, const AVOutputFormat* fmt, const std::string& path) {
  if (name.empty())
    return avcodec_find_encoder(av_guess_codec(fmt, nullptr, path.c_str(), nullptr, AVMEDIA_TYPE_AUDIO));
  // There is no FAAC here; the built-in encoder writes the same AAC-LC.
  if (name == "libfaac" || name == "faac" || name == "aac") return avcodec_find_encoder_by_name("aac");
  if (name == "mp3" || name == "lame") return avcodec_find_encoder_by_name("libmp3lame");
  if (name == "wma") return avcodec_find_encoder_by_name("wmav2");
  return avcodec_find_encoder_by_name(name.c_str());
}

void checkContainerTakes(const AVOutputFormat* fmt, const AVCodec* codec) {
  if (avformat_query_codec(fmt, codec->id, FF_COMPLIANCE_NORMAL) == 0)
    throw Failure{std::string("Incorrect combination: the output type cannot hold ") +
                  (codec->type == AVMEDIA_TYPE_VIDEO ? "this video codec" : "this audio codec")};
}

AVPixelFormat pickPixelFormat(const AVCodec* codec) {
  if (!codec->pix_fmts) return AV_PIX_FMT_YUV420P;
  // 4:2:0 is what small players decode; 24-bit is the most readable BMP.
  for (AVPixelFormat want : {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_BGR24})
    for (const AVPixelFormat* p = codec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p)
      if (*p == want) return want;
  return codec->pix_fmts[0];
}

// The lowest sample rate an output is given.
constexpr int LowestSoundRate = 8000;

// The audio encoder at this sample rate; null when the encoder refuses it.
av::CodecPtr openAudioEncoderAt(const Request& r, const AVOutputFormat* fmt, const AVCodec* codec,
                                const AVCodecParameters& source, int rate) {
  av::CodecPtr enc(avcodec_alloc_context3(codec));
  AVCodecContext* e = enc.get();
  if (!e) throw std::bad_alloc();

  e->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
  for (const AVSampleFormat* f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
    if (*f == AV_SAMPLE_FMT_FLTP) e->sample_fmt = *f;
  e->sample_rate = rate;
  e->time_base = {1, rate};

  // Small players play mono and stereo; more channels only when asked for.
  int channels = r.channels > 0 ? r.channels : std::min(source.ch_layout.nb_channels, 2);
  if (codec->id == AV_CODEC_ID_WMAV2 || codec->id == AV_CODEC_ID_MP3) channels = std::min(channels, 2);
  av_channel_layout_default(&e->ch_layout, channels);
  if (const AVChannelLayout* list = codec->ch_layouts) {
    bool supported = false;
    for (const AVChannelLayout* l = list; l->nb_channels; ++l)
      supported = supported || av_channel_layout_compare(l, &e->ch_layout) == 0;
    if (!supported) {
      av_channel_layout_uninit(&e->ch_layout);
      av_channel_layout_default(&e->ch_layout, 2);
    }
  }
  e->bit_rate = (r.audioKbps > 0 ? r.audioKbps : 128) * 1000;
  if (codec->id == AV_CODEC_ID_AAC) e->profile = FF_PROFILE_AAC_LOW;
  if (fmt->flags & AVFMT_GLOBALHEADER) e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(e, codec, nullptr) < 0) return nullptr;
  return enc;
}

// An MPEG-4 Visual Simple Profile level: what a player of that level can take.
struct SimpleLevel {
  int id;
  double macroblocksPerSecond;
  int64_t bitRate;
  int64_t bufferBits;  // the decoder's stream buffer (VBV)
};

// The lowest level for a frame size, frame rate and bit rate, so that players
// that check the level accept the stream. The level's rate is the most the
// stream may reach at any moment, so it is chosen for the rate control's
// room above the average, not for the average alone: a level whose rate
// equalled the average would leave none.
SimpleLevel mpeg4SimpleLevel(double macroblocksPerSecond, int64_t bitRate) {
  static constexpr int64_t BufferUnit = 16384;
  static constexpr SimpleLevel Levels[] = {
      {1, 1485, 64000, 10 * BufferUnit},     {2, 5940, 128000, 40 * BufferUnit},
      {3, 11880, 384000, 40 * BufferUnit},   {4, 36000, 4000000, 80 * BufferUnit},
      {5, 40500, 8000000, 112 * BufferUnit}, {6, 108000, 12000000, 248 * BufferUnit}};
  for (const int64_t peak : {bitRate * 3 / 2, bitRate})
    for (const SimpleLevel& l : Levels)
      if (macroblocksPerSecond <= l.macroblocksPerSecond && peak <= l.bitRate) return l;
  return Levels[std::size(Levels) - 1];
}

// Below this many bits per macroblock the coarsest quantiser can still cost
// more than the rate allows (grainy or busy pictures at 256 kbps and
// 640x480 or more), and the average ran far over the asked rate. Trellis
// quantisation, with the rate control allowed a lambda beyond the coarsest
// quantiser's, drops the coefficients that are not worth their bits instead.
// Above it the quantiser's range suffices, and trellis would double the
// encoder's time for nothing.
constexpr double TrellisBitsPerMacroblock = 40;

// Sets an MPEG-4 encoder to a bit rate that a Simple Profile player keeps up with.
void setMpeg4RateControl(AVCodecContext* e, double macroblocksPerSecond) {
  const SimpleLevel level = mpeg4SimpleLevel(macroblocksPerSecond, e->bit_rate);
  e->level = level.id;
  if (e->bit_rate <= 0) return;
  // Two seconds of the rate absorb a detailed key picture, but never more
  // than the level's buffer, or a player of that level could run dry.
  e->rc_buffer_size = int(std::min(e->bit_rate * 2, level.bufferBits));
  e->rc_max_rate = std::min(e->bit_rate * 3 / 2, level.bitRate);
  if (e->bit_rate / macroblocksPerSecond < TrellisBitsPerMacroblock) {
    av_opt_set_int(e, "trellis", 1, AV_OPT_SEARCH_CHILDREN);
    av_opt_set_int(e, "lmax", 4 * 31 * FF_QP2LAMBDA, AV_OPT_SEARCH_CHILDREN);
  }
}

// H.264 as the small players decode it: Constrained Baseline (no CABAC,
// no B-pictures) with one reference picture, at level 1.3 for pictures up
// to 320x240 and 3.0 up to 640x480, each with the rate its players keep up
// with (below the level's own maximum).
struct BaselineLevel {
  int id;
  int macroblocks;  // per picture
  double macroblocksPerSecond;
  int64_t playerRate;
  int64_t bufferBits;  // the level's coded picture buffer
  const char* frame;
};
constexpr BaselineLevel BaselineLevels[] = {{13, 300, 11880, 768000, 2000000, "320x240"},
                                            {30, 1200, 40500, 1500000, 10000000, "640x480"}};

// Sets libx264 to what Baseline players play; returns what had to be held
// back to get there, for the log (empty when nothing was).
std::string setBaseline(AVCodecContext* e, double macroblocks, double macroblocksPerSecond, bool fixedQuality) {
  av_opt_set(e->priv_data, "profile", "baseline", 0);
  e->max_b_frames = 0;
  e->refs = 1;
  const BaselineLevel* level = &BaselineLevels[std::size(BaselineLevels) - 1];
  for (const BaselineLevel& l : BaselineLevels)
    if (macroblocks <= l.macroblocks && macroblocksPerSecond <= l.macroblocksPerSecond) {
      level = &l;
      break;
    }
  std::string held;
  if (macroblocks > level->macroblocks || macroblocksPerSecond > level->macroblocksPerSecond)
    held = formatText("H.264 pictures of %dx%d are larger than Baseline players take (%s)", e->width, e->height,
                      level->frame);
  else
    e->level = level->id;
  if (!fixedQuality && e->bit_rate > level->playerRate) {
    if (!held.empty()) held += "; ";
    held += formatText("H.264 rate held to %lld kbps, the most Baseline players of %s take",
                       static_cast<long long>(level->playerRate / 1000), level->frame);
    e->bit_rate = level->playerRate;
  }
  // Room above the average for detailed pictures, within what the player
  // reads and holds.
  const int64_t average = fixedQuality ? level->playerRate : e->bit_rate;
  e->rc_max_rate = std::min(average * 3 / 2, level->playerRate);
  e->rc_buffer_size = int(std::min(average * 2, level->bufferBits));
  return held;
}

constexpr int MaxAutoRate = 30;

// The longest run of pictures without a key picture: scene changes bring
// them sooner, and players can still seek in steps of this.
constexpr double MaxKeyPictureSeconds = 10;

}  // namespace

AVRational outputFrameRate(const Request& r, const AVStream* video) {
  if (r.frameRate) return {r.frameRate->first, r.frameRate->second};
  AVRational rate = video->avg_frame_rate;
  if (rate.num <= 0 || rate.den <= 0 || av_q2d(rate) > 240) rate = video->r_frame_rate;
  if (rate.num <= 0 || rate.den <= 0 || av_q2d(rate) > 240 || av_q2d(rate) < 1) rate = {25, 1};
  static constexpr AVRational Common[] = {{24000, 1001}, {24, 1}, {25, 1}, {30000, 1001}, {30, 1}, {50, 1},
                                          {60000, 1001}, {60, 1}, {15, 1}, {10, 1},       {12, 1}};
  // The nearest one: 60 and 59.94 lie only 0.1 % apart.
  double nearest = 0.002;
  const AVRational measured = rate;
  for (AVRational c : Common) {
    const double off = std::fabs(av_q2d(measured) / av_q2d(c) - 1.0);
    if (off < nearest) nearest = off, rate = c;
  }
  // Small players show up to 30 pictures a second. Faster sources keep every
  // other picture (50 -> 25, 59.94 -> 29.97, 60 -> 30) rather than dropping
  // an uneven share, which would judder; a rate just above 30 is taken as 30.
  while (av_q2d(rate) > MaxAutoRate * 1.02) rate = av_mul_q(rate, {1, 2});
  if (av_q2d(rate) > MaxAutoRate) rate = {MaxAutoRate, 1};
  // MPEG-4 Part 2 keeps the time base in 16 bits.
  av_reduce(&rate.num, &rate.den, rate.num, rate.den, 65535);
  return rate;
}

av::CodecPtr openVideoEncoder(const Request& r, const AVOutputFormat* fmt, const VideoTarget& t, std::string* held) {
  const VideoChoice choice = chooseVideo(r.videoCodec, fmt, r.output);
  if (!choice.codec || choice.codec->type != AVMEDIA_TYPE_VIDEO) throw Failure{"Unknown video codec requested"};
  checkContainerTakes(fmt, choice.codec);
  av::CodecPtr enc(avcodec_alloc_context3(choice.codec));
  AVCodecContext* e = enc.get();
  e->width = t.width;
  e->height = t.height;
  e->sample_aspect_ratio = {1, 1};
  e->pix_fmt = pickPixelFormat(choice.codec);
  e->framerate = t.rate;
  e->time_base = av_inv_q(t.rate);
  // Key pictures where the scene changes (the encoders' own detection) and at
  // least every few seconds; a static scene spends its bits on detail.
  e->gop_size = std::max(12, int(std::lround(av_q2d(t.rate) * MaxKeyPictureSeconds)));
  if (fmt->flags & AVFMT_GLOBALHEADER) e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  const bool fixedQuality = r.videoKbps <= 0 && r.qscale > 0;
  if (r.videoKbps > 0) {
    e->bit_rate = int64_t(r.videoKbps) * 1000;
    // Keep close to the asked rate: small players have small buffers.
    e->bit_rate_tolerance = int(std::min<int64_t>(e->bit_rate, INT32_MAX));
    e->rc_buffer_size = int(std::min<int64_t>(e->bit_rate * 2, INT32_MAX));
    e->rc_max_rate = e->bit_rate * 3 / 2;
  }
  const AVCodecID id = choice.codec->id;
  const double macroblocks = std::ceil(t.width / 16.0) * std::ceil(t.height / 16.0);
  if (id == AV_CODEC_ID_MPEG4) {
    // Simple Profile: no B-frames, no quarter-pel, no global motion.
    e->max_b_frames = 0;
    e->profile = FF_PROFILE_MPEG4_SIMPLE;
    // Simple Profile's own tools: a vector per 8x8 block where the motion
    // parts within a macroblock, and intra coefficients predicted from the
    // block beside or above. A PAL source to 320x240 takes 4 % longer (a
    // 704x576 picture up to 12 %: the cost is per macroblock) for 0.1 to
    // 1.7 dB at the same rate; the rate-distortion choices (macroblock
    // decision, trellis at every rate) cost it a sixth to a third more for
    // less.
    e->flags |= AV_CODEC_FLAG_4MV | AV_CODEC_FLAG_AC_PRED;
    setMpeg4RateControl(e, macroblocks * av_q2d(t.rate));
    e->thread_count = 1;  // one slice per picture; the encoder is far from the bottleneck
    if (choice.xvidTag && fmt->codec_tag &&
        av_codec_get_id(fmt->codec_tag, MKTAG('X', 'V', 'I', 'D')) == AV_CODEC_ID_MPEG4)
      e->codec_tag = MKTAG('X', 'V', 'I', 'D');
  } else {
    e->thread_count = r.threads;
  }
  if (id == AV_CODEC_ID_H264) {
    av_opt_set(e->priv_data, "preset", "faster", 0);
    const std::string note = setBaseline(e, macroblocks, macroblocks * av_q2d(t.rate), fixedQuality);
    if (held) *held = note;
    if (fixedQuality) av_opt_set_double(e->priv_data, "crf", 17.0 + r.qscale, 0);
  } else if (fixedQuality) {
    e->flags |= AV_CODEC_FLAG_QSCALE;
    e->global_quality = FF_QP2LAMBDA * r.qscale;
  }
  if (avcodec_open2(e, choice.codec, nullptr) < 0)
    throw Failure{"Could not start the video encoder with these settings"};
  return enc;
}

av::CodecPtr openAudioEncoder(const Request& r, const AVOutputFormat* fmt, const AVCodecParameters& source) {
  const AVCodec* codec = chooseAudio(r.audioCodec, fmt, r.output);
  if (!codec || codec->type != AVMEDIA_TYPE_AUDIO) throw Failure{"Unknown audio codec requested"};
  checkContainerTakes(fmt, codec);
  int rate = r.sampleRate > 0 ? r.sampleRate : source.sample_rate;
  if (const int* list = codec->supported_samplerates) {
    int best = list[0];
    for (; *list; ++list)
      if (std::abs(*list - rate) < std::abs(best - rate)) best = *list;
    rate = best;
  }
  // An encoder that lists no rates may still refuse the source's: WMA takes
  // no more than 48 kHz. A rate that nobody asked for is then halved (96 kHz
  // becomes 48, 88.2 becomes 44.1) until the encoder takes it.
  for (;; rate /= 2) {
    if (av::CodecPtr enc = openAudioEncoderAt(r, fmt, codec, source, rate)) return enc;
    if (r.sampleRate > 0 || rate / 2 < LowestSoundRate)
      throw Failure{"Could not start the audio encoder with these settings"};
  }
}

}  // namespace kiru::zentrix
