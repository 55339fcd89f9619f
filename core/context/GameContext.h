#pragma once
// The one owner of the game's mutable state. Class-wide names (`CoreData::AllLevel`,
// `CurrencyManager::...`, class-wide events) are accessors into the current context, so a fresh
// context is a fresh game: the runtime makes one at start, and each test makes its own.
//
// State lives in plain structs, one per owner and kind, reached by type:
//
//   struct CoreDataLive { std::map<int, LevelData> AllLevel; ... };
//   static std::map<int, LevelData>& AllLevel() { return Ctx<CoreDataLive>().AllLevel; }
//
// A struct is made on first use in a context and destroyed with it, in the reverse order of
// making. Keep tuning values (set by the configuration), live state and caches in separate
// structs so that a cache can be dropped without touching what the player earned.
#include <cstddef>
#include <memory>
#include <vector>

namespace DH {

class GameContext {
 public:
  GameContext() = default;
  ~GameContext() { Clear(); }
  GameContext(const GameContext&) = delete;
  GameContext& operator=(const GameContext&) = delete;

  template <class T>
  T& Get() {
    const std::size_t index = SlotIndex<T>();
    if (index >= slots_.size()) slots_.resize(index + 1);
    if (!slots_[index]) {
      auto holder = std::make_unique<Holder<T>>();
      T& value = holder->value;
      slots_[index] = std::move(holder);
      order_.push_back(index);
      return value;
    }
    return static_cast<Holder<T>*>(slots_[index].get())->value;
  }
  template <class T>
  bool Has() const {
    const std::size_t index = SlotIndex<T>();
    return index < slots_.size() && slots_[index] != nullptr;
  }

  // Destroys every state struct, newest first.
  void Clear() {
    while (!order_.empty()) {
      const std::size_t index = order_.back();
      order_.pop_back();
      slots_[index].reset();
    }
  }

  // The context the game code reads. There is always one: a process starts with a default
  // context, and `Install` replaces it (the old one is destroyed).
  static GameContext& Current();
  static void Install(std::unique_ptr<GameContext> context);
  // Replaces the current context with an empty one.
  static void Renew() { Install(std::make_unique<GameContext>()); }

 private:
  struct HolderBase {
    virtual ~HolderBase() = default;
  };
  template <class T>
  struct Holder final : HolderBase {
    T value{};
  };
  static std::size_t NextIndex();
  template <class T>
  static std::size_t SlotIndex() {
    static const std::size_t index = NextIndex();
    return index;
  }

  std::vector<std::unique_ptr<HolderBase>> slots_;
  std::vector<std::size_t> order_;
};

// Shorthand for the state struct T of the current context.
template <class T>
T& Ctx() {
  return GameContext::Current().Get<T>();
}

}  // namespace DH
