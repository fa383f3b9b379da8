/*
 * Splits cores and picture memory among the decoder's and the steps' threads, and runs tasks from
 * two bounded queues on one worker thread. All queue state sits under one mutex, and every change
 * is announced on one condition variable. The worker prefers the first queue, while callers of
 * post and finish run second-queue tasks themselves as they wait. Only the first exception of a
 * task is kept.
 */
#include "task_thread.h"

#include <algorithm>
#include <cstdint>

namespace kiru::zentrix {

// E.g. 4 cores with nothing requested: spare 3, decoding 3; a 1920x1080 source asking for 8 gets
// 3, a 3840x2160 one keeps 8.
ThreadShares shareCores(int requested, int cores, int sourceWidth, int sourceHeight) {
  const int spare = std::max(1, cores - 1);
  const bool beyondFullHd = int64_t(sourceWidth) * sourceHeight > int64_t(1920) * 1088;
  int decoding = requested > 0 ? requested : spare;
  if (!beyondFullHd) decoding = std::min(decoding, spare);
  return {decoding, spare};
}

// E.g. a 24 MiB picture: 128 / (3 × 24) gives 1 frame thread, 48 / 24 a queue of 2; a size of zero
// or less leaves the shares unchanged.
ThreadShares boundPictureMemory(ThreadShares shares, int64_t pictureBytes) {
  constexpr int64_t FrameThreadBudget = int64_t(128) << 20, QueueBudget = int64_t(48) << 20;
  constexpr int64_t PicturesPerFrameThread = 3;
  if (pictureBytes <= 0) return shares;
  const int64_t threads = FrameThreadBudget / (PicturesPerFrameThread * pictureBytes);
  shares.decoding = int(std::clamp<int64_t>(threads, 1, shares.decoding));
  shares.queuedPictures = size_t(std::clamp<int64_t>(QueueBudget / pictureBytes, 1, int64_t(shares.queuedPictures)));
  return shares;
}

TaskThread::TaskThread(size_t firstCapacity, size_t secondCapacity)
    : first_{{}, firstCapacity}, second_{{}, secondCapacity}, thread_([this] { loop(); }) {}

TaskThread::~TaskThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Queued tasks are dropped unrun; the join waits only for a task the worker is running.
    first_.tasks.clear();
    second_.tasks.clear();
  }
  changed_.notify_all();
  thread_.join();
}

bool TaskThread::runNext(Queue& q, std::unique_lock<std::mutex>& lock) {
  if (q.tasks.empty() || q.running || stopping_) return false;
  std::function<void()> task = std::move(q.tasks.front());
  q.tasks.pop_front();
  q.running = true;
  // After a failure a taken task is dropped unrun but still reported as run, so waiters keep
  // emptying the queues.
  const bool skip = bool(failure_);
  lock.unlock();
  changed_.notify_all();
  std::exception_ptr caught;
  if (!skip) {
    try {
      task();
    } catch (...) {
      caught = std::current_exception();
    }
  }
  task = nullptr;  // free what the task held before taking the lock again
  lock.lock();
  q.running = false;
  if (caught && !failure_) failure_ = caught;
  changed_.notify_all();
  return true;
}

void TaskThread::loop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (!runNext(first_, lock) && !runNext(second_, lock))
      changed_.wait(lock,
                    [&] { return stopping_ || !first_.tasks.empty() || (!second_.tasks.empty() && !second_.running); });
  }
}

void TaskThread::post(Line line, std::function<void()> task) {
  Queue& q = queue(line);
  std::unique_lock lock(mutex_);
  // Running second-line tasks here also frees room when the full line is the second.
  while (q.tasks.size() >= q.capacity && !failure_)
    if (!runNext(second_, lock)) changed_.wait(lock);
  if (failure_) std::rethrow_exception(failure_);
  q.tasks.push_back(std::move(task));
  lock.unlock();
  changed_.notify_all();
}

void TaskThread::finish() {
  std::unique_lock lock(mutex_);
  auto done = [&] { return first_.tasks.empty() && !first_.running && second_.tasks.empty() && !second_.running; };
  while (!done())
    if (!runNext(second_, lock)) changed_.wait(lock);
  if (failure_) std::rethrow_exception(failure_);
}

bool TaskThread::failed() {
  std::lock_guard lock(mutex_);
  return bool(failure_);
}

}  // namespace kiru::zentrix
