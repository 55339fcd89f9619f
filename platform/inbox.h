#pragma once
// The main thread's inbox: the one way a result made on another thread (a finished web
// transfer, a network-time answer, a written screenshot, an action a worker asks for) reaches
// the game. Results run on the main thread at one fixed place of the frame: right after the
// input phase, before the FrameStart hooks (tweens), the first callbacks and the fixed steps.
//
// Work started on the main thread takes a promise first and hands it to the worker, which
// delivers through it once:
//
//   auto promise = Engine::Inbox::Expect();
//   pool.Run([promise = std::move(promise)]() mutable {
//     Engine::Log::Deferred lines;           // the worker's log lines travel with the result
//     Result r = Work();
//     promise.Deliver([r] { Apply(r); }, lines.Take());
//   });
//
// Delivered results run in the order their promises were made (a post without a promise runs
// in the order it arrived). In lockstep (a headless run with a fixed frame clock), the inbox
// also waits at each frame for every promise made before that frame, so a result always comes
// at the frame after its work started, however fast the machine or the network: a run gives
// the same frames, log and profile every time.
//
// A worker that must wait between tries of its work (a retry after a failure) pauses through its
// promise: on the wall clock normally, on the frame clock in lockstep. While a promise is paused
// the lockstep frames go on without waiting for it; the first drain at which the pause has passed
// on the frame clock wakes the worker and waits again, so a run still gives the same frames.
//
// A runtime reset drops what is queued and every promise made before it: their results
// belong to objects that are gone.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/log.h"

namespace Engine {

class Inbox {
 public:
  struct Slot;

  // A result the main thread waits for. Move-only; any thread may deliver it, once. A promise
  // that ends undelivered (work dropped at shutdown) delivers nothing and is no longer waited for.
  class Promise {
   public:
    Promise() = default;
    Promise(Promise&& o) noexcept = default;
    Promise& operator=(Promise&& o) noexcept;
    Promise(const Promise&) = delete;
    Promise& operator=(const Promise&) = delete;
    ~Promise();

    // Hands `fn` to the main thread; it runs at the next drain, after `lines` are written.
    void Deliver(std::function<void()> fn, std::vector<LogLine> lines = {});
    // Worker: waits `pause` before going on with the work (see the top of this file). False
    // when the wait was cut short because the application is closing or the promise's run was
    // reset: the result is then no longer wanted.
    bool Pause(std::chrono::milliseconds pause);
    // False for an empty promise and once delivered.
    explicit operator bool() const { return static_cast<bool>(slot_); }

   private:
    friend class Inbox;
    explicit Promise(std::shared_ptr<Slot> slot) : slot_(std::move(slot)) {}
    void Cancel();
    std::shared_ptr<Slot> slot_;
  };

  // Main thread: a place for a result that a worker will deliver.
  static Promise Expect();
  // Any thread: runs `fn` on the main thread at the next drain. Never waited for.
  static void Post(std::function<void()> fn, std::vector<LogLine> lines = {});
  // Main thread: runs what was delivered, in order; the frame calls it once per frame. A
  // result that throws is logged and the rest still run. Returns how many ran.
  static int Drain();

  // Lockstep: each drain first waits for every promise made before it that is not paused (at
  // most `limitMs` of real time per drain, after which it logs an error and goes on).
  static void SetLockstep(bool on, int limitMs = 60000);
  static bool lockstep();
  // Promises made and neither delivered nor dropped.
  static int Outstanding();
  // Results delivered and not yet run.
  static int Ready();

  // For the runtime's reset: drops the queue and every outstanding promise.
  static void Reset();
};

}  // namespace Engine
