#pragma once
// One function that a subsystem above the core puts in place at start, for the core to call
// without knowing it. It is kept for the process, like every registration, so a fresh game
// context finds it in place; a second one is refused, with an error line naming both owners.
#include <functional>
#include <string>
#include <utility>

#include "platform/registry.h"

namespace DH {

template <class Signature>
class Hook {
 public:
  explicit Hook(std::string name) : name_(std::move(name)), table_("hook") {}

  // Puts `fn` in place for `owner`; false, with an error line, when the hook is taken already.
  bool Set(std::string owner, std::function<Signature> fn) { return table_.Add(name_, std::move(owner), std::move(fn)); }
  // The function in place, or null when nobody registered one.
  const std::function<Signature>* Get() const { return table_.Find(name_); }
  std::string Owner() const { return table_.OwnerOf(name_); }

 private:
  std::string name_;
  Engine::Registry<std::string, std::function<Signature>> table_;
};

}  // namespace DH
