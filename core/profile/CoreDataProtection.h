#pragma once
// Integrity data of the stored values that decide progress and wealth: each protected key has a
// companion key whose integer is a hash of the key, its data text and the device. A value changed
// outside the game (or a store copied to another device) no longer matches, and the loader resets
// it.
#include <cstdint>
#include <string>
#include <string_view>

namespace DH {

class CoreDataProtection {
 public:
  // The mask of names and hashed texts; only the low 16 bits are used. Changing it makes every
  // existing store fail its checks.
  static constexpr std::uint64_t DEFAULT_XOR_KEY = 0x4e2b;
  static constexpr int MIN_EXT_VERSION = 120200;
  static constexpr int CURRENT_EXT_VERSION = 140000;
  static constexpr const char* PROTECTION_NAME = "Dunehopper";

  // Whether the stored integrity data of the key matches the data text. A store that was never
  // verified passes and is protected from then on; a key that is not stored passes (its stale
  // companion is deleted). A failure writes its reason and then the CheckData error line; the
  // caller drops the value and deletes its key.
  static bool CheckData(const std::string& prefsLineName, const std::string& data);
  // Stores the integrity hash of the key and data text under the companion key. Callers write the
  // value first.
  static void WriteCheckData(std::string_view prefsLineName, std::string_view data);
  // The integrity hash alone (the same texts give the same value on one device).
  static std::int32_t CalculateHash(const std::string& prefsLineName, const std::string& data);
  // The name of the companion key of a protected key on this device.
  static std::string CompanionKey(const std::string& prefsLineName);

  // Before a load: when protection is on and not one of the protected values in the store has
  // its integrity data under this device (so every check would fail together: another device's
  // identifier, a store from elsewhere), the settings file is first copied aside whole, with an
  // error line naming the copy, so nothing is lost by the resets that follow. Returns the copy's
  // path ("" when nothing was kept aside). The path is also kept for KeptAsideNotice.
  static std::string KeepAsideWhenNothingChecks();
  // The path of the copy kept aside in this game, once (then ""): the boot tells the player.
  static std::string TakeKeptAsideNotice();
  // Protected values in the store below which no copy is made (a profile barely begun).
  static constexpr int MIN_PROTECTED_VALUES_TO_KEEP = 3;
};

}  // namespace DH
