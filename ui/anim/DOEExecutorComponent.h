#pragma once
// Managers of the animation kit: they run editor events whose bindings start animations, count
// the runs that report to them, and raise OnComplete when the last one has ended.
#include <functional>
#include <string>

#include "platform/editor_events.h"
#include "platform/engine.h"
#include "platform/events.h"
#include "ui/anim/DOEProtocol.h"

namespace DOE {

// A manager on a scene object; also an executable itself.
class DOEExecutorComponent : public Engine::Component, public IDOEExecutable, public DOEAbstractManager {
 public:
  // Raised when the count of running animations comes back to 0 (and by execut of an empty event).
  Engine::Event<> OnComplete;
  ManagerRef sourceCache;
  int countOfPlayingDOECache = 0;

  DOEAbstractManager* Source() const override { return sourceCache.get(); }
  void SetSource(DOEAbstractManager* manager) override { sourceCache = manager; }
  int CountOfPlayingDOE() const override { return countOfPlayingDOECache; }
  bool IsPlaying() const override { return CountOfPlayingDOE() > 0; }
  void DOEStarted(IDOEExecutable* executable) override;
  void DOEStoped(IDOEExecutable* executable) override;
  void ManagerOfDOEExecutableChanged(IDOEExecutable* executable) override { DOEStoped(executable); }

  // Runs an editor event as this manager: its executable targets get this manager as Source.
  void execut(const Engine::EditorEvent& e);
  // Only hands this manager to the executables among `targets` (the objects the action would
  // call); the action itself is not invoked.
  void execut(const std::function<void()>& e, const std::vector<Engine::Object*>& targets);

  std::string ManagerText() const override;
  std::string ExecutableText() const override { return ManagerText(); }

 protected:
  virtual const char* ClassName() const { return "DOEExecutorComponent"; }
};

// The same kind of manager as a plain object.
class DOEExecutor : public IDOEExecutable, public DOEAbstractManager {
 public:
  explicit DOEExecutor(std::string name = "DOEExecutor") : name_(std::move(name)) {}
  Engine::Event<> OnComplete;
  ManagerRef manager;
  ManagerRef sourceCache;
  int countOfPlayingDOECache = 0;

  DOEAbstractManager* Source() const override { return sourceCache.get(); }
  void SetSource(DOEAbstractManager* m) override { sourceCache = m; }
  int CountOfPlayingDOE() const override { return countOfPlayingDOECache; }
  bool IsPlaying() const override { return CountOfPlayingDOE() > 0; }
  void DOEStarted(IDOEExecutable* executable) override;
  void DOEStoped(IDOEExecutable* executable) override;
  void ManagerOfDOEExecutableChanged(IDOEExecutable* executable) override { DOEStoped(executable); }

  void execut(const Engine::EditorEvent& e);
  void execut(const std::function<void()>& e, const std::vector<Engine::Object*>& targets);

  std::string ManagerText() const override { return name_ + " (DOEExecutor)"; }
  std::string ExecutableText() const override { return ManagerText(); }

 private:
  std::string name_;
};

}  // namespace DOE
