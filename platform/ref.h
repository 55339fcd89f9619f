#pragma once
// Checked handles. Everything the engine destroys (scene objects, components, physics bodies,
// colliders and joints) carries a life flag; a Ref shares that flag with its target, so it knows
// when the target is gone. A Ref is the only way game code keeps a scene or physics object across
// frames.
//
//   Engine::Ref<Part> part(found);          // made explicitly from a plain pointer
//   auto cell = Engine::Ref(slot);          // or with the type deduced
//   if (Part* p = part.get()) ...           // get() gives nullptr once the target is destroyed
//   part->Destroy();                        // -> and * check: a dead or empty handle fails loudly
//
// Dereferencing (-> or *) a handle whose target was destroyed, or that was never set, is a fault
// of the caller. In debug builds it writes the handle's type to standard error and aborts; in
// release builds it logs the same line as an error and throws DeadRefError, which the engine's
// callback guard catches and logs, so the frame goes on instead of reading freed memory.
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Engine {

namespace detail {
struct Life {
  bool alive = true;
};
}  // namespace detail

// Owner of a life flag: the base of what a handle can point at.
class Lifetime {
 public:
  Lifetime() : life_(std::make_shared<detail::Life>()) {}
  ~Lifetime() { life_->alive = false; }
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;

  const std::shared_ptr<detail::Life>& life() const { return life_; }
  bool lifeEnded() const { return !life_->alive; }

 protected:
  // From now on every handle to this object reads as dead (the memory may still be read by the
  // owner until it is freed).
  void EndLife() { life_->alive = false; }

 private:
  std::shared_ptr<detail::Life> life_;
};

// Thrown by a dead dereference in release builds.
class DeadRefError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// What a dead or empty dereference does. Abort is the default of debug builds, Throw of release
// builds; tests switch between them to check both.
enum class DeadRefMode { Abort, Throw };
void SetDeadRefMode(DeadRefMode mode);
DeadRefMode deadRefMode();

namespace detail {
[[noreturn]] void DeadDereference(const std::type_info& type, bool wasSet);
// A handle made to an object that carries no life flag (not an engine object): it could never
// tell whether its target lives, so it stays empty, and the mistake is reported as loudly as a
// dead dereference (an error line in release builds, without throwing).
void NoLifeFlag(const std::type_info& type);
std::string TypeName(const std::type_info& type);
// The readable form of a mangled type name.
std::string DemangledName(const char* mangled);

// The life flag of a target: its own (engine objects), its owner's (a transform lives as long as
// its object), or, for an interface, that of the engine object implementing it.
template <class T>
std::shared_ptr<Life> LifeOf(T* p) {
  if (!p) return nullptr;
  if constexpr (std::is_convertible_v<T*, const Lifetime*>) {
    return static_cast<const Lifetime*>(p)->life();
  } else if constexpr (requires { p->life(); }) {
    return p->life();
  } else if constexpr (std::is_polymorphic_v<T>) {
    if (auto* l = dynamic_cast<const Lifetime*>(p)) return l->life();
    return nullptr;
  } else {
    static_assert(std::is_polymorphic_v<T>, "a Ref needs a target with a life flag");
    return nullptr;
  }
}
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: an empty handle reads naturally as nullptr
  explicit Ref(T* p) : ptr_(p), life_(detail::LifeOf(p)) {
    if (life_) return;
    if (p) detail::NoLifeFlag(typeid(T));
    ptr_ = nullptr;
  }
  // A handle to a derived type converts to one of its base; a dead handle stays dead.
  template <class U>
    requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
  Ref(const Ref<U>& o)  // NOLINT: widening, like the pointer conversion
      : ptr_(o.get()), life_(o.life_) {}

  // The target, or nullptr when it was destroyed or the handle is empty.
  T* get() const noexcept { return (life_ && life_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  explicit operator bool() const noexcept { return get() != nullptr; }
  bool alive() const noexcept { return get() != nullptr; }
  // True when the handle was given a target and that target has been destroyed since.
  bool dead() const noexcept { return life_ && !life_->alive; }
  void reset() noexcept {
    ptr_ = nullptr;
    life_.reset();
  }

  // Handles compare by their live targets: every dead handle equals nullptr.
  friend bool operator==(const Ref& a, const Ref& b) noexcept { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* p) noexcept { return a.get() == p; }
  friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.get() == nullptr; }

 private:
  template <class U>
  friend class Ref;
  T* Checked() const {
    T* p = get();
    if (!p) detail::DeadDereference(typeid(T), life_ != nullptr);
    return p;
  }

  T* ptr_ = nullptr;
  std::shared_ptr<detail::Life> life_;
};

template <class T>
Ref(T*) -> Ref<T>;

// Handles to each of a list of objects, in order: `panel->buttons = Engine::Refs(made)`.
template <class T>
std::vector<Ref<T>> Refs(const std::vector<T*>& targets) {
  std::vector<Ref<T>> out;
  out.reserve(targets.size());
  for (T* t : targets) out.emplace_back(t);
  return out;
}
template <class T>
std::vector<Ref<T>> Refs(std::initializer_list<T*> targets) {
  return Refs(std::vector<T*>(targets));
}

// The live targets of a list of handles, in order; destroyed and empty ones are left out. For
// walking a kept list: `for (Part* p : Engine::Live(parts))`.
template <class Container>
auto Live(const Container& refs) {
  std::vector<decltype(refs.begin()->get())> out;
  out.reserve(refs.size());
  for (const auto& r : refs)
    if (auto* p = r.get()) out.push_back(p);
  return out;
}

}  // namespace Engine
