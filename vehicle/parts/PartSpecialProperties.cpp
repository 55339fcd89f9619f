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
  const double raised = value + std::trunc(static_cast<double>(b) * static_cast<double>(value) / 100.0);
  if (std::isnan(raised)) return value;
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
  return "";
}

// --- wheel ---
PartSPrWheel::WheelSpecialProperties PartSPrWheel::WheelSpecialProperties::operator*(int k) const {
  float f = static_cast<float>(k);
  return WheelSpecialProperties(maxRPM * f, acceleration * f, consumption * f, maxTorque * f);
}
PartSPrWheel::WheelSpecialProperties PartSPrWheel::WheelSpecialProperties::operator+(
    const WheelSpecialProperties& o) const {
  return WheelSpecialProperties(maxRPM + o.maxRPM, acceleration + o.acceleration, consumption + o.consumption,
                                maxTorque + o.maxTorque);
}
std::string PartSPrWheel::WheelSpecialProperties::ToString() const {
  return "WheelSpecialProperties (MaxRPM: " + F(maxRPM) + " Acceleration: " + F(acceleration) +
         "Consumption: " + F(consumption) + "MaxTorque: " + F(maxTorque) + ")";
}
void PartSPrWheel::UpgradeSpecialProperties(int partLevel) { properties = properties + upgradeCoeff * partLevel; }
void PartSPrWheel::BuffForSpecialProperties(float buffCoeff) {
  // The wheel's factor is ten times that of the other kinds.
  float k = buffCoeff * 0.1f;
  properties.maxRPM += k * properties.maxRPM;
  properties.acceleration += k * properties.acceleration;
  properties.maxTorque += k * properties.maxTorque;
}

// --- generator ---
std::string PartSPrGenerator::DynamoSpecialProperties::ToString() const {
  return "GeneratorSpecialProperties (Reconsumption: " + F(reconsumption) + " Capacity" + I(capacity) + ")";
}
void PartSPrGenerator::UpgradeSpecialProperties(int partLevel) {
  properties.reconsumption += upgradeCoeff.reconsumption * static_cast<float>(partLevel);
  properties.capacity += upgradeCoeff.capacity * partLevel;
}

// --- tank ---
std::string PartSPrTank::TankSpecialProperties::ToString() const {
  return "TankSpecialProperties (Capacity: " + I(capacity) + ")";
}
void PartSPrTank::UpgradeSpecialProperties(int partLevel) { properties.capacity += upgradeCoeff.capacity * partLevel; }
void PartSPrTank::BuffForSpecialProperties(float buffCoeff) {
  properties.capacity = WithShare(buffCoeff, properties.capacity);
}

// --- turbo ---
std::string PartSPrTurbo::TurboSpecialProperties::ToString() const {
  return "TurboSpecialProperties (Power: " + F(power) + "Consumption: " + F(consumption) + ")";
}
void PartSPrTurbo::UpgradeSpecialProperties(int partLevel) {
  properties.power += upgradeCoeff.power * static_cast<float>(partLevel);
  properties.consumption += upgradeCoeff.consumption * static_cast<float>(partLevel);
}
void PartSPrTurbo::BuffForSpecialProperties(float buffCoeff) {
  properties.power += buffCoeff * 0.01f * properties.power;
}

// --- gyroscope ---
std::string PartSPrGyro::GyroSpecialProperties::ToString() const {
  return "GyroSpecialProperties (Max: " + I(max) + " power" + I(power) + ")";
}
void PartSPrGyro::UpgradeSpecialProperties(int partLevel) {
  properties.max += upgradeCoeff.max * partLevel;
  properties.power += upgradeCoeff.power * partLevel;
}
void PartSPrGyro::BuffForSpecialProperties(float buffCoeff) {
  properties.max = WithShare(buffCoeff, properties.max);
  properties.power = WithShare(buffCoeff, properties.power);
}

// --- spoiler ---
std::string PartSPrSpoiler::SpoilerSpecialProperties::ToString() const {
  return "SpoilerSpecialProperties (power: " + F(liftCoefficient) + ")";
}
void PartSPrSpoiler::UpgradeSpecialProperties(int partLevel) {
  properties.liftCoefficient += upgradeCoeff.liftCoefficient * static_cast<float>(partLevel);
}
void PartSPrSpoiler::BuffForSpecialProperties(float buffCoeff) {
  properties.liftCoefficient += buffCoeff * 0.01f * properties.liftCoefficient;
}

// --- cabin ---
std::string PartSPrCabin::CabinSpecialProperties::ToString() const {
  return "CabinSpecialProperties (Consumption: " + F(consumption) + ")";
}
void PartSPrCabin::UpgradeSpecialProperties(int partLevel) {
  properties.consumption += upgradeCoeff.consumption * static_cast<float>(partLevel);
}

// --- box ---
std::string PartSPrBox::BoxSpecialProperties::ToString() const {
  return std::string("BoxSpecialProperties (Destroyable: ") + Engine::Invariant::FormatBool(destroyable) + ")";
}
void PartSPrBox::UpgradeSpecialProperties(int partLevel) { properties = properties + upgradeCoeff * partLevel; }

// --- buff ---
std::string PartSPrBuff::BuffSpecialProperties::ToString() const {
  std::string list = "[";
  for (size_t i = 0; i < partCategories.size(); ++i) {
    if (i) list += ", ";
    list += DH::ToString(partCategories[i]);
  }
  list += "]";
  return "BuffSpecialProperties (PartCategories: " + list + "BuffEffect: " + F(buffEffect) + ")";
}
void PartSPrBuff::UpgradeSpecialProperties(int partLevel) {
  properties.buffEffect += upgradeCoeff.buffEffect * static_cast<float>(partLevel);
}
void PartSPrBuff::BuffForSpecialProperties(float buffCoeff) {
  properties.buffEffect += buffCoeff * 0.01f * properties.buffEffect;
}

}  // namespace DH
