#pragma once
// The names of the part kinds, for the readers of stored and exchanged designs and for log lines.
// The shop catalogue hands the same out as `CoreDataShop::AllPartTypes`, `PartTypeName`,
// `TryPartType` and `PartTypeByName`; the table lives here so that the core reads a design without
// the catalogue.
#include <optional>
#include <string>
#include <vector>

#include "core/state/GameKeys.h"

namespace DH::PartTypes {

// Every part type in declaration order.
const std::vector<PartType>& All();
// The member name of a part type ("cabin"), or "" for a value that is not a member.
std::string Name(PartType t);
// The part type of an integer, when the integer is a member's value.
bool TryFrom(int value, PartType& out);
std::optional<PartType> ByName(const std::string& name);

}  // namespace DH::PartTypes
