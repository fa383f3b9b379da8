// The task thread behind a conversion: each line keeps its order, the sound
// line runs on the poster while the picture line is full, and a failure on
// either thread reaches the caller.
#include "tools/zentrix/task_thread.h"

#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using kiru::zentrix::TaskThread;
using Line = TaskThread::Line;

TEST(ShareCores, EachGetsNoMoreThanTheCoresBesideTheTaskThreadButDecodingBeyondFullHdGetsWhatWasAsked) {
  struct Case {
    int requested, cores, width, height, decoding, steps;
  } cases[] = {
      {3, 8, 720, 576, 3, 7},   {3, 4, 720, 576, 3, 3},    {3, 3, 720, 576, 2, 2},   {3, 2, 720, 576, 1, 1},
      {3, 1, 720, 576, 1, 1},   {1, 8, 720, 576, 1, 7},    {0, 8, 720, 576, 7, 7},   {0, 2, 720, 576, 1, 1},
      {0, 1, 720, 576, 1, 1},   {-1, 4, 720, 576, 3, 3},   {3, 0, 720, 576, 1, 1},   {3, 2, 1920, 1088, 1, 1},
      {3, 2, 1920, 1090, 3, 1}, {3, 2, 3840, 2160, 3, 1},  {0, 2, 3840, 2160, 1, 1}, {3, 8, 3840, 2160, 3, 7},
      {3, 2, 0, 0, 1, 1},       {3, 2, -3840, 2160, 1, 1},
  };
  for (const Case& c : cases) {
    const kiru::zentrix::ThreadShares shares = kiru::zentrix::shareCores(c.requested, c.cores, c.width, c.height);
    const std::string at = "requested " + std::to_string(c.requested) + ", cores " + std::to_string(c.cores) + ", " +
                           std::to_string(c.width) + "x" + std::to_string(c.height);
    EXPECT_EQ(shares.decoding, c.decoding) << at;
    EXPECT_EQ(shares.steps, c.steps) << at;
  }
}

// Big pictures get fewer frame threads and a shorter queue; pictures up to
// full HD keep what the cores gave them.
TEST(ShareCores, BigPicturesGetFewerFrameThreadsAndAShorterQueue) {
  struct Case {
    const char* source;
    int64_t pictureBytes;
    int decoding;
    size_t queued;
  } cases[] = {
      {"unknown format", 0, 3, 8},
      {"PAL", 720 * 576 * 3 / 2, 3, 8},
      {"full HD", 1920 * 1080 * 3 / 2, 3, 8},
      {"2160p 8-bit", 4096 * 2160 * 3 / 2, 3, 3},
      {"2160p 10-bit", 4096 * 2160 * 3, 1, 1},
      {"4320p 10-bit", 7680 * 4320 * 3, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    const kiru::zentrix::ThreadShares shares = kiru::zentrix::boundPictureMemory({3, 1, 8}, c.pictureBytes);
    EXPECT_EQ(shares.decoding, c.decoding);
    EXPECT_EQ(shares.steps, 1);
    EXPECT_EQ(shares.queuedPictures, c.queued);
  }
}

TEST(TaskThread, EachLineRunsInOrderAndFinishWaitsForBoth) {
  TaskThread tasks(2, 3);
  std::vector<int> first, second;  // each written by one task at a time only
  std::atomic<int> overlap{0}, running{0};
  auto firstTask = [&](int i) { return [&first, i] { first.push_back(i); }; };
  auto secondTask = [&](int i) {
    return [&, i] {
      if (running.fetch_add(1) > 0) ++overlap;
      second.push_back(i);
      std::this_thread::yield();
      running.fetch_sub(1);
    };
  };
  for (int i = 0; i < 200; ++i) {
    tasks.post(Line::First, firstTask(i));
    tasks.post(Line::Second, secondTask(i));
  }
  tasks.finish();
  std::vector<int> expected(200);
  for (int i = 0; i < 200; ++i) expected[size_t(i)] = i;
  EXPECT_EQ(first, expected);
  EXPECT_EQ(second, expected);
  EXPECT_EQ(overlap, 0) << "two tasks of the sound line ran at once";
}

TEST(TaskThread, PosterRunsSecondLineWhileFirstIsFull) {
  TaskThread tasks(1, 8);
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  tasks.post(Line::First, [released] { released.wait(); });  // holds the thread
  tasks.post(Line::First, [] {});                            // fills the line
  std::thread::id ranOn;
  tasks.post(Line::Second, [&] {
    ranOn = std::this_thread::get_id();
    release.set_value();
  });
  // No room on the first line: the poster runs the waiting sound task, which
  // lets the thread go on, and then finds room.
  tasks.post(Line::First, [] {});
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  tasks.finish();
}

TEST(TaskThread, ThreadRunsSecondLineWhenFirstIsIdle) {
  TaskThread tasks(4, 4);
  std::promise<std::thread::id> ranOn;
  tasks.post(Line::Second, [&] { ranOn.set_value(std::this_thread::get_id()); });
  std::future<std::thread::id> id = ranOn.get_future();
  ASSERT_EQ(id.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_NE(id.get(), std::this_thread::get_id());
  tasks.finish();
}

TEST(TaskThread, FailureOfEitherLineReachesTheCallerAndSkipsTheRest) {
  for (const Line failing : {Line::First, Line::Second}) {
    TaskThread tasks(2, 2);
    std::atomic<int> ranAfter{0};
    tasks.post(failing, [] { throw std::runtime_error("disk full"); });
    bool thrown = false;
    try {
      for (int i = 0; i < 50; ++i) tasks.post(Line::First, [&] { ++ranAfter; }), tasks.post(Line::Second, [] {});
      tasks.finish();
    } catch (const std::runtime_error& e) {
      thrown = std::string(e.what()) == "disk full";
    }
    EXPECT_TRUE(thrown);
    EXPECT_TRUE(tasks.failed());
    EXPECT_LT(ranAfter, 50);
  }
}

TEST(TaskThread, DroppedWithTasksQueuedRunsNoneOfThemAndWaitsForTheRunningOne) {
  // A failed conversion drops the thread with work still queued: the queued
  // tasks of both lines are let go unrun, and the task being run ends before
  // the thread does.
  std::promise<void> started, dropped;
  std::shared_future<void> queueDropped = dropped.get_future().share();
  std::atomic<bool> runningEnded{false};
  std::atomic<int> ran{0};
  {
    TaskThread tasks(4, 4);
    tasks.post(Line::First, [&, queueDropped] {
      started.set_value();
      // Bounded only so that a thread that runs its queue first fails the
      // checks below instead of hanging.
      queueDropped.wait_for(std::chrono::seconds(30));
      runningEnded = true;
    });
    started.get_future().wait();  // the thread is in that task: nothing else can run
    // Held by the queued tasks alone: its last copy goes when they are dropped.
    auto token = std::shared_ptr<int>(new int(0), [&](int* p) {
      delete p;
      dropped.set_value();
    });
    for (int i = 0; i < 3; ++i) {
      tasks.post(Line::First, [&ran, token] { ++ran; });
      tasks.post(Line::Second, [&ran, token] { ++ran; });
    }
    token.reset();
  }
  EXPECT_TRUE(runningEnded);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(queueDropped.wait_for(std::chrono::seconds(0)), std::future_status::ready);
}
