#pragma once
// Rotations about the view axis as the race's instruments handle them: quaternions of a turn
// about z, their interpolations and angles, and the number formats the instruments show.
#include <cmath>
#include <string>

#include "platform/math.h"
#include "platform/prefs_array.h"

namespace DH::RaceMath {

constexpr double kPi = 3.14159265358979323846;

inline Engine::Quaternion FromZ(double degrees) {
  const double h = degrees * kPi / 360.0;
  return {0, 0, static_cast<float>(std::sin(h)), static_cast<float>(std::cos(h))};
}

// The turn about z of a rotation, degrees in (-180, 180]; a zero quaternion reads as 0.
inline float ZAngle(const Engine::Quaternion& q) {
  if (q.z == 0 && q.w == 0) return 0;
  double a = 2.0 * std::atan2(static_cast<double>(q.z), static_cast<double>(q.w)) * 180.0 / kPi;
  while (a > 180) a -= 360;
  while (a <= -180) a += 360;
  return static_cast<float>(a);
}

inline double Dot(const Engine::Quaternion& a, const Engine::Quaternion& b) {
  return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z +
         static_cast<double>(a.w) * b.w;
}

inline Engine::Quaternion Normalized(const Engine::Quaternion& q) {
  const double m = std::sqrt(Dot(q, q));
  if (m < 1e-12) return Engine::Quaternion::identity();
  return {static_cast<float>(q.x / m), static_cast<float>(q.y / m), static_cast<float>(q.z / m),
          static_cast<float>(q.w / m)};
}

// The normalised linear interpolation along the shorter way, t clamped to 0..1.
inline Engine::Quaternion Nlerp(const Engine::Quaternion& a, Engine::Quaternion b, float t) {
  t = Engine::Mathf::Clamp01(t);
  if (Dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
  return Normalized({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

// The spherical interpolation along the shorter way, t clamped to 0..1.
inline Engine::Quaternion Slerp(const Engine::Quaternion& a, Engine::Quaternion b, float t) {
  t = Engine::Mathf::Clamp01(t);
  double d = Dot(a, b);
  if (d < 0) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  if (d > 0.9995) return Nlerp(a, b, t);
  const double th = std::acos(std::min(1.0, d));
  const double s = std::sin(th);
  const double wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return Normalized({static_cast<float>(a.x * wa + b.x * wb), static_cast<float>(a.y * wa + b.y * wb),
                     static_cast<float>(a.z * wa + b.z * wb), static_cast<float>(a.w * wa + b.w * wb)});
}

// The angle between a rotation and no rotation, degrees 0..180.
inline float AngleFromIdentity(const Engine::Quaternion& q) {
  const Engine::Quaternion n = Normalized(q);
  const double w = std::min(1.0, std::fabs(static_cast<double>(n.w)));
  return static_cast<float>(2.0 * std::acos(w) * 180.0 / kPi);
}

// Rounded to `decimals` places, ties to even.
inline double RoundEven(double v, int decimals) {
  const double k = std::pow(10.0, decimals);
  return std::nearbyint(v * k) / k;
}

// A number in the invariant form with no trailing zeros ("0.4", "1", "-0.3").
inline std::string Plain(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

// Instruments' short numbers: one decimal (ties to even) while |v| <= 1, else the whole part
// towards zero.
inline std::string SmallOrWhole(double v) {
  if (std::fabs(v) <= 1) return Plain(RoundEven(v, 1));
  return std::to_string(static_cast<long long>(std::trunc(v)));
}

}  // namespace DH::RaceMath
