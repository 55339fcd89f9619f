/*
 * Supplies the arithmetic for positions, tints and transforms, all as plain float values without
 * shared state. Affine2D builds a map from position, rotation and scale, chains maps and undoes
 * them, while Mathf holds the scalar helpers, several of which build on Clamp and Repeat. Equality
 * on the structs compares floats exactly; Mathf::Approximately is the tolerant test for scalars.
 */
#pragma once
// Small value types of the engine: 2D/3D vectors, colours, and float helpers.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Engine {

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr bool operator==(const Vector2&) const = default;
  float Magnitude() const { return std::sqrt(x * x + y * y); }
  float SqrMagnitude() const { return x * x + y * y; }
  // Lengths up to 1e-5 give the zero vector instead of a division by almost nothing, so the result
  // is not always of length 1. (3, 4) gives (0.6, 0.8).
  Vector2 Normalized() const {
    float m = Magnitude();
    return m > 1e-5f ? Vector2{x / m, y / m} : Vector2{};
  }
  static float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
  // t is not clamped, unlike in Mathf::Lerp: 1.5 runs half the distance past b.
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
};
constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

// Four floats: a material's vector parameter (a rectangle as left, bottom, width, height).
struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
  constexpr bool operator==(const Vector4&) const = default;
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: mirrors the engine's implicit widening
  // z is lost here, so a Vector3 that passes through a Vector2 comes back with z = 0.
  constexpr operator Vector2() const { return {x, y}; }    // NOLINT
  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr bool operator==(const Vector3&) const = default;
  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  static constexpr Vector3 one() { return {1, 1, 1}; }
};
constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  static Color Lerp(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  // 0xRRGGBBAA
  static constexpr Color FromRGBA(std::uint32_t v) {
    // The top byte is red and the lowest alpha: 0xFF8000FF gives r = 1, g = 128/255 (about 0.5), b
    // = 0, a = 1.
    return {((v >> 24) & 0xff) / 255.f, ((v >> 16) & 0xff) / 255.f, ((v >> 8) & 0xff) / 255.f,
            (v & 0xff) / 255.f};
  }
};

// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2D {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  // Scale, then rotate (degrees, counter-clockwise), then move.
  static Affine2D TRS(Vector2 position, float rotationDeg, Vector2 scale) {
    float r = rotationDeg * 3.14159265358979f / 180.0f;
    float cs = std::cos(r), sn = std::sin(r);
    if (rotationDeg == 0) {
      cs = 1;
      sn = 0;
    }
    // (a, b) is where the x axis lands and (c, d) where the y axis lands. With 90 degrees, scale
    // (2, 1) and position (5, 0), the point (1, 0) is stretched to (2, 0), turned to (0, 2) and
    // moved to (5, 2).
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, position.x, position.y};
  }
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // The point that Apply maps onto p; the origin for a map without an inverse.
  Vector2 ApplyInverse(Vector2 p) const {
    // For a map from TRS this is scale.x * scale.y, so a zero scale on either axis leaves nothing
    // to invert.
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return {0, 0};
    float x = p.x - tx, y = p.y - ty;
    return {(d * x - c * y) / det, (-b * x + a * y) / det};
  }
  // This map after `inner`.
  Affine2D operator*(const Affine2D& o) const {
    // Order matters: (A * B).Apply(p) equals A.Apply(B.Apply(p)) up to rounding. That is why the
    // inner translation goes through this map's a, b, c and d before this map's own is added.
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d, a * o.tx + c * o.ty + tx,
            b * o.tx + d * o.ty + ty};
  }
};

namespace Mathf {
constexpr float PI = 3.14159265358979f;
constexpr float Deg2Rad = PI / 180.f;
constexpr float Rad2Deg = 180.f / PI;
// The upper bound is applied last, so hi wins if lo is greater than hi.
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
inline int Clamp(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
inline bool Approximately(float a, float b) {
  // The tolerance is a millionth of the larger magnitude, so 1000 and 1000.0005 count as equal.
  // The tiny fixed floor is needed for two zeros, where the strict comparison would otherwise be 0
  // < 0.
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1754944e-38f * 8);
}
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
// Taking the floor first matters for negatives: -1.5 becomes -2, while a bare cast would cut it to
// -1.
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
// Rounds half to even, as the engine's RoundToInt does.
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
// The floor makes negative input wrap upward: -30 with length 360 gives -30 + 360 = 330. The clamp
// catches rounding just outside the range. length must be positive.
inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.f, length); }
// Folds a sawtooth of twice the length into a triangle wave: t = 7 with length 5 stays 7 in the
// range 0 to 10, then gives 5 - |7 - 5| = 3.
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.f);
  return length - std::fabs(t - length);
}
// The shortest signed turn, above -180 and up to 180. From 350 to 10 the difference -340 wraps to
// 20; from 10 to 350 it is 340, which becomes -20.
inline float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.f);
  if (d > 180.f) d -= 360.f;
  return d;
}
}  // namespace Mathf

}  // namespace Engine
