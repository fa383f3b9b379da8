// The clock that paces the picture. With sound it is the sound's own clock
// (what the audio device has consumed); without sound it is the wall clock.
// Both count seconds on the source's timeline and stand still until they are
// first set running.
#pragma once

#include <chrono>
#include <mutex>

namespace kiru::player {

class PlaybackClock {
 public:
  virtual ~PlaybackClock() = default;
  virtual void setPaused(bool paused) = 0;
  virtual double now() const = 0;
};

class WallClock final : public PlaybackClock {
 public:
  explicit WallClock(double startSecond) : frozen_(startSecond) {}
  void setPaused(bool paused) override {
    std::lock_guard lock(mutex_);
    if (paused == !running_) return;
    if (paused) {
      frozen_ = positionLocked();
    } else {
      since_ = std::chrono::steady_clock::now();
    }
    running_ = !paused;
  }
  double now() const override {
    std::lock_guard lock(mutex_);
    return positionLocked();
  }

 private:
  double positionLocked() const {
    if (!running_) return frozen_;
    const std::chrono::duration<double> run = std::chrono::steady_clock::now() - since_;
    return frozen_ + run.count();
  }

  mutable std::mutex mutex_;
  double frozen_;
  bool running_ = false;
  std::chrono::steady_clock::time_point since_;
};

}  // namespace kiru::player
