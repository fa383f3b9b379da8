#include "task_thread.h"

namespace kiru::zentrix {

TaskThread::TaskThread(size_t capacity) : capacity_(capacity), thread_([this] { loop(); }) {}

TaskThread::~TaskThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    tasks_.clear();
  }
  changed_.notify_all();
  thread_.join();
}

void TaskThread::loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
    if (stopping_) return;
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    busy_ = true;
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
    busy_ = false;
    if (caught && !failure_) failure_ = caught;
    changed_.notify_all();
  }
}

void TaskThread::post(std::function<void()> task) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return tasks_.size() < capacity_ || failure_; });
  if (failure_) std::rethrow_exception(failure_);
  tasks_.push_back(std::move(task));
  lock.unlock();
  changed_.notify_all();
}

void TaskThread::finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return tasks_.empty() && !busy_; });
  if (failure_) std::rethrow_exception(failure_);
}

bool TaskThread::failed() {
  std::lock_guard lock(mutex_);
  return bool(failure_);
}

}  // namespace kiru::zentrix
