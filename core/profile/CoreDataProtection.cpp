#include "core/profile/CoreDataProtection.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "platform/context.h"
#include "core/profile/CryptStream.h"
#include "core/profile/TextUnits.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace DH {

namespace {
// The device's half of every companion name, masked once per device identifier, and the buffer
// each companion name is made in (a full save writes thousands of them).
struct ProtectionCache {
  std::string device;
  std::string maskedDevice;
  bool asciiDevice = true;
  std::string companion;
};

std::string Mask(const std::string& text) { return CryptUtils::CryptDecriptString(text, CoreDataProtection::DEFAULT_XOR_KEY); }

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// 32-bit FNV-1a over the UTF-16 units (low byte first) of the masked text: the same on every run
// and device. The masked text's units are the text's own units XORed with the mask, so they are
// hashed straight from the pieces of the text, without joining them, writing the masked text out
// and reading it back.
std::int32_t MaskedTextHash(std::initializer_list<std::string_view> pieces) {
  const auto k = static_cast<char16_t>(CoreDataProtection::DEFAULT_XOR_KEY & 0xffff);
  std::uint32_t h = 2166136261u;
  auto add = [&h, k](char16_t unit) {
    const char16_t u = static_cast<char16_t>(unit ^ k);
    h = (h ^ static_cast<std::uint32_t>(u & 0xff)) * 16777619u;
    h = (h ^ static_cast<std::uint32_t>(u >> 8)) * 16777619u;
  };
  // ASCII (the profile's key names, data texts and device identifiers) is one unit a byte, hashed as it is
  // read; a text with other characters is hashed again from the start by its UTF-16 units.
  bool ascii = true;
  for (std::string_view p : pieces) {
    for (char c : p) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte >= 0x80) {
        ascii = false;
        break;
      }
      add(static_cast<char16_t>(byte));
    }
    if (!ascii) break;
  }
  if (!ascii) {
    h = 2166136261u;
    std::string text;
    for (std::string_view p : pieces) text += p;
    for (char16_t u : TextUnits::ToUtf16(text)) add(u);
  }
  return static_cast<std::int32_t>(h);
}

bool ProtectionIsOn() {
  const int ext = Engine::Prefs::GetInt("ExtVer", 0);
  return (ext >= CoreDataProtection::MIN_EXT_VERSION && ext <= CoreDataProtection::CURRENT_EXT_VERSION) ||
         !Engine::Prefs::GetString("GameName", "").empty();
}

bool CheckIntegrityOfSave(const std::string& key, const std::string& data) {
  if (!ProtectionIsOn()) return true;
  if (Engine::Prefs::GetString("GameName", "") != CoreDataProtection::PROTECTION_NAME) {
    Engine::Log::Error("CoreDataProtection.checkIntegrityOfSave : ProtectionEnable is empty");
    return false;
  }
  const std::string companion = CoreDataProtection::CompanionKey(key);
  if (!Engine::Prefs::HasKey(key)) {
    Engine::Prefs::DeleteKey(companion);
    return true;
  }
  if (Engine::Prefs::HasKey(companion)) {
    const std::int32_t stored = Engine::Prefs::GetInt(companion, 0);
    const std::int32_t hash = CoreDataProtection::CalculateHash(key, data);
    if (stored == hash) return true;
    Engine::Log::Error("CoreDataProtection.checkIntegrityOfSave : realtimeHash: " + std::to_string(stored) +
                       " not equals cryptHash: " + std::to_string(hash));
    return false;
  }
  Engine::Log::Error("CoreDataProtection.checkIntegrityOfSave : no integrity data " + companion +
                     " by prefs line: " + key);
  return false;
}
}  // namespace

namespace {
// Appends the companion name of the key on the device to `out`.
void AppendCompanionKey(std::string& out, std::string_view prefsLineName, const std::string& device) {
  auto& cache = Ctx<ProtectionCache>();
  if (cache.device != device) {
    cache.device = device;
    cache.asciiDevice = IsAscii(device);
    cache.maskedDevice = cache.asciiDevice ? Mask(device) : std::string();
  }
  // ASCII masks unit by unit, so the two halves may be masked apart; the device's half is kept.
  if (cache.asciiDevice && IsAscii(prefsLineName)) {
    CryptUtils::AppendCryptDecriptString(out, prefsLineName, CoreDataProtection::DEFAULT_XOR_KEY);
    out += cache.maskedDevice;
    return;
  }
  std::string whole(prefsLineName);
  whole += device;
  CryptUtils::AppendCryptDecriptString(out, whole, CoreDataProtection::DEFAULT_XOR_KEY);
}

std::string CompanionKeyFor(std::string_view prefsLineName, const std::string& device) {
  std::string key;
  AppendCompanionKey(key, prefsLineName, device);
  return key;
}
}  // namespace

std::string CoreDataProtection::CompanionKey(const std::string& prefsLineName) {
  return CompanionKeyFor(prefsLineName, Engine::Device::UniqueIdentifier());
}

std::int32_t CoreDataProtection::CalculateHash(const std::string& prefsLineName, const std::string& data) {
  return MaskedTextHash({prefsLineName, data, Engine::Device::UniqueIdentifier()});
}

namespace {
struct KeptAside {
  std::string notice;
};

bool IsProtectedKey(std::string_view key) {
  for (std::string_view exact : {"AllLevels", "PurchasedEquipment", "MoonChallengeLevelsStatus", "TrophiesNotShowedYet"})
    if (key == exact) return true;
  for (std::string_view prefix : {"Level_", "Part_", "PropPart_", "Trophy_", "TrophyTask_", "Currency_"})
    if (key.size() > prefix.size() && key.substr(0, prefix.size()) == prefix) return true;
  return false;
}
}  // namespace

std::string CoreDataProtection::KeepAsideWhenNothingChecks() {
  if (!ProtectionIsOn()) return "";
  int protectedValues = 0;
  for (const std::string& key : Engine::Prefs::Keys()) {
    if (!IsProtectedKey(key)) continue;
    if (Engine::Prefs::HasKey(CompanionKey(key))) return "";  // something belongs to this device
    ++protectedValues;
  }
  if (protectedValues < MIN_PROTECTED_VALUES_TO_KEEP) return "";
  const std::string path = Engine::Prefs::KeepCopyAside("kept");
  Engine::Log::Error("CoreDataProtection.KeepAsideWhenNothingChecks : none of the " + std::to_string(protectedValues) +
                     " protected values carries integrity data of this device; " +
                     (path.empty() ? std::string("no copy could be kept") : "the profile was kept aside in " + path));
  Ctx<KeptAside>().notice = path.empty() ? std::string("-") : path;
  return path;
}

std::string CoreDataProtection::TakeKeptAsideNotice() { return std::exchange(Ctx<KeptAside>().notice, std::string()); }

void CoreDataProtection::WriteCheckData(std::string_view prefsLineName, std::string_view data) {
  const std::string device = Engine::Device::UniqueIdentifier();
  std::string& companion = Ctx<ProtectionCache>().companion;
  companion.clear();
  AppendCompanionKey(companion, prefsLineName, device);
  Engine::Prefs::SetInt(companion, MaskedTextHash({prefsLineName, data, device}));
}

bool CoreDataProtection::CheckData(const std::string& prefsLineName, const std::string& data) {
  const bool ok = CheckIntegrityOfSave(prefsLineName, data);
  Engine::Prefs::SetInt("ExtVer", CURRENT_EXT_VERSION);
  Engine::Prefs::SetString("GameName", PROTECTION_NAME);
  if (!ok) Engine::Log::Error("CoreDataProtection.CheckData : StartProtection status: False");
  return ok;
}

}  // namespace DH
