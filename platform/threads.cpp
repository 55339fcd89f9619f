/*
 * Runs queued work on two to four threads that start with the first item and share one state
 * behind a mutex. A worker takes an item from the queue, runs it unlocked and counts it as running
 * meanwhile, so it still shows as pending. Shutdown moves the threads and the queue out under the
 * lock but joins outside it, because each worker needs that lock to finish.
 */
#include "platform/threads.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"

namespace Engine {
namespace {

struct PoolState {
  std::mutex mutex;
  std::condition_variable wake;    // new work or shutdown, for the pool threads
  std::condition_variable stopped; // shutdown, for work items that sleep
  std::deque<std::function<void()>> queue;
  std::vector<std::thread> threads;
  int running = 0;
  bool stopping = false;
  std::atomic<bool> shuttingDown{false};

  ~PoolState();
};

void ShutdownPool(PoolState& p);
PoolState::~PoolState() { ShutdownPool(*this); }

PoolState& Pool() {
  static PoolState pool;
  return pool;
}

int PoolSize() {
  // hardware_concurrency may report 0 when it cannot tell; the clamp then gives 2, while 16 cores
  // give 4.
  unsigned n = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(n, 2u, 4u));
}

void WorkerLoop(PoolState& p) {
  std::unique_lock lock(p.mutex);
  for (;;) {
    p.wake.wait(lock, [&] { return p.stopping || !p.queue.empty(); });
    if (p.stopping) return;
    std::function<void()> work = std::move(p.queue.front());
    p.queue.pop_front();
    ++p.running;
    lock.unlock();
    try {
      work();
    } catch (const std::exception& e) {
      Log::Error(std::string("ThreadPool.WorkItem : unhandled exception: ") + e.what());
    } catch (...) {
      Log::Error("ThreadPool.WorkItem : unhandled exception");
    }
    // The item's captures are destroyed before the lock is retaken, so a destructor that queues
    // work cannot deadlock.
    work = nullptr;
    lock.lock();
    --p.running;
  }
}

}  // namespace

bool ThreadPool::QueueUserWorkItem(std::function<void()> work) {
  if (!work) return false;
  PoolState& p = Pool();
  std::lock_guard lock(p.mutex);
  if (p.stopping) return false;
  if (p.threads.empty()) {
    for (int i = 0; i < PoolSize(); ++i) p.threads.emplace_back(WorkerLoop, std::ref(p));
  }
  p.queue.push_back(std::move(work));
  p.wake.notify_one();
  return true;
}

bool ThreadPool::Sleep(std::chrono::milliseconds duration) {
  PoolState& p = Pool();
  std::unique_lock lock(p.mutex);
  // wait_for returns the predicate's value, so the negation is true only when the full time passed
  // without a stop.
  return !p.stopped.wait_for(lock, duration, [&] { return p.stopping; });
}

bool ThreadPool::ShuttingDown() { return Pool().shuttingDown.load(); }

int ThreadPool::PendingCount() {
  PoolState& p = Pool();
  std::lock_guard lock(p.mutex);
  return static_cast<int>(p.queue.size()) + p.running;
}

void ThreadPool::Shutdown() { ShutdownPool(Pool()); }

namespace {

void ShutdownPool(PoolState& p) {
  std::vector<std::thread> threads;
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(p.mutex);
    if (p.threads.empty()) return;
    p.stopping = true;
    p.shuttingDown = true;
    // Emptying the thread list makes a second call return at once and lets a later item start a
    // new set.
    threads.swap(p.threads);
    dropped.swap(p.queue);
    p.wake.notify_all();
    p.stopped.notify_all();
  }
  for (auto& t : threads) t.join();
  dropped.clear();
  std::lock_guard lock(p.mutex);
  p.stopping = false;
  p.shuttingDown = false;
}

}  // namespace

}  // namespace Engine
