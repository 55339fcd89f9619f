/*
 * Keeps the text sheets, the current language and the switch handlers in one static state and
 * answers key lookups from it. Sheets are read on first need by FindSheet, which also remembers
 * failures. SetLanguage and EnsureLoaded both go through Switch, which sets the language, raises
 * the revision and then notifies. Get loads a language if necessary, notes keys the current sheet
 * lacks, and falls back to English and then to a placeholder. The state has no lock, so calls
 * belong on one thread.
 */
#include "platform/localization.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/device.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/resources.h"

namespace Engine {
namespace {

struct CodeName {
  LanguageCode code;
  const char* name;
};
// Serves both directions, ToString and ParseLanguageCode, and its names are also the sheet file
// names. Names must be upper case with underscores, because parsing compares them with the output
// of Upper.
constexpr CodeName kCodes[] = {
    {LanguageCode::N, "N"},   {LanguageCode::BR, "BR"},       {LanguageCode::DE, "DE"},
    {LanguageCode::EN, "EN"}, {LanguageCode::ES, "ES"},       {LanguageCode::FR, "FR"},
    {LanguageCode::IT, "IT"}, {LanguageCode::JA, "JA"},       {LanguageCode::KO, "KO"},
    {LanguageCode::PT, "PT"}, {LanguageCode::PT_BR, "PT_BR"}, {LanguageCode::RU, "RU"},
    {LanguageCode::ZH_CN, "ZH_CN"},
};

using Sheet = std::unordered_map<std::string, std::string>;

// FindSheet hands out pointers into `sheets`; std::map keeps them valid when other languages are
// added. The sets with std::less<> can be searched by string_view without building a string.
struct LocaleState {
  std::map<LanguageCode, Sheet> sheets;
  std::set<LanguageCode> missingSheets;  // looked for and not found (asked once)
  LanguageCode current = LanguageCode::N;
  std::map<int, Localization::Handler> handlers;
  int lastHandlerId = 0;
  std::set<std::string, std::less<>> warned;
  // By language: the keys asked for that its own sheet lacks.
  std::map<LanguageCode, std::set<std::string, std::less<>>> missing;
  std::uint64_t revision = 0;
};

LocaleState& LocaleData() {
  static LocaleState s;
  return s;
}

std::optional<Sheet> ParseSheet(const std::string& text, std::string* error) {
  // With exceptions turned off, malformed text gives a discarded value instead of throwing.
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    *error = "not a JSON object";
    return std::nullopt;
  }
  auto it = doc.find("texts");
  if (it == doc.end() || !it->is_object()) {
    *error = "no \"texts\" object";
    return std::nullopt;
  }
  Sheet sheet;
  for (auto& [key, value] : it->items()) {
    // Values that are not strings are skipped, so their keys count as missing and fall back like
    // absent ones.
    if (value.is_string()) sheet[key] = value.get<std::string>();
  }
  return sheet;
}

// The sheet of a language, loaded from the content folder on first use.
const Sheet* FindSheet(LanguageCode code) {
  LocaleState& s = LocaleData();
  auto it = s.sheets.find(code);
  if (it != s.sheets.end()) return &it->second;
  // N has no sheet, and a language that failed before is not read from disk again until LoadSheet
  // supplies it or the state is reset.
  if (code == LanguageCode::N || s.missingSheets.count(code)) return nullptr;
  auto text = Resources::LoadText(std::string(Localization::kSheetFolder) + "/" + ToString(code));
  if (!text) {
    s.missingSheets.insert(code);
    return nullptr;
  }
  std::string error;
  auto sheet = ParseSheet(*text, &error);
  if (!sheet) {
    Log::Error(std::string("Localization.LoadSheet : the sheet of ") + ToString(code) + " is unreadable: " + error);
    s.missingSheets.insert(code);
    return nullptr;
  }
  return &(s.sheets[code] = std::move(*sheet));
}

// With DE current, the DE sheet is searched first, then EN. The pointer refers into the sheet
// itself, so it must not be kept across a LoadSheet or a reset.
const std::string* Lookup(std::string_view key) {
  LocaleState& s = LocaleData();
  for (LanguageCode code : {s.current, Localization::kFallbackLanguage}) {
    if (const Sheet* sheet = FindSheet(code)) {
      auto it = sheet->find(std::string(key));
      if (it != sheet->end()) return &it->second;
    }
  }
  return nullptr;
}

void Notify(LanguageCode code) {
  // Handlers may register or remove handlers while we call them: work on a copy and skip the
  // ones removed meanwhile.
  auto handlers = LocaleData().handlers;
  // A handler added during this loop is not in the copy, but AddHandler has already called it with
  // the new language, since Switch sets `current` before notifying.
  for (auto& [id, fn] : handlers) {
    if (LocaleData().handlers.count(id) && fn) fn(code);
  }
  // Every scene component with a ChangedLanguage operation, active ones only, as the engine's
  // broadcast reaches them. Collected first: a listener may create or destroy objects.
  std::vector<Ref<Component>> targets;
  Runtime::Get().ForEachComponent([&](Component* c) {
    if (dynamic_cast<ILanguageListener*>(c)) targets.emplace_back(c);
  });
  for (auto& ref : targets) {
    Component* c = ref.get();
    // Checked just before each call, because an earlier listener may have destroyed or disabled
    // this component.
    if (!c || c->IsDestroying() || !c->isActiveAndEnabled()) continue;
    dynamic_cast<ILanguageListener*>(c)->ChangedLanguage(code);
  }
}

// "pt-br" becomes "PT_BR". The cast to unsigned char is needed because toupper is undefined for
// negative char values.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& ch : out) ch = ch == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return out;
}

}  // namespace

const char* ToString(LanguageCode code) {
  for (auto& c : kCodes)
    if (c.code == code) return c.name;
  return "";
}

// "N" parses successfully to LanguageCode::N, so callers that need a real language must rule it
// out themselves.
std::optional<LanguageCode> ParseLanguageCode(std::string_view name) {
  std::string up = Upper(name);
  for (auto& c : kCodes)
    if (up == c.name) return c.code;
  return std::nullopt;
}

LanguageCode LanguageCodeForSystemLanguage(std::string_view systemLanguage) {
  static const std::map<std::string, LanguageCode, std::less<>> table = {
      {"English", LanguageCode::EN},    {"German", LanguageCode::DE},
      {"French", LanguageCode::FR},     {"Spanish", LanguageCode::ES},
      {"Italian", LanguageCode::IT},    {"Japanese", LanguageCode::JA},
      {"Korean", LanguageCode::KO},     {"Portuguese", LanguageCode::PT},
      {"Russian", LanguageCode::RU},    {"ChineseSimplified", LanguageCode::ZH_CN},
      {"Chinese", LanguageCode::ZH_CN},
  };
  auto it = table.find(systemLanguage);
  // Names match exactly, including case. "Portuguese" gives PT; BR and PT_BR never come from the
  // system language.
  return it == table.end() ? LanguageCode::EN : it->second;
}

namespace {
bool Switch(LanguageCode code) {
  // Tested before anything changes, so a failed switch leaves language and revision as they were.
  // The message prints the number when the code has no name.
  if (!FindSheet(code)) {
    Log::Error(std::string("Localization.SetLanguage : no text sheet for the language ") +
               (ToString(code)[0] ? ToString(code) : std::to_string(static_cast<int>(code)).c_str()));
    return false;
  }
  LocaleData().current = code;
  // Raised before Notify, so a handler that fetches texts again records the new revision with
  // them.
  ++LocaleData().revision;
  Notify(code);
  return true;
}
}  // namespace

bool Localization::SetLanguage(LanguageCode code) {
  if (!Switch(code)) return false;
  // The player's choice outlives the process; the next start loads it first.
  Prefs::SetString(kStoredLanguageKey, ToString(code));
  return true;
}

LanguageCode Localization::CurrentLanguage() { return LocaleData().current; }
bool Localization::IsLoaded() { return LocaleData().current != LanguageCode::N; }

void Localization::EnsureLoaded() {
  if (IsLoaded()) return;
  LanguageCode wanted = LanguageCodeForSystemLanguage(Device::SystemLanguage());
  // A stored name that is unknown, or whose sheet cannot be loaded, is passed over in favour of
  // the system language.
  if (auto stored = ParseLanguageCode(Prefs::GetString(kStoredLanguageKey)); stored && FindSheet(*stored))
    wanted = *stored;
  if (FindSheet(wanted)) {
    // Uses Switch rather than SetLanguage so that an automatic pick is not saved as the player's
    // choice. Handlers may call Get meanwhile: the language is already set, so the nested
    // EnsureLoaded returns at once.
    Switch(wanted);
  } else if (FindSheet(kFallbackLanguage)) {
    Switch(kFallbackLanguage);
  } else {
    // Nothing to load: stay without a language, every key shows its placeholder.
    static bool reported = false;
    // The flag lives outside LocaleState, so the error appears once per process, even after
    // ResetForTests.
    if (!reported) Log::Error("Localization.EnsureLoaded : no text sheet found in " + Resources::ContentDir());
    reported = true;
  }
}

std::string Localization::Get(std::string_view key) {
  EnsureLoaded();
  LocaleState& s = LocaleData();
  // Noted even when English supplies the text, so MissingKeys shows gaps in a translation that the
  // fallback hides.
  if (const Sheet* own = FindSheet(s.current); !own || !own->count(std::string(key))) {
    auto& missing = s.missing[s.current];
    if (missing.find(key) == missing.end()) missing.emplace(key);
  }
  if (const std::string* text = Lookup(key)) return *text;
  // Warnings are tracked by key alone: a key already reported under DE is not reported again under
  // FR.
  if (s.warned.find(key) == s.warned.end()) {
    s.warned.emplace(key);
    Log::Warning("Localization.Get : no text for the key \"" + std::string(key) + "\" in " +
                 ToString(s.current));
  }
  return "#" + std::string(key) + "#";
}

std::vector<std::string> Localization::MissingKeys() {
  // Loads no language; before one is set, this looks up the keys recorded under N.
  auto it = LocaleData().missing.find(LocaleData().current);
  if (it == LocaleData().missing.end()) return {};
  return {it->second.begin(), it->second.end()};
}

bool Localization::HasOwnText(std::string_view key) {
  EnsureLoaded();
  const Sheet* own = FindSheet(LocaleData().current);
  return own && own->count(std::string(key));
}

bool Localization::HasKey(std::string_view key) {
  EnsureLoaded();
  return Lookup(key) != nullptr;
}

int Localization::AddHandler(Handler handler) {
  LocaleState& s = LocaleData();
  // Ids start at 1, so a caller can use 0 for "not registered".
  int id = ++s.lastHandlerId;
  s.handlers[id] = handler;
  // Without a language the handler is only stored; the first successful load then calls it through
  // Notify.
  if (IsLoaded() && handler) handler(s.current);
  return id;
}

void Localization::RemoveHandler(int id) { LocaleData().handlers.erase(id); }

std::vector<LanguageCode> Localization::AvailableLanguages() {
  std::set<LanguageCode> found;
  for (auto& [code, sheet] : LocaleData().sheets) found.insert(code);
  for (const std::string& name : Resources::ListFolder(kSheetFolder)) {
    // Files whose names are no language code are ignored. The sheets are not opened here, so a
    // listed language can still fail to load.
    if (auto code = ParseLanguageCode(name); code && *code != LanguageCode::N) found.insert(*code);
  }
  return {found.begin(), found.end()};
}

bool Localization::LoadSheet(LanguageCode code, const std::string& jsonText) {
  std::string error;
  auto sheet = ParseSheet(jsonText, &error);
  // Parsing comes first, so bad text leaves an already loaded sheet in place. N is refused because
  // IsLoaded treats it as no language.
  if (!sheet || code == LanguageCode::N) {
    Log::Error(std::string("Localization.LoadSheet : the sheet of ") + ToString(code) + " is unreadable: " +
               (sheet ? "no language" : error));
    return false;
  }
  LocaleData().sheets[code] = std::move(*sheet);
  LocaleData().missingSheets.erase(code);
  // Handlers are not called here, even when the current sheet is replaced; users of the texts
  // notice it by comparing revisions.
  ++LocaleData().revision;
  return true;
}

std::uint64_t Localization::Revision() { return LocaleData().revision; }

void Localization::ResetForTests() {
  // The revision keeps counting, so texts fetched before the reset are stale after it.
  const std::uint64_t revision = LocaleData().revision + 1;
  // Handler ids start over as well, so an id kept from before the reset could remove a new
  // handler.
  LocaleData() = LocaleState{};
  LocaleData().revision = revision;
}

}  // namespace Engine
