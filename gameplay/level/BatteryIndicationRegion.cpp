/*
 * Fits a box collider to an area that reaches x back from the origin, maxY above it and minY, a
 * positive depth, below it.
 */
#include "gameplay/level/BatteryIndicationRegion.h"

#include "gameplay/car/CarBlackBox.h"

namespace DH {

void BatteryIndicationRegion::GenerateVisibilityCollider(float x, float maxY, float minY) {
  Engine::BoxCollider2D* box = visibilityCollider.get();
  if (!box) return;
  const float m = CarBlackBox::METRIC_COEFF;
  box->SetOffset({-x * m * 0.5f, (maxY - minY) * m * 0.5f});
  box->SetSize({x * m, (maxY + minY) * m});
}

}  // namespace DH
