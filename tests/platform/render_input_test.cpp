/*
 * Feeds touches, key presses and window mouse events to Input and checks what a frame then sees of
 * them, from raw touch phases up to the collider that answers a press. Pushed events wait until
 * the next step, so each test pushes first, steps, and then checks. The Input tests step with
 * Input::Update, while the collider tests run Frame() and read either the recorder's event list or
 * UICollider::Raycast directly. At zoom 1 a world unit is 50 px, which the screen points in the
 * tests rely on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/object.h"
#include "platform/render.h"
#include "tests/support/TouchTest.h"

using namespace Engine;

namespace {

using EngineTesting::TouchEvents;

class RenderInputTest : public EngineTesting::TouchTest {
 protected:
  // A camera at the origin (1280 x 720 without a renderer: world (0, 0) is screen (640, 360)).
  Camera* MakeCamera(float zoom = 1, float depth = 0) {
    GameObject* go = CreateGameObject("cam");
    Camera* c = go->AddComponent<Camera>();
    c->SetZoom(zoom);
    c->SetDepth(depth);
    return c;
  }
  // The recorder sits beside the collider and logs under the object's name, as in "front.down", so
  // names must differ within a test. The default size covers 100 x 50 px at zoom 1.
  UICollider* MakeButton(const std::string& name, Vector3 pos, Vector3 size = {2, 1, 0.1f}) {
    GameObject* go = CreateGameObject(name);
    go->transform().SetPosition(pos);
    UICollider* c = go->AddComponent<UICollider>();
    c->SetSize(size);
    go->AddComponent<EngineTesting::TouchRecorder>();
    return c;
  }
};

TEST_F(RenderInputTest, TapIsSeenDownForOneFrameThenEnds) {
  Input::Tap({100, 200});
  Input::Update();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{100, 200}));
  // Nothing new is pushed here: Tap queued the press and the release together, and the release
  // waits for this second step.
  Input::Update();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Input::Update();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::GetTouch(3).phase, TouchPhase::Began);  // out of range: a default touch
}

TEST_F(RenderInputTest, MovesAccumulateAndMultiTouchSwitchGatesSecondFinger) {
  Input::PushTouchDown({10, 10});
  Input::Update();
  Input::PushTouchMove({15, 12});
  Input::PushTouchMove({20, 20});
  Input::PushTouchDown({300, 300}, 1);  // ignored: multi-touch is off
  Input::Update();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // Both moves merge into one step, measured from the last frame's position: (20, 20) - (10, 10).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{10, 10}));
  Input::Update();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{0, 0}));

  Input::SetMultiTouchEnabled(true);
  // The earlier press of finger 1 was dropped, not kept, so it is pushed again. Finger 0 was never
  // released and still counts, which makes two.
  Input::PushTouchDown({300, 300}, 1);
  Input::Update();
  EXPECT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  // The switch belongs to Input, not to the fixture, so it goes back to off, as the test found it.
  Input::SetMultiTouchEnabled(false);
}

TEST_F(RenderInputTest, BackKeyIsDownOneFrameAndUpTheNext) {
  Input::PressKey(KeyCode::Back);
  Input::Update();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Back));
  EXPECT_TRUE(Input::GetKey(KeyCode::Back));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Menu));
  Input::Update();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Back));
  // PressKey also brings its own release one step later; in that step GetKeyUp is true while
  // GetKey is already false.
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Back));
  EXPECT_FALSE(Input::GetKey(KeyCode::Back));
  Input::Update();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Back));
}

TEST_F(RenderInputTest, WindowMouseBecomesTouchZeroInScreenPixels) {
  // Mouse y is turned over using this height of 180: 20 from the top becomes 160, and 170 becomes
  // 10.
  auto screen = Renderer::CreateSoftware(320, 180);
  Input::PushWindowMouse(MouseAction::Move, 5, 5);  // no button: only the pointer moves
  Input::PushWindowMouse(MouseAction::Down, 100, 20);
  Input::Update();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{100, 160}));  // y from the bottom
  Input::PushWindowMouse(MouseAction::Move, 110, 30);
  Input::PushWindowMouse(MouseAction::Up, 110, 30);
  Input::PushWindowMouse(MouseAction::Up, 110, 30);  // a second release is ignored
  Input::Update();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // The move and the release fall in one step, and the ended touch still carries the movement from
  // (100, 160) to (110, 150).
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{10, -10}));
  Input::Update();
  EXPECT_EQ(Input::touchCount(), 0);
  Input::PushWindowMouse(MouseAction::Move, 7, 170);
  Input::Update();
  EXPECT_EQ(Input::pointerPosition(), (Vector2{7, 10}));
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(RenderInputTest, TapReachesOnlyTheFrontMostColliderWithDownUpClick) {
  MakeCamera();
  // All three overlap at the centre, and the lowest z wins. The winner is created second, so
  // neither first nor last in creation order would pass.
  MakeButton("back", {0, 0, 5});
  MakeButton("front", {0, 0, -1});
  MakeButton("middle", {0, 0, 0});
  Frame();  // starts everything
  Input::Tap({640, 360});
  Frame();
  EXPECT_EQ(TouchEvents(), (std::vector<std::string>{"front.down"}));
  Frame();
  EXPECT_EQ(TouchEvents(), (std::vector<std::string>{"front.down", "front.up", "front.click"}));
}

TEST_F(RenderInputTest, ReleaseOffTheColliderGivesUpWithoutClick) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  MakeCamera();
  UICollider* a = MakeButton("a", {0, 0, 0});
  int clicks = 0;
  subs += a->onClick.Subscribe([&](const TouchInfo&) { ++clicks; });
  Frame();
  Input::PushTouchDown({640, 360});
  Frame();
  EXPECT_TRUE(a->pressed());
  // This is 260 px right of the centre, while the box reaches only 50 px. The pressed collider
  // still gets its up, but no click.
  Input::PushTouchMove({900, 360});
  Input::PushTouchUp({900, 360});
  Frame();
  EXPECT_EQ(TouchEvents(), (std::vector<std::string>{"a.down", "a.up"}));
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(a->pressed());
}

TEST_F(RenderInputTest, ScreenPointsGoThroughTheCameraZoomAndPosition) {
  Camera* cam = MakeCamera(2);
  cam->transform().SetPosition({10, 0, -10});
  MakeButton("b", {12, 1, 0}, {0.2f, 0.2f, 0.1f});
  Frame();
  // 100 px per unit: world (12, 1) is 200 px right of and 100 px above the centre.
  EXPECT_NE(UICollider::Raycast({640 + 200, 360 + 100}), nullptr);
  // The box is 20 px wide at this zoom and ends at 210 px from the centre, so 230 misses.
  EXPECT_EQ(UICollider::Raycast({640 + 230, 360 + 100}), nullptr);
  Vector3 w = cam->ScreenToWorldPoint({640 + 200, 360 + 100, 0});
  EXPECT_NEAR(w.x, 12, 1e-4);
  EXPECT_NEAR(w.y, 1, 1e-4);
}

TEST_F(RenderInputTest, CullingMaskAndCameraDepthDecideWhichCameraAnswers) {
  // The higher depth is asked first, so this camera's hit wins although the other button is
  // nearer.
  Camera* ui = MakeCamera(1, 10);
  ui->SetCullingMask(1u << 5);
  Camera* world = MakeCamera(1, 0);
  world->SetCullingMask(1u << 0);
  UICollider* onWorld = MakeButton("world", {0, 0, -5});  // nearer, but only the world camera sees it
  UICollider* onUi = MakeButton("ui", {0, 0, 0});
  onUi->gameObject().SetLayer(5);
  Frame();
  EXPECT_EQ(UICollider::Raycast({640, 360}), onUi);
  // With no hit left for the first camera, the search goes on to the next one.
  onUi->gameObject().SetActive(false);
  EXPECT_EQ(UICollider::Raycast({640, 360}), onWorld);
  onWorld->SetEnabled(false);
  EXPECT_EQ(UICollider::Raycast({640, 360}), nullptr);
}

TEST_F(RenderInputTest, RotatedAndScaledParentsMoveTheBox) {
  MakeCamera();
  GameObject* parent = CreateGameObject("panel");
  parent->transform().SetPosition({4, 0, 0});
  parent->transform().SetLocalRotation(90);
  parent->transform().SetLocalScale({2, 2, 1});
  UICollider* c = MakeButton("child", {0, 0, 0}, {1, 0.2f, 0.1f});
  c->transform().SetParent(&parent->transform(), false);
  c->transform().SetLocalPosition({0.5f, 0, 0});
  Frame();
  // Local (0.5, 0) turned a quarter and doubled: world (4, 1); the box is 0.4 wide and 2 tall.
  EXPECT_TRUE(c->ContainsWorldPoint({4, 1.9f}));
  // The box spans x 3.8 to 4.2 and y 0 to 2.
  EXPECT_FALSE(c->ContainsWorldPoint({4.5f, 1}));
}

TEST_F(RenderInputTest, ABoxScaledToNothingTakesNoPressAnywhere) {
  MakeCamera();
  // At 1500 x 1000 px this covers the whole screen, so a press that the other box does not take
  // lands here.
  UICollider* behind = MakeButton("behind", {0, 0, 5}, {30, 20, 0.1f});
  UICollider* shrunk = MakeButton("shrunk", {-8, 5, 0});
  Frame();
  // A zero on either axis alone is enough to take the box out.
  for (Vector3 scale : {Vector3{0, 0, 1}, Vector3{0, 1, 1}, Vector3{1, 0, 1}}) {
    shrunk->transform().SetLocalScale(scale);
    EXPECT_EQ(UICollider::Raycast({640, 360}), behind) << scale.x << " " << scale.y;
    EXPECT_EQ(UICollider::Raycast({240, 610}), behind) << "not even at its own place";
  }
  // Halved, the box is 50 x 25 px around (240, 610).
  shrunk->transform().SetLocalScale({0.5f, 0.5f, 1});
  EXPECT_EQ(UICollider::Raycast({640 - 400, 360 + 250}), shrunk) << "a small box is still a box";
}

}  // namespace
