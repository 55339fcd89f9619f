#pragma once
// The run in progress: a copy of the level's record, the live values of the race (energy,
// distance, flight time, altitude, coins, counters) and the notifications the instruments hear.
// The current run is CoreData::CurrentLevel(); a launch makes a new one.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/state/GameKeys.h"
#include "ui/util/CurrencyItem.h"
#include "platform/events.h"

namespace Engine {
class RgbaImage;
}

namespace DH {

class SpecialEventItem;

class LevelParam {
 public:
  // What a run asks of the subsystems above the core, which they register at start so that the
  // run needs neither the money nor the modes: the economy credits what the run earns (without
  // it nothing is credited), and the challenge modes say whether the current run keeps out of the
  // level records (without them every run writes its records through).
  using CreditHook = std::function<void(int money, CurrencyType currencyType)>;
  using KeepsOutOfRecordsHook = std::function<bool()>;
  // False, with an error line naming both owners, when the hook is registered already.
  static bool RegisterCredit(const std::string& owner, CreditHook hook);
  static bool RegisterKeepsOutOfRecords(const std::string& owner, KeepsOutOfRecordsHook hook);

  // Flags of the run.
  bool turboIsActivated = false;
  bool anyPartWasBroken = false;
  bool alreadyActiveVideo = false;
  // The level's record time points: the same list object as the record's.
  std::shared_ptr<std::vector<double>> RecordTimePoint = std::make_shared<std::vector<double>>();
  std::shared_ptr<SpecialEventItem> SpecialEvent;

  // This run's time points: the level stopwatch when each further 100 m was reached (the
  // telemetry appends to the list itself).
  const std::shared_ptr<std::vector<double>>& RealTimePoint() const { return realTimePoint_; }
  std::vector<double>& RealTimePointList() { return *realTimePoint_; }
  // Replaces the list (none is an empty one) and raises RealTimePointWasChanged.
  void setRealTimePoint(std::shared_ptr<std::vector<double>> points);
  void setRecordTimePoint(std::shared_ptr<std::vector<double>> list) {
    RecordTimePoint = list ? std::move(list) : std::make_shared<std::vector<double>>();
  }

  // The picture taken when the race starts, which the level-end dialog offers.
  std::shared_ptr<Engine::RgbaImage> GamePhoto;

  // --- records (written through to the level's record outside the challenge modes) ---
  float recordMileage() const { return recordMileage_; }
  void setRecordMileage(float v);
  float recordFlightTime() const { return recordFlightTime_; }
  // Ignored while the state is criticalAltitude.
  void setRecordFlightTime(float v);
  int userLevel() const { return userLevel_; }
  void setUserLevel(int v) {
    userLevel_ = v;
    newUserLevel.Raise();
  }
  int CountOfUsingCheckpoint() const { return countOfUsingCheckpoint_; }
  void setCountOfUsingCheckpoint(int v) { countOfUsingCheckpoint_ = v; }
  const std::vector<PartType>& ExcludeParts() const { return excludeParts_; }
  void setExcludeParts(std::vector<PartType> parts) { excludeParts_ = std::move(parts); }

  // --- energy ---
  float energyLimit() const { return energyLimit_; }
  void setEnergyLimit(float v) { energyLimit_ = v <= 0 ? 0 : v; }
  float energyRealLimit() const { return energyRealLimit_; }
  void setEnergyRealLimit(float v) { energyRealLimit_ = v <= 0 ? 0 : v; }
  // At most energyLimit; at 0 or below it stores 0 and raises energyIsEmpty; then always
  // raises energyWasChanged.
  float energy() const { return energy_; }
  void setEnergy(float v);

  // --- distance, flight, altitude ---
  float mileage() const { return mileage_; }
  void setMileage(float v);
  float mileageVector() const { return mileageVector_; }
  void setMileageVector(float v);
  float maxLevelLenght() const { return maxLevelLenght_; }
  // An equal value does nothing; any other is stored (0 when 0 or less) and announced.
  void setMaxLevelLenght(float v);
  float progress() const { return progress_; }
  void setProgress(float v) { progress_ = v < 0 ? 0 : (v > 100 ? 100 : v); }
  float flightTime() const { return flightTime_; }
  // Ignored while the state is criticalAltitude.
  void setFlightTime(float v);
  float altitude() const { return altitude_; }
  void setAltitude(float v) {
    altitude_ = v;
    altitudeWasChanged.Raise();
  }

  // --- coins and counters ---
  int Coin = 0;       // coins earned in this run
  int CoinAccum = 0;  // coins since the race began, kept across a continue
  int countOfBox = 0;
  int countOfRefuel = 0;
  // Adds to the run's coins (never below 0), then credits the amount as given to the balance.
  void addCoin(int addedCoin);
  void addCurrency(const CurrencyItem& item);
  void addCrystals(int crystals);
  void addCandy(int candy);
  // Back to the start of the same level, without any notification.
  void clearLevel();

#define DH_RUN_VALUE(type, name, setter) \
  type name() const { return name##_; }  \
  void setter(type v) { name##_ = v; }
  DH_RUN_VALUE(int, levelID, setLevelID)
  DH_RUN_VALUE(bool, purchased, setPurchased)
  DH_RUN_VALUE(bool, unlockedByUserLevel, setUnlockedByUserLevel)
  DH_RUN_VALUE(bool, missionWasComplete, setMissionWasComplete)
  DH_RUN_VALUE(int, countOfTry, setCountOfTry)
  DH_RUN_VALUE(int, totalRaceStarts, setTotalRaceStarts)
  DH_RUN_VALUE(int, totalDeathsByGazoline, setTotalDeathsByGazoline)
  DH_RUN_VALUE(int, totalDeathsByPilotDown, setTotalDeathsByPilotDown)
  DH_RUN_VALUE(int, totalPartsWereBrake, setTotalPartsWereBrake)
  DH_RUN_VALUE(int, totalFinishLevelCount, setTotalFinishLevelCount)
  DH_RUN_VALUE(int, totalCoinsCollected, setTotalCoinsCollected)
  DH_RUN_VALUE(int, totalJerrycansCollected, setTotalJerrycansCollected)
  DH_RUN_VALUE(float, totalFlyTime, setTotalFlyTime)
  DH_RUN_VALUE(float, totalDistanceTravelled, setTotalDistanceTravelled)
  DH_RUN_VALUE(int, totalDeliveredSkullFrame, setTotalDeliveredSkullFrame)
#undef DH_RUN_VALUE
  std::string levelName;

  // --- notifications ---
  Engine::Event<> newUserLevel;
  Engine::Event<> energyWasChanged;
  Engine::Event<> energyIsEmpty;
  Engine::Event<> mileageWasChanged;
  Engine::Event<> mileageVectorWasChanged;
  Engine::Event<> maxLevelLenghtWasChanged;
  Engine::Event<> flightTimeWasChanged;
  Engine::Event<> RealTimePointWasChanged;
  Engine::Event<> altitudeWasChanged;
  Engine::Event<> coinWasChanged;

 private:
  std::shared_ptr<std::vector<double>> realTimePoint_ = std::make_shared<std::vector<double>>();
  int levelID_ = 0;
  float recordMileage_ = 0;
  float recordFlightTime_ = 0;
  int userLevel_ = 0;
  int countOfUsingCheckpoint_ = 0;
  std::vector<PartType> excludeParts_;
  float energyLimit_ = 0;
  float energyRealLimit_ = 0;
  float energy_ = 0;
  float mileage_ = 0;
  float mileageVector_ = 0;
  float maxLevelLenght_ = 0;
  float progress_ = 0;
  float flightTime_ = 0;
  float altitude_ = 0;
  bool purchased_ = false, unlockedByUserLevel_ = false, missionWasComplete_ = false;
  int countOfTry_ = 0, totalRaceStarts_ = 0, totalDeathsByGazoline_ = 0, totalDeathsByPilotDown_ = 0,
      totalPartsWereBrake_ = 0, totalFinishLevelCount_ = 0, totalCoinsCollected_ = 0, totalJerrycansCollected_ = 0,
      totalDeliveredSkullFrame_ = 0;
  float totalFlyTime_ = 0, totalDistanceTravelled_ = 0;
};

}  // namespace DH
