#pragma once
// Runs one operation on the thread pool, tries it again with growing pauses while it fails, and
// publishes the last result behind a done flag that the main thread polls. The result (and the
// lines the work logged) comes back through the main thread's inbox, so the flag turns on at the
// inbox's place in a frame, never in the middle of one.
//
// The work item shares only its own result block with this object, so the object (and whoever
// owns it) may go away while the work still runs.
#include <atomic>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/inbox.h"
#include "platform/log.h"
#include "platform/threads.h"

namespace DH {

template <class T>
class ThreadOperationWithRetry {
 public:
  struct OperationResult {
    bool IsSuccess = false;
    T Result{};
  };
  using Function = std::function<OperationResult()>;

  // Starts the work at once: up to 1 + maxRetries tries, pausing firstRetryTimeout after the
  // first failure and doubling the pause after each further one.
  ThreadOperationWithRetry(Function function, int maxRetries, std::chrono::milliseconds firstRetryTimeout)
      : shared_(std::make_shared<Shared>()) {
    auto shared = shared_;
    auto promise = std::make_shared<Engine::Inbox::Promise>(Engine::Inbox::Expect());
    const bool queued = Engine::ThreadPool::QueueUserWorkItem(
        [shared, promise, function = std::move(function), maxRetries, firstRetryTimeout] {
          Work(shared, *promise, function, maxRetries, firstRetryTimeout);
        });
    // A pool that is shutting down drops the item: publish a failure so the caller is not left
    // waiting for ever.
    if (!queued) {
      *promise = Engine::Inbox::Promise();
      Publish(*shared_, OperationResult{}, 0);
    }
  }

  // True once the result is published; a caller that sees true also sees the result (the flag
  // is stored with release and read with acquire).
  bool IsDone() const { return shared_->isDone.load(std::memory_order_acquire); }
  // Only meaningful once IsDone() is true.
  const OperationResult& Result() const { return shared_->result; }
  // How many tries were made; only meaningful once IsDone() is true.
  int TriesMade() const { return shared_->tries; }

 private:
  struct Shared {
    std::atomic<bool> isDone{false};
    OperationResult result;
    int tries = 0;
  };

  static void Publish(Shared& shared, OperationResult result, int tries) {
    shared.result = std::move(result);
    shared.tries = tries;
    shared.isDone.store(true, std::memory_order_release);
  }

  static void Work(const std::shared_ptr<Shared>& shared, Engine::Inbox::Promise& promise, const Function& function,
                   int maxRetries, std::chrono::milliseconds firstRetryTimeout) {
    OperationResult result;
    int tries = 0;
    Engine::Log::Deferred lines;
    for (;;) {
      ++tries;
      try {
        result = function();
      } catch (const std::exception& e) {
        // A try that throws is a failed try, so the done flag is always published.
        result = OperationResult{};
        Engine::Log::Warning(std::string("ThreadOperationWithRetry.Work : ") + e.what());
      } catch (...) {
        result = OperationResult{};
        Engine::Log::Warning("ThreadOperationWithRetry.Work : unknown failure");
      }
      if (result.IsSuccess || tries - 1 >= maxRetries) break;
      const auto pause = firstRetryTimeout * (1LL << (tries - 1));
      // The pause runs on the frame clock in a headless run, which meanwhile goes on without
      // the result (see platform/inbox.h).
      if (!promise.Pause(std::chrono::duration_cast<std::chrono::milliseconds>(pause))) break;
    }
    promise.Deliver([shared, result = std::move(result), tries]() mutable { Publish(*shared, std::move(result), tries); },
                    lines.Take());
  }

  std::shared_ptr<Shared> shared_;
};

}  // namespace DH
