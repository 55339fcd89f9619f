/*
 * Assembles one pickup from its kind: glow, icon, count text and trigger, then the loot component
 * that holds references to the visible parts. The kind decides the icon, the trigger's size, the
 * component class and whether an indication region is added. The icon and glow come from one
 * shared sprite table.
 */
#include "content/loot/LootContent.h"

#include "content/scenes/Scenes.h"
#include "economy/loot/BatteryIndicationRegion.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/resources.h"
#include "ui/presets/Presets.h"

namespace DH::Content {

using namespace Engine;

std::shared_ptr<SpriteCollection> LootSprites() { return SpriteTable("loot", "Art/loot_sprites", "Content.LootSprites"); }

namespace {
constexpr int kGlowSprite = 900;
// The trigger's radius, in world units: a little larger than the coin, so a rover brushing it
// takes it.
float TriggerRadius(BaseLootType kind) {
  // The battery and the three box kinds get 0.9; a kind not listed here, including one added
  // later, falls back to 0.7.
  switch (kind) {
    case BaseLootType::Battary:
    case BaseLootType::DropBox:
    case BaseLootType::HalloweenBox1:
    case BaseLootType::HalloweenBox2:
      return 0.9f;
    default:
      return 0.7f;
  }
}
}  // namespace

BaseLoot* BuildLoot(Transform* parent, BaseLootType kind, Vector2 localPosition, const std::string& id) {
  auto sprites = LootSprites();
  const bool halloween = kind == BaseLootType::HalloweenBox1 || kind == BaseLootType::HalloweenBox2;
  GameObject* go = CreateGameObject("Loot_" + std::to_string(static_cast<int>(kind)), parent);
  go->SetLayer(LayerPresets::ITEM);
  go->transform().SetLocalPosition({localPosition.x, localPosition.y, BaseLoot::ozDefPosition});

  GameObject* glowObject = CreateGameObject("Glow", &go->transform());
  glowObject->transform().SetLocalPosition({0, 0, 0.1f});
  auto* glow = glowObject->AddComponent<SpriteRenderer>();
  glow->SetSprite(sprites, kGlowSprite);
  GameObject* iconObject = CreateGameObject("Icon", &go->transform());
  auto* icon = iconObject->AddComponent<SpriteRenderer>();
  // The kind's number is used directly as the sprite id, so renumbering the enum would change the
  // pictures unless the table changes with it.
  icon->SetSprite(sprites, static_cast<int>(kind));
  TextMesh* count = MakeText("Count", &go->transform(), "", {0, 1.2f, -0.1f}, 0.5f);

  auto* trigger = go->AddComponent<CircleCollider2D>();
  trigger->SetIsTrigger(true);
  trigger->SetRadius(TriggerRadius(kind));

  // The two classes give different pointer types, so the cast to the base gives the conditional
  // one common type. The fields below are then filled alike for both.
  BaseLoot* loot = halloween ? static_cast<BaseLoot*>(go->AddComponent<HalloweenLoot>()) : go->AddComponent<Loot>();
  loot->id = id;
  loot->lootTypeCash = kind;
  loot->icon = Ref(icon);
  loot->glow = Ref(glow);
  loot->coinsCoutMesh = Ref(count);
  auto* glowTurn = glowObject->AddComponent<GlowLoot>();
  glowTurn->glow = Ref(glow);

  if (kind == BaseLootType::Battary) {
    GameObject* regionObject = CreateGameObject("IndicationRegion", &go->transform());
    // The region has a trigger of its own on a separate object, so it is put on the pickup layer
    // as the root was.
    regionObject->SetLayer(LayerPresets::ITEM);
    auto* box = regionObject->AddComponent<BoxCollider2D>();
    box->SetIsTrigger(true);
    auto* region = regionObject->AddComponent<BatteryIndicationRegion>();
    region->visibilityCollider = Ref(box);
    loot->region = Ref(region);
    // The reach is passed as plain distances on the loot: 60 back along the track and 15 each way
    // in height, a band 30 high. Other kinds keep their defaults and get no region.
    loot->indicationDistanceX = kBatteryIndicationBack;
    loot->indicationDistanceMaxY = kBatteryIndicationUp;
    loot->indicationDistanceMinY = kBatteryIndicationDown;
  }
  return loot;
}

}  // namespace DH::Content
