#pragma once
// The profile areas whose holders belong to the subsystems above the core: the coins and the
// equipment to the economy, the part inventory to the vehicle, the Christmas levels to the race,
// the moon challenge, the tournament lives and the trophies to the progression. Each subsystem
// registers its areas here at start, under the area's place in the load order, so that
// CoreDataLoader and CoreDataSaver load and write them without knowing their holders; the
// loader keeps the order, the loaded flags and the failure lines. An area nobody registered has
// nothing to load and nothing to write.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/state/GameKeys.h"
#include "ui/util/Hook.h"
#include "core/state/LevelData.h"

namespace DH {

// The places of the areas in the load order (the steps of CoreDataLoader::LoadAllData), and the
// trophies after them, which load one by one when their owners ask.
enum class ProfileAreaPlace : int {
  StoredConfiguration = 1,
  BuildNumber = 2,
  Levels = 3,
  Coins = 4,
  Parts = 5,
  Sound = 6,
  VideoRecording = 7,
  Equipment = 8,
  RaceCounters = 9,
  SeqLocationFinish = 10,
  SeqiAP = 11,
  ConstructionZone = 12,
  MoonMission = 13,
  Xmas2016Mission = 14,
  Tournament = 15,
  CompletedEvents = 16,
  GameStopwatch = 17,
  ConstructedRoverHashes = 18,
  Trophies = 19,
};

class ProfileArea {
 public:
  virtual ~ProfileArea() = default;
  // The area's step of CoreDataLoader::LoadAllData; it sets the area's loaded flag as it ends.
  virtual void Load() {}
};

// The part inventory: counts, levels and what is new.
class PartsProfileArea : public ProfileArea {
 public:
  // "PropPart_"<type> from the level held for the type (CoreDataSaver::SaveProperty).
  virtual void SaveProperty(int typeOfObject) = 0;
};

// The owned and worn pilot equipment.
class EquipmentProfileArea : public ProfileArea {
 public:
  virtual void LoadFromPrefs() = 0;           // CoreDataLoader::loadEquipFromPrefs
  virtual void LoadDefaultEquipment() = 0;    // CoreDataLoader::LoadDefaultEquipment
  virtual void SavePurchasedEquipment() = 0;  // CoreDataSaver::SavePurchasedEquipment
  virtual void SaveUseEquipment() = 0;        // CoreDataSaver::SaveUseEquipment
};

// The level states of a challenge or a seasonal event.
class ChallengeLevelsProfileArea : public ProfileArea {
 public:
  // CoreDataLoader::ApplyMoonLevels, CoreDataLoader::ApplyXmasLevels.
  virtual void ApplyLevels(const std::vector<ChallengeStatus>& otherLevels) = 0;
};

// The moon challenge: its level states, attempts and tries.
class MoonMissionProfileArea : public ChallengeLevelsProfileArea {
 public:
  virtual void SaveTodayLiveBoughtCount() = 0;  // CoreDataSaver::SaveMoonTodayLiveBoughtCount
  virtual void SaveTotalCountOfTry() = 0;       // CoreDataSaver::SaveMoonMissionsTotalCountOfTry
};

// The tournament lives.
class TournamentProfileArea : public ProfileArea {
 public:
  virtual void SaveLives() = 0;  // CoreDataSaver::SaveTournamentLives
};

// The states of the trophies and their tasks.
class TrophiesProfileArea : public ProfileArea {
 public:
  virtual void GetTrophyData(int trDataId) = 0;       // CoreDataLoader::GetTrophyData
  virtual void GetTrophyTaskData(int rtTaskID) = 0;  // CoreDataLoader::GetTrophyTaskData
};

class ProfileAreas {
 public:
  // A place taken twice is refused, with an error line naming both owners.
  static bool Register(ProfileAreaPlace place, const std::string& owner, std::shared_ptr<ProfileArea> area);
  // The area at the place, or null when nobody registered one (or it is of another kind).
  static ProfileArea* Find(ProfileAreaPlace place);
  template <class Area>
  static Area* Find(ProfileAreaPlace place) {
    return dynamic_cast<Area*>(Find(place));
  }
  // Who registered the area at the place, or "" when nobody did.
  static std::string OwnerOf(ProfileAreaPlace place);

  // The current run as the record of its level, or nothing when the current mode keeps no
  // records or no run exists (CoreDataSaver::SaveCurrentLevel); the race puts it in place.
  static Hook<std::optional<LevelData>()>& CurrentRunRecord();
  // The built-in part catalogue, which LoadContentFromAsset fills when no content tables are
  // in place; the content puts it in place.
  static Hook<void()>& BuiltInCatalogue();
};

}  // namespace DH
