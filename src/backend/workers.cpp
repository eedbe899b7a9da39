#include "backend/workers.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace qm::backend {

namespace {

// On a worker's thread: when the job it runs was queued and must be done, until its first
// answer (the job's later answers, to requests of the same connection, have times of their
// own).
thread_local Workers::Clock::time_point runningQueued, runningDeadline = Workers::Clock::time_point::max();

}  // namespace

thread_local Workers::Worker* Workers::current_ = nullptr;

Workers::Workers(int count, int maxWaiting) : state_(std::make_shared<State>()), maxWaiting_(maxWaiting) {
  state_->workers.resize(static_cast<std::size_t>(count));
  state_->starting = count;
  for (Worker& worker : state_->workers)
    threads_.emplace_back([state = state_, &worker] { work(*state, worker); });
}

Workers::~Workers() {
  shutdown(Clock::now());
}

bool Workers::push(Job job) {
  Worker* idle = nullptr;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->stopping) return false;
    const Clock::time_point now = Clock::now();
    job.queued = now;
    if (state_->idle.empty()) {
      // Every worker is busy: the job waits for as many runs as are queued before it, spread
      // over the workers, then runs itself. A run takes what runs took of late, or longer
      // when even the request begun last has run longer than that: the workers are held (a
      // database that stopped answering), which the answers show only once they come. A
      // worker whose thread has not yet come to its first wait holds nothing: it takes the
      // queue's first job as soon as it is up.
      Clock::duration held{0};
      if (state_->starting == 0) {
        Clock::time_point youngest{};
        for (const Worker& worker : state_->workers) youngest = std::max(youngest, worker.started);
        held = now - youngest;
      }
      const Clock::duration run = std::max(state_->meanRun, held);
      const auto queued = static_cast<Clock::rep>(state_->queue.size());
      const auto workers = static_cast<Clock::rep>(state_->workers.size());
      const Clock::duration wait = run * (queued + 1) / workers;
      // Taken only with room to spare: these are means, and a job that runs out of time
      // holds a worker to the end and is answered 503 all the same.
      if (queued >= maxWaiting_ || (wait + run) * 8 > (job.deadline - now) * 7) return false;
      state_->queue.push_back(std::move(job));
      state_->waiting = state_->queue.size();
      return true;
    }
    idle = state_->idle.back();
    state_->idle.pop_back();
    idle->job = std::move(job);
    idle->handed = true;
    idle->started = now;
  }
  idle->wake.notify_one();
  return true;
}

std::vector<Workers::Job> Workers::takeExpired(Clock::time_point now) {
  std::vector<Job> expired;
  std::lock_guard lock(state_->mutex);
  // Queued by arrival, mostly: a request that was slow to arrive has less time left than
  // the ones queued before it, so the whole queue is looked at.
  std::deque<Job>& queue = state_->queue;
  const auto left =
      std::stable_partition(queue.begin(), queue.end(), [now](const Job& job) { return job.deadline > now; });
  std::move(left, queue.end(), std::back_inserter(expired));
  queue.erase(left, queue.end());
  state_->waiting = queue.size();
  return expired;
}

void Workers::answered(Clock::duration took) {
  // A run cut off by its deadline shows only that it needed at least all the time it had,
  // from when it was queued: counted as less, runs that wait out a hung database in the
  // last moments of jobs that queued long would seem quick, and more jobs would be queued.
  // Waits on the database end to the millisecond, which may be a little before the deadline.
  const Clock::time_point now = Clock::now();
  if (runningDeadline != Clock::time_point::max() && now + std::chrono::milliseconds(5) >= runningDeadline)
    took = std::max(took, now - runningQueued);
  runningDeadline = Clock::time_point::max();
  std::lock_guard lock(state_->mutex);
  // A mean over about the last eight answers: quick to follow a database that hangs or
  // comes back, steady over the usual spread of single calls.
  state_->meanRun += (took - state_->meanRun) / 8;
  // The job's next request, when it takes one, is a run of its own: a connection answered
  // for long in quick requests does not hold its worker.
  if (current_) current_->started = now;
}

bool Workers::othersWaiting() const {
  return state_->waiting.load(std::memory_order_relaxed) > 0;
}

bool Workers::shutdown(Clock::time_point deadline) {
  if (threads_.empty()) return ended_;
  std::vector<Job> dropped;  // ended here, not on a worker
  {
    std::unique_lock lock(state_->mutex);
    state_->stopping = true;
    for (Job& job : state_->queue) dropped.push_back(std::move(job));
    state_->queue.clear();
    state_->waiting = 0;
    for (Worker& worker : state_->workers) {
      if (std::exchange(worker.handed, false)) dropped.push_back(std::move(worker.job));
      worker.wake.notify_all();
    }
    ended_ = state_->done.wait_until(lock, deadline, [this] { return state_->busy == 0; });
  }
  for (std::thread& t : threads_) ended_ ? t.join() : t.detach();
  threads_.clear();
  return ended_;
}

void Workers::work(State& state, Worker& self) {
  current_ = &self;
  std::unique_lock lock(state.mutex);
  --state.starting;
  for (;;) {
    if (state.stopping) return;
    Job job;
    if (!state.queue.empty()) {
      job = std::move(state.queue.front());
      state.queue.pop_front();
      state.waiting = state.queue.size();
      self.started = Clock::now();
    } else {
      state.idle.push_back(&self);
      self.wake.wait(lock, [&] { return state.stopping || self.handed; });
      if (state.stopping) return;  // a job handed over is dropped by shutdown()
      self.handed = false;
      job = std::move(self.job);
      self.job = {};
    }
    ++state.busy;
    lock.unlock();
    runningQueued = job.queued;
    runningDeadline = job.deadline;
    job.run();
    job = {};
    lock.lock();
    if (--state.busy == 0) state.done.notify_all();
  }
}

}  // namespace qm::backend
