/*
 * Maps part types to their names and back through one table, filled by a macro so that each name
 * is exactly the spelling of its enumerator. The lookups walk the table from its start, and All
 * copies the types out in table order. Renaming an enumerator therefore also changes the text that
 * ByName accepts, which matters to designs stored under the earlier name.
 */
#include "core/state/PartTypes.h"

namespace DH::PartTypes {

namespace {
using PT = PartType;
struct NamedPart {
  PT type;
  const char* name;
};
// The # operator turns the argument into text, so DH_PART(cabin) becomes {PT::cabin, "cabin"}.
#define DH_PART(n) {PT::n, #n}
const NamedPart kParts[] = {
    DH_PART(Locked), DH_PART(None), DH_PART(box_base), DH_PART(gyroscope), DH_PART(battery_base),
    DH_PART(turbine), DH_PART(wheel_roller), DH_PART(wheel_base), DH_PART(wheel_nofriction),
    DH_PART(wheel_steel), DH_PART(cabin), DH_PART(battery_accumulator), DH_PART(L0_TEST),
    DH_PART(corner_triframe), DH_PART(wheel_sport), DH_PART(box_skul), DH_PART(box_hardy), DH_PART(exhaust),
    DH_PART(jet), DH_PART(corner_base), DH_PART(box_starterpack), DH_PART(corner_starterpack),
    DH_PART(battery_starterpack), DH_PART(wheel_starterpack), DH_PART(box_xmas_ho), DH_PART(wheel_xmas),
    DH_PART(corner_xmas), DH_PART(box_xmas_lights), DH_PART(wheel_carbon_generator), DH_PART(wheel_carbon),
    DH_PART(battery_carbon), DH_PART(box_carbon), DH_PART(corner_carbon), DH_PART(spoiler_carbon),
    DH_PART(exhaust_bigfoot), DH_PART(tank_bigfoot), DH_PART(bumper_bigfoot), DH_PART(corner_bigfoot),
    DH_PART(halfBox_bigfoot), DH_PART(box_bigfoot), DH_PART(wheel_bigfoot_front), DH_PART(wheel_bigfoot_back),
    DH_PART(wheel_halloween_front), DH_PART(wheel_halloween_back), DH_PART(battery_halloween),
    DH_PART(exhaust_halloween), DH_PART(corner_halloween), DH_PART(box_halloween),
    DH_PART(corner_halloween_light), DH_PART(wheel_track_snowmobile), DH_PART(box_snowmobile),
    DH_PART(corner_snowmobile), DH_PART(corner_snowmobile_windshield), DH_PART(battery_snowmobile),
    DH_PART(wheel_ski_snowmobile), DH_PART(corner2_snowmobile), DH_PART(box_spXmas), DH_PART(corner_spXmas),
    DH_PART(battery_spXmas), DH_PART(wheel_spXmas), DH_PART(wheel_monster), DH_PART(wheel_moto),
};
#undef DH_PART
}  // namespace

const std::vector<PartType>& All() {
  static const std::vector<PartType> all = [] {  // a constant table, built once
    std::vector<PartType> v;
    for (auto& p : kParts) v.push_back(p.type);
    return v;
  }();
  // The same vector is returned on every call, so a caller may keep the reference.
  return all;
}

std::string Name(PartType t) {
  for (auto& p : kParts)
    if (p.type == t) return p.name;
  return "";
}

bool TryFrom(int value, PartType& out) {
  // Searching the table instead of casting keeps an unknown integer from becoming a PartType; out
  // is then left as it was.
  for (auto& p : kParts)
    if (static_cast<int>(p.type) == value) {
      out = p.type;
      return true;
    }
  return false;
}

std::optional<PartType> ByName(const std::string& name) {
  // The comparison is exact: "cabin" is found, "Cabin" is not.
  for (auto& p : kParts)
    if (name == p.name) return p.type;
  return std::nullopt;
}

}  // namespace DH::PartTypes
