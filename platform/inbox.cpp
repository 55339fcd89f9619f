#include "platform/inbox.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>

#include "platform/threads.h"
#include "platform/time.h"

namespace Engine {

struct Inbox::Slot {
  std::uint64_t seq = 0;
  std::uint64_t generation = 0;
  std::function<void()> fn;
  std::vector<LogLine> lines;
  // A worker waiting in Pause() under lockstep: the length of its pause, and once a drain has
  // seen it, the frame-clock time at which it goes on.
  bool paused = false;
  double pauseSeconds = 0;
  bool wakeKnown = false;
  double wakeAt = 0;
  bool resume = false;  // set by the drain that ends the pause
};

namespace {

struct InboxState {
  std::mutex mutex;
  std::condition_variable changed;
  std::uint64_t nextSeq = 1;
  std::uint64_t generation = 1;
  std::vector<std::shared_ptr<Inbox::Slot>> open;   // promised, not yet delivered
  std::vector<std::shared_ptr<Inbox::Slot>> ready;  // delivered, not yet run
  bool lockstep = false;
  int limitMs = 60000;
};

InboxState& InboxData() {
  static auto* s = new InboxState();  // never destroyed: workers may deliver during exit
  return *s;
}

bool BySeq(const std::shared_ptr<Inbox::Slot>& a, const std::shared_ptr<Inbox::Slot>& b) { return a->seq < b->seq; }

}  // namespace

Inbox::Promise& Inbox::Promise::operator=(Promise&& o) noexcept {
  if (this != &o) {
    Cancel();
    slot_ = std::move(o.slot_);
  }
  return *this;
}

Inbox::Promise::~Promise() { Cancel(); }

void Inbox::Promise::Cancel() {
  if (!slot_) return;
  auto& s = InboxData();
  {
    std::lock_guard lock(s.mutex);
    s.open.erase(std::remove(s.open.begin(), s.open.end(), slot_), s.open.end());
  }
  slot_.reset();
  s.changed.notify_all();
}

void Inbox::Promise::Deliver(std::function<void()> fn, std::vector<LogLine> lines) {
  if (!slot_) return;
  auto& s = InboxData();
  {
    std::lock_guard lock(s.mutex);
    auto it = std::find(s.open.begin(), s.open.end(), slot_);
    if (it != s.open.end()) {
      s.open.erase(it);
      if (slot_->generation == s.generation) {
        slot_->fn = std::move(fn);
        slot_->lines = std::move(lines);
        s.ready.push_back(slot_);
      }
    }
  }
  slot_.reset();
  s.changed.notify_all();
}

bool Inbox::Promise::Pause(std::chrono::milliseconds pause) {
  if (pause.count() <= 0) return ThreadPool::Sleep(pause);
  auto& s = InboxData();
  std::unique_lock lock(s.mutex);
  const bool live = slot_ && std::find(s.open.begin(), s.open.end(), slot_) != s.open.end();
  if (!s.lockstep || !live) {
    lock.unlock();
    return ThreadPool::Sleep(pause);
  }
  Slot& slot = *slot_;
  slot.paused = true;
  slot.pauseSeconds = std::chrono::duration<double>(pause).count();
  slot.wakeKnown = false;
  slot.resume = false;
  s.changed.notify_all();
  // Checked in short slices: the pool's shutdown does not notify this condition.
  for (;;) {
    if (slot.resume) break;
    if (slot.generation != s.generation || std::find(s.open.begin(), s.open.end(), slot_) == s.open.end()) {
      slot.paused = false;
      return false;
    }
    if (!s.lockstep) break;  // the frames stopped following the frame clock: go on now
    if (ThreadPool::ShuttingDown()) {
      slot.paused = false;
      return false;
    }
    s.changed.wait_for(lock, std::chrono::milliseconds(50));
  }
  slot.paused = false;
  slot.resume = false;
  return true;
}

Inbox::Promise Inbox::Expect() {
  auto& s = InboxData();
  auto slot = std::make_shared<Slot>();
  std::lock_guard lock(s.mutex);
  slot->seq = s.nextSeq++;
  slot->generation = s.generation;
  s.open.push_back(slot);
  return Promise(slot);
}

void Inbox::Post(std::function<void()> fn, std::vector<LogLine> lines) {
  if (!fn && lines.empty()) return;
  auto& s = InboxData();
  auto slot = std::make_shared<Slot>();
  slot->fn = std::move(fn);
  slot->lines = std::move(lines);
  {
    std::lock_guard lock(s.mutex);
    slot->seq = s.nextSeq++;
    slot->generation = s.generation;
    s.ready.push_back(slot);
  }
  s.changed.notify_all();
}

int Inbox::Drain() {
  auto& s = InboxData();
  std::vector<std::shared_ptr<Slot>> batch;
  {
    std::unique_lock lock(s.mutex);
    if (s.lockstep) {
      const std::uint64_t boundary = s.nextSeq;
      const double now = Time::realtimeSinceStartup();
      // Every promise made before this frame is delivered or paused; a pause that has run out on
      // the frame clock ends here, and its worker is waited for again.
      auto due = [&] {
        bool waiting = false;
        for (const std::shared_ptr<Slot>& x : s.open) {
          if (x->seq >= boundary) continue;
          if (x->paused && !x->resume) {
            if (!x->wakeKnown) {
              x->wakeKnown = true;
              x->wakeAt = now + x->pauseSeconds;
            }
            if (now + 1e-9 < x->wakeAt) continue;
            x->resume = true;
            s.changed.notify_all();
          }
          waiting = true;
        }
        return !waiting;
      };
      if (!s.changed.wait_for(lock, std::chrono::milliseconds(s.limitMs), due)) {
        lock.unlock();
        Log::Error("Inbox.Drain : a result from another thread did not come within " + std::to_string(s.limitMs) +
                   " ms; the frame goes on without it");
        lock.lock();
      }
      // Only what was promised or posted before this frame runs now; later deliveries wait for
      // the next frame, as they would have had the work been slower.
      for (auto it = s.ready.begin(); it != s.ready.end();) {
        if ((*it)->seq < boundary) {
          batch.push_back(*it);
          it = s.ready.erase(it);
        } else {
          ++it;
        }
      }
    } else {
      batch.swap(s.ready);
    }
  }
  std::stable_sort(batch.begin(), batch.end(), BySeq);
  int ran = 0;
  for (auto& slot : batch) {
    Log::WriteAll(slot->lines);
    if (!slot->fn) continue;
    ++ran;
    try {
      slot->fn();
    } catch (const std::exception& e) {
      Log::Error(std::string("Inbox.Drain : a result raised: ") + e.what());
    } catch (...) {
      Log::Error("Inbox.Drain : a result raised an unknown exception");
    }
  }
  return ran;
}

void Inbox::SetLockstep(bool on, int limitMs) {
  auto& s = InboxData();
  std::lock_guard lock(s.mutex);
  s.lockstep = on;
  s.limitMs = std::max(1, limitMs);
  s.changed.notify_all();  // paused workers leave the frame clock
}

bool Inbox::lockstep() {
  auto& s = InboxData();
  std::lock_guard lock(s.mutex);
  return s.lockstep;
}

int Inbox::Outstanding() {
  auto& s = InboxData();
  std::lock_guard lock(s.mutex);
  return static_cast<int>(s.open.size());
}

int Inbox::Ready() {
  auto& s = InboxData();
  std::lock_guard lock(s.mutex);
  return static_cast<int>(s.ready.size());
}

void Inbox::Reset() {
  auto& s = InboxData();
  std::vector<std::shared_ptr<Slot>> dropped;
  {
    std::lock_guard lock(s.mutex);
    ++s.generation;
    dropped.swap(s.ready);
    s.open.clear();
  }
  s.changed.notify_all();
  // The dropped results' captures are freed here, outside the lock.
}

}  // namespace Engine
