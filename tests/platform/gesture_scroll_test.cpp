// Touch gestures (pan with velocity, flick), the click that a drag must not give, presses that
// parents hear from their children, and the scrollable area that follows, carries on and springs
// back. Every touch goes through the engine's scripted input and the frame loop at 60 frames per
// second; without a renderer the screen is 1280 x 720 (one pixel of movement is one threshold
// pixel) and world (0, 0) is screen (640, 360).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/gestures.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/render.h"
#include "platform/scroll.h"
#include "tests/support/TouchTest.h"

using namespace Engine;

namespace {

using EngineTesting::TouchEvents;

class GestureTest : public EngineTesting::TouchTest {
 protected:
  void SetUp() override {
    TouchTest::SetUp();
    GestureSettings::Defaults() = GestureSettings{};
    CreateGameObject("cam")->AddComponent<Camera>();
  }
  UICollider* Box(const std::string& name, Vector3 pos, Vector3 size, Transform* parent = nullptr) {
    GameObject* go = CreateGameObject(name, parent);
    go->transform().SetLocalPosition(pos);
    auto* c = go->AddComponent<UICollider>();
    c->SetSize(size);
    go->AddComponent<EngineTesting::TouchRecorder>();
    return c;
  }
  // Down at `from`, then `frames` frames of even moves to `to`, then (unless hold) up there.
  void Stroke(Vector2 from, Vector2 to, int frames, bool lift = true) {
    Input::PushTouchDown(from);
    Frame();
    for (int i = 1; i <= frames; ++i) {
      const float k = static_cast<float>(i) / frames;
      Input::PushTouchMove({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
      if (lift && i == frames) Input::PushTouchUp(to);  // the finger lifts as it arrives
      Frame();
    }
  }
};

struct StateLog {
  std::vector<GestureState> states;
  Subscription sub;
  void Follow(Gesture* g) {
    sub = g->StateChanged.Subscribe([this](Gesture& gesture) { states.push_back(gesture.State()); });
  }
};

TEST_F(GestureTest, APanBeginsPastTheThresholdFollowsTheFingerAndTakesTheClick) {
  UICollider* area = Box("area", {0, 0, 0}, {20, 10, 0.1f});
  auto* pan = area->gameObject().AddComponent<PanGesture>();
  StateLog log;
  log.Follow(pan);
  Vector2 sum{0, 0};
  Subscription sumUp = pan->StateChanged.Subscribe([&](Gesture&) {
    if (pan->State() == GestureState::Began || pan->State() == GestureState::Changed) {
      sum.x += pan->DeltaPosition().x;
      sum.y += pan->DeltaPosition().y;
    }
  });

  // A wiggle under the threshold: no pan, and the press is still a tap.
  Stroke({640, 360}, {648, 362}, 4);
  EXPECT_EQ(log.states, (std::vector<GestureState>{GestureState::Possible, GestureState::Failed}));
  EXPECT_EQ(TouchEvents(), (std::vector<std::string>{"area.down", "area.up", "area.click"}));
  EXPECT_EQ(pan->State(), GestureState::Idle);

  // 200 pixels to the right: Began carries the whole way moved so far, the deltas add up to
  // the stroke, and the press gives no click.
  log.states.clear();
  TouchEvents().clear();
  Stroke({640, 360}, {840, 360}, 10);
  ASSERT_GE(log.states.size(), 4u);
  EXPECT_EQ(log.states[0], GestureState::Possible);
  EXPECT_EQ(log.states[1], GestureState::Began);
  EXPECT_EQ(log.states[2], GestureState::Changed);
  EXPECT_EQ(log.states.back(), GestureState::Ended);
  EXPECT_FLOAT_EQ(sum.x, 200);
  EXPECT_FLOAT_EQ(sum.y, 0);
  EXPECT_EQ(TouchEvents(), (std::vector<std::string>{"area.down", "area.up"}));
}

TEST_F(GestureTest, PanDeltasComeInWorldAndLocalUnits) {
  GameObject* parent = CreateGameObject("scaled");
  parent->transform().SetLocalScale(2);
  UICollider* area = Box("area", {0, 0, 0}, {10, 5, 0.1f}, &parent->transform());
  auto* pan = area->gameObject().AddComponent<PanGesture>();
  Vector2 world{0, 0}, local{0, 0};
  Subscription s = pan->StateChanged.Subscribe([&](Gesture&) {
    if (pan->State() != GestureState::Began && pan->State() != GestureState::Changed) return;
    world.x += pan->WorldDeltaPosition().x;
    local.x += pan->LocalDeltaPosition().x;
  });
  Stroke({640, 360}, {740, 360}, 5);
  EXPECT_NEAR(world.x, 2.0f, 1e-4);  // 100 px at 50 px per unit
  EXPECT_NEAR(local.x, 1.0f, 1e-4);  // inside a parent scaled by 2
}

TEST_F(GestureTest, PanVelocityFollowsTheFingerAndFallsWhenItStops) {
  UICollider* area = Box("area", {0, 0, 0}, {24, 12, 0.1f});
  auto* pan = area->gameObject().AddComponent<PanGesture>();
  // 10 px a frame is 600 px per second.
  Stroke({300, 360}, {600, 360}, 30, false);
  EXPECT_NEAR(pan->Velocity().x, 600, 1);
  EXPECT_NEAR(pan->Velocity().y, 0, 1e-3);
  Frame(12);  // held still for 0.2 s
  EXPECT_NEAR(pan->Velocity().x, 0, 1e-3);
  Input::PushTouchUp({600, 360});
  Frame();
}

TEST_F(GestureTest, AFlickIsAQuickStrokeAtTheEndOfATouch) {
  UICollider* area = Box("area", {0, 0, 0}, {24, 12, 0.1f});
  auto* flick = area->gameObject().AddComponent<FlickGesture>();
  StateLog log;
  log.Follow(flick);
  Vector2 vector{0, 0};
  float time = 0;
  Subscription s = flick->StateChanged.Subscribe([&](Gesture&) {
    if (flick->State() != GestureState::Recognized) return;
    vector = flick->ScreenFlickVector();
    time = flick->ScreenFlickTime();
  });
  // 300 px to the left in 6 frames: 3000 px per second.
  Stroke({900, 360}, {600, 360}, 6);
  EXPECT_EQ(log.states.back(), GestureState::Recognized);
  EXPECT_NEAR(vector.x / time, -3000, 60);
  EXPECT_NEAR(vector.y, 0, 1e-3);

  // The same stroke, then the finger rests before it lifts: no flick.
  log.states.clear();
  Stroke({900, 360}, {600, 360}, 6, false);
  Frame(10);
  Input::PushTouchUp({600, 360});
  Frame();
  EXPECT_EQ(log.states.back(), GestureState::Failed);

  // A slow drag (150 px per second) is no flick either.
  log.states.clear();
  Stroke({900, 360}, {750, 360}, 60);
  EXPECT_EQ(log.states.back(), GestureState::Failed);
}

TEST_F(GestureTest, ADragFromOneItemToAnotherTapsNeither) {
  Box("A", {-3, 0, 0}, {2, 2, 0.1f});
  Box("B", {3, 0, 0}, {2, 2, 0.1f});
  // From A (screen 490) to B (screen 790): A hears down and up, nobody a click.
  Stroke({490, 360}, {790, 360}, 10);
  EXPECT_EQ(TouchEvents(), (std::vector<std::string>{"A.down", "A.up"}));
  // A tap on B is B's.
  TouchEvents().clear();
  Input::Tap({790, 360});
  Frame(2);
  EXPECT_EQ(TouchEvents(), (std::vector<std::string>{"B.down", "B.up", "B.click"}));
}

TEST_F(GestureTest, AParentThatTakesPressesFromChildrenHearsThem) {
  UICollider* list = Box("list", {0, 0, 1}, {20, 6, 0.1f});
  list->registerPressFromChildren = true;
  Box("card", {0, 0, -0.5f}, {2, 2, 0.1f}, &list->transform());
  Input::Tap({640, 360});
  Frame(2);
  EXPECT_EQ(TouchEvents(), (std::vector<std::string>{"card.down", "list.down", "card.up", "card.click", "list.up",
                                                "list.click"}));
  // A press on the list itself is only the list's.
  TouchEvents().clear();
  Input::Tap({640 + 400, 360});
  Frame(2);
  EXPECT_EQ(TouchEvents(), (std::vector<std::string>{"list.down", "list.up", "list.click"}));
}

TEST_F(GestureTest, SettingsComeFromATableAndIgnoreBadValues) {
  GestureSettings s;
  EXPECT_TRUE(s.ApplyJson(R"({"dragThreshold": 20, "flickMinDistance": -4, "flickMaxTime": "x", "velocityWindow": null})"));
  EXPECT_FLOAT_EQ(s.dragThreshold, 20);
  EXPECT_FLOAT_EQ(s.flickMinDistance, GestureSettings{}.flickMinDistance);
  EXPECT_FLOAT_EQ(s.flickMaxTime, GestureSettings{}.flickMaxTime);
  EXPECT_FLOAT_EQ(s.velocityWindow, GestureSettings{}.velocityWindow);
  EXPECT_FALSE(s.ApplyJson("[1, 2]"));
  EXPECT_FALSE(s.ApplyJson("not json"));
  EXPECT_FLOAT_EQ(s.dragThreshold, 20);
}

// ---- the scrollable area ------------------------------------------------------------------------
class ScrollTest : public GestureTest {
 protected:
  void SetUp() override {
    GestureTest::SetUp();
    GameObject* root = CreateGameObject("scroll");
    area = root->AddComponent<ScrollableArea>();
    GameObject* content = CreateGameObject("content", &root->transform());
    area->contentContainer = Ref(&content->transform());
    UICollider* back = Box("back", {0, 0, 1}, {25.6f, 6, 0.1f}, &root->transform());
    back->registerPressFromChildren = true;
    area->backgroundUIItem = Ref(back);
    card = Box("card0", {0, 0, -0.5f}, {2, 3, 0.1f}, &content->transform());
    area->SetContentLength(40);
    area->SetVisibleAreaLength(10);
    subscription = area->OnScroll.Subscribe([this](ScrollableArea&) { ++scrolls; });
    Frame();
  }
  float ContentX() const { return area->contentContainer->localPosition().x; }
  ScrollableArea* area = nullptr;
  UICollider* card = nullptr;
  int scrolls = 0;
  Subscription subscription;
};

TEST_F(ScrollTest, TheContentFollowsTheFingerAndTheCardGetsNoClick) {
  Stroke({640, 360}, {440, 360}, 20, false);  // 200 px = 4 units towards the end
  EXPECT_TRUE(area->IsDragging());
  EXPECT_NEAR(area->DestValue(), 4, 1e-4);
  EXPECT_NEAR(ContentX(), -4, 1e-4);
  EXPECT_NEAR(area->Value(), 4.0f / 30, 1e-5);
  EXPECT_GT(scrolls, 5);
  EXPECT_NEAR(area->SwipeVelocity(), 12, 0.1);  // 10 px a frame: 600 px or 12 units a second
  Frame(12);  // rest, then lift: no swipe left to carry on
  Input::PushTouchUp({440, 360});
  Frame();
  EXPECT_FALSE(area->IsMoving());
  EXPECT_NEAR(area->DestValue(), 4, 1e-4);
  EXPECT_EQ(std::count(TouchEvents().begin(), TouchEvents().end(), "card0.click"), 0);
  // A plain tap on the card is still the card's.
  TouchEvents().clear();
  Input::Tap({440, 360});
  Frame(2);
  EXPECT_EQ(std::count(TouchEvents().begin(), TouchEvents().end(), "card0.click"), 1);
}

TEST_F(ScrollTest, ASwipeCarriesOnSlowsDownAndStops) {
  Stroke({900, 360}, {600, 360}, 6);  // 3000 px/s = 60 units/s
  EXPECT_TRUE(area->IsMoving());
  const float atRelease = area->DestValue();
  const float speed = area->SwipeVelocity();
  EXPECT_NEAR(speed, 60, 3);
  Frame(30);
  EXPECT_GT(area->DestValue(), atRelease + 5);
  EXPECT_LT(area->SwipeVelocity(), speed * 0.5f);
  int frames = 0;
  while (area->IsMoving() && frames < 600) {
    Frame();
    ++frames;
  }
  EXPECT_LT(frames, 600);
  EXPECT_GE(area->DestValue(), 0);
  EXPECT_LE(area->DestValue(), area->MaxOffset());
  EXPECT_FLOAT_EQ(area->SwipeVelocity(), 0);
}

TEST_F(ScrollTest, PulledPastTheStartItGivesLessAndSpringsBack) {
  Stroke({400, 360}, {1000, 360}, 30, false);  // 12 units towards the start
  EXPECT_LT(area->DestValue(), 0);
  EXPECT_GT(area->DestValue(), -5.0f);  // at most half the visible length
  EXPECT_GT(area->DestCoeff(), 0.3f);
  EXPECT_FLOAT_EQ(area->Value(), 0);
  Frame(12);
  Input::PushTouchUp({1000, 360});
  Frame();
  EXPECT_TRUE(area->IsMoving());
  Frame(static_cast<int>(area->springBackTime / kFrame) + 2);
  EXPECT_FALSE(area->IsMoving());
  EXPECT_FLOAT_EQ(area->DestValue(), 0);
  EXPECT_FLOAT_EQ(area->DestCoeff(), 0);
}

TEST_F(ScrollTest, SettingTheValueStopsASwipeAndAPressStopsIt) {
  Stroke({900, 360}, {600, 360}, 6);
  ASSERT_TRUE(area->IsMoving());
  area->SetValue(0.5f);
  EXPECT_FALSE(area->IsMoving());
  EXPECT_FLOAT_EQ(area->DestValue(), 15);
  Frame(5);
  EXPECT_FLOAT_EQ(area->DestValue(), 15);

  Stroke({900, 360}, {600, 360}, 6);
  ASSERT_TRUE(area->IsMoving());
  Input::PushTouchDown({640, 360});
  Frame();
  const float held = area->DestValue();
  Frame(10);
  EXPECT_FLOAT_EQ(area->DestValue(), held);
  Input::PushTouchUp({640, 360});
  Frame();
  EXPECT_FALSE(area->IsMoving());
}

TEST_F(ScrollTest, LengthsAndValuesOutsideTheirRangeAreHeldInIt) {
  area->SetValue(std::nanf(""));
  EXPECT_FLOAT_EQ(area->Value(), 0);
  area->SetValue(7);
  EXPECT_FLOAT_EQ(area->Value(), 1);
  EXPECT_FLOAT_EQ(area->DestValue(), 30);
  area->SetVisibleAreaLength(-3);
  EXPECT_FLOAT_EQ(area->VisibleAreaLength(), 0);
  area->SetVisibleAreaLength(10);
  area->SetContentLength(5);  // now the content fits: nothing to scroll
  EXPECT_FLOAT_EQ(area->MaxOffset(), 0);
  EXPECT_FLOAT_EQ(area->Value(), 0);
  EXPECT_FLOAT_EQ(area->DestValue(), 0);
  Stroke({900, 360}, {600, 360}, 6);
  Frame(60);
  EXPECT_FALSE(area->IsMoving());
  EXPECT_FLOAT_EQ(area->DestValue(), 0);
}

TEST_F(ScrollTest, AVerticalAreaMovesItsContentUpAsItScrollsOn) {
  area->scrollAxes = ScrollAxes::YAxis;
  Stroke({640, 300}, {640, 400}, 10, false);  // finger up by 100 px: 2 units on
  EXPECT_NEAR(area->DestValue(), 2, 1e-4);
  EXPECT_NEAR(area->contentContainer->localPosition().y, 2, 1e-4);
  Input::PushTouchUp({640, 400});
  Frame();
  // A sideways stroke does not scroll a vertical list.
  Frame(120);
  const float before = area->DestValue();
  Stroke({400, 360}, {800, 360}, 10);
  EXPECT_FLOAT_EQ(area->DestValue(), before);
}

}  // namespace
