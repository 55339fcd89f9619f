#pragma once
// The record of a shop category: the category shop builds its list of categories from these.
#include <functional>
#include <string>

#include "economy/shop/PlaneGetEquipment.h"

namespace DH::UI {

struct CategoryInfo {
  PlaneGetEquipment::PlaneCategory Category = PlaneGetEquipment::PlaneCategory::None;
  std::string SpriteName;
  std::function<void(PlaneShopCategory*)> OnClick;
};

}  // namespace DH::UI

namespace DH {
using UI::CategoryInfo;
}  // namespace DH
