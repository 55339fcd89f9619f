/*
 * Drives the engine runtime by hand, frame by frame, and checks what becomes of objects,
 * components, coroutines, events and scenes. Component callbacks append to one shared list, and a
 * test compares that list with the exact sequence it expects, often clearing it first to leave out
 * the set-up. Awake, OnEnable and the first stretch of a coroutine run inside the call that causes
 * them, whereas Start, the updates, timed waits and deferred destruction need a frame. The runtime
 * is a single global instance, so the fixture resets it around each of its tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/frame_loop.h"
#include "platform/log.h"

using namespace Engine;

namespace {
// One list for all recorders, so it also shows the order between different objects.
std::vector<std::string> g_calls;

// Records every engine callback it gets as "<object>.<callback>".
class Recorder : public Component {
 public:
  // Set to false, it keeps the per-frame callbacks out of the list, so a test can compare the
  // life-cycle calls alone. onUpdate runs either way.
  bool logFrames = true;
  std::function<void(Recorder&)> onUpdate;
  // Outside a build batch Awake has already run when AddComponent returns, so setting this
  // afterwards has an effect only between BeginBuild and EndBuild or on an inactive object.
  std::function<void(Recorder&)> onAwake;

 protected:
  void Rec(const std::string& what) { g_calls.push_back(name() + "." + what); }
  void Awake() override {
    Rec("Awake");
    if (onAwake) onAwake(*this);
  }
  void OnEnable() override { Rec("OnEnable"); }
  void Start() override { Rec("Start"); }
  void FixedUpdate() override {
    if (logFrames) Rec("FixedUpdate");
  }
  void Update() override {
    if (logFrames) Rec("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override {
    if (logFrames) Rec("LateUpdate");
  }
  void OnDisable() override { Rec("OnDisable"); }
  void OnDestroy() override { Rec("OnDestroy"); }
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    // Cleared after the reset, so whatever old objects may record while they go does not reach the
    // test.
    g_calls.clear();
  }
  void TearDown() override { Runtime::Reset(); }
  Runtime& rt() { return Runtime::Get(); }
};

// A frame of 0.02 s gives exactly one fixed step per frame.
constexpr float kStep = 0.02f;
}  // namespace

TEST_F(EngineTest, CallbackOrderOfOneComponentOverItsLife) {
  GameObject* go = CreateGameObject("A");
  auto* r = go->AddComponent<Recorder>();
  rt().Frame(kStep);
  Destroy(go);
  // The pointer may still be used here, but not after the next frame, which ends the component.
  EXPECT_TRUE(r->IsAlive()) << "destroy waits for the end of the frame";
  EXPECT_EQ(go->GetComponent<Recorder>(), r);
  rt().Frame(kStep);
  // An object being destroyed gets no more frame callbacks; its end comes at the end of the frame.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update",
                                               "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
}

TEST_F(EngineTest, BuildBatchDefersAwakeUntilTheTreeIsMade) {
  // From here to EndBuild no callback runs, so objects can be put together and their fields set in
  // any order.
  rt().BeginBuild();
  GameObject* parent = CreateGameObject("P");
  auto* rp = parent->AddComponent<Recorder>();
  GameObject* child = CreateGameObject("C", &parent->transform());
  child->AddComponent<Recorder>();
  GameObject* hidden = CreateGameObject("H", &parent->transform());
  // Made inactive before its recorder is added: EndBuild then passes it over, and its Awake waits
  // until it is first activated.
  hidden->SetActive(false);
  hidden->AddComponent<Recorder>();
  rp->onAwake = [&](Recorder&) { g_calls.push_back("fields were set before Awake"); };
  EXPECT_TRUE(g_calls.empty());
  rt().EndBuild();
  // Each component gets Awake and OnEnable together before the next one has its turn, the parent
  // ahead of the child.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"P.Awake", "fields were set before Awake", "P.OnEnable", "C.Awake",
                                               "C.OnEnable"}));
  g_calls.clear();
  hidden->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"H.Awake", "H.OnEnable"}));
}

TEST_F(EngineTest, DeactivatingAParentDisablesChildrenAndStopsTheirFrames) {
  GameObject* parent = CreateGameObject("P");
  parent->AddComponent<Recorder>()->logFrames = false;
  GameObject* child = CreateGameObject("C", &parent->transform());
  child->AddComponent<Recorder>()->logFrames = false;
  // Gets Start out of the way, so that the lists below hold nothing but the enabling and
  // disabling.
  rt().Frame(kStep);
  g_calls.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  // The child's own flag stays set; only its state within the hierarchy follows the parent. That
  // is why it comes back by itself when the parent does.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(g_calls, (std::vector<std::string>{"P.OnDisable", "C.OnDisable"}));
  g_calls.clear();
  parent->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"P.OnEnable", "C.OnEnable"}));
}

TEST_F(EngineTest, ObjectsMadeAndDestroyedDuringAFrame) {
  GameObject* spawner = CreateGameObject("S");
  auto* r = spawner->AddComponent<Recorder>();
  r->logFrames = false;
  GameObject* made = nullptr;
  r->onUpdate = [&](Recorder&) {
    // Update comes round each frame, so without this test a new object would be made in each of
    // them.
    if (made) return;
    made = CreateGameObject("N");
    made->AddComponent<Recorder>();
  };
  rt().Frame(kStep);
  // Made during Update: awake at once, started and updated from the next frame on.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"S.Awake", "S.OnEnable", "S.Start", "N.Awake", "N.OnEnable"}));
  g_calls.clear();
  rt().Frame(kStep);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"N.Start", "N.FixedUpdate", "N.Update", "N.LateUpdate"}));
  g_calls.clear();
  // Destroyed during the spawner's Update: no further frame callbacks, its end at the end of the frame.
  r->onUpdate = [&](Recorder&) { Destroy(made); };
  // Taken before the frame, since the raw pointer is left dangling by it, while the reference can
  // tell that its target is gone.
  Ref<GameObject> ref(made);
  rt().Frame(kStep);
  // Fixed steps come before Update, so the object still gets its FixedUpdate in the frame in which
  // the spawner destroys it; its own Update and LateUpdate are dropped.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"N.FixedUpdate", "N.OnDisable", "N.OnDestroy"}));
  EXPECT_FALSE(ref);
}

TEST_F(EngineTest, DisabledComponentGetsNoFramesAndNoStart) {
  GameObject* go = CreateGameObject("A");
  auto* r = go->AddComponent<Recorder>();
  r->SetEnabled(false);
  rt().Frame(kStep);
  // Disabling holds back Start but not Awake, which had already run. Start then comes in the first
  // frame in which the component is enabled.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.OnDisable"}));
  g_calls.clear();
  r->SetEnabled(true);
  rt().Frame(kStep);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(EngineTest, FixedStepsFollowScaledTime) {
  GameObject* go = CreateGameObject("A");
  go->AddComponent<Recorder>();
  rt().Frame(kStep);
  auto fixedCount = [] { return std::count(g_calls.begin(), g_calls.end(), "A.FixedUpdate"); };
  g_calls.clear();
  for (int i = 0; i < 60; ++i) rt().Frame(1.f / 60.f);  // one second
  // One second in steps of 0.02 s gives 50 fixed steps, although 60 frames were run.
  EXPECT_EQ(fixedCount(), 50);
  g_calls.clear();
  Time::SetTimeScale(0);
  // With the time scale at 0 no game time builds up, so no fixed step falls due, while Update
  // still runs once a frame.
  rt().RunFrames(30);
  EXPECT_EQ(fixedCount(), 0);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "A.Update"), 30);
  Time::SetTimeScale(1);
}

TEST_F(EngineTest, RefKnowsWhenItsTargetIsGone) {
  GameObject* go = CreateGameObject("A");
  auto* r = go->AddComponent<Recorder>();
  Ref<Recorder> ref(r);
  Ref<GameObject> gref(go);
  EXPECT_EQ(ref.get(), r);
  // Destroys the component alone, so the object and the reference to it stay valid.
  Destroy(r);
  rt().Frame(kStep);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(gref);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
}

TEST_F(EngineTest, TransformHierarchyWorldAndLocal) {
  GameObject* p = CreateGameObject("P");
  p->transform().SetLocalPosition({10, 0, 1});
  p->transform().SetLocalRotation(90);
  p->transform().SetLocalScale(2);
  GameObject* c = CreateGameObject("C", &p->transform());
  c->transform().SetLocalPosition({1, 0, 2});
  Vector3 w = c->transform().position();
  // The child's (1, 0) is scaled by 2 to (2, 0), turned by 90 degrees to (0, 2) and moved by (10,
  // 0) to (10, 2). Depth is added without the scale: 1 + 2 = 3.
  EXPECT_NEAR(w.x, 10, 1e-4);
  EXPECT_NEAR(w.y, 2, 1e-4);
  EXPECT_NEAR(w.z, 3, 1e-4);
  EXPECT_NEAR(c->transform().rotation(), 90, 1e-4);
  c->transform().SetPosition({10, 4, 3});
  // The way back: (10, 4) less the parent's position is (0, 4), turned back it is (4, 0), and
  // divided by the scale it is 2.
  EXPECT_NEAR(c->transform().localPosition().x, 2, 1e-4);
  // Reparenting keeps the world pose.
  c->transform().SetParent(nullptr, true);
  EXPECT_NEAR(c->transform().position().y, 4, 1e-4);
  EXPECT_NEAR(c->transform().rotation(), 90, 1e-4);
  // With no parent left, the scale of 2 that came from it has to move into the object's own scale.
  EXPECT_NEAR(c->transform().localScale().x, 2, 1e-4);
  EXPECT_EQ(p->transform().Find("C"), nullptr);
}

// ---------------------------------------------------------------------------------------------
namespace {
// A bare component to run routines on; it records nothing itself, so the logs hold only what the
// routines write.
class Host : public Component {};

// Writes one line per frame and then "done". The log is held by reference across the waits, so the
// caller's vector must outlive the routine. The first line is written when the routine starts,
// before any frame has run.
Routine CountFrames(std::vector<std::string>& log, int n) {
  for (int i = 0; i < n; ++i) {
    log.push_back("frame " + std::to_string(Time::frameCount()));
    co_await NextFrame{};
  }
  log.push_back("done");
}
Routine Waits(std::vector<std::string>& log) {
  log.push_back("start");
  co_await WaitForSeconds{0.5f};
  log.push_back("game 0.5 at " + std::to_string(Time::frameCount()));
  co_await WaitForSecondsRealtime{0.25f};
  log.push_back("real 0.25 at " + std::to_string(Time::frameCount()));
  // Waits for the inner routine to finish. It begins in the same frame, so its first line carries
  // the frame number of the line before it.
  co_await CountFrames(log, 1);
  log.push_back("after nested");
  co_await WaitForFixedUpdate{};
  log.push_back(Time::inFixedTimeStep() ? "in fixed step" : "outside fixed step");
  co_await WaitForEndOfFrame{};
  log.push_back("end of frame");
}
}  // namespace

TEST_F(EngineTest, RoutineWaitsInGameAndRealTime) {
  auto* h = CreateGameObject("H")->AddComponent<Host>();
  std::vector<std::string> log;
  h->StartCoroutine(Waits(log));
  ASSERT_EQ(log, std::vector<std::string>{"start"}) << "runs at once up to its first wait";
  // At 0.05 s a frame, 0.5 s of game time ends in frame 10 and 0.25 s of real time five frames
  // later, in frame 15. 60 frames leave ample room for the waits that follow.
  rt().RunFrames(60, 0.05f);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "game 0.5 at 10", "real 0.25 at 15", "frame 15", "done",
                                           "after nested", "in fixed step", "end of frame"}));
}

TEST_F(EngineTest, GameTimeWaitStandsStillAtTimeScaleZeroRealTimeGoesOn) {
  auto* h = CreateGameObject("H")->AddComponent<Host>();
  bool game = false, real = false;
  // The flag is passed as a parameter and not captured: a lambda's captures live in the lambda
  // object, which is gone once this statement ends, while parameters are kept in the coroutine's
  // own frame.
  h->StartCoroutine([](bool& g) -> Routine {
    co_await WaitForSeconds{0.1f};
    g = true;
  }(game));
  h->StartCoroutine([](bool& r) -> Routine {
    co_await WaitForSecondsRealtime{0.1f};
    r = true;
  }(real));
  Time::SetTimeScale(0);
  // One second of real time passes, ten times the wait, so only the stopped game clock can hold
  // the first routine back.
  rt().RunFrames(20, 0.05f);
  EXPECT_FALSE(game);
  EXPECT_TRUE(real);
  Time::SetTimeScale(1);
  // 0.15 s of game time is enough for the 0.1 s wait, which shows that the wait was held up and
  // not lost.
  rt().RunFrames(3, 0.05f);
  EXPECT_TRUE(game);
}

TEST_F(EngineTest, RoutinesEndWithTheirHost) {
  GameObject* a = CreateGameObject("A");
  GameObject* b = CreateGameObject("B");
  auto* ha = a->AddComponent<Host>();
  auto* hb = b->AddComponent<Host>();
  std::vector<std::string> la, lb;
  ha->StartCoroutine(CountFrames(la, 100));
  hb->StartCoroutine(CountFrames(lb, 100));
  rt().RunFrames(2);
  a->SetActive(false);  // deactivation ends routines
  Destroy(b);           // so does destruction
  rt().RunFrames(5);
  // One line at the start and one for each of the two frames; the deactivation came before the
  // third.
  EXPECT_EQ(la.size(), 3u);
  EXPECT_EQ(lb.size(), 4u);  // it still ran in the frame it was destroyed in
  a->SetActive(true);
  rt().RunFrames(5);
  EXPECT_EQ(la.size(), 3u) << "a stopped routine does not come back";
  // A routine cannot start on an inactive host.
  Log::Capture cap;
  a->SetActive(false);
  // The refused start yields an id that tests as false and adds nothing to the log.
  EXPECT_FALSE(ha->StartCoroutine(CountFrames(la, 1)));
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "inactive"));
}

TEST_F(EngineTest, RoutineThatThrowsIsLoggedAndEnds) {
  auto* h = CreateGameObject("H")->AddComponent<Host>();
  Log::Capture cap;
  int steps = 0;
  h->StartCoroutine([](int& s) -> Routine {
    ++s;
    co_await NextFrame{};
    throw std::runtime_error("boom");
  }(steps));
  // More frames than the routine needs, so a second resume after the throw, or an exception
  // escaping from the frame, would show up.
  rt().RunFrames(3);
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "boom"));
}

TEST_F(EngineTest, StopCoroutineEndsOnlyThatRoutine) {
  auto* h = CreateGameObject("H")->AddComponent<Host>();
  std::vector<std::string> l1, l2;
  RoutineId id = h->StartCoroutine(CountFrames(l1, 10));
  h->StartCoroutine(CountFrames(l2, 10));
  h->StopCoroutine(id);
  rt().RunFrames(3);
  // Holds the one line written on starting, before the stop. The other routine has that line and
  // three more.
  EXPECT_EQ(l1.size(), 1u);
  EXPECT_EQ(l2.size(), 4u);
}

// ---------------------------------------------------------------------------------------------
TEST(EventTest, SubscribeAndUnsubscribeDuringARaise) {
  Event<int> ev;
  std::vector<std::string> log;
  SubscriptionSet subs;
  // Declared ahead of the first handler, which captures it by reference, and filled only
  // afterwards, so that it stands later in the calling order.
  Subscription second;
  Subscription third = ev.Subscribe([&](int) { log.push_back("third?"); });
  // Dropped before any raise, so its handler must not appear in the log at all.
  third.reset();
  Subscription first = ev.Subscribe([&](int v) {
    log.push_back("first " + std::to_string(v));
    second.reset();                                                                   // not called in this raise any more
    subs += ev.Subscribe([&](int w) { log.push_back("late " + std::to_string(w)); });  // first called next raise
  });
  second = ev.Subscribe([&](int) { log.push_back("second"); });
  ev.Raise(1);
  EXPECT_EQ(log, (std::vector<std::string>{"first 1"}));
  // Without this the second raise would log "first 2" and subscribe yet another late handler, and
  // the count below would be off.
  first.reset();
  ev.Raise(2);
  EXPECT_EQ(log, (std::vector<std::string>{"first 1", "late 2"}));
  Event<> empty;
  empty.Raise();  // an empty event raises without a test
  SubscriptionSet owner;
  owner += ev.Subscribe([](int) {});
  owner += ev.Subscribe([](int) {});
  // The late handler held by subs and the two of the owner; the first three subscriptions are
  // gone.
  EXPECT_EQ(ev.Count(), 3);
  owner.clear();  // an owner drops all of its handlers at once
  EXPECT_EQ(ev.Count(), 1);
}

// ---------------------------------------------------------------------------------------------
TEST_F(EngineTest, ScenesLoadReplaceAddAndKeepPersistentObjects) {
  SceneManager::Register("TestA", 90, [] { CreateGameObject("inA")->AddComponent<Recorder>()->logFrames = false; });
  SceneManager::Register("TestB", 91, [] { CreateGameObject("inB")->AddComponent<Recorder>()->logFrames = false; });
  // This scene is loaded by its name below, whereas TestB is loaded by its number, 91.
  SceneManager::Register("TestLevel", -1, [] { CreateGameObject("inLevel"); });
  EXPECT_TRUE(SceneManager::SceneExists("TestLevel"));
  EXPECT_FALSE(SceneManager::SceneExists("Nope"));
  SceneManager::LoadScene("TestA");
  // The scene is looked up only after a frame has run, since the load is not expected to be
  // complete when LoadScene returns.
  rt().Frame(kStep);
  ASSERT_NE(FindGameObject("inA"), nullptr);
  GameObject* keep = CreateGameObject("keeper");
  DontDestroyOnLoad(keep);
  auto op = SceneManager::LoadSceneAsync(91);
  ASSERT_TRUE(op);
  std::vector<float> progress;
  // Loading moves on only with the frames, so the loop has to run them itself; waiting without
  // them would never end.
  while (!op->isDone()) {
    rt().Frame(kStep);
    progress.push_back(op->progress());
  }
  EXPECT_GT(progress.size(), 2u);
  EXPECT_LT(progress.front(), 1.f);
  // A plain load removes the objects of the scene before it. The keeper survives because it was
  // marked beforehand.
  EXPECT_EQ(FindGameObject("inA"), nullptr);
  EXPECT_NE(FindGameObject("inB"), nullptr);
  EXPECT_NE(FindGameObject("keeper"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "TestB");
  SceneManager::LoadScene("TestLevel", LoadSceneMode::Additive);
  rt().Frame(kStep);
  EXPECT_NE(FindGameObject("inB"), nullptr);
  EXPECT_NE(FindGameObject("inLevel"), nullptr);
  // An additive load puts its objects beside the others and leaves the active scene as it was.
  EXPECT_EQ(SceneManager::GetActiveScene()->name(), "TestB");
  EXPECT_NE(rt().FindObjectOfType<Recorder>(), nullptr);
  Log::Capture cap;
  SceneManager::LoadScene("Nope");
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "Nope"));
}

TEST_F(EngineTest, TemplatesAreBuiltWholeAndAwakeAfterwards) {
  // The function builds the whole tree and returns its root; it runs when Instantiate is called.
  // Being built as one batch, the inactive child is never awake in between.
  Template t{"card", [] {
               GameObject* root = CreateGameObject("card");
               root->AddComponent<Recorder>()->logFrames = false;
               GameObject* off = CreateGameObject("off", &root->transform());
               off->SetActive(false);
               off->AddComponent<Recorder>();
               return root;
             }};
  GameObject* parent = CreateGameObject("list");
  GameObject* a = Instantiate(t, &parent->transform());
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->transform().parent(), &parent->transform());
  EXPECT_NE(a->transform().Find("off"), nullptr) << "inactive children come along";
  // The inactive child's recorder is missing here, although the searches below find it when asked
  // to include inactive ones.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"card.Awake", "card.OnEnable"}));
  EXPECT_NE(a->GetComponentInChildren<Recorder>(true), nullptr);
  EXPECT_EQ(a->GetComponentsInChildren<Recorder>(true).size(), 2u);
  EXPECT_EQ(a->GetComponentsInChildren<Recorder>(false).size(), 1u);
}

TEST_F(EngineTest, ExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
  // Made before the good one, so that its throwing Update comes first; an exception that broke off
  // the frame would keep "good.Update" out of the list.
  auto* bad = CreateGameObject("bad")->AddComponent<Recorder>();
  bad->logFrames = false;
  bad->onUpdate = [](Recorder&) { throw std::runtime_error("oops"); };
  CreateGameObject("good")->AddComponent<Recorder>();
  Log::Capture cap;
  rt().Frame(kStep);
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "oops"));
  EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "good.Update"), g_calls.end());
}

// Drivers outside the game find objects and services through the frame loop: the same components,
// in the same order, as the runtime's own search, without inactive ones or ones being destroyed.
TEST_F(EngineTest, FrameLoopFindsWhatTheRuntimeFinds) {
  // Registers itself while enabled and withdraws when disabled, so that looking up the service
  // follows the active state of its object.
  class Marker : public Component {
   protected:
    void OnEnable() override { Runtime::Get().RegisterService(this); }
    void OnDisable() override { Runtime::Get().UnregisterService(this); }
  };
  GameObject* a = CreateGameObject("A");
  a->AddComponent<Recorder>();
  auto* first = a->AddComponent<Marker>();
  GameObject* b = CreateGameObject("B");
  b->AddComponent<Recorder>();
  b->AddComponent<Recorder>();
  GameObject* hidden = CreateGameObject("Hidden");
  hidden->AddComponent<Recorder>();
  hidden->SetActive(false);
  GameObject* going = CreateGameObject("Going");
  going->AddComponent<Recorder>();
  FrameLoop::RunFrames(1, kStep);
  // No frame runs after this, so the object still exists during the searches below and has to be
  // left out because it is marked for destruction.
  Destroy(going);

  for (bool includeInactive : {false, true}) {
    EXPECT_EQ(FrameLoop::FindObjectsOfType<Recorder>(includeInactive),
              rt().FindObjectsOfType<Recorder>(includeInactive));
    EXPECT_EQ(FrameLoop::FindObjectOfType<Recorder>(includeInactive),
              rt().FindObjectOfType<Recorder>(includeInactive));
  }
  std::vector<std::string> owners;
  for (auto* r : FrameLoop::FindObjectsOfType<Recorder>(true)) owners.push_back(r->name());
  // In order of creation, with B named twice because it carries two recorders.
  EXPECT_EQ(owners, (std::vector<std::string>{"A", "B", "B", "Hidden"}));
  // Searching by the base class finds components of different types: the recorder and the marker
  // on A and the two recorders on B. Hidden is left out, as inactive ones are not asked for.
  EXPECT_EQ(FrameLoop::FindObjectsOfType<Component>().size(), 4u);

  EXPECT_EQ(FrameLoop::Service<Marker>(), first);
  a->SetActive(false);
  // Deactivating the object disables the marker at once, so no frame is needed before the service
  // is gone.
  EXPECT_EQ(FrameLoop::Service<Marker>(), nullptr);
  EXPECT_EQ(FrameLoop::ObjectCount(), rt().ObjectCount());
}
