// A thread that runs tasks in order from a short queue, so the picture
// steps and the video encoder work beside the decoding. A failure in a task
// is kept and handed back to the caller; later tasks are then skipped.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace kiru::zentrix {

class TaskThread {
 public:
  explicit TaskThread(size_t capacity);
  ~TaskThread();
  TaskThread(const TaskThread&) = delete;
  TaskThread& operator=(const TaskThread&) = delete;

  // Waits while the queue is full. Rethrows a failure of an earlier task.
  void post(std::function<void()> task);
  // Waits until every task has run; rethrows a failure.
  void finish();
  bool failed();

 private:
  void loop();

  const size_t capacity_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> tasks_;
  bool busy_ = false, stopping_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace kiru::zentrix
