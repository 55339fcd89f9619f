// The news ticker's strip along the foot of the main menu page: a dark band the width of the
// screen, masked, with the scrolling text starting at its right edge.
#include <algorithm>

#include "content/scenes/MenuPages.h"
#include "content/scenes/MenuScreens.h"
#include "content/scenes/Scenes.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "sync/links/TickerBar.h"
#include "content/lists/CardLists.h"
#include "ui/pages/PageController.h"
#include "ui/util/CameraConfig.h"

namespace DH::Content {

using namespace Engine;

namespace {
constexpr float kStripHeight = 0.5f;
}

void BuildMenuTicker(DH2::Page* main) {
  if (!main) return;
  // The null test comes before this call, so the early return can't leave a BeginBuild without its
  // EndBuild.
  Runtime::Get().BeginBuild();
  GameObject* strip = CreateGameObject("TickerStrip", &main->transform());
  auto sprites = MenuSprites();
  SpriteRenderer* band = MakeSheetSprite("TickerBand", &strip->transform(), sprites,
                                         SheetSpriteId(*sprites, "info_back", "Content.BuildMenuTicker"), {0, 0, 0.05f},
                                         Color{0.05f, 0.07f, 0.12f, 0.85f});
  auto* mask = strip->AddComponent<ClipMask>();
  // The anchor holds the screen's right edge and the bar moves inside it. With the bar at x = 0,
  // the left-anchored text begins exactly where the mask ends, so it starts out of sight.
  GameObject* anchor = CreateGameObject("TickerStart", &strip->transform());
  GameObject* barObject = CreateGameObject("TickerBar", &anchor->transform());
  TextMesh* text = MakeText("TickerText", &barObject->transform(), "", {0, 0, -0.05f}, 0.42f);
  text->SetAnchor(Anchor::MiddleLeft);
  auto* bar = barObject->AddComponent<TickerBar>();
  bar->textMesh = Ref(text);

  auto* fit = strip->AddComponent<FitToScreen>();
  Ref<Transform> s(&strip->transform()), a(&anchor->transform());
  Ref<SpriteRenderer> b(band);
  Ref<ClipMask> m(mask);
  // Measured once, before the fit sets a scale, so each run of the fit divides by the unscaled
  // size. A size of zero would divide by zero, so then the band keeps its scale.
  const Vector2 bandSize = band->WorldSize();
  fit->fit = [s, a, b, m, bandSize] {
    const float W = CameraConfig::ScreenWidthPerUnits(), H = CameraConfig::ScreenHeightPerUnits();
    if (Transform* t = s.get()) t->SetLocalPosition({0, -H / 2 + kStripHeight / 2 + 0.02f, -0.25f});
    if (Transform* t = a.get()) t->SetLocalPosition({W / 2, 0, 0});
    if (ClipMask* c = m.get()) c->SetSize({W, kStripHeight});
    if (SpriteRenderer* r = b.get())
      if (bandSize.x > 0 && bandSize.y > 0) r->transform().SetLocalScale({W / bandSize.x, kStripHeight / bandSize.y, 1});
  };
  Runtime::Get().EndBuild();
}

}  // namespace DH::Content
