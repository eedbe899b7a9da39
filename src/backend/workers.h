#pragma once
// Threads that answer requests waiting for the database, with a bounded queue in front. A
// job goes straight to the worker that fell idle last, whose caches are still warm.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qm::backend {

class Workers {
 public:
  using Clock = std::chrono::steady_clock;
  struct Job {
    std::function<void()> run;
    std::function<void()> expire;  // on the loop's thread: the job waited too long
    // When the request's first byte was taken: the start of the one time it is allowed,
    // from arrival to answer, whatever part of it is spent queued here or in a database call.
    Clock::time_point arrived;
    Clock::time_point queued;
  };

  Workers(int count, int maxWaiting);
  ~Workers();

  // False when the queue is full or the workers are stopping. An answer that needs no
  // database call (a page already in memory) is best given on the loop before a job is
  // made at all.
  bool push(Job job);
  // The jobs queued before `before`, taken off the queue.
  std::vector<Job> takeExpired(Clock::time_point before);
  // Drops the waiting jobs and waits until `deadline` for the running ones; false when one
  // still runs (its thread is left behind).
  bool shutdown(Clock::time_point deadline);

 private:
  struct Worker {
    std::condition_variable wake;
    bool handed = false;  // `job` holds a job for this worker
    Job job;
  };
  struct State {
    std::mutex mutex;
    std::condition_variable done;
    std::deque<Job> queue;
    std::deque<Worker> workers;
    std::vector<Worker*> idle;  // the one idle last on top
    int busy = 0;
    bool stopping = false;
  };
  static void work(State& state, Worker& self);

  std::shared_ptr<State> state_;
  const int maxWaiting_;
  std::vector<std::thread> threads_;
  bool ended_ = true;
};

}  // namespace qm::backend
