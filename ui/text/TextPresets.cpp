/*
 * Fetches localized texts by key and keeps the state that depends on the language up to date.
 * EnsureRegistered connects OnLanguageChanged to the localization; each notice then sets the
 * marker flag and rebuilds the time formats that TextFormatter fills. Get and GetFormat read the
 * flag to decide whether the font marker goes in front. The hint lists hold keys rather than
 * texts, so a language switch leaves them valid.
 */
#include "ui/text/TextPresets.h"

#include "platform/text.h"

#include "ui/text/TextFormatter.h"

const std::map<int, std::string>& TextPresets::PartPropertiesName() {
  static const std::map<int, std::string> m = {
      {204, Durability}, {19, Mass},         {203, Consumption}, {215, Capacity},
      {202, Power},      {216, Efficiency}, {217, Friction},
  };
  return m;
}

const std::vector<std::string>& TextPresets::HintForEndLevel_FirstSession() {
  static const std::vector<std::string> v = {Play_Challenges_to_get_more_coins, High_friction_wheels_help_on_high_hills,
                                             Longer_rovers_are_more_stable, Changing_center_of_mass};
  return v;
}

const std::vector<std::string>& TextPresets::HintForEndLevel_Fuel() {
  static const std::vector<std::string> v = [] {
    // The hints for this ending come first, then the general ones are appended, eight in all. The
    // lambda runs once, on the first call.
    std::vector<std::string> out = {Keep_an_eye, Upgrade_batteries, More_wheels, Do_not_miss_energy};
    for (auto& k : HintForEndLevel_FirstSession()) out.push_back(k);
    return out;
  }();
  return v;
}

const std::vector<std::string>& TextPresets::HintForEndLevel_Pilotdown() {
  static const std::vector<std::string> v = [] {
    std::vector<std::string> out = {Do_not_ride, Gyroscope_can_help, Slow_down};
    for (auto& k : HintForEndLevel_FirstSession()) out.push_back(k);
    return out;
  }();
  return v;
}

const std::vector<std::string>& TextPresets::HintForEndLevel_DailyChallenge() {
  static const std::vector<std::string> v = {Better_luck, Just_one_more_try, You_are_doing_great};
  return v;
}

const std::vector<std::string>& TextPresets::photoShareTexts() {
  auto& v = State().photoShareTexts;
  // Kept in the context state instead of a function static, so the texts go away with that state.
  // Get has already put the marker in where the language needs it.
  if (v.empty()) v = {Get(Yeah_Ive_driven), Get(Look_My_rover_reached), Get(Dunehopper_My_ride_for)};
  return v;
}

const std::vector<std::string>& TextPresets::AllKeys() {
  // The key list is expanded a second time, here keeping only the key, so an entry added there
  // appears in this list too. The unit keys are declared outside it and must be added by hand.
  static const std::vector<std::string> v = {
#define DH_TEXT_KEY(field, key) key,
#include "ui/text/TextPresetsKeys.inc"
#undef DH_TEXT_KEY
      TEXT_FORMATTER_D, TEXT_FORMATTER_H, TEXT_FORMATTER_M, TEXT_FORMATTER_S,
  };
  return v;
}

void TextPresets::EnsureRegistered() {
  if (addedEvent()) return;
  // Besides stopping a second registration, the flag tells the destructor of Live that handlerId
  // is to be removed.
  addedEvent() = true;
  handlerId_() = Engine::Localization::AddHandler([](Engine::LanguageCode code) { OnLanguageChanged(code); });
  // Texts that meshes show by key are fetched the one way texts are fetched.
  Engine::TextMesh::SetKeyResolver([](std::string_view key) { return Get(key); });
}

void TextPresets::OnLanguageChanged(Engine::LanguageCode code) {
  int c = static_cast<int>(code);
  isChineseJapaneseKoreanLanguages() = c == 117 || c == 202 || c == 109;
  // Units are fetched without the marker, because Get would put one before each unit, in the
  // middle of the format.
  std::string D = GetWithoutFont(TEXT_FORMATTER_D);
  std::string H = GetWithoutFont(TEXT_FORMATTER_H);
  std::string M = GetWithoutFont(TEXT_FORMATTER_M);
  std::string S = GetWithoutFont(TEXT_FORMATTER_S);
  // With units "d" and "h" this is "{0:D2}d {1:D2}h", so 1 day and 5 hours show as "01d 05h".
  text_formatter_day_hours() = "{0:D2}" + D + " {1:D2}" + H;
  text_formatter_hour_minutes() = "{0:D2}" + H + " {1:D2}" + M;
  text_formatter_minut_seconds() = "{0:D2}" + M + " {1:D2}" + S;
  text_formatter_just_seconds() = "{0:D2}" + S;
  // The second argument is the tenths digit: 12 and 3 with unit "s" give "12.3s".
  text_formatter_stopwatcher_seconds() = "{0:D2}.{1:D1}" + S;
  text_formatter_stopwatcher_minutes() = "{0:D2}" + M + " {1:D2}.{2:D1}" + S;
  // Only the Korean font needs the marker inside the time formats.
  if (c == 117) {
    // TextFormatter returns the filled format without passing through Get, so the marker has to be
    // part of the format itself.
    for (std::string* f : {&text_formatter_day_hours(), &text_formatter_hour_minutes(), &text_formatter_minut_seconds(),
                           &text_formatter_just_seconds(), &text_formatter_stopwatcher_seconds(),
                           &text_formatter_stopwatcher_minutes()})
      f->insert(0, ChineseJapaneseKoreanLanguagesText);
  }
}

std::string TextPresets::Get(std::string_view key) {
  EnsureRegistered();
  std::string text = Engine::Localization::Get(key);
  // Read after the fetch, so a language notice raised during it already counts.
  if (isChineseJapaneseKoreanLanguages()) text.insert(0, ChineseJapaneseKoreanLanguagesText);
  return text;
}

std::string TextPresets::GetWithoutFont(std::string_view key) { return Engine::Localization::Get(key); }

std::string TextPresets::GetFormat(std::string_view format, const std::vector<std::string>& keys) {
  EnsureRegistered();
  // The flag below holds its value only after a language notice, hence the registration and the
  // load come first.
  Engine::Localization::EnsureLoaded();
  std::vector<TextFormatter::Arg> args;
  args.reserve(keys.size());
  // One marker in front serves the whole line, so the parts are fetched without it. The first key
  // fills {0}, the second {1}.
  for (auto& k : keys) args.emplace_back(GetWithoutFont(k));
  std::string fmt(format);
  if (isChineseJapaneseKoreanLanguages()) fmt.insert(0, ChineseJapaneseKoreanLanguagesText);
  return TextFormatter::Format(fmt, args);
}

