#include "vehicle/Wiring.h"

#include <memory>

#include "core/profile/ProfileAreas.h"
#include "economy/CatalogueHooks.h"
#include "economy/CoreDataShop.h"
#include "platform/log.h"
#include "ui/dialogs/SplashController.h"
#include "vehicle/parts/GamePartData.h"
#include "vehicle/profile/PartsProfileArea.h"

namespace DH {

void WireVehicle() {
  // The catalogue prices a part by the copies owned and rates its properties at its level.
  CatalogueHooks::RegisterPartInventory(
      "vehicle", {[](PartType type) { return GamePartData::UserParts().count(type) != 0; },
                  [](PartType type) { return GamePartData::GetCountOfPart(type); },
                  [](PartType type) { return GamePartData::GetPartLevel(type); },
                  [](PartType type) { GamePartData::AddNewPart(type); },
                  [](PartType type) {
                    auto it = GamePartData::NewParts().find(type);
                    return it == GamePartData::NewParts().end() ? -1 : (it->second ? 1 : 0);
                  },
                  [](PartType type) {
                    if (auto it = GamePartData::NewParts().find(type); it != GamePartData::NewParts().end()) it->second = false;
                  }});
  // A taken pack: the starter pack once, the carbon pack with its dialog's tiles; the "_UP" and
  // the larger carbon entries bring every part of the pack to its top level.
  CatalogueHooks::RegisterPackGrant("vehicle", [](int purchaseType) {
    using P = CoreDataShop::PurchaseType;
    switch (static_cast<P>(purchaseType)) {
      case P::STARTER_PACK:
      case P::STARTER_PACK_2: GamePartData::ProvideStarterPack(static_cast<P>(purchaseType), false); break;
      case P::STARTER_PACK_UP:
      case P::STARTER_PACK_2_UP: GamePartData::ProvideStarterPack(static_cast<P>(purchaseType), true); break;
      case P::CARBONPACK1:
      case P::CARBONPACK2:
      case P::CARBONPACK3:
      case P::CARBONPACK4:
        GamePartData::ProvidePartsPack(static_cast<int>(SplashNames::SplashCarbonPartDlg), CoreDataShop::PartsForCarbonPack(),
                                       CoreDataShop::EquipmentsForCarbonPack(), static_cast<P>(purchaseType) != P::CARBONPACK1);
        break;
      default: Engine::Log::Warning("GamePartData : no pack has the entry " + std::to_string(purchaseType)); break;
    }
  });
  // The part inventory is the vehicle's profile area.
  ProfileAreas::Register(ProfileAreaPlace::Parts, "vehicle", std::make_shared<PartsArea>());
}

}  // namespace DH
