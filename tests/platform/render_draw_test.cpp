/*
 * Draws small scenes with the software renderer and compares pixels read back with positions
 * worked out by hand from the camera mapping. The fixture builds a fresh renderer and sprite table
 * per test; Begin clears to black and opens a camera, the test submits sprites, and End presents
 * before reading, so draws belong between the two. Later tests leave the fixture behind: they
 * cover image writing, whose callbacks run when the inbox is drained, loading sprite tables from
 * JSON, and two renderers that must agree pixel for pixel.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

#include "platform/image.h"
#include "platform/log.h"
#include "platform/inbox.h"
#include "platform/render.h"
#include "platform/sprites.h"

using namespace Engine;

namespace {

constexpr Color kRed{1, 0, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

// Compares red, green and blue with an inclusive tolerance and leaves alpha out, so the alpha in
// an expected colour is not checked. With tol = 12 a wanted 128 accepts 116 to 140.
bool Near(Rgba8 p, Rgba8 want, int tol = 8) {
  return std::abs(p.r - want.r) <= tol && std::abs(p.g - want.g) <= tol && std::abs(p.b - want.b) <= tol;
}

// 200 x 100 target; camera at the origin, 50 px per unit, so world (0, 0) is pixel (100, 50)
// (image rows from the top) and one unit is 50 pixels.
class RenderDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = Renderer::CreateSoftware(200, 100);
    ASSERT_NE(renderer, nullptr);
    sprites = std::make_shared<SpriteCollection>("test");
    SpriteDefinition box;
    box.id = 1;
    box.name = "box";
    box.shape = SpriteShape::Rect;
    box.width = box.height = 50;  // one unit
    box.color = kRed;
    sprites->Add(box);
    // Copies of the box keep its 50 px size and its colour unless overridden, so changing the box
    // above also moves the ring that the pixel probes rely on.
    SpriteDefinition ring = box;
    ring.id = 2;
    ring.name = "ring";
    ring.shape = SpriteShape::Ring;
    ring.color = kGreen;
    ring.thickness = 0.3f;
    sprites->Add(ring);
    SpriteDefinition panel = box;
    panel.id = 3;
    panel.name = "panel";
    panel.shape = SpriteShape::Rect;
    panel.width = panel.height = 20;
    panel.color = kBlue;
    // Borders of 5 on a 20 px panel leave a 10 px middle to stretch when it is drawn sliced.
    panel.borderLeft = panel.borderRight = panel.borderTop = panel.borderBottom = 5;
    sprites->Add(panel);
  }

  // Leaves the camera open; tests that use it go straight on to Present without EndCamera. The
  // clear to opaque black is what the "nothing drawn here" probes expect to find.
  void Begin(float zoom = 1) {
    renderer->BeginFrame({0, 0, 0, 1});
    CameraView cam;
    cam.zoom = zoom;
    renderer->BeginCamera(cam);
  }
  RgbaImage End() {
    renderer->Present();
    return renderer->ReadPixels();
  }

  // Made anew by SetUp for each test, which lets two tests add their own sprite with id 10 without
  // meeting each other's.
  std::unique_ptr<Renderer> renderer;
  std::shared_ptr<SpriteCollection> sprites;
};

TEST_F(RenderDrawTest, SpriteLandsOnThePixelsTheCameraMapsItTo) {
  Begin();
  sprites->Draw(*renderer, 1, Affine2D::TRS({1, 0}, 0, {1, 1}), {});
  RgbaImage img = End();
  // Centre (1, 0) -> pixel (150, 50); the box spans 125..175 x 25..75.
  EXPECT_TRUE(Near(img.At(150, 50), {255, 0, 0, 255}));
  // Two pixels inside the corner at (125, 25), while the next probe is three pixels outside the
  // left edge, so a shift or size error of a few pixels fails.
  EXPECT_TRUE(Near(img.At(127, 27), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(img.At(122, 50), {0, 0, 0, 255}));
  // The view's centre stays black; it would be red if the translation by one unit were lost.
  EXPECT_TRUE(Near(img.At(100, 50), {0, 0, 0, 255}));
}

TEST_F(RenderDrawTest, ZoomAndCameraPositionScaleAndMoveTheView) {
  renderer->BeginFrame({0, 0, 0, 1});
  CameraView cam;
  cam.zoom = 2;            // 100 px per unit
  cam.position = {1, 0};   // world (1, 0) at the centre
  renderer->BeginCamera(cam);
  // Half the view's height in units: 100 px at 100 px per unit is 1 unit, and half of that is 0.5.
  EXPECT_FLOAT_EQ(renderer->currentCamera().OrthographicSize(), 0.5f);
  sprites->Draw(*renderer, 1, Affine2D::TRS({1, 0}, 0, {1, 1}), {});
  RgbaImage img = End();
  // 100 px wide box centred on pixel (100, 50): 50..150 across, the full height.
  EXPECT_TRUE(Near(img.At(55, 5), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(img.At(145, 95), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(img.At(45, 50), {0, 0, 0, 255}));
}

TEST_F(RenderDrawTest, ShapeRingIsHollowAndRotationTurnsTheQuad) {
  Begin();
  sprites->Draw(*renderer, 2, Affine2D::TRS({-1, 0}, 0, {1, 1}), {});
  // A 2 x 0.2 unit red bar turned by 90 degrees stands upright at x = 1.
  SpriteDrawOptions bar;
  // Times the 50 px box this is 80 x 10 px. Turned upright around pixel (150, 50) it covers
  // columns 145..155 and rows 10..90, so rows 20 and 80 hit it. Unturned it would cover columns
  // 110..190 and hit the probe at column 130.
  bar.scale = {1.6f, 0.2f};
  sprites->Draw(*renderer, 1, Affine2D::TRS({1, 0}, 90, {1, 1}), bar);
  RgbaImage img = End();
  EXPECT_TRUE(Near(img.At(50, 50), {0, 0, 0, 255}));       // the ring's hole
  // The ring is 50 px wide, so its outer radius is 25 px and 21 px from the centre falls within
  // the rim.
  EXPECT_TRUE(Near(img.At(50 + 21, 50), {0, 255, 0, 255}));  // on the rim
  EXPECT_TRUE(Near(img.At(150, 20), {255, 0, 0, 255}));    // bar, upright
  EXPECT_TRUE(Near(img.At(150, 80), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(img.At(130, 50), {0, 0, 0, 255}));      // not sideways
}

TEST_F(RenderDrawTest, LargerZIsFurtherBackAndEqualZKeepsSubmissionOrder) {
  Begin();
  SpriteDrawOptions back;
  back.z = 5;
  SpriteDefinition white;  // a white box, so the tint is the colour
  white.id = 10;
  white.width = white.height = 50;
  sprites->Add(white);
  SpriteDrawOptions front;
  front.z = 1;
  front.color = kGreen;
  back.color = kBlue;
  // Front submitted first, back second: back must still be under it.
  sprites->Draw(*renderer, 10, Affine2D::TRS({-1, 0}, 0, {1, 1}), front);
  // With z 5 against z 1 this one goes underneath despite being submitted last; plain submission
  // order would leave blue on top.
  sprites->Draw(*renderer, 10, Affine2D::TRS({-1, 0}, 0, {1, 1}), back);
  // Equal z: the later one wins.
  SpriteDrawOptions a;
  a.z = 2;
  a.color = kRed;
  // Copying keeps z at 2, so submission order alone decides between the two.
  SpriteDrawOptions b = a;
  b.color = kBlue;
  sprites->Draw(*renderer, 10, Affine2D::TRS({1, 0}, 0, {1, 1}), a);
  sprites->Draw(*renderer, 10, Affine2D::TRS({1, 0}, 0, {1, 1}), b);
  RgbaImage img = End();
  EXPECT_TRUE(Near(img.At(50, 50), {0, 255, 0, 255}));
  EXPECT_TRUE(Near(img.At(150, 50), {0, 0, 255, 255}));
}

TEST_F(RenderDrawTest, ColourAndAlphaTintBlendOverTheBackground) {
  Begin();
  SpriteDefinition white;
  white.id = 10;
  white.width = white.height = 50;
  sprites->Add(white);
  SpriteDrawOptions half;
  half.color = {1, 1, 0, 0.5f};
  sprites->Draw(*renderer, 10, Affine2D::TRS({0, 0}, 0, {1, 1}), half);
  RgbaImage img = End();
  // Half of 255 over black is 127.5 in red and green, and blue stays 0.
  EXPECT_TRUE(Near(img.At(100, 50), {128, 128, 0, 255}, 12));
}

TEST_F(RenderDrawTest, SlicedSpriteKeepsBordersAndClippedSpriteShowsItsPart) {
  Begin();
  // Sliced: 100 x 40 pixels (2 x 0.8 units) from a 20 px panel, centred at (0, 0).
  SpriteDrawOptions sliced;
  sliced.mode = SpriteMode::Sliced;
  sliced.dimensions = {100, 40};
  sprites->Draw(*renderer, 3, Affine2D::TRS({0, 0}, 0, {1, 1}), sliced);
  RgbaImage img = End();
  // The panel covers 50..150 x 30..70. These two probes lie in opposite corners, inside the 5 px
  // borders, and the third is 3 px outside the left edge.
  EXPECT_TRUE(Near(img.At(52, 32), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(img.At(147, 67), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(img.At(47, 50), {0, 0, 0, 255}));
  // Bounds come back in world units and follow the sliced dimensions, not the panel's own 20 px:
  // 100 / 50 = 2 and 40 / 50 = 0.8.
  Bounds2D b = sprites->GetBounds(3, sliced);
  EXPECT_FLOAT_EQ(b.size.x, 2.0f);
  EXPECT_FLOAT_EQ(b.size.y, 0.8f);

  // A second frame needs its own clear: the sliced panel was blue at (115, 50), where black is
  // expected below.
  Begin();
  SpriteDrawOptions clipped;
  clipped.mode = SpriteMode::Clipped;
  // Given as fractions of the sprite. The box covers columns 75..125, so the left half ends at
  // 100: column 80 is drawn and 115 is not.
  clipped.clipRect = {0, 0, 0.5f, 1};  // left half only
  sprites->Draw(*renderer, 1, Affine2D::TRS({0, 0}, 0, {1, 1}), clipped);
  img = End();
  EXPECT_TRUE(Near(img.At(80, 50), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(img.At(115, 50), {0, 0, 0, 255}));
}

TEST_F(RenderDrawTest, MaskCutsDrawingToAWorldRectangle) {
  Begin();
  SpriteDrawOptions masked;
  // Position then size, in world units, unlike the fractions of clipRect: x runs from -0.5 to 0,
  // which is columns 75..100.
  masked.mask = RectF{-0.5f, -0.5f, 0.5f, 1};  // the left half of the box
  sprites->Draw(*renderer, 1, Affine2D::TRS({0, 0}, 0, {1, 1}), masked);
  RgbaImage img = End();
  EXPECT_TRUE(Near(img.At(85, 50), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(img.At(110, 50), {0, 0, 0, 255}));
}

TEST_F(RenderDrawTest, MissingSpriteDrawsMagentaAndWarnsOncePerId) {
  // Has to exist before the draws, since the warnings are logged while they run.
  Log::Capture cap;
  Begin();
  // Three draws of one missing id must give a single warning, yet the different id after them must
  // still give its own.
  for (int i = 0; i < 3; ++i) sprites->Draw(*renderer, 99, Affine2D::TRS({0, 0}, 0, {1, 1}), {});
  sprites->Draw(*renderer, 98, Affine2D::TRS({1, 0}, 0, {1, 1}), {});
  RgbaImage img = End();
  EXPECT_TRUE(Near(img.At(100, 50), {255, 0, 255, 255}));
  EXPECT_EQ(cap.Count(LogLevel::Warning, "no sprite with id 99"), 1);
  EXPECT_EQ(cap.Count(LogLevel::Warning, "no sprite with id 98"), 1);
}

TEST_F(RenderDrawTest, RenderTextureIsDrawnIntoAndReadBack) {
  RenderTexturePtr rt = renderer->CreateRenderTexture(40, 20);
  ASSERT_NE(rt, nullptr);
  renderer->SetTarget(rt);
  renderer->Clear({0, 0, 1, 1});
  CameraView cam;  // takes the texture's size: world (0, 0) is pixel (20, 10)
  renderer->BeginCamera(cam);
  sprites->Draw(*renderer, 1, Affine2D::TRS({0, 0}, 0, {0.2f, 0.2f}), {});  // 10 x 10 px
  renderer->EndCamera();
  // Reads whichever target is set, so it has to come before the switch back to the screen; the
  // size checks below would otherwise see 200 x 100.
  RgbaImage img = renderer->ReadPixels();
  renderer->SetTarget(nullptr);
  ASSERT_EQ(img.width(), 40);
  ASSERT_EQ(img.height(), 20);
  EXPECT_TRUE(Near(img.At(20, 10), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(img.At(2, 2), {0, 0, 255, 255}));
  // The screen itself was not touched by the off-screen pass.
  EXPECT_EQ(renderer->width(), 200);
}

TEST_F(RenderDrawTest, ScreenshotIsWrittenOffTheFrameAndDecodes) {
  Begin();
  sprites->Draw(*renderer, 1, Affine2D::TRS({0, 0}, 0, {1, 1}), {});
  renderer->Present();
  // The process id keeps test processes running side by side from writing the same file.
  std::string path = (std::filesystem::temp_directory_path() /
                      ("dh_render_shot_" + std::to_string(getpid()) + ".png")).string();
  // Empty means the callback has not run yet, which a plain bool could not tell apart from a
  // failed write.
  std::optional<bool> done;
  renderer->SaveScreenshot(path, [&](bool ok) { done = ok; });
  // Waits for the writing to finish, but the callback stays queued until Drain runs it on this
  // thread. The callback holds a reference to `done`, so the drain must happen while `done` is
  // alive.
  Renderer::WaitForScreenshots();
  EXPECT_FALSE(done.has_value()) << "the outcome comes through the inbox, not on the writer's thread";
  Inbox::Drain();
  ASSERT_TRUE(done.has_value());
  ASSERT_TRUE(*done);
  std::optional<RgbaImage> back = Png::Read(path);
  // Removed before the checks that follow, as a failing ASSERT returns from the test and would
  // leave the file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->width(), 200);
  EXPECT_EQ(back->height(), 100);
  EXPECT_TRUE(Near(back->At(100, 50), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(back->At(5, 5), {0, 0, 0, 255}));
}

TEST(RenderImageTest, UnwritablePathReportsFailure) {
  Log::Capture cap;
  RgbaImage img(4, 4, {1, 2, 3, 255});
  std::optional<bool> done;
  // The parent directory does not exist, so the write fails. Failure travels the same way as
  // success: Flush lets the writer finish, Drain delivers the result.
  ImageWriter::Shared().Enqueue("/nonexistent-dir/x/y.png", img, [&](bool ok) { done = ok; });
  ImageWriter::Shared().Flush();
  Inbox::Drain();
  ASSERT_TRUE(done.has_value());
  EXPECT_FALSE(*done);
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "cannot write"));
  std::vector<uint8_t> bytes = Png::Encode(img);
  auto decoded = Png::Decode(bytes);
  ASSERT_TRUE(decoded);
  // PNG is lossless, so the round trip is compared exactly, alpha included.
  EXPECT_EQ(decoded->At(3, 3), (Rgba8{1, 2, 3, 255}));
}

TEST(RenderSpriteTableTest, LoadsDefinitionsAndSkipsBadEntries) {
  Log::Capture cap;
  // The entries vary on purpose: "colour" as hex digits and "color" as fractions are both read.
  // The unknown shape and the missing id each drop their own entry and log an error, while the
  // good ones still load.
  auto c = SpriteCollection::FromJson(R"({"name": "ui", "sprites": [
      {"id": 4, "name": "coin", "shape": "circle", "size": [30, 30], "colour": "FFE702FF"},
      {"id": 5, "name": "btn", "shape": "roundrect", "size": [200, 80], "color": [0, 0.5, 1], "border": 12},
      {"id": 6, "name": "bad", "shape": "hexagon"},
      {"name": "noid"}]})");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->name(), "ui");
  EXPECT_EQ(c->Count(), 2);
  EXPECT_EQ(c->GetSpriteIdByName("btn"), 5);
  EXPECT_EQ(c->GetSpriteIdByName("bad"), -1);
  ASSERT_NE(c->Get(4), nullptr);
  EXPECT_EQ(ToRgba8(c->Get(4)->color), (Rgba8{255, 231, 2, 255}));
  EXPECT_EQ(c->Get(5)->BorderLeft(), 12);
  // 200 px at 50 px per unit is 4 units.
  EXPECT_FLOAT_EQ(c->NaturalSize(5).x, 4.0f);
  // Counted before the unparsable text below is tried, so errors from that call cannot affect the
  // number.
  EXPECT_EQ(cap.Count(LogLevel::Error, "SpriteCollection.FromJson"), 2);
  EXPECT_EQ(SpriteCollection::FromJson("not json"), nullptr);
}

}  // namespace

// A renderer that keeps its screen passes until a read must show, at every read, what one that
// draws each pass at once shows: across frames nobody reads, clears of their own, render
// textures drawn onto the screen, reads in the middle of a frame and a new size.
TEST(RenderKeptScreenTest, EveryReadSeesWhatDrawingAtOnceShows) {
  std::unique_ptr<Renderer> eager = Renderer::CreateSoftware(160, 90);
  std::unique_ptr<Renderer> kept = Renderer::CreateSoftware(160, 90);
  kept->SetDrawScreenOnlyWhenRead(true);
  ASSERT_TRUE(kept->drawsScreenOnlyWhenRead());
  // Builds an upright square around `at`, with corners running from bottom left by way of bottom
  // right. Without a texture it is plain colour.
  auto quad = [](Vector2 at, float half, Color c, float z, TexturePtr texture = nullptr) {
    QuadDraw q;
    q.texture = std::move(texture);
    q.corners[0] = {at.x - half, at.y - half};
    q.corners[1] = {at.x + half, at.y - half};
    q.corners[2] = {at.x + half, at.y + half};
    q.corners[3] = {at.x - half, at.y + half};
    q.color = c;
    q.z = z;
    return q;
  };
  // The renderers are borrowed from the unique_ptrs above. Each has its own render texture, so
  // both can be driven through identical steps.
  struct Both {
    Renderer* r[2];
    RenderTexturePtr rt[2];
  } both{{eager.get(), kept.get()}, {eager->CreateRenderTexture(30, 30), kept->CreateRenderTexture(30, 30)}};
  // Exact equality, with no tolerance. A failing ASSERT leaves just this lambda, so the remaining
  // steps of the test still run.
  auto reads = [&](const char* when) {
    RgbaImage a = eager->ReadPixels(), b = kept->ReadPixels();
    ASSERT_EQ(a.width(), b.width()) << when;
    ASSERT_EQ(a.height(), b.height()) << when;
    EXPECT_TRUE(a.pixels() == b.pixels()) << when;
    EXPECT_EQ(eager->stats().drawsLastFrame, kept->stats().drawsLastFrame) << when;
  };
  // `n` shifts the camera and the yellow square, so successive frames differ and a stale one would
  // be noticed. The work is split into two loops so that a read in the middle finds both renderers
  // at the same point, with the world drawn and the HUD still to come.
  auto frame = [&](int n, bool midFrameRead) {
    for (int i = 0; i < 2; ++i) {
      Renderer& r = *both.r[i];
      r.BeginFrame({0.1f, 0.1f, 0.2f, 1});
      // Off screen first: a target drawn this frame and shown on the screen.
      r.SetTarget(both.rt[i]);
      r.Clear({0, 0, 1, 1});
      r.BeginCamera(CameraView{});
      r.Draw(quad({0.1f * n, 0}, 0.2f, {1, 1, 0, 1}, 0));
      r.SetTarget(nullptr);
      CameraView world;
      world.position = {0.05f * n, 0};
      r.BeginCamera(world);
      // Translucent and nearer than the green quad submitted after it, so the mixed colour depends
      // on z sorting within the pass.
      r.Draw(quad({0, 0}, 0.5f, {1, 0, 0, 0.6f}, 1));
      r.Draw(quad({0.3f, 0.2f}, 0.4f, {0, 1, 0, 1}, 2));
      // The next frame clears and redraws this same texture, so a kept pass drawn with the wrong
      // contents would differ from the eager renderer.
      r.Draw(quad({-0.8f, 0}, 0.3f, {1, 1, 1, 1}, 0, Texture::Of(both.rt[i])));
      r.EndCamera();
    }
    if (midFrameRead) reads("in the middle of a frame");
    for (int i = 0; i < 2; ++i) {
      Renderer& r = *both.r[i];
      CameraView hud;
      // Odd frames clear again here and wipe the world pass; even ones draw the HUD over it. Frame
      // 2, the one read in its middle, is even, so its world pixels must survive that read.
      if (n % 2) hud.clearColor = Color{0, 0.3f, 0, 1};
      r.BeginCamera(hud);
      r.Draw(quad({1, -0.5f}, 0.25f, {1, 0, 1, 0.5f}, 0));
      r.Present();
    }
  };
  frame(1, false);
  reads("after a frame");
  frame(2, true);
  reads("after a frame read in its middle");
  frame(3, false);  // nobody reads this one
  frame(4, false);
  reads("after a frame nobody read");
  // Read straight after resizing, with no new frame between: whatever the eager renderer holds
  // then, the kept one must match.
  eager->ResizeOutput(120, 80);
  kept->ResizeOutput(120, 80);
  reads("after a new size");
  frame(5, false);
  reads("in the new size");
  // Switched off, the kept passes are drawn and later frames are drawn at once.
  frame(6, false);
  kept->SetDrawScreenOnlyWhenRead(false);
  reads("after switching it off");
}
