#pragma once
// Threads that answer requests waiting for the database, with a queue in front. A job goes
// straight to the worker that fell idle last, whose caches are still warm. A job is taken
// when it can be answered by its deadline, with room to spare, as the workers go now (how
// long an answer has taken of late, or how long the requests being answered have run when
// the workers are held, how many wait before it), and answered 503 at its deadline if it is
// still waiting then; the queue's length is bounded only as a last guard of memory.

#include <atomic>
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
    std::function<void()> expire;  // on the loop's thread: the deadline came while it waited
    // When the request's database work must be done: its arrival and the one time it is
    // allowed, from arrival to answer, whatever part of it is spent queued here or in a
    // database call.
    Clock::time_point deadline;
    Clock::time_point queued;  // set by push()
  };

  Workers(int count, int maxWaiting);
  ~Workers();

  // False when the job could not be answered by its deadline (or the queue is at its bound,
  // or the workers are stopping). An answer that needs no database call (a page already in
  // memory) is best given on the loop before a job is made at all.
  bool push(Job job);
  // The waiting jobs whose deadline is `now` or earlier, taken off the queue.
  std::vector<Job> takeExpired(Clock::time_point now);
  // From a job, for each request it answered: how long that took (a job may answer several
  // requests of one connection in turn; the run of the next one counts from here).
  void answered(Clock::duration took);
  // Whether jobs wait for a worker; a job then takes no further requests.
  bool othersWaiting() const;
  // Drops the waiting jobs and waits until `deadline` for the running ones; false when one
  // still runs (its thread is left behind).
  bool shutdown(Clock::time_point deadline);

 private:
  struct Worker {
    std::condition_variable wake;
    bool handed = false;  // `job` holds a job for this worker
    Job job;
    // When the request it answers began: when it took its job, then when it answered the
    // job's request before.
    Clock::time_point started;
  };
  struct State {
    std::mutex mutex;
    std::condition_variable done;
    std::deque<Job> queue;
    std::deque<Worker> workers;
    std::vector<Worker*> idle;  // the one idle last on top
    int busy = 0;
    int starting = 0;  // workers whose thread has not yet come to its first wait
    // How long an answer has taken of late, a moving mean: with the queue's length, what a
    // new job can expect to wait.
    Clock::duration meanRun{0};
    std::atomic<std::size_t> waiting{0};  // the queue's length, read without the lock
    bool stopping = false;
  };
  static void work(State& state, Worker& self);
  static thread_local Worker* current_;  // on a worker's thread, that worker

  std::shared_ptr<State> state_;
  const int maxWaiting_;
  std::vector<std::thread> threads_;
  bool ended_ = true;
};

}  // namespace qm::backend
