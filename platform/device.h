#pragma once
// Device facilities: the device's stable identifier and its system language.
#include <string>
#include <string_view>

namespace Engine {

class Device {
 public:
  static constexpr const char* kIdentifierFile = "device_id";
  // 32 lower-case hexadecimal digits (128 random bits), made once and kept in its own file
  // ("device_id" in the data folder, written whole and as durably as a save) and, as a copy,
  // beside the settings in the settings file (no setting: nothing reads it as one). A file that
  // is there but cannot be read or holds anything else gives way to that copy, which also
  // repairs the file; only without a good copy is a new identifier made (with a warning). A
  // missing file means a new device. If the file cannot be written the identifier still holds
  // for this process (with a warning).
  static std::string UniqueIdentifier();
  // The folder of the identifier file; "" goes back to the data folder. Forgets the identifier
  // read so far, so the next call reads the file again (tests use this as a restart).
  static void SetIdentifierFolder(std::string dir);

  // The system language by its engine name ("English", "German", "ChineseSimplified", ...), from
  // LC_ALL, LC_MESSAGES or LANG, in that order. No locale, "C" or "POSIX" gives "English"; a
  // language without a name gives "Unknown".
  static std::string SystemLanguage();
  // The same mapping for a locale text such as "pt_BR.UTF-8".
  static std::string LanguageFromLocale(std::string_view locale);

  // The screen-sleep time-out the game asks for: kNeverSleep, kSystemSetting or seconds. A
  // desktop keeps it for the window: with kNeverSleep the screen saver is held off.
  static constexpr int kNeverSleep = -1;
  static constexpr int kSystemSetting = -2;
  static void SetSleepTimeout(int timeout);
  static int SleepTimeout();
};

}  // namespace Engine
