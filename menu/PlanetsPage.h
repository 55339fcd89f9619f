#pragma once
// The planets page: one card for each planet of the simple kind, in menu order, plus the
// seasonal event's level while its event is on. The cards open one after the other when the
// page comes into view.
#include <optional>
#include <vector>

#include "platform/context.h"
#include "core/state/LevelInfo.h"
#include "menu/PlanetCards.h"
#include "platform/routines.h"
#include "ui/lists/PlaneGenerator.h"
#include "ui/pages/PageController.h"

namespace DH2 {

class PlanetsPlaneGenerator : public PlaneGenerator<PlanetsPlane> {
 public:
  struct Live {
    float oldScollPosition = 0;
    Engine::Ref<PlanetsPlaneGenerator> instance;
  };
  static Live& S() { return DH::Ctx<Live>(); }

  Engine::Ref<Page> page;
  float startPauseTime = 0.1f;
  float intervalTime = 0.12f;
  float fastIntervalTime = 0.05f;
  std::optional<DH::LevelInfo> specialEventLevelInfo;
  std::vector<DH::LevelInfo> levelsInfo;

  static PlanetsPlaneGenerator* Instance();
  void Open();
  std::vector<DH::LevelInfo> GetLevelInfo() const { return levelsInfo; }
  PlanetsPlane* Card(int i) const;
  // The visible length for the present screen width.
  void Refit();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void preGenerationInitialize() override;
  void postGenerationInitialize() override;
  void setContentOfPlane(PlanetsPlane* plane, int index) override;

 private:
  bool HoldsEvent() const;
  void ComeIn();
  void CloseCards();
  Engine::Routine OpenRoutine();
  Engine::Subscription resized_;
};

}  // namespace DH2
