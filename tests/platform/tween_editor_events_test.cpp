/*
 * Checks an event that holds a list of bindings, each with a target, a method name and fixed
 * arguments. The lamps write each call to one shared list, so a test can compare the calls and
 * their order after Invoke. Targets that are destroyed drop out of the calls but not out of the
 * count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/editor_events.h"
#include "platform/frame_loop.h"

using namespace Engine;

namespace {
// Shared by all lamps and outside the fixture, so SetUp has to empty it before each test.
std::vector<std::string> g_editorCalls;

class Lamp : public Component {
 public:
  void TurnOn() { g_editorCalls.push_back(name() + ".TurnOn"); }
  void SetLevel(int level) { g_editorCalls.push_back(name() + ".SetLevel(" + std::to_string(level) + ")"); }
  void SetLabel(const std::string& s) { g_editorCalls.push_back(name() + ".SetLabel(" + s + ")"); }
  // Returns a value to show that such a method can be bound as well.
  bool Toggle() {
    g_editorCalls.push_back(name() + ".Toggle");
    return true;
  }
};

class EditorEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameLoop::Reset();
    g_editorCalls.clear();
    a = CreateGameObject("A")->AddComponent<Lamp>();
    b = CreateGameObject("B")->AddComponent<Lamp>();
  }
  void TearDown() override { FrameLoop::Reset(); }
  Lamp* a = nullptr;
  Lamp* b = nullptr;
};
}  // namespace

TEST_F(EditorEventTest, InvokesBindingsInOrderWithTheirFixedArguments) {
  EditorEvent ev;
  ev.Add(b, "SetLevel", &Lamp::SetLevel, 3);
  ev.Add(a, "TurnOn", &Lamp::TurnOn);
  ev.Add(b, "Toggle", &Lamp::Toggle);
  ev.Add(a, "SetLabel", &Lamp::SetLabel, std::string("on"));
  ev.Invoke();
  EXPECT_EQ(g_editorCalls, (std::vector<std::string>{"B.SetLevel(3)", "A.TurnOn", "B.Toggle", "A.SetLabel(on)"}));
  ASSERT_EQ(ev.GetPersistentEventCount(), 4);
  EXPECT_EQ(ev.GetPersistentTarget(0), b);
  EXPECT_EQ(ev.GetPersistentTarget(1), a);
  EXPECT_EQ(ev.GetPersistentMethodName(2), "Toggle");
  // An index outside 0 to 3 gives a null target or an empty name and doesn't fail.
  EXPECT_EQ(ev.GetPersistentTarget(4), nullptr);
  EXPECT_EQ(ev.GetPersistentTarget(-1), nullptr);
  EXPECT_EQ(ev.GetPersistentMethodName(9), "");
}

TEST_F(EditorEventTest, DestroyedTargetsAreSkippedButStillCounted) {
  EditorEvent ev;
  ev.Add(a, "TurnOn", &Lamp::TurnOn);
  ev.Add(b, "TurnOn", &Lamp::TurnOn);
  // A binding made without a target still runs, while one whose target was destroyed is skipped,
  // although both report a null target.
  ev.AddBinding(nullptr, "Log", [] { g_editorCalls.push_back("free"); });
  Destroy(&a->gameObject());
  // The object is gone only after a frame has run.
  FrameLoop::RunFrames(1);
  ev.Invoke();
  EXPECT_EQ(g_editorCalls, (std::vector<std::string>{"B.TurnOn", "free"}));
  EXPECT_EQ(ev.GetPersistentEventCount(), 3);
  EXPECT_EQ(ev.GetPersistentTarget(0), nullptr);
}

TEST_F(EditorEventTest, CopiesShareTheirBindingsAndChangesDuringInvokeWaitForTheNext) {
  EditorEvent ev;
  EditorEvent same = ev;
  EXPECT_TRUE(same.SharesWith(ev));
  ev.AddBinding(a, "Grow", [&] {
    g_editorCalls.push_back("grow");
    // This adds to the list that is being invoked. The first Invoke runs only "grow"; the second
    // runs "grow" and the one lamp call added before, while the call it adds itself waits again.
    same.Add(b, "TurnOn", &Lamp::TurnOn);
  });
  EXPECT_EQ(same.GetPersistentEventCount(), 1);
  same.Invoke();
  EXPECT_EQ(g_editorCalls, (std::vector<std::string>{"grow"}));
  ev.Invoke();
  EXPECT_EQ(g_editorCalls, (std::vector<std::string>{"grow", "grow", "B.TurnOn"}));
  EXPECT_FALSE(EditorEvent().SharesWith(ev));
}
