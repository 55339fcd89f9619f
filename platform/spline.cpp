/*
 * Treats a chain of points as a striped band: measures it, bounds it and cuts it into quads.
 * Submit works from the current points, width and offset on each call, walking the segments while
 * one running distance keeps the stripes continuous round corners. Length and stripes use x and y
 * only.
 */
#include "platform/spline.h"

#include <algorithm>
#include <cmath>

namespace Engine {

void SplineShape::SetPoint(size_t index, Vector3 position, Vector3 control) {
  if (index >= points_.size()) return;
  points_[index] = {position, control};
  dirty_ = true;
}

float SplineShape::Length() const {
  float sum = 0;
  for (size_t i = 1; i < points_.size(); ++i) sum += Vector2::Distance(points_[i - 1].position, points_[i].position);
  if (closed && points_.size() > 2) sum += Vector2::Distance(points_.back().position, points_.front().position);
  return sum;
}

bool SplineShape::WorldBounds(RectF& out) {
  if (points_.empty()) return false;
  float x0 = points_[0].position.x, x1 = x0, y0 = points_[0].position.y, y1 = y0;
  for (const Point& p : points_) {
    x0 = std::min(x0, p.position.x);
    x1 = std::max(x1, p.position.x);
    y0 = std::min(y0, p.position.y);
    y1 = std::max(y1, p.position.y);
  }
  const float h = width / 2;
  // Half the width pads each side: x from 0 to 4 with width 0.3 gives x -0.15 and width 4.3.
  out = {x0 - h, y0 - h, x1 - x0 + width, y1 - y0 + width};
  return true;
}

void SplineShape::Submit(Renderer& renderer) {
  dirty_ = false;
  const size_t n = points_.size();
  if (n < 2 || width <= 0) return;
  const float z = transform().position().z + zOffset;
  const float stripe = stripeLength > 0 ? stripeLength : 1;
  // Where along the line the stripes start: the offset slides them.
  float along = -std::fmod(offset_.x, 2.f) * stripe;
  // Two points never close, since the way back would cover the same segment.
  const size_t segments = closed && n > 2 ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    const Vector2 a = points_[i].position, b = points_[(i + 1) % n].position;
    const Vector2 d = b - a;
    const float len = d.Magnitude();
    if (len < 1e-5f) continue;
    const Vector2 u = d / len, nrm{-u.y * width / 2, u.x * width / 2};
    // The segment cut at the stripe borders.
    float t = 0;
    while (t < len) {
      const float pos = along + t;
      const float cell = std::floor(pos / stripe);
      const float next = std::min(len, (cell + 1) * stripe - along);
      const Vector2 p0 = a + u * t, p1 = a + u * std::max(next, t + 1e-4f);
      QuadDraw q;
      // The low bit alternates below zero too: cell -1 is odd.
      q.color = (static_cast<long long>(cell) & 1) ? stripeColor : color;
      q.z = z;
      q.corners[0] = p0 - nrm;
      q.corners[1] = p1 - nrm;
      q.corners[2] = p1 + nrm;
      q.corners[3] = p0 + nrm;
      renderer.Draw(std::move(q));
      // The minimum step ends the loop even when rounding leaves next at t.
      t = std::max(next, t + 1e-4f);
    }
    along += len;
  }
}

}  // namespace Engine
