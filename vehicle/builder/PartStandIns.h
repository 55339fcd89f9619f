/*
 * Describes rover parts and the grid they are placed on. A Part bundles its identity, a value
 * record and a connector; values special to a kind hang off PartProperties as a
 * PartSpecialProperties subclass. Connector keeps joints as shared handles and makes them through
 * a class-wide factory, so ConnectPart does nothing until MakeFixedJoint is set. RoverDataModel
 * holds the kind and rotation of each cell, while PartManager maps a kind to its template.
 */
#pragma once
// LEAST STAND-INS, until the part-data branch lands and replaces this file whole: the subset of
// the part record, the kinds' value records, the connector, the registry and the grid that the
// part physics and the rover builder use, under the names and in the shapes that branch gives
// them.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "economy/CoreDataShop.h"
#include "platform/engine.h"

namespace Engine {
class Rigidbody2D;
class HingeJoint2D;
}  // namespace Engine

namespace DH {

namespace CarElement {
class PartSpecialPhysics;
}
class Part;

// Lets a caller upgrade or buff a part without knowing its kind. Both calls do nothing by default,
// so a kind overrides just what applies to it.
class PartSpecialProperties : public Engine::Component {
 public:
  virtual void UpgradeSpecialProperties(int partLevel) {}
  virtual void BuffForSpecialProperties(float buffCoeff) {}
};

class PartInfo {
 public:
  CoreDataShop::PartType type = CoreDataShop::PartType::None;
  bool isCabin = false;
  CoreDataShop::PartType Type() const { return type; }
  bool IsCabin() const { return isCabin; }
};

class PartProperties {
 public:
  struct PartConnectors {
    bool Top = false, Bottom = false, Left = false, Right = false;
    // A quarter turn counter-clockwise: the old Right becomes Top, Top becomes Left, Left becomes
    // Bottom and Bottom becomes Right. The initialiser relies on the field order Top, Bottom,
    // Left, Right, so reordering the fields would break it.
    PartConnectors TurnedOnce() const { return PartConnectors{Right, Left, Top, Bottom}; }
    PartConnectors Turned(float rotation) const {
      // Whole quarter turns only, cut towards zero: 270 gives 3, 360 gives 0, and -90 gives -1,
      // which the next line lifts to 3.
      int n = static_cast<int>(rotation / 90.f) % 4;
      if (n < 0) n += 4;
      PartConnectors c = *this;
      for (; n > 0; --n) c = c.TurnedOnce();
      return c;
    }
  };
  // Same numbers as Connector::Side, so a side means the same in both when passed as an int.
  enum class PartConnectorSide : int { Top = 4, Bottom = 2, Left = 1, Right = 3 };

  // The pointers in this record are not owned and stay null until set.
  PartSpecialProperties* SpecialProperties = nullptr;
  CarElement::PartSpecialPhysics* SpecialPhysics = nullptr;
  float health = 100;
  // Added to the neighbour's value and multiplied by 100 for the joint between them.
  float breakForce = 20;
  PartConnectors connectors;
  Engine::Transform* partTransform = nullptr;
  Engine::Rigidbody2D* partRigidbody = nullptr;

  float Health() const { return health; }
  float BreakForce() const { return breakForce; }
  const PartConnectors& Connectors() const { return connectors; }
  Engine::Rigidbody2D* PartRigidbody() const { return partRigidbody; }
  void SetProperty(Engine::Vector3 position, float rotatePosition, Engine::Transform* parent,
                   CoreDataShop::PartType partType);
  // Set by Part's constructor; SetProperty moves this part's transform when partTransform is null.
  Part* owner = nullptr;
};

}  // namespace DH

namespace DH::CarElement {

// One joint as the connectors see it, shared by the two parts it holds together. A handle can
// outlive its joint, so test Exists() before using the bodies.
class FixedJointHandle {
 public:
  virtual ~FixedJointHandle() = default;
  virtual bool Exists() const = 0;
  virtual Engine::Rigidbody2D* Body() const = 0;
  virtual Engine::Rigidbody2D* ConnectedBody() const = 0;
  virtual void Destroy() = 0;
};

struct FixedJointSettings {
  bool autoConfigureConnectedAnchor = true;
  float frequency = 40;
  float dampingRatio = 1;
  float breakForce = 0;
  Engine::Rigidbody2D* connectedBody = nullptr;
};

class Connector {
 public:
  // Facing sides differ by 2: Left 1 meets Right 3, Bottom 2 meets Top 4.
  enum class Side : int { Left = 1, Bottom = 2, Right = 3, Top = 4 };
  using JointFactory = std::function<std::shared_ptr<FixedJointHandle>(Part& owner, const FixedJointSettings&)>;
  // Shared by every connector. It may return null, and ConnectPart then records nothing.
  static inline JointFactory MakeFixedJoint;
  static inline float JointStiffness = 40;
  static inline Engine::Event<Part*> PartWasBroken;
  static inline Engine::Event<Part*> JointWasBroken;

  Engine::Rigidbody2D* partRigidbody = nullptr;
  // A joint made by ConnectPart is in the lists of both its parts.
  std::vector<std::shared_ptr<FixedJointHandle>> partJoints;

  const std::vector<std::shared_ptr<FixedJointHandle>>& PartJoints() const { return partJoints; }
  void ConnectPart(Part& thisPart, Part& otherPart);
  bool CanConnectParts(const Part& thisPart, const Part& otherPart, int side) const;
  bool IsNearSideParts(const Part& thisPart, const Part& otherPart) const;
  bool IsNearParts(const Part& thisPart, const Part& otherPart) const;
  void AddJoint(const std::shared_ptr<FixedJointHandle>& joint);
  void DestroyAllJoints();
  static bool SidesMeet(const Part& a, const Part& b, int side);
  static bool Joined(const Part& a, const Part& b);
  // The statics outlive a test, so the factory, the stiffness and the listeners go back to their
  // start values.
  static void ResetForTests() {
    MakeFixedJoint = nullptr;
    JointStiffness = 40;
    PartWasBroken.Clear();
    JointWasBroken.Clear();
  }
};

}  // namespace DH::CarElement

namespace DH {

class Part : public Engine::Component {
 public:
  enum class DestroyReason : int { Collision = 0, Lava = 1 };
  static constexpr float PartSize = 2.56f;
  Part() { properties.owner = this; }

  PartInfo info;
  PartProperties properties;
  CarElement::Connector connector;
  int partIndex = 0;
  int id = 0;
  Engine::Event<DestroyReason> OnPartDestroy;

  PartInfo& Info() { return info; }
  const PartInfo& Info() const { return info; }
  PartProperties& Properties() { return properties; }
  const PartProperties& Properties() const { return properties; }
  CarElement::Connector& Connector() { return connector; }
  const CarElement::Connector& Connector() const { return connector; }
  int PartIndex() const { return partIndex; }
  void SetPartIndex(int i) { partIndex = i; }
  int Id() const { return id; }
  void SetId(int v) { id = v; }
};

// Base of the wheel's and the generator's suspension records, so code can take either one. With
// the defaults the free zone, -0.1 to 0.1, lies inside the travel from -0.3 to 0.5.
struct WheelSuspensionValues {
  float top_wheel_position = 0.5f;
  float bottom_wheel_position = -0.3f;
  float free_wheel_zone_top = 0.1f;
  float free_wheel_zone_bottom = -0.1f;
  float max_spring = 4.5f;
  float max_damper = 1;
};

class PartSPrWheel : public PartSpecialProperties {
 public:
  struct WheelSpecialProperties {
    float maxRPM = 0, acceleration = 0, maxTorque = 0, consumption = 0;
    float MaxRPM() const { return maxRPM; }
    float Acceleration() const { return acceleration; }
    float MaxTorque() const { return maxTorque; }
    float Consumption() const { return consumption; }
  };
  struct WheelSuspensionProperties : WheelSuspensionValues {};
  Engine::Transform* wheelTransform = nullptr;
  Engine::Transform* engineTransform = nullptr;
  Engine::Transform* bgTransform = nullptr;
  Engine::Transform* anchorWheelTransform = nullptr;
  WheelSpecialProperties properties;
  WheelSuspensionProperties suspensionProperties;
  WheelSpecialProperties upgradeCoeff;
  Engine::Transform* WheelTransform() const { return wheelTransform; }
  Engine::Transform* EngineTransform() const { return engineTransform; }
  Engine::Transform* BgTransform() const { return bgTransform; }
  Engine::Transform* AnchorWheelTransform() const { return anchorWheelTransform; }
  // A copy: changes to it do not reach the part. The suspension getter returns a reference, so
  // changes there do.
  WheelSpecialProperties Properties() const { return properties; }
  WheelSuspensionProperties& SuspensionProperties() { return suspensionProperties; }
  // Each buff works on the already raised values: with a coefficient of 2, k is 0.2 and a maxRPM
  // of 500 becomes 600, then 720 on a second call. Consumption is left alone.
  void BuffForSpecialProperties(float buffCoeff) override {
    const float k = buffCoeff * 0.1f;
    properties.maxRPM += k * properties.maxRPM;
    properties.acceleration += k * properties.acceleration;
    properties.maxTorque += k * properties.maxTorque;
  }
};

// Has the transforms and suspension of a wheel but does not override the buff, so buffing leaves
// its values as they are.
class PartSPrGenerator : public PartSpecialProperties {
 public:
  struct DynamoSpecialProperties {
    float reconsumption = 0;
    int capacity = 0;
    float Reconsumption() const { return reconsumption; }
    int Capacity() const { return capacity; }
  };
  struct WheelSuspensionProperties : WheelSuspensionValues {};
  Engine::Transform* wheelTransform = nullptr;
  Engine::Transform* engineTransform = nullptr;
  Engine::Transform* bgTransform = nullptr;
  Engine::Transform* anchorWheelTransform = nullptr;
  DynamoSpecialProperties properties;
  WheelSuspensionProperties suspensionProperties;
  Engine::Transform* WheelTransform() const { return wheelTransform; }
  Engine::Transform* EngineTransform() const { return engineTransform; }
  Engine::Transform* BgTransform() const { return bgTransform; }
  Engine::Transform* AnchorWheelTransform() const { return anchorWheelTransform; }
  DynamoSpecialProperties Properties() const { return properties; }
  WheelSuspensionProperties& SuspensionProperties() { return suspensionProperties; }
};

class PartSPrTank : public PartSpecialProperties {
 public:
  struct TankSpecialProperties {
    int capacity = 0;
    int Capacity() const { return capacity; }
  };
  TankSpecialProperties properties;
  bool wasCalculate = false;
  TankSpecialProperties Properties() const { return properties; }
  bool WasCalculate() const { return wasCalculate; }
  void SetWasCalculate(bool v) { wasCalculate = v; }
  // The coefficient is a percentage here, against tenths for the wheel, and the gain is cut to a
  // whole number: 15 on a capacity of 50 adds 7, giving 57, and 10 on a capacity of 5 adds
  // nothing.
  void BuffForSpecialProperties(float buffCoeff) override {
    properties.capacity += static_cast<int>(buffCoeff * 0.01f * static_cast<float>(properties.capacity));
  }
};

class PartSPrTurbo : public PartSpecialProperties {
 public:
  struct TurboSpecialProperties {
    float power = 0, consumption = 0;
    float Power() const { return power; }
    float Consumption() const { return consumption; }
  };
  TurboSpecialProperties properties;
  TurboSpecialProperties Properties() const { return properties; }
};

class PartSPrGyro : public PartSpecialProperties {
 public:
  struct GyroSpecialProperties {
    int max = 0, power = 0;
    int Max() const { return max; }
    int Power() const { return power; }
  };
  GyroSpecialProperties properties;
  GyroSpecialProperties Properties() const { return properties; }
};

class PartSPrSpoiler : public PartSpecialProperties {
 public:
  struct SpoilerSpecialProperties {
    float liftCoefficient = 0;
    float LiftCoefficient() const { return liftCoefficient; }
  };
  SpoilerSpecialProperties properties;
  SpoilerSpecialProperties Properties() const { return properties; }
};

class PartSPrCabin : public PartSpecialProperties {
 public:
  struct CabinSpecialProperties {
    float consumption = 0;
    float Consumption() const { return consumption; }
  };
  CabinSpecialProperties properties;
  Engine::HingeJoint2D* rudderHingtJoint = nullptr;
  bool EnableSPhGiro = false;
  // The same record type as a gyro part's, so code that reads one can read the other.
  PartSPrGyro::GyroSpecialProperties gyroProperties;
  CabinSpecialProperties Properties() const { return properties; }
  Engine::HingeJoint2D* RudderHingtJoint() const { return rudderHingtJoint; }
  PartSPrGyro::GyroSpecialProperties GyroProperties() const { return gyroProperties; }
};

class PartSPrBox : public PartSpecialProperties {};

class PartSPrBuff : public PartSpecialProperties {
 public:
  struct BuffSpecialProperties {
    std::vector<CoreDataShop::PartCategory> partCategories;
    float buffEffect = 0;
    const std::vector<CoreDataShop::PartCategory>& PartCategories() const { return partCategories; }
    float BuffEffect() const { return buffEffect; }
  };
  BuffSpecialProperties properties;
  // Returned by reference, which spares copying the vector; it is valid only while this object
  // lives.
  const BuffSpecialProperties& Properties() const { return properties; }
};

// The catalogue category of a kind; false for a kind the catalogue lacks.
bool CatalogueCategory(CoreDataShop::PartType type, CoreDataShop::PartCategory& out);

// The registry of part templates by kind.
class PartManager : public Engine::Component {
 public:
  std::map<CoreDataShop::PartType, Engine::Template> allParts;
  // Null for an unregistered kind. The pointer refers into allParts and stays good until that
  // entry is erased.
  const Engine::Template* GetPartPref(CoreDataShop::PartType type) const {
    auto it = allParts.find(type);
    return it == allParts.end() ? nullptr : &it->second;
  }
};

class PartSlot {
 public:
  PartSlot(int posI, int posJ) : PosI(posI), PosJ(posJ) {}
  int PosI = 0;
  int PosJ = 0;
  CoreDataShop::PartType CurrentPartType() const { return partType; }
  float GetRotatePosition() const { return rotatePosition; }
  // Kind and rotation are written together, so no old angle survives a change of kind.
  void Set(CoreDataShop::PartType type, float rotation) {
    partType = type;
    rotatePosition = rotation;
  }

 private:
  CoreDataShop::PartType partType = CoreDataShop::PartType::None;
  float rotatePosition = 0;
};

class RoverDataModel : public Engine::Component {
 public:
  RoverDataModel();
  // These start values match the constructor's SetCabinPosition(2, 4). Move the cabin through that
  // method: writing the fields directly would leave its cells behind.
  int cabinPositionI = 2;
  int cabinPositionJ = 4;
  PartSlot* GetPartSlot(int i, int j) const;
  // The x holds the row i and the y the column j, so the start position gives (2, 4).
  Engine::Vector2 GetCabinPosition() const {
    return {static_cast<float>(cabinPositionI), static_cast<float>(cabinPositionJ)};
  }
  PartSlot* GetCabinSlot() const { return GetPartSlot(cabinPositionI, cabinPositionJ); }
  // Puts the 2 x 2 cabin with its lower-left cell at (i, j).
  void SetCabinPosition(int i, int j);
  void SetPart(int i, int j, CoreDataShop::PartType type, float rotation = 0);

 private:
  // Filled once in the constructor and not reassigned, so pointers from GetPartSlot last as long
  // as the model; only the slots' contents change.
  std::array<std::array<std::shared_ptr<PartSlot>, 10>, 5> grid_;
};

}  // namespace DH
