#pragma once
// The localization keys of every text the player reads, the placeholders callers replace, the
// icon glyphs of the game's font, and TextPresets::Get, the one way texts are fetched.
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/context.h"
#include "platform/localization.h"

class TextPresets {
 public:
  // The language-dependent state, kept in the game context. The language-switch handler is
  // removed with it.
  struct Live {
    Live() = default;
    Live(const Live&) = delete;
    Live& operator=(const Live&) = delete;
    ~Live() {
      if (addedEvent) Engine::Localization::RemoveHandler(handlerId);
    }
    bool isChineseJapaneseKoreanLanguages = false;
    bool addedEvent = false;
    int handlerId = 0;
    std::string text_formatter_day_hours;
    std::string text_formatter_hour_minutes;
    std::string text_formatter_minut_seconds;
    std::string text_formatter_just_seconds;
    std::string text_formatter_stopwatcher_seconds;
    std::string text_formatter_stopwatcher_minutes;
    // The share texts, fetched once on first use.
    std::vector<std::string> photoShareTexts;
  };

  // The font marker put before every text of Korean, Japanese and Simplified Chinese.
  static constexpr char16_t ChineseJapaneseKoreanLanguages = u'\u2460';
  static constexpr const char* ChineseJapaneseKoreanLanguagesText = "\u2460";  // the same, as UTF-8
  // True while the current language is Korean (117), Japanese (109) or Simplified Chinese (202);
  // false until the first language notice.
  static bool& isChineseJapaneseKoreanLanguages() { return State().isChineseJapaneseKoreanLanguages; }
  // The language-switch handler is registered.
  static bool& addedEvent() { return State().addedEvent; }

  // Placeholders inside localized texts, replaced by the caller after fetching.
  static constexpr const char* NUM = "#n#";
  static constexpr const char* TEXT = "#txt#";
  // Characters the game's font draws as the coin, crystal and spin icons (UTF-8).
  static constexpr const char* COINS = "\u2030";
  static constexpr const char* CRYSTALS = "\u0152";
  static constexpr const char* SPIN = "\u00BE";

#define DH_TEXT_KEY(field, key) static constexpr const char* field = key;
#include "ui/text/TextPresetsKeys.inc"
#undef DH_TEXT_KEY

  // The localized unit texts of days, hours, minutes and seconds.
  static constexpr const char* TEXT_FORMATTER_D = "TEXT_FORMATTER_D";
  static constexpr const char* TEXT_FORMATTER_H = "TEXT_FORMATTER_H";
  static constexpr const char* TEXT_FORMATTER_M = "TEXT_FORMATTER_M";
  static constexpr const char* TEXT_FORMATTER_S = "TEXT_FORMATTER_S";

  // Composite formats of times, rebuilt on every language notice (empty before the first).
  static std::string& text_formatter_day_hours() { return State().text_formatter_day_hours; }
  static std::string& text_formatter_hour_minutes() { return State().text_formatter_hour_minutes; }
  static std::string& text_formatter_minut_seconds() { return State().text_formatter_minut_seconds; }
  static std::string& text_formatter_just_seconds() { return State().text_formatter_just_seconds; }
  static std::string& text_formatter_stopwatcher_seconds() { return State().text_formatter_stopwatcher_seconds; }
  static std::string& text_formatter_stopwatcher_minutes() { return State().text_formatter_stopwatcher_minutes; }

  // Keys of the part property names by the integer value of the property kind
  // (Durability 204, Mass 19, Consumption 203, Capacity 215, Power 202, Efficiency 216,
  // Friction 217). Keys, not texts: the reader localizes them.
  static const std::map<int, std::string>& PartPropertiesName();
  // Hint keys for the level-end screen.
  static const std::vector<std::string>& HintForEndLevel_FirstSession();
  static const std::vector<std::string>& HintForEndLevel_Fuel();
  static const std::vector<std::string>& HintForEndLevel_Pilotdown();
  static const std::vector<std::string>& HintForEndLevel_DailyChallenge();
  // The localized share texts, fetched once on first use.
  static const std::vector<std::string>& photoShareTexts();

  // Every key field in declaration order (the four unit keys last).
  static const std::vector<std::string>& AllKeys();

  // The text of `key` in the current language, with the marker in front for Korean, Japanese
  // and Simplified Chinese. The first call registers the language-switch handler.
  static std::string Get(std::string_view key);
  // The text without the marker; registers nothing.
  static std::string GetWithoutFont(std::string_view key);
  // `format` with {0}, {1}, ... replaced by the texts of `keys` (fetched without marker), and the
  // marker in front of the whole while the flag is set.
  static std::string GetFormat(std::string_view format, const std::vector<std::string>& keys);
  template <class... Keys>
  static std::string GetFormat(std::string_view format, const Keys&... keys) {
    return GetFormat(format, std::vector<std::string>{std::string(keys)...});
  }

  // Registers the language-switch handler once (what Get does on its first call).
  static void EnsureRegistered();
  // The handler itself: sets the flag and rebuilds the time formats for `code`.
  static void OnLanguageChanged(Engine::LanguageCode code);

 private:
  static Live& State() { return DH::Ctx<Live>(); }
  static int& handlerId_() { return State().handlerId; }
};
