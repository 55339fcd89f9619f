/*
 * Checks the tween library by stepping a frame loop by hand and reading the values that were
 * written. A test starts tweens on the fixture's object, mostly runs frames of 0.25 s, and
 * compares the target with what the ease gives for that time. Callbacks append to a list or raise
 * counters, which shows their order and number. Default ease, time scales and running tweens are
 * shared by all tests, so the fixture resets the loop and the library before and after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frame_loop.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "platform/tween.h"
#include "tests/support/ColourTarget.h"

using namespace Engine;

namespace {

// Frames of a quarter second: exact in binary, so elapsed times add up without rounding.
constexpr float kTweenStep = 0.25f;

using FakeSprite = EngineTesting::ColourTarget;

class FakeMaterial : public ITextureOffsetTarget {
 public:
  Vector2 offset;
  Vector2 GetTextureOffset() const override { return offset; }
  void SetTextureOffset(Vector2 o) override { offset = o; }
};

// Gives each test a new object and an empty call list. SetUp and TearDown do the same reset, so no
// tween or setting leaks in from an earlier test or out to a later one.
class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameLoop::Reset();
    Tweens::Init();
    go = CreateGameObject("Element");
  }
  void TearDown() override {
    FrameLoop::Reset();
    Tweens::Init();
  }
  void Run(int frames, float dt = kTweenStep) { FrameLoop::RunFrames(frames, dt); }
  // Looks up go on each call, so a test that puts another object in go moves and reads that one
  // from then on.
  Transform& tr() { return go->transform(); }
  float x() { return tr().localPosition().x; }

  GameObject* go = nullptr;
  std::vector<std::string> calls;
  // The callback copies the text but keeps a pointer to the fixture, so it may run only while the
  // fixture lives.
  TweenCallback Log(std::string what) {
    return [this, what] { calls.push_back(what); };
  }
};

}  // namespace

TEST_F(TweenTest, MovesOverItsDurationAndIsKilledAtTheEnd) {
  int completes = 0;
  auto t = DOLocalMove(tr(), {4, 0, 0}, 1.f)->SetEase(Ease::Linear)->OnComplete([&] { ++completes; });
  EXPECT_FLOAT_EQ(x(), 0.f);  // nothing moves before the first frame
  Run(2);
  EXPECT_FLOAT_EQ(x(), 2.f);
  EXPECT_TRUE(t->IsPlaying());
  EXPECT_FLOAT_EQ(t->Elapsed(), 0.5f);
  Run(2);
  EXPECT_FLOAT_EQ(x(), 4.f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(t->IsActive());  // auto-killed
  Run(4);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndCanBeChanged) {
  auto t = DOLocalMoveX(tr(), 1.f, 1.f);
  EXPECT_EQ(t->ease(), Ease::OutQuad);
  // OutQuad at half time is 1 - (1 - 0.5)^2 = 0.75, where a linear ease would give 0.5.
  Run(2);
  EXPECT_FLOAT_EQ(x(), 0.75f);

  Tweens::defaultEaseType = Ease::Linear;
  auto u = DOScale(tr(), 3.f, 1.f);
  EXPECT_EQ(u->ease(), Ease::Linear);
  Tweens::Init();
  EXPECT_EQ(Tweens::defaultEaseType, Ease::OutQuad);
}

TEST_F(TweenTest, CurveEaseFollowsTheCurve) {
  // The curve stays at 0 up to half time, so x is still 0 after 0.5 s, where a linear ease would
  // give 5.
  AnimationCurve late{Keyframe(0, 0), Keyframe(0.5f, 0), Keyframe(1, 1)};
  DOLocalMoveX(tr(), 10.f, 1.f)->SetEase(late);
  Run(2);
  EXPECT_FLOAT_EQ(x(), 0.f);
  Run(2);
  EXPECT_FLOAT_EQ(x(), 10.f);
}

TEST_F(TweenTest, LoopTypes) {
  struct Case {
    LoopType type;
    int loops;
    float at1_25;  // value after 1.25 s
    float atEnd;   // value once all loops ran
  };
  // At 1.25 s a tween is a quarter into its second loop: Restart gives 0.25, Yoyo runs back to 1 -
  // 0.25 = 0.75, and Incremental builds on the first loop, 1 + 0.25. An odd number of Yoyo loops
  // ends at 1, an even number at 0.
  const Case cases[] = {
      {LoopType::Restart, 3, 0.25f, 1.f},
      {LoopType::Yoyo, 3, 0.75f, 1.f},
      {LoopType::Yoyo, 2, 0.75f, 0.f},
      {LoopType::Incremental, 3, 1.25f, 3.f},
  };
  for (const auto& c : cases) {
    FrameLoop::Reset();
    go = CreateGameObject("Looped");
    int steps = 0, completes = 0;
    auto t = DOLocalMoveX(tr(), 1.f, 1.f)
                 ->SetEase(Ease::Linear)
                 ->SetLoops(c.loops, c.type)
                 ->OnStepComplete([&] { ++steps; })
                 ->OnComplete([&] { ++completes; });
    Run(5);
    EXPECT_FLOAT_EQ(x(), c.at1_25) << static_cast<int>(c.type) << " x" << c.loops;
    EXPECT_EQ(t->CompletedLoops(), 1);
    // Adds one second per loop to the 1.25 s already run, so the tween is past its end and surplus
    // steps or completions would show.
    Run(4 * c.loops);
    EXPECT_FLOAT_EQ(x(), c.atEnd) << static_cast<int>(c.type) << " x" << c.loops;
    EXPECT_EQ(steps, c.loops);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(t->IsActive());
  }
}

TEST_F(TweenTest, EndlessLoopsNeverCompleteAndIgnoreComplete) {
  int completes = 0, steps = 0;
  auto t = DOScale(tr(), 2.f, 1.f)
               ->SetEase(Ease::Linear)
               ->SetLoops(-1)
               ->OnStepComplete([&] { ++steps; })
               ->OnComplete([&] { ++completes; });
  EXPECT_TRUE(std::isinf(t->Duration()));
  // Ten loops and a quarter of the eleventh, from scale 1 towards 2: 1 + 0.25 = 1.25 after ten
  // steps.
  Run(41);  // 10.25 s
  EXPECT_FLOAT_EQ(tr().localScale().x, 1.25f);  // each loop starts again from scale 1
  EXPECT_EQ(steps, 10);
  t->Complete();
  EXPECT_TRUE(t->IsActive());
  EXPECT_TRUE(t->IsPlaying());
  EXPECT_EQ(completes, 0);
  t->Kill(true);  // completing has no effect; the kill still happens
  EXPECT_FALSE(t->IsActive());
  EXPECT_EQ(completes, 0);
}

TEST_F(TweenTest, KillWithoutCompleteStopsWhereItIsAndSkipsOnComplete) {
  auto t = DOLocalMoveX(tr(), 4.f, 1.f)
               ->SetEase(Ease::Linear)
               ->OnComplete(Log("complete"))
               ->OnKill(Log("kill"));
  Run(1);
  t->Kill();
  EXPECT_FLOAT_EQ(x(), 1.f);
  EXPECT_EQ(calls, (std::vector<std::string>{"kill"}));
  Run(4);
  EXPECT_FLOAT_EQ(x(), 1.f);
  // Everything on a killed tween does nothing.
  t->Restart();
  t->Complete();
  Run(2);
  EXPECT_FLOAT_EQ(x(), 1.f);
  EXPECT_EQ(calls.size(), 1u);
}

// Complete jumps to the end before any frame has run. The second tween starts from that 4, is
// killed with completion after one frame and lands on -4. Both times OnComplete comes before
// OnKill.
TEST_F(TweenTest, CompleteAndKillWithCompleteCallOnComplete) {
  auto a = DOLocalMoveX(tr(), 4.f, 1.f)->OnComplete(Log("a complete"))->OnKill(Log("a kill"));
  a->Complete();
  EXPECT_FLOAT_EQ(x(), 4.f);
  EXPECT_FALSE(a->IsActive());
  auto b = DOLocalMoveX(tr(), -4.f, 1.f)->OnComplete(Log("b complete"))->OnKill(Log("b kill"));
  Run(1);
  b->Kill(true);
  EXPECT_FLOAT_EQ(x(), -4.f);
  EXPECT_EQ(calls, (std::vector<std::string>{"a complete", "a kill", "b complete", "b kill"}));
}

TEST_F(TweenTest, WithoutAutoKillACompletedTweenStaysToBePlayedAgain) {
  int completes = 0;
  auto t = DOLocalMoveX(tr(), 2.f, 0.5f)->SetEase(Ease::Linear)->SetAutoKill(false)->OnComplete([&] { ++completes; });
  Run(3);
  EXPECT_TRUE(t->IsActive());
  EXPECT_TRUE(t->IsComplete());
  EXPECT_FALSE(t->IsPlaying());
  t->Complete();  // already complete: no second callback
  EXPECT_EQ(completes, 1);
  // One frame back is half of the 0.5 s, so x is 1. Restart then returns to the start and turns
  // the direction forward, and reaching the end again counts as a second completion.
  t->PlayBackwards();
  Run(1);
  EXPECT_FLOAT_EQ(x(), 1.f);
  t->Restart();
  EXPECT_FLOAT_EQ(x(), 0.f);
  EXPECT_FALSE(t->IsBackwards());
  Run(2);
  EXPECT_FLOAT_EQ(x(), 2.f);
  EXPECT_EQ(completes, 2);
}

TEST_F(TweenTest, FromTweensShowTheirStartAtOnce) {
  tr().SetLocalScale(1.f);
  // From swaps the roles: the given 0 becomes the start, written at once, and the current scale 1
  // becomes the end.
  auto t = DOScale(tr(), 0.f, 1.f)->SetEase(Ease::Linear)->From();
  EXPECT_FLOAT_EQ(tr().localScale().x, 0.f);
  EXPECT_TRUE(t->isFrom());
  Run(2);
  EXPECT_FLOAT_EQ(tr().localScale().x, 0.5f);
  Run(2);
  EXPECT_FLOAT_EQ(tr().localScale().x, 1.f);

  tr().SetLocalPosition({1, 0, 0});
  // With true the given value is an offset: the start is 1 + 2 = 3 and the end is the old position
  // 1.
  DOLocalMoveX(tr(), 2.f, 1.f)->SetEase(Ease::Linear)->From(true);
  EXPECT_FLOAT_EQ(x(), 3.f);
  Run(4);
  EXPECT_FLOAT_EQ(x(), 1.f);

  auto v = DOLocalMoveX(tr(), 5.f, 1.f)->SetEase(Ease::Linear);
  std::static_pointer_cast<FloatTweener>(v)->FromValue(3.f);
  EXPECT_FLOAT_EQ(x(), 3.f);
  Run(2);
  EXPECT_FLOAT_EQ(x(), 4.f);
}

TEST_F(TweenTest, RelativeAndDelayTakeTheStartWhenTheTweenStarts) {
  tr().SetLocalPosition({1, 0, 0});
  auto t = DOLocalMoveX(tr(), 2.f, 1.f)
               ->SetEase(Ease::Linear)
               ->SetRelative()
               ->SetDelay(0.5f)
               ->OnStart(Log("start"))
               ->OnPlay(Log("play"));
  Run(1);
  EXPECT_TRUE(calls.empty());
  tr().SetLocalPosition({10, 0, 0});  // moved during the delay
  // This frame uses up the 0.5 s delay exactly: the callbacks run and the start is read, but the
  // tween itself has no time yet, so x stays 10. The end becomes 10 + 2 = 12, not 1 + 2 = 3.
  Run(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "play"}));
  EXPECT_FLOAT_EQ(x(), 10.f);
  Run(2);
  EXPECT_FLOAT_EQ(x(), 11.f);
  EXPECT_FLOAT_EQ(t->Elapsed(), 0.5f);
  Run(2);
  EXPECT_FLOAT_EQ(x(), 12.f);
}

TEST_F(TweenTest, RestartAndRewindWithAndWithoutTheDelay) {
  auto t = DOLocalMoveX(tr(), 4.f, 1.f)->SetEase(Ease::Linear)->SetDelay(0.5f)->SetAutoKill(false);
  Run(4);
  EXPECT_FLOAT_EQ(x(), 2.f);
  t->Restart();  // waits the delay again
  EXPECT_FLOAT_EQ(x(), 0.f);
  Run(2);
  EXPECT_FLOAT_EQ(x(), 0.f);
  Run(1);
  EXPECT_FLOAT_EQ(x(), 1.f);
  t->Restart(false);
  Run(1);
  EXPECT_FLOAT_EQ(x(), 1.f);

  // Rewind goes to the start and pauses, so frames change nothing until Play is called.
  t->Rewind();
  EXPECT_FLOAT_EQ(x(), 0.f);
  EXPECT_FALSE(t->IsPlaying());
  Run(4);
  EXPECT_FLOAT_EQ(x(), 0.f);
  t->Play();
  Run(3);  // the delay counts again after a rewind with delay
  EXPECT_FLOAT_EQ(x(), 1.f);
  t->Rewind(false);
  t->Play();
  Run(1);
  EXPECT_FLOAT_EQ(x(), 1.f);
}

TEST_F(TweenTest, PlayBackwardsFlipAndTheBackwardsFlag) {
  auto t = DOLocalMoveX(tr(), 4.f, 1.f)->SetEase(Ease::Linear)->OnComplete(Log("complete"));
  Run(2);
  // Flip turns the direction without stopping: x falls from 2 to 1 in one frame, and the next Flip
  // brings it back to 2.
  t->Flip();
  EXPECT_TRUE(t->IsBackwards());
  EXPECT_TRUE(t->IsPlaying());
  Run(1);
  EXPECT_FLOAT_EQ(x(), 1.f);
  t->Flip();
  Run(1);
  EXPECT_FLOAT_EQ(x(), 2.f);
  t->PlayBackwards();
  Run(3);  // back at the start it stops, not completed and not killed
  EXPECT_FLOAT_EQ(x(), 0.f);
  EXPECT_TRUE(t->IsActive());
  EXPECT_FALSE(t->IsPlaying());
  EXPECT_FALSE(t->IsComplete());
  EXPECT_TRUE(calls.empty());
  t->PlayBackwards();  // nowhere to go
  EXPECT_FALSE(t->IsPlaying());
  t->PlayForward();
  Run(4);
  EXPECT_FLOAT_EQ(x(), 4.f);
  EXPECT_EQ(calls, (std::vector<std::string>{"complete"}));
}

// OnPlay runs at the first start and whenever a paused tween resumes, here by TogglePause and by
// Play, which makes three entries.
TEST_F(TweenTest, PauseTogglePauseAndOnPlay) {
  auto t = DOLocalMoveX(tr(), 4.f, 1.f)->SetEase(Ease::Linear)->OnPlay(Log("play"));
  Run(1);
  t->Pause();
  Run(2);
  EXPECT_FLOAT_EQ(x(), 1.f);
  t->TogglePause();
  EXPECT_TRUE(t->IsPlaying());
  Run(1);
  EXPECT_FLOAT_EQ(x(), 2.f);
  t->TogglePause();
  EXPECT_FALSE(t->IsPlaying());
  t->Pause();  // pausing twice stays paused
  EXPECT_FALSE(t->IsPlaying());
  t->Play();
  t->Play();  // and playing twice plays once
  EXPECT_EQ(calls, (std::vector<std::string>{"play", "play", "play"}));
}

TEST_F(TweenTest, GotoJumpsWithoutCallbacks) {
  int completes = 0;
  auto t = DOLocalMoveX(tr(), 4.f, 1.f)->SetEase(Ease::Linear)->SetLoops(2, LoopType::Yoyo)->OnComplete([&] {
    ++completes;
  });
  // 1.5 s is half way through the second loop, which Yoyo runs backwards, so x is 4 * (1 - 0.5) =
  // 2. Goto pauses the tween unless its second argument is true.
  t->Goto(1.5f);
  EXPECT_FLOAT_EQ(x(), 2.f);
  EXPECT_FALSE(t->IsPlaying());
  t->Goto(0.25f, true);
  EXPECT_FLOAT_EQ(x(), 1.f);
  Run(1);
  EXPECT_FLOAT_EQ(x(), 2.f);
  EXPECT_EQ(completes, 0);
}

// Two loops of 0.5 s fill the four frames. Each loop reports a step, the last one too, ahead of
// OnComplete and OnKill.
TEST_F(TweenTest, CallbackOrderOverALife) {
  DOLocalMoveX(tr(), 1.f, 0.5f)
      ->SetLoops(2)
      ->OnStart(Log("start"))
      ->OnPlay(Log("play"))
      ->OnStepComplete(Log("step"))
      ->OnComplete(Log("complete"))
      ->OnKill(Log("kill"));
  Run(4);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "play", "step", "step", "complete", "kill"}));
}

TEST_F(TweenTest, GameTimeScaleFreezesGameTimeTweensButNotIndependentOnes) {
  GameObject* other = CreateGameObject("Other");
  DOLocalMoveX(tr(), 4.f, 1.f)->SetEase(Ease::Linear);
  DOLocalMoveX(other->transform(), 4.f, 1.f)->SetEase(Ease::Linear)->SetUpdate(true);
  Time::SetTimeScale(0);
  Run(2);
  EXPECT_FLOAT_EQ(x(), 0.f);
  EXPECT_FLOAT_EQ(other->transform().localPosition().x, 2.f);
  Time::SetTimeScale(1);
  Run(1);
  EXPECT_FLOAT_EQ(x(), 1.f);
}

TEST_F(TweenTest, LibraryTimeScaleSlowsEveryTween) {
  GameObject* other = CreateGameObject("Other");
  DOLocalMoveX(tr(), 4.f, 1.f)->SetEase(Ease::Linear);
  DOLocalMoveX(other->transform(), 4.f, 1.f)->SetEase(Ease::Linear)->SetUpdate(true);
  // This scale also reaches tweens that ignore the game time scale: two frames count as 0.25 s, so
  // both stand at 1. The test leaves it at 0.5 and relies on the fixture's resets to restore it.
  Tweens::timeScale = 0.5f;
  Run(2);
  EXPECT_FLOAT_EQ(x(), 1.f);
  EXPECT_FLOAT_EQ(other->transform().localPosition().x, 1.f);
}

// A destroyed target ends the tween without running OnKill, which a call to Kill does run.
TEST_F(TweenTest, DestroyedTargetKillsTheTweenSilently) {
  int calls_ = 0;
  auto t = DOLocalMoveX(tr(), 4.f, 1.f)->OnComplete([&] { ++calls_; })->OnKill([&] { ++calls_; });
  Run(1);
  Destroy(go);
  Run(2);
  EXPECT_FALSE(t->IsActive());
  EXPECT_EQ(calls_, 0);
  t->Complete();  // the handle stays safe to use
  EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
}

TEST_F(TweenTest, DestroyedColourTargetKillsTheTween) {
  auto* sprite = go->AddComponent<FakeSprite>();
  auto fade = DOFade(*sprite, 0.f, 1.f)->SetEase(Ease::Linear);
  Run(2);
  EXPECT_FLOAT_EQ(sprite->color.a, 0.5f);
  // Only the component goes, not its game object, so the tween has to follow the component itself.
  Destroy(sprite);
  Run(2);  // destroyed at the end of the first frame
  EXPECT_FALSE(fade->IsActive());
  EXPECT_TRUE(go->IsAlive());
}

TEST_F(TweenTest, ColourAlphaAndTextureOffsetTweens) {
  auto* sprite = go->AddComponent<FakeSprite>();
  sprite->color = {1, 0, 0, 1};
  DOColor(*sprite, Color(0, 0, 1, 0.5f), 1.f)->SetEase(Ease::Linear);
  Run(2);
  EXPECT_FLOAT_EQ(sprite->color.r, 0.5f);
  EXPECT_FLOAT_EQ(sprite->color.b, 0.5f);
  EXPECT_FLOAT_EQ(sprite->color.a, 0.75f);
  // Otherwise the colour tween would go on writing alpha against the fade. The fade starts from
  // the 0.75 reached so far, so half its time gives 0.375.
  Tweens::Kill(sprite);
  DOFade(*sprite, 0.f, 0.5f)->SetEase(Ease::Linear);
  Run(1);
  EXPECT_FLOAT_EQ(sprite->color.a, 0.375f);
  EXPECT_FLOAT_EQ(sprite->color.r, 0.5f);  // the fade leaves the colour

  FakeMaterial mat;
  DOOffset(mat, {1, 2}, 1.f)->SetEase(Ease::Linear)->SetLoops(-1, LoopType::Yoyo);
  Run(6);
  EXPECT_FLOAT_EQ(mat.offset.x, 0.5f);
  EXPECT_FLOAT_EQ(mat.offset.y, 1.f);
}

TEST_F(TweenTest, RotationModes) {
  tr().SetRotation(350.f);
  // Fast goes 20 degrees up from 350 to 370, not 340 down to 10, so half way is 360, the same
  // angle as 0. DeltaAngle treats angles a full turn apart as equal.
  DORotate(tr(), 10.f, 1.f, RotateMode::Fast)->SetEase(Ease::Linear);
  Run(2);
  EXPECT_NEAR(Mathf::DeltaAngle(tr().rotation(), 0.f), 0.f, 1e-3f);  // the short way, through 0
  Run(2);
  EXPECT_NEAR(Mathf::DeltaAngle(tr().rotation(), 10.f), 0.f, 1e-3f);

  tr().SetRotation(0.f);
  DORotate(tr(), 720.f, 1.f, RotateMode::FastBeyond360)->SetEase(Ease::Linear);
  Run(2);
  EXPECT_NEAR(tr().rotation(), 360.f, 1e-3f);

  // The two-turn tween is only half done and would keep turning the parent, which would change the
  // child's world rotation checked below.
  Tweens::Kill(&tr());
  GameObject* child = CreateGameObject("Child", &tr());
  tr().SetRotation(90.f);
  child->transform().SetLocalRotation(0.f);
  DOLocalRotate(child->transform(), Vector3(0, 0, 180.f), 1.f, RotateMode::FastBeyond360)->SetEase(Ease::Linear);
  Run(2);
  EXPECT_NEAR(child->transform().localRotation(), 90.f, 1e-3f);
  EXPECT_NEAR(child->transform().rotation(), 180.f, 1e-3f);
}

TEST_F(TweenTest, WorldAndLocalMoves) {
  tr().SetPosition({10, 0, 0});
  GameObject* child = CreateGameObject("Child", &tr());
  child->transform().SetLocalPosition({0, 0, 0});
  // The goal is a world position: from 10 to 12 the child is at 11 half way, which is 1 relative
  // to its parent at 10.
  DOMove(child->transform(), {12, 2, 0}, 1.f)->SetEase(Ease::Linear);
  Run(2);
  EXPECT_FLOAT_EQ(child->transform().position().x, 11.f);
  EXPECT_FLOAT_EQ(child->transform().localPosition().x, 1.f);
  DOMoveY(tr(), 4.f, 0.5f)->SetEase(Ease::Linear);
  Run(2);
  EXPECT_FLOAT_EQ(tr().position().y, 4.f);
  DOLocalMove(tr(), {10.4f, 0, 0}, 0.25f, true);
  Run(1);
  EXPECT_FLOAT_EQ(tr().localPosition().x, 10.f);  // snapped to whole units
}

TEST_F(TweenTest, ValueTweensByGetterAndSetter) {
  float value = 2;
  Vector3 v;
  auto t = Tweens::To([&] { return value; }, [&](float f) { value = f; }, 6.f, 1.f)->SetEase(Ease::Linear);
  Tweens::To([&] { return v; }, [&](Vector3 n) { v = n; }, Vector3(2, 4, 0), 1.f)->SetEase(Ease::Linear);
  Run(2);
  EXPECT_FLOAT_EQ(value, 4.f);
  EXPECT_FLOAT_EQ(v.y, 2.f);
  int owner = 0;
  // The address of owner is the key here, so Kill finds this one tween and value stays at 4.
  t->SetTarget(&owner);
  EXPECT_EQ(Tweens::Kill(&owner), 1);
  Run(1);
  EXPECT_FLOAT_EQ(value, 4.f);
}

// Calls by target or id return how many tweens they changed. Here a and b have the first transform
// as target, c the second one and d the object itself, while a and c share an id.
TEST_F(TweenTest, ByTargetAndByIdOperations) {
  GameObject* other = CreateGameObject("Other");
  auto a = DOLocalMoveX(tr(), 4.f, 1.f)->SetEase(Ease::Linear)->SetId("pulse");
  auto b = DOScale(tr(), 2.f, 1.f)->SetEase(Ease::Linear);
  auto c = DOLocalMoveX(other->transform(), 4.f, 1.f)->SetEase(Ease::Linear)->SetId("pulse");
  auto d = DOScale(other->transform(), 2.f, 1.f)->SetTarget(other);

  EXPECT_EQ(Tweens::Pause(&tr()), 2);
  EXPECT_EQ(Tweens::Pause("pulse"), 1);  // a is paused already
  EXPECT_FALSE(c->IsPlaying());
  EXPECT_TRUE(Tweens::IsTweening(&tr()));
  EXPECT_FALSE(Tweens::IsTweening(&tr(), true));
  EXPECT_EQ(Tweens::TweensById("pulse").size(), 2u);
  EXPECT_EQ(Tweens::Play(&tr()), 2);
  // a and b were resumed and d was never paused; c still is.
  EXPECT_EQ(Tweens::TotalPlayingTweens(), 3);
  Run(2);
  EXPECT_EQ(Tweens::Complete("pulse"), 2);  // a, and c although it is paused
  EXPECT_FALSE(c->IsActive());
  EXPECT_EQ(Tweens::Kill(other), 1);  // only the tween given that object as target
  EXPECT_FALSE(d->IsActive());
  // Only b is left. True completes it first, so the scale ends at 2 and not at the 1.5 reached so
  // far.
  EXPECT_EQ(Tweens::Kill(&tr(), true), 1);
  EXPECT_FLOAT_EQ(tr().localScale().x, 2.f);
  EXPECT_EQ(Tweens::TotalActiveTweens(), 0);
  EXPECT_EQ(Tweens::Kill(static_cast<GameObject*>(nullptr)), 0);
}

TEST_F(TweenTest, CallbacksMayKillOrStartTweens) {
  // A leg that starts the next leg when it completes, endlessly, as a shuttle does.
  std::function<void(float)> leg = [&](float to) {
    // The value to is copied because the parameter is gone when the callback runs; leg is captured
    // by reference and must exist whenever a leg completes. A leg started inside a completion
    // moves from the next frame on.
    DOLocalMoveX(tr(), to, 0.5f)->SetEase(Ease::Linear)->OnComplete([&, to] { leg(to > 0 ? 0.f : 2.f); });
  };
  leg(2.f);
  Run(2);
  EXPECT_FLOAT_EQ(x(), 2.f);
  Run(1);
  EXPECT_FLOAT_EQ(x(), 1.f);
  Run(1);
  EXPECT_FLOAT_EQ(x(), 0.f);
  EXPECT_EQ(Tweens::TotalActiveTweens(), 1);

  TweenPtr self;
  // The callback reads self when it runs, after the assignment, so self is declared first. The
  // first loop ends on the fourth frame, where the tween kills itself from inside its own
  // callback.
  self = DOScale(tr(), 2.f, 1.f)->SetLoops(-1)->OnStepComplete([&] { self->Kill(); });
  Run(5);
  EXPECT_FALSE(self->IsActive());
}

TEST_F(TweenTest, ReplacingAHeldTweenKillsTheOldOneWhereItIs) {
  TweenPtr held;
  int completes = 0;
  ReplaceTween(held, DOLocalMoveX(tr(), 4.f, 1.f)->SetEase(Ease::Linear)->OnComplete([&] { ++completes; }));
  Run(1);
  TweenPtr first = held;
  // Kills the tween held so far without completing it, then stores the new one, so x stays at 4 *
  // 0.25 = 1.
  ReplaceTween(held, DOScale(tr(), 2.f, 1.f));
  EXPECT_FALSE(first->IsActive());
  EXPECT_TRUE(held->IsActive());
  Run(4);
  EXPECT_FLOAT_EQ(x(), 1.f);
  EXPECT_EQ(completes, 0);
}

TEST_F(TweenTest, RuntimeResetEndsEveryTweenWithoutCallbacks) {
  int calls_ = 0;
  auto t = DOLocalMoveX(tr(), 4.f, 1.f)->OnKill([&] { ++calls_; })->OnComplete([&] { ++calls_; });
  Run(1);
  FrameLoop::Reset();
  EXPECT_FALSE(t->IsActive());
  EXPECT_EQ(calls_, 0);
  // The library keeps working after a reset.
  go = CreateGameObject("Again");
  DOLocalMoveX(tr(), 4.f, 1.f)->SetEase(Ease::Linear);
  Run(2);
  EXPECT_FLOAT_EQ(x(), 2.f);
}

TEST_F(TweenTest, AThrowingCallbackIsLoggedAndTheTweenGoesOn) {
  Engine::Log::Capture cap;
  // The exception leaves the callback on the first frame; it ends up in the log, and the tween
  // still arrives at 4 on the second frame.
  auto t = DOLocalMoveX(tr(), 4.f, 0.5f)->SetEase(Ease::Linear)->OnStart([] { throw std::runtime_error("boom"); });
  Run(2);
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "boom"));
  EXPECT_FLOAT_EQ(x(), 4.f);
}

TEST_F(TweenTest, ZeroDurationCompletesOnTheFirstFrame) {
  int completes = 0;
  DOLocalMoveX(tr(), 3.f, 0.f)->OnComplete([&] { ++completes; });
  EXPECT_FLOAT_EQ(x(), 0.f);
  Run(1);
  EXPECT_FLOAT_EQ(x(), 3.f);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, ShakesStayWithinTheirStrengthAndEndWhereTheyStarted) {
  tr().SetLocalPosition({5, 5, 0});
  tr().SetLocalRotation(30.f);
  Tweens::SetRandomSeed(7);
  DOShakePosition(tr(), 1.f, Vector3(0.5f, 0.5f, 0.f), 10, 90);
  DOShakeRotation(tr(), 1.f, 25.f, 10, 10)->SetLoops(2)->SetEase(Ease::InOutQuart);
  bool moved = false;
  // 30 frames cover the whole position shake and the first of two rotation loops. Each frame is
  // held against the strength, with a small margin for rounding.
  for (int i = 0; i < 30; ++i) {
    FrameLoop::Frame(1.f / 30.f);
    Vector3 p = tr().localPosition();
    EXPECT_LE(std::fabs(p.x - 5), 0.5f + 1e-4f);
    EXPECT_LE(std::fabs(p.y - 5), 0.5f + 1e-4f);
    EXPECT_LE(std::fabs(tr().localRotation() - 30.f), 25.f + 1e-3f);
    // Without this, a shake that never moves would pass.
    if (std::fabs(p.x - 5) > 0.05f) moved = true;
  }
  EXPECT_TRUE(moved);
  Run(12);
  EXPECT_NEAR(tr().localPosition().x, 5.f, 1e-4f);
  EXPECT_NEAR(tr().localPosition().y, 5.f, 1e-4f);
  EXPECT_NEAR(tr().localRotation(), 30.f, 1e-3f);
}

TEST_F(TweenTest, PunchGoesOutByThePunchFirstAndComesBack) {
  tr().SetLocalScale(1.f);
  // vibrato 3: out to the punch, back by -elasticity, out again, home; four equal legs.
  DOPunchScale(tr(), Vector3(0.4f, 0.4f, 0.4f), 1.f, 3, 0.5f)->SetEase(Ease::Linear);
  // The first quarter ends at the full punch, 1 + 0.4 = 1.4; the second lands on the other side of
  // 1.
  Run(1);
  EXPECT_FLOAT_EQ(tr().localScale().x, 1.4f);
  Run(1);
  EXPECT_LT(tr().localScale().x, 1.f);
  Run(2);
  EXPECT_FLOAT_EQ(tr().localScale().x, 1.f);
}

// The frame that builds the scene gives the new tween none of its time, so x is still 0 after it;
// the next frame counts in full, 4 * 0.25 = 1.
TEST_F(TweenTest, ATweenMadeWhileASceneLoadsStartsOnTheNextFrame) {
  SceneManager::Register("TweenScene", -1, [] {
    GameObject* g = CreateGameObject("Loaded");
    DOLocalMoveX(g->transform(), 4.f, 1.f)->SetEase(Ease::Linear);
  });
  SceneManager::LoadScene("TweenScene");
  Run(1);  // the scene is built at the start of this frame
  GameObject* loaded = FindGameObject("Loaded");
  ASSERT_NE(loaded, nullptr);
  EXPECT_FLOAT_EQ(loaded->transform().localPosition().x, 0.f);
  Run(1);
  EXPECT_FLOAT_EQ(loaded->transform().localPosition().x, 1.f);
}

// Pointers to one sprite through different bases can hold different addresses, yet each must find
// the same two tweens. Kill counts both although they are paused.
TEST_F(TweenTest, ATargetIsTheSameThroughAnyOfItsBases) {
  auto* sprite = go->AddComponent<FakeSprite>();
  auto a = DOFade(*sprite, 0.f, 1.f);
  auto b = DOColor(*sprite, Color(0, 0, 0, 1), 1.f);
  EXPECT_TRUE(Tweens::IsTweening(static_cast<Component*>(sprite)));
  EXPECT_EQ(Tweens::Pause(static_cast<IColorTarget*>(sprite)), 2);
  EXPECT_EQ(Tweens::Kill(sprite), 2);
  EXPECT_FALSE(a->IsActive());
  EXPECT_FALSE(b->IsActive());
}
