/*
 * Ties scene components to the objects of one shared physics world. Settings live on the
 * components and are passed on to a world object when there is one, so a world object can be
 * dropped and built again from its component. A single PhysicsSystem2D lists the live bodies,
 * colliders and joints, makes the world on first use and hooks it into the frame loop. A step
 * pushes poses changed by code into the world, simulates, writes the results back to the
 * transforms and then hands out contact and break events. World objects point back to their
 * components through user data, which is cleared when a component goes away.
 */
#include "platform/physics2d.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"

namespace Engine {

namespace {

// Positive degrees turn counter-clockwise: (1, 0) by 90 becomes (0, 1).
Vector2 Rotate(Vector2 v, float degrees) {
  float r = degrees * Mathf::Deg2Rad;
  float c = std::cos(r), s = std::sin(r);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

// Deliver and HandleBreak make their listener calls through here, so the component and the
// callback's name go along with each one.
template <class F>
void Call(const Component* c, const char* what, F&& fn) {
  InvokeGuarded(c, what, std::forward<F>(fn));
}

// Keeps the order of the remaining entries, which for listeners is the order they are called in.
// An absent pointer changes nothing.
template <class T>
void Unlist(std::vector<T*>& v, T* p) {
  v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The scene's world and the bookkeeping between components and world objects.
struct PhysicsSystem2D {
  // Null until World() is first called, and again after OnReset. Code that only releases things
  // tests this pointer instead of calling World(), so that teardown does not make a new world.
  std::unique_ptr<PhysicsWorld2D> world;
  // Constructors add to these three lists and destructors remove, so disabled components are in
  // them too. Loops must check the world handle before using it.
  std::vector<Rigidbody2D*> bodies;
  std::vector<Collider2D*> colliders;
  std::vector<Joint2D*> joints;
  FrameHook hook;
  Subscription resetSubscription;
  // The physics listeners of each object, in the order of its components, kept up to date as
  // components come and go (events reach listeners whether they are enabled or not).
  std::unordered_map<const GameObject*, std::vector<PhysicsListener2D*>> listeners;
  Subscription addedSubscription, destroyedSubscription;

  // Subscribes before scanning the existing components; Listen drops the duplicate if a component
  // is reported both ways.
  void EnsureListening() {
    if (addedSubscription.active()) return;
    auto& rt = Runtime::Get();
    addedSubscription = rt.componentAdded().Subscribe([this](Component* c) { Listen(c); });
    destroyedSubscription = rt.componentDestroyed().Subscribe([this](Component* c) { Unlisten(c); });
    // Listeners made before physics was first used.
    rt.ForEachComponent([this](Component* c) { Listen(c); }, true);
  }
  void Listen(Component* c) {
    if (auto* l = dynamic_cast<PhysicsListener2D*>(c)) {
      auto& v = listeners[&c->gameObject()];
      if (std::find(v.begin(), v.end(), l) == v.end()) v.push_back(l);
    }
  }
  // The cast works only while the listener part of the component still exists, so the notice has
  // to arrive before the component's destructor has run.
  void Unlisten(Component* c) {
    auto* l = dynamic_cast<PhysicsListener2D*>(c);
    if (!l) return;
    auto it = listeners.find(&c->gameObject());
    if (it == listeners.end()) return;
    Unlist(it->second, l);
    // An object with no listeners left gives up its entry, so its address does not linger as a
    // key.
    if (it->second.empty()) listeners.erase(it);
  }

  // Makes the bookkeeping but no world, so component constructors can call it without starting
  // physics.
  static PhysicsSystem2D& Get() {
    // Never destroyed, so components that outlive static teardown can still unlist themselves.
    static auto* s = new PhysicsSystem2D();
    return *s;
  }

  // Each part is checked by itself because OnReset drops the world and the hook but keeps the
  // subscriptions. The next call after a reset makes only what is missing.
  PhysicsWorld2D& World() {
    if (!world) {
      world = std::make_unique<PhysicsWorld2D>();
      world->SetContactHandler([this](const ContactEvent2D& e) { HandleContact(e); });
      world->SetJointBreakHandler([this](const JointBreakEvent2D& e) { HandleBreak(e); });
      world->SetStayFilter([this](const PhysicsCollider2D* a, const PhysicsCollider2D* b, bool trigger) {
        return HearsStays(a, trigger) || HearsStays(b, trigger);
      });
      // The component lets go of its handles and is marked dirty. BeforeStep then attaches it
      // again if it is still enabled, to a Rigidbody2D above it or to a static body of its own.
      world->SetColliderGoneHandler([](PhysicsCollider2D* c) {
        if (auto* comp = static_cast<Collider2D*>(c->userData())) {
          comp->collider_ = nullptr;
          comp->rigidbody_.reset();
          comp->dirty_ = true;
        }
      });
      // Unlike a collider, a lost joint is not made again by itself: EnsureJoint refuses while
      // lost_ is set, and only Invalidate clears it.
      world->SetJointGoneHandler([](PhysicsJoint2D* j) {
        if (auto* comp = static_cast<Joint2D*>(j->userData())) {
          comp->joint_ = nullptr;
          comp->lost_ = true;
          comp->due_ = false;
        }
      });
    }
    if (!hook.active()) {
      hook = FrameHooks::Add(FramePhase::AfterFixedUpdate, HookOrder::Physics,
                             [] { Physics2D::Simulate(Time::fixedDeltaTime()); });
    }
    if (!resetSubscription.active()) resetSubscription = Runtime::Get().onReset().Subscribe([this] { OnReset(); });
    EnsureListening();
    return *world;
  }

  // A new engine run: components let go of their world objects, and the world starts afresh.
  void OnReset() {
    // The world goes as a whole, so the handles are simply cleared with no destroy call for each
    // object. Clearing dirty_ and due_ keeps the next run from rebuilding what belonged to this
    // one.
    for (Rigidbody2D* r : bodies) r->body_ = nullptr;
    for (Collider2D* c : colliders) {
      c->collider_ = nullptr;
      c->ownStaticBody_ = nullptr;
      c->rigidbody_.reset();
      c->dirty_ = false;
    }
    for (Joint2D* j : joints) {
      j->joint_ = nullptr;
      j->due_ = false;
    }
    world.reset();
    hook.reset();
  }

  // Sends a layer only when it differs from the last one sent. Overlap queries call this as well,
  // so a layer changed between steps already counts for their mask.
  void SyncLayers() {
    for (Collider2D* c : colliders) {
      if (!c->collider_) continue;
      int l = c->gameObject().layer();
      if (l != c->layer_) {
        c->layer_ = l;
        c->collider_->SetLayer(l);
      }
    }
  }

  // The order matters. Colliders are attached first, as this may create bodies; then layers and
  // poses are brought up to date; joints come last, so they are made between bodies that already
  // stand where their transforms are.
  void BeforeStep() {
    for (size_t i = 0; i < colliders.size(); ++i) {
      Collider2D* c = colliders[i];
      if (c->dirty_ && !c->collider_ && c->isActiveAndEnabled() && !c->IsDestroying()) c->Attach();
      // Cleared for colliders that were not attached as well: a disabled one needs no mark, since
      // OnEnable attaches it.
      c->dirty_ = false;
    }
    SyncLayers();
    // Only objects whose transform (or a parent's) was written since the last exchange can have
    // moved: the others are not worked out again.
    const std::uint64_t now = Transform::ChangeStampNow();
    for (Rigidbody2D* r : bodies) {
      if (!r->body_ || !r->gameObject().activeInHierarchy()) continue;
      const Transform& t = r->transform();
      // With a synced stamp of 40 and a last change at 42, the pose is read and the stamp becomes
      // now, say 45. At the next step 42 is not above 45 and the body is skipped. Stamp 0 forces a
      // read.
      if (r->syncedStamp_ != 0 && t.LastChangeInChain() <= r->syncedStamp_) continue;
      Vector3 p = t.position();
      float rot = t.rotation();
      r->syncedStamp_ = now;
      // The comparison is exact on purpose: a transform written with the pose it already had
      // leaves the body undisturbed, asleep if it was asleep.
      if (p == r->syncedPosition_ && rot == r->syncedRotation_) continue;
      r->body_->SetTransform({p.x, p.y}, rot);
      // Lets a sleeping body react at its new place without counting on SetTransform to wake it.
      r->body_->WakeUp();
      r->syncedPosition_ = p;
      r->syncedRotation_ = rot;
    }
    // Only colliders with a static body of their own are moved here. One carried by a Rigidbody2D
    // travels with that body, at the relative place Attach worked out.
    for (Collider2D* c : colliders) {
      if (!c->ownStaticBody_) continue;
      const Transform& t = c->transform();
      if (c->syncedStamp_ != 0 && t.LastChangeInChain() <= c->syncedStamp_) continue;
      Vector3 p = t.position();
      float rot = t.rotation();
      c->syncedStamp_ = now;
      if (p == c->syncedPosition_ && rot == c->syncedRotation_) continue;
      c->ownStaticBody_->SetTransform({p.x, p.y}, rot);
      c->syncedPosition_ = p;
      c->syncedRotation_ = rot;
    }
    for (size_t i = 0; i < joints.size(); ++i) {
      Joint2D* j = joints[i];
      if (j->due_) j->EnsureJoint();
    }
  }

  // Static and unsimulated bodies are left out, so for them the transform stays the source of the
  // pose. Kinematic bodies are written back like dynamic ones.
  void AfterStep() {
    for (Rigidbody2D* r : bodies) {
      PhysicsBody2D* b = r->body_.get();
      if (!b || !b->simulated() || b->bodyType() == RigidbodyType2D::Static) continue;
      if (!r->gameObject().activeInHierarchy()) continue;
      Transform& t = r->transform();
      Vector2 p = b->position();
      t.SetPosition({p.x, p.y, t.position().z});
      t.SetRotation(b->rotation());
      // Read back from the transform, not copied from the body: under a parent the stored value
      // can differ by rounding, and BeforeStep's exact comparison would take that for a move made
      // by code.
      r->syncedPosition_ = t.position();
      r->syncedRotation_ = t.rotation();
      // Taken after both writes, so that the step's own writes do not count as later changes.
      r->syncedStamp_ = Transform::ChangeStampNow();
    }
  }

  // The cast cannot give null, because Listen stores only listeners it found on a Component.
  void AppendListeners(const GameObject& go, std::vector<PhysicsListener2D*>& out) const {
    auto it = listeners.find(&go);
    if (it == listeners.end()) return;
    for (PhysicsListener2D* l : it->second)
      if (!dynamic_cast<const Component*>(l)->IsDestroying()) out.push_back(l);
  }
  // Whether a listener of the collider's object or of its body's object hears its stays now.
  bool ObjectHearsStays(const GameObject& go, bool trigger) const {
    auto it = listeners.find(&go);
    if (it == listeners.end()) return false;
    for (const PhysicsListener2D* l : it->second)
      if (!dynamic_cast<const Component*>(l)->IsDestroying() && l->ListensToStays(trigger)) return true;
    return false;
  }
  // Must look at the same objects as ListenersOf. If the two differ, stays are built that nobody
  // receives, or a listener that wants them gets none.
  bool HearsStays(const PhysicsCollider2D* c, bool trigger) const {
    const auto* own = static_cast<const Collider2D*>(c->userData());
    if (!own || c->destroyed()) return false;
    const GameObject& go = own->gameObject();
    if (!go.activeInHierarchy()) return false;
    if (ObjectHearsStays(go, trigger)) return true;
    const Rigidbody2D* rb = own->attachedRigidbody();
    return rb && &rb->gameObject() != &go && rb->gameObject().activeInHierarchy() &&
           ObjectHearsStays(rb->gameObject(), trigger);
  }
  // Returns a copy because a callback may add or remove components, which changes the stored
  // vectors while Deliver is looping. The collider's own object comes first, then its body's
  // object if that is another one: for a collider on a child, the child's listeners hear the event
  // before the body's.
  static std::vector<PhysicsListener2D*> ListenersOf(const Collider2D* own) {
    std::vector<PhysicsListener2D*> out;
    GameObject& go = own->gameObject();
    if (!go.activeInHierarchy()) return out;
    Get().AppendListeners(go, out);
    Rigidbody2D* rb = own->attachedRigidbody();
    if (rb && &rb->gameObject() != &go && rb->gameObject().activeInHierarchy()) Get().AppendListeners(rb->gameObject(), out);
    return out;
  }

  // Tells one side of a contact about it; HandleContact calls it once for each side. A null own
  // means that side's component is gone and nobody is left to tell.
  static void Deliver(Collider2D* own, Collider2D* other, const ContactEvent2D& e, bool ownIsA) {
    if (!own) return;
    std::vector<PhysicsListener2D*> targets = ListenersOf(own);
    if (targets.empty()) return;
    if (e.isTrigger) {
      // Trigger callbacks receive nothing but the other collider, so without it there is no event
      // to give. Collisions are still delivered, with the other side's pointers null.
      if (!other) return;
      for (PhysicsListener2D* l : targets) {
        const Component* c = dynamic_cast<const Component*>(l);
        switch (e.phase) {
          case ContactPhase2D::Begin: Call(c, "OnTriggerEnter2D", [&] { l->OnTriggerEnter2D(other); }); break;
          case ContactPhase2D::Stay: Call(c, "OnTriggerStay2D", [&] { l->OnTriggerStay2D(other); }); break;
          case ContactPhase2D::End: Call(c, "OnTriggerExit2D", [&] { l->OnTriggerExit2D(other); }); break;
        }
      }
      return;
    }
    Collision2D col;
    col.collider = other;
    col.ownCollider = own;
    col.rigidbody = other ? other->attachedRigidbody() : nullptr;
    col.ownRigidbody = own->attachedRigidbody();
    col.gameObject = other ? &other->gameObject() : nullptr;
    // The event is stated from A's side. A stored (3, 0) reaches A's listeners as (3, 0) and B's
    // as (-3, 0).
    col.relativeVelocity = ownIsA ? e.relativeVelocity : -e.relativeVelocity;
    col.contacts.reserve(static_cast<size_t>(e.pointCount));
    for (int i = 0; i < e.pointCount; ++i) {
      const PhysicsContactPoint2D& p = e.points[i];
      ContactPoint2D cp;
      cp.point = p.point;
      // Event normals point from A to B, while listeners expect them to point towards their own
      // collider. A normal of (0, 1) becomes (0, -1) for A and stays (0, 1) for B.
      cp.normal = ownIsA ? -p.normal : p.normal;
      cp.separation = p.separation;
      cp.normalImpulse = p.normalImpulse;
      cp.tangentImpulse = p.tangentImpulse;
      cp.collider = other;
      cp.ownCollider = own;
      cp.rigidbody = col.rigidbody;
      col.contacts.push_back(cp);
    }
    for (PhysicsListener2D* l : targets) {
      const Component* c = dynamic_cast<const Component*>(l);
      switch (e.phase) {
        case ContactPhase2D::Begin: Call(c, "OnCollisionEnter2D", [&] { l->OnCollisionEnter2D(col); }); break;
        case ContactPhase2D::Stay: Call(c, "OnCollisionStay2D", [&] { l->OnCollisionStay2D(col); }); break;
        case ContactPhase2D::End: Call(c, "OnCollisionExit2D", [&] { l->OnCollisionExit2D(col); }); break;
      }
    }
  }

  // Side A hears first, then side B. Exits go on to B even when a world collider is already
  // destroyed, so B still learns that the contact ended.
  void HandleContact(const ContactEvent2D& e) {
    auto* a = static_cast<Collider2D*>(e.colliderA->userData());
    auto* b = static_cast<Collider2D*>(e.colliderB->userData());
    Deliver(a, b, e, true);
    // The first delivery may have destroyed the second side's world collider.
    if (e.phase != ContactPhase2D::End && (e.colliderA->destroyed() || e.colliderB->destroyed())) return;
    // Read again because a listener of A may have destroyed either component, which clears its
    // user data; Deliver copes with null on both sides.
    b = static_cast<Collider2D*>(e.colliderB->userData());
    a = static_cast<Collider2D*>(e.colliderA->userData());
    Deliver(b, a, e, false);
  }

  // The state is set before the callbacks, so a listener already sees broken() true and joint()
  // null, and EnsureJoint will not make the joint again. The component is destroyed only after the
  // listeners have had it.
  void HandleBreak(const JointBreakEvent2D& e) {
    auto* j = static_cast<Joint2D*>(e.joint->userData());
    if (!j) return;
    j->joint_ = nullptr;
    j->broken_ = true;
    j->due_ = false;
    if (j->gameObject().activeInHierarchy()) {
      for (PhysicsListener2D* l : j->gameObject().GetComponents<PhysicsListener2D>()) {
        Call(dynamic_cast<const Component*>(l), "OnJointBreak2D", [&] { l->OnJointBreak2D(j); });
      }
    }
    Destroy(j);
  }
};

namespace {
PhysicsSystem2D& Sys() { return PhysicsSystem2D::Get(); }
}  // namespace

// ---------------------------------------------------------------------------------------------
// Physics2D

PhysicsWorld2D& Physics2D::world() { return Sys().World(); }
// Gravity and the layer matrix have no copy on this side. World() does not carry them over to the
// world it makes after a reset.
Vector2 Physics2D::gravity() { return world().gravity(); }
void Physics2D::SetGravity(Vector2 g) { world().SetGravity(g); }
void Physics2D::IgnoreLayerCollision(int a, int b, bool ignore) { world().IgnoreLayerCollision(a, b, ignore); }
bool Physics2D::GetIgnoreLayerCollision(int a, int b) { return world().GetIgnoreLayerCollision(a, b); }

// Layers are brought up to date first, but poses are not: an object whose transform was moved
// since the last step is still looked for at its old place. Rigidbody2D::SetPosition reaches the
// body at once.
std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 point, float radius, uint32_t layerMask) {
  PhysicsWorld2D& w = world();
  Sys().SyncLayers();
  std::vector<Collider2D*> out;
  for (PhysicsCollider2D* c : w.OverlapCircleAll(point, radius, layerMask)) {
    auto* comp = static_cast<Collider2D*>(c->userData());
    if (comp && comp->gameObject().activeInHierarchy()) out.push_back(comp);
  }
  return out;
}

// Takes the first hit in the order the world returns them; distances are not compared here.
Collider2D* Physics2D::OverlapCircle(Vector2 point, float radius, uint32_t layerMask) {
  auto all = OverlapCircleAll(point, radius, layerMask);
  return all.empty() ? nullptr : all.front();
}

// Events go out last, so callbacks see transforms that already hold the step's result, and
// components they create or destroy do not disturb the loops over the lists. Transforms they move
// are pushed at the next step.
void Physics2D::Simulate(float dt) {
  PhysicsSystem2D& s = Sys();
  PhysicsWorld2D& w = s.World();
  s.BeforeStep();
  w.Simulate(dt);
  s.AfterStep();
  w.DispatchEvents();
}

// ---------------------------------------------------------------------------------------------
// Rigidbody2D

Rigidbody2D::Rigidbody2D() { Sys().bodies.push_back(this); }
// OnDestroy has usually released the body already; a second ReleaseBody finds no handle and
// returns.
Rigidbody2D::~Rigidbody2D() {
  Unlist(Sys().bodies, this);
  ReleaseBody(true);
}

// Builds the body from the stored settings. Colliders and joints call this too, so the body can
// exist before this component's own OnEnable, and line order between components does not matter.
PhysicsBody2D* Rigidbody2D::EnsureBody() {
  if (body_) return body_.get();
  PhysicsWorld2D& w = Sys().World();
  Vector3 p = transform().position();
  float rot = transform().rotation();
  body_ = Ref(w.CreateBody(type_, {p.x, p.y}, rot, this));
  if (!body_) return nullptr;
  syncedPosition_ = p;
  syncedRotation_ = rot;
  // Zero makes the next BeforeStep compare the full pose once, whatever the transform's stamp
  // says.
  syncedStamp_ = 0;
  if (autoMass_)
    body_->SetUseAutoMass(true);
  else
    body_->SetMass(mass_);
  // Passed on only when it was set by hand; otherwise the zero in com_ would override the centre
  // the world works out.
  if (comSet_) body_->SetCenterOfMass(com_);
  body_->SetGravityScale(gravityScale_);
  body_->SetDrag(drag_);
  body_->SetAngularDrag(angularDrag_);
  body_->SetVelocity(velocity_);
  body_->SetAngularVelocity(angularVelocity_);
  // A body made while its object is inactive stays out of the simulation until OnEnable.
  body_->SetSimulated(simulated_ && gameObject().activeInHierarchy());
  // Colliders below that stood on their own (or on another body) now ride on this one.
  std::vector<Collider2D*> list = Sys().colliders;
  // Attach calls EnsureBody again, which returns at once because body_ is already set. A collider
  // whose own Attach led here has no world collider yet, so it is skipped and finishes by itself.
  for (Collider2D* c : list) {
    if (!c->collider_ || c->rigidbody_.get() == this) continue;
    if (c->GetComponentInParent<Rigidbody2D>() == this) c->Attach();
  }
  return body_.get();
}

// The handle and the user data are cleared before the body is destroyed, so nothing that runs
// during DestroyBody can reach the old body through this component or the other way round.
void Rigidbody2D::ReleaseBody(bool destroyInWorld) {
  if (!body_) return;
  PhysicsBody2D* b = body_.get();
  body_ = nullptr;
  b->SetUserData(nullptr);
  if (destroyInWorld && Sys().world) Sys().world->DestroyBody(b);
}

// The body survives OnDisable, and the object may have moved in the meantime, so a body that
// already existed gets the current pose. A fresh one took it in EnsureBody.
void Rigidbody2D::OnEnable() {
  bool fresh = body_ == nullptr;
  EnsureBody();
  if (!body_) return;
  if (!fresh) {
    Vector3 p = transform().position();
    float rot = transform().rotation();
    body_->SetTransform({p.x, p.y}, rot);
    syncedPosition_ = p;
    syncedRotation_ = rot;
    syncedStamp_ = 0;
  }
  body_->SetSimulated(simulated_);
}
// The body is kept and only taken out of the simulation, so enabling again needs no rebuild.
void Rigidbody2D::OnDisable() {
  if (body_) body_->SetSimulated(false);
}
void Rigidbody2D::OnDestroy() {
  if (body_) {
    // Saved so that velocity() and angularVelocity() still give the last values once the body is
    // gone.
    velocity_ = body_->velocity();
    angularVelocity_ = body_->angularVelocity();
  }
  ReleaseBody(true);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  type_ = type;
  if (body_) body_->SetBodyType(type);
}
Vector2 Rigidbody2D::position() const {
  if (body_) return body_->position();
  Vector3 p = transform().position();
  return {p.x, p.y};
}
// Body and transform are written together, and the synced position matches, so BeforeStep does not
// push the same move again. Stamp 0 still makes it compare the whole pose, so a rotation written
// directly to the transform is not missed.
void Rigidbody2D::SetPosition(Vector2 p) {
  if (body_) body_->SetPosition(p);
  Transform& t = transform();
  t.SetPosition({p.x, p.y, t.position().z});
  syncedPosition_ = t.position();
  syncedStamp_ = 0;
}
float Rigidbody2D::rotation() const { return body_ ? body_->rotation() : transform().rotation(); }
void Rigidbody2D::SetRotation(float degrees) {
  if (body_) body_->SetRotation(degrees);
  transform().SetRotation(degrees);
  syncedRotation_ = transform().rotation();
  syncedStamp_ = 0;
}
// Without a body there is no step to carry the move out, so the position is set at once.
void Rigidbody2D::MovePosition(Vector2 p) {
  if (body_)
    body_->MovePosition(p);
  else
    SetPosition(p);
}
void Rigidbody2D::MoveRotation(float degrees) {
  if (body_)
    body_->MoveRotation(degrees);
  else
    SetRotation(degrees);
}
Vector2 Rigidbody2D::velocity() const { return body_ ? body_->velocity() : velocity_; }
void Rigidbody2D::SetVelocity(Vector2 v) {
  velocity_ = v;
  if (body_) body_->SetVelocity(v);
}
float Rigidbody2D::angularVelocity() const { return body_ ? body_->angularVelocity() : angularVelocity_; }
void Rigidbody2D::SetAngularVelocity(float d) {
  angularVelocity_ = d;
  if (body_) body_->SetAngularVelocity(d);
}
float Rigidbody2D::mass() const { return body_ ? body_->mass() : mass_; }
// The value is kept even while auto mass is on. After SetMass(5) in that mode the body keeps its
// computed mass, and SetUseAutoMass(false) then gives it 5.
void Rigidbody2D::SetMass(float m) {
  mass_ = m;
  if (body_ && !autoMass_) body_->SetMass(m);
}
void Rigidbody2D::SetUseAutoMass(bool on) {
  autoMass_ = on;
  if (!body_) return;
  if (on)
    body_->SetUseAutoMass(true);
  else
    body_->SetMass(mass_);
}
Vector2 Rigidbody2D::centerOfMass() const { return body_ ? body_->centerOfMass() : com_; }
void Rigidbody2D::SetCenterOfMass(Vector2 local) {
  comSet_ = true;
  com_ = local;
  if (body_) body_->SetCenterOfMass(local);
}
// Without a body this uses the transform: a local centre of (1, 0) on an object at (2, 3) turned
// by 90 degrees gives (2, 4).
Vector2 Rigidbody2D::worldCenterOfMass() const {
  return body_ ? body_->worldCenterOfMass() : GetRelativePoint(com_);
}
float Rigidbody2D::inertia() const { return body_ ? body_->inertia() : 0.f; }
void Rigidbody2D::SetGravityScale(float s) {
  gravityScale_ = s;
  if (body_) body_->SetGravityScale(s);
}
void Rigidbody2D::SetDrag(float d) {
  drag_ = d;
  if (body_) body_->SetDrag(d);
}
void Rigidbody2D::SetAngularDrag(float d) {
  angularDrag_ = d;
  if (body_) body_->SetAngularDrag(d);
}
void Rigidbody2D::SetSimulated(bool on) {
  simulated_ = on;
  if (body_) body_->SetSimulated(on && gameObject().activeInHierarchy());
}
bool Rigidbody2D::IsAwake() const { return body_ && body_->isAwake(); }
void Rigidbody2D::WakeUp() {
  if (body_) body_->WakeUp();
}
// Forces and torques need a body. Without one they are dropped, not saved for later as a velocity
// is.
void Rigidbody2D::AddForce(Vector2 f, ForceMode2D mode) {
  if (body_) body_->AddForce(f, mode);
}
void Rigidbody2D::AddRelativeForce(Vector2 f, ForceMode2D mode) {
  if (body_) body_->AddRelativeForce(f, mode);
}
void Rigidbody2D::AddForceAtPosition(Vector2 f, Vector2 p, ForceMode2D mode) {
  if (body_) body_->AddForceAtPosition(f, p, mode);
}
void Rigidbody2D::AddTorque(float t, ForceMode2D mode) {
  if (body_) body_->AddTorque(t, mode);
}
// The inverse of GetRelativePoint: at (2, 3) turned by 90 degrees, world point (2, 4) gives the
// offset (0, 1), which turned back is the local point (1, 0).
Vector2 Rigidbody2D::GetPoint(Vector2 w) const {
  if (body_) return body_->GetPoint(w);
  return Rotate(w - position(), -rotation());
}
Vector2 Rigidbody2D::GetRelativePoint(Vector2 l) const {
  if (body_) return body_->GetRelativePoint(l);
  return position() + Rotate(l, rotation());
}
// Directions are only turned; position plays no part, unlike in GetPoint.
Vector2 Rigidbody2D::GetVector(Vector2 w) const { return body_ ? body_->GetVector(w) : Rotate(w, -rotation()); }
Vector2 Rigidbody2D::GetRelativeVector(Vector2 l) const {
  return body_ ? body_->GetRelativeVector(l) : Rotate(l, rotation());
}
Vector2 Rigidbody2D::GetPointVelocity(Vector2 w) const { return body_ ? body_->GetPointVelocity(w) : velocity_; }

// ---------------------------------------------------------------------------------------------
// Colliders

Vector2 Collider2D::Placement::Map(Vector2 local) const {
  // Scale first, then rotation, then origin. With scale (2, 1), angle 90 and origin (1, 0), the
  // local point (1, 0) becomes (2, 0), then (0, 2), then (1, 2).
  return origin + Rotate({local.x * scale.x, local.y * scale.y}, angle);
}

Collider2D::Collider2D() { Sys().colliders.push_back(this); }
Collider2D::~Collider2D() {
  Unlist(Sys().colliders, this);
  Forget();
}

// Going away for good: the exits still queued for this collider no longer name it.
void Collider2D::Forget() {
  Detach();
  if (PhysicsWorld2D* w = Sys().world.get()) w->ForgetUserData(this);
}

// A collider that is only switched off keeps its name on the exits its switching off causes.
void Collider2D::Detach() {
  PhysicsWorld2D* w = Sys().world.get();
  // The collider goes before the static body under it. When the world is already gone, the handles
  // are just dropped.
  if (collider_) {
    if (w) w->DestroyCollider(collider_.get());
    collider_ = nullptr;
  }
  if (ownStaticBody_) {
    if (w) w->DestroyBody(ownStaticBody_.get());
    ownStaticBody_ = nullptr;
  }
  rigidbody_.reset();
}

// Builds the world collider from nothing; the Detach at the start means repeated calls leave only
// one. It does not check that the component is enabled, so callers must: they come from OnEnable,
// check for it, or act only on a collider that is already attached.
void Collider2D::Attach() {
  Detach();
  if (IsDestroying()) return;
  PhysicsWorld2D& w = Sys().World();
  Transform& t = transform();
  Vector3 lossy = t.lossyScale();
  // The placement for a collider on the body's own object, or on a static body of its own: only
  // the scale applies, because the body already has the object's position and angle.
  Placement pl{{0, 0}, 0, {lossy.x, lossy.y}};
  PhysicsBody2D* body = nullptr;
  Rigidbody2D* rb = GetComponentInParent<Rigidbody2D>();
  if (rb) {
    body = rb->EnsureBody();
    rigidbody_ = Ref(rb);
    // A collider on a child is placed in the body's axes. With the body at (10, 5) turned by 90
    // and the child at (10, 7) turned by 120, the difference (0, 2) turned back by 90 gives origin
    // (2, 0), and the angle is 30.
    if (&rb->gameObject() != &gameObject()) {
      Vector3 rp = rb->transform().position();
      Vector3 op = t.position();
      float rr = rb->transform().rotation();
      pl.origin = Rotate({op.x - rp.x, op.y - rp.y}, -rr);
      pl.angle = t.rotation() - rr;
    }
  }
  // Also reached when a Rigidbody2D was found but gave no body; the collider then stands on its
  // own and must not name that Rigidbody2D as its carrier.
  if (!body) {
    rigidbody_.reset();
    Vector3 p = t.position();
    ownStaticBody_ = Ref(w.CreateBody(RigidbodyType2D::Static, {p.x, p.y}, t.rotation()));
    syncedPosition_ = p;
    syncedRotation_ = t.rotation();
    syncedStamp_ = 0;
    body = ownStaticBody_.get();
  }
  layer_ = gameObject().layer();
  ColliderDef2D def;
  def.friction = friction_;
  def.bounciness = bounciness_;
  def.density = density_;
  def.isTrigger = isTrigger_;
  def.layer = layer_;
  // The way back from the world to this component, on which event delivery, queries and the gone
  // handler depend.
  def.userData = this;
  collider_ = Ref(w.CreateCollider(body, def));
  if (collider_) ApplyShape(*collider_, pl);
}

// Does nothing while detached: the setters have stored the new value, and the next Attach uses it.
void Collider2D::Rebuild() {
  if (collider_) Attach();
}

void Collider2D::OnEnable() { Attach(); }
void Collider2D::OnDisable() { Detach(); }
void Collider2D::OnDestroy() { Forget(); }

void Collider2D::SetOffset(Vector2 o) {
  offset_ = o;
  Rebuild();
}
// Trigger, density, friction and bounciness can be changed on the existing world collider. Offset
// and shape changes go through Rebuild.
void Collider2D::SetIsTrigger(bool on) {
  isTrigger_ = on;
  if (collider_) collider_->SetTrigger(on);
}
void Collider2D::SetDensity(float d) {
  density_ = d;
  if (collider_) collider_->SetDensity(d);
}
void Collider2D::SetFriction(float f) {
  friction_ = f;
  if (collider_) collider_->SetFriction(f);
}
void Collider2D::SetBounciness(float b) {
  bounciness_ = b;
  if (collider_) collider_->SetBounciness(b);
}
// Tests the point as a tiny circle; false when the collider is not attached.
bool Collider2D::OverlapPoint(Vector2 p) const { return collider_ && collider_->OverlapsCircle(p, 1e-4f); }

void CircleCollider2D::SetRadius(float r) {
  radius_ = r;
  Rebuild();
}
void CircleCollider2D::ApplyShape(PhysicsCollider2D& c, const Placement& p) const {
  // A circle stays round under uneven scale by taking the larger factor: radius 0.5 with scale (2,
  // -3) becomes 1.5.
  float s = std::max(std::fabs(p.scale.x), std::fabs(p.scale.y));
  c.SetCircle(radius_ * s, p.Map(offset()));
}

void BoxCollider2D::SetSize(Vector2 s) {
  size_ = s;
  Rebuild();
}
void BoxCollider2D::ApplyShape(PhysicsCollider2D& c, const Placement& p) const {
  // A mirrored scale must not give a negative size, but it does move the centre: size (1, 1),
  // offset (1, 0) and scale (-2, 1) give a 2 by 1 box centred at (-2, 0). Map turns only the
  // centre, so the angle is passed separately.
  c.SetBox({size_.x * std::fabs(p.scale.x), size_.y * std::fabs(p.scale.y)}, p.Map(offset()), p.angle);
}

void PolygonCollider2D::SetPoints(std::vector<Vector2> points) {
  points_ = std::move(points);
  Rebuild();
}
void PolygonCollider2D::ApplyShape(PhysicsCollider2D& c, const Placement& p) const {
  std::vector<Vector2> pts;
  pts.reserve(points_.size());
  // The offset is added before mapping, so it is scaled and turned with the points: (0.5, 0.5)
  // with offset (1, 0) and scale (2, 2) lands at (3, 1).
  for (const Vector2& v : points_) pts.push_back(p.Map(v + offset()));
  c.SetPolygon(pts);
}

void EdgeCollider2D::SetPoints(std::vector<Vector2> points) {
  points_ = std::move(points);
  Rebuild();
}
void EdgeCollider2D::SetLoop(bool on) {
  loop_ = on;
  Rebuild();
}
// The points are already turned into the body's axes by Map, so no angle is passed on.
void EdgeCollider2D::ApplyShape(PhysicsCollider2D& c, const Placement& p) const {
  std::vector<Vector2> pts;
  pts.reserve(points_.size());
  for (const Vector2& v : points_) pts.push_back(p.Map(v + offset()));
  c.SetChain(pts, {}, loop_);
}

// ---------------------------------------------------------------------------------------------
// Joints

Joint2D::Joint2D() { Sys().joints.push_back(this); }
Joint2D::~Joint2D() {
  Unlist(Sys().joints, this);
  Release();
  // After this the world no longer names this component; HandleBreak skips a joint whose user data
  // is null.
  if (PhysicsWorld2D* w = Sys().world.get()) w->ForgetUserData(this);
}

Rigidbody2D* Joint2D::attachedRigidbody() const { return GetComponent<Rigidbody2D>(); }

void Joint2D::Release() {
  if (!joint_) return;
  // Cleared before DestroyJoint, so the joint-gone handler does not find this component and mark a
  // deliberate release as lost.
  joint_->SetUserData(nullptr);
  if (PhysicsWorld2D* w = Sys().world.get()) w->DestroyJoint(joint_.get());
  joint_ = nullptr;
}

// Drops the world joint and leaves the rebuild to the next step, so several setters in a row cost
// one rebuild. A lost joint gets another chance here; a broken one does not.
void Joint2D::Invalidate() {
  Release();
  lost_ = false;
  due_ = !broken_;
}

PhysicsJoint2D* Joint2D::EnsureJoint() {
  if (joint_ || broken_ || lost_ || !isActiveAndEnabled()) return joint_.get();
  // Cleared before the checks below, so a joint without a Rigidbody2D warns once, not at every
  // step. A joint that is due while disabled returned above and stays due.
  due_ = false;
  Rigidbody2D* own = attachedRigidbody();
  if (!own) {
    Log::Warning("Physics2D: joint on '" + name() + "' has no Rigidbody2D on its object");
    return nullptr;
  }
  Rigidbody2D* other = connected_.get();
  // Tells a connected body that was destroyed from one that was not given. Without this the joint
  // would be made again with a null connected body and tie its own body to the world.
  if (hadConnected_ && !other) {
    lost_ = true;
    return nullptr;
  }
  JointDef2D base;
  base.body = own->EnsureBody();
  base.connectedBody = other ? other->EnsureBody() : nullptr;
  if (!base.body || (other && !base.connectedBody)) return nullptr;
  base.anchor = anchor_;
  base.autoConfigureConnectedAnchor = autoAnchor_;
  base.connectedAnchor = connectedAnchor_;
  base.enableCollision = enableCollision_;
  base.breakForce = breakForce_;
  base.breakTorque = breakTorque_;
  base.userData = this;
  joint_ = Ref(Make(Sys().World(), base));
  // Keeps the anchor the world worked out, so connectedAnchor() still answers after the joint is
  // gone and a later switch to manual starts from it.
  if (joint_ && autoAnchor_) connectedAnchor_ = joint_->connectedAnchor();
  return joint_.get();
}

// Only marks the joint; the next step makes it, once colliders and poses are up to date.
void Joint2D::OnEnable() {
  if (!broken_) due_ = true;
}
void Joint2D::OnDisable() {
  Release();
  due_ = false;
}
void Joint2D::OnDestroy() { Release(); }

void Joint2D::SetConnectedBody(Rigidbody2D* body) {
  connected_ = Ref(body);
  hadConnected_ = body != nullptr;
  Invalidate();
}
void Joint2D::SetAnchor(Vector2 a) {
  anchor_ = a;
  Invalidate();
}
Vector2 Joint2D::connectedAnchor() const { return joint_ ? joint_->connectedAnchor() : connectedAnchor_; }
// Turns auto configuration off, since otherwise the next EnsureJoint would replace the given
// anchor with a computed one.
void Joint2D::SetConnectedAnchor(Vector2 a) {
  connectedAnchor_ = a;
  autoAnchor_ = false;
  Invalidate();
}
void Joint2D::SetAutoConfigureConnectedAnchor(bool on) {
  autoAnchor_ = on;
  Invalidate();
}
void Joint2D::SetEnableCollision(bool on) {
  enableCollision_ = on;
  Invalidate();
}
void Joint2D::SetBreakForce(float f) {
  breakForce_ = f;
  if (joint_) joint_->SetBreakForce(f);
}
void Joint2D::SetBreakTorque(float t) {
  breakTorque_ = t;
  if (joint_) joint_->SetBreakTorque(t);
}
Vector2 Joint2D::reactionForce() const { return joint_ ? joint_->reactionForce() : Vector2{}; }
float Joint2D::reactionTorque() const { return joint_ ? joint_->reactionTorque() : 0.f; }

PhysicsJoint2D* FixedJoint2D::Make(PhysicsWorld2D& w, const JointDef2D& base) {
  FixedJointDef2D d;
  // Assigns only the shared part of the definition; the fields of this joint type are filled in
  // after it.
  static_cast<JointDef2D&>(d) = base;
  d.frequency = frequency_;
  d.dampingRatio = damping_;
  return w.CreateFixedJoint(d);
}
void FixedJoint2D::SetFrequency(float hz) {
  frequency_ = hz;
  // The cast holds because joint_ comes from this class's own Make. The wheel and hinge accessors
  // rely on the same rule.
  if (joint_) static_cast<PhysicsFixedJoint2D*>(joint_.get())->SetFrequency(hz);
}
void FixedJoint2D::SetDampingRatio(float r) {
  damping_ = r;
  if (joint_) static_cast<PhysicsFixedJoint2D*>(joint_.get())->SetDampingRatio(r);
}

PhysicsJoint2D* WheelJoint2D::Make(PhysicsWorld2D& w, const JointDef2D& base) {
  WheelJointDef2D d;
  static_cast<JointDef2D&>(d) = base;
  d.suspension = suspension_;
  d.useMotor = useMotor_;
  d.motor = motor_;
  return w.CreateWheelJoint(d);
}
void WheelJoint2D::SetSuspension(JointSuspension2D s) {
  // The axis is fixed when the joint is made; a new angle makes the joint again.
  bool newAxis = s.angle != suspension_.angle;
  suspension_ = s;
  if (newAxis) {
    Invalidate();
    return;
  }
  // With no world joint the value is only stored, and Make passes it on when the joint is made.
  if (wheel()) wheel()->SetSuspension(s);
}
void WheelJoint2D::SetUseMotor(bool on) {
  useMotor_ = on;
  if (wheel()) wheel()->SetUseMotor(on);
}
void WheelJoint2D::SetMotor(JointMotor2D m) {
  motor_ = m;
  if (wheel()) wheel()->SetMotor(m);
}
// These readings come from the world joint alone and are 0 while there is none, so 0 does not
// prove that the wheel is at rest.
float WheelJoint2D::jointSpeed() const { return wheel() ? wheel()->jointSpeed() : 0.f; }
float WheelJoint2D::jointTranslation() const { return wheel() ? wheel()->jointTranslation() : 0.f; }
float WheelJoint2D::jointLinearSpeed() const { return wheel() ? wheel()->jointLinearSpeed() : 0.f; }

// Limits and motor go into the definition, so a hinge made again after an anchor change keeps
// them.
PhysicsJoint2D* HingeJoint2D::Make(PhysicsWorld2D& w, const JointDef2D& base) {
  HingeJointDef2D d;
  static_cast<JointDef2D&>(d) = base;
  d.useLimits = useLimits_;
  d.limits = limits_;
  d.useMotor = useMotor_;
  d.motor = motor_;
  return w.CreateHingeJoint(d);
}
void HingeJoint2D::SetUseLimits(bool on) {
  useLimits_ = on;
  if (hinge()) hinge()->SetUseLimits(on);
}
void HingeJoint2D::SetLimits(JointAngleLimits2D l) {
  limits_ = l;
  if (hinge()) hinge()->SetLimits(l);
}
void HingeJoint2D::SetUseMotor(bool on) {
  useMotor_ = on;
  if (hinge()) hinge()->SetUseMotor(on);
}
void HingeJoint2D::SetMotor(JointMotor2D m) {
  motor_ = m;
  if (hinge()) hinge()->SetMotor(m);
}
// As with the wheel, 0 can also mean that the world joint is not made yet or is gone; joint()
// tells the two apart.
float HingeJoint2D::jointAngle() const { return hinge() ? hinge()->jointAngle() : 0.f; }
float HingeJoint2D::jointSpeed() const { return hinge() ? hinge()->jointSpeed() : 0.f; }
float HingeJoint2D::referenceAngle() const { return hinge() ? hinge()->referenceAngle() : 0.f; }

}  // namespace Engine
