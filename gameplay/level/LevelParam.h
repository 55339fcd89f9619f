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
  int totalPartsWereBrake = 0;
  // Coins picked up in this run.
  int Coin = 0;
  std::shared_ptr<std::vector<double>> RecordTimePoint = std::make_shared<std::vector<double>>();

  Engine::Event<> userLevelWasChanged;
  Engine::Event<> energyIsEmpty;
  Engine::Event<> energyWasChanged;

 private:
  int levelID_ = 0;
  float recordMileage_ = 0;
  float recordFlightTime_ = 0;
  int userLevel_ = 0;
  float energy_ = 0;
  float energyLimit_ = 0;
  float energyRealLimit_ = 0;
};

}  // namespace DH
