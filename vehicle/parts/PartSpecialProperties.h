#pragma once
// The tunable values of each part kind, as components on the part templates: a value record
// `properties`, its increase per upgrade level `upgradeCoeff`, and the kind's further references.
#include <string>
#include <vector>

#include "economy/CoreDataShop.h"
#include "platform/engine.h"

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

// ---------------------------------------------------------------------------------------------
class PartSPrWheel : public PartSpecialProperties {
 public:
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
    bool operator==(const WheelSpecialProperties&) const = default;
    std::string ToString() const;
  };
  struct WheelSuspensionProperties : WheelSuspensionValues {};

  Engine::Ref<Engine::Transform> wheelTransform;
  Engine::Ref<Engine::Transform> engineTransform;
  Engine::Ref<Engine::Transform> bgTransform;
  Engine::Ref<Engine::Transform> anchorWheelTransform;
  WheelSpecialProperties properties;
  WheelSuspensionProperties suspensionProperties;
  WheelSpecialProperties upgradeCoeff;

  Engine::Transform* WheelTransform() const { return wheelTransform.get(); }
  Engine::Transform* EngineTransform() const { return engineTransform.get(); }
  Engine::Transform* BgTransform() const { return bgTransform.get(); }
  Engine::Transform* AnchorWheelTransform() const { return anchorWheelTransform.get(); }
  WheelSpecialProperties Properties() const { return properties; }
  WheelSuspensionProperties& SuspensionProperties() { return suspensionProperties; }

  void UpgradeSpecialProperties(int partLevel) override;
  void BuffForSpecialProperties(float buffCoeff) override;
  std::string ToString() const override { return properties.ToString(); }
};

// ---------------------------------------------------------------------------------------------
class PartSPrGenerator : public PartSpecialProperties {
 public:
  struct DynamoSpecialProperties {
    float reconsumption = 0;
    int capacity = 0;
    DynamoSpecialProperties() = default;
    DynamoSpecialProperties(float reconsumption_, int capacity_) : reconsumption(reconsumption_), capacity(capacity_) {}
    float Reconsumption() const { return reconsumption; }
    int Capacity() const { return capacity; }
    bool operator==(const DynamoSpecialProperties&) const = default;
    std::string ToString() const;
  };
  struct WheelSuspensionProperties : WheelSuspensionValues {};

  Engine::Ref<Engine::Transform> wheelTransform;
  Engine::Ref<Engine::Transform> engineTransform;
  Engine::Ref<Engine::Transform> bgTransform;
  Engine::Ref<Engine::Transform> anchorWheelTransform;
  DynamoSpecialProperties properties;
  WheelSuspensionProperties suspensionProperties;
  DynamoSpecialProperties upgradeCoeff;

  Engine::Transform* WheelTransform() const { return wheelTransform.get(); }
  Engine::Transform* EngineTransform() const { return engineTransform.get(); }
  Engine::Transform* BgTransform() const { return bgTransform.get(); }
  Engine::Transform* AnchorWheelTransform() const { return anchorWheelTransform.get(); }
  DynamoSpecialProperties Properties() const { return properties; }
  WheelSuspensionProperties& SuspensionProperties() { return suspensionProperties; }

  void UpgradeSpecialProperties(int partLevel) override;
  std::string ToString() const override { return properties.ToString(); }
};

// ---------------------------------------------------------------------------------------------
class PartSPrTank : public PartSpecialProperties {
 public:
  struct TankSpecialProperties {
    int capacity = 0;
    TankSpecialProperties() = default;
    explicit TankSpecialProperties(int capacity_) : capacity(capacity_) {}
    int Capacity() const { return capacity; }
    bool operator==(const TankSpecialProperties&) const = default;
    std::string ToString() const;
  };

  TankSpecialProperties properties;
  TankSpecialProperties upgradeCoeff;
  bool wasCalculate = false;

  TankSpecialProperties Properties() const { return properties; }
  bool WasCalculate() const { return wasCalculate; }
  void SetWasCalculate(bool v) { wasCalculate = v; }

  void UpgradeSpecialProperties(int partLevel) override;
  void BuffForSpecialProperties(float buffCoeff) override;
  std::string ToString() const override { return properties.ToString(); }
};

// ---------------------------------------------------------------------------------------------
// Turbines and jets.
class PartSPrTurbo : public PartSpecialProperties {
 public:
  struct TurboSpecialProperties {
    float power = 0, consumption = 0;
    TurboSpecialProperties() = default;
    TurboSpecialProperties(float power_, float consumption_) : power(power_), consumption(consumption_) {}
    float Power() const { return power; }
    float Consumption() const { return consumption; }
    bool operator==(const TurboSpecialProperties&) const = default;
    std::string ToString() const;
  };

  TurboSpecialProperties properties;
  TurboSpecialProperties upgradeCoeff;
  // The flame; an object until the engine has particle systems.
  Engine::Ref<Engine::GameObject> fireParticle;
  bool wasCalculate = false;

  TurboSpecialProperties Properties() const { return properties; }
  Engine::GameObject* FireParticle() const { return fireParticle.get(); }
  bool WasCalculate() const { return wasCalculate; }
  void SetWasCalculate(bool v) { wasCalculate = v; }

  void UpgradeSpecialProperties(int partLevel) override;
  void BuffForSpecialProperties(float buffCoeff) override;
  std::string ToString() const override { return properties.ToString(); }
};

// ---------------------------------------------------------------------------------------------
class PartSPrGyro : public PartSpecialProperties {
 public:
  struct GyroSpecialProperties {
    int max = 0, power = 0;
    GyroSpecialProperties() = default;
    GyroSpecialProperties(int max_, int power_) : max(max_), power(power_) {}
    int Max() const { return max; }
    int Power() const { return power; }
    bool operator==(const GyroSpecialProperties&) const = default;
    std::string ToString() const;
  };

  GyroSpecialProperties properties;
  GyroSpecialProperties upgradeCoeff;

  GyroSpecialProperties Properties() const { return properties; }

  void UpgradeSpecialProperties(int partLevel) override;
  void BuffForSpecialProperties(float buffCoeff) override;
  std::string ToString() const override { return properties.ToString(); }
};

// ---------------------------------------------------------------------------------------------
class PartSPrSpoiler : public PartSpecialProperties {
 public:
  struct SpoilerSpecialProperties {
    float liftCoefficient = 0;
    SpoilerSpecialProperties() = default;
    explicit SpoilerSpecialProperties(float power) : liftCoefficient(power) {}
    float LiftCoefficient() const { return liftCoefficient; }
    bool operator==(const SpoilerSpecialProperties&) const = default;
    std::string ToString() const;
  };

  SpoilerSpecialProperties properties;
  SpoilerSpecialProperties upgradeCoeff;

  SpoilerSpecialProperties Properties() const { return properties; }

  void UpgradeSpecialProperties(int partLevel) override;
  void BuffForSpecialProperties(float buffCoeff) override;
  std::string ToString() const override { return properties.ToString(); }
};

// ---------------------------------------------------------------------------------------------
class PartSPrCabin : public PartSpecialProperties {
 public:
  struct CabinSpecialProperties {
    float consumption = 0;
    CabinSpecialProperties() = default;
    explicit CabinSpecialProperties(float consumption_) : consumption(consumption_) {}
    float Consumption() const { return consumption; }
    bool operator==(const CabinSpecialProperties&) const = default;
    std::string ToString() const;
  };

  CabinSpecialProperties properties;
  CabinSpecialProperties upgradeCoeff;
  Engine::Ref<Engine::GameObject> headFireParticles;
  Engine::Ref<Engine::HingeJoint2D> rudderHingtJoint;
  Engine::Ref<::RoofJoint> _roofJoint;
  // The cabin has a built-in gyroscope.
  bool EnableSPhGiro = false;
  PartSPrGyro::GyroSpecialProperties gyroProperties;

  CabinSpecialProperties Properties() const { return properties; }
  Engine::GameObject* HeadFireParticles() const { return headFireParticles.get(); }
  Engine::HingeJoint2D* RudderHingtJoint() const { return rudderHingtJoint.get(); }
  ::RoofJoint* roofJoint() const { return _roofJoint.get(); }
  PartSPrGyro::GyroSpecialProperties GyroProperties() const { return gyroProperties; }

  // The gyroscope values are not upgraded.
  void UpgradeSpecialProperties(int partLevel) override;
  std::string ToString() const override { return properties.ToString(); }
};

// ---------------------------------------------------------------------------------------------
class PartSPrBox : public PartSpecialProperties {
 public:
  struct BoxSpecialProperties {
    bool destroyable = true;
    BoxSpecialProperties() = default;
    explicit BoxSpecialProperties(bool destroyable_) : destroyable(destroyable_) {}
    bool Destroyable() const { return destroyable; }
    // The operators keep the first operand's flag, so an upgrade changes nothing.
    BoxSpecialProperties operator*(int) const { return *this; }
    BoxSpecialProperties operator+(const BoxSpecialProperties&) const { return *this; }
    bool operator==(const BoxSpecialProperties&) const = default;
    std::string ToString() const;
  };

  BoxSpecialProperties properties;
  BoxSpecialProperties upgradeCoeff;
  bool wasCalculate = false;

  BoxSpecialProperties Properties() const { return properties; }
  bool WasCalculate() const { return wasCalculate; }
  void SetWasCalculate(bool v) { wasCalculate = v; }

  void UpgradeSpecialProperties(int partLevel) override;
  std::string ToString() const override { return properties.ToString(); }
};

// ---------------------------------------------------------------------------------------------
class PartSPrBuff : public PartSpecialProperties {
 public:
  struct BuffSpecialProperties {
    std::vector<CoreDataShop::PartCategory> partCategories;
    float buffEffect = 0;
    BuffSpecialProperties() = default;
    BuffSpecialProperties(std::vector<CoreDataShop::PartCategory> partCategories_, float buffEffect_)
        : partCategories(std::move(partCategories_)), buffEffect(buffEffect_) {}
    std::vector<CoreDataShop::PartCategory>& PartCategories() { return partCategories; }
    const std::vector<CoreDataShop::PartCategory>& PartCategories() const { return partCategories; }
    float BuffEffect() const { return buffEffect; }
    bool operator==(const BuffSpecialProperties&) const = default;
    std::string ToString() const;
  };

  BuffSpecialProperties properties;
  BuffSpecialProperties upgradeCoeff;
  Engine::Ref<Engine::GameObject> gasParticle;
  Engine::Ref<Engine::Transform> roller;
  bool wasCalculate = false;

  BuffSpecialProperties& Properties() { return properties; }
  const BuffSpecialProperties& Properties() const { return properties; }
  Engine::GameObject* GasParticle() const { return gasParticle.get(); }
  Engine::Transform* Roller() const { return roller.get(); }
  bool WasCalculate() const { return wasCalculate; }
  void SetWasCalculate(bool v) { wasCalculate = v; }

  // Only the effect is upgraded; the category list stays.
  void UpgradeSpecialProperties(int partLevel) override;
  void BuffForSpecialProperties(float buffCoeff) override;
  std::string ToString() const override { return properties.ToString(); }
};

const char* ToString(CoreDataShop::PartCategory category);

}  // namespace DH
