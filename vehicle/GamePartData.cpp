/*
 * Counts the owned copies of each part kind; AddNewPart raises a count up to the catalogue's limit
 * and returns false for an unknown kind or a full one.
 */
#include "vehicle/GamePartData.h"

#include "core/profile/CoreDataSaver.h"

namespace DH {

int GamePartData::GetCountOfPart(PartType type) {
  auto it = UserParts.find(type);
  return it == UserParts.end() ? 0 : it->second;
}

bool GamePartData::AddNewPart(PartType type) {
  auto cat = CoreDataShop::AllParts.find(type);
  if (cat == CoreDataShop::AllParts.end()) return false;
  const int count = GetCountOfPart(type);
  if (count >= cat->second.CountOfParts) return false;
  // The map comes first, then the store, then the event, so listeners read the new count.
  UserParts[type] = count + 1;
  CoreDataSaver::SavePart(static_cast<int>(type), count + 1);
  UserPartsChanged.Raise(type);
  return true;
}

void GamePartData::ResetForTests() {
  PartsLevels.clear();
  UserParts.clear();
  NewParts.clear();
  UserPartsChanged.Clear();
  UserPartsWasLoaded.Clear();
}

}  // namespace DH
