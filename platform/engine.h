#pragma once
// The engine's object model: scene objects with a transform hierarchy, components with the
// engine's callbacks, scenes built by code, templates, deferred destruction, and the frame loop
// that drives them all (headless with a fixed frame time, or from a window).
//
// Lifetimes and order hold by construction:
// - objects are kept across frames only by checked handles (Ref, platform/ref.h);
// - a handler is a Subscription that ends with its holder; a component keeps its own with
//   WhileEnabled (ended right after OnDisable) or ForLife (ended right after OnDestroy);
// - frame hooks run by their order key (HookOrder), components by priority, then by creation;
// - results of other threads come in through the inbox (platform/inbox.h) at one place of the
//   frame, right after the input phase;
// - drawables, cameras, touch areas, physics listeners and services are kept in registries as
//   they are enabled (EnabledRegistry, Runtime::Service), so nothing searches the scene per frame.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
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
  void SetLocalPosition(Vector3 p) { localPosition_ = p; }
  float localRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees) { localRotation_ = degrees; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) { localScale_ = s; }
  void SetLocalScale(float uniform) { localScale_ = {uniform, uniform, uniform}; }

  Vector3 position() const;
  void SetPosition(Vector3 p);
  float rotation() const;
  void SetRotation(float degrees);
  Vector3 lossyScale() const;

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector2 TransformDirection(Vector2 local) const;
  void Translate(Vector3 delta) { SetPosition(position() + delta); }
  void Rotate(float degrees) { localRotation_ += degrees; }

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
  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vector3 localPosition_{};
  float localRotation_ = 0;
  Vector3 localScale_{1, 1, 1};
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

// A loaded scene.
class Scene {
 public:
  Scene(std::string name, int buildIndex, std::uint64_t handle)
      : name_(std::move(name)), buildIndex_(buildIndex), handle_(handle) {}
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return loaded_; }
  std::uint64_t handle() const { return handle_; }
  std::vector<GameObject*> GetRootGameObjects() const;

 private:
  friend class Runtime;
  friend class SceneManager;
  std::string name_;
  int buildIndex_;
  std::uint64_t handle_;
  bool loaded_ = false;
};

enum class LoadSceneMode { Single, Additive };

// The progress of an asynchronous scene load.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  Event<AsyncOperation&> completed;

 private:
  friend class Runtime;
  float progress_ = 0;
  bool done_ = false;
};

// A template: a factory that builds a whole object tree (inactive children included). Made
// objects get their Awake and OnEnable only once the whole tree is built and its fields set.
struct Template {
  std::string name;
  std::function<GameObject*()> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

enum class FramePhase { Input, FrameStart, AfterFixedUpdate, Draw, EndOfFrame };

class SceneManager {
 public:
  using Builder = std::function<void()>;
  // Registers a scene built by code; buildIndex -1 for scenes loaded by name only.
  static void Register(const std::string& name, int buildIndex, Builder build);
  static bool SceneExists(const std::string& name);
  static std::string NameOfBuildIndex(int buildIndex);
  // Loads at the start of the next frame, replacing the current scene (or added to it).
  static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  static void UnloadScene(const std::string& name);
  static Scene* GetActiveScene();
  static Scene* GetSceneByName(const std::string& name);
  static std::vector<Scene*> LoadedScenes();
  static Event<Scene*, LoadSceneMode>& sceneLoaded();
};

// The order keys of the engine's frame hooks. Within a phase hooks run by ascending key, and no
// two hooks share a key, so the order never depends on which module happened to register first.
struct HookOrder {
  static constexpr int Input = 100;      // Input: window events, then touches
  // (the inbox of results from other threads is drained between Input and FrameStart)
  static constexpr int Tweens = 200;     // FrameStart: tweens advance
  static constexpr int NullAudio = 300;  // FrameStart: the null sound output mixes the frame's time
  static constexpr int Physics = 100;    // AfterFixedUpdate: the world steps
  static constexpr int SceneDraw = 100;  // Draw: every camera draws and the frame is shown
};

// A frame hook's place in the frame; it removes the hook when it ends (destroyed, reset or
// assigned over). Hooks are not touched by Runtime::Reset: they are the wiring of modules.
class [[nodiscard]] FrameHook {
 public:
  struct Entry;
  FrameHook() = default;
  explicit FrameHook(std::weak_ptr<Entry> entry) : entry_(std::move(entry)) {}
  FrameHook(const FrameHook&) = delete;
  FrameHook& operator=(const FrameHook&) = delete;
  FrameHook(FrameHook&& o) noexcept : entry_(std::move(o.entry_)) { o.entry_.reset(); }
  FrameHook& operator=(FrameHook&& o) noexcept;
  ~FrameHook() { reset(); }
  void reset();
  bool active() const;

 private:
  std::weak_ptr<Entry> entry_;
};

// Functions that platform modules run at fixed points of the frame.
class FrameHooks {
 public:
  // Runs `fn` in `phase`, at its place by `order` (see HookOrder), while the returned hook
  // lives. A key already taken in the phase is refused with an error line: the hook returned
  // is then inactive.
  static FrameHook Add(FramePhase phase, int order, std::function<void()> fn);
  static bool Taken(FramePhase phase, int order);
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

// The engine itself: one per process, reset between tests.
class Runtime {
 public:
  static Runtime& Get();
  // Used by the free functions of the same names.
  GameObject* DoCreate(const std::string& name, Transform* parent);
  void DoDestroy(Object* obj, float delaySeconds);
  void DoDontDestroyOnLoad(GameObject* obj);
  GameObject* DoFind(const std::string& name) const;
  // Destroys every object and scene, ends every routine and starts time and instance ids
  // afresh; registrations of scenes and frame hooks (the wiring of modules) stay.
  static void Reset();

  // One frame with the given real frame time (seconds).
  void Frame(float unscaledDelta);
  void RunFrames(int count, float frameTime = 1.f / 60.f);
  // Runs frames until the condition holds; false when maxFrames passed first.
  bool RunUntil(const std::function<bool()>& condition, int maxFrames, float frameTime = 1.f / 60.f);

  // Application reports, as the host platform sends them.
  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);
  void SendApplicationQuit();

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& go : objects_) {
      if (!go->IsAlive() || go->IsDestroying()) continue;
      if (!includeInactive && !go->activeInHierarchy()) continue;
      if (auto* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& go : objects_) {
      if (!go->IsAlive() || go->IsDestroying()) continue;
      if (!includeInactive && !go->activeInHierarchy()) continue;
      for (auto* t : go->GetComponents<T>()) out.push_back(t);
    }
    return out;
  }
  template <class F>
  void ForEachComponent(F&& fn, bool includeInactive = false) const {
    for (size_t i = 0; i < objects_.size(); ++i) {
      GameObject* go = objects_[i].get();
      if (!go->IsAlive() || go->IsDestroying()) continue;
      if (!includeInactive && !go->activeInHierarchy()) continue;
      for (size_t k = 0; k < go->components_.size(); ++k) fn(go->components_[k].get());
    }
  }
  size_t ObjectCount() const { return objects_.size(); }

  // Services: one registered component per type, for the services the game reaches from
  // anywhere. A service registers itself when enabled and unregisters when disabled, so
  // finding it never searches the scene. A second one while the first is registered is refused
  // with an error line naming the type (the first stays).
  template <class T>
  T* Service() const {
    return static_cast<T*>(ServiceOf(typeid(T)));
  }
  template <class T>
  bool RegisterService(T* c) {
    return RegisterServiceAs(typeid(T), c);
  }
  template <class T>
  void UnregisterService(T* c) {
    UnregisterServiceAs(typeid(T), c);
  }

  // Build batches: objects made inside get Awake/OnEnable when the outermost batch ends.
  void BeginBuild();
  void EndBuild();
  bool Building() const { return buildDepth_ > 0; }

  // Raised by Reset before anything is destroyed, so modules can drop their own state.
  Event<>& onReset() { return onReset_; }
  // Raised when a component is added to an object and when it is destroyed (after its
  // OnDestroy), for systems that keep lists of a kind of component instead of searching.
  Event<Component*>& componentAdded() { return componentAdded_; }
  Event<Component*>& componentDestroyed() { return componentDestroyed_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  friend class SceneManager;
  friend class FrameHooks;
  friend class Time;
  friend class Scene;
  friend class Routine;
  struct Impl;

  Runtime();
  void Register(std::unique_ptr<GameObject> go);
  void Activate(GameObject* go);  // Awake/OnEnable for a newly made or activated tree
  void RefreshActive(GameObject* go, bool parentActive);
  void AwakeAndEnable(Component* c);
  void Disable(Component* c);
  void QueueStart(Component* c);
  void RunStarts();
  void DestroyNow(GameObject* go);
  void DestroyNow(Component* c);
  void FlushDestroys();
  void ProcessSceneLoads();
  void LoadNow(const std::string& name, LoadSceneMode mode);
  void UnloadNow(Scene* scene);
  void RunHooks(FramePhase phase);
  template <class F>
  void ForEachRunning(const char* what, unsigned char skipFlag, F&& callback);
  void StartRunning(Component* c);
  void StopRunning(Component* c);
  void EndSubscriptions(Component* c);
  void StopRoutinesOf(const Component* c);
  void StepRoutines(WaitKind kind);
  void StepRoutine(size_t index);
  void PruneRoutines();

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> startQueue_;
  int buildDepth_ = 0;
  std::vector<GameObject*> pendingBuild_;
  Event<> onReset_;
  Event<Component*> componentAdded_;
  Event<Component*> componentDestroyed_;
  Component* ServiceOf(std::type_index type) const;
  bool RegisterServiceAs(std::type_index type, Component* c);
  void UnregisterServiceAs(std::type_index type, Component* c);
  std::map<std::type_index, Ref<Component>> services_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
