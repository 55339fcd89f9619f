#pragma once
// The engine's object model: scene objects with a transform hierarchy, components with the
// engine's callbacks, templates, and making, finding and destroying objects. Nearly every file of
// the game reads it, so it holds only what a component and its users need; the scenes, the
// frame loop and the runtime that drive the objects are in platform/engine.h.
//
// Lifetimes and order hold by construction:
// - objects are kept across frames only by checked handles (Ref, platform/ref.h);
// - a handler is a Subscription that ends with its holder; a component keeps its own with
//   WhileEnabled (ended right after OnDisable) or ForLife (ended right after OnDestroy);
// - components run by priority, then by creation;
// - drawables, cameras, touch areas, physics listeners and services are kept in registries as
//   they are enabled (EnabledRegistry, Runtime::Service), so nothing searches the scene per frame.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/events.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routines.h"
#include "platform/time.h"

namespace Engine {

class GameObject;
class Component;
class Transform;
class Scene;
class AsyncOperation;
class Runtime;

// Base of everything the engine can destroy.
class Object : public Lifetime {
 public:
  Object();
  virtual ~Object();

  std::uint64_t InstanceId() const { return id_; }
  // False once the object has really been destroyed (at the end of the frame it was destroyed in).
  bool IsAlive() const { return !lifeEnded(); }
  // True from the Destroy call on.
  bool IsDestroying() const { return destroying_; }

 private:
  friend class Runtime;
  friend class GameObject;
  std::uint64_t id_;
  bool destroying_ = false;
};

// Position, rotation about z (degrees) and scale, relative to the parent.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }
  // A transform lives as long as its object.
  const std::shared_ptr<detail::Life>& life() const;

  Vector3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Touch();
  }
  float localRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees) {
    localRotation_ = degrees;
    Touch();
  }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) {
    localScale_ = s;
    Touch();
  }
  void SetLocalScale(float uniform) { SetLocalScale(Vector3{uniform, uniform, uniform}); }

  // Every write to a transform takes the next number of one counter that all transforms share.
  // A reader that kept ChangeStampNow() when it last read a world pose knows the pose is still
  // the same while LastChangeInChain() (this transform's number, or a parent's if later) is not
  // above it.
  static std::uint64_t ChangeStampNow() { return changeCounter_; }
  std::uint64_t LastChangeInChain() const {
    std::uint64_t last = changed_;
    for (const Transform* p = parent_; p; p = p->parent_) last = last > p->changed_ ? last : p->changed_;
    return last;
  }

  Vector3 position() const;
  void SetPosition(Vector3 p);
  float rotation() const;
  void SetRotation(float degrees);
  Vector3 lossyScale() const;

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector2 TransformDirection(Vector2 local) const;
  void Translate(Vector3 delta) { SetPosition(position() + delta); }
  void Rotate(float degrees) {
    localRotation_ += degrees;
    Touch();
  }

  Transform* parent() const { return parent_; }
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  // A direct child by name, or a path "a/b/c".
  Transform* Find(const std::string& path) const;
  Transform* root();
  bool IsChildOf(const Transform* other) const;
  int GetSiblingIndex() const;
  void SetAsLastSibling();
  void SetAsFirstSibling();

 private:
  friend class GameObject;
  friend class Runtime;
  void Touch() { changed_ = ++changeCounter_; }
  // Main thread only, as every transform.
  static inline std::uint64_t changeCounter_ = 0;

  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{};
  float localRotation_ = 0;
  Vector3 localScale_{1, 1, 1};
  std::uint64_t changed_ = ++changeCounter_;
};

// What a component gets from the engine. Every callback is optional.
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  RoutineId StartCoroutine(Routine routine);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();

  // Lifecycle state, for the engine and for tests.
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

  // The component's place in the per-frame passes (FixedUpdate, Update, LateUpdate): lower runs
  // first. Components of equal priority run in the order of their objects' creation, and
  // within an object in the order they were added. Code whose result depends on the order of
  // two components gives them different priorities.
  int priority() const { return priority_; }
  void SetPriority(int priority);

 protected:
  // Keeps a handler's subscription until the component is next disabled (or destroyed): the
  // form for handlers added in OnEnable, which then need no removal in OnDisable.
  void WhileEnabled(Subscription s) { enabledSubscriptions_ += std::move(s); }
  // Keeps a subscription for the component's whole life; it ends right after OnDestroy.
  void ForLife(Subscription s) { lifeSubscriptions_ += std::move(s); }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The engine's own forms do nothing and note that they need not be called again, so the
  // frame passes skip components that have no such step (a scene of many cards and texts).
  virtual void FixedUpdate() { noStep_ |= kNoFixedUpdate; }
  virtual void Update() { noStep_ |= kNoUpdate; }
  virtual void LateUpdate() { noStep_ |= kNoLateUpdate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationFocus(bool focused) {}
  virtual void OnApplicationQuit() {}
  // A component that answers true gets OnApplicationFocus(true) and OnApplicationPause(false)
  // right after its first Start, the report a freshly started application gives.
  virtual bool WantsInitialActiveReport() const { return false; }
  // For the engine's own kinds (renderables, cameras, touch areas): called right before
  // OnEnable and right after OnDisable, so a registry holds exactly the enabled components
  // whatever the subclass does in its own callbacks.
  virtual void EngineEnabled() {}
  virtual void EngineDisabled() {}

 private:
  friend class GameObject;
  friend class Runtime;
  SubscriptionSet enabledSubscriptions_;
  SubscriptionSet lifeSubscriptions_;
  int priority_ = 0;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool started_ = false;
  bool startQueued_ = false;
  static constexpr unsigned char kNoFixedUpdate = 1, kNoUpdate = 2, kNoLateUpdate = 4;
  unsigned char noStep_ = 0;
};

class GameObject : public Object {
 public:
  explicit GameObject(std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(const std::string& t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  template <class T, class... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Engine::Component");
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_) {
      if (c->IsDestroying()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_) {
      if (c->IsDestroying()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.children()) {
      if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->transform_.parent() ? &g->transform_.parent()->gameObject() : nullptr) {
      if (auto* t = g->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Runtime;
  friend class Transform;
  friend class Component;
  friend class Scene;
  void AttachComponent(std::unique_ptr<Component> c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_.children()) child->gameObject().CollectInChildren<T>(out, includeInactive);
  }

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool pendingBuild_ = false;  // made while a scene or template was being built
  Transform transform_;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

inline const std::shared_ptr<detail::Life>& Transform::life() const { return owner_.life(); }

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

// The enabled components of one kind, for a system that walks them every frame instead of
// searching the scene. Kept in one fixed order whatever the order they were enabled in: that
// of their objects' creation, then of the components on each object (the order a scene search
// gives). The kind adds a component in EngineEnabled and removes it in EngineDisabled.
template <class T>
class EnabledRegistry {
 public:
  void Add(T* c) {
    const auto key = KeyOf(c);
    auto at = std::lower_bound(items_.begin(), items_.end(), key,
                               [](const T* x, const std::pair<std::uint64_t, std::uint64_t>& k) { return KeyOf(x) < k; });
    if (at != items_.end() && *at == c) return;
    items_.insert(at, c);
  }
  void Remove(T* c) { std::erase(items_, c); }
  // The enabled ones; an object destroyed this frame (still being destroyed) is left out.
  std::vector<T*> Live() const {
    std::vector<T*> out;
    out.reserve(items_.size());
    for (T* c : items_)
      if (!c->IsDestroying() && !c->gameObject().IsDestroying()) out.push_back(c);
    return out;
  }
  const std::vector<T*>& items() const { return items_; }

 private:
  static std::pair<std::uint64_t, std::uint64_t> KeyOf(const T* c) {
    return {c->gameObject().InstanceId(), c->InstanceId()};
  }
  std::vector<T*> items_;
};

// A template: a factory that builds a whole object tree (inactive children included). Made
// objects get their Awake and OnEnable only once the whole tree is built and its fields set.
struct Template {
  std::string name;
  std::function<GameObject*()> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

// Runs one engine callback of a component; an exception is logged as an error naming the
// callback and the object, and the engine goes on.
void LogCallbackError(const Component* c, const char* what, const char* message);
template <class F>
void InvokeGuarded(const Component* c, const char* what, F&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    LogCallbackError(c, what, e.what());
  } catch (...) {
    LogCallbackError(c, what, nullptr);
  }
}

// Makes an object in the scene being built or, else, in the active scene.
GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr);
// Builds a template; the copy is placed under `parent` (keeping its local transform).
GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
// Destroys at the end of the frame (or after `delaySeconds` of game time).
void Destroy(Object* obj, float delaySeconds = 0);
// Keeps a root object (and its children) alive across scene changes.
void DontDestroyOnLoad(GameObject* obj);
GameObject* FindGameObject(const std::string& name);  // active objects only

namespace detail {
Component* FindFirstComponent(bool includeInactive, bool (*matches)(const Component*));
std::vector<Component*> FindAllComponents(bool includeInactive, bool (*matches)(const Component*));
}
// The first component of type T on the live objects in their order of creation (active ones
// only, unless includeInactive): the search behind Runtime::FindObjectOfType, for files that
// need nothing else of the runtime.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
  Component* c = detail::FindFirstComponent(
      includeInactive, [](const Component* x) { return dynamic_cast<const T*>(x) != nullptr; });
  return dynamic_cast<T*>(c);
}
// Every component of type T on the live objects, in the same order: the search behind
// Runtime::FindObjectsOfType.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  for (Component* c : detail::FindAllComponents(
           includeInactive, [](const Component* x) { return dynamic_cast<const T*>(x) != nullptr; }))
    out.push_back(dynamic_cast<T*>(c));
  return out;
}

}  // namespace Engine
