#pragma once
// One entry point of the framework that a layer above it fills at start: the framework calls the
// entry without knowing who stands behind it (the audio behind a click, the currency manager
// behind the money box). An entry is set once for the whole program; a second one is refused,
// with an error line naming both owners, and the first stays. A missing entry reads as null, and
// the framework then does what it does for an absent thing.
#include <string>
#include <utility>

#include "platform/registry.h"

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
