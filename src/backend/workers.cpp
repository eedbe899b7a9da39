#include "backend/workers.h"

#include <utility>

namespace qm::backend {

Workers::Workers(int count, int maxWaiting) : state_(std::make_shared<State>()), maxWaiting_(maxWaiting) {
  state_->workers.resize(static_cast<std::size_t>(count));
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
    if (state_->idle.empty()) {
      // Admission by a count of waiting jobs; a job that can no longer be answered within
      // its time from `arrived` is the one to refuse instead.
      if (static_cast<int>(state_->queue.size()) >= maxWaiting_) return false;
      job.queued = Clock::now();
      state_->queue.push_back(std::move(job));
      return true;
    }
    idle = state_->idle.back();
    state_->idle.pop_back();
    idle->job = std::move(job);
    idle->handed = true;
  }
  idle->wake.notify_one();
  return true;
}

std::vector<Workers::Job> Workers::takeExpired(Clock::time_point before) {
  std::vector<Job> expired;
  std::lock_guard lock(state_->mutex);
  while (!state_->queue.empty() && state_->queue.front().queued < before) {
    expired.push_back(std::move(state_->queue.front()));
    state_->queue.pop_front();
  }
  return expired;
}

bool Workers::shutdown(Clock::time_point deadline) {
  if (threads_.empty()) return ended_;
  std::vector<Job> dropped;  // ended here, not on a worker
  {
    std::unique_lock lock(state_->mutex);
    state_->stopping = true;
    for (Job& job : state_->queue) dropped.push_back(std::move(job));
    state_->queue.clear();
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
  std::unique_lock lock(state.mutex);
  for (;;) {
    if (state.stopping) return;
    Job job;
    if (!state.queue.empty()) {
      job = std::move(state.queue.front());
      state.queue.pop_front();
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
    job.run();
    job = {};
    lock.lock();
    if (--state.busy == 0) state.done.notify_all();
  }
}

}  // namespace qm::backend
