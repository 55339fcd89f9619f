#pragma once
// Secrets among the stored settings (a server's device secret, say). They live in the settings
// store, so they reach the file in the same save transaction as the settings written with them,
// but sealed: AES-256-GCM under a key of 256 random bits that sits in a file of its own beside the
// settings file ("<settings file>.key", readable by its owner only), and bound to the setting's
// name, so a sealed value moved under another name does not open. A copy of the settings file
// alone gives nothing away. While the store is in memory only, the key is kept in memory too.
//
// A value never reaches the log: a failure names the setting and the reason only. Main thread
// only, like the store.
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class ProtectedPrefs {
 public:
  // Seals and stores the value (the next Save writes it). False, storing nothing, when no key
  // can be had (the key file cannot be written).
  static bool SetString(std::string_view key, std::string_view value);
  // The value, or nothing when the setting is absent or does not open (its key file is gone or
  // another one, the text was changed); a setting that does not open is reported once per reason.
  static std::optional<std::string> GetString(std::string_view key);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  // The key file that belongs to the settings file at `settingsPath`.
  static std::string KeyFileFor(const std::string& settingsPath);
};

}  // namespace Engine
