#pragma once
// The engine's frame loop and runtime: the frame hooks of the platform modules, and the runtime
// that owns every object and scene and drives the frame (headless with a fixed frame time, or
// from a window). The objects and components themselves are in platform/object.h, which is all
// most files need; loading scenes is platform/scenes.h, and driving the headless frame loop
// from outside (tests, benchmarks, tools) is platform/frame_loop.h.
//
// Order holds by construction:
// - frame hooks run by their order key (HookOrder), components by priority, then by creation;
// - results of other threads come in through the inbox (platform/inbox.h) at one place of the
//   frame, right after the input phase.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/events.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routines.h"
#include "platform/scenes.h"

namespace Engine {

enum class FramePhase { Input, FrameStart, AfterFixedUpdate, Draw, EndOfFrame };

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
    return Engine::FindObjectOfType<T>(includeInactive);
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    return Engine::FindObjectsOfType<T>(includeInactive);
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
  friend class FrameLoop;
  friend Component* detail::FindFirstComponent(bool, bool (*)(const Component*));
  friend std::vector<Component*> detail::FindAllComponents(bool, bool (*)(const Component*));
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
