#include "content/scenes/MenuBackground.h"

#include <iterator>

#include "content/lists/CardLists.h"
#include "content/scenes/MenuPages.h"
#include "gameplay/level/BackgroundParallax.h"
#include "platform/sprites.h"
#include "ui/util/CameraConfig.h"

namespace DH::Content {

using namespace Engine;

namespace {

// Two rows of dunes across the bottom of the page, humps whose lower halves stand below the
// screen's edge; each tile is wide enough that a row of three covers the screen however the row
// is shifted.
struct DuneRow {
  const char* name;
  int sprite;
  float aboveBottom;  // the row's middle, world units over the screen's lower edge
  float z;            // in front of the page's backdrop, behind everything else on it
  float rate;         // how far the row moves for a unit the carousel moves
};
constexpr DuneRow kRows[] = {
    {"FarDunes", 490, 1.3f, 0.4f, 0.06f},
    {"NearDunes", 491, 0.3f, 0.3f, 0.14f},
};

}  // namespace

void BuildMenuParallax(DH2::Page* main) {
  if (!main) return;
  Transform* cards = main->transform().Find("MainMenuScreen/PlanetCarousel/Offset/Content");
  GameObject* go = CreateGameObject("MenuParallax", &main->transform());
  auto* parallax = go->AddComponent<MenuParallax>();
  // Just in front of the page's backdrop (which stands at depth 8).
  parallax->positionOnScene = {0, 0, 7};
  go->transform().SetLocalPosition(parallax->positionOnScene);
  if (cards) parallax->MotionObjectTransform = Ref(&cards->gameObject());
  for (const DuneRow& row : kRows) {
    GameObject* layer = CreateGameObject(row.name, &go->transform());
    layer->transform().SetLocalPosition({0, -CameraConfig::ScreenHeightPerUnits() / 2 + row.aboveBottom, row.z});
    SpriteRenderer* tile = MenuSprite(std::string(row.name) + "Tile", &layer->transform(), row.sprite, {0, 0, 0});
    MenuParallax::Layer l;
    l.LayerTransform = Ref(layer);
    l.Sprite = Ref(tile);
    l.SpeedCoeff = {row.rate, 0};
    parallax->layers.push_back(l);
  }
  // The rows keep to the bottom of the screen when the window's size changes.
  auto* fit = go->AddComponent<FitToScreen>();
  Ref<MenuParallax> ref(parallax);
  fit->fit = [ref] {
    MenuParallax* p = ref.get();
    if (!p) return;
    const float bottom = -CameraConfig::ScreenHeightPerUnits() / 2;
    for (size_t i = 0; i < p->layers.size() && i < std::size(kRows); ++i) {
      MenuParallax::Layer& l = p->layers[i];
      l.DefaultPosition.y = bottom + kRows[i].aboveBottom;
      if (GameObject* t = l.LayerTransform.get()) {
        Vector3 at = t->transform().localPosition();
        at.y = l.DefaultPosition.y;
        t->transform().SetLocalPosition(at);
      }
    }
  };
}

}  // namespace DH::Content
