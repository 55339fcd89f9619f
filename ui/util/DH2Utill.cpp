#include "ui/util/DH2Utill.h"

#include <memory>

#include "core/state/CoreData.h"
#include "gameplay/level/LevelParam.h"

namespace DH {

void DH2Utill::SetCurrentLevelByMissionId(int levelId) {
  auto level = std::make_shared<LevelParam>();
  level->setLevelID(levelId);
  auto it = CoreData::AllLevel.find(levelId);
  if (it != CoreData::AllLevel.end()) {
    level->setRecordMileage(it->second.RecordMileage);
    level->setUserLevel(it->second.UserLevel);
    level->RecordTimePoint = it->second.RecordTimePoint;
  }
  CoreData::setCurrentLevel(level);
}

}  // namespace DH
