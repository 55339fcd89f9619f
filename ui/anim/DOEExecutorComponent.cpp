#include "ui/anim/DOEExecutorComponent.h"

#include "platform/log.h"
#include "ui/anim/DOEAnimation.h"

namespace DOE {

namespace {
std::string TextOf(IDOEExecutable* e) { return e ? e->ExecutableText() : "null"; }

template <class M>
void HandOver(M* self, const Engine::EditorEvent& e, bool animationsOnly) {
  for (int i = 0; i < e.GetPersistentEventCount(); ++i) {
    Engine::Object* target = e.GetPersistentTarget(i);
    if (!target) continue;
    if (animationsOnly) {
      if (auto* a = dynamic_cast<DOEAnimation*>(target)) a->SetSource(self);
    } else if (auto* x = dynamic_cast<IDOEExecutable*>(target)) {
      x->SetSource(self);
    }
  }
}
}  // namespace

std::string DOEExecutorComponent::ManagerText() const {
  return gameObject().name() + " (" + ClassName() + ")";
}

void DOEExecutorComponent::DOEStarted(IDOEExecutable*) { ++countOfPlayingDOECache; }

void DOEExecutorComponent::DOEStoped(IDOEExecutable* executable) {
  if (countOfPlayingDOECache <= 0) {
    Engine::Log::Error("DOEExecutorComponent.DOEStoped : CountOfPlayingDOE is less than or equal to 0. Manager[" +
                       ManagerText() + "], KinetraExtended[ " + TextOf(executable) + " ]");
    countOfPlayingDOECache = 0;
    return;
  }
  if (--countOfPlayingDOECache == 0) OnComplete.Raise();
}

void DOEExecutorComponent::execut(const Engine::EditorEvent& e) {
  if (e.GetPersistentEventCount() == 0) {
    OnComplete.Raise();
    return;
  }
  HandOver(this, e, false);
  e.Invoke();
}

void DOEExecutorComponent::execut(const std::function<void()>&, const std::vector<Engine::Object*>& targets) {
  for (Engine::Object* t : targets)
    if (auto* x = dynamic_cast<IDOEExecutable*>(t)) x->SetSource(this);
}

// ---------------------------------------------------------------------------------------------
void DOEExecutor::DOEStarted(IDOEExecutable*) {
  if (countOfPlayingDOECache == 0) {
    DOEAbstractManager* held = manager.get();
    DOEAbstractManager* src = sourceCache.get();
    if (held && held != src) held->ManagerOfDOEExecutableChanged(this);
    manager = src;
    sourceCache = ManagerRef();
    if (DOEAbstractManager* m = manager.get()) m->DOEStarted(this);
  }
  ++countOfPlayingDOECache;
}

void DOEExecutor::DOEStoped(IDOEExecutable* executable) {
  if (countOfPlayingDOECache <= 0) {
    Engine::Log::Error("DOEExecutor.DOEStoped : CountOfPlayingDOE is less than or equal to 0. Manager[" +
                       ManagerText() + "], KinetraExtended[ " + TextOf(executable) + " ]");
    countOfPlayingDOECache = 0;
    return;
  }
  if (--countOfPlayingDOECache == 0) OnComplete.Raise();
}

void DOEExecutor::execut(const Engine::EditorEvent& e) {
  HandOver(this, e, true);
  e.Invoke();
}

void DOEExecutor::execut(const std::function<void()>&, const std::vector<Engine::Object*>& targets) {
  for (Engine::Object* t : targets)
    if (auto* a = dynamic_cast<DOEAnimation*>(t)) a->SetSource(this);
}

}  // namespace DOE
