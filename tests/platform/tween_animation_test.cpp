/*
 * Runs the tween component through whole frames and checks what it does to a transform, a colour
 * or a list of recorded calls. Build sets the component's fields before it is created, because
 * that is when it makes its tween; one added directly makes it at its first frame instead. The
 * tests then advance in fixed steps and compare the result with values worked out from a linear
 * ease. The DO calls are made on one component but reach the tweens of its whole object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frame_loop.h"
#include "platform/tween_animation.h"
#include "tests/support/ColourTarget.h"

using namespace Engine;

namespace {
// A quarter of a second is exact in binary, so the sums stay exact over many frames. A linear move
// to 4 in 1 s advances by 1 each frame.
constexpr float kAnimationFrame = 0.25f;

using AnimatedSprite = EngineTesting::ColourTarget;

// Target for the editor events: each binding passes its own fixed string, so the list shows which
// events were raised and in what order.
class AnimationRecorder : public Component {
 public:
  std::vector<std::string> calls;
  void Note(const std::string& s) { calls.push_back(s); }
};

class TweenAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameLoop::Reset();
    Tweens::Init();
  }
  void TearDown() override { FrameLoop::Reset(); }
  void Run(int frames) { FrameLoop::RunFrames(frames, kAnimationFrame); }

  // Builds an object with animation components set up as an editor leaves them: the fields are
  // set before the components are created.
  GameObject* Build(const std::function<void(GameObject*)>& fill) {
    // The fill must run between these two calls. A component added outside them is created at once
    // with its default fields and has nothing to make a tween from.
    FrameLoop::BeginBuild();
    GameObject* go = CreateGameObject("Animated");
    fill(go);
    FrameLoop::EndBuild();
    return go;
  }
  static TweenAnimation* MoveX(GameObject* go, float x, float duration, const std::string& id = "") {
    auto* a = go->AddComponent<TweenAnimation>();
    a->animationType = AnimationType::LocalMove;
    a->endValueV3 = {x, 0, 0};
    a->duration = duration;
    a->easeType = Ease::Linear;
    a->id = id;
    // A component without this flag makes no tween, even when all its other fields are set.
    a->isValid = true;
    return a;
  }
  static float X(GameObject* go) { return go->transform().localPosition().x; }
};
}  // namespace

TEST_F(TweenAnimationTest, MakesItsTweenAtCreationAndAutoPlays) {
  TweenAnimation* a = nullptr;
  GameObject* go = Build([&](GameObject* g) { a = MoveX(g, 4.f, 1.f); });
  ASSERT_TRUE(a->tween);
  EXPECT_TRUE(a->tween->IsPlaying());
  // The target is the game object, not its transform. The DO calls find their tweens by it, so a
  // tween started by code on the transform is left alone.
  EXPECT_EQ(a->tween->target(), static_cast<const void*>(go));
  Run(2);
  EXPECT_FLOAT_EQ(X(go), 2.f);
  Run(2);
  EXPECT_FLOAT_EQ(X(go), 4.f);
  EXPECT_FALSE(a->tween);  // auto-killed, and the component let go of it
}

TEST_F(TweenAnimationTest, WithoutAutoPlayItWaitsForDOPlay) {
  TweenAnimation* a = nullptr;
  GameObject* go = Build([&](GameObject* g) {
    a = MoveX(g, 4.f, 1.f);
    a->autoPlay = false;
    // With auto-kill on, the component would drop its tween at the end, and there would be nothing
    // left to play backwards.
    a->autoKill = false;
  });
  Run(2);
  EXPECT_FLOAT_EQ(X(go), 0.f);
  a->DOPlay();
  Run(4);
  EXPECT_FLOAT_EQ(X(go), 4.f);
  EXPECT_TRUE(a->tween->IsComplete());
  a->DOPlayBackwards();
  Run(1);
  // One frame back from the end takes off a quarter of the way: 4 - 1 = 3.
  EXPECT_FLOAT_EQ(X(go), 3.f);
  EXPECT_TRUE(a->tween->IsBackwards());
  a->DOPlayForward();
  Run(1);
  EXPECT_FLOAT_EQ(X(go), 4.f);
}

TEST_F(TweenAnimationTest, InvalidOrInactiveSettingsMakeNoTween) {
  TweenAnimation *inactive = nullptr, *invalid = nullptr, *none = nullptr;
  Build([&](GameObject* g) {
    inactive = MoveX(g, 1.f, 1.f);
    inactive->isActive = false;
    invalid = MoveX(g, 1.f, 1.f);
    invalid->isValid = false;
    none = MoveX(g, 1.f, 1.f);
    // This type is active and valid but still yields no tween, neither at creation nor from a
    // direct call to CreateTween.
    none->animationType = AnimationType::CameraAspect;
  });
  Run(1);
  EXPECT_FALSE(inactive->tween);
  EXPECT_FALSE(invalid->tween);
  EXPECT_FALSE(none->tween);
  EXPECT_FALSE(none->CreateTween());
}

TEST_F(TweenAnimationTest, AComponentAddedByCodeMakesItsTweenAtStart) {
  GameObject* go = CreateGameObject("Late");
  auto* a = go->AddComponent<TweenAnimation>();
  EXPECT_FALSE(a->tween);  // created with default fields: nothing to make yet
  a->animationType = AnimationType::Scale;
  a->optionalBool0 = true;  // uniform scale to endValueFloat
  a->endValueFloat = 3.f;
  a->easeType = Ease::Linear;
  a->isValid = true;
  Run(1);
  ASSERT_TRUE(a->tween);
  Run(2);
  // Two frames after the tween was made the scale is halfway from 1 to 3. The duration is left at
  // the component's default.
  EXPECT_FLOAT_EQ(go->transform().localScale().y, 2.f);
}

TEST_F(TweenAnimationTest, CreateTweenReplacesTheHeldTween) {
  TweenAnimation* a = nullptr;
  GameObject* go = Build([&](GameObject* g) { a = MoveX(g, 4.f, 1.f); });
  Run(1);
  // This copy keeps the old tween reachable after the component has let go of it, so its state can
  // still be checked.
  TweenPtr first = a->tween;
  a->endValueV3 = {-4, 0, 0};
  TweenPtr second = a->CreateTween();
  EXPECT_FALSE(first->IsActive());
  EXPECT_EQ(a->tween, second);
  EXPECT_FLOAT_EQ(X(go), 1.f);  // the old one stopped where it was
  // The new tween starts from x = 1, where the old one stopped, and covers the way to -4 in its
  // full four frames.
  Run(4);
  EXPECT_FLOAT_EQ(X(go), -4.f);
}

TEST_F(TweenAnimationTest, DOOperationsActOnEveryTweenOfTheObject) {
  TweenAnimation *a = nullptr, *b = nullptr;
  GameObject* go = Build([&](GameObject* g) {
    a = MoveX(g, 4.f, 1.f);
    a->autoKill = false;
    b = g->AddComponent<TweenAnimation>();
    b->animationType = AnimationType::Rotate;
    b->endValueV3 = {0, 0, 90};
    b->duration = 1;
    b->easeType = Ease::Linear;
    b->autoKill = false;
    b->isValid = true;
  });
  // A tween made by code on the transform is not one of the object's tweens.
  auto other = DOScale(go->transform(), 2.f, 1.f)->SetEase(Ease::Linear);
  Run(1);
  // One call on either component is enough to pause both tweens, and the toggle through b below
  // resumes both.
  a->DOPause();
  EXPECT_FALSE(a->tween->IsPlaying());
  EXPECT_FALSE(b->tween->IsPlaying());
  EXPECT_TRUE(other->IsPlaying());
  b->DOTogglePause();
  EXPECT_TRUE(a->tween->IsPlaying());
  EXPECT_TRUE(b->tween->IsPlaying());
  Run(1);
  // No frame ran while they were paused, so both tweens have played 0.5 s of 1 s: half of 4 and
  // half of 90 degrees.
  EXPECT_FLOAT_EQ(X(go), 2.f);
  EXPECT_FLOAT_EQ(go->transform().rotation(), 45.f);
  a->DORewind();
  EXPECT_FLOAT_EQ(X(go), 0.f);
  EXPECT_FLOAT_EQ(go->transform().rotation(), 0.f);
  // Rewinding also leaves the tweens paused, so DORestart is needed to set them going again.
  EXPECT_FALSE(b->tween->IsPlaying());
  a->DORestart();
  Run(1);
  EXPECT_FLOAT_EQ(X(go), 1.f);
  // Completing jumps both to their end values. Auto-kill is off, so the components still hold the
  // tweens until DOKill.
  b->DOComplete();
  EXPECT_FLOAT_EQ(X(go), 4.f);
  EXPECT_FLOAT_EQ(go->transform().rotation(), 90.f);
  a->DOKill();
  EXPECT_FALSE(a->tween);
  EXPECT_FALSE(b->tween);
  // By now this tween has run three frames, 0.75 s of its 1 s, so it can't have ended by itself:
  // it is active because DOKill passed it over.
  EXPECT_TRUE(other->IsActive());
}

TEST_F(TweenAnimationTest, PlayByIdAndPlayNext) {
  TweenAnimation *a = nullptr, *b = nullptr, *c = nullptr;
  Build([&](GameObject* g) {
    a = MoveX(g, 1.f, 1.f, "open");
    b = MoveX(g, 1.f, 1.f, "close");
    c = MoveX(g, 1.f, 1.f, "close");
    // Auto-play takes effect at creation, so it has to be switched off inside the build.
    for (auto* x : {a, b, c}) x->autoPlay = false;
  });
  a->DOPlayById("close");
  EXPECT_FALSE(a->tween->IsPlaying());
  EXPECT_TRUE(b->tween->IsPlaying());
  EXPECT_TRUE(c->tween->IsPlaying());
  b->tween->Complete();  // b is now gone (auto-killed); c plays
  // With b gone and c already playing, a is the only tween left to start.
  a->DOPlayNext();
  EXPECT_TRUE(a->tween->IsPlaying());
}

TEST_F(TweenAnimationTest, EditorEventsAreRaisedOnlyWhenSwitchedOn) {
  AnimationRecorder* rec = nullptr;
  TweenAnimation* a = nullptr;
  Build([&](GameObject* g) {
    rec = g->AddComponent<AnimationRecorder>();
    a = MoveX(g, 1.f, 0.5f);
    a->hasOnStart = true;
    a->onStart.Add(rec, "Note", &AnimationRecorder::Note, std::string("start"));
    a->hasOnComplete = true;
    a->onComplete.Add(rec, "Note", &AnimationRecorder::Note, std::string("complete"));
    a->hasOnStepComplete = false;  // bound, but switched off
    a->onStepComplete.Add(rec, "Note", &AnimationRecorder::Note, std::string("step"));
  });
  // The tween lasts two frames. The third shows that neither event is raised again after the end.
  Run(3);
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"start", "complete"}));
}

TEST_F(TweenAnimationTest, FromFadeOfTheObjectsColourTargetWithCustomCurve) {
  AnimatedSprite* sprite = nullptr;
  TweenAnimation* a = nullptr;
  Build([&](GameObject* g) {
    sprite = g->AddComponent<AnimatedSprite>();
    a = g->AddComponent<TweenAnimation>();
    a->animationType = AnimationType::Fade;
    a->endValueFloat = 0.f;
    a->isFrom = true;
    a->duration = 1.f;
    a->easeType = Ease::INTERNAL_Custom;
    // The custom ease reads its values from this curve. Being a straight line, it gives 0.25 after
    // a quarter of the duration.
    a->easeCurve = AnimationCurve::Linear(0, 0, 1, 1);
    a->isValid = true;
  });
  EXPECT_FLOAT_EQ(sprite->color.a, 0.f);  // a "from" animation shows its start at once
  Run(1);
  EXPECT_FLOAT_EQ(sprite->color.a, 0.25f);
  a->DOComplete();
  // A "from" animation ends at the value the sprite had before, here full alpha, and not at
  // endValueFloat.
  EXPECT_FLOAT_EQ(sprite->color.a, 1.f);
}

TEST_F(TweenAnimationTest, ColourOfAnotherComponentAndDestroyingTheObjectKillsTheTween) {
  GameObject* spriteObject = CreateGameObject("Sprite");
  auto* sprite = spriteObject->AddComponent<AnimatedSprite>();
  TweenAnimation* a = nullptr;
  GameObject* go = Build([&](GameObject* g) {
    a = g->AddComponent<TweenAnimation>();
    a->animationType = AnimationType::Color;
    // The tween changes a component on another object but still ends with the object that holds
    // the animation.
    a->target = Engine::Ref(sprite);
    a->endValueColor = {0, 0, 0, 1};
    a->easeType = Ease::Linear;
    // Endless loops rule out a normal end, so only destroying the object can stop this tween.
    a->loops = -1;
    a->loopType = LoopType::Yoyo;
    a->isValid = true;
  });
  Run(2);
  EXPECT_FLOAT_EQ(sprite->color.r, 0.5f);
  TweenPtr t = a->tween;
  Destroy(go);
  Run(1);  // the last frame of the object
  EXPECT_FALSE(t->IsActive());
  // The value is read after the object's last frame, since that frame may still have moved the
  // colour. Two more frames must then leave it alone.
  float r = sprite->color.r;
  Run(2);
  EXPECT_FLOAT_EQ(sprite->color.r, r);
}

TEST_F(TweenAnimationTest, RelativeDelayLoopsIdAndIndependentUpdateReachTheTween) {
  TweenAnimation* a = nullptr;
  GameObject* go = Build([&](GameObject* g) {
    // The start must be in place before the tween is made: a relative move by 2 from x = 1 ends at
    // 3.
    g->transform().SetLocalPosition({1, 0, 0});
    a = MoveX(g, 2.f, 0.5f, "bounce");
    a->isRelative = true;
    a->delay = 0.25f;
    a->loops = 2;
    a->loopType = LoopType::Yoyo;
    a->isIndependentUpdate = true;
  });
  EXPECT_EQ(a->tween->id(), "bounce");
  EXPECT_EQ(a->tween->Loops(), 2);
  EXPECT_FLOAT_EQ(a->tween->Delay(), 0.25f);
  // Scaled time now stands still, so only a tween with independent update can move.
  Time::SetTimeScale(0);
  // Three frames are 0.75 s: 0.25 s of delay and one 0.5 s loop out to 3. The next two frames are
  // the yoyo loop back to 1.
  Run(3);
  EXPECT_FLOAT_EQ(X(go), 3.f);
  Run(2);
  EXPECT_FLOAT_EQ(X(go), 1.f);
}
