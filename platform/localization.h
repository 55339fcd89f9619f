#pragma once
// The localization package: one text sheet per language, the text of a key in the current
// language, and the language-switch notice.
//
// Sheets live in content/resources/Text/<CODE>.json, one JSON object per language:
//   {"language": "EN", "texts": {"BUY": "Buy", "TIME_N": "Time: #n#", ...}}
// A key missing from the current sheet falls back to the English sheet; a key missing there too
// gives the visible placeholder "#KEY#" and one warning per key for the whole process.
//
// Switching the language (SetLanguage, or the first load) calls every registered handler and then
// every scene component that implements ILanguageListener with the new code.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The languages by the package's numeric codes; the numbers are stable and may be stored.
enum class LanguageCode : int {
  N = 0,  // none: no language loaded yet
  BR = 16,
  DE = 35,
  EN = 40,
  ES = 41,
  FR = 50,
  IT = 105,
  JA = 109,
  KO = 117,
  PT = 160,
  PT_BR = 161,
  RU = 165,
  ZH_CN = 202,
};

// "EN", "ZH_CN", ... ("N" for none, "" for a value that is no member).
const char* ToString(LanguageCode code);
// The code of a name ("EN", case-insensitive; "pt-br" and "zh-cn" are accepted too).
std::optional<LanguageCode> ParseLanguageCode(std::string_view name);
// The code for a system language name as Device::SystemLanguage gives it ("English" -> EN,
// "ChineseSimplified" -> ZH_CN); EN for a language the game has no code for.
LanguageCode LanguageCodeForSystemLanguage(std::string_view systemLanguage);

// A scene component that wants to hear of a language switch implements this.
class ILanguageListener {
 public:
  virtual ~ILanguageListener() = default;
  virtual void ChangedLanguage(LanguageCode code) = 0;
};

class Localization {
 public:
  static constexpr const char* kSheetFolder = "Text";
  static constexpr LanguageCode kFallbackLanguage = LanguageCode::EN;
  // The stored-settings key of the language the player chose (its code name, "DE").
  static constexpr const char* kStoredLanguageKey = "LocalizationLanguage";
  using Handler = std::function<void(LanguageCode)>;

  // Makes `code` the current language, loading its sheet when needed, stores the choice, and
  // notifies handlers and listeners. False (with an error line, nothing changed) when the
  // language has no sheet. Setting the current language again notifies again.
  static bool SetLanguage(LanguageCode code);
  // The current language; N until one is loaded.
  static LanguageCode CurrentLanguage();
  static bool IsLoaded();
  // Loads a language unless one is loaded: the stored choice, else the system language, else
  // English (without storing anything).
  static void EnsureLoaded();

  // The text of `key` in the current language (loading a language first when none is).
  static std::string Get(std::string_view key);
  // The keys asked for (Get) in the current language that its own sheet lacks: each showed the
  // English text or, without it, the placeholder. Sorted.
  static std::vector<std::string> MissingKeys();
  // Whether the current language's own sheet has the key.
  static bool HasOwnText(std::string_view key);
  // Whether the current sheet or the English one has the key.
  static bool HasKey(std::string_view key);

  // Registers a handler of language switches. It is called at once when a language is loaded,
  // and on every later switch. Returns an id for RemoveHandler.
  static int AddHandler(Handler handler);
  static void RemoveHandler(int id);

  // The languages that have a sheet in the content folder (or given by LoadSheet).
  static std::vector<LanguageCode> AvailableLanguages();
  // Gives a language its sheet from a JSON text (the sheet-file form), replacing a loaded one;
  // false with an error line when the text is no sheet. Tests and tools use it.
  static bool LoadSheet(LanguageCode code, const std::string& jsonText);

  // Counts language switches and sheet loads: a text fetched at one revision is stale at the next.
  static std::uint64_t Revision();

  // Forgets every sheet, handler, warning and the current language.
  static void ResetForTests();
};

}  // namespace Engine
