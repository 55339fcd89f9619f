#pragma once
// Timed routines written as C++20 coroutines and hosted on a component:
//
//   Engine::Routine Blink() {
//     co_await Engine::WaitForSeconds{1.f};   // game time
//     co_await Engine::NextFrame{};
//     co_await OtherRoutine();                // runs nested, resumes us when it ends
//   }
//   StartCoroutine(Blink());
//
// A routine runs at once up to its first wait. It ends when its host is destroyed or its host's
// object is deactivated, or when stopped.
//
// g++ 12 miscompiles a co_await on a temporary whose lambda captures something with a destructor
// (a shared_ptr, a string): name the wait first, then `co_await std::move(wait);`.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace Engine {

struct NextFrame {};
struct WaitForSeconds {
  float seconds = 0;
};
struct WaitForSecondsRealtime {
  float seconds = 0;
};
struct WaitForEndOfFrame {};
struct WaitForFixedUpdate {};
struct WaitUntil {
  std::function<bool()> condition;
};
struct WaitWhile {
  std::function<bool()> condition;
};

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, EndOfFrame, FixedUpdate, Until };

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0;            // time to reach for Seconds / RealSeconds
    std::int64_t frameSet = 0;   // frame in which a NextFrame wait was set
    std::function<bool()> condition;
    Handle child;                // a nested routine we wait for
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(WaitForSeconds w);
    std::suspend_always await_transform(WaitForSecondsRealtime w);
    std::suspend_always await_transform(WaitForEndOfFrame);
    std::suspend_always await_transform(WaitForFixedUpdate);
    std::suspend_always await_transform(WaitUntil w);
    std::suspend_always await_transform(WaitWhile w);
    std::suspend_always await_transform(Routine&& nested);
  };

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  Handle handle_;
};

// Identifies a started routine so it can be stopped; 0 means none.
struct RoutineId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const RoutineId&) const = default;
};

}  // namespace Engine
