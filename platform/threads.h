#pragma once
// Worker threads for the few jobs that must not run on the main thread (network time).
// Work items never touch game state: they publish a result that the main thread polls.
#include <atomic>
#include <chrono>
#include <functional>

namespace Engine {

class ThreadPool {
 public:
  // Queues a work item; it runs on one of a few pool threads, started on first use. Returns
  // false (and drops the item) while the pool is shutting down. An exception that escapes an
  // item is logged as an error and the pool goes on.
  static bool QueueUserWorkItem(std::function<void()> work);

  // Pause for a work item. Returns early, with false, when the pool shuts down, so a long
  // back-off never holds up the exit; true after the full duration.
  static bool Sleep(std::chrono::milliseconds duration);

  // True once Shutdown has begun; long work items may check it and give up.
  static bool ShuttingDown();

  // Items queued or running.
  static int PendingCount();

  // Drops the items that have not started, wakes sleeping items, waits for the running ones and
  // joins the threads. A later QueueUserWorkItem starts the pool again. Also runs at exit.
  static void Shutdown();
};

// Full memory fence. Publish a result as: write the result, MemoryBarrier(), then store the flag
// (a std::atomic<bool>); read as: load the flag, MemoryBarrier(), then read the result.
inline void MemoryBarrier() { std::atomic_thread_fence(std::memory_order_seq_cst); }

}  // namespace Engine
