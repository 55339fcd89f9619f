#pragma once
// The vehicle's profile area: the part inventory (counts, levels and what is new). The vehicle
// registers it with the profile store at start (vehicle/Wiring.cpp).
#include "core/profile/ProfileAreas.h"

namespace DH {

class PartsArea final : public PartsProfileArea {
 public:
  // Every kind of the catalogue from "Part_"<type>, "IsPartViewed_"<type> and "PropPart_"<type>,
  // then the default parts of a new player; raises GamePartData::UserPartsWasLoaded.
  void Load() override;
  void SaveProperty(int typeOfObject) override;
};

}  // namespace DH
