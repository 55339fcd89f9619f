/*
 * Times software drawing at 1280 x 720: frames drawn straight through the renderer, frames drawn
 * from scene objects, and reading the pixels back. Scene720 prepares the sprites, placements and
 * text layouts once, and its Frame only draws them. The scene-object benchmark borrows its
 * renderer and sprites, builds objects in the shared runtime and hands the drawing to
 * SceneRenderer. Placements come from a fixed seed, so repeated runs draw the same scene.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/frame_loop.h"
#include "platform/render.h"
#include "platform/sprites.h"
#include "platform/text.h"

using namespace Engine;

namespace {

struct Scene720 {
  std::unique_ptr<Renderer> renderer;
  std::shared_ptr<SpriteCollection> sprites;
  FontPtr font;
  struct Placed {
    int id;
    Affine2D m;
    SpriteDrawOptions o;
  };
  std::vector<Placed> placed;
  struct PlacedText {
    TextLayout layout;
    TextSettings settings;
    Affine2D m;
    float z;
  };
  std::vector<PlacedText> texts;

  // 300 sprites of five shapes (a third of them turned) and 50 short texts, some with a colour
  // code and an icon, over a 1280 x 720 view.
  explicit Scene720(bool rotated) {
    // SDL's dummy driver needs no display. The final 0 keeps a value already set in the
    // environment, and the call comes before the renderer is created so that the choice is in
    // place by then.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    renderer = Renderer::CreateSoftware(1280, 720);
    sprites = std::make_shared<SpriteCollection>("bench");
    const SpriteShape shapes[5] = {SpriteShape::Rect, SpriteShape::RoundedRect, SpriteShape::Circle,
                                   SpriteShape::Wheel, SpriteShape::Triangle};
    for (int i = 0; i < 10; ++i) {
      SpriteDefinition d;
      d.id = i;
      // Ten definitions share five shapes: ids 0 and 5 are both Rect, at 40 x 32 and 80 x 62.
      d.shape = shapes[i % 5];
      d.width = 40 + 8 * i;
      d.height = 32 + 6 * i;
      d.color = {0.2f + 0.08f * i, 0.9f - 0.07f * i, 0.5f, 1};
      sprites->Add(d);
    }
    unsigned seed = 7;
    auto rnd = [&seed](float lo, float hi) {
      // A linear congruential step; unsigned overflow wraps, as it relies on. The low 8 bits are
      // dropped because they repeat soonest, and the next 16 are scaled to lo..hi, both ends
      // included.
      seed = seed * 1103515245u + 12345u;
      return lo + (hi - lo) * static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int i = 0; i < 300; ++i) {
      Placed p;
      p.id = i % 10;
      // An angle is drawn from the sequence only for a turned sprite, so the rotated and unrotated
      // scenes also differ in where their sprites stand. Adding or moving a rnd call shifts
      // everything placed after it.
      float rot = rotated && i % 3 == 0 ? rnd(0, 360) : 0;
      p.m = Affine2D::TRS({rnd(-12.8f, 12.8f), rnd(-7.2f, 7.2f)}, rot, {1, 1});
      p.o.z = rnd(0, 10);
      p.o.color.a = i % 4 == 0 ? 0.7f : 1.0f;
      placed.push_back(p);
    }
    font = Font::Default();
    for (int i = 0; i < 50; ++i) {
      PlacedText t;
      t.settings.anchor = Anchor::MiddleCenter;
      t.settings.scale = {0.6f, 0.6f};
      std::string s = "Score " + std::to_string(1000 * i + 17);
      // Ten of the 50 texts take this form; i = 5 shows 1250 after the colour code.
      if (i % 5 == 0) s = "^CFFE702FF" + std::to_string(250 * i) + "\xE2\x80\xB0";
      // Laid out here once, so Frame pays for drawing the texts but not for their layout. Frame
      // passes the same settings again with the layout.
      t.layout = LayoutText(*font, s, t.settings);
      t.m = Affine2D::TRS({rnd(-11, 11), rnd(-6.5f, 6.5f)}, 0, {1, 1});
      t.z = rnd(-1, 10);
      texts.push_back(std::move(t));
    }
  }

  void Frame() {
    renderer->BeginFrame({0.1f, 0.1f, 0.15f, 1});
    CameraView cam;
    renderer->BeginCamera(cam);
    for (Placed& p : placed) sprites->Draw(*renderer, p.id, p.m, p.o);
    for (PlacedText& t : texts) DrawText(*renderer, *font, t.layout, t.settings, t.m, t.z);
    renderer->EndCamera();
    // Flushed inside the frame, so that work the renderer has put off is counted with it.
    renderer->Flush();
  }
};

void BM_DrawFrame720p(benchmark::State& state) {
  Scene720 scene(state.range(0) != 0);
  scene.Frame();  // fills the caches
  for (auto _ : state) scene.Frame();
  state.counters["draws"] = static_cast<double>(scene.renderer->stats().drawsLastFrame);
}
BENCHMARK(BM_DrawFrame720p)->Arg(1)->Arg(0)->ArgName("rotated")->Unit(benchmark::kMillisecond);

// A frame of scene objects (camera, sprite and text components) drawn by the runtime's draw
// step, so the component walk is part of the figure.
//   scene:0  a race scene with only its background: a camera that clears to its own colour, the
//            sky sliced over the whole screen, the sun and six dunes (the look of "Game" today)
//   scene:1  the 300 sprites and 50 texts of BM_DrawFrame720p
void BuildBackgroundScene(const std::shared_ptr<SpriteCollection>& sprites) {
  auto add = [&](int id, SpriteShape shape, int w, int h, uint32_t rgba, float radius = -1) {
    SpriteDefinition d;
    d.id = id;
    d.shape = shape;
    d.width = w;
    d.height = h;
    d.color = Color::FromRGBA(rgba);
    d.radius = radius;
    // The sky is a 32 x 32 Rect stretched to 1280 x 720; the 4-pixel borders are what the slicing
    // keeps apart from the middle.
    if (shape == SpriteShape::Rect) d.borderLeft = d.borderRight = d.borderTop = d.borderBottom = 4;
    sprites->Add(d);
  };
  add(7, SpriteShape::Rect, 32, 32, 0x2E3A66FF);
  add(8, SpriteShape::RoundedRect, 256, 96, 0xC98B4AFF, 40);
  add(9, SpriteShape::Circle, 120, 120, 0xFFD27AFF);
  auto* cam = CreateGameObject("Main Camera")->AddComponent<Camera>();
  cam->SetClearColor(Color::FromRGBA(0x1B2038FF));
  GameObject* bg = CreateGameObject("Background");
  bg->transform().SetLocalPosition({0, 0, 20});
  // Positions are local to Background, which stands at z = 20: the sky lands at 25, the sun at 24
  // and the dunes from 23 down to 21.8.
  auto sprite = [&](int id, Vector3 pos) {
    GameObject* go = CreateGameObject("sprite", &bg->transform());
    go->transform().SetLocalPosition(pos);
    auto* s = go->AddComponent<SpriteRenderer>();
    s->SetSprite(sprites, id);
    return s;
  };
  sprite(7, {0, 0, 5})->SetDimensions({1280, 720});
  sprite(9, {8, 4, 4});
  const Vector3 dunes[6] = {{-6, -6, 3}, {6, -6.5f, 2.8f}, {-2, -7, 2.5f}, {10, -7.2f, 2.3f}, {-10, -7.6f, 2}, {3, -7.8f, 1.8f}};
  for (const Vector3& p : dunes) sprite(8, p);
}

void BM_DrawSceneFrame720p(benchmark::State& state) {
  Scene720 scene(true);
  // Scene objects live in the shared runtime, not in Scene720, so it is reset before building and
  // again on both ways out.
  FrameLoop::Reset();
  if (state.range(0) == 0) {
    BuildBackgroundScene(scene.sprites);
    Renderer::SetCurrent(scene.renderer.get());
    // One frame is drawn before the loop, so first-use work stays out of the timing.
    SceneRenderer::DrawFrame(*scene.renderer);
    for (auto _ : state) SceneRenderer::DrawFrame(*scene.renderer);
    state.counters["draws"] = static_cast<double>(scene.renderer->stats().drawsLastFrame);
    FrameLoop::Reset();
    return;
  }
  CreateGameObject("camera")->AddComponent<Camera>();
  for (const auto& p : scene.placed) {
    GameObject* go = CreateGameObject("sprite");
    go->transform().SetPosition({p.m.tx, p.m.ty, p.o.z});
    // Recovers the angle in degrees from the matrix, which has unit scale. atan2 gives -180 to
    // 180, so a sprite placed at 270 comes back as -90, the same turn.
    go->transform().SetRotation(std::atan2(p.m.b, p.m.a) * 180.0f / 3.14159265f);
    auto* s = go->AddComponent<SpriteRenderer>();
    s->SetSprite(scene.sprites, p.id);
    s->SetColor(p.o.color);
  }
  int i = 0;
  for (const auto& t : scene.texts) {
    GameObject* go = CreateGameObject("text");
    go->transform().SetPosition({t.m.tx, t.m.ty, t.z});
    auto* m = go->AddComponent<TextMesh>();
    m->SetAnchor(Anchor::MiddleCenter);
    m->SetScale({0.6f, 0.6f, 1});
    // All 50 objects get the plain wording, numbered 17, 1017, 2017 and so on, including those
    // that carry a colour code in Scene720.
    m->SetText("Score " + std::to_string(1000 * i++ + 17));
  }
  Renderer::SetCurrent(scene.renderer.get());
  SceneRenderer::DrawFrame(*scene.renderer);
  for (auto _ : state) SceneRenderer::DrawFrame(*scene.renderer);
  state.counters["draws"] = static_cast<double>(scene.renderer->stats().drawsLastFrame);
  FrameLoop::Reset();
}
BENCHMARK(BM_DrawSceneFrame720p)->Arg(0)->Arg(1)->ArgName("scene")->Unit(benchmark::kMillisecond);

// The frame is drawn once beforehand, so the loop times the readback alone.
void BM_ReadPixels720p(benchmark::State& state) {
  Scene720 scene(true);
  scene.Frame();
  for (auto _ : state) benchmark::DoNotOptimize(scene.renderer->ReadPixels());
}
BENCHMARK(BM_ReadPixels720p)->Unit(benchmark::kMillisecond);

}  // namespace

