/*
 * Holds the arithmetic of upgrades and buffs for each kind of part, and the log texts. Upgraded
 * returns a new record, the current value plus the step times the levels, which PartSPrOf stores
 * back; Buff changes the record in place by a percentage. Both start from the current values, so
 * repeated calls build on each other, and buffing before or after an upgrade gives different
 * results.
 */
#include "vehicle/parts/PartSpecialProperties.h"

#include <cmath>
#include <limits>

#include "platform/datetime.h"

namespace DH {

namespace {
std::string F(float v) { return Engine::Invariant::FormatFloat(v); }
std::string I(int v) { return std::to_string(v); }
// An integer value raised by its share b × 0.01, the share truncated toward zero. Worked out in
// double precision as b × value / 100, so an exact percentage stays exact (10 % of 100 is 10,
// where single precision gives 9.9999...); a result beyond the int's range is held at its bounds.
int WithShare(float b, int value) {
  // A share of 15 on 33 is 4.95, cut to 4, giving 37; -15 gives 29. Small values may not move at
  // all: 10 on 9 adds 0.9, which is cut to 0.
  const double raised = value + std::trunc(static_cast<double>(b) * static_cast<double>(value) / 100.0);
  // NaN fails both comparisons below and would reach the cast, whose result is then undefined.
  if (std::isnan(raised)) return value;
  // The bounds must be checked before the cast, because converting a double outside the int range
  // is undefined.
  if (raised >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (raised <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(raised);
}
}  // namespace

const char* ToString(CoreDataShop::PartCategory category) {
  switch (category) {
    case CoreDataShop::PartCategory::None: return "None";
    case CoreDataShop::PartCategory::Wheel: return "Wheel";
    case CoreDataShop::PartCategory::Box: return "Box";
    case CoreDataShop::PartCategory::Special: return "Special";
    case CoreDataShop::PartCategory::Energy: return "Energy";
    case CoreDataShop::PartCategory::Buff: return "Buff";
  }
  // Reached only by a value that matches none of the cases.
  return "";
}

// --- wheel ---
WheelSpecialProperties WheelSpecialProperties::operator*(int k) const {
  float f = static_cast<float>(k);
  // The constructor takes consumption third and torque fourth. All four are floats, so swapping
  // them would still compile.
  return WheelSpecialProperties(maxRPM * f, acceleration * f, consumption * f, maxTorque * f);
}
WheelSpecialProperties WheelSpecialProperties::operator+(const WheelSpecialProperties& o) const {
  return WheelSpecialProperties(maxRPM + o.maxRPM, acceleration + o.acceleration, consumption + o.consumption,
                                maxTorque + o.maxTorque);
}
std::string WheelSpecialProperties::ToString() const {
  return "WheelSpecialProperties (MaxRPM: " + F(maxRPM) + " Acceleration: " + F(acceleration) +
         "Consumption: " + F(consumption) + "MaxTorque: " + F(maxTorque) + ")";
}
void WheelSpecialProperties::Buff(float coeff) {
  // A coefficient of 5 gives k = 0.5, so 100 RPM becomes 150. Consumption is not raised.
  float k = coeff * 0.1f;
  maxRPM += k * maxRPM;
  acceleration += k * acceleration;
  maxTorque += k * maxTorque;
}

// --- generator ---
std::string DynamoSpecialProperties::ToString() const {
  return "GeneratorSpecialProperties (Reconsumption: " + F(reconsumption) + " Capacity" + I(capacity) + ")";
}
// Works on a copy, so the current record stays unchanged until the caller stores the result.
// Capacity is computed in whole numbers: 100 with a step of 10 gives 130 after 3 levels.
DynamoSpecialProperties DynamoSpecialProperties::Upgraded(const DynamoSpecialProperties& perLevel, int levels) const {
  DynamoSpecialProperties v = *this;
  v.reconsumption += perLevel.reconsumption * static_cast<float>(levels);
  v.capacity += perLevel.capacity * levels;
  return v;
}

// --- tank ---
std::string TankSpecialProperties::ToString() const { return "TankSpecialProperties (Capacity: " + I(capacity) + ")"; }
TankSpecialProperties TankSpecialProperties::Upgraded(const TankSpecialProperties& perLevel, int levels) const {
  return TankSpecialProperties(capacity + perLevel.capacity * levels);
}
// The result stays a whole number: 10 on a capacity of 45 adds 4.5, cut to 4, giving 49.
void TankSpecialProperties::Buff(float coeff) { capacity = WithShare(coeff, capacity); }

// --- turbo ---
std::string TurboSpecialProperties::ToString() const {
  return "TurboSpecialProperties (Power: " + F(power) + "Consumption: " + F(consumption) + ")";
}
// Consumption moves with the level too, and a negative step lowers it: 4 with a step of -0.5 is 3
// after 2 levels.
TurboSpecialProperties TurboSpecialProperties::Upgraded(const TurboSpecialProperties& perLevel, int levels) const {
  const float l = static_cast<float>(levels);
  return TurboSpecialProperties(power + perLevel.power * l, consumption + perLevel.consumption * l);
}
// Buffs compound: a power of 20 buffed twice by 10 goes to 22 and then 24.2.
void TurboSpecialProperties::Buff(float coeff) { power += coeff * 0.01f * power; }

// --- gyroscope ---
std::string GyroSpecialProperties::ToString() const {
  return "GyroSpecialProperties (Max: " + I(max) + " power" + I(power) + ")";
}
GyroSpecialProperties GyroSpecialProperties::Upgraded(const GyroSpecialProperties& perLevel, int levels) const {
  return GyroSpecialProperties(max + perLevel.max * levels, power + perLevel.power * levels);
}
// Each value is truncated on its own: a coefficient of 10 turns max 50 into 55 and power 15 into
// 16.
void GyroSpecialProperties::Buff(float coeff) {
  max = WithShare(coeff, max);
  power = WithShare(coeff, power);
}

// --- spoiler ---
std::string SpoilerSpecialProperties::ToString() const {
  return "SpoilerSpecialProperties (power: " + F(liftCoefficient) + ")";
}
SpoilerSpecialProperties SpoilerSpecialProperties::Upgraded(const SpoilerSpecialProperties& perLevel, int levels) const {
  return SpoilerSpecialProperties(liftCoefficient + perLevel.liftCoefficient * static_cast<float>(levels));
}
// The increase is a share of the present value, so a coefficient of 0 lift stays 0 however strong
// the buff.
void SpoilerSpecialProperties::Buff(float coeff) { liftCoefficient += coeff * 0.01f * liftCoefficient; }

// --- cabin ---
std::string CabinSpecialProperties::ToString() const {
  return "CabinSpecialProperties (Consumption: " + F(consumption) + ")";
}
// A negative step makes upgrades save consumption: 2 with a step of -0.1 is 1.5 after 5 levels.
CabinSpecialProperties CabinSpecialProperties::Upgraded(const CabinSpecialProperties& perLevel, int levels) const {
  return CabinSpecialProperties(consumption + perLevel.consumption * static_cast<float>(levels));
}

// --- box ---
std::string BoxSpecialProperties::ToString() const {
  return std::string("BoxSpecialProperties (Destroyable: ") + Engine::Invariant::FormatBool(destroyable) + ")";
}

// --- buff ---
std::string BuffSpecialProperties::ToString() const {
  std::string list = "[";
  for (size_t i = 0; i < partCategories.size(); ++i) {
    if (i) list += ", ";
    // The DH:: prefix is needed because inside this method the plain name finds the member
    // ToString, which takes no argument.
    list += DH::ToString(partCategories[i]);
  }
  list += "]";
  return "BuffSpecialProperties (PartCategories: " + list + "BuffEffect: " + F(buffEffect) + ")";
}
BuffSpecialProperties BuffSpecialProperties::Upgraded(const BuffSpecialProperties& perLevel, int levels) const {
  // Starting from a copy carries the category list over; the list in perLevel is not read.
  BuffSpecialProperties v = *this;
  v.buffEffect += perLevel.buffEffect * static_cast<float>(levels);
  return v;
}
// Raises the buff's own strength, so an effect of 10 under a coefficient of 20 becomes 12.
void BuffSpecialProperties::Buff(float coeff) { buffEffect += coeff * 0.01f * buffEffect; }

}  // namespace DH
