#pragma once
// The tunable values of each part kind, as components on the part templates: a value record
// `properties`, its increase per upgrade level `upgradeCoeff`, and the kind's further references.
//
// Every kind is one form, PartSPrOf<Values>: the value record says how it is upgraded
// (`Upgraded`), how a buff part raises it (`Buff`, for the kinds a buff reaches) and how it reads
// in the log (`ToString`); what is left in a kind's class is what only that kind has.
#include <string>
#include <vector>

#include "economy/CoreDataShop.h"
#include "platform/object.h"
#include "platform/particles.h"

namespace Engine {
class HingeJoint2D;
}
class RoofJoint;

namespace DH {

class PartSpecialProperties : public Engine::Component {
 public:
  // Adds the increase of `partLevel` upgrade levels to the kind's values.
  virtual void UpgradeSpecialProperties(int partLevel) {}
  // Raises the kind's values by a buff part's coefficient.
  virtual void BuffForSpecialProperties(float buffCoeff) {}
  // The values as a log text.
  virtual std::string ToString() const { return "PartSpecialProperties"; }
};

// The record of one part kind.
template <class Values>
class PartSPrOf : public PartSpecialProperties {
 public:
  Values properties;
  Values upgradeCoeff;

  Values& Properties() { return properties; }
  const Values& Properties() const { return properties; }

  void UpgradeSpecialProperties(int partLevel) override { properties = properties.Upgraded(upgradeCoeff, partLevel); }
  // Kinds whose values have no Buff are left as they are by buff parts.
  void BuffForSpecialProperties(float buffCoeff) override {
    if constexpr (requires(Values& v) { v.Buff(buffCoeff); }) properties.Buff(buffCoeff);
  }
  std::string ToString() const override { return properties.ToString(); }
};

// A kind whose values are counted once into the rover's totals.
struct CountedOnce {
  bool wasCalculate = false;
  bool WasCalculate() const { return wasCalculate; }
  void SetWasCalculate(bool v) { wasCalculate = v; }
};

// Suspension limits of a wheel (and of the generator wheel).
struct WheelSuspensionValues {
  float top_wheel_position = 0.5f;
  float bottom_wheel_position = -0.3f;
  float free_wheel_zone_top = 0.1f;
  float free_wheel_zone_bottom = -0.1f;
  float max_spring = 4.5f;
  float max_damper = 1;

  float TOP_WHEEL_POSITION() const { return top_wheel_position; }
  float BOTTOM_WHEEL_POSITION() const { return bottom_wheel_position; }
  float FREE_WHEEL_ZONE_TOP() const { return free_wheel_zone_top; }
  float FREE_WHEEL_ZONE_BOTTOM() const { return free_wheel_zone_bottom; }
  float MAX_SPRING() const { return max_spring; }
  float MAX_DAMPER() const { return max_damper; }
};

// A kind that turns a wheel: the wheel's objects and its suspension.
struct WithWheel {
  using WheelSuspensionProperties = WheelSuspensionValues;
  Engine::Ref<Engine::Transform> wheelTransform;
  Engine::Ref<Engine::Transform> engineTransform;
  Engine::Ref<Engine::Transform> bgTransform;
  Engine::Ref<Engine::Transform> anchorWheelTransform;
  WheelSuspensionProperties suspensionProperties;

  Engine::Transform* WheelTransform() const { return wheelTransform.get(); }
  Engine::Transform* EngineTransform() const { return engineTransform.get(); }
  Engine::Transform* BgTransform() const { return bgTransform.get(); }
  Engine::Transform* AnchorWheelTransform() const { return anchorWheelTransform.get(); }
  WheelSuspensionProperties& SuspensionProperties() { return suspensionProperties; }
};

// ---- the value records ----------------------------------------------------------------------
struct WheelSpecialProperties {
  float maxRPM = 0, acceleration = 0, maxTorque = 0, consumption = 0;
  WheelSpecialProperties() = default;
  // Consumption comes before torque here, unlike the field order.
  WheelSpecialProperties(float maxRPM_, float acceleration_, float consumption_, float maxTorque_)
      : maxRPM(maxRPM_), acceleration(acceleration_), maxTorque(maxTorque_), consumption(consumption_) {}
  float MaxRPM() const { return maxRPM; }
  float Acceleration() const { return acceleration; }
  float MaxTorque() const { return maxTorque; }
  float Consumption() const { return consumption; }
  WheelSpecialProperties operator*(int k) const;
  WheelSpecialProperties operator+(const WheelSpecialProperties& o) const;
  WheelSpecialProperties Upgraded(const WheelSpecialProperties& perLevel, int levels) const {
    return *this + perLevel * levels;
  }
  // Speed, acceleration and torque, by ten times the factor of the other kinds.
  void Buff(float coeff);
  bool operator==(const WheelSpecialProperties&) const = default;
  std::string ToString() const;
};

struct DynamoSpecialProperties {
  float reconsumption = 0;
  int capacity = 0;
  DynamoSpecialProperties() = default;
  DynamoSpecialProperties(float reconsumption_, int capacity_) : reconsumption(reconsumption_), capacity(capacity_) {}
  float Reconsumption() const { return reconsumption; }
  int Capacity() const { return capacity; }
  DynamoSpecialProperties Upgraded(const DynamoSpecialProperties& perLevel, int levels) const;
  bool operator==(const DynamoSpecialProperties&) const = default;
  std::string ToString() const;
};

struct TankSpecialProperties {
  int capacity = 0;
  TankSpecialProperties() = default;
  explicit TankSpecialProperties(int capacity_) : capacity(capacity_) {}
  int Capacity() const { return capacity; }
  TankSpecialProperties Upgraded(const TankSpecialProperties& perLevel, int levels) const;
  void Buff(float coeff);
  bool operator==(const TankSpecialProperties&) const = default;
  std::string ToString() const;
};

struct TurboSpecialProperties {
  float power = 0, consumption = 0;
  TurboSpecialProperties() = default;
  TurboSpecialProperties(float power_, float consumption_) : power(power_), consumption(consumption_) {}
  float Power() const { return power; }
  float Consumption() const { return consumption; }
  TurboSpecialProperties Upgraded(const TurboSpecialProperties& perLevel, int levels) const;
  void Buff(float coeff);  // the power only
  bool operator==(const TurboSpecialProperties&) const = default;
  std::string ToString() const;
};

struct GyroSpecialProperties {
  int max = 0, power = 0;
  GyroSpecialProperties() = default;
  GyroSpecialProperties(int max_, int power_) : max(max_), power(power_) {}
  int Max() const { return max; }
  int Power() const { return power; }
  GyroSpecialProperties Upgraded(const GyroSpecialProperties& perLevel, int levels) const;
  void Buff(float coeff);
  bool operator==(const GyroSpecialProperties&) const = default;
  std::string ToString() const;
};

struct SpoilerSpecialProperties {
  float liftCoefficient = 0;
  SpoilerSpecialProperties() = default;
  explicit SpoilerSpecialProperties(float power) : liftCoefficient(power) {}
  float LiftCoefficient() const { return liftCoefficient; }
  SpoilerSpecialProperties Upgraded(const SpoilerSpecialProperties& perLevel, int levels) const;
  void Buff(float coeff);
  bool operator==(const SpoilerSpecialProperties&) const = default;
  std::string ToString() const;
};

struct CabinSpecialProperties {
  float consumption = 0;
  CabinSpecialProperties() = default;
  explicit CabinSpecialProperties(float consumption_) : consumption(consumption_) {}
  float Consumption() const { return consumption; }
  CabinSpecialProperties Upgraded(const CabinSpecialProperties& perLevel, int levels) const;
  bool operator==(const CabinSpecialProperties&) const = default;
  std::string ToString() const;
};

struct BoxSpecialProperties {
  bool destroyable = true;
  BoxSpecialProperties() = default;
  explicit BoxSpecialProperties(bool destroyable_) : destroyable(destroyable_) {}
  bool Destroyable() const { return destroyable; }
  // The operators keep the first operand's flag, so an upgrade changes nothing.
  BoxSpecialProperties operator*(int) const { return *this; }
  BoxSpecialProperties operator+(const BoxSpecialProperties&) const { return *this; }
  BoxSpecialProperties Upgraded(const BoxSpecialProperties& perLevel, int levels) const {
    return *this + perLevel * levels;
  }
  bool operator==(const BoxSpecialProperties&) const = default;
  std::string ToString() const;
};

struct BuffSpecialProperties {
  std::vector<CoreDataShop::PartCategory> partCategories;
  float buffEffect = 0;
  BuffSpecialProperties() = default;
  BuffSpecialProperties(std::vector<CoreDataShop::PartCategory> partCategories_, float buffEffect_)
      : partCategories(std::move(partCategories_)), buffEffect(buffEffect_) {}
  std::vector<CoreDataShop::PartCategory>& PartCategories() { return partCategories; }
  const std::vector<CoreDataShop::PartCategory>& PartCategories() const { return partCategories; }
  float BuffEffect() const { return buffEffect; }
  // Only the effect is upgraded; the category list stays.
  BuffSpecialProperties Upgraded(const BuffSpecialProperties& perLevel, int levels) const;
  void Buff(float coeff);
  bool operator==(const BuffSpecialProperties&) const = default;
  std::string ToString() const;
};

// ---- the kinds --------------------------------------------------------------------------------
class PartSPrWheel : public PartSPrOf<WheelSpecialProperties>, public WithWheel {
 public:
  using WheelSpecialProperties = DH::WheelSpecialProperties;
};

class PartSPrGenerator : public PartSPrOf<DynamoSpecialProperties>, public WithWheel {
 public:
  using DynamoSpecialProperties = DH::DynamoSpecialProperties;
};

class PartSPrTank : public PartSPrOf<TankSpecialProperties>, public CountedOnce {
 public:
  using TankSpecialProperties = DH::TankSpecialProperties;
};

// Turbines and jets.
class PartSPrTurbo : public PartSPrOf<TurboSpecialProperties>, public CountedOnce {
 public:
  using TurboSpecialProperties = DH::TurboSpecialProperties;
  // The flame; an object until the engine has particle systems.
  Engine::Ref<Engine::GameObject> fireParticle;
  Engine::GameObject* FireParticle() const { return fireParticle.get(); }
};

class PartSPrGyro : public PartSPrOf<GyroSpecialProperties> {
 public:
  using GyroSpecialProperties = DH::GyroSpecialProperties;
};

class PartSPrSpoiler : public PartSPrOf<SpoilerSpecialProperties> {
 public:
  using SpoilerSpecialProperties = DH::SpoilerSpecialProperties;
};

// The gyroscope values are not upgraded.
class PartSPrCabin : public PartSPrOf<CabinSpecialProperties> {
 public:
  using CabinSpecialProperties = DH::CabinSpecialProperties;
  Engine::Ref<Engine::GameObject> headFireParticles;
  Engine::Ref<Engine::HingeJoint2D> rudderHingtJoint;
  Engine::Ref<::RoofJoint> _roofJoint;
  // The cabin has a built-in gyroscope.
  bool EnableSPhGiro = false;
  GyroSpecialProperties gyroProperties;

  Engine::GameObject* HeadFireParticles() const { return headFireParticles.get(); }
  Engine::HingeJoint2D* RudderHingtJoint() const { return rudderHingtJoint.get(); }
  ::RoofJoint* roofJoint() const { return _roofJoint.get(); }
  GyroSpecialProperties GyroProperties() const { return gyroProperties; }
};

class PartSPrBox : public PartSPrOf<BoxSpecialProperties>, public CountedOnce {
 public:
  using BoxSpecialProperties = DH::BoxSpecialProperties;
};

class PartSPrBuff : public PartSPrOf<BuffSpecialProperties>, public CountedOnce {
 public:
  using BuffSpecialProperties = DH::BuffSpecialProperties;
  Engine::Ref<Engine::ParticleSystem> gasParticle;
  Engine::Ref<Engine::Transform> roller;

  Engine::ParticleSystem* GasParticle() const { return gasParticle.get(); }
  Engine::Transform* Roller() const { return roller.get(); }
};

const char* ToString(CoreDataShop::PartCategory category);

}  // namespace DH
