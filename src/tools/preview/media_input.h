// The opened source: its chosen audio and video streams, the seek to the
// start second, and the demuxer thread that feeds the packet buffer.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "tools/av_ptr.h"
#include "tools/preview/packet_buffer.h"

namespace kiru::player {

class MediaInput {
 public:
  // Nothing when the file cannot be played; `error` then says why.
  static std::unique_ptr<MediaInput> open(const std::string& path, double startSecond, std::string& error);
  ~MediaInput();
  MediaInput(const MediaInput&) = delete;
  MediaInput& operator=(const MediaInput&) = delete;

  AVStream* audioStream() const { return audio_; }
  AVStream* videoStream() const { return video_; }
  // Quarter turns clockwise that show the video upright (its rotation tag).
  int videoQuarterTurns() const;
  // Seconds on the source's own timeline, counted from its first moment.
  double secondsOf(int64_t timestamp, AVRational timeBase) const;

  void start(PacketBuffer& buffer);
  void stop();

 private:
  MediaInput() = default;
  void demux(PacketBuffer& buffer);
  static int interrupted(void* self);

  av::InputPtr format_;
  AVStream* audio_ = nullptr;
  AVStream* video_ = nullptr;
  double origin_ = 0.0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace kiru::player
