#pragma once
// One entry point of the framework that a layer above it fills at start: the framework calls the
// entry without knowing who stands behind it (the audio behind a click, the currency manager
// behind the money box). An entry is set once for the whole program; a second one is refused,
// with an error line naming both owners, and the first stays. A missing entry reads as null, and
// the framework then does what it does for an absent thing.
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/registry.h"

namespace DH {

// A hook: one function that a higher layer of the game registers at start, so that a lower layer
// can ask it something or hand it some work without knowing it (the core asks the race for the
// current run's record, the rover asks the race at which level its parts are built). Kept for the
// process, as the program's composition is: a fresh game context finds it in place. A second
// registration is refused with an error line naming both owners (the first stays). Called while
// nobody registered it, it does nothing and answers the neutral value of its type (0, false,
// nothing), which is what the lower layer did when the thing above was absent.
template <class Signature>
class Hook;

template <class R, class... Args>
class Hook<R(Args...)> {
 public:
  using Function = std::function<R(Args...)>;

  // `name` names the hook in error lines ("RaceHooks.LevelUpCanOpen").
  explicit Hook(std::string name) : name_(std::move(name)), table_("hook") {}
  Hook(const Hook&) = delete;
  Hook& operator=(const Hook&) = delete;

  // False, with an error line naming both owners, when the hook is registered already.
  bool Register(std::string owner, Function function) { return table_.Add(name_, std::move(owner), std::move(function)); }
  bool Set(std::string owner, Function function) { return Register(std::move(owner), std::move(function)); }
  bool Registered() const { return table_.Has(name_); }
  // The registered function, or null when nobody registered one.
  const Function* Get() const { return table_.Find(name_); }
  // Who registered the hook, or "" when nobody did.
  std::string Owner() const { return table_.OwnerOf(name_); }
  const std::string& Name() const { return name_; }

  // The registered function's answer, or the neutral value when none is registered.
  template <class... A>
  R operator()(A&&... args) const {
    const Function* function = table_.Find(name_);
    if (!function || !*function) {
      if constexpr (std::is_void_v<R>) {
        return;
      } else {
        return R{};
      }
    }
    return (*function)(std::forward<A>(args)...);
  }

 private:
  std::string name_;
  Engine::Registry<std::string, Function> table_;
};

}  // namespace DH

namespace DH::UI {

// `T` is a function type (void(int)) or a table of functions (a struct of function pointers).
template <class T>
class Hook {
 public:
  // `name` names the entry in error lines ("button click sound").
  explicit Hook(std::string name) : name_(std::move(name)), slot_("hook") {}

  bool Set(std::string owner, T* entry) { return slot_.Add(name_, std::move(owner), entry); }
  // The entry, or null when nobody set it.
  T* get() const {
    T* const* entry = slot_.Find(name_);
    return entry ? *entry : nullptr;
  }
  std::string owner() const { return slot_.OwnerOf(name_); }

 private:
  std::string name_;
  Engine::Registry<std::string, T*> slot_;
};

}  // namespace DH::UI
