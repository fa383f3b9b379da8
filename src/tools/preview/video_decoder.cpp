/*
 * Decodes the video lane on its own thread. run takes packets from the buffer and feeds the codec,
 * and receive drains the codec's pictures into the frame queue with their times in seconds,
 * calling pictureReady after each push. Pictures that end before the start second are held instead
 * of queued, and the newest held one is queued only if nothing later arrives. Each picture's
 * lateness against the clock switches the codec's skip_frame. open must succeed before start; stop
 * sets the flag and joins.
 */
#include "tools/preview/video_decoder.h"

namespace kiru::player {
namespace {
// Behind the clock by more than this, reference-free frames are skipped;
// back within the second bound, everything is decoded again.
constexpr double SkipWhenLate = 0.15;
// Between the two bounds the current skip setting stays as it is, so the decoder does not flip
// back and forth on every picture.
constexpr double DecodeAllWhenLate = 0.04;
}  // namespace

VideoDecoder::VideoDecoder(const MediaInput& input, double startSecond)
    : input_(input), stream_(input.videoStream()), startSecond_(startSecond) {
  AVRational rate = stream_->avg_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) rate = stream_->r_frame_rate;
  // For example, 25/1 gives 0.04 s and 30000/1001 gives about 0.0334 s. With no usable rate it
  // falls back to 0.04 s, and a rate slower than one frame per second is capped at 1 s.
  frameSeconds_ = (rate.num > 0 && rate.den > 0) ? av_q2d(av_inv_q(rate)) : 0.04;
  if (frameSeconds_ > 1.0) frameSeconds_ = 1.0;
}

VideoDecoder::~VideoDecoder() { stop(); }

bool VideoDecoder::open(std::string& error) {
  const AVCodec* decoder = avcodec_find_decoder(stream_->codecpar->codec_id);
  codec_.reset(avcodec_alloc_context3(decoder));
  if (!codec_ || avcodec_parameters_to_context(codec_.get(), stream_->codecpar) < 0) {
    error = "cannot set up the video decoder";
    return false;
  }
  codec_->pkt_timebase = stream_->time_base;
  codec_->thread_count = 0;  // as many as the machine has
  if (avcodec_open2(codec_.get(), decoder, nullptr) < 0) {
    error = "cannot open the video decoder";
    return false;
  }
  return true;
}

void VideoDecoder::start(PacketBuffer& buffer, FrameQueue& queue, const PlaybackClock& clock,
                         std::function<void()> pictureReady) {
  thread_ = std::thread(
      [this, &buffer, &queue, &clock, ready = std::move(pictureReady)] { run(buffer, queue, clock, ready); });
}

void VideoDecoder::stop() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
}

void VideoDecoder::run(PacketBuffer& buffer, FrameQueue& queue, const PlaybackClock& clock,
                       const std::function<void()>& pictureReady) {
  bool draining = false;
  while (!stopping_ && !draining) {
    av::PacketPtr packet;
    // End and Empty both start draining: a null packet tells the codec to flush its remaining
    // pictures.
    switch (buffer.take(Lane::Video, packet, true)) {
      case Take::Aborted:
        return;
      case Take::End:
      case Take::Empty:
        draining = true;
        avcodec_send_packet(codec_.get(), nullptr);
        break;
      case Take::Packet:
        // A damaged packet is only skipped; the decoder goes on with the next.
        if (avcodec_send_packet(codec_.get(), packet.get()) == AVERROR(EAGAIN)) {
          // When the codec is full, its pictures are drained first and the same packet is sent
          // again. The second send's result is not checked.
          if (!receive(queue, clock, pictureReady)) return;
          avcodec_send_packet(codec_.get(), packet.get());
        }
        break;
    }
    if (!receive(queue, clock, pictureReady)) return;
  }
  // This case means every decoded picture ended at or before the start second.
  if (!queuedAny_ && held_) {
    // Started at or past the last picture: show the last one there is.
    if (!queue.push({std::move(held_), heldPts_})) return;
    pictureReady();
  }
  // The extra pictureReady wakes the main loop so it can see the queue drained.
  queue.finish();
  pictureReady();
}

bool VideoDecoder::receive(FrameQueue& queue, const PlaybackClock& clock, const std::function<void()>& pictureReady) {
  for (;;) {
    av::FramePtr frame = av::makeFrame();
    const int rc = avcodec_receive_frame(codec_.get(), frame.get());
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
    // A decode error ends only this batch of pictures; the thread goes on with the next packet.
    if (rc < 0) return true;
    // Without a timestamp the picture is placed one frame time after the previous one.
    double pts = frame->best_effort_timestamp != AV_NOPTS_VALUE
                     ? input_.secondsOf(frame->best_effort_timestamp, stream_->time_base)
                     : lastPts_ + frameSeconds_;
    lastPts_ = pts;
    double duration = frameSeconds_;
    if (frame->pkt_duration > 0) duration = frame->pkt_duration * av_q2d(stream_->time_base);
    // With start 10, pts 9.96 and duration 0.04, the end is 10.0, which is at most 10.000001, so
    // the picture is held. The 1e-6 absorbs rounding in the seconds conversion.
    if (pts + duration <= startSecond_ + 1e-6) {
      held_ = std::move(frame);
      heldPts_ = pts;
      continue;
    }
    // At 0.2 s late, non-reference frames are skipped; at 0.1 s the setting is left unchanged;
    // below 0.04 s every frame is decoded again.
    const double late = clock.now() - pts;
    if (late > SkipWhenLate) {
      codec_->skip_frame = AVDISCARD_NONREF;
    } else if (late < DecodeAllWhenLate) {
      codec_->skip_frame = AVDISCARD_DEFAULT;
    }
    held_.reset();
    queuedAny_ = true;
    // A failed push means the queue was aborted, and the thread ends.
    if (!queue.push({std::move(frame), pts})) return false;
    pictureReady();
  }
}

}  // namespace kiru::player
