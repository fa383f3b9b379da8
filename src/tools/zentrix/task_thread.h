// A thread that runs tasks in order from short queues, so the picture and
// sound steps and their encoders work beside the decoding.
//
// It serves two lines of tasks. The first line runs on the thread. The
// second (the sound, which never holds a conversion up) runs on the thread
// when the first line has nothing to do, or on the thread that posts, while
// it would otherwise wait for room. So the work takes two threads only when
// the thread is the busy one, and the decoding is not crowded off the cores
// by a third. Each line's tasks run in order, one at a time.
//
// A failure in a task is kept and handed back to the caller; later tasks are
// then skipped.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace kiru::zentrix {

// The threads beside the task thread: the picture decoder's frame threads
// and the picture steps' slice threads (the scaler's helpers, which work only
// while the task thread scales). Each gets no more than the cores beside the
// task thread; the decoding gets what was asked for within that (all of them
// when nothing was). Threads that outnumber the cores wait on each other: on
// two cores, three frame threads and two scaler slices cost a PAL or full HD
// conversion 4 to 15 % more CPU time than one decoding thread beside the task
// thread, for the same or a longer wall time. A picture beyond full HD keeps
// the frame threads asked for: its decoding outweighs all the rest, and there
// they pay for their waits.
struct ThreadShares {
  int decoding = 1;
  int steps = 1;
  size_t queuedPictures = 8;  // decoded pictures waiting for the picture steps, at most
};
ThreadShares shareCores(int requested, int cores, int sourceWidth, int sourceHeight);

// Beyond full HD a decoded picture is big (27 MB at 4096x2160 in 10 bits),
// and what holds pictures multiplies it: each frame thread of the decoder
// about three (its own picture, its context's, the references it waits
// on), each picture queued for the steps one. Fewer frame threads and a
// shorter queue keep a 2160p source of any depth under 300 MB at its peak
// (from 450 MB); the output is the same, only slower to come.
ThreadShares boundPictureMemory(ThreadShares shares, int64_t pictureBytes);

class TaskThread {
 public:
  enum class Line { First, Second };

  TaskThread(size_t firstCapacity, size_t secondCapacity);
  ~TaskThread();
  TaskThread(const TaskThread&) = delete;
  TaskThread& operator=(const TaskThread&) = delete;

  // Waits while the line is full, running second-line tasks meanwhile.
  // Rethrows a failure of an earlier task.
  void post(Line line, std::function<void()> task);
  // Waits until every task of both lines has run, running second-line tasks
  // meanwhile; rethrows a failure.
  void finish();
  bool failed();

 private:
  struct Queue {
    std::deque<std::function<void()>> tasks;
    size_t capacity;
    bool running = false;  // one of its tasks is being run
  };

  void loop();
  Queue& queue(Line line) { return line == Line::First ? first_ : second_; }
  // Takes the next task of the queue and runs it unlocked; false when there
  // is none it may take now.
  bool runNext(Queue& q, std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable changed_;
  Queue first_, second_;
  bool stopping_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace kiru::zentrix
