/*
 * Registers a step that copies the garage slot prices from a configuration packet into
 * GarageController.
 */
#include "vehicle/VehicleConfiguration.h"

#include "core/config/ConfigDataPacket.h"
#include "core/config/ConfigSections.h"
#include "gameplay/garage/GarageController.h"

namespace DH {

void RegisterVehicleConfiguration() {
  // Slots 1 to 3; another id is skipped.
  ConfigSections::Register(ConfigSections::Section::Garage, 1, "vehicle", [](const ConfigDataPacket& p) {
    // A later entry with the same id overwrites the earlier one; a slot without an entry keeps its
    // price.
    for (const auto& g : p.Garage) {
      if (g.id == 1) GarageController::GarageSlot1Price() = g.currencyPrice->count;
      else if (g.id == 2) GarageController::GarageSlot2Price() = g.currencyPrice->count;
      else if (g.id == 3) GarageController::GarageSlot3Price() = g.currencyPrice->count;
    }
  });
}

}  // namespace DH
