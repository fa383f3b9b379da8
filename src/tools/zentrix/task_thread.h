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
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace kiru::zentrix {

// How many threads the picture decoder gets beside the task thread: what was
// asked for, but no more than the cores the task thread leaves (all of those
// when nothing was asked). Frame threads that outnumber the cores wait on
// each other's rows: on two cores, three of them cost a conversion more time
// than decoding on one thread beside the tasks.
int decodingThreads(int requested, int cores);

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
