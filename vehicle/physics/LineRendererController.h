#pragma once
// A line along a chain of points, drawn by a spline shape, whose texture scrolls: the belt of the
// tracks, which scroll it as their wheels turn.
#include <vector>

#include "platform/object.h"
#include "platform/spline.h"

namespace DH {

class LineRendererController : public Engine::Component {
 public:
  Engine::Ref<Engine::SplineShape> myRageSpline;
  bool closedLoop = false;
  Engine::Ref<Engine::SplineShape> myRenderer;  // what draws the spline (its texture scrolls)
  std::vector<Engine::Ref<Engine::GameObject>> transformsList;
  float MaxTextureOffsetPerFrame = 0.1f;
  float totalLineLength = 0;

  // Shifts the line's texture by at most MaxTextureOffsetPerFrame.
  void OffsetTexture(float offset);

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace DH
