#pragma once
// A profile may hold progress made before it had experience points. The convertor gives such a
// returning player, once, the XP that progress would have earned: distance records on planets,
// completed challenge levels, completed trophy tasks, owned parts and upgrades, bought equipment.
namespace DH {

class ExperiencyByContentConvertor {
 public:
  // The one-time conversion, at every start after the start has been counted: a new
  // installation stores 0 and converts nothing; an existing profile converts once.
  static void CalculateUserXP();
  // The XP of the current profile's content.
  static int CalculateXPByData();
};

}  // namespace DH
