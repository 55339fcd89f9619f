/*
 * Checks sequences, which place tweens, pauses and callbacks on one timeline and drive them
 * together. Each test builds a sequence, then steps the frame loop in eighths of a second and
 * compares positions, scales and the logged callbacks with the times worked out from the timeline.
 * Parts have to be added before the first frame runs, because a running sequence takes no more.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frame_loop.h"
#include "platform/tween.h"

using namespace Engine;

namespace {
// An eighth of a second is exact in binary, and a part of 0.25 s takes exactly two frames.
constexpr float kSequenceFrame = 0.125f;

class TweenSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameLoop::Reset();
    Tweens::Init();
    go = CreateGameObject("Cell");
  }
  void TearDown() override { FrameLoop::Reset(); }
  void Run(int frames) { FrameLoop::RunFrames(frames, kSequenceFrame); }
  Transform& tr() { return go->transform(); }
  float sx() { return tr().localScale().x; }
  float x() { return tr().localPosition().x; }
  // The text is copied into the callback, which also keeps a pointer to the fixture. All callbacks
  // write to one list, so their order can be checked.
  TweenCallback Log(std::string what) {
    return [this, what] { calls.push_back(what); };
  }
  GameObject* go = nullptr;
  std::vector<std::string> calls;
};
}  // namespace

TEST_F(TweenSequenceTest, AppendedPartsRunOneAfterTheOtherAndTakeTheirStartWhenReached) {
  // A card flip: shrink, swap the face, grow back.
  auto seq = Tweens::Sequence();
  seq->Append(DOScale(tr(), Vector3(0, 1, 1), 0.25f)->SetEase(Ease::Linear))
      ->AppendCallback(Log("swap"))
      ->Append(DOScale(tr(), 1.f, 0.25f)->SetEase(Ease::Linear))
      ->OnComplete(Log("done"));
  EXPECT_FLOAT_EQ(seq->Duration(), 0.5f);
  EXPECT_EQ(Tweens::TotalActiveTweens(), 1);  // the parts belong to the sequence
  Run(1);
  EXPECT_FLOAT_EQ(sx(), 0.5f);
  EXPECT_TRUE(calls.empty());
  Run(1);
  EXPECT_FLOAT_EQ(sx(), 0.f);
  EXPECT_EQ(calls, (std::vector<std::string>{"swap"}));
  Run(1);
  EXPECT_FLOAT_EQ(sx(), 0.5f);  // grows from 0, where the first part left it
  Run(1);
  EXPECT_FLOAT_EQ(sx(), 1.f);
  EXPECT_EQ(calls, (std::vector<std::string>{"swap", "done"}));
  EXPECT_FALSE(seq->IsActive());
}

TEST_F(TweenSequenceTest, JoinInsertAndIntervals) {
  GameObject* star = CreateGameObject("Star");
  auto seq = Tweens::Sequence();
  // The pause covers 0 to 0.25 s and the move 0.25 to 0.75 s. Join starts the scale together with
  // the move, so it ends at 0.5 s. The two inserts use absolute times and don't make the sequence
  // longer.
  seq->AppendInterval(0.25f)
      ->Append(DOLocalMoveX(tr(), 2.f, 0.5f)->SetEase(Ease::Linear))
      ->Join(DOScale(tr(), 3.f, 0.25f)->SetEase(Ease::Linear))
      ->Insert(0.f, DOLocalMoveX(star->transform(), 1.f, 0.25f)->SetEase(Ease::Linear))
      ->InsertCallback(0.5f, Log("half"));
  EXPECT_FLOAT_EQ(seq->Duration(), 0.75f);
  Run(2);
  EXPECT_FLOAT_EQ(star->transform().localPosition().x, 1.f);
  EXPECT_FLOAT_EQ(x(), 0.f);
  Run(2);
  // At 0.5 s the move is halfway to 2, the scale is finished, and the callback placed at exactly
  // this time has run.
  EXPECT_FLOAT_EQ(x(), 1.f);
  EXPECT_FLOAT_EQ(sx(), 3.f);
  EXPECT_EQ(calls, (std::vector<std::string>{"half"}));
  Run(2);
  EXPECT_FLOAT_EQ(x(), 2.f);
}

TEST_F(TweenSequenceTest, DelaysOfPartsCountOnTheTimeline) {
  auto seq = Tweens::Sequence();
  seq->Append(DOLocalMoveX(tr(), 1.f, 0.25f)->SetEase(Ease::Linear)->SetDelay(0.25f));
  EXPECT_FLOAT_EQ(seq->Duration(), 0.5f);
  Run(2);
  EXPECT_FLOAT_EQ(x(), 0.f);
  Run(1);
  // After three frames, 0.375 s, the delay is over and half of the 0.25 s move is done.
  EXPECT_FLOAT_EQ(x(), 0.5f);
}

TEST_F(TweenSequenceTest, RestartLoopsRewindThePartsAndYoyoRunsThemBack) {
  auto seq = Tweens::Sequence();
  seq->Append(DOLocalMoveX(tr(), 1.f, 0.25f)->SetEase(Ease::Linear))
      ->Append(DOLocalMoveX(tr(), 3.f, 0.25f)->SetEase(Ease::Linear))
      ->AppendCallback(Log("end"))
      ->SetLoops(2, LoopType::Restart)
      ->OnStepComplete(Log("step"));
  Run(3);
  // At 0.375 s the second part is halfway from 1 to 3.
  EXPECT_FLOAT_EQ(x(), 2.f);
  EXPECT_TRUE(calls.empty());
  Run(2);  // over the end of the first loop: the parts start again from the beginning
  EXPECT_FLOAT_EQ(x(), 0.5f);
  // At the end of a loop the callback on the timeline runs before the step callback.
  EXPECT_EQ(calls, (std::vector<std::string>{"end", "step"}));
  Run(3);
  EXPECT_FLOAT_EQ(x(), 3.f);
  EXPECT_EQ(calls, (std::vector<std::string>{"end", "step", "end", "step"}));

  // The helpers tr() and x() read this pointer, so from here on they work on the new object.
  go = CreateGameObject("Second");
  auto yoyo = Tweens::Sequence();
  yoyo->Append(DOLocalMoveX(tr(), 1.f, 0.25f)->SetEase(Ease::Linear))->SetLoops(2, LoopType::Yoyo);
  Run(2);
  EXPECT_FLOAT_EQ(x(), 1.f);
  Run(1);
  EXPECT_FLOAT_EQ(x(), 0.5f);
  Run(1);
  EXPECT_FLOAT_EQ(x(), 0.f);
}

TEST_F(TweenSequenceTest, KillRewindAndCompleteActOnTheWhole) {
  int partKills = 0;
  // The test keeps its own handle on the part to see that it ends together with the sequence.
  auto part = DOLocalMoveX(tr(), 2.f, 0.5f)->SetEase(Ease::Linear)->OnKill([&] { ++partKills; });
  auto seq = Tweens::Sequence();
  // Auto-kill is off so that the sequence outlives its completion and can still be played
  // backwards.
  seq->Append(part)->SetAutoKill(false)->OnComplete(Log("complete"));
  part->Pause();  // the parts are driven by their sequence only
  Run(2);
  EXPECT_FLOAT_EQ(x(), 1.f);
  seq->Rewind();
  EXPECT_FLOAT_EQ(x(), 0.f);
  seq->Complete();
  EXPECT_FLOAT_EQ(x(), 2.f);
  EXPECT_EQ(calls, (std::vector<std::string>{"complete"}));
  seq->PlayBackwards();
  // Two frames back from the end at 0.5 s leave 0.25 s, half of the way to 2.
  Run(2);
  EXPECT_FLOAT_EQ(x(), 1.f);
  seq->Kill();
  EXPECT_FALSE(part->IsActive());
  EXPECT_EQ(partKills, 1);
}

TEST_F(TweenSequenceTest, NothingCanBeAddedOnceItRuns) {
  auto seq = Tweens::Sequence();
  seq->Append(DOLocalMoveX(tr(), 2.f, 0.5f));
  // The sequence starts in this frame, and after that Append leaves it unchanged: the late tween
  // stays on its own and the duration stays 0.5 s.
  Run(1);
  auto late = DOScale(tr(), 2.f, 0.5f);
  seq->Append(late);
  EXPECT_FALSE(late->IsSequenced());
  EXPECT_FLOAT_EQ(seq->Duration(), 0.5f);
}

TEST_F(TweenSequenceTest, ASequenceOfCallbacksOnlyRunsThemAtOnce) {
  auto seq = Tweens::Sequence();
  // Callbacks take no time, so the sequence has zero length. The first frame runs both in order,
  // completes it and kills it.
  seq->AppendCallback(Log("a"))->AppendCallback(Log("b"));
  Run(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(seq->IsActive());
}

TEST_F(TweenSequenceTest, ASequenceCanHoldAnotherSequence) {
  auto inner = Tweens::Sequence();
  inner->Append(DOLocalMoveX(tr(), 1.f, 0.25f)->SetEase(Ease::Linear))
      ->Append(DOLocalMoveX(tr(), 0.f, 0.25f)->SetEase(Ease::Linear));
  auto outer = Tweens::Sequence();
  // The pause ends at 0.25 s, the inner sequence runs as one part until 0.75 s, and the scale
  // fills the last 0.25 s.
  outer->AppendInterval(0.25f)->Append(inner)->Append(DOScale(tr(), 2.f, 0.25f)->SetEase(Ease::Linear));
  EXPECT_FLOAT_EQ(outer->Duration(), 1.f);
  Run(3);
  // At 0.375 s the inner sequence is 0.125 s in, halfway through its first move.
  EXPECT_FLOAT_EQ(x(), 0.5f);
  Run(3);
  EXPECT_FLOAT_EQ(x(), 0.f);
  // At 0.75 s the inner sequence has just brought x back to 0, and the scale has not moved yet.
  EXPECT_FLOAT_EQ(sx(), 1.f);
  Run(1);
  EXPECT_FLOAT_EQ(sx(), 1.5f);
  Run(1);
  EXPECT_FLOAT_EQ(sx(), 2.f);
  EXPECT_FALSE(outer->IsActive());
}
