#pragma once
// Editor events: ordered lists of bindings, each a target object and one of its operations
// (with its one fixed argument, if any), made where an editor would have wired them (scene and
// template builders). Code counts the bindings, inspects their targets and invokes them in order.
//
//   anim->onComplete.Add(button, "Show", &Button::Show);
//   anim->onComplete.Add(label, "SetAlpha", &Label::SetAlpha, 0.5f);
//
// An EditorEvent is a handle: copies share one list of bindings, the way two fields naming the
// same event do.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/object.h"

namespace Engine {

class EditorEvent {
 public:
  struct Binding {
    Ref<Object> target;      // empty for a binding that needs no object
    bool hasTarget = false;  // a bound target that was destroyed is skipped
    std::string operation;   // the name of the bound operation, for inspection and messages
    std::function<void()> call;
  };

  EditorEvent() : bindings_(std::make_shared<std::vector<Binding>>()) {}

  // A binding of any call, made for `target` (which may be nullptr).
  void AddBinding(Object* target, std::string operation, std::function<void()> call);
  // A binding of an operation of T without argument.
  template <class T, class C, class R>
  void Add(T* target, std::string operation, R (C::*method)()) {
    static_assert(std::is_base_of_v<C, T>, "the operation must belong to the target's class");
    AddBinding(target, std::move(operation), [target, method] { (target->*method)(); });
  }
  // A binding of an operation of T with one fixed argument.
  template <class T, class C, class R, class P, class A>
  void Add(T* target, std::string operation, R (C::*method)(P), A&& argument) {
    static_assert(std::is_base_of_v<C, T>, "the operation must belong to the target's class");
    std::decay_t<P> arg = std::forward<A>(argument);
    AddBinding(target, std::move(operation), [target, method, arg] { (target->*method)(arg); });
  }
  void RemoveAll() { bindings_->clear(); }

  int GetPersistentEventCount() const { return static_cast<int>(bindings_->size()); }
  // The target of binding i, or nullptr (out of range, no target, or destroyed).
  Object* GetPersistentTarget(int index) const;
  // The operation name of binding i, or "" out of range.
  std::string GetPersistentMethodName(int index) const;
  const std::vector<Binding>& bindings() const { return *bindings_; }

  // Calls every binding in order. Bindings added while it runs are first called by the next
  // Invoke; a binding whose target has been destroyed is skipped.
  void Invoke() const;
  void operator()() const { Invoke(); }

  // The same list as `other` (both handles name one event).
  bool SharesWith(const EditorEvent& other) const { return bindings_ == other.bindings_; }

 private:
  std::shared_ptr<std::vector<Binding>> bindings_;
};

}  // namespace Engine
