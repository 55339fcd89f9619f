/*
 * Holds one level's identity, access flags, best results and running totals as plain public
 * fields, with no checks on what is written. Copying a record copies its numbers and flags but
 * shares the time point list, so a point added through one copy shows in the other.
 */
#pragma once
// The stored record of one level in the profile.
#include <limits>
#include <memory>
#include <vector>

namespace DH {

class LevelData {
 public:
  // Each field below has an enumerator of the same name, but no code here ties them together: a
  // new field needs its own number, and the numbers do not follow the field order.
  enum class DataType : int {
    None = 0, LevelId = 1, Purchased = 2, RecordMileage = 3, RecordFlightTime = 4, MaxLenght = 5,
    UserLevel = 6, CountOfTry = 7, WasComplete = 8, RecordTimePoint = 9, TotalRaceStarts = 10,
    TotalDeathsByGazoline = 11, TotalDeathsByPilotDown = 12, TotalPartsWereBrake = 13,
    TotalFinishLevelCount = 14, TotalCoinsCollected = 15, TotalJerrycansCollected = 16, TotalFlyTime = 17,
    TotalDistanceTravelled = 18, TotalDeliveredSkullFrame = 19, UnlockedByUserLevel = 20,
  };

  // The run shares this list with the record, so both see every new time point.
  std::shared_ptr<std::vector<double>> RecordTimePoint = std::make_shared<std::vector<double>>();
  int LevelId = 0;
  bool Purchased = false;
  float RecordMileage = 0;
  float RecordFlightTime = 0;
  // Starts at the largest finite float rather than 0, so no finite length compares greater than an
  // unset value.
  float MaxLenght = std::numeric_limits<float>::max();
  int UserLevel = 0;
  int CountOfTry = 0;
  bool WasComplete = false;
  int TotalRaceStarts = 0;
  int TotalDeathsByGazoline = 0;
  int TotalDeathsByPilotDown = 0;
  int TotalPartsWereBrake = 0;
  int TotalFinishLevelCount = 0;
  int TotalCoinsCollected = 0;
  int TotalJerrycansCollected = 0;
  float TotalFlyTime = 0;
  float TotalDistanceTravelled = 0;
  int TotalDeliveredSkullFrame = 0;
  bool UnlockedByUserLevel = false;

  LevelData() = default;
  // Leaves the results and totals at their defaults and gives the record a new, empty time point
  // list of its own.
  LevelData(int levelId, bool purchased, bool unlockedByUserLevel)
      : LevelId(levelId), Purchased(purchased), UnlockedByUserLevel(unlockedByUserLevel) {}
  // A given list is shared with the caller, not copied; a null one is replaced by an empty list,
  // so the pointer starts out non-null. The parameters do not follow the field order, and ints,
  // floats and bools convert into each other silently, so swapped arguments still compile:
  // recordMileage, for example, comes after totalRaceStarts here but before it among the fields.
  LevelData(int levelId, bool purchased, int userLevel, int countOfTry, bool wasComplete,
            std::shared_ptr<std::vector<double>> timePoints, int totalRaceStarts, float recordMileage,
            float recordFlightTime, float maxLength, float totalFlyTime, float totalDistanceTravelled,
            int deathsByGazoline, int deathsByPilotDown, int partsWereBrake, int finishes, int coins, int jerrycans,
            int skullFrames, bool unlockedByUserLevel)
      : RecordTimePoint(timePoints ? std::move(timePoints) : std::make_shared<std::vector<double>>()),
        LevelId(levelId), Purchased(purchased), RecordMileage(recordMileage), RecordFlightTime(recordFlightTime),
        MaxLenght(maxLength), UserLevel(userLevel), CountOfTry(countOfTry), WasComplete(wasComplete),
        TotalRaceStarts(totalRaceStarts), TotalDeathsByGazoline(deathsByGazoline),
        TotalDeathsByPilotDown(deathsByPilotDown), TotalPartsWereBrake(partsWereBrake),
        TotalFinishLevelCount(finishes), TotalCoinsCollected(coins), TotalJerrycansCollected(jerrycans),
        TotalFlyTime(totalFlyTime), TotalDistanceTravelled(totalDistanceTravelled),
        TotalDeliveredSkullFrame(skullFrames), UnlockedByUserLevel(unlockedByUserLevel) {}
};

}  // namespace DH
