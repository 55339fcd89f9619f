#pragma once
// The economy's profile areas: the legacy coin balance and the pilot's owned and worn equipment.
// The economy registers them with the profile store at start (economy/Wiring.cpp).
#include "core/profile/ProfileAreas.h"

namespace DH {

// A coin balance from an old store ("Coins") becomes the coin currency's balance.
class CoinsProfileArea final : public ProfileArea {
 public:
  void Load() override;
};

// "PurchasedEquipment" and "UseEquipment" into the catalogue's owned list and worn slots, the
// default items after them, and back.
class EquipmentArea final : public EquipmentProfileArea {
 public:
  void LoadFromPrefs() override;
  void LoadDefaultEquipment() override;
  void SavePurchasedEquipment() override;
  void SaveUseEquipment() override;
};

}  // namespace DH
