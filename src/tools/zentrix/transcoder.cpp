#include "transcoder.h"

#include "alpha_composite.h"
#include "clock_splice.h"
#include "console.h"
#include "encoders.h"
#include "filter_graph.h"
#include "muxer.h"
#include "output_file.h"
#include "peak_limiter.h"
#include "picture_plan.h"
#include "sound_frame.h"
#include "task_thread.h"
#include "watchdog.h"

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/cpu.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
}

#include <cmath>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>

namespace kiru::zentrix {

namespace {

// Takes the frame's data into a frame that a task can carry.
std::shared_ptr<AVFrame> sharedFrame(AVFrame* from) {
  std::shared_ptr<AVFrame> frame(av_frame_alloc(), [](AVFrame* p) { av_frame_free(&p); });
  if (!frame) throw std::bad_alloc();
  av_frame_move_ref(frame.get(), from);
  return frame;
}

// A sound frame shorter than its header announces: the end of the file
// cut it off. Its decoder would read the missing bytes as zeros and play
// them as a burst of noise.
bool cutShort(const AVStream* st, const AVPacket* pkt) {
  switch (st->codecpar->codec_id) {
    case AV_CODEC_ID_MP1:
    case AV_CODEC_ID_MP2:
    case AV_CODEC_ID_MP3: {
      const std::optional<size_t> bytes = mpegAudioFrameBytes(pkt->data, size_t(pkt->size));
      return bytes && *bytes > size_t(pkt->size);
    }
    default:
      return false;
  }
}

struct FifoFreer {
  void operator()(AVAudioFifo* f) const { av_audio_fifo_free(f); }
};

// One stream's way from the source to the output: decoder, steps, encoder.
// The decoding thread owns the first group of fields, the lane's tasks the
// second; neither reads the other's. A lane's tasks run one at a time, in
// order, on whichever thread takes them.
struct Lane {
  AVStream* in = nullptr;
  av::CodecPtr decoder;
  av::CodecPtr encoder;
  int outIndex = -1;
  bool active = false;  // the output has this stream

  // Decoding thread.
  bool finished = false;               // no more input wanted: past the end of the clip
  bool waitKey = false;                // after a seek: packets up to the next key frame cannot be decoded
  int64_t decoded = 0;                 // frames out of the decoder
  int64_t fed = 0;                     // frames given to the steps
  double end = 0;                      // end of the latest fed frame, seconds of the clip
  int64_t lastInPts = AV_NOPTS_VALUE;  // last pts given to the steps
  // The stream's packets have no presentation times, only their order (AVI):
  // a picture then carries the time of the packet that brought it out of the
  // decoder, later than its own by the decoder's delay.
  std::optional<bool> timesFromOrder;

  // Tasks.
  std::optional<FilterGraph> graph;
  double chainEnd = 0;               // end of the last frame that went into the graph, seconds of the clip
  int64_t encoded = 0;               // frames given to the encoder
  int64_t lastPts = AV_NOPTS_VALUE;  // last pts given to the encoder
  // The last sound step, in the encoder's rate and channels, on floats; a
  // converter to the encoder's sample format when that is another.
  std::optional<PeakLimiter> limiter;
  av::SwrPtr toEncoder;
  // Sound between the steps and an encoder that takes fixed-size frames, so
  // that only the very end gives a short frame.
  std::unique_ptr<AVAudioFifo, FifoFreer> fifo;
  int64_t samplesOut = 0;  // samples out of the steps, in the encoder's rate
  // What the graph was built for; a change rebuilds it.
  int width = 0, height = 0, format = -1, rate = 0;
  AVChannelLayout layout{};
  ~Lane() { av_channel_layout_uninit(&layout); }
};

class Run {
 public:
  Run(const Request& r, Source& s) : r_(r), s_(s), file_(r.output, r.input, r.overwrite), muxer_(r.output, r.format) {}
  void go();

 private:
  void setUp();
  void seek();
  bool startsBefore(double at, double start);
  void decode(Lane& lane, const AVPacket* pkt);
  void decodeAlpha(const AVPacket* pkt);
  void onDecodedPicture(AVFrame* f);
  void releaseAwaitingAlpha();
  void onVideoFrame(AVFrame* f);
  void onAudioFrame(AVFrame* f);
  void feedVideo(AVFrame* f, int64_t pts);
  void processVideo(AVFrame* f, double end);
  void processAudio(AVFrame* f, double end);
  void buildVideoGraph(const AVFrame* f);
  void buildAudioGraph(const AVFrame* f);
  void drain(Lane& lane);
  av::FramePtr soundFrame(AVSampleFormat format, int samples) const;
  void limitSound(AVFrame* f);
  void encodeSound(AVFrame* f);
  void closeChain(Lane& lane);
  void finishLane(Lane& lane);
  bool allFinished() const { return (!video_.active || video_.finished) && (!audio_.active || audio_.finished); }

  const Request& r_;
  Source& s_;
  OutputFile file_;
  Muxer muxer_;
  Lane video_, audio_;
  // The pictures' alpha track, when they have one (an animated AVIF): its
  // decoder, its pictures not yet used, and decoded pictures waiting for
  // the alpha picture of their time.
  struct AlphaTrack {
    AVStream* in = nullptr;
    av::CodecPtr decoder;
    bool waitKey = false;
    bool ended = false;
    std::deque<av::FramePtr> pictures;
  } alpha_;
  std::deque<av::FramePtr> awaitingAlpha_;
  PicturePlan plan_;
  ThreadShares threads_;
  double origin_ = 0;  // source seconds that become 0 in the output
  av::FramePtr frame_ = av::makeFrame();
  av::FramePtr pending_ = av::makeFrame();  // the picture on screen at the start, until a later one comes
  bool hasPending_ = false;
  int64_t lastTs_ = AV_NOPTS_VALUE;  // last decoded picture's timestamp
  bool damaged_ = false;
  // The steps and encoders run beside the decoding: the pictures' on their
  // own thread, the sound's there too or on the decoding thread, whichever
  // has time. Declared last: it stops before the lanes it works on are
  // destroyed.
  std::unique_ptr<TaskThread> tasks_;
};

void Run::setUp() {
  const AVOutputFormat* fmt = muxer_.format();
  // Sound containers such as MP3 name a cover-picture codec as their video.
  const bool soundContainer = fmt->video_codec == AV_CODEC_ID_PNG && !muxer_.isPicture();
  video_.active = s_.video() && fmt->video_codec != AV_CODEC_ID_NONE && !soundContainer;
  audio_.active = s_.audio() && fmt->audio_codec != AV_CODEC_ID_NONE && !muxer_.isPicture();
  if (muxer_.isPicture() && !s_.video()) throw Failure{"Unsupported: the source has no picture to take"};
  if (!video_.active && !audio_.active) throw Failure{"Incorrect output type for this source"};
  std::string held;
  if (video_.active) {
    video_.in = s_.video();
    const AVCodecParameters* par = video_.in->codecpar;
    threads_ = boundPictureMemory(shareCores(r_.threads, av_cpu_count(), par->width, par->height),
                                  av_image_get_buffer_size(AVPixelFormat(par->format), par->width, par->height, 1));
    video_.decoder = openDecoder(video_.in, threads_.decoding);
    if (s_.alpha()) {
      alpha_.in = s_.alpha();
      alpha_.decoder = openDecoder(alpha_.in, 1);
    }
    plan_ = planPicture(r_, s_, outputFrameRate(r_, video_.in));
    video_.encoder = openVideoEncoder(r_, fmt, {plan_.frameWidth, plan_.frameHeight, plan_.rate}, &held);
    video_.outIndex = muxer_.addStream(video_.encoder.get());
  }
  if (audio_.active) {
    audio_.in = s_.audio();
    audio_.decoder = openDecoder(audio_.in, 1);
    audio_.encoder = openAudioEncoder(r_, fmt, *audio_.in->codecpar);
    audio_.outIndex = muxer_.addStream(audio_.encoder.get());
    AVCodecContext* e = audio_.encoder.get();
    audio_.limiter.emplace(e->ch_layout.nb_channels, e->sample_rate);
    if (e->sample_fmt != AV_SAMPLE_FMT_FLTP) {
      SwrContext* raw = nullptr;
      if (swr_alloc_set_opts2(&raw, &e->ch_layout, e->sample_fmt, e->sample_rate, &e->ch_layout, AV_SAMPLE_FMT_FLTP,
                              e->sample_rate, 0, nullptr) < 0 ||
          swr_init(raw) < 0) {
        swr_free(&raw);
        throw Failure{"Could not set up the picture or sound steps for this source"};
      }
      audio_.toEncoder.reset(raw);
    }
  }
  std::string out = "Output: " + std::string(fmt->name);
  if (video_.active)
    out += formatText(", video %s %dx%d %.2f fps", video_.encoder->codec->name, plan_.frameWidth, plan_.frameHeight,
                      av_q2d(plan_.rate));
  if (audio_.active)
    out += formatText(", audio %s %d Hz %d channels", audio_.encoder->codec->name, audio_.encoder->sample_rate,
                      audio_.encoder->ch_layout.nb_channels);
  say(out);
  if (!held.empty()) say("Note: " + held);
  muxer_.open(file_);
}

// Seeks to `at` (source seconds) and reads on to the first packet that
// decoding can start from (a key picture; any sound packet for a sound-only
// output): true when it lies at or before `start`. Streams without an index
// (MPEG program and transport streams) land on any packet, and open GOPs
// put pictures before their key frame, so the index alone does not tell.
bool Run::startsBefore(double at, double start) {
  AVFormatContext* fc = s_.format.get();
  const int64_t ts = int64_t(at * AV_TIME_BASE);
  if (avformat_seek_file(fc, -1, INT64_MIN, ts, ts, 0) < 0) return false;
  const AVStream* lead = video_.active ? video_.in : audio_.in;
  const AVRational tb = lead->time_base;
  av::PacketPtr pkt = av::makePacket();
  while (av_read_frame(fc, pkt.get()) >= 0) {
    watchdogBeat();
    const bool ours = pkt->stream_index == lead->index;
    const int64_t pts = pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts;
    const bool key = (pkt->flags & AV_PKT_FLAG_KEY) || !video_.active;
    av_packet_unref(pkt.get());
    if (!ours || pts == AV_NOPTS_VALUE) continue;
    if (key) return pts * av_q2d(tb) <= start + 1e-6;
    if (pts * av_q2d(tb) > start) return false;
  }
  return false;
}

void Run::seek() {
  origin_ = s_.startTime + r_.start;
  // A seek finds times on one clock; where the parts of a joined source
  // repeat or skip times, only reading from the first packet on places the
  // start on the joined time line.
  if (r_.start <= 0 || s_.clockJumps > 0) return;
  // Start decoding at a key picture safely before the start; what comes
  // before the start is decoded and dropped, sound too, so the cut is exact.
  AVFormatContext* fc = s_.format.get();
  bool moved = false;
  for (double back = 1.0;; back *= 2) {
    const double at = origin_ - back;
    if (at <= s_.startTime) break;
    const int64_t ts = int64_t(at * AV_TIME_BASE);
    moved = true;
    if (startsBefore(at, origin_) && avformat_seek_file(fc, -1, INT64_MIN, ts, ts, 0) >= 0) {
      video_.waitKey = video_.active;
      alpha_.waitKey = true;
      return;
    }
  }
  // Near the beginning: decode from the first packet.
  if (moved) rewindSource(s_);
}

void Run::decode(Lane& lane, const AVPacket* pkt) {
  // A damaged packet is skipped; the decoder resynchronises on the next one.
  if (pkt && cutShort(lane.in, pkt)) {
    damaged_ = true;
    return;
  }
  if (avcodec_send_packet(lane.decoder.get(), pkt) < 0 && pkt) {
    damaged_ = true;
    return;
  }
  for (;;) {
    const int r = avcodec_receive_frame(lane.decoder.get(), frame_.get());
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return;
    if (r < 0) {
      damaged_ = true;
      return;
    }
    watchdogBeat();
    ++lane.decoded;
    if (&lane == &video_)
      onDecodedPicture(frame_.get());
    else
      onAudioFrame(frame_.get());
    av_frame_unref(frame_.get());
    if (lane.finished) return;
  }
}

void Run::decodeAlpha(const AVPacket* pkt) {
  if (pkt && alpha_.waitKey) {
    if (!(pkt->flags & AV_PKT_FLAG_KEY)) return;
    alpha_.waitKey = false;
  }
  if (avcodec_send_packet(alpha_.decoder.get(), pkt) < 0 && pkt) {
    damaged_ = true;
    return;
  }
  for (;;) {
    av::FramePtr picture = av::makeFrame();
    if (!picture) throw std::bad_alloc();
    if (avcodec_receive_frame(alpha_.decoder.get(), picture.get()) < 0) break;
    watchdogBeat();
    alpha_.pictures.push_back(std::move(picture));
  }
  if (!pkt) alpha_.ended = true;
  releaseAwaitingAlpha();
}

void Run::onDecodedPicture(AVFrame* f) {
  if (!alpha_.in) {
    onVideoFrame(f);
    return;
  }
  av::FramePtr held = av::makeFrame();
  if (!held) throw std::bad_alloc();
  av_frame_move_ref(held.get(), f);
  awaitingAlpha_.push_back(std::move(held));
  releaseAwaitingAlpha();
}

// Each picture goes on laid over black by the latest alpha picture at or
// before its time, once the alpha pictures up to its time are in.
void Run::releaseAwaitingAlpha() {
  const AVRational pictureBase = video_.in->time_base, alphaBase = alpha_.in->time_base;
  // Where an alpha picture's time lies against a picture's: -1 before, 0 at, 1 after.
  auto against = [&](const av::FramePtr& alpha, int64_t at) {
    return av_compare_ts(alpha->best_effort_timestamp, alphaBase, at, pictureBase);
  };
  while (!awaitingAlpha_.empty()) {
    AVFrame* picture = awaitingAlpha_.front().get();
    const int64_t at = picture->best_effort_timestamp;
    if (!alpha_.ended && (alpha_.pictures.empty() || against(alpha_.pictures.back(), at) < 0)) return;
    while (alpha_.pictures.size() > 1 && against(alpha_.pictures[1], at) <= 0) alpha_.pictures.pop_front();
    if (alpha_.pictures.empty()) throw Failure{"Unable to decode the transparency of the source's pictures"};
    const AVFrame* alpha = alpha_.pictures.front().get();
    if (!canComposite(picture->format) || !isAlphaFormat(alpha->format))
      throw Failure{"Unable to lay the source's transparent pictures over black: unknown picture format"};
    if (av_frame_make_writable(picture) < 0) throw std::bad_alloc();
    compositeOverBlack(picture, alpha);
    onVideoFrame(picture);
    awaitingAlpha_.pop_front();
  }
}

void Run::onVideoFrame(AVFrame* f) {
  if (video_.finished) return;
  const AVRational tb = video_.in->time_base;
  int64_t ts = f->best_effort_timestamp;
  if (ts != AV_NOPTS_VALUE && video_.timesFromOrder.value_or(false) && video_.decoder->has_b_frames > 0) {
    // Pictures with B-pictures between them (packed into one chunk or not)
    // leave the decoder that many packets late; each packet is one picture's time.
    const AVRational rate = video_.in->r_frame_rate.num > 0 ? video_.in->r_frame_rate : plan_.rate;
    ts -= av_rescale_q(video_.decoder->has_b_frames, av_inv_q(rate), tb);
  }
  if (ts == AV_NOPTS_VALUE && lastTs_ != AV_NOPTS_VALUE) {
    // A picture without a time follows the one before: MPEG's last reference
    // picture, sent before the B-pictures shown ahead of it in a packet of
    // no time of its own, leaves the decoder at its end with none.
    const int64_t frameTicks = f->pkt_duration > 0 ? f->pkt_duration : av_rescale_q(1, av_inv_q(plan_.rate), tb);
    ts = lastTs_ + std::max<int64_t>(1, frameTicks);
  }
  if (ts == AV_NOPTS_VALUE) ts = 0;
  lastTs_ = ts;
  const int64_t originTs = int64_t(std::llround(origin_ / av_q2d(tb)));
  const double t = (ts - originTs) * av_q2d(tb);
  if (t < 0) {
    // Before the start: keep only the newest, it is on screen at the start.
    av_frame_unref(pending_.get());
    av_frame_move_ref(pending_.get(), f);
    hasPending_ = true;
    return;
  }
  if (r_.length && t >= *r_.length && video_.fed > 0) {
    video_.finished = true;
    return;
  }
  if (hasPending_) {
    hasPending_ = false;
    if (t > 1e-3) feedVideo(pending_.get(), 0);
    av_frame_unref(pending_.get());
  }
  if (!video_.finished) feedVideo(f, ts - originTs);
}

// Decides on the decoding side; the steps and the encoder take the frame
// on the video thread.
void Run::feedVideo(AVFrame* f, int64_t pts) {
  if (video_.lastInPts != AV_NOPTS_VALUE && pts <= video_.lastInPts) return;  // broken timestamps
  video_.lastInPts = pts;
  const AVRational tb = video_.in->time_base;
  const double duration = f->pkt_duration > 0 ? f->pkt_duration * av_q2d(tb) : 1.0 / av_q2d(plan_.rate);
  const double end = pts * av_q2d(tb) + duration;
  video_.end = std::max(video_.end, end);
  std::shared_ptr<AVFrame> frame = sharedFrame(f);
  frame->pts = pts;
  frame->pict_type = AV_PICTURE_TYPE_NONE;
  ++video_.fed;
  tasks_->post(TaskThread::Line::First, [this, frame, end] { processVideo(frame.get(), end); });
  // A still picture needs one frame only.
  if (muxer_.isPicture()) video_.finished = true;
}

void Run::processVideo(AVFrame* f, double end) {
  if (!video_.graph || f->width != video_.width || f->height != video_.height || f->format != video_.format)
    buildVideoGraph(f);
  video_.graph->push(f);
  video_.chainEnd = std::max(video_.chainEnd, end);
  drain(video_);
}

void Run::buildVideoGraph(const AVFrame* f) {
  const bool fromStart = !video_.graph;
  closeChain(video_);  // the input changed mid-stream: the old steps run out first
  AVRational sar = f->sample_aspect_ratio.num > 0 ? f->sample_aspect_ratio : video_.in->codecpar->sample_aspect_ratio;
  if (sar.num <= 0 || sar.den <= 0) sar = {1, 1};
  const AVRational tb = video_.in->time_base;
  const std::string args = formatText("video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", f->width,
                                      f->height, f->format, tb.num, tb.den, sar.num, sar.den);
  PicturePlan plan = plan_;
  // Interlaced pictures can appear in a stream that did not announce them.
  plan.deinterlace = plan_.deinterlace || f->interlaced_frame;
  video_.graph.reset();
  video_.graph.emplace(true, args, videoFilterChain(plan, video_.encoder->pix_fmt, fromStart), threads_.steps);
  video_.width = f->width;
  video_.height = f->height;
  video_.format = f->format;
}

void Run::onAudioFrame(AVFrame* f) {
  if (audio_.finished) return;
  const AVRational tb = audio_.in->time_base;
  const int rate = f->sample_rate;
  int64_t ts = f->best_effort_timestamp;
  double t = ts == AV_NOPTS_VALUE ? audio_.end : ts * av_q2d(tb) - origin_;
  const double duration = double(f->nb_samples) / rate;
  if (t + duration <= 0) return;  // wholly before the start
  if (r_.length && t >= *r_.length && audio_.fed > 0) {
    audio_.finished = true;
    return;
  }
  const double end = t + duration;
  audio_.end = std::max(audio_.end, end);
  ++audio_.fed;
  std::shared_ptr<AVFrame> frame = sharedFrame(f);
  frame->pts = std::llround(t * rate);
  tasks_->post(TaskThread::Line::Second, [this, frame, end] { processAudio(frame.get(), end); });
}

void Run::processAudio(AVFrame* f, double end) {
  if (!audio_.graph || f->sample_rate != audio_.rate || f->format != audio_.format ||
      av_channel_layout_compare(&f->ch_layout, &audio_.layout) != 0)
    buildAudioGraph(f);
  audio_.graph->push(f);
  audio_.chainEnd = std::max(audio_.chainEnd, end);
  drain(audio_);
}

void Run::buildAudioGraph(const AVFrame* f) {
  closeChain(audio_);
  char layout[128] = {}, outLayout[128] = {};
  AVChannelLayout in{};
  if (f->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
    av_channel_layout_default(&in, f->ch_layout.nb_channels);
  else
    av_channel_layout_copy(&in, &f->ch_layout);
  av_channel_layout_describe(&in, layout, sizeof layout);
  const AVCodecContext* e = audio_.encoder.get();
  const std::string mix = channelMixStep(in, e->ch_layout.nb_channels);
  av_channel_layout_uninit(&in);
  av_channel_layout_describe(&e->ch_layout, outLayout, sizeof outLayout);
  const std::string args = formatText("time_base=1/%d:sample_rate=%d:sample_fmt=%s:channel_layout=%s", f->sample_rate,
                                      f->sample_rate, av_get_sample_fmt_name(AVSampleFormat(f->format)), layout);
  // A new chain goes on where the last one ended, so the sound stays one
  // unbroken line of samples.
  const int64_t first = av_rescale(audio_.samplesOut, f->sample_rate, e->sample_rate);
  // Floats, for the limiter after the steps.
  const std::string chain = audioFilterChain(r_.length, r_.volume, mix, av_get_sample_fmt_name(AV_SAMPLE_FMT_FLTP),
                                             e->sample_rate, outLayout, first);
  audio_.graph.reset();
  audio_.graph.emplace(false, args, chain, 1);
  audio_.rate = f->sample_rate;
  audio_.format = f->format;
  av_channel_layout_uninit(&audio_.layout);
  av_channel_layout_copy(&audio_.layout, &f->ch_layout);
}

// Everything the steps have ready goes to the encoder and the file.
void Run::drain(Lane& lane) {
  av::FramePtr out = av::makeFrame();
  const AVRational tb = lane.graph->outputTimeBase();
  while (lane.graph->pull(out.get())) {
    if (&lane == &audio_) {
      limitSound(out.get());
      continue;
    }
    const int64_t pts = av_rescale_q(out->pts, tb, lane.encoder->time_base);
    const bool enough = &lane == &video_ && muxer_.isPicture() && lane.encoded > 0;
    if ((lane.encoded > 0 && pts <= lane.lastPts && &lane == &video_) || enough) {
      av_frame_unref(out.get());
      continue;
    }
    out->pts = pts;
    lane.lastPts = pts;
    muxer_.encode(lane.outIndex, lane.encoder.get(), out.get());
    ++lane.encoded;
    av_frame_unref(out.get());
    muxer_.reportProgress(false);
  }
}

// An empty frame of sound in the encoder's rate and channels.
av::FramePtr Run::soundFrame(AVSampleFormat format, int samples) const {
  const AVCodecContext* e = audio_.encoder.get();
  av::FramePtr frame = av::makeFrame();
  if (!frame) throw std::bad_alloc();
  frame->nb_samples = samples;
  frame->format = format;
  frame->sample_rate = e->sample_rate;
  av_channel_layout_copy(&frame->ch_layout, &e->ch_layout);
  if (av_frame_get_buffer(frame.get(), 0) < 0) throw std::bad_alloc();
  return frame;
}

// Sound out of the steps (nullptr: the end) through the limiter, which
// holds back its look-ahead until the end, to the encoder in its sample
// format.
void Run::limitSound(AVFrame* f) {
  PeakLimiter& limiter = *audio_.limiter;
  if (f) {
    audio_.samplesOut += f->nb_samples;
    limiter.push(reinterpret_cast<const float* const*>(f->extended_data), size_t(f->nb_samples));
    av_frame_unref(f);
  } else {
    limiter.finish();
  }
  if (const int ready = int(limiter.ready()); ready > 0) {
    av::FramePtr limited = soundFrame(AV_SAMPLE_FMT_FLTP, ready);
    limiter.take(reinterpret_cast<float* const*>(limited->extended_data), size_t(ready));
    if (audio_.toEncoder) {
      av::FramePtr converted = soundFrame(audio_.encoder->sample_fmt, ready);
      if (swr_convert(audio_.toEncoder.get(), converted->extended_data, ready,
                      const_cast<const uint8_t**>(limited->extended_data), ready) != ready)
        throw Failure{"Could not pass a decoded frame to the picture or sound steps"};
      limited = std::move(converted);
    }
    encodeSound(limited.get());
  }
  if (!f) encodeSound(nullptr);
}

// Sound (nullptr: the end) to the encoder, in the frame size it takes. Its
// timestamps count the samples, as the chains join without gaps.
void Run::encodeSound(AVFrame* f) {
  AVCodecContext* e = audio_.encoder.get();
  auto send = [&](AVFrame* frame) {
    frame->pts = audio_.lastPts == AV_NOPTS_VALUE ? 0 : audio_.lastPts;
    audio_.lastPts = frame->pts + frame->nb_samples;
    muxer_.encode(audio_.outIndex, e, frame);
    ++audio_.encoded;
    muxer_.reportProgress(false);
  };
  if ((e->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || e->frame_size <= 0) {
    if (f) {
      send(f);
      av_frame_unref(f);
    }
    return;
  }
  if (!audio_.fifo) {
    audio_.fifo.reset(av_audio_fifo_alloc(e->sample_fmt, e->ch_layout.nb_channels, e->frame_size * 2));
    if (!audio_.fifo) throw std::bad_alloc();
  }
  AVAudioFifo* fifo = audio_.fifo.get();
  if (f) {
    if (av_audio_fifo_write(fifo, reinterpret_cast<void**>(f->extended_data), f->nb_samples) < f->nb_samples)
      throw std::bad_alloc();
    av_frame_unref(f);
  }
  while (av_audio_fifo_size(fifo) >= e->frame_size || (!f && av_audio_fifo_size(fifo) > 0)) {
    av::FramePtr chunk = soundFrame(e->sample_fmt, std::min(e->frame_size, av_audio_fifo_size(fifo)));
    av_audio_fifo_read(fifo, reinterpret_cast<void**>(chunk->extended_data), chunk->nb_samples);
    send(chunk.get());
  }
}

// Ends the input of a lane's steps at the end of the last frame that went
// in (or the clip's end) and takes out the rest.
void Run::closeChain(Lane& lane) {
  if (!lane.graph) return;
  double end = lane.chainEnd;
  if (r_.length) end = std::min(end, *r_.length);
  // Even the shortest clip keeps one picture.
  if (&lane == &video_) end = std::max(end, 1.0 / av_q2d(plan_.rate));
  const AVRational tb = &lane == &video_ ? lane.in->time_base : AVRational{1, lane.rate};
  lane.graph->close(std::llround(end / av_q2d(tb)));
  drain(lane);
}

// The clip's end: everything still in the steps and the encoder goes out.
void Run::finishLane(Lane& lane) {
  closeChain(lane);
  if (&lane == &audio_) limitSound(nullptr);
  muxer_.encode(lane.outIndex, lane.encoder.get(), nullptr);
}

void Run::go() {
  if (s_.duration > 0 && r_.start >= s_.duration)
    throw Failure{"Incorrect start: it lies beyond the end of the source"};
  setUp();
  seek();
  // Sound comes in bursts between the pictures, so its queue is longer.
  tasks_ = std::make_unique<TaskThread>(threads_.queuedPictures, 64);
  av::PacketPtr pkt = av::makePacket();
  AVFormatContext* fc = s_.format.get();
  ClockSplice splice(fc, {video_.active ? video_.in->index : -1, audio_.active ? audio_.in->index : -1});
  while (!allFinished() && !tasks_->failed()) {
    const int r = av_read_frame(fc, pkt.get());
    if (r < 0) {
      if (r != AVERROR_EOF) damaged_ = true;
      break;
    }
    watchdogBeat();
    splice.place(pkt.get());
    if (video_.active && !video_.timesFromOrder && pkt->stream_index == video_.in->index)
      video_.timesFromOrder = pkt->pts == AV_NOPTS_VALUE && pkt->dts != AV_NOPTS_VALUE;
    if (video_.active && video_.waitKey && pkt->stream_index == video_.in->index)
      video_.waitKey = !(pkt->flags & AV_PKT_FLAG_KEY);
    if (alpha_.in && pkt->stream_index == alpha_.in->index && !video_.finished)
      decodeAlpha(pkt.get());
    else if (video_.active && pkt->stream_index == video_.in->index && !video_.finished && !video_.waitKey)
      decode(video_, pkt.get());
    else if (audio_.active && pkt->stream_index == audio_.in->index && !audio_.finished)
      decode(audio_, pkt.get());
    av_packet_unref(pkt.get());
  }
  if (alpha_.in && !video_.finished) decodeAlpha(nullptr);
  for (Lane* lane : {&video_, &audio_}) {
    if (!lane->active) continue;
    if (!lane->finished) decode(*lane, nullptr);
    if (lane == &video_ && hasPending_) {
      // The start lies on the last picture: it is the one to show.
      hasPending_ = false;
      feedVideo(pending_.get(), 0);
    }
    tasks_->post(lane == &video_ ? TaskThread::Line::First : TaskThread::Line::Second,
                 [this, lane] { finishLane(*lane); });
  }
  tasks_->finish();
  if (video_.active ? video_.decoded == 0 : audio_.decoded == 0)
    throw Failure{video_.active ? "Unable to decode any picture from the source"
                                : "Unable to decode any sound from the source"};
  if (video_.active ? video_.encoded == 0 : audio_.fed == 0)
    throw Failure{"Incorrect start: it lies beyond the end of the source"};
  muxer_.finish();
  file_.keep();
  // A short or damaged source is converted as far as it goes; that is a
  // result, not a failure, so the note avoids the failure words.
  const double expected = std::max(0.0, std::min(s_.duration - r_.start, r_.length.value_or(1e18)));
  const double reached = std::max(video_.end, audio_.end);
  if (damaged_ || reached + 0.5 < expected)
    say("Note: the source is damaged or ends early (truncated); converted up to " + formatDuration(reached));
  muxer_.reportProgress(true);
  say(muxer_.summary());
}

}  // namespace

void transcode(const Request& r, Source& s) {
  Run run(r, s);
  run.go();
}

}  // namespace kiru::zentrix

extern "C" void zentrixTranscode(const kiru::zentrix::Request& r, kiru::zentrix::Source& s) {
  kiru::zentrix::transcode(r, s);
}
