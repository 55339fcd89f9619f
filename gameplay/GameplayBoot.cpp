/*
 * Registers the race's callbacks with the boot steps and the audio manager, both under the owner
 * name "gameplay". Nothing of the race runs during registration: each lambda reads or sets the
 * state when it is called.
 */
#include "gameplay/GameplayBoot.h"

#include "core/boot/BootSteps.h"
#include "core/state/CoreData.h"
#include "core/state/Level.h"
#include "vehicle/car/CarBlackBox.h"
#include "gameplay/modes/GameMode.h"
#include "services/AudioManager.h"
#include "ui/util/DH2Utill.h"

namespace DH {

void RegisterGameplayBoot() {
  constexpr const char* owner = "gameplay";
  // A player who has never raced starts on the tutorial planet, in the planet mode.
  BootSteps::RegisterStep(BootSteps::Point::NewPlayerFirstRace, 2, owner, [](Engine::Component&) {
    CoreData::setGameMode(&CoreData::GameModes::Normal());
    DH2Utill::SetCurrentLevelByMissionId(static_cast<int>(Level::LevelName::Tutorial));
  });
  AudioManager::SetRaceHooks(owner, AudioManager::RaceHooks{
                                        [] { return CarBlackBox::speed(); },
                                        [] {
                                          // There may be no mode at all, for instance outside a
                                          // race, and that answers false. The mode is asked anew
                                          // on each call, so a change of mode needs no new
                                          // registration.
                                          GameMode* mode = CoreData::gameMode();
                                          return mode && mode->Id() == CoreData::GameModeId::Tournament;
                                        },
                                    });
}

}  // namespace DH
