#pragma once
// The pilot figure: dresses its sprite slots from the equipment it wears (helmet, top part,
// bottom part, cockpit skin). The race's pilot, the build screen's seated pilot and the rover
// miniatures all use it; the last two dress it with a given set of equipment.
#include <map>

#include "economy/CoreDataShop.h"
#include "platform/object.h"
#include "platform/sprites.h"

namespace DH {

class PartSPrCabin;

class Hero : public Engine::Component {
 public:
  using ElementType = CoreDataShop::EquipmentElementType;
  using PackType = CoreDataShop::EquipmentPackType;
  using Skin = std::map<PackType, int>;
  static constexpr int BigfootAssembledCabinSpriteID = 556;
  static constexpr int BigfootBottomCabinSpriteID = 555;
  static constexpr int PlainCabinSpriteID = 49;

  std::map<ElementType, Engine::Ref<Engine::SpriteRenderer>> allSprites;
  // When true the figure is not dressed from the worn equipment on its first frame.
  bool notUpdatable = false;
  // The sprite slots of the figure (each optional).
  Engine::Ref<Engine::SpriteRenderer> headSprite, neckSprite, armSprite, backarmSprite, footSprite, backfootSprite,
      forearmSprite, backforearmSprite, legSprite, backlegSprite, bellySprite, assSprite, torsoSprite, cockpitSprite;
  // The race pilot's cabin, whose roof follows the worn cockpit; none for the garage's figure and
  // the miniatures.
  Engine::Ref<PartSPrCabin> cabinProperties;

  // Dresses the figure in the worn equipment.
  void UpdateSprite();
  // Dresses the cockpit, the helmet, the top part and the bottom part from `skin`, in this order.
  void UpdateSprite(const Skin& skin, bool notUpdatable);
  // The figure's cockpit becomes the given sprite, then it is dressed from the worn cockpit.
  void SetCocpitSprite(Engine::SpriteRenderer* sprite);
  Engine::SpriteRenderer* GetSpriteByType(ElementType type);

 protected:
  void Awake() override;
  void Start() override;

 private:
  void FillSlots();
  // The id and skin a slot is dressed from: the skin's, else the worn item's; false when neither.
  static bool Resolve(PackType k, const Skin& skin, const Skin*& used, int& id);
  void dressHelmet(const Skin& skin);
  void dressParts(PackType k, const Skin& skin);
  void dressCockpit(const Skin& skin);
};

}  // namespace DH
