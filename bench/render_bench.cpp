#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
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
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    renderer = Renderer::CreateSoftware(1280, 720);
    sprites = std::make_shared<SpriteCollection>("bench");
    const SpriteShape shapes[5] = {SpriteShape::Rect, SpriteShape::RoundedRect, SpriteShape::Circle,
                                   SpriteShape::Wheel, SpriteShape::Triangle};
    for (int i = 0; i < 10; ++i) {
      SpriteDefinition d;
      d.id = i;
      d.shape = shapes[i % 5];
      d.width = 40 + 8 * i;
      d.height = 32 + 6 * i;
      d.color = {0.2f + 0.08f * i, 0.9f - 0.07f * i, 0.5f, 1};
      sprites->Add(d);
    }
    unsigned seed = 7;
    auto rnd = [&seed](float lo, float hi) {
      seed = seed * 1103515245u + 12345u;
      return lo + (hi - lo) * static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int i = 0; i < 300; ++i) {
      Placed p;
      p.id = i % 10;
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
      if (i % 5 == 0) s = "^CFFE702FF" + std::to_string(250 * i) + "\xE2\x80\xB0";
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

// The same frame built from scene objects (camera, sprite and text components) and drawn by
// the runtime's draw step, so the component walk is part of the figure.
void BM_DrawSceneFrame720p(benchmark::State& state) {
  Scene720 scene(true);
  Runtime::Reset();
  CreateGameObject("camera")->AddComponent<Camera>();
  for (const auto& p : scene.placed) {
    GameObject* go = CreateGameObject("sprite");
    go->transform().SetPosition({p.m.tx, p.m.ty, p.o.z});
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
    m->SetText("Score " + std::to_string(1000 * i++ + 17));
  }
  Renderer::SetCurrent(scene.renderer.get());
  SceneRenderer::DrawFrame(*scene.renderer);
  for (auto _ : state) SceneRenderer::DrawFrame(*scene.renderer);
  Runtime::Reset();
}
BENCHMARK(BM_DrawSceneFrame720p)->Unit(benchmark::kMillisecond);

void BM_ReadPixels720p(benchmark::State& state) {
  Scene720 scene(true);
  scene.Frame();
  for (auto _ : state) benchmark::DoNotOptimize(scene.renderer->ReadPixels());
}
BENCHMARK(BM_ReadPixels720p)->Unit(benchmark::kMillisecond);

}  // namespace
