#pragma once
// The run in progress: the level's id and records and the live values of the race.
// The race itself fills the rest; this holds what the start-up and the core state read and write.
#include <memory>
#include <vector>

#include "platform/events.h"

namespace DH {

class LevelParam {
 public:
  int levelID() const { return levelID_; }
  void setLevelID(int id) { levelID_ = id; }
  float recordMileage() const { return recordMileage_; }
  void setRecordMileage(float v);
  float recordFlightTime() const { return recordFlightTime_; }
  void setRecordFlightTime(float v);
  int userLevel() const { return userLevel_; }
  void setUserLevel(int v) {
    userLevel_ = v;
    userLevelWasChanged.Raise();
  }
  // The rover's energy: the setter keeps it at most energyLimit; at 0 or below it stores 0 and
  // raises energyIsEmpty; every set raises energyWasChanged.
  float energy() const { return energy_; }
  void setEnergy(float v);
  float energyLimit() const { return energyLimit_; }
  void setEnergyLimit(float v) { energyLimit_ = v < 0 ? 0 : v; }
  float energyRealLimit() const { return energyRealLimit_; }
  void setEnergyRealLimit(float v) { energyRealLimit_ = v < 0 ? 0 : v; }
  bool anyPartWasBroken = false;
  // A jet was fired in this run.
  bool turboIsActivated = false;
  // The farthest distance reached in this run, metres along the track: never below 0, every set
  // raises mileageWasChanged.
  float mileage() const { return mileage_; }
  void setMileage(float v) {
    mileage_ = v > 0 ? v : 0;
    mileageWasChanged.Raise();
  }
  // Progress of the run in per cent, kept within 0 to 100.
  float progress() const { return progress_; }
  void setProgress(float v) { progress_ = v < 0 ? 0 : (v > 100 ? 100 : v); }
  // This run's time points: the level stopwatch when each further 100 m was reached. Replacing
  // the list raises RealTimePointWasChanged.
  const std::shared_ptr<std::vector<double>>& RealTimePoint() const { return realTimePoint_; }
  void setRealTimePoint(std::shared_ptr<std::vector<double>> points) {
    realTimePoint_ = points ? std::move(points) : std::make_shared<std::vector<double>>();
    RealTimePointWasChanged.Raise();
  }
  // The run's record values that the level record takes when the run is saved.
#define DH_RUN_VALUE(type, name, setter) \
  type name() const { return name##_; }  \
  void setter(type v) { name##_ = v; }
  DH_RUN_VALUE(bool, purchased, setPurchased)
  DH_RUN_VALUE(bool, unlockedByUserLevel, setUnlockedByUserLevel)
  DH_RUN_VALUE(bool, missionWasComplete, setMissionWasComplete)
  DH_RUN_VALUE(float, maxLevelLenght, setMaxLevelLenght)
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

  // Coins picked up in this run.
  int Coin = 0;
  std::shared_ptr<std::vector<double>> RecordTimePoint = std::make_shared<std::vector<double>>();

  Engine::Event<> userLevelWasChanged;
  Engine::Event<> energyIsEmpty;
  Engine::Event<> energyWasChanged;
  Engine::Event<> mileageWasChanged;
  Engine::Event<> RealTimePointWasChanged;

 private:
  int levelID_ = 0;
  float recordMileage_ = 0;
  float recordFlightTime_ = 0;
  int userLevel_ = 0;
  float energy_ = 0;
  float energyLimit_ = 0;
  float energyRealLimit_ = 0;
  float mileage_ = 0;
  float progress_ = 0;
  std::shared_ptr<std::vector<double>> realTimePoint_ = std::make_shared<std::vector<double>>();
  bool purchased_ = false, unlockedByUserLevel_ = false, missionWasComplete_ = false;
  float maxLevelLenght_ = 0;
  int countOfTry_ = 0, totalRaceStarts_ = 0, totalDeathsByGazoline_ = 0, totalDeathsByPilotDown_ = 0,
      totalPartsWereBrake_ = 0, totalFinishLevelCount_ = 0, totalCoinsCollected_ = 0, totalJerrycansCollected_ = 0,
      totalDeliveredSkullFrame_ = 0;
  float totalFlyTime_ = 0, totalDistanceTravelled_ = 0;
};

}  // namespace DH
