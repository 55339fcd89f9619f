#pragma once
// The pilot figure: dresses its sprite slots from the equipment it wears (helmet, top part,
// bottom part, cockpit skin). The race's pilot, the build screen's seated pilot and the rover
// miniatures all use it; the last two dress it with a given set of equipment.
#include <map>

#include "economy/CoreDataShop.h"
#include "platform/object.h"
#include "platform/sprites.h"

namespace DH {

class Hero : public Engine::Component {
 public:
  using ElementType = CoreDataShop::EquipmentElementType;
  using PackType = CoreDataShop::EquipmentPackType;
  using Skin = std::map<PackType, int>;

  static constexpr int BigfootAssembledCabinSpriteID = 556;
  static constexpr int BigfootBottomCabinSpriteID = 555;

  // When true the figure is not dressed from the worn equipment on its first frame.
  bool notUpdatable = false;
  // The sprite slots of the figure (each optional).
  Engine::Ref<Engine::SpriteRenderer> headSprite, neckSprite, armSprite, backarmSprite, footSprite, backfootSprite,
      forearmSprite, backforearmSprite, legSprite, backlegSprite, bellySprite, assSprite, torsoSprite, cockpitSprite;

  // Dresses the figure in the worn equipment.
  void UpdateSprite();
  // Dresses the cockpit, the helmet, the top part and the bottom part from `skin`, in this order.
  void UpdateSprite(const Skin& skin, bool notUpdatable);
  // The figure's cockpit becomes the given sprite (a cell sprite of the build grid or of a
  // miniature), dressed again from the worn equipment.
  void SetCocpitSprite(Engine::SpriteRenderer* cockpit);
  // The sprite of an element slot, or none.
  Engine::SpriteRenderer* GetSpriteByType(ElementType type);

 protected:
  void Start() override;

 private:
  void fillSlots();
  // The skin and id that dress slot `pack`: the given one, else the worn one; false when neither
  // names a catalogue item.
  static bool resolve(const Skin& skin, PackType pack, int& id);
  void dressCockpit(const Skin& skin);

  std::map<ElementType, Engine::Ref<Engine::SpriteRenderer>> allSprites;
};

}  // namespace DH
