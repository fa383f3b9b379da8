// The sound: decodes the audio stream inside SDL's audio callback, converts
// it to the device's format and keeps one continuous timeline from the start
// second on (gaps become silence, overlaps are cut). What the device has
// consumed is the clock the picture follows.
//
// Without a sound device SDL's dummy driver takes over; it consumes at its
// own uneven pace, so there the callback holds the timeline to the wall clock
// (waiting when early, skipping when late) and the clock stays real time.
// Should not even the dummy device open, the clock runs on the wall clock.
//
// Opening a device can take a while (a sound server that does not answer,
// a driver that gives up), so it happens on a thread of its own while the
// first picture is decoded and drawn.
#pragma once

#include <SDL.h>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/av_ptr.h"
#include "tools/preview/media_input.h"
#include "tools/preview/packet_buffer.h"
#include "tools/preview/playback_clock.h"

namespace kiru::player {

class AudioOutput final : public PlaybackClock {
 public:
  AudioOutput(const MediaInput& input, double startSecond, PacketBuffer& buffer);
  ~AudioOutput() override;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // The decoder; false when the stream cannot be decoded.
  bool open(std::string& error);
  // Starts opening the sound device in the background.
  void beginOpeningDevice();
  // True once the opening has ended, one way or the other.
  bool deviceSettled() const { return settled_; }
  // Waits for that; false (with the reason) when no device opened at all.
  bool finishOpeningDevice(std::string& error);
  bool onDummyDevice() const { return dummy_; }

  void setPaused(bool paused) override;
  double now() const override;

 private:
  using Clock = std::chrono::steady_clock;

  bool openDevice(std::string& error);
  double wallPositionLocked() const;
  static void SDLCALL callback(void* self, Uint8* stream, int length);
  void fill(int16_t* out, int64_t frames);
  void holdToWallClock();
  bool decodeMore();
  bool append(const AVFrame* frame);
  bool matchResampler(const AVFrame* frame);
  int64_t pendingFrames() const;

  const MediaInput& input_;
  AVStream* stream_;
  double start_;
  PacketBuffer& buffer_;
  av::CodecPtr codec_;
  av::SwrPtr resampler_;
  int resamplerRate_ = 0;
  int resamplerFormat_ = -1;
  AVChannelLayout resamplerLayout_{};

  std::thread opener_;
  std::string openError_;
  bool deviceOpened_ = false;
  std::atomic<bool> settled_{false};
  SDL_AudioDeviceID device_ = 0;
  bool dummy_ = false;
  int rate_ = 0;
  int channels_ = 0;
  int64_t bufferFrames_ = 0;

  // Owned by the callback (or by the GUI thread while the device is paused).
  std::vector<int16_t> pending_;
  int64_t pendingRead_ = 0;   // frames of pending_ already used
  int64_t pendingStart_ = 0;  // timeline frame of the first unused one
  int64_t next_ = 0;          // timeline frame the device gets next
  bool flushed_ = false;
  Clock::time_point paceOrigin_;
  int64_t paceOriginFrame_ = 0;

  // The clock, shared between the callback and the picture.
  mutable std::mutex clockMutex_;
  bool running_ = false;
  double frozen_;
  int64_t handedOut_ = 0;  // timeline frames given to the device so far
  Clock::time_point handedAt_;
  mutable double lastReported_;
};

}  // namespace kiru::player
