#pragma once
// A line drawn along a chain of points: the spline shape of level art and of the tracks' belts.
// Points are world positions; the line is a band `width` world units wide through them (closed
// back to the first point when asked), coloured in stripes of two colours that repeat every
// `stripeLength` units along the line and slide with the texture offset, as a scrolled texture
// would. A point's control argument is kept for callers; the band runs straight between points.
#include <vector>

#include "platform/render.h"

namespace Engine {

class SplineShape : public Renderable {
 public:
  struct Point {
    Vector3 position;
    Vector3 control;
  };
  float width = 0.3f;
  bool closed = false;
  Color color{0.2f, 0.2f, 0.22f, 1};
  Color stripeColor{0.35f, 0.35f, 0.38f, 1};
  float stripeLength = 0.5f;
  float zOffset = 0;

  void ClearPoints() { points_.clear(); }
  void AddPoint(Vector3 position, Vector3 control) { points_.push_back({position, control}); }
  void SetPoint(size_t index, Vector3 position, Vector3 control);
  size_t PointCount() const { return points_.size(); }
  const std::vector<Point>& points() const { return points_; }
  // Rebuilds what is drawn from the points (drawing also does it for changed points).
  void RefreshMesh() { dirty_ = true; }

  // The texture offset (in stripes); x scrolls along the line.
  Vector2 textureOffset() const { return offset_; }
  void SetTextureOffset(Vector2 o) { offset_ = o; }

  float Length() const;
  void Submit(Renderer& renderer) override;
  bool WorldBounds(RectF& out) override;

 private:
  std::vector<Point> points_;
  Vector2 offset_{};
  bool dirty_ = true;
};

}  // namespace Engine
