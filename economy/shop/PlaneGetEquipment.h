#pragma once
// The equipment tile of the shop. For now only its category enumeration, by which the shop's
// pages, counts and discount events are keyed.
namespace DH {

class PlaneGetEquipment {
 public:
  enum class PlaneCategory : int { wheels = 0, frames = 1, utils = 2, cockpits = 3, clothes = 4, decors = 5, coins = 6, None = 7 };
};

// A category tile of the category shop.
class PlaneShopCategory;

}  // namespace DH
