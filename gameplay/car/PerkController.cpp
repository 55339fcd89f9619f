/*
 * Applies the effects of worn equipment to the rover and the run. Awake fills tables from
 * equipment id to perk; when a rover is being built, the worn ids are looked up in the start
 * tables, and disabling the component does the same with the end table. Perks reach the rover
 * through its live parts and their special properties, or change shared state such as the coin
 * coefficient and the run's energy.
 */
#include "gameplay/car/PerkController.h"

#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"
#include "gameplay/loot/BaseLoot.h"
#include "core/state/LevelParam.h"
#include "gameplay/modes/GameMode.h"
#include "services/AudioManager.h"
#include "vehicle/builder/RoverBuilder.h"
#include "vehicle/builder/RoverImpact.h"
#include "vehicle/parts/Part.h"
#include "vehicle/parts/PartSpecialProperties.h"
#include "vehicle/physics/PartPhysics.h"

namespace DH {

namespace {
using PT = CoreDataShop::PartType;

// Every live part of the rover of one of the kinds, in the rover's order.
template <class Fn>
void ForParts(std::initializer_list<PT> kinds, Fn fn) {
  for (Part* p : Engine::Live(CarElement::RoverImpact::AllRoverParts())) {
    if (!p || !p->IsAlive()) continue;
    for (PT k : kinds)
      if (p->info.type == k) {
        fn(*p);
        // A part is handled once even if its kind is listed twice.
        break;
      }
  }
}

PartSPrCabin* FirstCabin() {
  PartSPrCabin* cabin = nullptr;
  ForParts({PT::cabin}, [&](Part& p) {
    // A cabin without matching special properties leaves this null, so the search goes on to the
    // next one. The result can still be null, which callers must check.
    if (cabin) return;
    if (auto* sp = p.properties.SpecialProperties.get()) cabin = dynamic_cast<PartSPrCabin*>(sp);
  });
  return cabin;
}
}  // namespace

void PerkController::Awake() {
  equipmentStartPerks[200] = [this] { blackCockpitStartPerk(); };
  equipmentStartPerks[262] = [this] { starterCockpitPerk(); };
  equipmentStartPerks[242] = [this] { carbonCockpitStartPerk(); };
  equipmentStartPerks[181] = [this] { hiTechCockpitPerk(); };
  equipmentStartPerks[CoreDataShop::XMAS2015_XMAS1_CABIN] = [this] { santaCockpitStartPerk(); };
  equipmentStartPerks[556] = [this] { bigFootCockpitPerk(); };
  equipmentStartPerks[CoreDataShop::HALLOWEEN2016_EQUIP_HERO_CABIN] = [this] { halloweenCockpitStartPerk(); };
  equipmentStartPerks[645] = [this] { starterCockpitPerk(); };
  equipmentGameModeIndependendStartPerks[CoreDataShop::HALLOWEEN2016_EQUIP_HERO_HEAD] = [this] { halloweenHelmetPerk(); };
  equipmentEndPerks[242] = [this] { carbonCockpitEndPerk(); };
  equipmentEndPerks[CoreDataShop::XMAS2015_XMAS1_CABIN] = [this] { santaCockpitEndPerk(); };
  equipmentEndPerks[556] = [this] { bigFootCockpitEndPerk(); };
}

void PerkController::OnEnable() {
  building_ = CarElement::RoverBuilder::OnRoverIsBuilding().Subscribe([this] { OnBuild(); });
}

void PerkController::OnDisable() {
  // Unsubscribing first keeps a build event raised meanwhile from starting perks again. The end
  // perks run in every mode, even where the start perks were skipped, so each must work without
  // its start.
  building_.reset();
  RunWorn(equipmentEndPerks);
}

void PerkController::RunWorn(const std::map<int, Perk>& perks) {
  // A copy: a perk may change what is worn.
  const auto worn = CoreDataShop::ActiveEquipmentPack();
  for (const auto& [slot, id] : worn) {
    auto it = perks.find(id);
    if (it != perks.end() && it->second) it->second();
  }
}

void PerkController::OnBuild() {
  RunWorn(equipmentGameModeIndependendStartPerks);
  const GameMode* mode = CoreData::gameMode();
  // With no mode the id is None, so only the mode-independent perks run.
  const CoreData::GameModeId id = mode ? mode->Id() : CoreData::GameModeId::None;
  if (id == CoreData::GameModeId::Normal || id == CoreData::GameModeId::Tournament) RunWorn(equipmentStartPerks);
}

void PerkController::blackCockpitStartPerk() {
  ForParts({PT::exhaust}, [this](Part& p) {
    auto* buff = dynamic_cast<PartSPrBuff*>(p.properties.SpecialProperties.get());
    if (!buff) return;
    if (Engine::ParticleSystem* gas = buff->GasParticle()) {
      gas->colorOverLifetime = gradient;
      gas->startColor = Engine::Color{1, 1, 1, 1};
    }
    // The buff also goes to exhausts that have no gas particles to recolour.
    buff->BuffForSpecialProperties(BLACK_COCKPIT_PERK_COEFF);
  });
}

void PerkController::starterCockpitPerk() {
  if (PartSPrCabin* cabin = FirstCabin()) cabin->EnableSPhGiro = true;
}

// The coefficient is assigned, not multiplied, so a repeated build still leaves 2.
void PerkController::carbonCockpitStartPerk() { BaseLoot::CoeffCoins() = 2; }
void PerkController::carbonCockpitEndPerk() { BaseLoot::CoeffCoins() = 1; }

void PerkController::hiTechCockpitPerk() {
  ForParts({PT::battery_base, PT::battery_accumulator, PT::battery_carbon}, [](Part& p) {
    if (auto* tank = dynamic_cast<PartSPrTank*>(p.properties.SpecialProperties.get()))
      tank->BuffForSpecialProperties(HI_TECH_COCKPIT_PERK_COEFF);
  });
  // The tanks are already buffed at this point; only the energy figures need a current run.
  if (CoreData::CurrentLevelIsNull()) return;
  LevelParam& run = CoreData::CurrentLevel();
  // Both limits and the energy take the same factor, which keeps the filled share: 50 of 100
  // becomes 55 of 110.
  run.setEnergyRealLimit(run.energyRealLimit() * 1.1f);
  run.setEnergyLimit(run.energyLimit() * 1.1f);
  run.setEnergy(run.energy() * 1.1f);
}

void PerkController::santaCockpitStartPerk() { AudioManager::PlayAnywayFlightFx(true); }
void PerkController::santaCockpitEndPerk() { AudioManager::PlayAnywayFlightFx(false); }

void PerkController::bigFootCockpitPerk() {
  if (PartSPrCabin* cabin = FirstCabin())
    if (::RoofJoint* roof = cabin->roofJoint()) roof->SwitchRoof(true);
}

void PerkController::bigFootCockpitEndPerk() {
  if (PartSPrCabin* cabin = FirstCabin())
    if (::RoofJoint* roof = cabin->roofJoint()) roof->SwitchRoof(false);
}

// This perk sits in the mode-independent table, so the fire is lit in modes where the cockpit
// perks are skipped.
void PerkController::halloweenHelmetPerk() {
  if (PartSPrCabin* cabin = FirstCabin())
    if (Engine::GameObject* fire = cabin->HeadFireParticles()) fire->SetActive(true);
}

}  // namespace DH
