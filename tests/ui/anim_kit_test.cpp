/*
 * Runs tween animations frame by frame and checks how the managers that started them count those
 * runs and announce their end. The usual path is that an EditorEvent binds DOERestart of some
 * animations, a manager's execut fires it, and the test then steps the loop and reads
 * CountOfPlayingDOE, OnComplete and the object's scale. An animation holds its manager as a
 * source, set by execut or SetSource, and that link decides whose count changes. Scale serves as
 * the visible result throughout: 1 is the untouched object and 2 the end of the standard test
 * animation.
 */
#include <gtest/gtest.h>

#include "platform/frame_loop.h"
#include "platform/log.h"
#include "platform/time.h"
#include "tests/support/GameFixture.h"
#include "ui/anim/DOEOpeningClosing.h"

using namespace DOE;
using Engine::GameObject;
using Engine::Vector3;

namespace {

class AnimKitTest : public DH::Testing::GameTest {
 protected:
  static constexpr float kFrame = 1.f / 60;

  // A scale animation of its own object to 2 over `duration` seconds, not auto-killed.
  DOEAnimation* Anim(GameObject* go, float duration, const std::string& id = "") {
    auto* a = go->AddComponent<DOEAnimation>();
    a->animationType = Engine::AnimationType::Scale;
    a->optionalBool0 = true;
    a->endValueFloat = 2;
    a->duration = duration;
    a->easeType = Engine::Ease::Linear;
    // The tween has to outlive its end, because tests restart it or read its state afterwards.
    a->autoKill = false;
    a->autoPlay = false;
    a->id = id;
    a->isValid = true;
    return a;
  }
  GameObject* Object(const std::string& name) { return Engine::CreateGameObject(name); }
  // An animation made as a scene builder makes it: its fields are set before it wakes up.
  template <class F>
  DOEAnimation* Built(F make) {
    // Waking is held back until EndBuild, so whatever make() sets, autoPlay included, is already
    // in place when the animation first acts on it.
    rt().BeginBuild();
    DOEAnimation* a = make();
    rt().EndBuild();
    return a;
  }
  // Adding 0.5 rounds to the nearest whole frame; a bare cast could lose a frame when the division
  // lands just under an integer. 0.25 s gives 15 frames and 0.35 s gives 21.
  void Seconds(float s) { rt().RunFrames(static_cast<int>(s / kFrame + 0.5f), kFrame); }
};

TEST_F(AnimKitTest, ManagerCountsEveryRunAndCompletesAfterTheLongestOne) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  auto* manager = Object("manager")->AddComponent<DOEExecutorComponent>();
  GameObject* a = Object("a");
  GameObject* b = Object("b");
  GameObject* c = Object("c");
  DOEAnimation* anims[3] = {Anim(a, 0.2f), Anim(b, 0.5f), Anim(c, 0.3f)};
  Engine::EditorEvent ev;
  for (auto* x : anims) ev.Add(x, "DOERestart", &DOEAnimation::DOERestart);
  int completions = 0;
  subs += manager->OnComplete.Subscribe([&] {
    ++completions;
    // Every tween is already at its end when the manager hears of the last one.
    for (auto* x : anims) EXPECT_FLOAT_EQ(x->transform().localScale().x, 2.f);
  });

  manager->execut(ev);
  EXPECT_EQ(manager->CountOfPlayingDOE(), 3);
  EXPECT_TRUE(manager->IsPlaying());
  // The runs last 0.2, 0.5 and 0.3 s and the checks fall at 0.25, 0.45 and 0.55 s, so one run ends
  // before each check and the count goes 2, 1, 0. Completion must come only with the last.
  Seconds(0.25f);
  EXPECT_EQ(manager->CountOfPlayingDOE(), 2);
  Seconds(0.2f);
  EXPECT_EQ(manager->CountOfPlayingDOE(), 1);
  EXPECT_EQ(completions, 0);
  Seconds(0.1f);
  EXPECT_EQ(manager->CountOfPlayingDOE(), 0);
  EXPECT_EQ(completions, 1);
}

TEST_F(AnimKitTest, RestartUnderSameManagerKeepsCountAndAnotherManagerTakesTheRunOver) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  auto* first = Object("first")->AddComponent<DOEExecutorComponent>();
  auto* second = Object("second")->AddComponent<DOEExecutorComponent>();
  DOEAnimation* anim = Anim(Object("a"), 1.0f);
  Engine::EditorEvent ev;
  ev.Add(anim, "DOERestart", &DOEAnimation::DOERestart);
  int firstDone = 0;
  subs += first->OnComplete.Subscribe([&] { ++firstDone; });

  first->execut(ev);
  Seconds(0.3f);
  first->execut(ev);  // same manager: still one run, the end comes after the time already run
  EXPECT_EQ(first->CountOfPlayingDOE(), 1);
  // The new end is due 0.3 s after the restart, the time the tween had already run, and not after
  // its full 1.0 s. That is 0.6 s from the first start, inside this wait, which reaches 0.65 s.
  Seconds(0.35f);
  EXPECT_EQ(firstDone, 1);
  EXPECT_EQ(first->CountOfPlayingDOE(), 0);

  first->execut(ev);
  Seconds(0.1f);
  second->execut(ev);  // the run moves to the second manager
  EXPECT_EQ(first->CountOfPlayingDOE(), 0);
  // Losing its only run brings the first manager to zero, and that counts as a completion even
  // though the tween itself is still going.
  EXPECT_EQ(firstDone, 2);
  EXPECT_EQ(second->CountOfPlayingDOE(), 1);
}

TEST_F(AnimKitTest, PlayOfAnIdleAnimationTellsNoManagerAndRestartOfAnInactiveOneJumpsToTheEnd) {
  auto* manager = Object("manager")->AddComponent<DOEExecutorComponent>();
  DOEAnimation* anim = Built([&] { return Anim(Object("a"), 0.5f); });
  anim->SetSource(manager);
  // Unlike DOERestart, a plain play starts the tween without reporting to the source that was just
  // set.
  anim->DOEPlay();
  EXPECT_EQ(manager->CountOfPlayingDOE(), 0);
  EXPECT_TRUE(anim->tween && anim->tween->IsPlaying());

  GameObject* hidden = Object("hidden");
  DOEAnimation* off = Anim(hidden, 0.5f);
  hidden->SetActive(false);
  off->SetSource(manager);
  off->DOERestart();
  EXPECT_EQ(manager->CountOfPlayingDOE(), 0);
  // No frame is run in this test, so a scale of 2 can only come from the restart call itself.
  EXPECT_FLOAT_EQ(hidden->transform().localScale().x, 2.f);
}

TEST_F(AnimKitTest, StopAtZeroWritesTheErrorAndKeepsTheCountAtZero) {
  // The capture must exist before the calls below, or their errors would not be recorded.
  Engine::Log::Capture cap;
  auto* manager = Object("manager")->AddComponent<DOEExecutorComponent>();
  manager->DOEStoped(nullptr);
  EXPECT_EQ(manager->CountOfPlayingDOE(), 0);
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error,
                           "DOEExecutorComponent.DOEStoped : CountOfPlayingDOE is less than or equal to 0. Manager["));
  auto* oc = Object("oc")->AddComponent<DOEOpeningClosing>();
  oc->DOEStoped(nullptr);
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "DOEOpeningClosing.DOEStoped : CountOfPlayingDOE is less than"));
}

TEST_F(AnimKitTest, ActionAfterCreationTable) {
  struct Case {
    DOEAnimation::TypesOfActions action;
    bool from;
    float scale;
  };
  // Rewind shows the object without the end value, Complete at the end value, whatever isFrom says.
  const Case cases[] = {{DOEAnimation::TypesOfActions::Rewind, false, 1},
                        {DOEAnimation::TypesOfActions::Rewind, true, 1},
                        {DOEAnimation::TypesOfActions::Complete, false, 2},
                        {DOEAnimation::TypesOfActions::Complete, true, 2}};
  for (const Case& c : cases) {
    // The action is applied as the animation is created, so it and isFrom have to be set before
    // EndBuild. No frames follow and autoPlay is off, so the scale read is exactly what the action
    // left.
    Engine::FrameLoop::BeginBuild();
    GameObject* go = Object("a");
    DOEAnimation* a = Anim(go, 0.5f);
    a->ActionAfterCreation = c.action;
    a->isFrom = c.from;
    Engine::FrameLoop::EndBuild();
    EXPECT_FLOAT_EQ(go->transform().localScale().x, c.scale) << static_cast<int>(c.action) << " from " << c.from;
  }
}

TEST_F(AnimKitTest, OpeningClosingStates) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  // Without open or close animations the object is only shown or hidden; nothing completes.
  auto* plain = Object("plain")->AddComponent<DOEOpeningClosing>();
  int plainDone = 0;
  subs += plain->OnComplete.Subscribe([&] { ++plainDone; });
  // Hidden first, so that Open has a visible effect to check.
  plain->gameObject().SetActive(false);
  plain->Open();
  EXPECT_TRUE(plain->gameObject().activeSelf());
  plain->Close();
  EXPECT_FALSE(plain->gameObject().activeSelf());
  EXPECT_EQ(plainDone, 0);

  // A close with no bindings completes at once and leaves the object up.
  auto* empty = Object("empty")->AddComponent<DOEOpeningClosing>();
  empty->HasOnClose = true;
  int emptyDone = 0;
  subs += empty->OnComplete.Subscribe([&] { ++emptyDone; });
  empty->Close();
  EXPECT_EQ(emptyDone, 1);
  EXPECT_TRUE(empty->gameObject().activeSelf());
  EXPECT_TRUE(empty->IsClosing());

  // Close during opening: the object goes only when the open and the close runs have all ended.
  GameObject* root = Object("dialog");
  GameObject* content = Engine::CreateGameObject("content", &root->transform());
  DOEAnimation* open = Anim(content, 0.6f, "open");
  DOEAnimation* close = Anim(content, 0.2f, "close");
  auto* oc = root->AddComponent<DOEOpeningClosing>();
  oc->HasOnOpen = oc->HasOnClose = true;
  oc->OnOpen.Add(open, "DOERestart", &DOEAnimation::DOERestart);
  oc->OnClose.Add(close, "DOERestart", &DOEAnimation::DOERestart);
  oc->Open();
  EXPECT_TRUE(oc->IsOpening());
  Seconds(0.1f);
  oc->Close();
  EXPECT_TRUE(oc->IsClosing());
  EXPECT_FALSE(oc->IsOpening());
  EXPECT_EQ(oc->CountOfPlayingDOE(), 2);
  // The open run spans 0 to 0.6 s and the close run 0.1 to 0.3 s. This check falls at 0.35 s, with
  // only the open run left; the next falls at 0.7 s, after both.
  Seconds(0.25f);
  EXPECT_TRUE(root->activeSelf());  // the open run is still counted
  Seconds(0.35f);
  EXPECT_FALSE(root->activeSelf());
  EXPECT_FALSE(oc->IsClosing());
}

TEST_F(AnimKitTest, RealTimeAnimationsEndWhileGameTimeStandsStill) {
  auto* manager = Object("manager")->AddComponent<DOEExecutorComponent>();
  DOEAnimation* gameTime = Anim(Object("a"), 0.2f);
  DOEAnimation* realTime = Anim(Object("b"), 0.2f);
  realTime->isIndependentUpdate = true;
  Engine::EditorEvent ev;
  ev.Add(gameTime, "DOERestart", &DOEAnimation::DOERestart);
  ev.Add(realTime, "DOERestart", &DOEAnimation::DOERestart);
  Engine::Time::SetTimeScale(0);
  manager->execut(ev);
  Seconds(0.5f);
  EXPECT_EQ(manager->CountOfPlayingDOE(), 1);  // the game-time run waits
  EXPECT_FLOAT_EQ(realTime->transform().localScale().x, 2.f);
  Engine::Time::SetTimeScale(1);
  // The waiting run still has its whole 0.2 s to go once time moves again, so 0.3 s is enough to
  // end it.
  Seconds(0.3f);
  EXPECT_EQ(manager->CountOfPlayingDOE(), 0);
}

TEST_F(AnimKitTest, SleepAndPlayByIdParsesItsTextAndPausesMeanwhile) {
  DOEAnimation* a = Built([&] {
    DOEAnimation* made = Anim(Object("a"), 0.2f, "pop");
    made->autoPlay = true;
    return made;
  });
  rt().RunFrames(1, kFrame);
  // The text holds the id, a semicolon and the delay in seconds.
  a->DOESleepAndPlayById(std::string("pop;0.5"));
  // This check is the one that proves the pause: by 0.4 s a 0.2 s tween would have stopped playing
  // anyway. The later checks fall at 0.4 and 0.55 s, either side of the 0.5 s delay.
  EXPECT_FALSE(a->tween->IsPlaying());
  Seconds(0.4f);
  EXPECT_FALSE(a->tween->IsPlaying());
  Seconds(0.15f);
  EXPECT_TRUE(a->tween->IsPlaying());
}

TEST_F(AnimKitTest, FlipWithoutARunStillForcesTheEndLaterAndSetTweenKillsTheHeldOne) {
  DOEAnimation* a = Built([&] {
    DOEAnimation* made = Anim(Object("a"), 0.3f);
    made->autoPlay = true;
    return made;
  });
  rt().RunFrames(1, kFrame);
  Seconds(0.1f);
  a->DOEFlip();
  EXPECT_TRUE(a->tween->IsBackwards());
  // Long enough for the tween to run back the 0.1 s or so it had played and for the forced end to
  // follow. That end must respect the direction: forcing the forward end would leave the scale at
  // 2.
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(a->transform().localScale().x, 1.f);  // back at the start: the rewound end

  Engine::TweenPtr held = Engine::DOScale(a->transform(), 3.f, 1.f);
  // SetTween replaces the pointer in held, so a second reference is needed to look at the killed
  // tween.
  Engine::TweenPtr old = held;
  DOEAnimation::SetTween(held, Engine::DOScale(a->transform(), 4.f, 1.f));
  EXPECT_FALSE(old->IsActive());
  EXPECT_TRUE(held->IsActive());
}

TEST_F(AnimKitTest, PlainExecutorReportsItsFirstRunToItsOwnManagerAndCopyFieldsSharesEvents) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  auto* outer = Object("outer")->AddComponent<DOEExecutorComponent>();
  DOEExecutor inner("inner");
  DOEAnimation* a = Anim(Object("a"), 0.2f);
  DOEAnimation* b = Anim(Object("b"), 0.4f);
  Engine::EditorEvent ev;
  ev.Add(a, "DOERestart", &DOEAnimation::DOERestart);
  ev.Add(b, "DOERestart", &DOEAnimation::DOERestart);
  int innerDone = 0;
  subs += inner.OnComplete.Subscribe([&] { ++innerDone; });
  // The source must be set before execut, since the outer manager is told when the first inner run
  // starts.
  inner.SetSource(outer);
  inner.execut(ev);
  EXPECT_EQ(inner.CountOfPlayingDOE(), 2);
  EXPECT_EQ(outer->CountOfPlayingDOE(), 1);  // told once, at the first run
  Seconds(0.5f);
  EXPECT_EQ(inner.CountOfPlayingDOE(), 0);
  EXPECT_EQ(innerDone, 1);

  // The duration of 9 differs from the source's 0.2, so the copy is recognisable.
  DOEAnimation* copy = Anim(Object("copy"), 9.f);
  a->hasOnComplete = true;
  a->onComplete.AddBinding(nullptr, "note", [] {});
  a->id = "pulse";
  DOEAnimation::CopyFields(a, copy);
  EXPECT_EQ(copy->id, "pulse");
  EXPECT_FLOAT_EQ(copy->duration, 0.2f);
  EXPECT_TRUE(copy->hasOnComplete);
  EXPECT_TRUE(copy->onComplete.SharesWith(a->onComplete));
  // The id comes from the source, while the name remains that of the copy's own object.
  EXPECT_NE(copy->ExecutableText().find("name:copy; type:DOEAnimation; id:pulse; activeSelf:True"), std::string::npos);
}

TEST_F(AnimKitTest, ByIdOperationsHandTheManagerToTheMatchingAnimationOnly) {
  auto* manager = Object("manager")->AddComponent<DOEExecutorComponent>();
  GameObject* go = Object("panel");
  DOEAnimation* first = Anim(go, 0.3f, "in");
  DOEAnimation* second = Anim(go, 0.3f, "out");
  first->SetSource(manager);
  // Called on the animation whose id is "in", this starts only its neighbour "out" on the same
  // object. The source moves along with the call, which leaves the caller without one.
  first->DOERestartById("out");
  EXPECT_EQ(manager->CountOfPlayingDOE(), 1);
  EXPECT_TRUE(second->controller().IsPlaying());
  EXPECT_FALSE(first->controller().IsPlaying());
  EXPECT_EQ(first->Source(), nullptr);
  first->SetSource(manager);
  first->DOERestartById("missing");  // nothing matches: the source stays cleared
  EXPECT_EQ(first->Source(), nullptr);
  EXPECT_EQ(manager->CountOfPlayingDOE(), 1);
  // Only "out" has been started by now; the flip answers true for its id and false for "in".
  EXPECT_TRUE(first->DOEFlipDOETweensAllById("out"));
  EXPECT_FALSE(first->DOEFlipDOETweensAllById("in"));
}

}  // namespace
