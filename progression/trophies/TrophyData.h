#pragma once
// A trophy and a trophy task (least form: the state that the profile keeps).
#include <vector>

#include "economy/CoreDataShop.h"

namespace DH {

class TrophyData {
 public:
  enum class TrophyState : int { none = 0, NOT_COMPLETE = 1, COMPLETE = 2, BLOCKED = 3, EMPTY = 4 };
  virtual ~TrophyData() = default;
  int ID = 0;
  // The trophy's tasks.
  std::vector<CoreDataShop::TrophyTask> TaskList;
  TrophyState State() const { return state_; }
  virtual void SetState(TrophyState state) { state_ = state; }
  // Completes every task of the trophy.
  virtual void MakeAllTaskComplate() {}

 private:
  TrophyState state_ = TrophyState::none;
};

class BaseTrophyTask {
 public:
  enum class TrophyTaskState : int { none = 0, NOT_COMPLETE = 1, COMPLETE = 2, BLOCKED = 3 };
  virtual ~BaseTrophyTask() = default;
  CoreDataShop::TrophyTask ID{};
  TrophyTaskState State = TrophyTaskState::none;
};

}  // namespace DH
