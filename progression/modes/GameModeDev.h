#pragma once
// The developer's mode for trying out challenge levels: every part type 100 times on the build
// screen, the grid starts from the challenge's premade rover and is never stored, a finish counts
// and pays nothing, and closing the level-end dialog always restarts the level. It shares the
// moon challenges' data. No player road leads here: only the developer's start of the program
// (`--developer`) makes it the current mode.
#include "progression/modes/GameModeChallenges.h"

namespace DH {

class GameModeDev : public GameModeChallenges {
 public:
  GameModeDev();
  CoreData::GameModeId Id() const override { return CoreData::GameModeId::Dev; }
  IDataOfGameMode& Data() override;
  std::optional<std::map<CoreDataShop::PartType, int>> InitPartBtn() override;
  void SaveConstructionZone(RoverDataModel&, PartSlot*) override {}
  void InitConstructionZone(RoverDataModel& model) override;
  void ChallengeMissionOnEnable() override {}
  void ChallengeMissionUpdate() override {}
  void ChallengeMissionOnDisable() override {}
  void StartGame() override {}
  void Finish() override {}
  void SplashLevelEnded_Click() override;
  DH::ChallengeData& ChallengeData() override;

  // The one developer-mode object of the process, made on first use (the mode table holds none).
  static GameModeDev& Instance();
  // Makes the developer mode current on challenge level `challengeId` ("Day_" plus it) and loads
  // the race scene, as the developer's start does.
  static void Start(int challengeId);
};

}  // namespace DH
