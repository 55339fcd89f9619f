#pragma once
// The one owner of the game's mutable state. Class-wide names (`CoreData::AllLevel()`,
// `GlobalTimeCounter::Instance()`, class-wide events such as `CoreData::GameStateChanged()`) are
// accessors into the current context, so a fresh context is a fresh game: the runtime makes one
// at start, and each test makes its own (`GameContext::Renew()`).
//
// Each owner class keeps its state in up to three nested structs, reached by type:
//
//   class Foo {
//    public:
//     struct Tuning;  // values the configuration sets, with their built-in defaults
//     struct Live;    // what changes while the game runs: state, class-wide events, the
//                     // handle of a persistent service's instance
//     struct Cache;   // what can be read again from the stored settings or the content
//     static std::map<int, X>& AllX();   // a class-wide name: a reference into the context
//   };
//   struct Foo::Live { std::map<int, X> AllX; };
//   inline auto Foo::AllX() -> std::map<int, X>& { return Ctx<Live>().AllX; }
//
// A header that many files read defines its accessors in its own source file instead (the same
// lines without `inline`), so only that file builds and destroys the structs behind them.
//
// A struct is made on first use in a context, with its built-in tables (its member initialisers
// and constructor build them), and destroyed with the context, newest first. Dropping one struct
// (`Reset<Foo::Cache>()`) makes it afresh on next use. Constants stay `static constexpr`; state
// that only one source file uses lives in a struct of that file's anonymous namespace.
//
// Only the main thread reads the context; work on other threads hands its results back to it.
#include <cassert>
#include <cstddef>
#include <cstdint>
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
    assert(OnOwnerThread() && "the game context is read on the main thread only");
    const std::size_t index = SlotIndex<T>();
    if (index < slots_.size() && slots_[index]) return static_cast<Holder<T>*>(slots_[index].get())->value;
    // The struct's constructor may reach other state of this context, so the slot is filled
    // only once it stands.
    auto holder = std::make_unique<Holder<T>>();
    T& value = holder->value;
    if (index >= slots_.size()) slots_.resize(index + 1);
    slots_[index] = std::move(holder);
    order_.push_back(index);
    return value;
  }
  template <class T>
  bool Has() const {
    const std::size_t index = SlotIndex<T>();
    return index < slots_.size() && slots_[index] != nullptr;
  }
  // Drops one struct; the next use makes it afresh, with its built-in values.
  template <class T>
  void Reset() {
    const std::size_t index = SlotIndex<T>();
    if (index >= slots_.size() || !slots_[index]) return;
    std::erase(order_, index);
    auto old = std::move(slots_[index]);
    old.reset();
  }

  // Destroys every state struct, newest first.
  void Clear();

  // The context the game code reads. There is always one: a process starts with a default
  // context, and `Install` replaces it (the old one is torn down first, while still current).
  static GameContext& Current() { return current_ ? *current_ : MakeDefault(); }
  static void Install(std::unique_ptr<GameContext> context);
  // Replaces the current context with an empty one: a new game on the same engine and settings.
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
  static GameContext& MakeDefault();
  template <class T>
  static std::size_t SlotIndex() {
    static const std::size_t index = NextIndex();
    return index;
  }
  // A token of the calling thread; the context keeps the one of the thread that made it.
  static std::uintptr_t ThreadToken();
  bool OnOwnerThread() const { return ThreadToken() == owner_; }

  std::vector<std::unique_ptr<HolderBase>> slots_;
  std::vector<std::size_t> order_;
  std::uintptr_t owner_ = ThreadToken();

  static GameContext* current_;
};

// Shorthand for the state struct T of the current context.
template <class T>
T& Ctx() {
  return GameContext::Current().Get<T>();
}

}  // namespace DH
