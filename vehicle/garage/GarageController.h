#pragma once
// The garage: the coin prices of its three extra design slots.
namespace DH {

class GarageController {
 public:
  static inline int GarageSlot1Price = 1500;
  static inline int GarageSlot2Price = 4000;
  static inline int GarageSlot3Price = 10000;

  static void ResetPricesForTests() {
    GarageSlot1Price = 1500;
    GarageSlot2Price = 4000;
    GarageSlot3Price = 10000;
  }
};

}  // namespace DH
