#include "core/context/GameContext.h"

#include <atomic>

namespace DH {

namespace {
std::unique_ptr<GameContext>& CurrentHolder() {
  static std::unique_ptr<GameContext> current = std::make_unique<GameContext>();
  return current;
}
}  // namespace

GameContext& GameContext::Current() { return *CurrentHolder(); }

void GameContext::Install(std::unique_ptr<GameContext> context) {
  auto& holder = CurrentHolder();
  // The old state is torn down while it is still current, so that a destructor reaching for
  // class-wide state finds the old context, and nothing of the old game lands in the new one.
  holder->Clear();
  holder = context ? std::move(context) : std::make_unique<GameContext>();
}

std::size_t GameContext::NextIndex() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

}  // namespace DH
