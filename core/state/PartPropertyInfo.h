#pragma once
// One upgradable property of a part kind as the catalogue lists it: a start value and a step
// per upgrade level.
#include <optional>
#include <string>
#include <vector>

namespace DH {

class PartPropertyInfo {
 public:
  enum class PartPropertyInfoType : int {
    Durability = 204,
    Mass = 19,
    Consumption = 203,
    Capacity = 215,
    Power = 202,
    Efficiency = 216,
    Friction = 217,
  };

  PartPropertyInfoType PartType = PartPropertyInfoType::Durability;
  float StartValue = 0;
  float UpgradeValue = 0;

  PartPropertyInfo() = default;
  PartPropertyInfo(PartPropertyInfoType partType, float startValue, float upgradeValue)
      : PartType(partType), StartValue(startValue), UpgradeValue(upgradeValue) {}
  bool operator==(const PartPropertyInfo&) const = default;

  float GetValueWithLevel(int level) const { return StartValue + UpgradeValue * static_cast<float>(level); }

  // "start+step" (or just "start"); nothing for an empty text; a piece that does not parse is 0.
  static std::optional<PartPropertyInfo> ParseFromString(PartPropertyInfoType partType, const std::string& propertyInfo);
  // A new list in which every entry of info's type is replaced by info, or info appended when
  // none matched; the list itself when there is no info.
  static std::vector<PartPropertyInfo> SetPropertyInfo(const std::vector<PartPropertyInfo>& properties,
                                                       const std::optional<PartPropertyInfo>& info);
  // The member name of a type ("Mass"), or "" for another value.
  static std::string TypeName(PartPropertyInfoType type);
  static bool TryParseTypeName(const std::string& name, PartPropertyInfoType& out);
};

}  // namespace DH
