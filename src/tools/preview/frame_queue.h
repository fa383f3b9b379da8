// Decoded pictures waiting for their moment, oldest first. Bounded, so the
// decoder runs only a few pictures ahead of the screen.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

#include "tools/av_ptr.h"

namespace kiru::player {

struct Picture {
  av::FramePtr frame;
  double pts = 0.0;  // seconds on the source's timeline
};

class FrameQueue {
 public:
  explicit FrameQueue(std::size_t capacity) : capacity_(capacity) {}

  // Blocks while full; false once aborted.
  bool push(Picture picture) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return aborted_ || pictures_.size() < capacity_; });
    if (aborted_) return false;
    pictures_.push_back(std::move(picture));
    return true;
  }
  void finish() {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  void abort() {
    std::lock_guard lock(mutex_);
    aborted_ = true;
    changed_.notify_all();
  }
  std::size_t size() const {
    std::lock_guard lock(mutex_);
    return pictures_.size();
  }
  // Timestamp of the picture at `index`, if there is one.
  bool ptsAt(std::size_t index, double& pts) const {
    std::lock_guard lock(mutex_);
    if (index >= pictures_.size()) return false;
    pts = pictures_[index].pts;
    return true;
  }
  Picture pop() {
    std::lock_guard lock(mutex_);
    Picture front = std::move(pictures_.front());
    pictures_.pop_front();
    changed_.notify_all();
    return front;
  }
  // No picture will come any more.
  bool drained() const {
    std::lock_guard lock(mutex_);
    return finished_ && pictures_.empty();
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Picture> pictures_;
  std::size_t capacity_;
  bool finished_ = false;
  bool aborted_ = false;
};

}  // namespace kiru::player
