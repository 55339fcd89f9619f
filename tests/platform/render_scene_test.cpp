#include <gtest/gtest.h>

#include <vector>

#include "platform/frame_loop.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/sprites.h"
#include "platform/text.h"

using namespace Engine;

namespace {

bool NearColour(Rgba8 p, Rgba8 want, int tol = 10) {
  return std::abs(p.r - want.r) <= tol && std::abs(p.g - want.g) <= tol && std::abs(p.b - want.b) <= tol;
}

// A 320 x 180 software screen drawn by the runtime's Draw hook; a camera at the origin with
// 50 px per unit puts world (0, 0) at image pixel (160, 90).
class RenderSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameLoop::Reset();
    renderer = Renderer::CreateSoftware(320, 180);
    SceneRenderer::Install();
    SceneRenderer::SetBackgroundColor({0, 0, 0, 1});
    sprites = std::make_shared<SpriteCollection>("scene");
    const Color colors[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 3; ++i) {
      SpriteDefinition d;
      d.id = i;
      d.name = "box" + std::to_string(i);
      d.width = d.height = 50;
      d.color = colors[i];
      sprites->Add(d);
    }
    camera = CreateGameObject("Main Camera")->AddComponent<Camera>();
  }
  void TearDown() override {
    SceneRenderer::Uninstall();
    FrameLoop::Reset();
    renderer.reset();
  }
  SpriteRenderer* Sprite(int id, Vector3 pos) {
    GameObject* go = CreateGameObject("sprite" + std::to_string(id));
    go->transform().SetPosition(pos);
    SpriteRenderer* s = go->AddComponent<SpriteRenderer>();
    s->SetSprite(sprites, id);
    return s;
  }
  RgbaImage Frame() {
    FrameLoop::Frame(1.0f / 60);
    return renderer->ReadPixels();
  }

  std::unique_ptr<Renderer> renderer;
  std::shared_ptr<SpriteCollection> sprites;
  Camera* camera = nullptr;
};

TEST_F(RenderSceneTest, SceneDrawsItselfEachFrameInDepthOrder) {
  Sprite(0, {0, 0, 1});             // red, behind
  Sprite(1, {0.5f, 0, 0});          // green, in front, overlapping the right half
  SpriteRenderer* hidden = Sprite(2, {-2, 0, 0});
  hidden->gameObject().SetActive(false);
  RgbaImage img = Frame();
  EXPECT_TRUE(NearColour(img.At(150, 90), {255, 0, 0, 255}));
  EXPECT_TRUE(NearColour(img.At(170, 90), {0, 255, 0, 255}));
  EXPECT_TRUE(NearColour(img.At(60, 90), {0, 0, 0, 255}));  // the inactive sprite
  hidden->gameObject().SetActive(true);
  img = Frame();
  EXPECT_TRUE(NearColour(img.At(60, 90), {0, 0, 255, 255}));
}

TEST_F(RenderSceneTest, CameraZoomFollowsTheScreenMetrics) {
  Sprite(0, {1, 0, 0});
  camera->SetZoom(0.5f);  // 25 px per unit: the box is 25 px wide, centred 25 px right
  EXPECT_FLOAT_EQ(camera->orthographicSize(), 180.0f / (2 * 25));
  RgbaImage img = Frame();
  EXPECT_TRUE(NearColour(img.At(185, 90), {255, 0, 0, 255}));
  EXPECT_TRUE(NearColour(img.At(200, 90), {0, 0, 0, 255}));
  camera->SetOrthographicSize(0.9f);  // 100 px per unit
  EXPECT_FLOAT_EQ(camera->zoom(), 2.0f);
  Vector3 s = camera->WorldToScreenPoint({1, 0, 0});
  EXPECT_FLOAT_EQ(s.x, 260);
  EXPECT_FLOAT_EQ(s.y, 90);
}

TEST_F(RenderSceneTest, CullingMaskSkipsOtherLayersAndCamerasStackByDepth) {
  SpriteRenderer* ui = Sprite(1, {0, 0, 0});
  ui->gameObject().SetLayer(5);
  Sprite(0, {0, 0, -50});  // nearest, but the world camera draws first
  camera->SetCullingMask(1u << 0);
  Camera* uiCam = CreateGameObject("ui cam")->AddComponent<Camera>();
  uiCam->SetDepth(1);
  uiCam->SetCullingMask(1u << 5);
  RgbaImage img = Frame();
  EXPECT_TRUE(NearColour(img.At(160, 90), {0, 255, 0, 255}));
}

TEST_F(RenderSceneTest, SpriteByNameSlicedClippedAndMasked) {
  SpriteRenderer* s = Sprite(0, {0, 0, 0});
  Log::Capture cap;
  EXPECT_TRUE(s->SetSpriteName("box2"));
  EXPECT_EQ(s->spriteId(), 2);
  EXPECT_FALSE(s->SetSpriteName("nope"));
  EXPECT_TRUE(cap.Contains(LogLevel::Warning, "nope"));
  EXPECT_EQ(s->spriteId(), 2);
  s->SetDimensions({150, 20});  // 3 x 0.4 units
  EXPECT_EQ(s->mode(), SpriteMode::Sliced);
  EXPECT_FLOAT_EQ(s->GetBounds().size.x, 3);
  s->transform().SetLocalScale({2, 1, 1});
  EXPECT_FLOAT_EQ(s->WorldSize().x, 6);
  s->transform().SetLocalScale({1, 1, 1});
  // A mask above the sprite keeps only x in [-0.5, 0.5].
  GameObject* area = CreateGameObject("area");
  ClipMask* mask = area->AddComponent<ClipMask>();
  mask->SetSize({1, 4});
  s->transform().SetParent(&area->transform());
  RgbaImage img = Frame();
  EXPECT_TRUE(NearColour(img.At(160, 90), {0, 0, 255, 255}));
  EXPECT_TRUE(NearColour(img.At(170, 90), {0, 0, 255, 255}));
  EXPECT_TRUE(NearColour(img.At(190, 90), {0, 0, 0, 255}));
  mask->SetEnabled(false);
  img = Frame();
  EXPECT_TRUE(NearColour(img.At(190, 90), {0, 0, 255, 255}));
}

TEST_F(RenderSceneTest, TextMeshCommitsBoundsAndDraws) {
  GameObject* go = CreateGameObject("label");
  TextMesh* t = go->AddComponent<TextMesh>();
  t->SetAnchor(Anchor::MiddleCenter);
  t->SetText("LEVEL COMPLETE");
  EXPECT_TRUE(t->needsCommit());
  Bounds2D estimate = t->GetEstimatedMeshBoundsForString("LEVEL");
  EXPECT_EQ(t->text(), "LEVEL COMPLETE");
  t->Commit();
  EXPECT_FALSE(t->needsCommit());
  Bounds2D full = t->GetMeshBounds();
  EXPECT_GT(full.size.x, estimate.size.x);
  EXPECT_NEAR(full.center.x, 0, 1e-4);
  t->SetScale({0.5f, 0.5f, 1});
  EXPECT_NEAR(t->GetMeshBounds().size.x, full.size.x / 2, 1e-4);
  t->SetScale({1, 1, 1});
  t->SetColor({1, 1, 0, 1});
  RgbaImage img = Frame();
  int yellow = 0;
  for (int y = 70; y < 110; ++y)
    for (int x = 0; x < 320; ++x)
      if (NearColour(img.At(x, y), {255, 255, 0, 255}, 30)) ++yellow;
  EXPECT_GT(yellow, 150);
  // A colour change after the commit shows on the next frame without a new layout.
  t->SetColor({0, 1, 1, 1});
  img = Frame();
  int cyan = 0;
  for (int y = 70; y < 110; ++y)
    for (int x = 0; x < 320; ++x)
      if (NearColour(img.At(x, y), {0, 255, 255, 255}, 30)) ++cyan;
  EXPECT_GT(cyan, 150);
  t->SetAlpha(0);
  img = Frame();
  EXPECT_TRUE(NearColour(img.At(160, 90), {0, 0, 0, 255}));
}

// A text with a fit width is drawn smaller as a whole when it is longer, around its anchor, and
// as it is when it fits; the draw observer sees the rectangle drawn.
TEST_F(RenderSceneTest, TextMeshShrinksToItsFitWidthAroundItsAnchor) {
  TextMesh* t = CreateGameObject("label")->AddComponent<TextMesh>();
  t->SetAnchor(Anchor::MiddleCenter);
  t->SetText("Werbung stoppen");
  t->SetScale({0.8f, 0.8f, 1});
  const float natural = t->GetMeshBounds().size.x;
  ASSERT_GT(natural, 2.0f);
  t->SetFitWidth(natural + 1);
  EXPECT_NEAR(t->GetMeshBounds().size.x, natural, 1e-4) << "a text that fits keeps its size";
  t->SetFitWidth(2.0f);
  const Bounds2D fitted = t->GetMeshBounds();
  EXPECT_NEAR(fitted.size.x, 2.0f, 1e-3);
  EXPECT_NEAR(fitted.center.x, 0, 1e-4);
  EXPECT_FLOAT_EQ(t->scale().x, 0.8f) << "the scale asked for stays; only the drawing shrinks";
  std::vector<RectF> drawn;
  TextMesh::SetDrawObserver([&](TextMesh& m, const RectF& r) {
    if (&m == t) drawn.push_back(r);
  });
  RgbaImage img = Frame();
  TextMesh::SetDrawObserver(nullptr);
  ASSERT_FALSE(drawn.empty());
  EXPECT_NEAR(drawn.back().width, 2.0f, 1e-3);
  // 2 units at 50 px a unit around the centre: nothing lit past x 160 +- 52.
  int outside = 0, inside = 0;
  for (int y = 70; y < 110; ++y)
    for (int x = 0; x < 320; ++x) {
      const bool lit = img.At(x, y).r > 100;
      if (lit && (x < 104 || x > 216)) ++outside;
      if (lit && x >= 104 && x <= 216) ++inside;
    }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(inside, 100);
  t->SetFitWidth(0);
  EXPECT_NEAR(t->GetMeshBounds().size.x, natural, 1e-4) << "without a fit width the text is drawn whole";
}

TEST_F(RenderSceneTest, CameraWithTargetTextureRendersOffScreen) {
  Sprite(0, {0, 0, 0});
  GameObject* shotGo = CreateGameObject("shot cam");
  Camera* shot = shotGo->AddComponent<Camera>();
  shot->SetTargetTexture(renderer->CreateRenderTexture(100, 100));
  shot->SetClearColor(Color{0, 0, 1, 1});
  shot->SetCullingMask(0);  // draws nothing but its clear colour
  camera->SetEnabled(false);
  RgbaImage screen = Frame();
  EXPECT_TRUE(NearColour(screen.At(160, 90), {0, 0, 0, 255}));
  renderer->SetTarget(shot->targetTexture());
  RgbaImage off = renderer->ReadPixels();
  renderer->SetTarget(nullptr);
  EXPECT_TRUE(NearColour(off.At(50, 50), {0, 0, 255, 255}));
  // Render() on demand, with everything visible.
  shot->SetCullingMask(0xFFFFFFFFu);
  shot->Render();
  renderer->SetTarget(shot->targetTexture());
  off = renderer->ReadPixels();
  renderer->SetTarget(nullptr);
  EXPECT_TRUE(NearColour(off.At(50, 50), {255, 0, 0, 255}));
  EXPECT_EQ(Camera::main(), shot);  // the only enabled camera
}

TEST_F(RenderSceneTest, TappingASpriteButtonThroughTheFrameLoop) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  Input::Reset();
  UICollider::ResetTouches();
  Input::InstallFrameHook();
  SpriteRenderer* s = Sprite(0, {1, 1, 0});
  UICollider* c = s->gameObject().AddComponent<UICollider>();
  c->SetSize({1, 1, 0.1f});
  int clicks = 0;
  subs += c->onClick.Subscribe([&](const TouchInfo& info) {
    ++clicks;
    EXPECT_NEAR(info.worldPosition.x, 1, 0.05);
  });
  Frame();
  // World (1, 1) on this 320 x 180 screen is screen point (210, 140) (lower-left origin).
  Input::Tap({210, 140});
  Frame();
  Frame();
  EXPECT_EQ(clicks, 1);
  Input::UninstallFrameHook();
  Input::Reset();
}

}  // namespace

namespace {
// A component that notes, in its frame step, the screen size it sees.
class SizeProbe : public Component {
 public:
  int seenWidth = 0;
 protected:
  void Update() override { seenWidth = Screen::width(); }
};
}  // namespace

TEST_F(RenderSceneTest, AResizedScreenIsAnnouncedOnceBeforeTheFrameUpdates) {
  Input::InstallFrameHook();
  auto* probe = CreateGameObject("probe")->AddComponent<SizeProbe>();
  int announced = 0, widthAtAnnounce = 0, probeAtAnnounce = 0;
  Subscription sub = Screen::resized().Subscribe([&] {
    ++announced;
    widthAtAnnounce = Screen::width();
    probeAtAnnounce = probe->seenWidth;
  });
  Frame();
  EXPECT_EQ(announced, 0);
  renderer->ResizeOutput(640, 360);
  RgbaImage img = Frame();
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(widthAtAnnounce, 640);
  EXPECT_EQ(probeAtAnnounce, 320);  // no component had updated in that frame yet
  EXPECT_EQ(probe->seenWidth, 640);
  EXPECT_EQ(img.width(), 640);
  EXPECT_EQ(camera->pixelWidth(), 640);
  Frame();
  EXPECT_EQ(announced, 1);
  renderer->ResizeOutput(0, -5);  // a window shrunk to nothing keeps one pixel
  Frame();
  EXPECT_EQ(Screen::width(), 1);
  EXPECT_EQ(Screen::height(), 1);
  EXPECT_EQ(announced, 2);
  Input::UninstallFrameHook();
}

TEST_F(RenderSceneTest, WhatLiesOutsideTheViewOrItsMaskIsNotDrawn) {
  // A list of 40 boxes, 1 unit apart, under a mask two units wide: only what the mask and the
  // view can show is drawn.
  GameObject* list = CreateGameObject("list");
  auto* mask = list->AddComponent<ClipMask>();
  mask->SetSize({2, 2});
  GameObject* content = CreateGameObject("content", &list->transform());
  std::vector<SpriteRenderer*> boxes;
  for (int i = 0; i < 40; ++i) {
    SpriteRenderer* s = Sprite(i % 3, {static_cast<float>(i), 0, 0});
    s->transform().SetParent(&content->transform());
    boxes.push_back(s);
  }
  auto* label = CreateGameObject("far label")->AddComponent<TextMesh>();
  label->transform().SetPosition({100, 0, 0});  // far outside the view
  label->SetText("far away");
  Frame();
  // Boxes 0, 1 and 2 reach into the mask (box 2 spans 1.5 .. 2.5, the mask -1 .. 1: not it).
  EXPECT_EQ(renderer->stats().drawsLastFrame, 0);  // the stats are the previous frame's
  RgbaImage img = Frame();
  EXPECT_EQ(renderer->stats().drawsLastFrame, 2);
  // Scrolled by 10: boxes 9, 10 and 11 now overlap the mask.
  content->transform().SetLocalPosition({-10, 0, 0});
  Frame();
  img = Frame();
  EXPECT_EQ(renderer->stats().drawsLastFrame, 3);
  EXPECT_TRUE(NearColour(img.At(160, 90), {0, 255, 0}));  // box 10 (green) at the centre
  EXPECT_TRUE(NearColour(img.At(160 + 60, 90), {0, 0, 0}));  // beyond the mask: nothing
  // Removing the mask shows what the view can hold: boxes 7 .. 13 (the view is 6.4 wide).
  Destroy(mask);
  Frame();
  Frame();
  EXPECT_EQ(renderer->stats().drawsLastFrame, 7);
}

TEST_F(RenderSceneTest, ARenderTextureIsDrawnAsASpriteTheSameFrame) {
  // An off-screen camera far away sees a red box; a quad on screen shows what it sees.
  RenderTexturePtr rt = renderer->CreateRenderTexture(100, 100);
  GameObject* offCam = CreateGameObject("Off Camera");
  offCam->transform().SetPosition({50, 0, 0});
  auto* off = offCam->AddComponent<Camera>();
  off->SetTargetTexture(rt);
  off->SetClearColor(Color{0, 0, 1, 1});
  off->SetCullingMask(1u << 5);
  SpriteRenderer* red = Sprite(0, {50, 0, 0});
  red->gameObject().SetLayer(5);
  camera->SetCullingMask(~(1u << 5));
  GameObject* screenQuad = CreateGameObject("picture");
  screenQuad->transform().SetPosition({-1, 0, 0});
  auto* picture = screenQuad->AddComponent<TextureRenderer>();
  picture->SetRenderTexture(rt);
  picture->SetSize({2, 2});
  RgbaImage img = Frame();
  // The quad spans screen x 60..160; its middle shows the red box, its edges the blue clear.
  EXPECT_TRUE(NearColour(img.At(110, 90), {255, 0, 0}));
  EXPECT_TRUE(NearColour(img.At(64, 90), {0, 0, 255}));
  EXPECT_TRUE(NearColour(img.At(200, 90), {0, 0, 0}));  // outside the quad

  // The box moves in the off-screen view: the picture follows in the same frame.
  red->transform().SetPosition({50.8f, 0, 0});
  img = Frame();
  EXPECT_TRUE(NearColour(img.At(110, 90), {0, 0, 255}));
  EXPECT_TRUE(NearColour(img.At(150, 90), {255, 0, 0}));
}

TEST_F(RenderSceneTest, ATextureOffsetScrollsThePictureRoundItsEdges) {
  RgbaImage halves(20, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) halves.Set(x, y, x < 10 ? Rgba8{255, 0, 0, 255} : Rgba8{0, 0, 255, 255});
  auto* pic = CreateGameObject("belt")->AddComponent<TextureRenderer>();
  pic->SetTexture(Texture::FromImage(std::move(halves)));
  pic->SetSize({4, 2});  // screen x 60..260
  RgbaImage img = Frame();
  EXPECT_TRUE(NearColour(img.At(100, 90), {255, 0, 0}));
  EXPECT_TRUE(NearColour(img.At(220, 90), {0, 0, 255}));
  pic->SetTextureOffset({0.5f, 0});
  img = Frame();
  EXPECT_TRUE(NearColour(img.At(100, 90), {0, 0, 255}));
  EXPECT_TRUE(NearColour(img.At(220, 90), {255, 0, 0}));
  pic->SetTextureOffset({1.25f, 0});  // a quarter: red, blue, red
  img = Frame();
  EXPECT_TRUE(NearColour(img.At(70, 90), {255, 0, 0}));
  EXPECT_TRUE(NearColour(img.At(160, 90), {0, 0, 255}));
  EXPECT_TRUE(NearColour(img.At(250, 90), {255, 0, 0}));
}

TEST_F(RenderSceneTest, AMaskThatMovesOrGrowsClipsWhereItIsNow) {
  GameObject* list = CreateGameObject("list");
  auto* mask = list->AddComponent<ClipMask>();
  mask->SetSize({1, 1});
  SpriteRenderer* box = Sprite(0, {0, 0, 0});
  box->transform().SetParent(&list->transform());
  box->SetScale({4, 1, 1});  // 4 units wide, masked to 1
  RgbaImage img = Frame();
  EXPECT_TRUE(NearColour(img.At(160, 90), {255, 0, 0}));
  EXPECT_TRUE(NearColour(img.At(160 + 40, 90), {0, 0, 0}));
  // Grown, then moved: each frame clips to the mask as it is then.
  mask->SetSize({3, 1});
  img = Frame();
  EXPECT_TRUE(NearColour(img.At(160 + 40, 90), {255, 0, 0}));
  list->transform().SetPosition({1, 0, 0});
  box->transform().SetPosition({0, 0, 0});
  img = Frame();
  EXPECT_TRUE(NearColour(img.At(160 - 40, 90), {0, 0, 0}));
  EXPECT_TRUE(NearColour(img.At(160 + 40, 90), {255, 0, 0}));
}
