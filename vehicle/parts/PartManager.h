#pragma once
// The registry of part templates of the "Game" scene: finds the template of a kind and fills the
// inventory's key lists.
#include <map>
#include <vector>

#include "platform/object.h"
#include "vehicle/parts/Part.h"

namespace DH {

class PartManager : public Engine::Component {
 public:
  // The templates, set in the scene; their order decides the order of each category list.
  std::vector<Engine::Ref<Part>> parts;
  std::map<CoreDataShop::PartType, Engine::Ref<Part>> allParts;

  Part* GetPartPref(CoreDataShop::PartType partType) const;
  PartProperties* GetPartProperties(CoreDataShop::PartType partType) const;
  // The mass limit of the worn cockpit, or 0 when none is worn.
  float UserCockpitMassLimit() const;
  // Files the templates again and adds their kinds to the inventory's lists.
  void loadData();

 protected:
  void Awake() override { loadData(); }

 private:
  // Kinds in the order they were filed.
  std::vector<CoreDataShop::PartType> order_;
};

}  // namespace DH
