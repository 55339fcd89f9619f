#pragma once
// A hook: one function that a higher layer of the game registers at start, so that a lower layer
// can ask it something or hand it some work without knowing it (the rover asks the race which
// level its parts are built at, the race asks the progression whether a trophy notice waits).
//
// Hooks are kept for the process, as the program's composition is: a fresh game context finds
// them in place. A second registration is refused with an error line naming both owners (the
// first stays). A hook nobody registered does nothing and answers the neutral value of its type
// (0, false, nothing), which is what the lower layer did when the thing above was absent.
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/registry.h"

namespace DH {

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
  bool Registered() const { return table_.Has(name_); }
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
