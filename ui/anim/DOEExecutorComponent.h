#pragma once
// Managers of the animation kit: they run editor events whose bindings start animations, count
// the runs that report to them, and raise OnComplete when the last one has ended. There are two,
// a scene component and a plain object, built on one counting form.
#include <functional>
#include <string>

#include "platform/editor_events.h"
#include "platform/events.h"
#include "platform/object.h"
#include "ui/anim/DOEProtocol.h"

namespace DOE {

// What both managers are: an executable a further manager can start, that counts the runs it
// started and raises OnComplete when the count comes back to 0.
class DOERunCounter : public IDOEExecutable, public DOEAbstractManager {
 public:
  // Raised when the count of running animations comes back to 0.
  Engine::Event<> OnComplete;
  ManagerRef sourceCache;
  int countOfPlayingDOECache = 0;

  DOEAbstractManager* Source() const override { return sourceCache.get(); }
  void SetSource(DOEAbstractManager* manager) override { sourceCache = ManagerRef(manager); }
  int CountOfPlayingDOE() const override { return countOfPlayingDOECache; }
  bool IsPlaying() const override { return CountOfPlayingDOE() > 0; }
  void DOEStarted(IDOEExecutable* executable) override { ++countOfPlayingDOECache; }
  // A stop without a run is an error line naming both sides; the count stays at 0.
  void DOEStoped(IDOEExecutable* executable) override;
  void ManagerOfDOEExecutableChanged(IDOEExecutable* executable) override { DOEStoped(executable); }
  std::string ExecutableText() const override { return ManagerText(); }

 protected:
  // `kind` names the manager in its error lines ("DOEExecutor.DOEStoped : ...").
  explicit DOERunCounter(const char* kind) : kind_(kind) {}
  // Gives this manager as Source to the targets of the event's bindings: to every executable,
  // or to the animations only.
  void HandOver(const Engine::EditorEvent& e, bool animationsOnly);
  void HandOver(const std::vector<Engine::Object*>& targets, bool animationsOnly);

 private:
  const char* kind_;
};

// A manager on a scene object; also an executable itself.
class DOEExecutorComponent : public Engine::Component, public DOERunCounter {
 public:
  DOEExecutorComponent() : DOERunCounter("DOEExecutorComponent") {}

  // Runs an editor event as this manager: its executable targets get this manager as Source.
  // An event without bindings completes at once.
  void execut(const Engine::EditorEvent& e);
  // Only hands this manager to the executables among `targets` (the objects the action would
  // call); the action itself is not invoked.
  void execut(const std::function<void()>& e, const std::vector<Engine::Object*>& targets);

  std::string ManagerText() const override;

 protected:
  virtual const char* ClassName() const { return "DOEExecutorComponent"; }
};

// The same kind of manager as a plain object: it hands itself to animations only, and reports
// its own runs to the manager that started it.
class DOEExecutor : public DOERunCounter {
 public:
  explicit DOEExecutor(std::string name = "DOEExecutor") : DOERunCounter("DOEExecutor"), name_(std::move(name)) {}
  ManagerRef manager;

  void DOEStarted(IDOEExecutable* executable) override;

  void execut(const Engine::EditorEvent& e);
  void execut(const std::function<void()>& e, const std::vector<Engine::Object*>& targets);

  std::string ManagerText() const override { return name_ + " (DOEExecutor)"; }

 private:
  std::string name_;
};

}  // namespace DOE
