#pragma once
// The race scene's component behind GameMode::Instance: the build objects the modes reach (the
// rover model, the build area, the pop-ups) and the per-mode object groups that the modes switch
// on and off.
#include <array>
#include <vector>

#include "platform/object.h"
#include "platform/sprites.h"
#include "platform/text.h"

namespace DH {

class RoverDataModel;
class BuildAreaUIView;
class MessageBooble;
class LivesBar;

class GameModeManager : public Engine::Component {
 public:
  static constexpr int OBJECT_FOR_TURN_OFF = 0;
  static constexpr int OBJECT_FOR_SPECIAL_EVENT = 1;
  static constexpr int OBJECT_FOR_TOURNAMENT = 2;
  static constexpr int OBJECT_FOR_DAILY = 3;
  static constexpr int OBJECT_FOR_COMETS = 4;
  static constexpr int OBJECT_FOR_ASTEROIDS = 5;
  static constexpr int OBJECT_FOR_GTOURNAMENT_ROVER = 6;
  static constexpr int OBJECT_FOR_GTOURNAMENT_PARTS = 7;
  static constexpr int kGroupCount = 8;

  using Group = std::vector<Engine::Ref<Engine::GameObject>>;
  struct ChallengeMissionStruct {
    Group ObjectForTurnOff;
    Group ObjectForSpecialEvent;
    Group ObjectForTournament;
    Group ObjectForDaily;
    Group ObjectForComets;
    Group ObjectForAsteroids;
    Group ObjectForGTournamentRover;
    Group ObjectForGTournamentParts;
    Engine::Ref<Engine::TextMesh> RewardMesh, TaskMesh, DayMesh;
    Engine::Ref<Engine::SpriteRenderer> RewardIcon;
    Engine::Ref<Engine::GameObject> LockConstructZoneCollider;
    Engine::Ref<LivesBar> LivesBarOfUICarControls, LivesBarOfUIElement;
  };

  Engine::Ref<DH::RoverDataModel> RoverDataModel;
  Engine::Ref<DH::BuildAreaUIView> BuildAreaUIView;
  Engine::Ref<Engine::GameObject> RoverMassIndicator;
  ChallengeMissionStruct ChallengeMission;
  Engine::Ref<MessageBooble> NewRecordMessageBooble;
  Engine::Ref<MessageBooble> ContructorMessageBooble;
  // The eight groups in the order of the constants, made at creation.
  std::array<Group, kGroupCount> objectsToHide;

  // Switches every object of all groups off, then the objects of group `objectForSomething` on.
  void SwitchObjectsTo(int objectForSomething);
  // Both lives bars (of the mission panel and of the driving controls) show `mode`'s attempts.
  void ShowLivesOf(GameMode* mode);

 protected:
  void Awake() override;
  // The race scene's mode component is a service (GameMode::Instance) while enabled.
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace DH
