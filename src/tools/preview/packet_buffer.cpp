/*
 * Two bounded deques, one per lane, share one mutex and one condition variable, so every waiter
 * (demuxer or either decoder) is woken by any change and rechecks its own condition. The demuxer
 * calls push, the decoders call take, and finish, abort and closeLane release whoever is blocked.
 */
#include "tools/preview/packet_buffer.h"

namespace kiru::player {
namespace {
constexpr std::size_t AudioPackets = 256;
constexpr std::size_t VideoPackets = 96;
constexpr std::size_t OverflowFactor = 8;
}  // namespace

PacketBuffer::PacketBuffer(bool hasAudio, bool hasVideo) {
  queue(Lane::Audio).present = hasAudio;
  queue(Lane::Audio).capacity = AudioPackets;
  queue(Lane::Video).present = hasVideo;
  queue(Lane::Video).capacity = VideoPackets;
}

// Called with the mutex held. With video capacity 96: below 96 the lane never waits; from 96 on it
// waits unless audio is present and empty; at 96 × 8 = 768 it always waits.
bool PacketBuffer::mustWait(Lane lane) {
  const Queue& mine = queue(lane);
  const Queue& other = queue(lane == Lane::Audio ? Lane::Video : Lane::Audio);
  if (mine.packets.size() >= mine.capacity * OverflowFactor) return true;
  if (mine.packets.size() < mine.capacity) return false;
  const bool otherStarving = other.present && other.packets.empty();
  return !otherStarving;
}

void PacketBuffer::closeLane(Lane lane) {
  std::lock_guard lock(mutex_);
  queue(lane).present = false;
  queue(lane).packets.clear();
  changed_.notify_all();
}

bool PacketBuffer::push(Lane lane, av::PacketPtr packet) {
  std::unique_lock lock(mutex_);
  // A closed or absent lane drops the packet but still reports success, so the demuxer keeps
  // reading.
  if (!queue(lane).present) return !aborted_;
  changed_.wait(lock, [&] { return aborted_ || !mustWait(lane); });
  if (aborted_) return false;
  queue(lane).packets.push_back(std::move(packet));
  changed_.notify_all();
  return true;
}

void PacketBuffer::finish() {
  std::lock_guard lock(mutex_);
  finished_ = true;
  changed_.notify_all();
}

void PacketBuffer::abort() {
  std::lock_guard lock(mutex_);
  aborted_ = true;
  changed_.notify_all();
}

bool PacketBuffer::finished() const {
  std::lock_guard lock(mutex_);
  return finished_;
}

Take PacketBuffer::take(Lane lane, av::PacketPtr& out, bool wait) {
  std::unique_lock lock(mutex_);
  Queue& q = queue(lane);
  if (wait) {
    changed_.wait(lock, [&] { return aborted_ || finished_ || !q.packets.empty(); });
  }
  // Checked before the queue, so packets still queued after abort are never handed out; End comes
  // only once the lane is empty.
  if (aborted_) return Take::Aborted;
  if (q.packets.empty()) return finished_ ? Take::End : Take::Empty;
  out = std::move(q.packets.front());
  q.packets.pop_front();
  changed_.notify_all();
  return Take::Packet;
}

}  // namespace kiru::player
