#include "platform/context.h"

#include <algorithm>
#include <atomic>

namespace DH {

namespace {
// Owns the current context; `GameContext::current_` points at it for the quick read. The holder
// is never destroyed: a context still current when the process exits is left alone rather than
// torn down after the engine parts its structs may reach (the runtime ends its own context).
std::unique_ptr<GameContext>& Owner() {
  static auto* owner = new std::unique_ptr<GameContext>();
  return *owner;
}
}  // namespace

GameContext* GameContext::current_ = nullptr;

GameContext& GameContext::MakeDefault() {
  auto& owner = Owner();
  if (!owner) owner = std::make_unique<GameContext>();
  current_ = owner.get();
  return *current_;
}

void GameContext::Clear() {
  // A destructor may still reach other state of this context, so the structs go one at a time.
  while (!order_.empty()) {
    const std::size_t index = order_.back();
    order_.pop_back();
    auto old = std::move(slots_[index]);
    old.reset();
  }
  slots_.clear();
}

void GameContext::Install(std::unique_ptr<GameContext> context) {
  auto& owner = Owner();
  // The old state is torn down while it is still current, so that a destructor reaching for
  // class-wide state finds the old context, and nothing of the old game lands in the new one.
  if (owner) owner->Clear();
  owner = context ? std::move(context) : std::make_unique<GameContext>();
  current_ = owner.get();
}

std::uintptr_t GameContext::ThreadToken() {
  thread_local const char token = 0;
  return reinterpret_cast<std::uintptr_t>(&token);
}

std::size_t GameContext::NextIndex() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

}  // namespace DH
