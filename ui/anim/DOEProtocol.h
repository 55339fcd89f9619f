#pragma once
// The protocol of the animation kit: what a manager can run (IDOEExecutable), what counts runs
// (DOEAbstractManager), and the controller that times one executable's runs and reports their
// start and end to the manager that started them.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/object.h"
#include "platform/routines.h"
#include "platform/time.h"

namespace DOE {

class IDOEExecutable;

// Anything that counts runs.
class DOEAbstractManager {
 public:
  DOEAbstractManager() : life_(std::make_shared<bool>(true)) {}
  virtual ~DOEAbstractManager() = default;
  DOEAbstractManager(const DOEAbstractManager&) = delete;
  DOEAbstractManager& operator=(const DOEAbstractManager&) = delete;

  virtual int CountOfPlayingDOE() const = 0;
  virtual bool IsPlaying() const = 0;
  virtual void DOEStarted(IDOEExecutable* executable) = 0;
  virtual void DOEStoped(IDOEExecutable* executable) = 0;
  // The executable has been taken over by another manager.
  virtual void ManagerOfDOEExecutableChanged(IDOEExecutable* executable) = 0;
  // The text used in log lines: the manager's object and class.
  virtual std::string ManagerText() const = 0;

  const std::shared_ptr<bool>& managerLife() const { return life_; }

 private:
  std::shared_ptr<bool> life_;
};

// A reference to a manager that reads as empty once the manager is gone.
class ManagerRef {
 public:
  ManagerRef() = default;
  explicit ManagerRef(DOEAbstractManager* m) : ptr_(m) {
    if (m) life_ = m->managerLife();
  }
  DOEAbstractManager* get() const { return life_.expired() ? nullptr : ptr_; }
  DOEAbstractManager* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const ManagerRef& o) const { return get() == o.get(); }

 private:
  DOEAbstractManager* ptr_ = nullptr;
  std::weak_ptr<bool> life_;
};

// Anything a manager can start. A manager sets Source right before it triggers the executable;
// the run takes it over and clears it.
class IDOEExecutable {
 public:
  virtual ~IDOEExecutable() = default;
  virtual DOEAbstractManager* Source() const = 0;
  virtual void SetSource(DOEAbstractManager* manager) = 0;
  // The text used in log lines.
  virtual std::string ExecutableText() const = 0;
};

// The log text of an executable that may be missing.
inline std::string ExecutableTextOf(const IDOEExecutable* e) { return e ? e->ExecutableText() : "null"; }

namespace detail {
template <class C>
Engine::Routine CompletionStep(C* controller, float wait, bool realtime) {
  controller->completionStartTime = controller->Now();
  if (realtime) {
    co_await Engine::WaitForSecondsRealtime{wait};
  } else {
    co_await Engine::WaitForSeconds{wait};
  }
  controller->FinishPlayDOE();
}
}  // namespace detail

// Tracks the runs of one executable. A run ends by time: it waits the executable's duration in
// game time, then forces the tween to its end and tells the manager. T is a scene component that
// implements IDOEExecutable; the routines run on it.
template <class T>
class DOEControllerOfAnimationProcess {
 public:
  explicit DOEControllerOfAnimationProcess(T* executable_) : executable(executable_) {}

  std::function<float()> Duration;
  std::function<void()> ComplateTween;
  // A run of an animation whose tween follows real time is timed in real time too (else it
  // could never end while the game time scale is 0); all other runs count game time.
  std::function<bool()> IndependentUpdate;
  int CountOfLoop = 0;
  Engine::Ref<T> executable;
  ManagerRef manager;
  Engine::RoutineId completionRoutine;
  float completionStartTime = 0;
  bool isPlaying = false;
  bool isLooping = false;

  bool IsPlaying() const { return isPlaying; }
  bool IsLooping() const { return isLooping; }
  bool Realtime() const { return IndependentUpdate && IndependentUpdate(); }
  float Now() const {
    return static_cast<float>(Realtime() ? Engine::Time::unscaledTime() : Engine::Time::time());
  }

  bool TryRun() {
    if (!executable->gameObject().activeInHierarchy()) {
      if (ComplateTween) ComplateTween();
      return false;
    }
    DOEAbstractManager* source = executable->Source();
    DOEAbstractManager* held = manager.get();
    if (held && held != source) held->ManagerOfDOEExecutableChanged(executable.get());
    manager = ManagerRef(source);
    executable->SetSource(nullptr);
    float wait;
    if (isPlaying) {
      StopCompletion();
      wait = Now() - completionStartTime;
      if (DOEAbstractManager* m = manager.get(); m && m != held) m->DOEStarted(executable.get());
    } else {
      isPlaying = true;
      if (DOEAbstractManager* m = manager.get()) m->DOEStarted(executable.get());
      wait = Duration ? Duration() : 0.f;
    }
    BeginCompletion(wait);
    return true;
  }

  // Stores the loop count; starts nothing and tells no manager.
  bool TryRunLoop(float /*duration*/, int countOfLoop, const std::function<void()>& /*rewind*/) {
    if (!executable->gameObject().activeInHierarchy() || countOfLoop == 0 || isLooping) return false;
    CountOfLoop = countOfLoop;
    return true;
  }
  void FinishLoop() { CountOfLoop = 0; }

  void FinishPlayDOE() {
    std::function<void()> complete = ComplateTween;
    DOEAbstractManager* m = manager.get();
    isPlaying = false;
    manager = ManagerRef();
    completionRoutine = {};
    if (complete) complete();
    if (m) m->DOEStoped(executable.get());
  }

  void ForceStop() { StopCompletion(); }

  // A flipped tween is reported as ended once it is back where it started.
  void Reverse() {
    float elapsed = Now() - completionStartTime;
    ForceStop();
    BeginCompletion(elapsed);
  }

 private:
  void StopCompletion() {
    if (completionRoutine) executable->StopCoroutine(completionRoutine);
    completionRoutine = {};
  }
  void BeginCompletion(float wait) {
    // The step records its start at once, before its first wait.
    completionRoutine = executable->StartCoroutine(detail::CompletionStep(this, wait, Realtime()));
  }
};

}  // namespace DOE
