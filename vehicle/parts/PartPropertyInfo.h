#pragma once
// One upgradable property of a part kind: value at level L = start + step x L.
namespace DH {

class PartPropertyInfo {
 public:
  enum class PartPropertyInfoType : int {
    Durability = 204, Mass = 19, Consumption = 203, Capacity = 215, Power = 202, Efficiency = 216, Friction = 217,
  };
  PartPropertyInfoType PartType = PartPropertyInfoType::Durability;
  float StartValue = 0;
  float UpgradeValue = 0;

  PartPropertyInfo() = default;
  PartPropertyInfo(PartPropertyInfoType type, float start, float upgrade)
      : PartType(type), StartValue(start), UpgradeValue(upgrade) {}
  bool operator==(const PartPropertyInfo&) const = default;
};

}  // namespace DH
