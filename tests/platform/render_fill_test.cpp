// The renderer's shortcuts: a frame cleared twice before anything is drawn fills once with the
// last colour, and opaque parts of pictures are copied or filled instead of blended. Neither may
// change a single pixel of what a player sees.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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
    if (c.softEdges) {
      EXPECT_GT(mixed, 20) << "the soft edges must mix with the background";
    }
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

// A frame's clear is left out when the first quads of the pass write every pixel opaquely; where
// they leave a single pixel open or let the clear show through, it must still be there. Drawn
// over two different earlier frames, each case must give the same picture: nothing of an
// earlier frame may ever show.
TEST_F(RenderFillTest, AClearIsOnlyLeftOutWhereOpaqueQuadsCoverEveryPixel) {
  struct Case {
    const char* name;
    std::function<void(Renderer&)> draw;
  };
  // The default camera: 320 x 200 pixels, 50 per unit, the view is 6.4 x 4 units.
  auto solid = [](Renderer& r, float x0, float y0, float x1, float y1, Color c, float z = 0) {
    QuadDraw q;
    q.corners[0] = {x0, y0};
    q.corners[1] = {x1, y0};
    q.corners[2] = {x1, y1};
    q.corners[3] = {x0, y1};
    q.color = c;
    q.z = z;
    r.Draw(std::move(q));
  };
  const Color blue{0.1f, 0.2f, 0.9f, 1};
  SpriteDrawOptions sky;
  sky.mode = SpriteMode::Sliced;
  sky.dimensions = {330, 210};
  SpriteDrawOptions skyFaded = sky;
  skyFaded.color = {1, 1, 1, 0.99f};
  SpriteDrawOptions masked = sky;
  masked.mask = RectF{-3.2f, -2, 6.38f, 4};
  const float px = 1.0f / 50;
  const Case cases[] = {
      {"one quad over all", [&](Renderer& r) { solid(r, -3.3f, -2.1f, 3.3f, 2.1f, blue); }},
      {"one column open", [&](Renderer& r) { solid(r, -3.3f, -2.1f, 3.2f - px, 2.1f, blue); }},
      {"one row open", [&](Renderer& r) { solid(r, -3.3f, -2 + px, 3.3f, 2.1f, blue); }},
      {"two halves", [&](Renderer& r) {
         solid(r, -3.3f, -2.1f, 0, 2.1f, blue);
         solid(r, 0, -2.1f, 3.3f, 2.1f, {0.9f, 0.2f, 0.1f, 1});
       }},
      {"two halves, the second one faint", [&](Renderer& r) {
         solid(r, -3.3f, -2.1f, 0, 2.1f, blue);
         solid(r, 0, -2.1f, 3.3f, 2.1f, {0.9f, 0.2f, 0.1f, 0.5f});
       }},
      {"a faint quad first, then one over all", [&](Renderer& r) {
         solid(r, -1, -1, 1, 1, {1, 1, 1, 0.5f}, 2);
         solid(r, -3.3f, -2.1f, 3.3f, 2.1f, blue, 1);
       }},
      {"a sliced panel larger than the view", [&](Renderer& r) {
         sprites->Draw(r, 1, Affine2D::TRS({0, 0}, 0, {1, 1}), sky);
       }},
      {"the same panel a little faded", [&](Renderer& r) {
         sprites->Draw(r, 1, Affine2D::TRS({0, 0}, 0, {1, 1}), skyFaded);
       }},
      {"the same panel masked short of the right edge", [&](Renderer& r) {
         sprites->Draw(r, 1, Affine2D::TRS({0, 0}, 0, {1, 1}), masked);
       }},
      {"a disc larger than the view", [&](Renderer& r) {
         sprites->Draw(r, 2, Affine2D::TRS({0, 0}, 0, {2.2f, 2.2f}), {});
       }},
      {"a turned quad", [&](Renderer& r) {
         QuadDraw q;
         const Affine2D m = Affine2D::TRS({0, 0}, 20, {1, 1});
         q.corners[0] = m.Apply({-3.4f, -2.2f});
         q.corners[1] = m.Apply({3.4f, -2.2f});
         q.corners[2] = m.Apply({3.4f, 2.2f});
         q.corners[3] = m.Apply({-3.4f, 2.2f});
         q.color = blue;
         r.Draw(std::move(q));
       }},
  };
  const Color clear{0.3f, 0.7f, 0.3f, 1};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RgbaImage frames[2];
    const Color before[2] = {{1, 0, 1, 1}, {1, 1, 0, 1}};
    for (int k = 0; k < 2; ++k) {
      // An earlier frame of one colour all over.
      renderer->BeginFrame(before[k]);
      renderer->BeginCamera(CameraView{});
      solid(*renderer, -0.1f, -0.1f, 0.1f, 0.1f, before[k]);
      renderer->Present();
      renderer->BeginFrame(clear);
      renderer->BeginCamera(CameraView{});
      c.draw(*renderer);
      renderer->Present();
      frames[k] = renderer->ReadPixels();
    }
    int differing = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x)
        if (!Same(frames[0].At(x, y), frames[1].At(x, y))) ++differing;
    EXPECT_EQ(differing, 0) << "an earlier frame shows through";
  }
}

// The row shortcuts (transparent row ends skipped, opaque runs copied, runs of one colour
// filled) against the plain blend of every pixel. A live view of a render texture is drawn
// without any shortcut, so the same pixels drawn from a picture and from such a view must give
// the same frame word for word, at every scale, offset, tint, mirror, turn and source window.
class RenderShortcutTest : public RenderFillTest {
 protected:
  // The picture's premultiplied pixels copied 1:1 into a render texture, seen as a live view.
  TexturePtr PlainView(const TexturePtr& tex) {
    RenderTexturePtr rt = renderer->CreateRenderTexture(tex->width(), tex->height());
    renderer->SetTarget(rt);
    renderer->Clear({0, 0, 0, 0});
    CameraView cam;
    cam.basePixelsPerUnit = 1;
    cam.position = {tex->width() / 2.0f, tex->height() / 2.0f};
    renderer->BeginCamera(cam);
    QuadDraw q;
    q.texture = tex;
    const float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
    q.corners[0] = {0, 0};
    q.corners[1] = {w, 0};
    q.corners[2] = {w, h};
    q.corners[3] = {0, h};
    renderer->Draw(std::move(q));
    renderer->EndCamera();
    renderer->SetTarget(nullptr);
    return Texture::Of(rt);
  }

  struct Look {
    Affine2D m;               // the quad's unit box (the picture's size in world units) to world
    RectF source{};           // texture pixels from the top-left; zero size: all of it
    Color color{1, 1, 1, 1};
    std::optional<RectF> clip{};
  };

  // One frame: a background of translucent stripes (so every blend shows), then the picture.
  RgbaImage Frame(const TexturePtr& tex, const Look& look) {
    renderer->BeginFrame({0.2f, 0.3f, 0.4f, 1});
    renderer->BeginCamera(CameraView{});
    for (int i = 0; i < 6; ++i) {
      QuadDraw stripe;
      const float x = -3.2f + static_cast<float>(i) * 1.1f;
      stripe.corners[0] = {x, -2};
      stripe.corners[1] = {x + 0.6f, -2};
      stripe.corners[2] = {x + 0.9f, 2};
      stripe.corners[3] = {x + 0.3f, 2};
      stripe.color = {0.1f * static_cast<float>(i), 0.9f, 0.5f, 0.35f + 0.1f * static_cast<float>(i)};
      stripe.z = 1;
      renderer->Draw(std::move(stripe));
    }
    QuadDraw q;
    q.texture = tex;
    q.source = look.source;
    const float w = static_cast<float>(tex->width()) / 50, h = static_cast<float>(tex->height()) / 50;
    q.corners[0] = look.m.Apply({-w / 2, -h / 2});
    q.corners[1] = look.m.Apply({w / 2, -h / 2});
    q.corners[2] = look.m.Apply({w / 2, h / 2});
    q.corners[3] = look.m.Apply({-w / 2, h / 2});
    q.color = look.color;
    q.worldClip = look.clip;
    renderer->Draw(std::move(q));
    renderer->Present();
    return renderer->ReadPixels();
  }
};

TEST_F(RenderShortcutTest, ShortcutsDrawTheSameFrameAsThePlainBlend) {
  std::vector<SpriteDefinition> shapes;
  auto shape = [&](SpriteShape s, int w, int h, uint32_t rgba) {
    SpriteDefinition d;
    d.id = 100 + static_cast<int>(shapes.size());
    d.shape = s;
    d.width = w;
    d.height = h;
    d.color = Color::FromRGBA(rgba);
    shapes.push_back(d);
    sprites->Add(d);
  };
  shape(SpriteShape::Triangle, 230, 90, 0x8FA9C8FF);
  shape(SpriteShape::Diamond, 110, 150, 0x5B3E8AFF);
  shape(SpriteShape::Ring, 120, 120, 0xE36BFFFF);
  shape(SpriteShape::RoundedRect, 260, 70, 0x7E9A5AFF);
  shape(SpriteShape::Rect, 200, 40, 0x2B3340FF);
  shape(SpriteShape::Circle, 140, 140, 0xFFE08A90);  // translucent all over

  std::vector<std::pair<std::string, Look>> looks;
  const float scales[] = {1, 0.31f, 0.5f, 0.7f, 0.93f, 0.99f, 1.006f, 1.01f, 1.07f, 1.3f, 2, 3.1f};
  const float offsets[] = {0, 0.013f, 0.37f};
  for (float s : scales)
    for (float o : offsets)
      looks.push_back({"scale " + std::to_string(s) + " offset " + std::to_string(o),
                       {Affine2D::TRS({o, o / 2}, 0, {s, s * 0.9f})}});
  // Drawn many times its size: every texture pixel covers a run of screen pixels.
  for (float s : {8.5f, 17.f, 41.f})
    for (float o : {0.f, 0.29f})
      looks.push_back({"magnified " + std::to_string(s) + " offset " + std::to_string(o),
                       {Affine2D::TRS({o - 1.3f, o / 3}, 0, {s, s * 0.6f})}});
  looks.push_back({"cut by the left edge", {Affine2D::TRS({-3.1f, 0.2f}, 0, {1.2f, 1})}});
  looks.push_back({"cut by the right edge", {Affine2D::TRS({3.0f, -0.4f}, 0, {0.97f, 1})}});
  looks.push_back({"mirrored", {Affine2D::TRS({0.1f, 0}, 0, {-1.04f, 1})}});
  looks.push_back({"upside down", {Affine2D::TRS({0.1f, 0}, 0, {1.04f, -1})}});
  for (float deg : {-2.5f, -0.4f, 1.0f, 3.0f, 4.2f})
    for (float s : {0.95f, 1.0f, 1.04f})
      looks.push_back({"turned " + std::to_string(deg) + " scale " + std::to_string(s),
                       {Affine2D::TRS({0.2f, 0.1f}, deg, {s, s})}});
  looks.push_back({"turned a little and cut by the bottom", {Affine2D::TRS({0.4f, -1.9f}, 1.5f, {1, 1})}});
  looks.push_back({"turned", {Affine2D::TRS({0, 0}, 30, {1.1f, 1.1f})}});
  Look tinted{Affine2D::TRS({0.05f, 0}, 0, {1.02f, 1})};
  tinted.color = {0.5f, 1, 0.25f, 1};
  looks.push_back({"tinted", tinted});
  Look tintedTurned = tinted;
  tintedTurned.m = Affine2D::TRS({0.05f, 0}, 1.2f, {1.02f, 1});
  looks.push_back({"tinted and turned", tintedTurned});
  Look faded = tinted;
  faded.color = {1, 1, 1, 0.6f};
  looks.push_back({"faded", faded});
  Look magnifiedTint = tinted;
  magnifiedTint.m = Affine2D::TRS({0.4f, 0}, 0, {12, 9});
  looks.push_back({"tinted and magnified", magnifiedTint});
  magnifiedTint.color = {0.8f, 0.5f, 1, 0.45f};
  looks.push_back({"faded and magnified", magnifiedTint});
  Look clipped{Affine2D::TRS({0, 0}, 0, {1.3f, 1.3f})};
  clipped.clip = RectF{-0.9f, -0.5f, 1.3f, 0.8f};
  looks.push_back({"masked", clipped});
  // Source windows: starting inside the transparent margin, ending inside the picture, one
  // column wide at the edge, and a window of the middle stretched across the view (sliced).
  const RectF windows[] = {{2, 0, 40, 30}, {0, 10, 70, 20}, {0, 0, 1, 30}, {30, 5, 5, 5}};
  for (const RectF& w : windows) {
    Look win{Affine2D::TRS({0.1f, 0}, 0, {1.5f, 1.2f})};
    win.source = w;
    looks.push_back({"window " + std::to_string(w.x) + "," + std::to_string(w.y), win});
    // The same window stretched far beyond the view, as a backdrop is.
    win.m = Affine2D::TRS({-0.2f, 0.1f}, 0, {30, 20});
    looks.push_back({"window " + std::to_string(w.x) + "," + std::to_string(w.y) + " stretched", win});
  }

  for (const SpriteDefinition& d : shapes) {
    const TexturePtr picture = sprites->TextureFor(d.id, 1);
    ASSERT_TRUE(picture);
    const TexturePtr plain = PlainView(picture);
    for (const auto& [name, look] : looks) {
      SCOPED_TRACE(std::string(ToString(d.shape)) + ", " + name);
      const RgbaImage fast = Frame(picture, look);
      const RgbaImage slow = Frame(plain, look);
      ASSERT_EQ(fast.width(), slow.width());
      int differing = 0, firstX = -1, firstY = -1;
      for (int y = 0; y < fast.height(); ++y)
        for (int x = 0; x < fast.width(); ++x)
          if (!Same(fast.At(x, y), slow.At(x, y)) && differing++ == 0) {
            firstX = x;
            firstY = y;
          }
      EXPECT_EQ(differing, 0) << "first at " << firstX << "," << firstY;
    }
  }
}

}  // namespace
