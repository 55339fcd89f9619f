/*
 * Reads part properties from catalogue text, merges one property into a list and translates types
 * to names and back. Both translations search the same small table, so a type added to the enum
 * needs a row there before either can find it.
 */
#include "core/state/PartPropertyInfo.h"

#include "platform/datetime.h"

namespace DH {

namespace {
using T = PartPropertyInfo::PartPropertyInfoType;
struct NamedType {
  T type;
  const char* name;
};
const NamedType kTypes[] = {{T::Durability, "Durability"}, {T::Mass, "Mass"},           {T::Consumption, "Consumption"},
                            {T::Capacity, "Capacity"},     {T::Power, "Power"},         {T::Efficiency, "Efficiency"},
                            {T::Friction, "Friction"}};

float ParsePiece(const std::string& piece) { return Engine::Invariant::ParseFloat(piece).value_or(0.f); }
}  // namespace

std::optional<PartPropertyInfo> PartPropertyInfo::ParseFromString(PartPropertyInfoType partType,
                                                                  const std::string& propertyInfo) {
  if (propertyInfo.empty()) return std::nullopt;
  auto plus = propertyInfo.find('+');
  std::string start = propertyInfo.substr(0, plus);
  float step = 0;
  if (plus != std::string::npos) {
    std::string rest = propertyInfo.substr(plus + 1);
    // A second plus ends the step: "10+2+7" gives a start of 10 and a step of 2, while "10" alone
    // keeps the step at 0.
    step = ParsePiece(rest.substr(0, rest.find('+')));
  }
  return PartPropertyInfo(partType, ParsePiece(start), step);
}

std::vector<PartPropertyInfo> PartPropertyInfo::SetPropertyInfo(const std::vector<PartPropertyInfo>& properties,
                                                                const std::optional<PartPropertyInfo>& info) {
  if (!info) return properties;
  std::vector<PartPropertyInfo> out;
  bool matched = false;
  for (const auto& p : properties) {
    // Order and length are kept here: two entries of the same type both become copies of info.
    if (p.PartType == info->PartType) {
      out.push_back(*info);
      matched = true;
    } else {
      out.push_back(p);
    }
  }
  if (!matched) out.push_back(*info);
  return out;
}

std::string PartPropertyInfo::TypeName(PartPropertyInfoType type) {
  for (const auto& t : kTypes)
    if (t.type == type) return t.name;
  return "";
}

bool PartPropertyInfo::TryParseTypeName(const std::string& name, PartPropertyInfoType& out) {
  for (const auto& t : kTypes)
    if (name == t.name) {
      // Written only on a match, so the caller's value survives an unknown name.
      out = t.type;
      return true;
    }
  return false;
}

}  // namespace DH
