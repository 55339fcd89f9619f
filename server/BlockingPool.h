#pragma once
// Threads for work that waits on storage (a commit waits for its sync to disk), so the I/O
// threads never stall on it. Many threads waiting at once is the point: their writes share one
// commit.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace SyncServer {

class BlockingPool {
 public:
  explicit BlockingPool(int threads);
  ~BlockingPool();  // runs what is queued, then joins
  void Post(std::function<void()> task);
  // Waits until the queue is empty and no task runs, or the time has passed. True when idle.
  bool WaitIdle(int milliseconds);

 private:
  void run();
  std::mutex mutex_;
  std::condition_variable changed_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> tasks_;
  int running_ = 0;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace SyncServer
