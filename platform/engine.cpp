/*
 * Runs the game world: objects with components in transform trees, the scenes that hold them,
 * their coroutines and the frame that drives it all. One Runtime owns this state, and Time,
 * SceneManager, Component and Transform reach it through Runtime::Get(). Runtime::Frame advances
 * the clocks, performs queued scene loads, runs starts, fixed steps, updates, routines and hooks
 * in a fixed order, and ends with the queued destroys. Destroy and LoadScene only queue their
 * work. Destroyed objects end their life first and are freed later, in FlushDestroys or Reset, so
 * raw pointers taken during a pass stay readable. Apart from the id counter nothing here is
 * locked.
 */
#include "platform/engine.h"
#include "platform/frame_loop.h"
#include "platform/prefs.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <map>

#include "platform/inbox.h"
#include "platform/log.h"

namespace Engine {

namespace {
// Counts from 1 and grows with creation, so RunsBefore can use the ids as creation order.
std::atomic<std::uint64_t> g_nextObjectId{1};

struct SceneDef {
  std::string name;
  int buildIndex;
  SceneManager::Builder build;
};
// A local static, so scenes can be registered from static initialisers of other files. It lies
// outside the Runtime and therefore survives Reset.
std::vector<SceneDef>& SceneDefs() {
  static std::vector<SceneDef> defs;
  return defs;
}
// The pointer leads into the vector: it holds until SceneManager::Register adds another scene.
const SceneDef* FindDef(const std::string& name) {
  for (auto& d : SceneDefs())
    if (d.name == name) return &d;
  return nullptr;
}
// A negative index is never found, so several scenes may carry one without answering to a build
// index.
const SceneDef* FindDef(int index) {
  if (index < 0) return nullptr;
  for (auto& d : SceneDefs())
    if (d.buildIndex == index) return &d;
  return nullptr;
}

template <class F>
void Guarded(const Component* c, const char* what, F&& fn) {
  InvokeGuarded(c, what, std::forward<F>(fn));
}

// The map of a transform chain from local to world; z adds up along the chain.
Affine2D WorldAffine(const Transform* t, float* z) {
  Affine2D m = Affine2D::TRS(t->localPosition(), t->localRotation(), t->localScale());
  float depth = t->localPosition().z;
  for (const Transform* p = t->parent(); p; p = p->parent()) {
    // The parent's map is multiplied on the left, so a point goes through the child's map first
    // and then up the chain.
    m = Affine2D::TRS(p->localPosition(), p->localRotation(), p->localScale()) * m;
    depth += p->localPosition().z;
  }
  if (z) *z = depth;
  return m;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
struct Runtime::Impl {
  // time
  float delta = 0, unscaledDelta = 0, fixedDelta = 0.02f, timeScale = 1;
  // realtime and unscaledTime sum the raw frame times, time sums the clamped and scaled ones.
  // accumulator holds scaled time not yet spent in fixed steps.
  double realtime = 0, time = 0, unscaledTime = 0, fixedTime = 0, accumulator = 0;
  std::int64_t frame = 0;
  bool inFixed = false;
  int targetFps = -1;

  // scenes
  std::vector<std::unique_ptr<Scene>> scenes;  // loaded scenes, persistent one first when made
  // Takes new objects that have neither a parent nor a scene being built. Null until the first
  // object or scene is made, and again after the active scene is unloaded.
  Scene* active = nullptr;
  // Set just while a scene's build function runs; new objects without a parent go there instead of
  // to the active scene.
  Scene* building = nullptr;
  Scene* persistent = nullptr;
  std::uint64_t nextSceneHandle = 1;
  // Without an op the load runs at the next frame's start whatever framesLeft says; with one,
  // framesLeft counts down first.
  struct PendingLoad {
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> op;
    int framesLeft = 0;
  };
  std::vector<PendingLoad> loads;
  Event<Scene*, LoadSceneMode> sceneLoaded;

  // routines
  struct RoutineEntry {
    // One started coroutine with the routines nested in it. The innermost is at the back of the
    // stack and is the one resumed. The entry owns every handle on the stack. hostLife tells
    // whether the host still lives without reading the host itself, which may already be freed.
    std::uint64_t id;
    const Component* host;
    std::shared_ptr<detail::Life> hostLife;
    std::vector<Routine::Handle> stack;
    // Stopping just sets this mark; PruneRoutines destroys the frames later. That lets a routine
    // stop itself, or its own host, while it is running.
    bool dead = false;
    bool running = false;
  };
  // Held by pointer so that an entry keeps its address when a running routine starts another and
  // the vector grows.
  std::vector<std::unique_ptr<RoutineEntry>> routines;
  std::uint64_t nextRoutine = 1;

  // the enabled components, in the order of the per-frame passes: by priority, then by the
  // creation of their objects, then by their place on the object
  std::vector<Component*> running;

  // destruction
  std::vector<Object*> pendingDestroy;
  // The life record is kept beside the pointer because the object may be destroyed and freed by
  // another path before its time comes.
  struct Delayed {
    Object* obj;
    std::shared_ptr<detail::Life> life;
    double at;
  };
  std::vector<Delayed> delayed;

  Scene* NewScene(const std::string& name, int index) {
    scenes.push_back(std::make_unique<Scene>(name, index, nextSceneHandle++));
    return scenes.back().get();
  }
};

// The list returned by Hooks() owns the entries and a FrameHook refers to one weakly. The removed
// mark reaches passes that already hold a copy of the list.
struct FrameHook::Entry {
  FramePhase phase;
  int order;
  std::function<void()> fn;
  bool removed = false;
};

namespace {
// Sorted by phase and order. Never destroyed, so hooks held by statics can end at exit.
std::vector<std::shared_ptr<FrameHook::Entry>>& Hooks() {
  // Reset does not touch this list, so hooks stay registered from one run of the world to the
  // next.
  static auto* hooks = new std::vector<std::shared_ptr<FrameHook::Entry>>();
  return *hooks;
}
const char* PhaseName(FramePhase p) {
  switch (p) {
    case FramePhase::Input: return "Input";
    case FramePhase::FrameStart: return "FrameStart";
    case FramePhase::AfterFixedUpdate: return "AfterFixedUpdate";
    case FramePhase::Draw: return "Draw";
    case FramePhase::EndOfFrame: return "EndOfFrame";
  }
  return "?";
}
}  // namespace

// A null component is reported as "?"; a null message stands for an exception that is not a
// std::exception.
void LogCallbackError(const Component* c, const char* what, const char* message) {
  const std::string who = c ? c->name() : std::string("?");
  if (message)
    Log::Error(std::string(what) + " of '" + who + "' raised: " + message);
  else
    Log::Error(std::string(what) + " of '" + who + "' raised an unknown exception");
}

// ---------------------------------------------------------------------------------------------
Object::Object() : id_(g_nextObjectId++) {}
// DestroyNow has usually ended the life already, so EndLife must bear being called twice.
Object::~Object() { EndLife(); }

// ---------------------------------------------------------------------------------------------
Component::~Component() = default;
// Needs the game object, which AttachComponent sets; before that there is none to ask. name()
// gives an empty string in that case instead.
Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const {
  static const std::string none;
  return gameObject_ ? gameObject_->name() : none;
}
// The running list is kept sorted by priority, so the component leaves it before the value changes
// and is inserted again after. Changing the value in place would break the binary search in
// StartRunning.
void Component::SetPriority(int priority) {
  if (priority_ == priority) return;
  auto& rt = Runtime::Get();
  if (enabledCalled_) rt.StopRunning(this);
  priority_ = priority;
  if (enabledCalled_) rt.StartRunning(this);
}
bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && IsAlive();
}
// On an inactive object, or one whose build is still open, just the flag changes: AwakeAndEnable
// reads it when the object becomes active or the build ends.
void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (!gameObject_ || gameObject_->pendingBuild_ || !gameObject_->activeInHierarchy()) return;
  auto& rt = Runtime::Get();
  if (on)
    rt.AwakeAndEnable(this);
  else
    rt.Disable(this);
}
// The routine runs at once up to its first wait, before this returns. An id also comes back for a
// routine that has already finished in that first step.
RoutineId Component::StartCoroutine(Routine routine) {
  auto& rt = Runtime::Get();
  auto handle = routine.Release();
  if (!handle) return {};
  if (!gameObject_ || !gameObject_->activeInHierarchy() || !IsAlive()) {
    Log::Error("Coroutine couldn't be started because the game object '" + name() + "' is inactive!");
    // Release gave up the ownership, so a refused routine must be destroyed by hand.
    handle.destroy();
    return {};
  }
  auto e = std::make_unique<Runtime::Impl::RoutineEntry>();
  e->id = rt.impl_->nextRoutine++;
  e->host = this;
  e->hostLife = life();
  e->stack.push_back(handle);
  RoutineId id{e->id};
  rt.impl_->routines.push_back(std::move(e));
  rt.StepRoutine(rt.impl_->routines.size() - 1);
  return id;
}
void Component::StopCoroutine(RoutineId id) {
  for (auto& e : Runtime::Get().impl_->routines)
    if (e->id == id.value) e->dead = true;
}
void Component::StopAllCoroutines() { Runtime::Get().StopRoutinesOf(this); }

// ---------------------------------------------------------------------------------------------
GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}
GameObject::~GameObject() = default;

// The componentAdded_ event comes before Awake. While a build is open or the object is inactive
// Awake does not run here; EndBuild or RefreshActive does it later. On a live active object Awake
// and OnEnable have run when this returns.
void GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  Runtime::Get().componentAdded_.Raise(raw);
  if (pendingBuild_ || !activeInHierarchy_ || IsDestroying()) return;
  Runtime::Get().AwakeAndEnable(raw);
}

// Changes the object's own flag; whether it is really active also depends on its parents, so
// RefreshActive works that out and passes it down the tree.
void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Transform* p = transform_.parent();
  Runtime::Get().RefreshActive(this, p ? p->gameObject().activeInHierarchy_ : true);
}

// ---------------------------------------------------------------------------------------------
Vector3 Transform::position() const {
  if (!parent_) return localPosition_;
  return parent_->TransformPoint(localPosition_);
}
void Transform::SetPosition(Vector3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Touch();
}
float Transform::rotation() const {
  // Angles simply add up along the chain and are not wrapped into one turn: 200 under a parent of
  // 200 gives 400.
  float r = localRotation_;
  for (Transform* p = parent_; p; p = p->parent_) r += p->localRotation_;
  return r;
}
void Transform::SetRotation(float degrees) {
  // Under a parent turned by 30 degrees, a wanted world angle of 90 stores 60.
  localRotation_ = parent_ ? degrees - parent_->rotation() : degrees;
  Touch();
}
// The product of the scales along the chain, axis by axis, with rotations left out.
Vector3 Transform::lossyScale() const {
  Vector3 s = localScale_;
  for (Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
  return s;
}
Vector3 Transform::TransformPoint(Vector3 local) const {
  float z = 0;
  Vector2 p = WorldAffine(this, &z).Apply(local);
  // Depth is neither scaled nor turned: a local z of 1 under depths 2 and 3 gives 6.
  // InverseTransformPoint subtracts the same sum.
  return {p.x, p.y, z + local.z};
}
Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  float z = 0;
  Vector2 p = WorldAffine(this, &z).ApplyInverse(world);
  return {p.x, p.y, world.z - z};
}
// Turns the vector without moving or scaling it: (1, 0) at 90 degrees becomes (0, 1).
Vector2 Transform::TransformDirection(Vector2 local) const {
  float r = rotation() * Mathf::Deg2Rad;
  return {std::cos(r) * local.x - std::sin(r) * local.y, std::sin(r) * local.x + std::cos(r) * local.y};
}
Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}
// Walks a path such as "panel/title" one child name at a time. Among children of the same name the
// first sibling wins, and one marked for destruction is passed over. Inactive children are found
// too. A missing part ends the walk with nullptr.
Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  size_t start = 0;
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->owner_.name() == part && !c->owner_.IsDestroying()) {
        next = c;
        break;
      }
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(cur == this ? nullptr : cur);
}
Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}
// A transform counts as a child of itself here; SetParent relies on this walk to refuse cycles.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}
int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& v = parent_->children_;
  return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}
// Sibling order is the order of the parent's vector; a root has no such list and is left as it is.
void Transform::SetAsLastSibling() {
  if (!parent_) return;
  auto& v = parent_->children_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  v.push_back(this);
}
void Transform::SetAsFirstSibling() {
  if (!parent_) return;
  auto& v = parent_->children_;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
  v.insert(v.begin(), this);
}
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_ || parent == this) return;
  // A cycle would make every walk up the parents endless.
  if (parent && parent->IsChildOf(this)) {
    Log::Error("Transform.SetParent : a transform cannot become a child of its own child");
    return;
  }
  // World values are read before the link changes, because these getters go through parent_.
  Vector3 wp = position();
  float wr = rotation();
  Vector3 ws = lossyScale();
  if (parent_) {
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  parent_ = parent;
  Touch();
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    if (parent_) {
      Vector3 ps = parent_->lossyScale();
      // The scale is divided by the parent's: a world scale of 2 under a parent of 4 stores 0.5.
      // Where the parent's scale is zero the world value is kept, which avoids a division by zero.
      localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
    } else {
      localScale_ = ws;
    }
  }
  // A child belongs to its parent's scene.
  if (parent_ && parent_->owner_.scene_) {
    // An explicit stack carries the new scene to the whole subtree. Detaching to no parent leaves
    // the scene as it was.
    std::vector<Transform*> stack{this};
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      t->owner_.scene_ = parent_->owner_.scene_;
      for (Transform* c : t->children_) stack.push_back(c);
    }
  }
  // Comes last, so OnEnable and OnDisable already see the new parent, place and scene.
  Runtime::Get().RefreshActive(&owner_, parent_ ? parent_->owner_.activeInHierarchy_ : true);
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (auto& go : Runtime::Get().objects_)
    if (go->IsAlive() && !go->IsDestroying() && go->scene_ == this && !go->transform().parent()) out.push_back(go.get());
  return out;
}

// ---------------------------------------------------------------------------------------------
Runtime::Runtime() : impl_(std::make_unique<Impl>()) {}

Runtime& Runtime::Get() {
  static Runtime* rt = new Runtime();  // never destroyed: statics of the game may outlive main
  return *rt;
}

// Ends the whole world and starts an empty one. The reset event goes out first, while the objects
// still live. Scene definitions and frame hooks are kept outside the Runtime and stay.
void Runtime::Reset() {
  Runtime& rt = Get();
  rt.onReset_.Raise();
  Inbox::Reset();
  // Destroy everything, roots first, with their callbacks, so listeners unsubscribe.
  std::vector<GameObject*> roots;
  for (auto& go : rt.objects_)
    if (go->IsAlive() && !go->transform().parent()) roots.push_back(go.get());
  for (GameObject* go : roots)
    if (go->IsAlive()) rt.DestroyNow(go);
  rt.FlushDestroys();
  // Coroutine frames are destroyed before the objects, since their local variables may still refer
  // to them.
  for (auto& e : rt.impl_->routines)
    for (auto h : e->stack) h.destroy();
  rt.impl_->routines.clear();
  rt.objects_.clear();
  rt.startQueue_.clear();
  rt.pendingBuild_.clear();
  rt.buildDepth_ = 0;
  rt.services_.clear();
  // A fresh Impl sets clocks, time scale, scenes and the destroy lists back to their starting
  // values.
  rt.impl_ = std::make_unique<Impl>();
  g_nextObjectId = 1;  // ids never carry over from an earlier run
}

Component* Runtime::ServiceOf(std::type_index type) const {
  auto it = services_.find(type);
  return it == services_.end() ? nullptr : it->second.get();
}

// One living component per type: the first keeps the place and a second is refused. Registering
// the same one again succeeds, and a service that was destroyed leaves a dead Ref that the next
// one may replace.
bool Runtime::RegisterServiceAs(std::type_index type, Component* c) {
  if (!c) return false;
  Ref<Component>& slot = services_[type];
  if (slot && slot.get() != c) {
    Log::Error("Runtime.RegisterService : a second " + detail::DemangledName(type.name()) + " on '" + c->name() +
               "' is refused; '" + slot->name() + "' stays the service");
    return false;
  }
  slot = Ref(c);
  return true;
}

void Runtime::UnregisterServiceAs(std::type_index type, Component* c) {
  auto it = services_.find(type);
  // Erases the entry when it is this component's or a dead one; a living service of another
  // component stays.
  if (it != services_.end() && (it->second.get() == c || !it->second)) services_.erase(it);
}

void Runtime::Register(std::unique_ptr<GameObject> go) {
  GameObject* raw = go.get();
  // The scene is chosen in this order: the one DoCreate took from the parent, the one being built,
  // the active one, and last a new "Untitled" scene that becomes active.
  if (!raw->scene_) {
    if (impl_->building)
      raw->scene_ = impl_->building;
    else {
      if (!impl_->active) {
        impl_->active = impl_->NewScene("Untitled", -1);
        impl_->active->loaded_ = true;
      }
      raw->scene_ = impl_->active;
    }
  }
  // Inside a build the object is listed right away but its callbacks wait for EndBuild.
  if (buildDepth_ > 0) {
    raw->pendingBuild_ = true;
    pendingBuild_.push_back(raw);
  }
  objects_.push_back(std::move(go));
}

void Runtime::BeginBuild() { ++buildDepth_; }
// Builds nest, and only the outermost end releases the objects. An end without a begin does
// nothing.
void Runtime::EndBuild() {
  if (buildDepth_ == 0) return;
  if (--buildDepth_ > 0) return;
  // Moved out first, because an Awake may open a build of its own and fill the list again.
  auto batch = std::move(pendingBuild_);
  pendingBuild_.clear();
  // Every mark is cleared before the first Awake. Otherwise an Awake that enables a component on a
  // later object of the batch would find it still pending and nothing would be called.
  for (GameObject* go : batch) go->pendingBuild_ = false;
  for (GameObject* go : batch) {
    if (!go->IsAlive() || go->IsDestroying() || !go->activeInHierarchy_) continue;
    // Goes by index and reads the size anew, since an Awake may add components to this object; the
    // activity test ends the loop when a callback switches the object off.
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      if (!go->activeInHierarchy_) break;
      AwakeAndEnable(c);
    }
  }
}

// Awake runs once in a component's life, even when the component is disabled, as long as its
// object is active. Enabling follows at once, Start in a later RunStarts.
void Runtime::AwakeAndEnable(Component* c) {
  if (c->IsDestroying() || !c->IsAlive()) return;
  GameObject* go = c->gameObject_;
  if (!c->awoken_) {
    // Set before the call, so an Awake that leads back here does not run a second time.
    c->awoken_ = true;
    Guarded(c, "Awake", [&] { c->Awake(); });
  }
  // Read after Awake, which may have disabled the component, switched off its object or destroyed
  // it.
  if (c->enabled_ && go->activeInHierarchy_ && !c->enabledCalled_ && !c->IsDestroying()) {
    c->enabledCalled_ = true;
    // Already in the running list during OnEnable, yet the passes skip it until started_ is set.
    StartRunning(c);
    Guarded(c, "EngineEnabled", [&] { c->EngineEnabled(); });
    Guarded(c, "OnEnable", [&] { c->OnEnable(); });
    QueueStart(c);
  }
}

// Undoes AwakeAndEnable in reverse: OnDisable first, EngineDisabled last. The flag drops before
// the callbacks, so a nested call finds nothing to do and OnDisable is paired with one OnEnable.
void Runtime::Disable(Component* c) {
  if (!c->enabledCalled_) return;
  c->enabledCalled_ = false;
  StopRunning(c);
  Guarded(c, "OnDisable", [&] { c->OnDisable(); });
  // Handlers kept while enabled end here, whatever OnDisable did.
  c->enabledSubscriptions_.clear();
  Guarded(c, "EngineDisabled", [&] { c->EngineDisabled(); });
}

// Start comes once in a life: a component enabled again later is not queued, and one already
// waiting is not queued twice.
void Runtime::QueueStart(Component* c) {
  if (c->started_ || c->startQueued_) return;
  c->startQueued_ = true;
  startQueue_.push_back(c);
}

void Runtime::RunStarts() {
  // Repeats until the queue is empty, so components created inside a Start are started in the same
  // call.
  while (!startQueue_.empty()) {
    auto batch = std::move(startQueue_);
    startQueue_.clear();
    for (Component* c : batch) {
      c->startQueued_ = false;
      if (!c->IsAlive() || c->started_) continue;
      if (!c->enabledCalled_) continue;  // queued again when it is enabled
      c->started_ = true;
      Guarded(c, "Start", [&] { c->Start(); });
      // Such a component hears the present state right after its Start, unless Start disabled it.
      if (c->WantsInitialActiveReport() && c->enabledCalled_) {
        Guarded(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(true); });
        Guarded(c, "OnApplicationPause", [&] { c->OnApplicationPause(false); });
      }
    }
  }
}

// An object is active when its own flag and its parent's state are both set. If the result is
// unchanged the walk stops, because the children depend on nothing else.
void Runtime::RefreshActive(GameObject* go, bool parentActive) {
  bool now = parentActive && go->activeSelf_;
  if (now == go->activeInHierarchy_) return;
  go->activeInHierarchy_ = now;
  bool callbacks = !go->pendingBuild_ && !go->IsDestroying();
  if (callbacks) {
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      if (now) {
        if (!go->activeInHierarchy_) break;
        AwakeAndEnable(c);
      } else {
        // Deactivating an object also ends its routines, while SetEnabled(false) on a component
        // leaves them running.
        Disable(c);
        StopRoutinesOf(c);
      }
    }
  }
  // A copy, because the callbacks below may move or add children. The object's state is read again
  // for each child, as a callback may have changed it.
  auto children = go->transform_.children_;
  for (Transform* child : children) RefreshActive(&child->owner_, go->activeInHierarchy_);
}

void Runtime::StopRoutinesOf(const Component* c) {
  for (auto& e : impl_->routines)
    if (e->host == c) e->dead = true;
}

// Resumes the innermost routine until it waits, fails or ends. With A awaiting B, the call pushes
// B and runs it at once; when B ends it is popped and A goes on in the same call, so a nested
// routine without waits costs no frame.
void Runtime::StepRoutine(size_t index) {
  Impl::RoutineEntry* e = impl_->routines[index].get();
  e->running = true;
  while (!e->dead && !e->stack.empty()) {
    Routine::Handle top = e->stack.back();
    auto& p = top.promise();
    // Cleared before each resume, so a wait from the previous suspension cannot be taken for the
    // new one.
    p.wait = WaitKind::None;
    top.resume();
    // The routine was stopped while it ran. Its handles stay on the stack for PruneRoutines to
    // destroy.
    if (e->dead) break;
    // An exception in a nested routine ends the whole stack; it is logged and not passed to the
    // routine that awaited it.
    if (p.error) {
      try {
        std::rethrow_exception(p.error);
      } catch (const std::exception& ex) {
        Log::Error(std::string("Routine on '") + (e->hostLife->alive ? e->host->name() : std::string("?")) +
                   "' raised: " + ex.what());
      } catch (...) {
        Log::Error("Routine raised an unknown exception");
      }
      e->dead = true;
      break;
    }
    if (top.done()) {
      top.destroy();
      e->stack.pop_back();
      continue;  // resume the routine that waited for this one
    }
    if (p.child) {
      e->stack.push_back(std::exchange(p.child, {}));
      continue;  // a nested routine starts at once
    }
    break;  // waiting
  }
  e->running = false;
  if (e->stack.empty()) e->dead = true;
}

// kind names the point of the frame that is calling, and just the routines waiting for that point
// are resumed.
void Runtime::StepRoutines(WaitKind kind) {
  auto& rs = impl_->routines;
  // Taken once: a routine started during the pass has already had its first step in
  // StartCoroutine.
  size_t n = rs.size();
  for (size_t i = 0; i < n; ++i) {
    auto* e = rs[i].get();
    if (e->dead || e->stack.empty()) continue;
    if (!e->hostLife->alive) {
      e->dead = true;
      continue;
    }
    auto& p = e->stack.back().promise();
    bool ready = false;
    switch (p.wait) {
      case WaitKind::NextFrame:
        // A wait begun in frame 7 ends in frame 8. Without the comparison, a routine started in
        // Update would go on in the same frame's pass.
        ready = kind == WaitKind::NextFrame && p.frameSet < impl_->frame;
        break;
      case WaitKind::Seconds:
        // Scaled time, so a time scale of 0 holds the routine. The small margin absorbs rounding
        // in the summed frame times.
        ready = kind == WaitKind::NextFrame && impl_->time + 1e-9 >= p.until;
        break;
      case WaitKind::RealSeconds:
        ready = kind == WaitKind::NextFrame && impl_->realtime + 1e-9 >= p.until;
        break;
      case WaitKind::Until:
        if (kind == WaitKind::NextFrame) {
          bool ok = false;
          // Starts as false, so a missing condition keeps the routine waiting.
          Guarded(e->host, "WaitUntil", [&] { ok = p.condition && p.condition(); });
          ready = ok;
        }
        break;
      case WaitKind::EndOfFrame:
        ready = kind == WaitKind::EndOfFrame;
        break;
      case WaitKind::FixedUpdate:
        ready = kind == WaitKind::FixedUpdate;
        break;
      case WaitKind::None:
        ready = kind == WaitKind::NextFrame;
        break;
    }
    if (ready) StepRoutine(i);
  }
}

// Works in rounds over the whole tree: mark, disable, OnDestroy, the componentDestroyed_ event,
// end of life. Each round finishes before the next, so during OnDestroy the other components of
// the tree are still alive. The memory stays until the next clean-up.
void Runtime::DestroyNow(GameObject* root) {
  if (!root->IsAlive()) return;
  std::vector<GameObject*> tree;
  std::vector<Transform*> stack{&root->transform_};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    tree.push_back(&t->owner_);
    // Pushed in reverse so that children are taken off in sibling order, each parent before its
    // children.
    for (auto it = t->children_.rbegin(); it != t->children_.rend(); ++it) stack.push_back(*it);
  }
  for (GameObject* go : tree) go->destroying_ = true;
  for (GameObject* go : tree)
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      c->destroying_ = true;
      Disable(c);
    }
  for (GameObject* go : tree)
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      // A component that never had Awake gets no OnDestroy.
      if (c->awoken_) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
      EndSubscriptions(c);
      StopRoutinesOf(c);
    }
  for (GameObject* go : tree)
    for (auto& c : go->components_) componentDestroyed_.Raise(c.get());
  for (GameObject* go : tree) {
    for (auto& c : go->components_) c->EndLife();
    go->EndLife();
  }
  // The root leaves a parent that may live on; links inside the dead tree are left alone.
  if (Transform* p = root->transform_.parent_) {
    auto& v = p->children_;
    v.erase(std::remove(v.begin(), v.end(), &root->transform_), v.end());
    root->transform_.parent_ = nullptr;
    root->transform_.Touch();
  }
}

// The same steps for one component. Its game object lives on and keeps the dead component in its
// list until FlushDestroys removes it.
void Runtime::DestroyNow(Component* c) {
  if (!c->IsAlive()) return;
  c->destroying_ = true;
  Disable(c);
  if (c->awoken_) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
  EndSubscriptions(c);
  StopRoutinesOf(c);
  componentDestroyed_.Raise(c);
  c->EndLife();
}

void Runtime::EndSubscriptions(Component* c) {
  c->enabledSubscriptions_.clear();
  c->lifeSubscriptions_.clear();
}

void Runtime::FlushDestroys() {
  // Delayed destroys whose time has come join the list.
  auto& del = impl_->delayed;
  for (auto it = del.begin(); it != del.end();) {
    if (!it->life->alive) {
      it = del.erase(it);
    } else if (impl_->time + 1e-9 >= it->at) {
      // Puts the object on the pending list, which the loop below empties in this same call.
      Destroy(it->obj);
      it = del.erase(it);
    } else {
      ++it;
    }
  }
  bool any = false;
  // Repeated because an OnDestroy may ask for further destroys.
  while (!impl_->pendingDestroy.empty()) {
    auto batch = std::move(impl_->pendingDestroy);
    impl_->pendingDestroy.clear();
    for (Object* o : batch) {
      // A child listed on its own may already have died with its parent.
      if (!o->IsAlive()) continue;
      if (auto* go = dynamic_cast<GameObject*>(o))
        DestroyNow(go);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyNow(c);
      any = true;
    }
  }
  if (!any) return;
  // Drop dead components and objects.
  startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), [](Component* c) { return !c->IsAlive(); }),
                    startQueue_.end());
  // Dead components of living objects are freed first; dead objects take their own components with
  // them at the end.
  for (auto& go : objects_) {
    if (!go->IsAlive()) continue;
    auto& cs = go->components_;
    cs.erase(std::remove_if(cs.begin(), cs.end(), [](const std::unique_ptr<Component>& c) { return !c->IsAlive(); }),
             cs.end());
  }
  // Routines of dead hosts go before their frames are freed.
  for (auto& e : impl_->routines)
    if (!e->hostLife->alive) e->dead = true;
  PruneRoutines();
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [](const std::unique_ptr<GameObject>& g) { return !g->IsAlive(); }),
                 objects_.end());
}

void Runtime::RunHooks(FramePhase phase) {
  std::vector<std::shared_ptr<FrameHook::Entry>> hooks;  // a hook may add or remove hooks
  for (auto& h : Hooks())
    if (h->phase == phase) hooks.push_back(h);
  for (auto& h : hooks) {
    // An earlier hook of this pass may have removed it.
    if (h->removed) continue;
    try {
      h->fn();
    } catch (const std::exception& e) {
      Log::Error(std::string("Frame hook raised: ") + e.what());
    }
  }
}

void Runtime::UnloadNow(Scene* scene) {
  // Collected first, because callbacks during the destruction may create objects and change the
  // list. Children go with their roots.
  std::vector<GameObject*> roots;
  for (auto& go : objects_)
    if (go->IsAlive() && go->scene_ == scene && !go->transform_.parent_) roots.push_back(go.get());
  for (GameObject* go : roots) DestroyNow(go);
  // The Scene itself stays in the list; the next single load erases it.
  scene->loaded_ = false;
}

void Runtime::LoadNow(const std::string& name, LoadSceneMode mode) {
  const SceneDef* def = FindDef(name);
  if (!def) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
    return;
  }
  // A single load ends every scene but the persistent one, and the flush carries out destroys
  // asked for meanwhile, before anything new is built.
  if (mode == LoadSceneMode::Single) {
    std::vector<Scene*> old;
    for (auto& s : impl_->scenes)
      if (s.get() != impl_->persistent) old.push_back(s.get());
    for (Scene* s : old) UnloadNow(s);
    FlushDestroys();
    auto& ss = impl_->scenes;
    ss.erase(std::remove_if(ss.begin(), ss.end(), [](const std::unique_ptr<Scene>& s) { return !s->loaded_ && s->name_ != "DontDestroyOnLoad"; }),
             ss.end());
    impl_->active = nullptr;
  }
  Scene* scene = impl_->NewScene(def->name, def->buildIndex);
  if (mode == LoadSceneMode::Single || !impl_->active) impl_->active = scene;
  Scene* prevBuilding = impl_->building;
  impl_->building = scene;
  // Holds back Awake until the build function has made everything, so an Awake can find any object
  // of the scene.
  BeginBuild();
  // A build that raises a standard exception is logged, and what it had made until then is loaded
  // as the scene.
  try {
    if (def->build) def->build();
  } catch (const std::exception& e) {
    Log::Error("Scene '" + name + "' failed to build: " + e.what());
  }
  impl_->building = prevBuilding;
  // Set before EndBuild, so the scene is found by name from Awake. sceneLoaded follows after Awake
  // and OnEnable but before the Starts, which the frame runs later.
  scene->loaded_ = true;
  EndBuild();
  impl_->sceneLoaded.Raise(scene, mode);
}

void Runtime::ProcessSceneLoads() {
  if (impl_->loads.empty()) return;
  // Moved out, so a load requested while these run waits for the next frame.
  auto loads = std::move(impl_->loads);
  impl_->loads.clear();
  std::vector<Impl::PendingLoad> keep;
  for (auto& l : loads) {
    // With framesLeft at 3, three frames add 0.3 to the progress, capped at 0.9, and the fourth
    // performs the load. 1.0 is thus seen only once the scene is there.
    if (l.op && l.framesLeft > 0) {
      --l.framesLeft;
      l.op->progress_ = std::min(0.9f, l.op->progress_ + 0.3f);
      keep.push_back(std::move(l));
      continue;
    }
    LoadNow(l.name, l.mode);
    if (l.op) {
      l.op->progress_ = 1.f;
      l.op->done_ = true;
      l.op->completed.Raise(*l.op);
    }
  }
  for (auto& k : keep) impl_->loads.push_back(std::move(k));
}

namespace {
// Lower priority first, then the older object, then the older component. Ids differ, so two
// components never tie and the order is the same in every run that creates them alike.
bool RunsBefore(const Component* a, const Component* b) {
  if (a->priority() != b->priority()) return a->priority() < b->priority();
  const std::uint64_t ga = a->gameObject().InstanceId(), gb = b->gameObject().InstanceId();
  return ga != gb ? ga < gb : a->InstanceId() < b->InstanceId();
}
}  // namespace

void Runtime::StartRunning(Component* c) {
  auto& v = impl_->running;
  // Keeps the list sorted on each insertion, so the passes need no sorting.
  v.insert(std::upper_bound(v.begin(), v.end(), c, RunsBefore), c);
}

void Runtime::StopRunning(Component* c) {
  auto& v = impl_->running;
  auto it = std::find(v.begin(), v.end(), c);
  if (it != v.end()) v.erase(it);
}

template <class F>
void Runtime::ForEachRunning(const char* what, unsigned char skipFlag, F&& callback) {
  // The enabled ones as the pass begins: one enabled during the pass waits for the next. A
  // component destroyed during the pass is marked destroying first and freed only at the end of
  // the frame, so the flags are all there is to read.
  const std::vector<Component*> order = impl_->running;
  for (size_t i = 0; i < order.size(); ++i) {
    Component* c = order[i];
    // noStep_ holds one bit for each pass the component takes no part in.
    if (c->noStep_ & skipFlag) continue;
    // Read for each component just before its call, so one disabled or destroyed earlier in the
    // same pass is skipped.
    if (!c->enabledCalled_ || !c->started_ || c->destroying_) continue;
    GameObject* go = c->gameObject_;
    if (!go->activeInHierarchy_ || go->destroying_) continue;
    Guarded(c, what, [&] { callback(c); });
  }
}

// One frame from start to end. The order is part of the contract: loads, input, inbox and starts
// first, then fixed steps, Update, waiting routines, LateUpdate, end-of-frame work, drawing and
// destroys.
void Runtime::Frame(float unscaledDelta) {
  auto& I = *impl_;
  if (unscaledDelta < 0) unscaledDelta = 0;
  I.unscaledDelta = unscaledDelta;
  // A long stall moves game time by at most maximumDeltaTime, which also bounds the number of
  // fixed steps; the unscaled clocks take the full time.
  float clamped = std::min(unscaledDelta, Time::maximumDeltaTime);
  I.delta = clamped * I.timeScale;
  ++I.frame;
  I.realtime += unscaledDelta;
  I.unscaledTime += unscaledDelta;
  I.time += I.delta;

  ProcessSceneLoads();
  RunHooks(FramePhase::Input);
  // Results of other threads come in at this one place, before tweens and callbacks see the frame.
  Inbox::Drain();
  RunHooks(FramePhase::FrameStart);
  RunStarts();

  // Fixed steps from scaled time; physics callbacks come before the frame callbacks.
  I.accumulator += I.delta;
  // With a step of 0.02 and 0.05 gathered, two steps run and 0.01 stays for the next frame. The
  // margin lets a sum just short of a step count, and the test for a positive step prevents an
  // endless loop.
  while (I.accumulator + 1e-7 >= I.fixedDelta && I.fixedDelta > 0) {
    I.accumulator -= I.fixedDelta;
    // While this is set, Time reports the fixed step and the fixed clock.
    I.inFixed = true;
    I.fixedTime += I.fixedDelta;
    ForEachRunning("FixedUpdate", Component::kNoFixedUpdate, [](Component* c) { c->FixedUpdate(); });
    RunHooks(FramePhase::AfterFixedUpdate);
    StepRoutines(WaitKind::FixedUpdate);
    I.inFixed = false;
  }

  // Run again for components enabled by the fixed steps, so their Start comes before their first
  // Update.
  RunStarts();
  ForEachRunning("Update", Component::kNoUpdate, [](Component* c) { c->Update(); });
  StepRoutines(WaitKind::NextFrame);
  ForEachRunning("LateUpdate", Component::kNoLateUpdate, [](Component* c) { c->LateUpdate(); });
  StepRoutines(WaitKind::EndOfFrame);
  RunHooks(FramePhase::EndOfFrame);
  RunHooks(FramePhase::Draw);
  // After drawing, so an object destroyed in this frame is still there for the hooks above.
  FlushDestroys();
  // Finished routines are dropped once per frame.
  PruneRoutines();
  // What the frame's game actions asked to keep reaches the settings file in one transaction.
  Prefs::SaveIfRequested();
}

void Runtime::PruneRoutines() {
  auto& rs = impl_->routines;
  rs.erase(std::remove_if(rs.begin(), rs.end(),
                          [](const std::unique_ptr<Impl::RoutineEntry>& e) {
                            // A coroutine frame must not be destroyed while it executes, so a
                            // running entry waits for a later call.
                            if (!e->dead || e->running) return false;
                            for (auto h : e->stack) h.destroy();
                            return true;
                          }),
           rs.end());
}

void Runtime::RunFrames(int count, float frameTime) {
  for (int i = 0; i < count; ++i) Frame(frameTime);
}

// Tests before each frame and once after the last: a condition that already holds costs no frame,
// and maxFrames of 0 is a plain test.
bool Runtime::RunUntil(const std::function<bool()>& condition, int maxFrames, float frameTime) {
  for (int i = 0; i < maxFrames; ++i) {
    if (condition()) return true;
    Frame(frameTime);
  }
  return condition();
}

void Runtime::SendApplicationPause(bool paused) {
  ForEachComponent([&](Component* c) {
    if (c->enabledCalled_) Guarded(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
  });
}
void Runtime::SendApplicationFocus(bool focused) {
  ForEachComponent([&](Component* c) {
    if (c->enabledCalled_) Guarded(c, "OnApplicationFocus", [&] { c->OnApplicationFocus(focused); });
  });
}
// Reaches disabled components as well, provided they had their Awake; pause and focus go to the
// enabled ones alone.
void Runtime::SendApplicationQuit() {
  ForEachComponent([&](Component* c) {
    if (c->awoken_) Guarded(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
  });
}

// ---------------------------------------------------------------------------------------------
GameObject* CreateGameObject(const std::string& name, Transform* parent) {
  return Runtime::Get().DoCreate(name, parent);
}
GameObject* Runtime::DoCreate(const std::string& name, Transform* parent) {
  auto go = std::make_unique<GameObject>(name);
  GameObject* raw = go.get();
  Runtime& rt = *this;
  // Scene and activity are taken from the parent before Register, which then does not choose a
  // scene. No callbacks are due, as the object has no components yet.
  if (parent) {
    raw->scene_ = parent->gameObject().scene_;
    raw->transform_.parent_ = parent;
    parent->children_.push_back(&raw->transform_);
    raw->activeInHierarchy_ = parent->gameObject().activeInHierarchy_;
  }
  rt.Register(std::move(go));
  return raw;
}

// The build bracket delays Awake until the object hangs under its parent, where it keeps the
// template's local values. Unless an outer build is open, Awake and OnEnable have run when this
// returns.
GameObject* Instantiate(const Template& t, Transform* parent) {
  if (!t.build) {
    Log::Error("Instantiate : the template '" + t.name + "' is empty");
    return nullptr;
  }
  Runtime& rt = Runtime::Get();
  rt.BeginBuild();
  GameObject* go = nullptr;
  try {
    go = t.build();
    if (go && parent) go->transform().SetParent(parent, false);
  } catch (const std::exception& e) {
    Log::Error("Instantiate : the template '" + t.name + "' failed: " + e.what());
  }
  // Outside the try block, so the depth stays balanced after a failed build.
  rt.EndBuild();
  return go;
}

void Destroy(Object* obj, float delaySeconds) { Runtime::Get().DoDestroy(obj, delaySeconds); }
void Runtime::DoDestroy(Object* obj, float delaySeconds) {
  if (!obj || !obj->IsAlive() || obj->destroying_) return;
  Runtime& rt = *this;
  if (delaySeconds > 0) {
    // Measured in scaled time. The object is not marked yet, so until then it works and is found
    // as before.
    rt.impl_->delayed.push_back({obj, obj->life(), rt.impl_->time + delaySeconds});
    return;
  }
  obj->destroying_ = true;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    // The whole tree stops counting as found from now on; callbacks run at the end of the frame.
    std::vector<Transform*> stack{&go->transform()};
    while (!stack.empty()) {
      Transform* t = stack.back();
      stack.pop_back();
      // Just marks here; OnDisable and OnDestroy follow when FlushDestroys takes the object.
      t->gameObject().destroying_ = true;
      for (Transform* c : t->children()) stack.push_back(c);
    }
  }
  rt.impl_->pendingDestroy.push_back(obj);
}

void DontDestroyOnLoad(GameObject* obj) { Runtime::Get().DoDontDestroyOnLoad(obj); }
// Moves the whole tree from its root, even when given a child, into a scene that single loads
// spare. That scene is made on first use.
void Runtime::DoDontDestroyOnLoad(GameObject* obj) {
  if (!obj) return;
  Runtime& rt = *this;
  GameObject* root = &obj->transform().root()->gameObject();
  if (!rt.impl_->persistent) {
    rt.impl_->persistent = rt.impl_->NewScene("DontDestroyOnLoad", -1);
    rt.impl_->persistent->loaded_ = true;
  }
  std::vector<Transform*> stack{&root->transform()};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    t->gameObject().scene_ = rt.impl_->persistent;
    for (Transform* c : t->children()) stack.push_back(c);
  }
}

GameObject* FindGameObject(const std::string& name) { return Runtime::Get().DoFind(name); }
// Gives the earliest registered match among active objects; inactive ones are not found by name.
GameObject* Runtime::DoFind(const std::string& name) const {
  auto& rt = *this;
  for (auto& go : rt.objects_)
    if (go->IsAlive() && !go->IsDestroying() && go->activeInHierarchy() && go->name() == name) return go.get();
  return nullptr;
}

namespace detail {
// Searches in registration order and then in the order of components on the object. Disabled
// components count too: includeInactive concerns the game object.
Component* FindFirstComponent(bool includeInactive, bool (*matches)(const Component*)) {
  for (auto& go : Runtime::Get().objects_) {
    if (!go->IsAlive() || go->IsDestroying()) continue;
    if (!includeInactive && !go->activeInHierarchy()) continue;
    for (auto& c : go->components()) {
      if (c->IsDestroying()) continue;
      if (matches(c.get())) return c.get();
    }
  }
  return nullptr;
}
std::vector<Component*> FindAllComponents(bool includeInactive, bool (*matches)(const Component*)) {
  std::vector<Component*> out;
  for (auto& go : Runtime::Get().objects_) {
    if (!go->IsAlive() || go->IsDestroying()) continue;
    if (!includeInactive && !go->activeInHierarchy()) continue;
    for (auto& c : go->components()) {
      if (c->IsDestroying()) continue;
      if (matches(c.get())) out.push_back(c.get());
    }
  }
  return out;
}
}  // namespace detail

// ---------------------------------------------------------------------------------------------
// The frame loop as drivers outside the game see it: each call goes to the one runtime.
void FrameLoop::Frame(float unscaledDelta) { Runtime::Get().Frame(unscaledDelta); }
void FrameLoop::RunFrames(int count, float frameTime) { Runtime::Get().RunFrames(count, frameTime); }
bool FrameLoop::RunUntil(const std::function<bool()>& condition, int maxFrames, float frameTime) {
  return Runtime::Get().RunUntil(condition, maxFrames, frameTime);
}
void FrameLoop::Reset() { Runtime::Reset(); }
void FrameLoop::BeginBuild() { Runtime::Get().BeginBuild(); }
void FrameLoop::EndBuild() { Runtime::Get().EndBuild(); }
void FrameLoop::SendApplicationPause(bool paused) { Runtime::Get().SendApplicationPause(paused); }
void FrameLoop::SendApplicationFocus(bool focused) { Runtime::Get().SendApplicationFocus(focused); }
void FrameLoop::SendApplicationQuit() { Runtime::Get().SendApplicationQuit(); }
size_t FrameLoop::ObjectCount() { return Runtime::Get().ObjectCount(); }
Component* FrameLoop::ServiceOf(std::type_index type) { return Runtime::Get().ServiceOf(type); }


// ---------------------------------------------------------------------------------------------
void SceneManager::Register(const std::string& name, int buildIndex, Builder build) {
  auto& defs = SceneDefs();
  // The name is the key: registering it again replaces the index and the builder instead of adding
  // a second scene.
  for (auto& d : defs)
    if (d.name == name) {
      d.buildIndex = buildIndex;
      d.build = std::move(build);
      return;
    }
  defs.push_back({name, buildIndex, std::move(build)});
}
bool SceneManager::SceneExists(const std::string& name) { return FindDef(name) != nullptr; }
std::string SceneManager::NameOfBuildIndex(int buildIndex) {
  const SceneDef* d = FindDef(buildIndex);
  return d ? d->name : std::string();
}
void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  if (!FindDef(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
    return;
  }
  // Queued for the start of the next frame, so the calling code finishes in the old scene.
  Runtime::Get().impl_->loads.push_back({name, mode, nullptr, 0});
}
void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  const SceneDef* d = FindDef(buildIndex);
  if (!d) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
    return;
  }
  LoadScene(d->name, mode);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  if (!FindDef(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been added to the build settings");
    // An unknown name gives no operation at all, so the caller must test the result.
    return nullptr;
  }
  // A load takes a few frames, reporting progress, and the scene appears at the start of a frame.
  Runtime::Get().impl_->loads.push_back({name, mode, op, 3});
  return op;
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  const SceneDef* d = FindDef(buildIndex);
  if (!d) {
    Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
    return nullptr;
  }
  return LoadSceneAsync(d->name, mode);
}
// Acts at once, unlike a load: OnDisable and OnDestroy have run when this returns. Of several
// loaded scenes with this name the first is taken, and the persistent one is passed over.
void SceneManager::UnloadScene(const std::string& name) {
  auto& rt = Runtime::Get();
  for (auto& s : rt.impl_->scenes)
    if (s->name() == name && s->loaded_ && s.get() != rt.impl_->persistent) {
      rt.UnloadNow(s.get());
      // The next object created without a parent then gets a new "Untitled" scene, unless a load
      // makes another scene active first.
      if (rt.impl_->active == s.get()) rt.impl_->active = nullptr;
      return;
    }
}
Scene* SceneManager::GetActiveScene() { return Runtime::Get().impl_->active; }
Scene* SceneManager::GetSceneByName(const std::string& name) {
  for (auto& s : Runtime::Get().impl_->scenes)
    if (s->name() == name && s->loaded_) return s.get();
  return nullptr;
}
std::vector<Scene*> SceneManager::LoadedScenes() {
  std::vector<Scene*> out;
  for (auto& s : Runtime::Get().impl_->scenes)
    if (s->loaded_) out.push_back(s.get());
  return out;
}
Event<Scene*, LoadSceneMode>& SceneManager::sceneLoaded() { return Runtime::Get().impl_->sceneLoaded; }

// A phase and an order name one place, so the order of hooks never depends on who registered
// first. A refused hook comes back as an empty handle.
FrameHook FrameHooks::Add(FramePhase phase, int order, std::function<void()> fn) {
  if (Taken(phase, order)) {
    Log::Error(std::string("FrameHooks.Add : the order ") + std::to_string(order) + " of the phase " + PhaseName(phase) +
               " is taken");
    return FrameHook();
  }
  auto e = std::make_shared<FrameHook::Entry>();
  e->phase = phase;
  e->order = order;
  e->fn = std::move(fn);
  auto& h = Hooks();
  auto at = std::upper_bound(h.begin(), h.end(), e, [](const auto& a, const auto& b) {
    return a->phase != b->phase ? a->phase < b->phase : a->order < b->order;
  });
  h.insert(at, e);
  return FrameHook(e);
}
bool FrameHooks::Taken(FramePhase phase, int order) {
  for (auto& e : Hooks())
    if (e->phase == phase && e->order == order && !e->removed) return true;
  return false;
}

FrameHook& FrameHook::operator=(FrameHook&& o) noexcept {
  if (this != &o) {
    // Ends the hook held so far before taking the other; the self test keeps an assignment to
    // itself from ending it.
    reset();
    entry_ = std::move(o.entry_);
    o.entry_.reset();
  }
  return *this;
}
void FrameHook::reset() {
  if (auto e = entry_.lock()) {
    // Marked before it is erased: RunHooks may be working on its own copy of the list, where this
    // mark is all it sees.
    e->removed = true;
    auto& h = Hooks();
    h.erase(std::remove(h.begin(), h.end(), e), h.end());
  }
  entry_.reset();
}
bool FrameHook::active() const {
  auto e = entry_.lock();
  return e && !e->removed;
}

// ---------------------------------------------------------------------------------------------
float Time::deltaTime() {
  // Code called from a fixed step gets the step length, so the same formula works in FixedUpdate
  // and in Update.
  auto& I = *Runtime::Get().impl_;
  return I.inFixed ? I.fixedDelta : I.delta;
}
float Time::unscaledDeltaTime() {
  auto& I = *Runtime::Get().impl_;
  return I.inFixed ? I.fixedDelta : I.unscaledDelta;
}
float Time::fixedDeltaTime() { return Runtime::Get().impl_->fixedDelta; }
float Time::timeScale() { return Runtime::Get().impl_->timeScale; }
// A negative scale counts as 0, which stops scaled time while Update goes on being called.
void Time::SetTimeScale(float scale) { Runtime::Get().impl_->timeScale = scale < 0 ? 0 : scale; }
double Time::realtimeSinceStartup() { return Runtime::Get().impl_->realtime; }
double Time::time() {
  auto& I = *Runtime::Get().impl_;
  return I.inFixed ? I.fixedTime : I.time;
}
double Time::unscaledTime() { return Runtime::Get().impl_->unscaledTime; }
double Time::fixedTime() { return Runtime::Get().impl_->fixedTime; }
std::int64_t Time::frameCount() { return Runtime::Get().impl_->frame; }
bool Time::inFixedTimeStep() { return Runtime::Get().impl_->inFixed; }
int Time::targetFrameRate() { return Runtime::Get().impl_->targetFps; }
void Time::SetTargetFrameRate(int fps) { Runtime::Get().impl_->targetFps = fps; }

// ---------------------------------------------------------------------------------------------
// Waits of the routines: they record what they wait for in the promise.
std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  wait = WaitKind::NextFrame;
  // Remembered so that StepRoutines can tell this frame from the next.
  frameSet = Time::frameCount();
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
  wait = WaitKind::Seconds;
  // Reads the frame clock itself and not Time::time(), which gives the fixed clock inside a fixed
  // step; StepRoutines compares with the frame clock.
  until = Runtime::Get().impl_->time + w.seconds;
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
  wait = WaitKind::RealSeconds;
  until = Time::realtimeSinceStartup() + w.seconds;
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForEndOfFrame) {
  wait = WaitKind::EndOfFrame;
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForFixedUpdate) {
  wait = WaitKind::FixedUpdate;
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  wait = WaitKind::Until;
  condition = std::move(w.condition);
  return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitWhile w) {
  wait = WaitKind::Until;
  auto c = std::move(w.condition);
  // Turned into an Until with the test reversed. A missing condition counts as no longer holding,
  // so the wait ends at the next check.
  condition = [c] { return !c || !c(); };
  return {};
}
std::suspend_always Routine::promise_type::await_transform(Routine&& nested) {
  // Hands the nested routine's handle to the promise; StepRoutine moves it onto the stack right
  // after this suspension and owns it from there.
  child = nested.Release();
  wait = WaitKind::None;
  return {};
}

}  // namespace Engine
