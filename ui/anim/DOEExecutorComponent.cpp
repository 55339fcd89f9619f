/*
 * Counts the animation runs that report to a manager and raises OnComplete when the last has
 * stopped. An execut call first makes the manager the source of the event's targets, then invokes
 * the event; the runs it starts come back through DOEStarted and DOEStoped.
 */
#include "ui/anim/DOEExecutorComponent.h"

#include "platform/log.h"
#include "ui/anim/DOEAnimation.h"

namespace DOE {

// ---------------------------------------------------------------------------------------------
void DOERunCounter::DOEStoped(IDOEExecutable* executable) {
  // With two runs counted, the first stop leaves 1, the second reaches 0 and raises OnComplete,
  // and a third ends up here without raising it again.
  if (countOfPlayingDOECache <= 0) {
    Engine::Log::Error(std::string(kind_) + ".DOEStoped : CountOfPlayingDOE is less than or equal to 0. Manager[" +
                       ManagerText() + "], KinetraExtended[ " + ExecutableTextOf(executable) + " ]");
    countOfPlayingDOECache = 0;
    return;
  }
  if (--countOfPlayingDOECache == 0) OnComplete.Raise();
}

void DOERunCounter::HandOver(const Engine::EditorEvent& e, bool animationsOnly) {
  std::vector<Engine::Object*> targets;
  for (int i = 0; i < e.GetPersistentEventCount(); ++i) targets.push_back(e.GetPersistentTarget(i));
  HandOver(targets, animationsOnly);
}

void DOERunCounter::HandOver(const std::vector<Engine::Object*>& targets, bool animationsOnly) {
  for (Engine::Object* target : targets) {
    if (!target) continue;
    // The wider case also takes in other managers, since they are executables too.
    if (animationsOnly) {
      if (auto* a = dynamic_cast<DOEAnimation*>(target)) a->SetSource(this);
    } else if (auto* x = dynamic_cast<IDOEExecutable*>(target)) {
      x->SetSource(this);
    }
  }
}

// ---------------------------------------------------------------------------------------------
std::string DOEExecutorComponent::ManagerText() const { return gameObject().name() + " (" + ClassName() + ")"; }

void DOEExecutorComponent::execut(const Engine::EditorEvent& e) {
  // With no bindings no run would ever report a stop, so completion is raised here.
  if (e.GetPersistentEventCount() == 0) {
    OnComplete.Raise();
    return;
  }
  HandOver(e, false);
  e.Invoke();
}

void DOEExecutorComponent::execut(const std::function<void()>&, const std::vector<Engine::Object*>& targets) {
  HandOver(targets, false);
}

// ---------------------------------------------------------------------------------------------
void DOEExecutor::DOEStarted(IDOEExecutable*) {
  // Only the first run of a batch settles the manager: with three starts the count goes 1, 2, 3,
  // but the manager hears of this executor once. A different earlier manager is told of the change
  // first, which DOERunCounter treats as a stop. The source is then emptied, so it serves one
  // batch.
  if (countOfPlayingDOECache == 0) {
    DOEAbstractManager* held = manager.get();
    DOEAbstractManager* src = sourceCache.get();
    if (held && held != src) held->ManagerOfDOEExecutableChanged(this);
    manager = ManagerRef(src);
    sourceCache = ManagerRef();
    if (DOEAbstractManager* m = manager.get()) m->DOEStarted(this);
  }
  ++countOfPlayingDOECache;
}

void DOEExecutor::execut(const Engine::EditorEvent& e) {
  // The handover comes before Invoke(), so animations started by the event already hold this
  // manager as their source.
  HandOver(e, true);
  e.Invoke();
}

void DOEExecutor::execut(const std::function<void()>&, const std::vector<Engine::Object*>& targets) {
  HandOver(targets, true);
}

}  // namespace DOE
