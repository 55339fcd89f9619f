#pragma once
// A part kind's template data and a built part: the Part component with its kind record
// (PartInfo), its values (PartProperties), its cell shape and its connector.
#include <vector>

#include "economy/CoreDataShop.h"
#include "platform/object.h"
#include "vehicle/parts/Connector.h"

namespace Engine {
class Rigidbody2D;
}

namespace DH {

namespace CarElement {
class PartSpecialPhysics;
}
class PartSpecialProperties;
class PartSlot;
class Part;

class PartInfo {
 public:
  CoreDataShop::PartType type = CoreDataShop::PartType::None;
  bool isCabin = false;
  Engine::Vector2 moodResistance{1, 1};

  CoreDataShop::PartType Type() const { return type; }
  bool IsCabin() const { return isCabin; }
  Engine::Vector2 MoodResistance() const { return moodResistance; }
};

class PartProperties {
 public:
  struct PartConnectors {
    bool Top = false;
    bool Bottom = false;
    bool Left = false;
    bool Right = false;
    bool operator==(const PartConnectors&) const = default;
    // One quarter turn: the new top is the old right, right the old bottom, bottom the old left,
    // left the old top.
    PartConnectors TurnedOnce() const { return PartConnectors{Right, Left, Top, Bottom}; }
    // trunc(rotation / 90) quarter turns.
    PartConnectors Turned(float rotation) const;
    int Count() const { return int(Top) + int(Bottom) + int(Left) + int(Right); }
  };
  // Declared Top, Bottom, Left, Right; the values are not in that order.
  enum class PartConnectorSide : int { Top = 4, Bottom = 2, Left = 1, Right = 3 };

  Engine::Ref<PartSpecialProperties> SpecialProperties;
  Engine::Ref<CarElement::PartSpecialPhysics> SpecialPhysics;
  int icon = -1;  // sprite id in the "parts" collection
  float health = 100;
  float breakForce = 20;
  float healthUpgradeStep = 2;
  float breakForceUpgradeStep = 1.5f;
  PartConnectors connectors;
  Engine::Ref<Engine::Transform> partTransform;
  Engine::Ref<Engine::Rigidbody2D> partRigidbody;

  int Icon() const { return icon; }
  float Health() const { return health; }
  float BreakForce() const { return breakForce; }
  float HealthUpgradeStep() const { return healthUpgradeStep; }
  float BreakForceUpgradeStep() const { return breakForceUpgradeStep; }
  const PartConnectors& Connectors() const { return connectors; }
  // The object that carries the special physics; the part's own object unless the template
  // names another one. Cached on first read.
  Engine::Transform* PartTransform();
  // The rigid body on that same object, cached on first read.
  Engine::Rigidbody2D* PartRigidbody();

  // Places a built copy: position and parent, rotation (turning the connectors along) and the
  // upgrade level the current game mode gives the kind.
  void SetProperty(Engine::Vector3 position, float rotatePosition, Engine::Transform* parent,
                   CoreDataShop::PartType partType);
  void rotatePart(float rotatePosition);
  void upgradingPart(int level);

  // The part that holds this record (set by Part).
  Engine::Ref<Part> owner;
};

class Part : public Engine::Component {
 public:
  struct PartMatrixCell {
    int Xoffset = 0;
    int Yoffset = 0;
    PartSlot* partSlot = nullptr;  // never set
    PartMatrixCell() = default;
    PartMatrixCell(int Xoffs, int Yoffs) : Xoffset(Xoffs), Yoffset(Yoffs) {}
    // A new cell turned by trunc(rotation / 90) quarter turns: (x, y) goes to (-y, x) each.
    PartMatrixCell GetCellByRotation(float rotation) const;
    PartMatrixCell GetCellByRotation(float rotation, PartSlot* targetCell) const;
    bool operator==(const PartMatrixCell& o) const { return Xoffset == o.Xoffset && Yoffset == o.Yoffset; }
  };
  struct PartCheckPointData {
    Engine::Vector3 pos{};
    float rot = 0;
    Engine::Vector3 scale{1, 1, 1};
    CarElement::Connector* connector = nullptr;
    PartCheckPointData() = default;
    PartCheckPointData(Engine::Vector3 Pos, float Rot, Engine::Vector3 Scale) : pos(Pos), rot(Rot), scale(Scale) {}
  };
  enum class DestroyReason : int { Collision = 0, Lava = 1 };

  // The side of one grid cell in world units.
  static constexpr float PartSize = 2.56f;

  Part() { properties.owner = Engine::Ref(this); }

  std::vector<PartMatrixCell> PartMatrix;
  PartCheckPointData partTransformData;
  PartInfo info;
  PartProperties properties;
  CarElement::Connector connector;
  int partIndex = 0;
  int id = 0;
  Engine::Vector2 moodResistance{1, 1};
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
  Engine::Vector2 MoodResistance() const { return moodResistance; }
  void SetMoodResistance(Engine::Vector2 v) { moodResistance = v; }

  // Copies the world position, world rotation and local scale into partTransformData.
  void SaveTransform();
  // Sets them back.
  void UpdateTransform();
};

}  // namespace DH
