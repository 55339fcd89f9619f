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
  // Coins picked up in this run.
  int Coin = 0;
  std::shared_ptr<std::vector<double>> RecordTimePoint = std::make_shared<std::vector<double>>();

  Engine::Event<> userLevelWasChanged;

 private:
  int levelID_ = 0;
  float recordMileage_ = 0;
  float recordFlightTime_ = 0;
  int userLevel_ = 0;
};

}  // namespace DH
