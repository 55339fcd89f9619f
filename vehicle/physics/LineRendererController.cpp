/*
 * Keeps a spline shape laid along a chain of game objects. Start builds the points and measures
 * the chain in 2D, Update then moves those points after their objects every frame, and
 * OffsetTexture slides the picture along the line when a caller asks for it.
 */
#include "vehicle/physics/LineRendererController.h"

#include "platform/math.h"

namespace DH {

// --- the belt line ---------------------------------------------------------------------------------
void LineRendererController::Start() {
  Engine::SplineShape* spline = myRageSpline.get();
  if (spline) {
    spline->ClearPoints();
    spline->closed = closedLoop;
  }
  totalLineLength = 0;
  Engine::Vector3 first{}, previous{};
  for (size_t i = 0; i < transformsList.size(); ++i) {
    Engine::GameObject* t = transformsList[i].get();
    if (!t) continue;
    const Engine::Vector3 p = t->transform().position();
    if (spline) spline->AddPoint(p, p);
    if (i == 0)
      first = p;
    else
      totalLineLength += Engine::Vector2::Distance(previous, p);
    previous = p;
  }
  // The closing edge counts too: the corners of a 3-4-5 triangle give 3 + 4 in the loop and 5
  // here, 12 in all.
  if (closedLoop && transformsList.size() > 1) totalLineLength += Engine::Vector2::Distance(previous, first);
}

void LineRendererController::Update() {
  Engine::SplineShape* spline = myRageSpline.get();
  if (!spline) return;
  for (size_t i = 0; i < transformsList.size() && i < spline->PointCount(); ++i)
    if (Engine::GameObject* t = transformsList[i].get()) spline->SetPoint(i, t->transform().position(), {0.1f, 0.1f, 0.1f});
  spline->RefreshMesh();
}

void LineRendererController::OffsetTexture(float offset) {
  Engine::SplineShape* r = myRenderer ? myRenderer.get() : myRageSpline.get();
  if (!r) return;
  offset = Engine::Mathf::Clamp(offset, -MaxTextureOffsetPerFrame, MaxTextureOffsetPerFrame);
  Engine::Vector2 o = r->textureOffset();
  // Past 100 either way the offset starts again from zero, so it can't grow until small steps are
  // lost to float rounding.
  if (o.x > 100 || o.x < -100) o = {0, 0};
  r->SetTextureOffset({o.x + offset, o.y});
}

}  // namespace DH
