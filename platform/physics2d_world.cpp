/*
 * Wraps a Box2D world in body, collider and joint objects that hold an untyped native pointer and
 * convert degrees to radians at the border. Collider outlines are cleaned and cut into convex
 * pieces before they become fixtures. Simulate turns move targets into velocities, steps Box2D,
 * then queues stay events and breaks overloaded joints; contact callbacks add to the same queue.
 * DispatchEvents hands the queue to the callbacks and frees what was destroyed. Until then
 * destroyed objects stay in dead lists, because queued events still point at them. Making and
 * destroying is refused while the stepping flag is set.
 */
#include "platform/physics2d_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/log.h"

namespace Engine {

namespace {

constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;
constexpr float kPi = 3.14159265358979f;
// Box2D aborts on chain vertices closer than its linear slop (0.005); keep a small margin.
constexpr float kMinVertexDistance = 0.005f * 1.01f;
// Floor for half a box side, so a box of size 0 still becomes 0.01 wide instead of a shape without
// area.
constexpr float kMinHalfExtent = 0.005f;
// Pieces and whole outlines at or below this area give no fixture.
constexpr float kMinPieceArea = 1e-5f;

b2Vec2 ToB2(Vector2 v) { return b2Vec2(v.x, v.y); }
Vector2 FromB2(const b2Vec2& v) { return Vector2{v.x, v.y}; }
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
// Stays squared to save the root; callers compare it with the square of their limit.
float DistSq(Vector2 a, Vector2 b) {
  float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

// Shoelace sum, positive for counter-clockwise outlines and negative for clockwise ones. The
// square (0,0), (1,0), (1,1), (0,1) sums to 2 and returns 1. The sum runs in double because the
// products of large coordinates nearly cancel.
float SignedArea(const std::vector<Vector2>& p) {
  double a = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const Vector2& u = p[i];
    const Vector2& v = p[(i + 1) % n];
    a += static_cast<double>(u.x) * v.y - static_cast<double>(v.x) * u.y;
  }
  return static_cast<float>(a * 0.5);
}

// Drops points too close to the one kept before (and, for closed outlines, to the first).
std::vector<Vector2> DropClosePoints(const std::vector<Vector2>& in, bool closed) {
  std::vector<Vector2> out;
  out.reserve(in.size());
  const float minSq = kMinVertexDistance * kMinVertexDistance;
  for (const Vector2& p : in) {
    // Points that are not finite are left out here, so the distance and turn tests that follow
    // work on real numbers.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    // Compares with the last point kept, not the last point read, so a run of tiny steps is
    // thinned out but still advances once it adds up to the minimum distance.
    if (!out.empty() && DistSq(out.back(), p) <= minSq) continue;
    out.push_back(p);
  }
  // A loop also joins its last point to its first. Points are taken off the end, so the starting
  // corner stays.
  if (closed) {
    while (out.size() > 1 && DistSq(out.back(), out.front()) <= minSq) out.pop_back();
  }
  return out;
}

// Removes corners whose neighbours are (nearly) in line with them.
std::vector<Vector2> DropCollinear(std::vector<Vector2> p) {
  // Passes repeat until nothing changes, since taking out one corner gives its neighbours a new
  // edge and may bring them into line.
  bool changed = true;
  while (changed && p.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
      const Vector2& a = p[(i + p.size() - 1) % p.size()];
      const Vector2& b = p[i];
      const Vector2& c = p[(i + 1) % p.size()];
      float cr = Cross(b - a, c - b);
      float scale = (b - a).Magnitude() * (c - b).Magnitude();
      // The cross product is both edge lengths times the sine of the turn, so dividing out the
      // lengths makes the limit independent of size. For (0,0), (1,0), (2,0) it is 0 and the
      // middle corner goes. A spike that doubles straight back also has sine 0 and goes too.
      if (std::fabs(cr) <= 1e-6f * std::max(scale, 1e-12f)) {
        p.erase(p.begin() + static_cast<long>(i));
        changed = true;
        // Looks at the same index again, which now holds the next corner. At index 0 the unsigned
        // value wraps round and the loop's increment brings it back to 0.
        --i;
      }
    }
  }
  // Can hold fewer than three points when the outline collapses to a line, so callers test the
  // size.
  return p;
}

bool IsConvexCCW(const std::vector<Vector2>& p) {
  size_t n = p.size();
  if (n < 3) return false;
  for (size_t i = 0; i < n; ++i) {
    const Vector2& a = p[i];
    const Vector2& b = p[(i + 1) % n];
    const Vector2& c = p[(i + 2) % n];
    // Each turn must be to the left by more than a tiny amount; straight corners fail as well as
    // reflex ones.
    if (Cross(b - a, c - b) <= 1e-9f) return false;
  }
  return true;
}

// Expects a, b, c counter-clockwise: the point is then on the left of all three edges. Points on
// an edge count as inside, so Triangulate will not cut an ear that another corner touches.
bool PointInTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
  float d1 = Cross(b - a, p - a);
  float d2 = Cross(c - b, p - b);
  float d3 = Cross(a - c, p - c);
  return d1 >= 0 && d2 >= 0 && d3 >= 0;
}

// Ear clipping of a simple counter-clockwise outline into triangles (indices).
std::vector<std::vector<int>> Triangulate(const std::vector<Vector2>& p) {
  // Corners are cut off one at a time until three remain, so a simple outline of n corners gives n
  // - 2 triangles; a square gives one ear plus the remainder. Indices into p are kept rather than
  // points, because MergeConvex finds shared edges by comparing them.
  std::vector<std::vector<int>> tris;
  std::vector<int> idx(p.size());
  for (size_t i = 0; i < p.size(); ++i) idx[i] = static_cast<int>(i);
  // Each round removes one index, by cutting an ear or by the fallback below, so the loop shrinks
  // to three; the guard puts a fixed ceiling on the rounds as well.
  int guard = 0;
  while (idx.size() > 3 && guard < 100000) {
    bool clipped = false;
    size_t n = idx.size();
    for (size_t i = 0; i < n; ++i) {
      int ia = idx[(i + n - 1) % n], ib = idx[i], ic = idx[(i + 1) % n];
      Vector2 a = p[ia], b = p[ib], c = p[ic];
      if (Cross(b - a, c - b) <= 0) continue;  // reflex corner
      bool inside = false;
      for (size_t j = 0; j < n && !inside; ++j) {
        int k = idx[j];
        // The ear's own corners lie on its border and would count as inside.
        if (k == ia || k == ib || k == ic) continue;
        inside = PointInTriangle(p[k], a, b, c);
      }
      if (inside) continue;
      tris.push_back({ia, ib, ic});
      // The scan starts afresh after this, because n and the neighbours it worked out no longer
      // fit the shortened list.
      idx.erase(idx.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (!clipped) {
      // Not a simple outline (it crosses or touches itself): drop a corner and go on, so the
      // result is a set of valid triangles even if it does not cover the outline exactly.
      idx.erase(idx.begin());
    }
    ++guard;
  }
  // The last three are added without a turn test. If they are flat or clockwise, PieceIsSafe turns
  // them down later.
  if (idx.size() == 3) tris.push_back({idx[0], idx[1], idx[2]});
  return tris;
}

// Joins neighbouring triangles into convex pieces of at most eight corners.
std::vector<std::vector<int>> MergeConvex(const std::vector<Vector2>& p, std::vector<std::vector<int>> polys) {
  // Maps each directed edge to the polygon that walks it. Two counter-clockwise neighbours walk
  // their shared edge in opposite directions, so the neighbour across a to b is found under b to
  // a.
  std::map<std::pair<int, int>, int> edgeOwner;
  auto registerPoly = [&](int pi) {
    const auto& q = polys[pi];
    for (size_t i = 0; i < q.size(); ++i) edgeOwner[{q[i], q[(i + 1) % q.size()]}] = pi;
  };
  auto unregisterPoly = [&](int pi) {
    const auto& q = polys[pi];
    for (size_t i = 0; i < q.size(); ++i) edgeOwner.erase({q[i], q[(i + 1) % q.size()]});
  };
  for (int i = 0; i < static_cast<int>(polys.size()); ++i) registerPoly(i);
  std::vector<bool> alive(polys.size(), true);
  for (int pi = 0; pi < static_cast<int>(polys.size()); ++pi) {
    bool merged = true;
    // Keeps growing the same polygon until no neighbour fits, and restarts the edge scan after
    // each merge because its corners have changed.
    while (merged && alive[pi]) {
      merged = false;
      auto& q = polys[pi];
      for (size_t e = 0; e < q.size() && !merged; ++e) {
        int a = q[e], b = q[(e + 1) % q.size()];
        auto it = edgeOwner.find({b, a});
        // No owner means an outer edge of the outline. Polygons already swallowed by another are
        // skipped.
        if (it == edgeOwner.end() || it->second == pi || !alive[it->second]) continue;
        int oi = it->second;
        const auto& o = polys[oi];
        // The two shared corners are counted in both polygons, hence the minus 2: two triangles
        // make 3 + 3 - 2 = 4 corners.
        if (q.size() + o.size() - 2 > static_cast<size_t>(b2_maxPolygonVertices)) continue;
        // Walk q from b around to a, then o from a around to b (skipping the shared edge).
        std::vector<int> m;
        // With q = 0,1,2 and o = 0,2,3 the shared edge is 2 to 0, so a = 2 and b = 0. The walk
        // over q gives 0,1,2, the walk over o adds 3, and the result is 0,1,2,3.
        size_t start = (e + 1) % q.size();
        for (size_t k = 0; k < q.size(); ++k) m.push_back(q[(start + k) % q.size()]);
        // m ends with a; now o from the corner after a to the corner before b.
        size_t oa = static_cast<size_t>(std::find(o.begin(), o.end(), a) - o.begin());
        for (size_t k = 1; k + 1 < o.size(); ++k) m.push_back(o[(oa + k) % o.size()]);
        std::vector<Vector2> pts;
        for (int v : m) pts.push_back(p[v]);
        // A merge that would make a dent or a straight corner is refused, and the next edge is
        // tried.
        if (!IsConvexCCW(pts)) continue;
        // Both must be unregistered while polys still holds their old corners, since the edges to
        // erase are read from there. Registering the merged polygon then puts the outer edges
        // under pi, and the shared edge is gone from the map.
        unregisterPoly(pi);
        unregisterPoly(oi);
        alive[oi] = false;
        polys[pi] = m;
        registerPoly(pi);
        merged = true;
      }
    }
  }
  // Swallowed polygons were only marked, so that indices held in edgeOwner stayed valid; they are
  // left out here.
  std::vector<std::vector<int>> out;
  for (size_t i = 0; i < polys.size(); ++i)
    if (alive[i]) out.push_back(polys[i]);
  return out;
}

// A convex piece is safe to hand over when its corners are apart and it has some area.
bool PieceIsSafe(const std::vector<Vector2>& q) {
  // Box2D polygons take from three up to b2_maxPolygonVertices corners, and the caller's fixed
  // array has room for just that many.
  if (q.size() < 3 || q.size() > static_cast<size_t>(b2_maxPolygonVertices)) return false;
  for (size_t i = 0; i < q.size(); ++i)
    for (size_t j = i + 1; j < q.size(); ++j)
      if (DistSq(q[i], q[j]) <= kMinVertexDistance * kMinVertexDistance) return false;
  return IsConvexCCW(q) && SignedArea(q) > kMinPieceArea;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
struct PhysicsInternals2D {
  // Gives the listener and the free functions in this file a way to the private native pointers,
  // which are stored untyped and cast back here. The result is null once the native object is
  // gone, so callers test it.
  static b2Body* B(const PhysicsBody2D* b) { return static_cast<b2Body*>(b->native_); }
  static b2Joint* J(const PhysicsJoint2D* j) { return static_cast<b2Joint*>(j->native_); }
  static void ClearNative(PhysicsJoint2D* j) { j->native_ = nullptr; }
  static std::vector<void*>& Fixtures(PhysicsCollider2D* c) { return c->fixtures_; }
  // Only declared here, because its body needs the complete State type that follows.
  static void MarkMassDirty(PhysicsWorld2D* w);
};

// One queue entry for either kind of event: isBreak tells whether brk or contact holds the data. A
// shared queue keeps contacts and breaks in the order they happened.
struct PendingEvent2D {
  bool isBreak = false;
  ContactEvent2D contact;
  JointBreakEvent2D brk;
};

// The Box2D world together with its callbacks and the bookkeeping around it. Box2D calls back in
// the middle of a step, when the world must not be changed, so the callbacks note and queue but do
// not call user code.
struct PhysicsWorld2D::State : public b2ContactListener, public b2ContactFilter, public b2DestructionListener {
  // Two colliders that touch. A polygon cut into pieces has several fixtures and so can have
  // several Box2D contacts with the same partner; they are gathered here so that users see one
  // begin and one end for the pair.
  struct Pair {
    PhysicsCollider2D* a = nullptr;  // lower id
    PhysicsCollider2D* b = nullptr;
    std::vector<b2Contact*> contacts;
    bool trigger = false;
    // Value of steps_ when the pair began. EmitStays compares it so that a pair gets no stay event
    // in the step that already reported its begin.
    int64_t begunStep = -1;
  };

  explicit State(PhysicsWorld2D* o) : owner(o), world(b2Vec2(0, -9.81f)) {
    world.SetContactListener(this);
    world.SetContactFilter(this);
    world.SetDestructionListener(this);
    b2BodyDef gd;
    gd.type = b2_staticBody;
    // A static body at the origin that takes the place of the second body when a joint is made
    // without a connected one.
    ground = world.CreateBody(&gd);
    for (int i = 0; i < kPhysicsLayerCount; ++i)
      for (int j = 0; j < kPhysicsLayerCount; ++j) collide[i][j] = true;
  }

  // Returns the collider that Rebuild stored in the fixture, or null for a fixture without one;
  // callers handle both.
  static PhysicsCollider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<PhysicsCollider2D*>(f->GetUserData().pointer);
  }

  // Puts the lower id first, so that (5, 2) and (2, 5) both find the entry (2, 5).
  static std::pair<uint64_t, uint64_t> Key(PhysicsCollider2D* x, PhysicsCollider2D* y) {
    return x->id() < y->id() ? std::make_pair(x->id(), y->id()) : std::make_pair(y->id(), x->id());
  }

  // Replaces Box2D's own category and mask test: the layer table alone decides. The & 31 keeps the
  // index within 0 to 31.
  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    PhysicsCollider2D* a = ColliderOf(fa);
    PhysicsCollider2D* b = ColliderOf(fb);
    if (!a || !b) return true;
    return collide[a->layer() & 31][b->layer() & 31];
  }

  // Adds the points of one touching contact to an event, oriented from pair.a to pair.b.
  static void AddContactData(ContactEvent2D& e, b2Contact* c, PhysicsCollider2D* a, Vector2& velSum, int& velCount) {
    b2Fixture* fa = c->GetFixtureA();
    // Box2D orders a contact's fixtures in its own way, while the pair is ordered by id. When the
    // two disagree, the normal and both bodies are swapped so that events read from a to b.
    bool flip = ColliderOf(fa) != a;
    const b2Manifold* m = c->GetManifold();
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    Vector2 n = FromB2(wm.normal);
    if (flip) n = -n;
    b2Body* ba = flip ? c->GetFixtureB()->GetBody() : fa->GetBody();
    b2Body* bb = flip ? fa->GetBody() : c->GetFixtureB()->GetBody();
    // The event's single normal comes from the first contact that has points; later contacts add
    // points but leave it alone.
    if (e.pointCount == 0 && m->pointCount > 0) e.normal = n;
    for (int i = 0; i < m->pointCount; ++i) {
      b2Vec2 p = wm.points[i];
      // Velocity of b as seen from a at this point, spin included, so two surfaces closing on each
      // other give a value against the normal.
      b2Vec2 rv = bb->GetLinearVelocityFromWorldPoint(p) - ba->GetLinearVelocityFromWorldPoint(p);
      velSum = velSum + FromB2(rv);
      ++velCount;
      // Placed after the velocity sum on purpose of order: points beyond the event's capacity are
      // not stored but still count in the average.
      if (e.pointCount >= kMaxContactPoints2D) continue;
      PhysicsContactPoint2D& cp = e.points[e.pointCount++];
      cp.point = FromB2(p);
      cp.normal = n;
      cp.separation = wm.separations[i];
      // Impulses are those held in the manifold at this moment. For a begin event the contact has
      // not been solved yet, while stay events are filled after the step.
      cp.normalImpulse = m->points[i].normalImpulse;
      cp.tangentImpulse = m->points[i].tangentImpulse;
    }
  }

  void FillPairData(ContactEvent2D& e, const Pair& pr) {
    e.colliderA = pr.a;
    e.colliderB = pr.b;
    e.isTrigger = pr.trigger;
    // Sensor contacts carry no manifold points in Box2D, so a trigger event gets the difference of
    // the bodies' centre velocities and no points.
    if (pr.trigger) {
      b2Body* ba = PhysicsInternals2D::B(pr.a->body());
      b2Body* bb = PhysicsInternals2D::B(pr.b->body());
      if (ba && bb) e.relativeVelocity = FromB2(bb->GetLinearVelocity() - ba->GetLinearVelocity());
      return;
    }
    Vector2 velSum{};
    int velCount = 0;
    for (b2Contact* c : pr.contacts) AddContactData(e, c, pr.a, velSum, velCount);
    if (velCount > 0) {
      // Average over all touching points: a sum of (0,-6) over two points gives (0,-3).
      e.relativeVelocity = velSum / static_cast<float>(velCount);
    } else {
      // No points were found, so the centre velocities serve as they do for triggers.
      b2Body* ba = PhysicsInternals2D::B(pr.a->body());
      b2Body* bb = PhysicsInternals2D::B(pr.b->body());
      if (ba && bb) e.relativeVelocity = FromB2(bb->GetLinearVelocity() - ba->GetLinearVelocity());
    }
  }

  // Box2D calls this when two fixtures start to touch. The first contact of a pair queues the
  // begin event; later ones just join the list.
  void BeginContact(b2Contact* c) override {
    PhysicsCollider2D* x = ColliderOf(c->GetFixtureA());
    PhysicsCollider2D* y = ColliderOf(c->GetFixtureB());
    if (!x || !y) return;
    // Creates the entry when the pair is new; a null pr.a tells that it was just made.
    Pair& pr = pairs[Key(x, y)];
    if (!pr.a) {
      pr.a = x->id() < y->id() ? x : y;
      pr.b = x->id() < y->id() ? y : x;
    }
    pr.contacts.push_back(c);
    if (pr.contacts.size() != 1) return;
    // One sensor is enough to make the whole pair a trigger.
    pr.trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
    pr.begunStep = owner->steps_;
    PendingEvent2D ev;
    ev.contact.phase = ContactPhase2D::Begin;
    FillPairData(ev.contact, pr);
    pending.push_back(ev);
  }

  // Runs in a step when fixtures part, and also outside one when a touching fixture is destroyed,
  // so end events can be queued between steps.
  void EndContact(b2Contact* c) override {
    PhysicsCollider2D* x = ColliderOf(c->GetFixtureA());
    PhysicsCollider2D* y = ColliderOf(c->GetFixtureB());
    if (!x || !y) return;
    auto it = pairs.find(Key(x, y));
    if (it == pairs.end()) return;
    Pair& pr = it->second;
    pr.contacts.erase(std::remove(pr.contacts.begin(), pr.contacts.end(), c), pr.contacts.end());
    if (!pr.contacts.empty()) return;
    // The event copies what it needs from pr before the erase below, which ends the life of that
    // reference.
    PendingEvent2D ev;
    ev.contact.phase = ContactPhase2D::End;
    ev.contact.isTrigger = pr.trigger;
    ev.contact.colliderA = pr.a;
    ev.contact.colliderB = pr.b;
    pending.push_back(ev);
    pairs.erase(it);
  }

  // Box2D calls this for joints that go because their body was destroyed. Clearing the pointer
  // keeps RemoveJoint from destroying the same native joint twice.
  void SayGoodbye(b2Joint* j) override {
    auto* w = reinterpret_cast<PhysicsJoint2D*>(j->GetUserData().pointer);
    if (w) PhysicsInternals2D::ClearNative(w);
  }
  // The same for fixtures that disappear with their body: the collider forgets the pointer before
  // it goes stale.
  void SayGoodbye(b2Fixture* f) override {
    PhysicsCollider2D* c = ColliderOf(f);
    if (!c) return;
    auto& fx = PhysicsInternals2D::Fixtures(c);
    fx.erase(std::remove(fx.begin(), fx.end(), static_cast<void*>(f)), fx.end());
  }

  PhysicsWorld2D* owner;
  b2World world;
  b2Body* ground = nullptr;
  bool collide[kPhysicsLayerCount][kPhysicsLayerCount];
  // One counter for bodies, colliders and joints. It counts upward without reuse, so an id names
  // one object for the life of the world and sorting by id means order of creation.
  uint64_t nextId = 1;
  // A sorted map, so EmitStays walks the pairs in id order rather than in an order that depends on
  // memory addresses.
  std::map<std::pair<uint64_t, uint64_t>, Pair> pairs;
  std::vector<PendingEvent2D> pending;
  // The three dead lists hold destroyed wrappers until the next DispatchEvents, since pending
  // events may still refer to them.
  std::vector<PhysicsBody2D*> deadBodies;
  std::vector<PhysicsCollider2D*> deadColliders;
  std::vector<PhysicsJoint2D*> deadJoints;
  // Set from just before the Box2D step until stays and breaks are done; the create and destroy
  // methods refuse work meanwhile.
  bool stepping = false;
  // Masses, body types or joints have changed since the wheel springs were last worked out.
  // Simulate clears it through UpdateSprungMasses.
  bool massDirty = true;
};

void PhysicsInternals2D::MarkMassDirty(PhysicsWorld2D* w) { w->s_->massDirty = true; }

namespace {
b2Body* NB(const PhysicsBody2D* b) { return PhysicsInternals2D::B(b); }

// The simulation aborts on positions or velocities that are not numbers; refuse them here.
bool Finite(Vector2 v, const char* what) {
  if (std::isfinite(v.x) && std::isfinite(v.y)) return true;
  Log::Error(std::string("Physics2D: ignored a ") + what + " that is not a finite number");
  return false;
}
bool Finite(float v, const char* what) {
  if (std::isfinite(v)) return true;
  Log::Error(std::string("Physics2D: ignored a ") + what + " that is not a finite number");
  return false;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Body

void PhysicsBody2D::SetBodyType(RigidbodyType2D type) {
  // Stored even without a native body, because UpdateSprungMasses reads type_ and not Box2D's own
  // type.
  type_ = type;
  b2Body* b = NB(this);
  if (!b) return;
  b->SetType(type == RigidbodyType2D::Dynamic     ? b2_dynamicBody
             : type == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                  : b2_staticBody);
  // Box2D works the mass out again from the fixtures on a type change, which drops a mass or
  // centre set by hand; this puts them back.
  ApplyMass();
}

Vector2 PhysicsBody2D::position() const {
  b2Body* b = NB(this);
  return b ? FromB2(b->GetPosition()) : Vector2{};
}
// Jumps straight to the place without sweeping through what lies between, and keeps the angle.
// MovePosition is the way to travel there during a step.
void PhysicsBody2D::SetPosition(Vector2 p) {
  if (!Finite(p, "position")) return;
  if (b2Body* b = NB(this)) b->SetTransform(ToB2(p), b->GetAngle());
}
float PhysicsBody2D::rotation() const {
  b2Body* b = NB(this);
  return b ? b->GetAngle() * kRadToDeg : 0.f;
}
void PhysicsBody2D::SetRotation(float degrees) {
  if (!Finite(degrees, "rotation")) return;
  if (b2Body* b = NB(this)) b->SetTransform(b->GetPosition(), degrees * kDegToRad);
}
void PhysicsBody2D::SetTransform(Vector2 p, float degrees) {
  if (!Finite(p, "position") || !Finite(degrees, "rotation")) return;
  if (b2Body* b = NB(this)) b->SetTransform(ToB2(p), degrees * kDegToRad);
}
// Records the target only; the next Simulate reaches it by a one-step velocity. A second call
// before then replaces the first target.
void PhysicsBody2D::MovePosition(Vector2 p) {
  if (!Finite(p, "position")) return;
  moving_ = true;
  moveTarget_ = p;
}
void PhysicsBody2D::MoveRotation(float degrees) {
  if (!Finite(degrees, "rotation")) return;
  rotating_ = true;
  rotateTarget_ = degrees;
}

Vector2 PhysicsBody2D::velocity() const {
  b2Body* b = NB(this);
  return b ? FromB2(b->GetLinearVelocity()) : Vector2{};
}
void PhysicsBody2D::SetVelocity(Vector2 v) {
  if (!Finite(v, "velocity")) return;
  if (b2Body* b = NB(this)) b->SetLinearVelocity(ToB2(v));
}
float PhysicsBody2D::angularVelocity() const {
  b2Body* b = NB(this);
  return b ? b->GetAngularVelocity() * kRadToDeg : 0.f;
}
void PhysicsBody2D::SetAngularVelocity(float degreesPerSecond) {
  if (!Finite(degreesPerSecond, "angular velocity")) return;
  if (b2Body* b = NB(this)) b->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

float PhysicsBody2D::mass() const {
  b2Body* b = NB(this);
  // A mass set by hand is reported as set, even when there is no native body; otherwise the answer
  // comes from the fixtures.
  if (!autoMass_) return mass_;
  return b ? b->GetMass() : 0.f;
}
void PhysicsBody2D::SetMass(float mass) {
  if (!Finite(mass, "mass")) return;
  autoMass_ = false;
  // Zero and negative masses are raised to 0.0001, which keeps the divisions by mass defined.
  mass_ = mass > 1e-4f ? mass : 1e-4f;
  ApplyMass();
}
void PhysicsBody2D::SetUseAutoMass(bool on) {
  autoMass_ = on;
  ApplyMass();
}
Vector2 PhysicsBody2D::centerOfMass() const {
  b2Body* b = NB(this);
  if (comOverride_) return com_;
  return b ? FromB2(b->GetLocalCenter()) : Vector2{};
}
void PhysicsBody2D::SetCenterOfMass(Vector2 local) {
  if (!Finite(local, "centre of mass")) return;
  comOverride_ = true;
  com_ = local;
  ApplyMass();
}
void PhysicsBody2D::ResetCenterOfMass() {
  comOverride_ = false;
  ApplyMass();
}
Vector2 PhysicsBody2D::worldCenterOfMass() const {
  b2Body* b = NB(this);
  return b ? FromB2(b->GetWorldCenter()) : Vector2{};
}
float PhysicsBody2D::inertia() const {
  b2Body* b = NB(this);
  if (!b) return 0;
  b2MassData md;
  b->GetMassData(&md);
  // Box2D gives the inertia about the body's origin. Taking away mass times squared distance of
  // the centre leaves the inertia about the centre of mass.
  return md.I - md.mass * b2Dot(md.center, md.center);
}

// Rebuilds the mass data from the fixtures and lays the overrides on top. Callers run it after
// each change to fixtures, density, type or override, because Box2D's own recalculation forgets
// the overrides.
void PhysicsBody2D::ApplyMass() {
  b2Body* b = NB(this);
  if (!b) return;
  // Marked before the type test, since a body that stops being dynamic also changes the load on
  // the wheels.
  if (world_) PhysicsInternals2D::MarkMassDirty(world_);
  if (b->GetType() != b2_dynamicBody) return;
  // Starts from the plain fixture values, so repeated calls do not scale an already scaled
  // inertia.
  b->ResetMassData();
  if (autoMass_ && !comOverride_) return;
  b2MassData md;
  b->GetMassData(&md);
  float icm = md.I - md.mass * b2Dot(md.center, md.center);
  float m = autoMass_ ? md.mass : mass_;
  if (!autoMass_) {
    if (md.mass > 0 && icm > 0) {
      // Keeps the mass distribution and scales it: fixtures of mass 2 and central inertia 0.5 with
      // a set mass of 6 give 0.5 * 6 / 2 = 1.5.
      icm *= m / md.mass;
    } else {
      icm = m / 6.f;  // as a unit square of that mass
    }
  }
  b2Vec2 c = comOverride_ ? ToB2(com_) : md.center;
  b2MassData out;
  out.mass = m;
  out.center = c;
  // Moves the inertia back to the origin, the form SetMassData expects. With icm 0.5, mass 2 and
  // centre (3,0) that is 0.5 + 2 * 9 = 18.5.
  out.I = icm + m * b2Dot(c, c);
  // The simulation takes the inertia about the origin back to the centre and aborts unless the
  // result is positive; a centre far out can round it away.
  while (!(out.I - m * b2Dot(c, c) > 0)) out.I = out.I * 1.0001f + 1e-6f;
  b->SetMassData(&out);
}

float PhysicsBody2D::gravityScale() const {
  b2Body* b = NB(this);
  return b ? b->GetGravityScale() : 1.f;
}
void PhysicsBody2D::SetGravityScale(float s) {
  if (b2Body* b = NB(this)) b->SetGravityScale(s);
}
float PhysicsBody2D::drag() const {
  b2Body* b = NB(this);
  return b ? b->GetLinearDamping() : 0.f;
}
void PhysicsBody2D::SetDrag(float d) {
  if (b2Body* b = NB(this)) b->SetLinearDamping(d);
}
float PhysicsBody2D::angularDrag() const {
  b2Body* b = NB(this);
  return b ? b->GetAngularDamping() : 0.f;
}
void PhysicsBody2D::SetAngularDrag(float d) {
  if (b2Body* b = NB(this)) b->SetAngularDamping(d);
}
// A disabled body keeps its fixtures and joints but takes no part in collision or movement until
// it is enabled again.
void PhysicsBody2D::SetSimulated(bool on) {
  simulated_ = on;
  if (b2Body* b = NB(this)) b->SetEnabled(on);
}
bool PhysicsBody2D::isAwake() const {
  b2Body* b = NB(this);
  return b && b->IsAwake();
}
void PhysicsBody2D::WakeUp() {
  if (b2Body* b = NB(this)) b->SetAwake(true);
}

// Acts at the centre of mass, so it adds no spin. A force works over the length of the next step,
// whereas an impulse changes the velocity at once; both wake the body.
void PhysicsBody2D::AddForce(Vector2 force, ForceMode2D mode) {
  b2Body* b = NB(this);
  if (!b || !Finite(force, "force")) return;
  if (mode == ForceMode2D::Force)
    b->ApplyForceToCenter(ToB2(force), true);
  else
    b->ApplyLinearImpulseToCenter(ToB2(force), true);
}
void PhysicsBody2D::AddRelativeForce(Vector2 localForce, ForceMode2D mode) {
  b2Body* b = NB(this);
  if (!b) return;
  // Turns the vector from the body's axes to the world's; AddForce then does the check for finite
  // numbers.
  AddForce(FromB2(b->GetWorldVector(ToB2(localForce))), mode);
}
// A line of force that misses the centre of mass also turns the body.
void PhysicsBody2D::AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode) {
  b2Body* b = NB(this);
  if (!b || !Finite(force, "force") || !Finite(worldPoint, "force position")) return;
  if (mode == ForceMode2D::Force)
    b->ApplyForce(ToB2(force), ToB2(worldPoint), true);
  else
    b->ApplyLinearImpulse(ToB2(force), ToB2(worldPoint), true);
}
void PhysicsBody2D::AddTorque(float torque, ForceMode2D mode) {
  b2Body* b = NB(this);
  if (!b || !Finite(torque, "torque")) return;
  if (mode == ForceMode2D::Force)
    b->ApplyTorque(torque, true);
  else
    b->ApplyAngularImpulse(torque, true);
}

// World to body space, the reverse of GetRelativePoint. Without a native body the conversions hand
// back their input unchanged.
Vector2 PhysicsBody2D::GetPoint(Vector2 worldPoint) const {
  b2Body* b = NB(this);
  return b ? FromB2(b->GetLocalPoint(ToB2(worldPoint))) : worldPoint;
}
Vector2 PhysicsBody2D::GetRelativePoint(Vector2 localPoint) const {
  b2Body* b = NB(this);
  return b ? FromB2(b->GetWorldPoint(ToB2(localPoint))) : localPoint;
}
// Vectors are rotated but not shifted, so the body's position plays no part, unlike in GetPoint.
Vector2 PhysicsBody2D::GetVector(Vector2 worldVector) const {
  b2Body* b = NB(this);
  return b ? FromB2(b->GetLocalVector(ToB2(worldVector))) : worldVector;
}
Vector2 PhysicsBody2D::GetRelativeVector(Vector2 localVector) const {
  b2Body* b = NB(this);
  return b ? FromB2(b->GetWorldVector(ToB2(localVector))) : localVector;
}
// Adds the part that comes from spin to the linear velocity, so points on a turning body differ
// from its centre.
Vector2 PhysicsBody2D::GetPointVelocity(Vector2 worldPoint) const {
  b2Body* b = NB(this);
  return b ? FromB2(b->GetLinearVelocityFromWorldPoint(ToB2(worldPoint))) : Vector2{};
}

// ---------------------------------------------------------------------------------------------
// Collider

void PhysicsCollider2D::SetCircle(float radius, Vector2 offset) {
  // Like the other shape setters, this stores the description and lets Rebuild make the fixtures.
  // The stored values let the collider be switched off and made again later.
  shape_ = ColliderShape2D::Circle;
  radius_ = radius;
  offset_ = offset;
  Rebuild();
}
void PhysicsCollider2D::SetBox(Vector2 size, Vector2 offset, float angleDegrees) {
  shape_ = ColliderShape2D::Box;
  size_ = size;
  offset_ = offset;
  angle_ = angleDegrees;
  Rebuild();
}
void PhysicsCollider2D::SetPolygon(const std::vector<Vector2>& points, Vector2 offset) {
  shape_ = ColliderShape2D::Polygon;
  points_ = points;
  offset_ = offset;
  Rebuild();
}
void PhysicsCollider2D::SetChain(const std::vector<Vector2>& points, Vector2 offset, bool loop) {
  shape_ = ColliderShape2D::Chain;
  points_ = points;
  offset_ = offset;
  loop_ = loop;
  Rebuild();
}

void PhysicsCollider2D::ClearFixtures() {
  b2Body* b = body_ ? NB(body_) : nullptr;
  std::vector<void*> fx;
  // The member list is emptied before the first fixture goes, so callbacks fired by the
  // destruction see no stale pointers and the loop runs over its own copy.
  fx.swap(fixtures_);
  if (!b) return;
  for (void* f : fx) b->DestroyFixture(static_cast<b2Fixture*>(f));
}

// Throws away the old fixtures and makes new ones from the stored shape. The single place where
// fixtures are made, so the setters and SetEnabled all pass through it.
void PhysicsCollider2D::Rebuild() {
  ClearFixtures();
  b2Body* b = body_ ? NB(body_) : nullptr;
  if (!b || !enabled_ || shape_ == ColliderShape2D::None) {
    // The old fixtures are gone even when no new ones follow, so the body's mass has to be worked
    // out again.
    if (body_) body_->ApplyMass();
    return;
  }
  b2FixtureDef fd;
  fd.friction = def_.friction;
  fd.restitution = def_.bounciness;
  fd.density = def_.density;
  fd.isSensor = def_.isTrigger;
  // ColliderOf reads this back in the callbacks and queries.
  fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
  // CreateFixture copies the shape, so the local shape objects below may go out of scope
  // afterwards.
  auto add = [&](const b2Shape& s) {
    fd.shape = &s;
    fixtures_.push_back(b->CreateFixture(&fd));
  };

  switch (shape_) {
    case ColliderShape2D::Circle: {
      // Written as a negated comparison so that NaN is turned away along with zero and negative
      // values.
      if (!(radius_ > 0) || !std::isfinite(radius_)) {
        Log::Warning("Physics2D: circle collider needs a radius above 0");
        break;
      }
      b2CircleShape s;
      s.m_p = ToB2(offset_);
      s.m_radius = radius_;
      add(s);
      break;
    }
    case ColliderShape2D::Box: {
      // A negative size counts as its absolute value: -4 gives a half side of 2.
      float hx = std::max(std::fabs(size_.x) * 0.5f, kMinHalfExtent);
      float hy = std::max(std::fabs(size_.y) * 0.5f, kMinHalfExtent);
      if (!std::isfinite(hx) || !std::isfinite(hy)) break;
      b2PolygonShape s;
      s.SetAsBox(hx, hy, ToB2(offset_), angle_ * kDegToRad);
      add(s);
      break;
    }
    case ColliderShape2D::Polygon: {
      std::vector<Vector2> p;
      for (const Vector2& v : points_) p.push_back(v + offset_);
      // Close points go first, because the in-line test needs edges with a real length.
      p = DropCollinear(DropClosePoints(p, true));
      if (p.size() < 3 || std::fabs(SignedArea(p)) <= kMinPieceArea) {
        Log::Warning("Physics2D: polygon collider has no area; no shape made");
        break;
      }
      // Triangulate and IsConvexCCW both expect counter-clockwise order, so outlines drawn
      // clockwise are turned round.
      if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
      std::vector<std::vector<Vector2>> pieces;
      // A small convex outline becomes one fixture as it stands, without cuts inside it.
      if (p.size() <= static_cast<size_t>(b2_maxPolygonVertices) && IsConvexCCW(p)) {
        pieces.push_back(p);
      } else {
        for (const auto& q : MergeConvex(p, Triangulate(p))) {
          std::vector<Vector2> piece;
          for (int i : q) piece.push_back(p[i]);
          // IsConvexCCW uses an absolute limit and DropCollinear a relative one, so a long, nearly
          // straight corner can pass the first and still be dropped here.
          pieces.push_back(DropCollinear(piece));
        }
      }
      for (const auto& q : pieces) {
        // A piece that is too thin or too small is left out, and the rest of the outline is still
        // made.
        if (!PieceIsSafe(q)) continue;
        b2Vec2 v[b2_maxPolygonVertices];
        for (size_t i = 0; i < q.size(); ++i) v[i] = ToB2(q[i]);
        b2PolygonShape s;
        s.Set(v, static_cast<int32>(q.size()));
        add(s);
      }
      break;
    }
    case ColliderShape2D::Chain: {
      std::vector<Vector2> p;
      for (const Vector2& v : points_) p.push_back(v + offset_);
      p = DropClosePoints(p, loop_);
      // An open chain needs one segment, hence two points; a loop needs three to enclose anything.
      size_t need = loop_ ? 3 : 2;
      if (p.size() < need) {
        Log::Warning("Physics2D: edge collider needs at least " + std::to_string(need) +
                     " points apart; no shape made");
        break;
      }
      // The simulation's chains are solid on the right of each segment: open ground must run
      // right to left to be solid from above, loops counter-clockwise to be solid from outside.
      if (loop_) {
        if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
      } else if (p.back().x > p.front().x) {
        std::reverse(p.begin(), p.end());
      }
      std::vector<b2Vec2> v;
      v.reserve(p.size());
      for (const Vector2& q : p) v.push_back(ToB2(q));
      b2ChainShape s;
      if (loop_) {
        s.CreateLoop(v.data(), static_cast<int32>(v.size()));
      } else {
        size_t n = v.size();
        // Box2D wants a neighbour beyond each end for smooth contacts. Each end segment is carried
        // on in a straight line: v[0] = (2,0) and v[1] = (1,0) give prev = (3,0).
        b2Vec2 prev = v[0] + (v[0] - v[1]);
        b2Vec2 next = v[n - 1] + (v[n - 1] - v[n - 2]);
        s.CreateChain(v.data(), static_cast<int32>(n), prev, next);
      }
      add(s);
      // Keep what went in, in the body's axes without the offset.
      points_.clear();
      // The offset comes off again because the next Rebuild adds it. points_ therefore ends up
      // cleaned and possibly in reversed order compared with what SetChain received.
      for (const Vector2& q : p) points_.push_back(q - offset_);
      break;
    }
    case ColliderShape2D::None:
      break;
  }
  // New fixtures make Box2D recompute the mass, so overrides have to be laid on again.
  body_->ApplyMass();
}

void PhysicsCollider2D::SetFriction(float f) {
  def_.friction = f;
  for (void* p : fixtures_) static_cast<b2Fixture*>(p)->SetFriction(f);
  // Contacts keep the mixed friction from when they were made. Without this reset, touching pairs
  // would go on with the old value.
  if (b2Body* b = body_ ? NB(body_) : nullptr)
    for (b2ContactEdge* ce = b->GetContactList(); ce; ce = ce->next) ce->contact->ResetFriction();
}
void PhysicsCollider2D::SetBounciness(float r) {
  def_.bounciness = r;
  for (void* p : fixtures_) static_cast<b2Fixture*>(p)->SetRestitution(r);
  if (b2Body* b = body_ ? NB(body_) : nullptr)
    for (b2ContactEdge* ce = b->GetContactList(); ce; ce = ce->next) ce->contact->ResetRestitution();
}
void PhysicsCollider2D::SetDensity(float d) {
  def_.density = d;
  for (void* p : fixtures_) static_cast<b2Fixture*>(p)->SetDensity(d);
  // Box2D does not update the body's mass on a density change by itself.
  if (body_) body_->ApplyMass();
}
void PhysicsCollider2D::SetTrigger(bool on) {
  def_.isTrigger = on;
  for (void* p : fixtures_) static_cast<b2Fixture*>(p)->SetSensor(on);
}
void PhysicsCollider2D::SetLayer(int layer) {
  if (layer < 0 || layer >= kPhysicsLayerCount) {
    Log::Error("Physics2D: layer " + std::to_string(layer) + " is out of range");
    return;
  }
  // Refiltering makes Box2D test the contacts again, so an unchanged layer returns early.
  if (def_.layer == layer) return;
  def_.layer = layer;
  for (void* p : fixtures_) static_cast<b2Fixture*>(p)->Refilter();
}
void PhysicsCollider2D::SetEnabled(bool on) {
  if (enabled_ == on) return;
  // Must be set before Rebuild, which reads it: off removes the fixtures, on makes them again from
  // the stored shape.
  enabled_ = on;
  Rebuild();
}

// Exact shape test, not just bounding boxes. A collider without fixtures, such as a disabled one,
// overlaps nothing.
bool PhysicsCollider2D::OverlapsCircle(Vector2 center, float radius) const {
  if (fixtures_.empty()) return false;
  b2CircleShape circle;
  circle.m_radius = radius;
  b2Transform xc;
  xc.Set(ToB2(center), 0);
  for (void* p : fixtures_) {
    auto* f = static_cast<b2Fixture*>(p);
    const b2Shape* s = f->GetShape();
    // A chain has one child per segment and the other shapes have one in all.
    for (int32 i = 0; i < s->GetChildCount(); ++i)
      if (b2TestOverlap(&circle, 0, s, i, xc, f->GetBody()->GetTransform())) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Joints

void PhysicsFixedJoint2D::SetFrequency(float hz) {
  frequency_ = hz;
  ApplySpring();
}
void PhysicsFixedJoint2D::SetDampingRatio(float r) {
  damping_ = r;
  ApplySpring();
}
void PhysicsFixedJoint2D::ApplySpring() {
  auto* j = static_cast<b2WeldJoint*>(native_);
  if (!j) return;
  float k = 0, d = 0;
  // Turns hertz and damping ratio into the spring values Box2D wants, using the inertia of both
  // bodies at this moment. At frequency 0 both stay 0, which a Box2D weld treats as rigid.
  if (frequency_ > 0) b2AngularStiffness(k, d, frequency_, damping_, j->GetBodyA(), j->GetBodyB());
  j->SetStiffness(k);
  j->SetDamping(d);
}

void PhysicsWheelJoint2D::SetSuspension(JointSuspension2D s) {
  suspension_ = s;
  ApplySpring();
}
void PhysicsWheelJoint2D::ApplySpring() {
  auto* j = static_cast<b2WheelJoint*>(native_);
  if (!j) return;
  float k = 0, d = 0;
  if (suspension_.frequency > 0) {
    // From k = m * omega^2 and d = 2 * m * ratio * omega. A sprung mass of 10 at 1 Hz with ratio
    // 0.5 gives omega 6.28, k about 395 and d about 62.8. The mass comes from UpdateSprungMasses,
    // which calls this again after each recalculation.
    float omega = 2.f * kPi * suspension_.frequency;
    k = sprungMass_ * omega * omega;
    d = 2.f * sprungMass_ * std::max(suspension_.dampingRatio, 0.f) * omega;
  }
  j->SetStiffness(k);
  j->SetDamping(d);
}
void PhysicsWheelJoint2D::SetUseMotor(bool on) {
  useMotor_ = on;
  if (auto* j = static_cast<b2WheelJoint*>(native_)) {
    j->EnableMotor(on);
    // A sleeping body would not respond to the motor.
    j->GetBodyB()->SetAwake(true);
  }
}
void PhysicsWheelJoint2D::SetMotor(JointMotor2D m) {
  motor_ = m;
  if (auto* j = static_cast<b2WheelJoint*>(native_)) {
    // Box2D works in radians per second: 360 degrees per second becomes about 6.28. A negative
    // torque limit counts as 0.
    j->SetMotorSpeed(m.motorSpeed * kDegToRad);
    j->SetMaxMotorTorque(std::max(m.maxMotorTorque, 0.f));
    j->GetBodyB()->SetAwake(true);
  }
}
float PhysicsWheelJoint2D::jointSpeed() const {
  auto* j = static_cast<b2WheelJoint*>(native_);
  return j ? j->GetJointAngularSpeed() * kRadToDeg : 0.f;
}
float PhysicsWheelJoint2D::jointTranslation() const {
  auto* j = static_cast<b2WheelJoint*>(native_);
  return j ? j->GetJointTranslation() : 0.f;
}
float PhysicsWheelJoint2D::jointLinearSpeed() const {
  auto* j = static_cast<b2WheelJoint*>(native_);
  return j ? j->GetJointLinearSpeed() : 0.f;
}

void PhysicsHingeJoint2D::SetUseLimits(bool on) {
  useLimits_ = on;
  if (auto* j = static_cast<b2RevoluteJoint*>(native_)) j->EnableLimit(on);
}
void PhysicsHingeJoint2D::SetLimits(JointAngleLimits2D l) {
  limits_ = l;
  if (auto* j = static_cast<b2RevoluteJoint*>(native_)) {
    // Limits may come in either order, while Box2D insists on lower before upper: 30 and -10
    // become the range -10 to 30.
    float lo = std::min(l.min, l.max) * kDegToRad;
    float hi = std::max(l.min, l.max) * kDegToRad;
    j->SetLimits(lo, hi);
    j->GetBodyA()->SetAwake(true);
    j->GetBodyB()->SetAwake(true);
  }
}
void PhysicsHingeJoint2D::SetUseMotor(bool on) {
  useMotor_ = on;
  if (auto* j = static_cast<b2RevoluteJoint*>(native_)) {
    j->EnableMotor(on);
    j->GetBodyB()->SetAwake(true);
  }
}
void PhysicsHingeJoint2D::SetMotor(JointMotor2D m) {
  motor_ = m;
  if (auto* j = static_cast<b2RevoluteJoint*>(native_)) {
    j->SetMotorSpeed(m.motorSpeed * kDegToRad);
    j->SetMaxMotorTorque(std::max(m.maxMotorTorque, 0.f));
    j->GetBodyB()->SetAwake(true);
  }
}
// Measured from the relative angle the bodies had when the joint was made, so it starts at 0.
float PhysicsHingeJoint2D::jointAngle() const {
  auto* j = static_cast<b2RevoluteJoint*>(native_);
  return j ? j->GetJointAngle() * kRadToDeg : 0.f;
}
float PhysicsHingeJoint2D::jointSpeed() const {
  auto* j = static_cast<b2RevoluteJoint*>(native_);
  return j ? j->GetJointSpeed() * kRadToDeg : 0.f;
}

// ---------------------------------------------------------------------------------------------
// World

PhysicsWorld2D::PhysicsWorld2D() : s_(std::make_unique<State>(this)) {
  // Wheels do not collide with each other; layer 10 is the wheel layer named below.
  IgnoreLayerCollision(10, 10, true);
  // Switched-off parts and debris (13) stay in the level but no longer meet the live rover
  // (parts 11, wheels 10, wheel elements 19), the pilot's body (9) or the pick-ups (12).
  for (int l : {9, 10, 11, 12, 19}) s_->collide[13][l] = s_->collide[l][13] = false;
  // The last layer carries mass only.
  for (int l = 0; l < kPhysicsLayerCount; ++l) s_->collide[31][l] = s_->collide[l][31] = false;
}

PhysicsWorld2D::~PhysicsWorld2D() {
  // Detached first, so that no callback reaches the wrappers deleted below.
  s_->world.SetContactListener(nullptr);
  s_->world.SetDestructionListener(nullptr);
  // Live and dead objects are in separate lists, because removal moves a wrapper from one to the
  // other; each is therefore deleted once. The native objects go with the Box2D world, when s_ is
  // destroyed.
  for (PhysicsJoint2D* j : joints_) delete j;
  for (PhysicsBody2D* b : bodies_) {
    for (PhysicsCollider2D* c : b->colliders_) delete c;
    delete b;
  }
  for (auto* j : s_->deadJoints) delete j;
  for (auto* c : s_->deadColliders) delete c;
  for (auto* b : s_->deadBodies) delete b;
}

Vector2 PhysicsWorld2D::gravity() const { return FromB2(s_->world.GetGravity()); }
void PhysicsWorld2D::SetGravity(Vector2 g) {
  s_->world.SetGravity(ToB2(g));
  // Sleeping bodies are not integrated and would keep hanging or resting under the old gravity.
  for (PhysicsBody2D* b : bodies_) b->WakeUp();
}

void PhysicsWorld2D::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || b < 0 || a >= kPhysicsLayerCount || b >= kPhysicsLayerCount) {
    Log::Error("Physics2D: layer pair " + std::to_string(a) + ", " + std::to_string(b) + " is out of range");
    return;
  }
  // Nothing changes, so the costly refilter of all fixtures is saved.
  if (s_->collide[a][b] == !ignore) return;
  // Both halves of the table are written, which keeps the answer the same whichever fixture Box2D
  // names first.
  s_->collide[a][b] = s_->collide[b][a] = !ignore;
  RefilterAll();
}
bool PhysicsWorld2D::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || b < 0 || a >= kPhysicsLayerCount || b >= kPhysicsLayerCount) return false;
  return !s_->collide[a][b];
}
// Bit i is set when the layer meets layer i. Straight after construction, layer 13 has bits 9 to
// 12, 19 and 31 clear.
uint32_t PhysicsWorld2D::GetLayerCollisionMask(int layer) const {
  if (layer < 0 || layer >= kPhysicsLayerCount) return 0;
  uint32_t m = 0;
  for (int i = 0; i < kPhysicsLayerCount; ++i)
    if (s_->collide[layer][i]) m |= 1u << i;
  return m;
}
// Contacts that already exist are not tested against the table again unless their fixtures are
// flagged.
void PhysicsWorld2D::RefilterAll() {
  for (PhysicsBody2D* b : bodies_)
    for (PhysicsCollider2D* c : b->colliders_)
      for (void* f : c->fixtures_) static_cast<b2Fixture*>(f)->Refilter();
}

// False again by the time DispatchEvents runs the callbacks in Step, so these may make and destroy
// objects.
bool PhysicsWorld2D::locked() const { return s_->stepping; }

PhysicsBody2D* PhysicsWorld2D::CreateBody(RigidbodyType2D type, Vector2 position, float rotationDegrees,
                                          void* userData) {
  if (s_->stepping) {
    Log::Error("Physics2D: bodies cannot be made while the world steps");
    return nullptr;
  }
  auto* w = new PhysicsBody2D();
  w->world_ = this;
  w->id_ = s_->nextId++;
  w->user_ = userData;
  w->type_ = type;
  // Bad input falls back to the origin and angle 0 instead of failing, since Box2D aborts on such
  // values.
  if (!std::isfinite(position.x) || !std::isfinite(position.y)) position = {};
  if (!std::isfinite(rotationDegrees)) rotationDegrees = 0;
  b2BodyDef bd;
  bd.type = type == RigidbodyType2D::Dynamic     ? b2_dynamicBody
            : type == RigidbodyType2D::Kinematic ? b2_kinematicBody
                                                 : b2_staticBody;
  bd.position = ToB2(position);
  bd.angle = rotationDegrees * kDegToRad;
  bd.userData.pointer = reinterpret_cast<uintptr_t>(w);
  w->native_ = s_->world.CreateBody(&bd);
  // The world owns the wrapper from here; it is deleted in DispatchEvents after DestroyBody, or
  // with the world.
  bodies_.push_back(w);
  s_->massDirty = true;
  return w;
}

void PhysicsWorld2D::DestroyBody(PhysicsBody2D* body) {
  if (!body || body->destroyed_ || body->world_ != this) return;
  if (s_->stepping) {
    Log::Error("Physics2D: bodies cannot be destroyed while the world steps");
    return;
  }
  // A copy, because RemoveJoint takes each joint out of body->joints_ while the loop runs.
  std::vector<PhysicsJoint2D*> js = body->joints_;
  // Joints go before the native body, so each is taken off its other body's list too. The caller
  // did not name these joints, hence the notice through onJointGone_.
  for (PhysicsJoint2D* j : js) RemoveJoint(j, true);
  std::vector<PhysicsCollider2D*> cs = body->colliders_;
  for (PhysicsCollider2D* c : cs) {
    // Queues the end events for touching pairs while the collider is still whole.
    c->ClearFixtures();
    c->destroyed_ = true;
    c->EndLife();
    s_->deadColliders.push_back(c);
    if (onColliderGone_) onColliderGone_(c);
  }
  body->colliders_.clear();
  if (b2Body* b = NB(body)) s_->world.DestroyBody(b);
  body->native_ = nullptr;
  body->destroyed_ = true;
  body->EndLife();
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), body), bodies_.end());
  // Not deleted yet: DispatchEvents does that after the pending events have been delivered.
  s_->deadBodies.push_back(body);
  s_->massDirty = true;
}

// Makes a collider without a shape; fixtures appear when one of the Set methods runs, as the
// Create methods for circle, box, polygon and chain do.
PhysicsCollider2D* PhysicsWorld2D::CreateCollider(PhysicsBody2D* body, const ColliderDef2D& def) {
  if (!body || body->destroyed_ || body->world_ != this) return nullptr;
  if (s_->stepping) {
    Log::Error("Physics2D: colliders cannot be made while the world steps");
    return nullptr;
  }
  auto* c = new PhysicsCollider2D();
  c->body_ = body;
  c->id_ = s_->nextId++;
  c->def_ = def;
  // An unknown layer becomes 0 here, whereas SetLayer refuses it and keeps the old one.
  if (c->def_.layer < 0 || c->def_.layer >= kPhysicsLayerCount) c->def_.layer = 0;
  c->user_ = def.userData;
  body->colliders_.push_back(c);
  return c;
}
PhysicsCollider2D* PhysicsWorld2D::CreateCircle(PhysicsBody2D* body, float radius, Vector2 offset,
                                                const ColliderDef2D& def) {
  PhysicsCollider2D* c = CreateCollider(body, def);
  if (c) c->SetCircle(radius, offset);
  return c;
}
PhysicsCollider2D* PhysicsWorld2D::CreateBox(PhysicsBody2D* body, Vector2 size, Vector2 offset,
                                             const ColliderDef2D& def) {
  PhysicsCollider2D* c = CreateCollider(body, def);
  if (c) c->SetBox(size, offset);
  return c;
}
PhysicsCollider2D* PhysicsWorld2D::CreatePolygon(PhysicsBody2D* body, const std::vector<Vector2>& points,
                                                 Vector2 offset, const ColliderDef2D& def) {
  PhysicsCollider2D* c = CreateCollider(body, def);
  if (c) c->SetPolygon(points, offset);
  return c;
}
PhysicsCollider2D* PhysicsWorld2D::CreateChain(PhysicsBody2D* body, const std::vector<Vector2>& points,
                                               Vector2 offset, bool loop, const ColliderDef2D& def) {
  PhysicsCollider2D* c = CreateCollider(body, def);
  if (c) c->SetChain(points, offset, loop);
  return c;
}

// Shared end of a collider's life. The caller has already checked that it is alive and that no
// step is running.
void PhysicsWorld2D::RemoveCollider(PhysicsCollider2D* c, bool notify) {
  c->ClearFixtures();
  c->destroyed_ = true;
  c->EndLife();
  auto& list = c->body_->colliders_;
  list.erase(std::remove(list.begin(), list.end(), c), list.end());
  c->body_->ApplyMass();
  s_->deadColliders.push_back(c);
  if (notify && onColliderGone_) onColliderGone_(c);
}

void PhysicsWorld2D::DestroyCollider(PhysicsCollider2D* collider) {
  if (!collider || collider->destroyed_ || collider->body_->world_ != this) return;
  if (s_->stepping) {
    Log::Error("Physics2D: colliders cannot be destroyed while the world steps");
    return;
  }
  RemoveCollider(collider, false);
}

// Common first half of making a joint: checks the bodies and fills the shared fields. The wrapper
// it returns has no native joint and is in no list yet; the calling Create method must finish
// both.
template <class J, class D>
J* PhysicsWorld2D::MakeJoint(const D& def, JointKind2D kind) {
  if (s_->stepping) {
    Log::Error("Physics2D: joints cannot be made while the world steps");
    return nullptr;
  }
  if (!def.body || def.body->destroyed_ || def.body->world_ != this ||
      (def.connectedBody && (def.connectedBody->destroyed_ || def.connectedBody->world_ != this))) {
    Log::Error("Physics2D: a joint needs live bodies of this world");
    return nullptr;
  }
  if (def.connectedBody == def.body) {
    Log::Error("Physics2D: a joint cannot join a body to itself");
    return nullptr;
  }
  auto* w = new J();
  w->kind_ = kind;
  w->world_ = this;
  w->id_ = s_->nextId++;
  w->user_ = def.userData;
  w->body_ = def.body;
  w->connected_ = def.connectedBody;
  w->anchor_ = def.anchor;
  w->enableCollision_ = def.enableCollision;
  b2Body* a = NB(def.body);
  b2Body* b = def.connectedBody ? NB(def.connectedBody) : s_->ground;
  // Expresses the first body's anchor in the second body's space, so the joint starts without
  // strain. Unrotated bodies at (2,0) and (5,0) with anchor (1,0) meet at world (3,0), which gives
  // (-2,0). For the ground body local and world coordinates are the same.
  w->connectedAnchor_ = def.autoConfigureConnectedAnchor
                            ? FromB2(b->GetLocalPoint(a->GetWorldPoint(ToB2(def.anchor))))
                            : def.connectedAnchor;
  w->breakForce_ = def.breakForce;
  w->breakTorque_ = def.breakTorque;
  return w;
}

namespace {
// A template because Box2D's joint definitions each declare their own anchors; the common base has
// none.
template <class JD>
void FillBase(JD& jd, b2Body* a, b2Body* b, const PhysicsJoint2D* w, bool collide, uintptr_t user) {
  jd.bodyA = a;
  jd.bodyB = b;
  jd.localAnchorA = ToB2(w->anchor());
  jd.localAnchorB = ToB2(w->connectedAnchor());
  jd.collideConnected = collide;
  jd.userData.pointer = user;
}
}  // namespace

PhysicsFixedJoint2D* PhysicsWorld2D::CreateFixedJoint(const FixedJointDef2D& def) {
  auto* w = MakeJoint<PhysicsFixedJoint2D>(def, JointKind2D::Fixed);
  if (!w) return nullptr;
  b2Body* a = NB(def.body);
  b2Body* b = def.connectedBody ? NB(def.connectedBody) : s_->ground;
  b2WeldJointDef jd;
  // Cast to the base class before it becomes a number, since SayGoodbye reads it back as a
  // PhysicsJoint2D pointer and the two addresses must agree.
  FillBase(jd, a, b, w, def.enableCollision, reinterpret_cast<uintptr_t>(static_cast<PhysicsJoint2D*>(w)));
  // Takes the present angle between the bodies as the rest position, so making the weld does not
  // twist them.
  jd.referenceAngle = b->GetAngle() - a->GetAngle();
  w->native_ = s_->world.CreateJoint(&jd);
  w->referenceAngle_ = jd.referenceAngle * kRadToDeg;
  w->frequency_ = def.frequency;
  w->damping_ = def.dampingRatio;
  w->ApplySpring();
  joints_.push_back(w);
  // Listed with both bodies, so that destroying either one removes the joint.
  def.body->joints_.push_back(w);
  if (def.connectedBody) def.connectedBody->joints_.push_back(w);
  s_->massDirty = true;
  return w;
}

PhysicsWheelJoint2D* PhysicsWorld2D::CreateWheelJoint(const WheelJointDef2D& def) {
  auto* w = MakeJoint<PhysicsWheelJoint2D>(def, JointKind2D::Wheel);
  if (!w) return nullptr;
  b2Body* a = NB(def.body);
  b2Body* b = def.connectedBody ? NB(def.connectedBody) : s_->ground;
  b2WheelJointDef jd;
  FillBase(jd, a, b, w, def.enableCollision, reinterpret_cast<uintptr_t>(static_cast<PhysicsJoint2D*>(w)));
  float ang = def.suspension.angle * kDegToRad;
  // The suspension angle is given in world space at creation and stored in the first body's axes,
  // so it turns with that body. Angle 90 on a body already turned by 90 degrees gives the local
  // axis (1,0).
  jd.localAxisA = a->GetLocalVector(b2Vec2(std::cos(ang), std::sin(ang)));
  w->localAxis_ = FromB2(jd.localAxisA);
  jd.enableMotor = def.useMotor;
  jd.motorSpeed = def.motor.motorSpeed * kDegToRad;
  jd.maxMotorTorque = std::max(def.motor.maxMotorTorque, 0.f);
  w->native_ = s_->world.CreateJoint(&jd);
  w->suspension_ = def.suspension;
  w->useMotor_ = def.useMotor;
  w->motor_ = def.motor;
  joints_.push_back(w);
  def.body->joints_.push_back(w);
  if (def.connectedBody) def.connectedBody->joints_.push_back(w);
  s_->massDirty = true;
  // Comes after the joint is listed, because the calculation walks joints_; it also sets this
  // joint's first spring values.
  UpdateSprungMasses();
  return w;
}

PhysicsHingeJoint2D* PhysicsWorld2D::CreateHingeJoint(const HingeJointDef2D& def) {
  auto* w = MakeJoint<PhysicsHingeJoint2D>(def, JointKind2D::Hinge);
  if (!w) return nullptr;
  b2Body* a = NB(def.body);
  b2Body* b = def.connectedBody ? NB(def.connectedBody) : s_->ground;
  b2RevoluteJointDef jd;
  FillBase(jd, a, b, w, def.enableCollision, reinterpret_cast<uintptr_t>(static_cast<PhysicsJoint2D*>(w)));
  jd.referenceAngle = b->GetAngle() - a->GetAngle();
  jd.enableLimit = def.useLimits;
  // Sorted for the same reason as in SetLimits.
  jd.lowerAngle = std::min(def.limits.min, def.limits.max) * kDegToRad;
  jd.upperAngle = std::max(def.limits.min, def.limits.max) * kDegToRad;
  jd.enableMotor = def.useMotor;
  jd.motorSpeed = def.motor.motorSpeed * kDegToRad;
  jd.maxMotorTorque = std::max(def.motor.maxMotorTorque, 0.f);
  w->native_ = s_->world.CreateJoint(&jd);
  w->useLimits_ = def.useLimits;
  w->limits_ = def.limits;
  w->useMotor_ = def.useMotor;
  w->motor_ = def.motor;
  w->referenceAngle_ = jd.referenceAngle * kRadToDeg;
  joints_.push_back(w);
  def.body->joints_.push_back(w);
  if (def.connectedBody) def.connectedBody->joints_.push_back(w);
  s_->massDirty = true;
  return w;
}

// Unhooks a joint from Box2D, both bodies and the world's list. It does not test the stepping
// flag, which lets CheckBreaks use it after the Box2D step has returned.
void PhysicsWorld2D::RemoveJoint(PhysicsJoint2D* j, bool notify) {
  if (b2Joint* n = PhysicsInternals2D::J(j)) s_->world.DestroyJoint(n);
  j->native_ = nullptr;
  j->destroyed_ = true;
  j->EndLife();
  for (PhysicsBody2D* b : {j->body_, j->connected_}) {
    if (!b) continue;
    b->joints_.erase(std::remove(b->joints_.begin(), b->joints_.end(), j), b->joints_.end());
  }
  joints_.erase(std::remove(joints_.begin(), joints_.end(), j), joints_.end());
  // Kept for now, since a queued break event may point at this joint.
  s_->deadJoints.push_back(j);
  s_->massDirty = true;
  if (notify && onJointGone_) onJointGone_(j);
}

void PhysicsWorld2D::DestroyJoint(PhysicsJoint2D* joint) {
  if (!joint || joint->destroyed_ || joint->world_ != this) return;
  if (s_->stepping) {
    Log::Error("Physics2D: joints cannot be destroyed while the world steps");
    return;
  }
  RemoveJoint(joint, false);
}

// Works out how much mass each wheel spring carries. Dynamic bodies linked by joints form a group;
// the group's mass without its wheels is shared evenly among its wheel joints. A hull of 100 with
// two wheels of 10 has 120 in total, less 20 for wheels, over 2 joints: 50 each.
void PhysicsWorld2D::UpdateSprungMasses() {
  s_->massDirty = false;
  std::vector<PhysicsWheelJoint2D*> wheels;
  for (PhysicsJoint2D* j : joints_)
    if (j->kind_ == JointKind2D::Wheel) wheels.push_back(static_cast<PhysicsWheelJoint2D*>(j));
  if (wheels.empty()) return;
  std::unordered_map<PhysicsBody2D*, PhysicsBody2D*> parent;
  auto dynamicBody = [](PhysicsBody2D* b) { return b && b->type_ == RigidbodyType2D::Dynamic && b->native_; };
  // Finds the group's representative, adding unknown bodies as groups of their own, and then
  // points the visited bodies straight at it to shorten later searches.
  auto find = [&](PhysicsBody2D* b) {
    auto it = parent.find(b);
    if (it == parent.end()) {
      parent[b] = b;
      return b;
    }
    PhysicsBody2D* r = b;
    while (parent[r] != r) r = parent[r];
    while (parent[b] != r) {
      PhysicsBody2D* nx = parent[b];
      parent[b] = r;
      b = nx;
    }
    return r;
  };
  for (PhysicsJoint2D* j : joints_) {
    // Static and kinematic bodies do not link groups, otherwise two vehicles fixed to the same
    // ground would share their mass.
    if (!dynamicBody(j->body_) || !dynamicBody(j->connected_)) continue;
    PhysicsBody2D* ra = find(j->body_);
    PhysicsBody2D* rb = find(j->connected_);
    if (ra != rb) parent[rb] = ra;
  }
  std::unordered_map<PhysicsBody2D*, float> total, wheelMass;
  std::unordered_map<PhysicsBody2D*, int> wheelCount;
  std::unordered_set<PhysicsBody2D*> wheelBodies;
  for (PhysicsBody2D* b : bodies_)
    if (dynamicBody(b)) total[find(b)] += NB(b)->GetMass();
  for (PhysicsWheelJoint2D* w : wheels) {
    if (!dynamicBody(w->body_)) continue;
    PhysicsBody2D* r = find(w->body_);
    ++wheelCount[r];
    // The set lets a wheel body held by two wheel joints count once in the wheel mass, while the
    // joint count above still rises for both.
    if (dynamicBody(w->connected_) && wheelBodies.insert(w->connected_).second)
      wheelMass[r] += NB(w->connected_)->GetMass();
  }
  for (PhysicsWheelJoint2D* w : wheels) {
    float m = 0;
    if (dynamicBody(w->body_)) {
      PhysicsBody2D* r = find(w->body_);
      m = (total[r] - wheelMass[r]) / static_cast<float>(std::max(wheelCount[r], 1));
      // Nothing but wheels is left in the group, so the mounting body's own mass is used.
      if (!(m > 0)) m = NB(w->body_)->GetMass();
    } else if (dynamicBody(w->connected_)) {
      // The wheel hangs on something immovable, so the spring carries just the wheel itself.
      m = NB(w->connected_)->GetMass();
    }
    w->sprungMass_ = m > 0 ? m : 1.f;
    w->ApplySpring();
  }
}

Vector2 PhysicsJoint2D::reactionForce() const {
  // Breakable joints return the value CheckBreaks stored, which is still there after the joint has
  // broken and its native part is gone.
  if (CanBreak()) return reactionForce_;
  // Not kept by the break test: read from the last step when asked.
  b2Joint* n = PhysicsInternals2D::J(this);
  return n && world_ && world_->lastInvDt_ > 0 ? FromB2(n->GetReactionForce(world_->lastInvDt_)) : Vector2{};
}
float PhysicsJoint2D::reactionTorque() const {
  if (CanBreak()) return reactionTorque_;
  b2Joint* n = PhysicsInternals2D::J(this);
  return n && world_ && world_->lastInvDt_ > 0 ? n->GetReactionTorque(world_->lastInvDt_) : 0.f;
}

// Must follow the Box2D step of the same dt, since it reads that step's impulses. Force is impulse
// divided by time: at dt 0.02 the factor is 50, so an impulse of 3 is a force of 150.
void PhysicsWorld2D::CheckBreaks(float dt) {
  float inv = 1.f / dt;
  lastInvDt_ = inv;
  std::vector<PhysicsJoint2D*> breaking;
  for (PhysicsJoint2D* j : joints_) {
    if (!j->CanBreak()) continue;
    b2Joint* n = PhysicsInternals2D::J(j);
    if (!n) continue;
    j->reactionForce_ = FromB2(n->GetReactionForce(inv));
    j->reactionTorque_ = n->GetReactionTorque(inv);
    // Either limit is enough, and a load exactly at the limit still holds.
    if (j->reactionForce_.Magnitude() > j->breakForce_ || std::fabs(j->reactionTorque_) > j->breakTorque_)
      breaking.push_back(j);
  }
  // The event copies the loads now, while RemoveJoint below puts the joint on the dead list until
  // the event has been delivered.
  for (PhysicsJoint2D* j : breaking) {
    j->broken_ = true;
    PendingEvent2D ev;
    ev.isBreak = true;
    ev.brk.joint = j;
    ev.brk.reactionForce = j->reactionForce_;
    ev.brk.reactionTorque = j->reactionTorque_;
    s_->pending.push_back(ev);
  }
  // Destroyed only after all were tested: welds that share a load break in the same step.
  for (PhysicsJoint2D* j : breaking) RemoveJoint(j, false);
}

void PhysicsWorld2D::EmitStays() {
  for (auto& [key, pr] : s_->pairs) {
    // Pairs that began in this step have had their begin event. This works because steps_ goes up
    // only at the end of Simulate.
    if (pr.contacts.empty() || pr.begunStep == steps_) continue;
    // Asked before the event is filled, so unwanted pairs cost little and do not count in
    // stayEvents_.
    if (stayFilter_ && !stayFilter_(pr.a, pr.b, pr.trigger)) continue;
    ++stayEvents_;
    PendingEvent2D ev;
    ev.contact.phase = ContactPhase2D::Stay;
    s_->FillPairData(ev.contact, pr);
    s_->pending.push_back(ev);
  }
}

void PhysicsWorld2D::Simulate(float dt) {
  // Turns away zero, negative and NaN times, and a call made from inside a running step.
  if (!(dt > 0) || s_->stepping) return;
  if (s_->massDirty) UpdateSprungMasses();
  // Velocities to put back after a move by target, with flags for which of the two were replaced.
  struct Saved {
    PhysicsBody2D* body;
    b2Vec2 v;
    float w;
    bool lin, ang;
  };
  std::vector<Saved> moved;
  for (PhysicsBody2D* b : bodies_) {
    if (!b->moving_ && !b->rotating_) continue;
    b2Body* n = NB(b);
    Saved sv{b, n->GetLinearVelocity(), n->GetAngularVelocity(), b->moving_, b->rotating_};
    // The speed that covers the distance in exactly one step: 1 unit at dt 0.02 is 50 units per
    // second. Moving by velocity lets Box2D collide along the way, which setting the position
    // would not.
    if (b->moving_) n->SetLinearVelocity(1.f / dt * (ToB2(b->moveTarget_) - n->GetPosition()));
    if (b->rotating_) n->SetAngularVelocity((b->rotateTarget_ * kDegToRad - n->GetAngle()) / dt);
    n->SetAwake(true);
    // Targets hold for one step; lasting movement needs a new call before each one.
    b->moving_ = b->rotating_ = false;
    moved.push_back(sv);
  }
  s_->stepping = true;
  s_->world.Step(dt, kVelocityIterations, kPositionIterations);
  for (const Saved& sv : moved) {
    b2Body* n = NB(sv.body);
    if (!n) continue;
    // Gives back the earlier velocity, so the body does not fly on at the speed made up for the
    // move.
    if (sv.lin) n->SetLinearVelocity(sv.v);
    if (sv.ang) n->SetAngularVelocity(sv.w);
  }
  // Stays come before breaks and before the step count rises, so they sit in the queue after this
  // step's begin and end events.
  EmitStays();
  CheckBreaks(dt);
  s_->stepping = false;
  ++steps_;
}

// Delivers what has gathered since the last call, which may cover several Simulate calls, and then
// frees the dead objects.
void PhysicsWorld2D::DispatchEvents() {
  std::vector<PendingEvent2D> events;
  // Swapped out so callbacks may cause new events; those wait in s_->pending for the next call
  // instead of changing the list being walked.
  events.swap(s_->pending);
  std::vector<PhysicsBody2D*> deadBodies;
  std::vector<PhysicsCollider2D*> deadColliders;
  std::vector<PhysicsJoint2D*> deadJoints;
  // Taken together with the events. Objects a callback destroys go to the fresh lists and outlive
  // this round, so later events in the batch can still read their colliders.
  deadBodies.swap(s_->deadBodies);
  deadColliders.swap(s_->deadColliders);
  deadJoints.swap(s_->deadJoints);
  for (const PendingEvent2D& ev : events) {
    if (ev.isBreak) {
      if (onBreak_) onBreak_(ev.brk);
      continue;
    }
    const ContactEvent2D& c = ev.contact;
    // Begin and stay make no sense for a destroyed collider and are dropped. End is still
    // delivered, so listeners that count contacts can close them.
    if (c.phase != ContactPhase2D::End && (c.colliderA->destroyed() || c.colliderB->destroyed())) continue;
    if (onContact_) onContact_(c);
  }
  for (auto* j : deadJoints) delete j;
  for (auto* c : deadColliders) delete c;
  for (auto* b : deadBodies) delete b;
}

// Clears a user pointer from wrappers on the dead lists, so that events still to come do not lead
// to a user object that is being removed. Live wrappers are left as they are.
void PhysicsWorld2D::ForgetUserData(const void* user) {
  if (!user) return;
  for (auto* b : s_->deadBodies)
    if (b->user_ == user) b->user_ = nullptr;
  for (auto* c : s_->deadColliders)
    if (c->user_ == user) c->user_ = nullptr;
  for (auto* j : s_->deadJoints)
    if (j->user_ == user) j->user_ = nullptr;
}

void PhysicsWorld2D::Step(float dt) {
  // Callbacks run after the simulation has finished, when changes to the world are allowed again.
  Simulate(dt);
  DispatchEvents();
}

namespace {
// Collects the candidates whose bounding boxes meet the query box. A collider with several
// fixtures is reported several times but kept once.
struct OverlapQuery : public b2QueryCallback {
  std::vector<PhysicsCollider2D*> found;
  bool ReportFixture(b2Fixture* f) override {
    auto* c = reinterpret_cast<PhysicsCollider2D*>(f->GetUserData().pointer);
    if (c && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    // True asks Box2D to go on with the search.
    return true;
  }
};
}  // namespace

std::vector<PhysicsCollider2D*> PhysicsWorld2D::OverlapCircleAll(Vector2 center, float radius, uint32_t layerMask,
                                                                 bool includeTriggers) const {
  OverlapQuery q;
  b2AABB box;
  // The box around the circle finds candidates quickly; its corners reach outside the circle, so
  // OverlapsCircle makes the final decision.
  box.lowerBound = b2Vec2(center.x - radius, center.y - radius);
  box.upperBound = b2Vec2(center.x + radius, center.y + radius);
  s_->world.QueryAABB(&q, box);
  std::vector<PhysicsCollider2D*> out;
  for (PhysicsCollider2D* c : q.found) {
    if (!(layerMask & (1u << (c->layer() & 31)))) continue;
    if (!includeTriggers && c->isTrigger()) continue;
    if (c->OverlapsCircle(center, radius)) out.push_back(c);
  }
  // Box2D reports fixtures in the order of its internal tree. Sorting by id makes the result
  // repeatable, oldest collider first.
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->id() < b->id(); });
  return out;
}

PhysicsCollider2D* PhysicsWorld2D::OverlapCircle(Vector2 center, float radius, uint32_t layerMask,
                                                 bool includeTriggers) const {
  // The first entry is the overlapping collider with the lowest id, not the one nearest to the
  // centre.
  auto all = OverlapCircleAll(center, radius, layerMask, includeTriggers);
  return all.empty() ? nullptr : all.front();
}

}  // namespace Engine
