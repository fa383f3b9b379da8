// Packets read ahead by the demuxer for the audio and the video decoder.
// Each lane is bounded; a full lane may still grow (up to a hard limit) while
// the other lane's consumer starves, so a badly interleaved file cannot stall
// playback on a full queue that nobody is draining.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>

#include "tools/av_ptr.h"

namespace kiru::player {

enum class Lane { Audio = 0, Video = 1 };

enum class Take { Packet, Empty, End, Aborted };

class PacketBuffer {
 public:
  PacketBuffer(bool hasAudio, bool hasVideo);

  // Nobody takes from this lane any more: its packets are dropped.
  void closeLane(Lane lane);
  // Blocks while the lane is full; false once aborted.
  bool push(Lane lane, av::PacketPtr packet);
  // The demuxer reached the end: takers get End after the queued packets.
  void finish();
  // Wakes everyone; every later call returns at once.
  void abort();
  Take take(Lane lane, av::PacketPtr& out, bool wait);
  bool finished() const;

 private:
  struct Queue {
    std::deque<av::PacketPtr> packets;
    std::size_t capacity = 0;
    bool present = false;
  };
  Queue& queue(Lane lane) { return lanes_[static_cast<int>(lane)]; }
  bool mustWait(Lane lane);

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::array<Queue, 2> lanes_;
  bool finished_ = false;
  bool aborted_ = false;
};

}  // namespace kiru::player
