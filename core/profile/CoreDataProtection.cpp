#include "core/profile/CoreDataProtection.h"

#include "core/profile/CryptStream.h"
#include "core/profile/TextUnits.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "sync/CoreDataSync.h"

namespace DH {

namespace {
std::string Mask(const std::string& text) { return CryptUtils::CryptDecriptString(text, CoreDataProtection::DEFAULT_XOR_KEY); }

// 32-bit FNV-1a over the UTF-16 units (low byte first): the same on every run and device.
std::int32_t TextHash(const std::string& text) {
  std::uint32_t h = 2166136261u;
  for (char16_t u : TextUnits::ToUtf16(text)) {
    h = (h ^ static_cast<std::uint32_t>(u & 0xff)) * 16777619u;
    h = (h ^ static_cast<std::uint32_t>(u >> 8)) * 16777619u;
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

std::string CoreDataProtection::CompanionKey(const std::string& prefsLineName) {
  return Mask(prefsLineName + CoreDataSync::service_DeviceID());
}

std::int32_t CoreDataProtection::CalculateHash(const std::string& prefsLineName, const std::string& data) {
  return TextHash(Mask(prefsLineName + data + CoreDataSync::service_DeviceID()));
}

void CoreDataProtection::WriteCheckData(const std::string& prefsLineName, const std::string& data) {
  Engine::Prefs::SetInt(CompanionKey(prefsLineName), CalculateHash(prefsLineName, data));
}

bool CoreDataProtection::CheckData(const std::string& prefsLineName, const std::string& data) {
  const bool ok = CheckIntegrityOfSave(prefsLineName, data);
  Engine::Prefs::SetInt("ExtVer", CURRENT_EXT_VERSION);
  Engine::Prefs::SetString("GameName", PROTECTION_NAME);
  if (!ok) Engine::Log::Error("CoreDataProtection.CheckData : StartProtection status: False");
  return ok;
}

}  // namespace DH
