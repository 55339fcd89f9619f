#include "gameplay/checkpoint/CheckPoint.h"

#include "core/state/CoreData.h"
#include "economy/loot/BaseLoot.h"
#include "gameplay/level/LevelParam.h"
#include "vehicle/builder/RoverImpact.h"

namespace DH {

void CheckpointLevelEnd::ResetAllParams(CheckPoint* checkpoint) {
  if (!checkpoint) return;
  OnCheckpointStartLoading().Raise(checkpoint);
  const CheckpointSettings& saved = checkpoint->checkpointSettings;
  LevelParam& run = CoreData::CurrentLevel();
  // Limits first: the energy setter keeps the energy within them.
  run.setEnergyRealLimit(saved.energyRealLimit);
  run.setEnergyLimit(saved.energyLimit);
  run.setEnergy(saved.energy);
  // The batteries taken since the checkpoint lie in their places again; coins stay taken.
  BaseLoot::ActivateLootsOfType(BaseLoot::LootType::Battary);
  run.setMileage(saved.mileage);
  run.setRecordMileage(saved.recordMileage);
  run.setProgress(saved.progress);
  run.setTotalDistanceTravelled(saved.totalDistanceTravelled);
  // The time points taken after the checkpoint belong to the run that is given up.
  auto points = std::make_shared<std::vector<double>>(*run.RealTimePoint());
  const std::size_t keep = saved.lastTimePointIndex < 0 ? 0 : static_cast<std::size_t>(saved.lastTimePointIndex) + 1;
  if (points->size() > keep) points->resize(keep);
  run.setRealTimePoint(points);
  CarElement::RoverImpact::countOfActivePart() = CarElement::RoverImpact::checkPointSavedcountOfActivePart();
}

}  // namespace DH
