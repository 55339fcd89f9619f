#pragma once
// Stand-in for the engine's 2D vector until the object model header is available.
#include <cmath>

namespace Engine {

struct Vector2 {
  float x = 0, y = 0;
  float Magnitude() const { return std::sqrt(x * x + y * y); }
  Vector2 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
  }
};
inline Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vector2 operator-(Vector2 a) { return {-a.x, -a.y}; }
inline Vector2 operator*(Vector2 a, float s) { return {a.x * s, a.y * s}; }
inline Vector2 operator*(float s, Vector2 a) { return {a.x * s, a.y * s}; }
inline Vector2 operator/(Vector2 a, float s) { return {a.x / s, a.y / s}; }

}  // namespace Engine
