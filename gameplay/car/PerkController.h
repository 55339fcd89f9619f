#pragma once
// Perks of the pilot's equipment: some cockpits and one helmet give the rover something for the
// run (stronger and darker exhausts, bigger batteries, double coins, a gyroscope or a roof on the
// cabin, fire on the helmet, a flight sound that always plays). They are applied to the newly
// made parts each time the rover is built, also at a checkpoint continue, and the ones that need
// undoing are taken back when the race scene ends.
#include <functional>
#include <map>

#include "platform/events.h"
#include "platform/object.h"
#include "platform/particles.h"

namespace DH {

class PerkController : public Engine::Component {
 public:
  using Perk = std::function<void()>;

  // The colour over life given to the exhaust gas of the black and the Halloween cockpit.
  Engine::Gradient gradient;
  static constexpr float HI_TECH_COCKPIT_PERK_COEFF = 10;
  static constexpr float BLACK_COCKPIT_PERK_COEFF = 10;
  // Start perks of the planet and tournament modes, start perks of every mode, end perks: by
  // equipment id.
  std::map<int, Perk> equipmentStartPerks;
  std::map<int, Perk> equipmentGameModeIndependendStartPerks;
  std::map<int, Perk> equipmentEndPerks;

  void blackCockpitStartPerk();
  void halloweenCockpitStartPerk() { blackCockpitStartPerk(); }
  void starterCockpitPerk();
  void carbonCockpitStartPerk();
  void carbonCockpitEndPerk();
  void hiTechCockpitPerk();
  void santaCockpitStartPerk();
  void santaCockpitEndPerk();
  void bigFootCockpitPerk();
  void bigFootCockpitEndPerk();
  void halloweenHelmetPerk();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnBuild();
  // Runs the perk of every worn piece of equipment found in `perks`.
  static void RunWorn(const std::map<int, Perk>& perks);
  Engine::Subscription building_;
};

}  // namespace DH
