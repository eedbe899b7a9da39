// The database workers' admission on its own: what a job is turned away for, and what not.

#include "backend/workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace qm::backendtest {
namespace {

using backend::Workers;
using namespace std::chrono_literals;

// A job that says when it ran, with `time` from now to its deadline.
Workers::Job signalling(std::promise<void>& ran, Workers::Clock::duration time) {
  Workers::Job job;
  job.run = [&ran] { ran.set_value(); };
  job.expire = [] {};
  job.deadline = Workers::Clock::now() + time;
  return job;
}

// Before the workers' threads are up nothing is held: a job pushed at once is taken and run,
// with one worker or several, every time.
TEST(Workers, AJobPushedRightAfterTheStartIsTaken) {
  for (const int count : {1, 4}) {
    SCOPED_TRACE(count);
    int taken = 0, ran = 0;
    constexpr int kStarts = 100;
    for (int i = 0; i < kStarts; ++i) {
      std::promise<void> done;
      Workers workers(count, 16);
      if (!workers.push(signalling(done, 4500ms))) continue;
      ++taken;
      ran += done.get_future().wait_for(10s) == std::future_status::ready;
    }
    EXPECT_EQ(taken, kStarts);
    EXPECT_EQ(ran, kStarts);
  }
}

// One worker answers one connection's requests in turn (a job that goes on while no other
// waits), each in about a millisecond, and reports once it has gone on for `chained`. With
// `stallAfter`, its request after that one does not end until release() (then it ends).
class Connection {
 public:
  Connection(Workers& workers, Workers::Clock::duration chained, bool stallAfter) {
    Workers::Job job;
    job.run = [this, &workers, chained, stallAfter] {
      const auto begun = Workers::Clock::now();
      while (!workers.othersWaiting() && !ending_) {
        const auto request = Workers::Clock::now();
        std::this_thread::sleep_for(1ms);  // the request's own work
        workers.answered(Workers::Clock::now() - request);
        if (Workers::Clock::now() - begun < chained || reported_) continue;
        reported_ = true;
        if (stallAfter) stalledSince_.set_value(Workers::Clock::now());
        chainedLong_.set_value();
        if (stallAfter) release_.get_future().wait();
      }
      ended_.set_value();
    };
    job.expire = [] {};
    job.deadline = Workers::Clock::now() + 4500ms;
    taken_ = workers.push(std::move(job));
  }
  // Ends the job before the workers go.
  ~Connection() {
    ending_ = true;
    if (!released_) release_.set_value();
    if (taken_) ended_.get_future().wait();
  }

  bool taken() const { return taken_; }
  // Waits until it has gone on for its time; false when that did not come within 20 s.
  bool awaitChainedLong() { return chainedLong_.get_future().wait_for(20s) == std::future_status::ready; }
  std::future<Workers::Clock::time_point> stalledSince() { return stalledSince_.get_future(); }
  void release() {
    ending_ = true;
    released_ = true;
    release_.set_value();
  }
  // Whether it gave its worker up (for a job that waited), within 20 s.
  bool awaitYield() {
    if (ended_.get_future().wait_for(20s) != std::future_status::ready) return false;
    taken_ = false;  // nothing left to wait for
    return true;
  }

 private:
  bool taken_ = false;
  bool reported_ = false;
  bool released_ = false;
  std::atomic<bool> ending_{false};
  std::promise<void> chainedLong_, ended_, release_;
  std::promise<Workers::Clock::time_point> stalledSince_;
};

// What a job may wait and run: with one worker held, it is turned away once what the worker
// holds has run 7/16 of this (the wait for the worker and the own run, with room to spare).
constexpr auto kTime = 1000ms;

// A connection answered for longer than a new job's time, request after quick request, holds
// its worker only for the request it answers: the job is taken, and the connection yields.
TEST(Workers, AConnectionAnsweredForLongInQuickRequestsDoesNotTurnAJobAway) {
  Workers workers(1, 16);
  Connection connection(workers, 3 * kTime / 2, false);
  ASSERT_TRUE(connection.taken());
  ASSERT_TRUE(connection.awaitChainedLong());
  std::promise<void> ran;
  ASSERT_TRUE(workers.push(signalling(ran, kTime)));
  EXPECT_TRUE(connection.awaitYield());
  EXPECT_EQ(ran.get_future().wait_for(20s), std::future_status::ready);
}

// Beside it: the same connection whose request then hangs (a database that stopped
// answering) turns the job away at once, as a worker held from the start would.
TEST(Workers, ARequestThatHangsAfterQuickOnesTurnsAJobAway) {
  Workers workers(1, 16);
  Connection connection(workers, 50ms, true);
  ASSERT_TRUE(connection.taken());
  ASSERT_TRUE(connection.awaitChainedLong());
  // The hang has lasted more than the 7/16 of the job's time that turns it away.
  std::this_thread::sleep_until(connection.stalledSince().get() + kTime * 9 / 16);
  std::promise<void> ran;
  EXPECT_FALSE(workers.push(signalling(ran, kTime)));
  connection.release();
}

}  // namespace
}  // namespace qm::backendtest
