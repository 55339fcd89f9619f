/*
 * Stores bindings in a list shared by the copies of an event and calls them in order, logging a
 * standard exception and going on with the next binding.
 */
#include "platform/editor_events.h"

#include <exception>

#include "platform/log.h"

namespace Engine {

void EditorEvent::AddBinding(Object* target, std::string operation, std::function<void()> call) {
  Binding b;
  b.target = Ref(target);
  // Kept apart from the Ref, which looks empty both for no target and for a destroyed one.
  b.hasTarget = target != nullptr;
  b.operation = std::move(operation);
  b.call = std::move(call);
  bindings_->push_back(std::move(b));
}

Object* EditorEvent::GetPersistentTarget(int index) const {
  if (index < 0 || index >= GetPersistentEventCount()) return nullptr;
  return (*bindings_)[static_cast<size_t>(index)].target.get();
}

std::string EditorEvent::GetPersistentMethodName(int index) const {
  if (index < 0 || index >= GetPersistentEventCount()) return "";
  return (*bindings_)[static_cast<size_t>(index)].operation;
}

void EditorEvent::Invoke() const {
  auto keep = bindings_;  // a binding may replace or clear this event's list
  // Fixed before the loop, so additions wait; the second test in the loop covers a list that was
  // cleared meanwhile.
  const size_t n = keep->size();
  for (size_t i = 0; i < n && i < keep->size(); ++i) {
    // A copy, since the call may grow the list and move its elements.
    const Binding b = (*keep)[i];
    if (b.hasTarget && !b.target) continue;
    if (!b.call) continue;
    try {
      b.call();
    } catch (const std::exception& e) {
      Log::Error("EditorEvent: " + b.operation + " raised: " + e.what());
    }
  }
}

}  // namespace Engine
