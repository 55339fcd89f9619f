// Lifetimes and order by construction: checked handles, subscriptions that end with their
// holder or with the component, frame hooks in key order, component priorities, and the
// registries that replace per-frame scene searches.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/render.h"

using namespace Engine;

namespace {

constexpr float kLifeStep = 0.02f;

class LifetimesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    previousMode_ = deadRefMode();
  }
  void TearDown() override {
    SetDeadRefMode(previousMode_);
    Runtime::Reset();
  }
  static Runtime& rt() { return Runtime::Get(); }

 private:
  DeadRefMode previousMode_ = DeadRefMode::Throw;
};

struct Counter : Component {
  int calls = 0;
};

// Listens to two outside events the two ways a component can: while enabled, and for life.
class Listener : public Component {
 public:
  Event<int>* whileOn = nullptr;
  Event<>* always = nullptr;
  std::vector<std::string>* log = nullptr;
  Ref<Counter> other;  // a handle to another component

 protected:
  void Awake() override {
    if (always) ForLife(always->Subscribe([this] { log->push_back(name() + " always"); }));
  }
  void OnEnable() override {
    if (whileOn) WhileEnabled(whileOn->Subscribe([this](int v) { log->push_back(name() + " " + std::to_string(v)); }));
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
TEST_F(LifetimesTest, AHandleIsMadeOnlyOnPurposeAndWidensLikeAPointer) {
  static_assert(!std::is_convertible_v<Counter*, Ref<Counter>>, "no implicit handle from a raw pointer");
  static_assert(std::is_constructible_v<Ref<Counter>, Counter*>);
  static_assert(std::is_convertible_v<Ref<Counter>, Ref<Component>>, "a derived handle widens");
  static_assert(!std::is_convertible_v<Ref<Component>, Ref<Counter>>);
  static_assert(std::is_convertible_v<std::nullptr_t, Ref<Counter>>);

  auto* c = CreateGameObject("A")->AddComponent<Counter>();
  auto ref = Ref(c);  // the type comes from the pointer
  static_assert(std::is_same_v<decltype(ref), Ref<Counter>>);
  Ref<Component> wide = ref;
  Ref<Object> wider = wide;
  EXPECT_EQ(wide.get(), c);
  EXPECT_TRUE(wide == ref);
  EXPECT_TRUE(ref == c);
  Destroy(c);
  rt().Frame(kLifeStep);
  // A widened copy shares the target's life.
  EXPECT_TRUE(ref.dead());
  EXPECT_TRUE(wide.dead());
  EXPECT_TRUE(wider.dead());
  Ref<Component> afterDeath = ref;  // widening a dead handle gives a dead handle
  EXPECT_TRUE(afterDeath.dead());
  EXPECT_TRUE(afterDeath == nullptr);
  EXPECT_FALSE(Ref<Counter>().dead()) << "an empty handle was never given a target";
}

TEST_F(LifetimesTest, TransformsAndInterfacesHaveTheLifeOfTheirObject) {
  struct Touchable : Component, TouchListener {};
  GameObject* go = CreateGameObject("A");
  GameObject* child = CreateGameObject("B", &go->transform());
  auto* t = go->AddComponent<Touchable>();
  Ref<Transform> tr(&child->transform());
  Ref<TouchListener> listener(static_cast<TouchListener*>(t));
  EXPECT_EQ(tr.get(), &child->transform());
  EXPECT_EQ(listener.get(), t);
  Destroy(go);  // takes the child with it
  EXPECT_TRUE(tr.alive()) << "alive until the end of the frame";
  rt().Frame(kLifeStep);
  EXPECT_TRUE(tr.dead());
  EXPECT_TRUE(listener.dead());
}

TEST_F(LifetimesTest, ADeadDereferenceThrowsAndLogsTheTypeInReleaseMode) {
  SetDeadRefMode(DeadRefMode::Throw);
  auto* c = CreateGameObject("A")->AddComponent<Counter>();
  Ref<Counter> ref(c);
  ref->calls = 3;
  Destroy(c->gameObject().GetComponent<Counter>());
  rt().Frame(kLifeStep);
  Log::Capture cap;
  try {
    ref->calls++;
    FAIL() << "a dead dereference went through";
  } catch (const DeadRefError& e) {
    EXPECT_NE(std::string(e.what()).find("Ref<(anonymous namespace)::Counter>"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("destroyed"), std::string::npos);
  }
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "Counter> dereferenced after its target was destroyed"));
  EXPECT_THROW(*Ref<Counter>(), DeadRefError);
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "Counter> dereferenced while empty"));
}

TEST_F(LifetimesTest, ADeadDereferenceInsideACallbackIsLoggedAndTheFrameGoesOn) {
  SetDeadRefMode(DeadRefMode::Throw);
  struct Holder : Component {
    Ref<Counter> target;
    int updates = 0;
    void Update() override {
      ++updates;
      target->calls++;
    }
  };
  auto* counter = CreateGameObject("target")->AddComponent<Counter>();
  auto* holder = CreateGameObject("holder")->AddComponent<Holder>();
  holder->target = Ref(counter);
  rt().Frame(kLifeStep);
  EXPECT_EQ(counter->calls, 1);
  Destroy(&counter->gameObject());
  rt().Frame(kLifeStep);
  Log::Capture cap;
  rt().Frame(kLifeStep);
  EXPECT_EQ(holder->updates, 3);
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "Update of 'holder' raised: Ref<"));
}

TEST_F(LifetimesTest, ADeadDereferenceAbortsNamingTheTypeInDebugMode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        SetDeadRefMode(DeadRefMode::Abort);
        auto* c = CreateGameObject("A")->AddComponent<Counter>();
        Ref<Counter> ref(c);
        Destroy(c);
        Runtime::Get().Frame(kLifeStep);
        ref->calls++;
      },
      "Ref<\\(anonymous namespace\\)::Counter> dereferenced after its target was destroyed");
}

// A handle can only point at something that carries a life flag. A handle made to a plain object
// (an interface no engine object implements here) could never tell when it dies: it stays empty
// and the mistake is reported, instead of the handle silently reading empty ever after.
namespace {
struct Plain {
  virtual ~Plain() = default;
  int value = 7;
};
struct EngineImplemented : Component, Plain {};
}  // namespace

TEST_F(LifetimesTest, AHandleToAnObjectWithoutALifeFlagStaysEmptyAndIsReported) {
  SetDeadRefMode(DeadRefMode::Throw);
  Plain plain;
  Log::Capture cap;
  Ref<Plain> ref(&plain);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(ref.dead());
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "Plain> made to an object without a life flag"));
  // The same interface on an engine object is a target like any other, and dies with it.
  auto* c = CreateGameObject("implements")->AddComponent<EngineImplemented>();
  Ref<Plain> through(static_cast<Plain*>(c));
  ASSERT_TRUE(through);
  EXPECT_EQ(through->value, 7);
  Destroy(c);
  rt().Frame(kLifeStep);
  EXPECT_TRUE(through.dead());
}

TEST_F(LifetimesTest, AHandleToAnObjectWithoutALifeFlagAbortsInDebugMode) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        SetDeadRefMode(DeadRefMode::Abort);
        Plain plain;
        Ref<Plain> ref(&plain);
      },
      "Ref<\\(anonymous namespace\\)::Plain> made to an object without a life flag");
}

TEST_F(LifetimesTest, PhysicsHandlesReadDeadOnceTheWorldObjectIsGone) {
  GameObject* go = CreateGameObject("body");
  auto* rb = go->AddComponent<Rigidbody2D>();
  go->AddComponent<CircleCollider2D>();
  rt().Frame(kLifeStep);
  ASSERT_NE(rb->body(), nullptr);
  Ref<PhysicsBody2D> body(rb->body());
  Ref<PhysicsCollider2D> shape(go->GetComponent<CircleCollider2D>()->collider());
  ASSERT_TRUE(body && shape);
  // Destroying the body in the world takes its colliders along; the components' own handles
  // and any kept elsewhere all read dead, and the components read as having none.
  Physics2D::world().DestroyBody(rb->body());
  EXPECT_TRUE(body.dead());
  EXPECT_TRUE(shape.dead());
  EXPECT_EQ(rb->body(), nullptr);
  EXPECT_EQ(go->GetComponent<CircleCollider2D>()->collider(), nullptr);
  rt().Frame(kLifeStep);  // the components make new world objects at the next step
  EXPECT_NE(rb->body(), nullptr);

  // A joint's world joint likewise, and a reset of the runtime ends them all.
  auto* other = CreateGameObject("other")->AddComponent<Rigidbody2D>();
  auto* joint = go->AddComponent<FixedJoint2D>();
  joint->SetConnectedBody(other);
  rt().Frame(kLifeStep);
  Ref<PhysicsJoint2D> weld(joint->joint());
  Ref<PhysicsBody2D> again(rb->body());
  ASSERT_TRUE(weld && again);
  Runtime::Reset();
  EXPECT_TRUE(weld.dead());
  EXPECT_TRUE(again.dead());
}

// ---------------------------------------------------------------------------------------------
TEST_F(LifetimesTest, ADestroyedComponentIsNeverCalledAndItsHandlesReportDead) {
  Event<int> tick;
  Event<> ping;
  std::vector<std::string> log;
  auto* counter = CreateGameObject("counter")->AddComponent<Counter>();
  rt().BeginBuild();
  auto* l = CreateGameObject("L")->AddComponent<Listener>();
  l->whileOn = &tick;
  l->always = &ping;
  l->log = &log;
  l->other = Ref(counter);
  rt().EndBuild();
  Ref<Listener> self(l);

  tick.Raise(1);
  ping.Raise();
  EXPECT_EQ(log, (std::vector<std::string>{"L 1", "L always"}));

  // Disabled: the handler kept while enabled is gone, the one kept for life stays.
  l->SetEnabled(false);
  tick.Raise(2);
  ping.Raise();
  l->SetEnabled(true);
  tick.Raise(3);
  EXPECT_EQ(log, (std::vector<std::string>{"L 1", "L always", "L always", "L 3"}));

  // Destroyed, with its handle target too: nothing reaches it, and both handles read dead.
  log.clear();
  Destroy(&l->gameObject());
  Destroy(&counter->gameObject());
  rt().Frame(kLifeStep);
  tick.Raise(4);
  ping.Raise();
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(self.dead());
  EXPECT_EQ(self.get(), nullptr);
  EXPECT_EQ(tick.Count(), 0);
  EXPECT_EQ(ping.Count(), 0);
}

TEST_F(LifetimesTest, SubscriptionsEndWithTheirHolderAndOutliveTheirEvent) {
  std::vector<int> got;
  Subscription outer;
  {
    Event<int> ev;
    {
      Subscription s = ev.Subscribe([&](int v) { got.push_back(v); });
      EXPECT_TRUE(s.active());
      ev.Raise(1);
    }
    ev.Raise(2);  // the subscription ended with its scope
    outer = ev.Subscribe([&](int v) { got.push_back(10 * v); });
    Subscription moved = std::move(outer);
    EXPECT_FALSE(outer.active());
    ev.Raise(3);
    outer = std::move(moved);
    ev.Raise(4);
  }
  // The event is gone; the subscription that outlived it reports inactive and ends harmlessly.
  EXPECT_FALSE(outer.active());
  outer.reset();
  EXPECT_EQ(got, (std::vector<int>{1, 30, 40}));

  // Subscribing and unsubscribing during a raise: a new handler is first called by the next
  // raise, and one ended during a raise is not called again, not even later in that raise.
  Event<int> ev;
  std::vector<std::string> log;
  Subscription second, late;
  Subscription first = ev.Subscribe([&](int v) {
    log.push_back("first " + std::to_string(v));
    second.reset();
    if (!late.active()) late = ev.Subscribe([&](int w) { log.push_back("late " + std::to_string(w)); });
  });
  second = ev.Subscribe([&](int) { log.push_back("second"); });
  ev.Raise(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first 1"}));
  first.reset();
  ev.Raise(2);
  EXPECT_EQ(log, (std::vector<std::string>{"first 1", "late 2"}));
  SubscriptionSet set;
  set += ev.Subscribe([](int) {});
  set += ev.Subscribe([](int) {});
  EXPECT_EQ(ev.Count(), 3);
  set.clear();
  EXPECT_EQ(ev.Count(), 1);
}

// ---------------------------------------------------------------------------------------------
TEST_F(LifetimesTest, FrameHooksRunByTheirKeyNotByWhoCameFirst) {
  std::vector<std::string> order;
  FrameHook late = FrameHooks::Add(FramePhase::EndOfFrame, 900, [&] { order.push_back("900"); });
  FrameHook early = FrameHooks::Add(FramePhase::EndOfFrame, 10, [&] { order.push_back("10"); });
  FrameHook middle = FrameHooks::Add(FramePhase::EndOfFrame, 500, [&] { order.push_back("500"); });
  rt().Frame(kLifeStep);
  EXPECT_EQ(order, (std::vector<std::string>{"10", "500", "900"}));

  Log::Capture cap;
  FrameHook clash = FrameHooks::Add(FramePhase::EndOfFrame, 500, [&] { order.push_back("clash"); });
  EXPECT_FALSE(clash.active());
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "the order 500 of the phase EndOfFrame is taken"));

  // A hook ends with its handle; the wiring of modules stays across a runtime reset.
  order.clear();
  middle.reset();
  Runtime::Reset();
  rt().Frame(kLifeStep);
  EXPECT_EQ(order, (std::vector<std::string>{"10", "900"}));
  EXPECT_TRUE(FrameHooks::Taken(FramePhase::EndOfFrame, 10));
  EXPECT_FALSE(FrameHooks::Taken(FramePhase::EndOfFrame, 500));
  late = FrameHook();
  early.reset();
  order.clear();
  rt().Frame(kLifeStep);
  EXPECT_TRUE(order.empty());
}

TEST_F(LifetimesTest, ComponentsRunByPriorityThenByCreation) {
  std::vector<std::string> order;
  struct Step : Component {
    std::vector<std::string>* order = nullptr;
    void FixedUpdate() override { order->push_back(name() + ".fixed"); }
    void Update() override { order->push_back(name() + ".update"); }
  };
  auto make = [&](const char* name, int priority) {
    auto* s = CreateGameObject(name)->AddComponent<Step>();
    s->order = &order;
    s->SetPriority(priority);
    return s;
  };
  make("C", 0);
  make("late", 5);
  make("D", 0);
  auto* first = make("first", -5);
  rt().Frame(kLifeStep);  // starts them
  order.clear();
  rt().Frame(kLifeStep);
  EXPECT_EQ(order, (std::vector<std::string>{"first.fixed", "C.fixed", "D.fixed", "late.fixed", "first.update",
                                             "C.update", "D.update", "late.update"}));
  // A priority changed at run time holds from the next pass on.
  first->SetPriority(10);
  order.clear();
  rt().Frame(kLifeStep);
  EXPECT_EQ(order.front(), "C.fixed");
  EXPECT_EQ(order.back(), "first.update");
}

// ---------------------------------------------------------------------------------------------
namespace {
// Records the order it is drawn in.
class Mark : public Renderable {
 public:
  std::vector<std::string>* drawn = nullptr;
  void Submit(Renderer&) override { drawn->push_back(name()); }
};
}  // namespace

TEST_F(LifetimesTest, DrawingWalksTheEnabledInCreationOrderHoweverTheyWereEnabled) {
  std::vector<std::string> drawn;
  auto* camera = CreateGameObject("camera")->AddComponent<Camera>();
  std::vector<Mark*> marks;
  for (const char* n : {"a", "b", "c"}) {
    auto* m = CreateGameObject(n)->AddComponent<Mark>();
    m->drawn = &drawn;
    m->SetEnabled(false);
    marks.push_back(m);
  }
  // Enabled in reverse: the draw order stays that of creation.
  marks[2]->SetEnabled(true);
  marks[0]->SetEnabled(true);
  std::unique_ptr<Renderer> r = Renderer::CreateSoftware(64, 64);
  camera->RenderWith(*r);
  EXPECT_EQ(drawn, (std::vector<std::string>{"a", "c"}));
  marks[1]->SetEnabled(true);
  marks[0]->gameObject().SetActive(false);
  Destroy(&marks[2]->gameObject());  // left out from the Destroy call on
  drawn.clear();
  camera->RenderWith(*r);
  EXPECT_EQ(drawn, (std::vector<std::string>{"b"}));
  EXPECT_EQ(Renderable::Enabled().size(), 1u);

  // Cameras likewise: by depth, equal depths in creation order, disabled ones left out.
  auto* second = CreateGameObject("second")->AddComponent<Camera>();
  auto* front = CreateGameObject("front")->AddComponent<Camera>();
  front->SetDepth(-1);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{front, camera, second}));
  camera->SetEnabled(false);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{front, second}));
}

TEST_F(LifetimesTest, PhysicsListenersAreKeptPerObjectAndEndWithTheirComponent) {
  struct Hits : Component, PhysicsListener2D {
    int* hits = nullptr;
    void OnCollisionEnter2D(const Collision2D&) override { ++*hits; }
  };
  Physics2D::SetGravity({0, -10});
  GameObject* ground = CreateGameObject("ground");
  ground->AddComponent<BoxCollider2D>()->SetSize({20, 1});
  GameObject* ball = CreateGameObject("ball");
  ball->transform().SetPosition({0, 2, 0});
  ball->AddComponent<Rigidbody2D>();
  ball->AddComponent<CircleCollider2D>();
  rt().Frame(kLifeStep);  // physics is running before the listeners come
  int early = 0, removed = 0, disabled = 0;
  ball->AddComponent<Hits>()->hits = &early;
  auto* gone = ball->AddComponent<Hits>();
  gone->hits = &removed;
  auto* off = ball->AddComponent<Hits>();
  off->hits = &disabled;
  off->SetEnabled(false);  // listeners hear their object's physics whether enabled or not
  Destroy(gone);
  rt().RunFrames(100, kLifeStep);
  EXPECT_EQ(early, 1);
  EXPECT_EQ(disabled, 1);
  EXPECT_EQ(removed, 0);
}

TEST_F(LifetimesTest, AServiceIsFoundWhileEnabledWithoutSearchingAndASecondIsRefused) {
  struct Registry : Component {
    void OnEnable() override { Runtime::Get().RegisterService(this); }
    void OnDisable() override { Runtime::Get().UnregisterService(this); }
  };
  EXPECT_EQ(rt().Service<Registry>(), nullptr);
  auto* first = CreateGameObject("first")->AddComponent<Registry>();
  EXPECT_EQ(rt().Service<Registry>(), first);
  Log::Capture cap;
  auto* second = CreateGameObject("second")->AddComponent<Registry>();
  EXPECT_EQ(rt().Service<Registry>(), first) << "the first stays";
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "Registry on 'second' is refused; 'first' stays the service"));
  // The first goes: the second is not promoted by itself (nothing depends on who came first),
  // but enabling it again makes it the service.
  first->gameObject().SetActive(false);
  EXPECT_EQ(rt().Service<Registry>(), nullptr);
  second->SetEnabled(false);
  second->SetEnabled(true);
  EXPECT_EQ(rt().Service<Registry>(), second);
  Destroy(&second->gameObject());
  rt().Frame(kLifeStep);
  EXPECT_EQ(rt().Service<Registry>(), nullptr);
  first->gameObject().SetActive(true);
  EXPECT_EQ(rt().Service<Registry>(), first);
  Runtime::Reset();
  EXPECT_EQ(rt().Service<Registry>(), nullptr);
}
