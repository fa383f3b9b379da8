// Decodes the video stream on its own thread into the frame queue, from the
// start second on. When the pictures fall behind the clock it lets the codec
// skip non-reference frames until it has caught up.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "tools/av_ptr.h"
#include "tools/preview/frame_queue.h"
#include "tools/preview/media_input.h"
#include "tools/preview/packet_buffer.h"
#include "tools/preview/playback_clock.h"

namespace kiru::player {

class VideoDecoder {
 public:
  VideoDecoder(const MediaInput& input, double startSecond);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  bool open(std::string& error);
  // `clock` tells how late the pictures are; `pictureReady` is called from
  // the decoder thread after a picture was queued.
  void start(PacketBuffer& buffer, FrameQueue& queue, const PlaybackClock& clock, std::function<void()> pictureReady);
  void stop();

 private:
  void run(PacketBuffer& buffer, FrameQueue& queue, const PlaybackClock& clock,
           const std::function<void()>& pictureReady);
  bool receive(FrameQueue& queue, const PlaybackClock& clock, const std::function<void()>& pictureReady);

  const MediaInput& input_;
  AVStream* stream_;
  double startSecond_;
  double frameSeconds_;
  av::CodecPtr codec_;
  av::FramePtr held_;  // the newest picture before the start, shown if no later one comes
  double heldPts_ = 0.0;
  double lastPts_ = 0.0;
  bool queuedAny_ = false;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace kiru::player
