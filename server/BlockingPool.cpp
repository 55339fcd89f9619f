/*
 * Worker threads take tasks in order of arrival from one shared queue. The mutex guards the queue,
 * the running count and the stop flag, and is released while a task runs, so workers run side by
 * side.
 */
#include "server/BlockingPool.h"

#include <chrono>

#include "server/Log.h"

namespace SyncServer {

BlockingPool::BlockingPool(int threads) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { run(); });
}

BlockingPool::~BlockingPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  for (auto& t : threads_) t.join();
}

void BlockingPool::Post(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  changed_.notify_one();
}

bool BlockingPool::WaitIdle(int milliseconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  return idle_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                        [this] { return tasks_.empty() && running_ == 0; });
}

void BlockingPool::run() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return stop_ || !tasks_.empty(); });
      // A stop alone does not end a worker; it leaves once the queue is empty too.
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
      // Counted under the same lock as the pop, so WaitIdle cannot see an empty queue while a
      // taken task is still uncounted.
      ++running_;
    }
    try {
      task();
    } catch (const std::exception& e) {
      Log::Error("BlockingPool", e.what());
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      --running_;
      if (tasks_.empty() && running_ == 0) idle_.notify_all();
    }
  }
}

}  // namespace SyncServer
