// The renderer's shortcuts: a frame cleared twice before anything is drawn fills once with the
// last colour, and opaque parts of pictures are copied or filled instead of blended. Neither may
// change a single pixel of what a player sees.
#include <gtest/gtest.h>

#include <string>

#include "platform/image.h"
#include "platform/render.h"
#include "platform/sprites.h"

using namespace Engine;

namespace {

bool Same(Rgba8 a, Rgba8 b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

class RenderFillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = Renderer::CreateSoftware(320, 200);
    sprites = std::make_shared<SpriteCollection>("fill");
    SpriteDefinition panel;
    panel.id = 1;
    panel.shape = SpriteShape::Rect;
    panel.width = panel.height = 32;
    panel.color = Color::FromRGBA(0x2E3A66FF);
    panel.borderLeft = panel.borderRight = panel.borderTop = panel.borderBottom = 4;
    sprites->Add(panel);
    SpriteDefinition disc;
    disc.id = 2;
    disc.shape = SpriteShape::Circle;
    disc.width = disc.height = 160;
    disc.color = Color::FromRGBA(0xFFD27AFF);
    sprites->Add(disc);
    SpriteDefinition round = disc;
    round.id = 3;
    round.shape = SpriteShape::RoundedRect;
    round.width = 200;
    round.height = 90;
    round.radius = 30;
    round.color = Color::FromRGBA(0x3DBE4AFF);
    sprites->Add(round);
  }

  // Draws one sprite over a background of `under`, and returns the frame.
  RgbaImage DrawOver(Color under, int id, const Affine2D& m, const SpriteDrawOptions& o) {
    renderer->BeginFrame(under);
    renderer->BeginCamera(CameraView{});
    sprites->Draw(*renderer, id, m, o);
    renderer->Present();
    return renderer->ReadPixels();
  }

  std::unique_ptr<Renderer> renderer;
  std::shared_ptr<SpriteCollection> sprites;
};

TEST_F(RenderFillTest, TheLastClearBeforeAnyDrawingIsTheOneThatShows) {
  // BeginFrame clears, a camera with its own colour clears again: the camera's colour shows.
  renderer->BeginFrame({1, 0, 0, 1});
  CameraView cam;
  cam.clearColor = Color{0, 0, 1, 1};
  renderer->BeginCamera(cam);
  renderer->EndCamera();
  RgbaImage img = renderer->ReadPixels();
  EXPECT_TRUE(Same(img.At(0, 0), {0, 0, 255, 255}));
  EXPECT_TRUE(Same(img.At(319, 199), {0, 0, 255, 255}));

  // A camera without a colour draws over the frame's clear.
  renderer->BeginFrame({0, 1, 0, 1});
  renderer->BeginCamera(CameraView{});
  sprites->Draw(*renderer, 1, Affine2D::TRS({0, 0}, 0, {0.5f, 0.5f}), {});
  renderer->Present();
  img = renderer->ReadPixels();
  EXPECT_TRUE(Same(img.At(2, 2), {0, 255, 0, 255}));
  EXPECT_TRUE(Same(img.At(160, 100), {0x2E, 0x3A, 0x66, 255}));

  // A clear after drawing wipes what was drawn.
  renderer->BeginFrame({0, 0, 0, 1});
  renderer->BeginCamera(CameraView{});
  sprites->Draw(*renderer, 1, Affine2D::TRS({0, 0}, 0, {1, 1}), {});
  renderer->EndCamera();
  renderer->Clear({1, 1, 1, 1});
  img = renderer->ReadPixels();
  EXPECT_TRUE(Same(img.At(160, 100), {255, 255, 255, 255}));
}

TEST_F(RenderFillTest, APendingClearBelongsToItsTarget) {
  RenderTexturePtr rt = renderer->CreateRenderTexture(16, 16);
  renderer->BeginFrame({1, 0, 0, 1});  // screen: red, not yet filled
  renderer->SetTarget(rt);
  renderer->Clear({0, 1, 0, 1});
  RgbaImage off = renderer->ReadPixels();
  renderer->SetTarget(nullptr);
  RgbaImage screen = renderer->ReadPixels();
  EXPECT_TRUE(Same(off.At(8, 8), {0, 255, 0, 255}));
  EXPECT_TRUE(Same(screen.At(8, 8), {255, 0, 0, 255}));
}

// Over a black and a white background: where the picture is opaque both frames show exactly
// the picture's (tinted) colour; its soft edges still mix with what lies under them; outside it
// nothing changes.
TEST_F(RenderFillTest, OpaquePicturesCoverExactlyAndTheirEdgesStillBlend) {
  struct Case {
    const char* name;
    int id;
    Affine2D m;
    SpriteDrawOptions o;
    Rgba8 inside;     // the colour expected well inside
    int px, py;       // a pixel well inside (image rows from the top)
    bool softEdges;   // the shape has anti-aliased edges
  };
  SpriteDrawOptions plain;
  SpriteDrawOptions sliced;
  sliced.mode = SpriteMode::Sliced;
  sliced.dimensions = {300, 180};
  SpriteDrawOptions tinted;
  tinted.color = {0.5f, 1, 0.25f, 1};
  SpriteDrawOptions mirrored;
  mirrored.scale = {-1, 1};
  SpriteDrawOptions stretched;
  stretched.scale = {1.4f, 1.7f};
  const Case cases[] = {
      {"sliced panel over the whole view", 1, Affine2D::TRS({0, 0}, 0, {1, 1}), sliced, {0x2E, 0x3A, 0x66, 255}, 160, 100, false},
      {"disc drawn 1:1", 2, Affine2D::TRS({0, 0}, 0, {1, 1}), plain, {0xFF, 0xD2, 0x7A, 255}, 160, 100, true},
      {"tinted disc", 2, Affine2D::TRS({0, 0}, 0, {1, 1}), tinted, {0x7F, 0xD2, 0x1E, 255}, 150, 110, true},
      {"mirrored rounded panel", 3, Affine2D::TRS({0, 0}, 0, {1, 1}), mirrored, {0x3D, 0xBE, 0x4A, 255}, 120, 100, true},
      {"stretched rounded panel", 3, Affine2D::TRS({0, 0}, 0, {1, 1}), stretched, {0x3D, 0xBE, 0x4A, 255}, 200, 90, true},
      {"turned rounded panel", 3, Affine2D::TRS({0, 0}, 30, {1, 1}), plain, {0x3D, 0xBE, 0x4A, 255}, 160, 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RgbaImage onBlack = DrawOver({0, 0, 0, 1}, c.id, c.m, c.o);
    RgbaImage onWhite = DrawOver({1, 1, 1, 1}, c.id, c.m, c.o);
    Rgba8 in = onBlack.At(c.px, c.py);
    EXPECT_EQ(in.r, c.inside.r);
    EXPECT_EQ(in.g, c.inside.g);
    EXPECT_EQ(in.b, c.inside.b);
    int differing = 0, opaqueSame = 0, mixed = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        Rgba8 b = onBlack.At(x, y), w = onWhite.At(x, y);
        // Mixing with black never gives more than mixing with white.
        ASSERT_LE(b.r, w.r) << x << "," << y;
        ASSERT_LE(b.g, w.g) << x << "," << y;
        ASSERT_LE(b.b, w.b) << x << "," << y;
        if (Same(b, w)) {
          if (!Same(b, {0, 0, 0, 255})) ++opaqueSame;
        } else {
          ++differing;
          if (!Same(b, {0, 0, 0, 255}) && !Same(w, {255, 255, 255, 255})) ++mixed;
          // Where the background shows through, it is either untouched or mixed: never the
          // inside colour on black.
          EXPECT_FALSE(Same(b, c.inside)) << x << "," << y;
        }
      }
    }
    EXPECT_GT(opaqueSame, 1000);
    if (c.softEdges) EXPECT_GT(mixed, 20) << "the soft edges must mix with the background";
    EXPECT_GT(differing, 0);  // the background shows somewhere around every case
  }
}

TEST_F(RenderFillTest, ATranslucentTintStillBlendsTheInside) {
  SpriteDrawOptions half;
  half.color = {1, 1, 1, 0.5f};
  RgbaImage onBlack = DrawOver({0, 0, 0, 1}, 2, Affine2D::TRS({0, 0}, 0, {1, 1}), half);
  RgbaImage onWhite = DrawOver({1, 1, 1, 1}, 2, Affine2D::TRS({0, 0}, 0, {1, 1}), half);
  EXPECT_FALSE(Same(onBlack.At(160, 100), onWhite.At(160, 100)));
  EXPECT_NEAR(onBlack.At(160, 100).r, 128, 2);
}

}  // namespace
