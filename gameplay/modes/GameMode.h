#pragma once
// The base of every game mode: a strategy object that the race flow asks what to do.
#include "core/state/CoreData.h"

namespace DH {

class GameMode {
 public:
  virtual ~GameMode() = default;
  virtual CoreData::GameModeId Id() const { return CoreData::GameModeId::None; }
  // Called each time the mode is made current.
  virtual void OnEnable() {}
};

class GameModeNormal : public GameMode {
 public:
  CoreData::GameModeId Id() const override { return CoreData::GameModeId::Normal; }
};

class GameModeSpecialEvent : public GameMode {
 public:
  CoreData::GameModeId Id() const override { return CoreData::GameModeId::SpecialEvent; }
};

}  // namespace DH
