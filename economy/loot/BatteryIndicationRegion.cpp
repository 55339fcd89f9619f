#include "economy/loot/BatteryIndicationRegion.h"

namespace DH {

namespace {
// World units to the metre, as the rover's telemetry counts them (CarBlackBox::METRIC_COEFF).
constexpr float kRegionUnitsPerMetre = 2;
}  // namespace

void BatteryIndicationRegion::GenerateVisibilityCollider(float x, float maxY, float minY) {
  Engine::BoxCollider2D* box = visibilityCollider.get();
  if (!box) return;
  const float m = kRegionUnitsPerMetre;
  box->SetOffset({-x * m * 0.5f, (maxY - minY) * m * 0.5f});
  box->SetSize({x * m, (maxY + minY) * m});
}

}  // namespace DH
