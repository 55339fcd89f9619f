/*
 * Turns raw stored values into checked ones for the profile loader and saver. Bad input does not
 * throw here: a reader falls back to a default, an empty list or nullopt, and several also log a
 * line starting with the caller's `where`.
 */
#include "core/profile/ProfileText.h"

#include "platform/datetime.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"

#include <algorithm>

namespace DH::ProfileText {

std::optional<float> ConvertStringToFloat(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c == ',') c = '.';
  // "1,5" reads as 1.5; a comma is not taken as a thousands separator.
  return Engine::Invariant::ParseFloat(s);
}

int ReadInt(const std::string& key, int defaultValue, const std::string& where) {
  // The type is checked first so that a missing key stays silent while a wrongly typed one is
  // logged.
  const auto type = Engine::Prefs::TypeOf(key);
  if (type == Engine::PrefsType::None) return defaultValue;
  if (type != Engine::PrefsType::Int) {
    Engine::Log::Error(where + " : key (" + key + ") does not hold an integer");
    return defaultValue;
  }
  return Engine::Prefs::GetInt(key, defaultValue);
}

std::string JoinDigits(const std::vector<int>& values) {
  std::string s;
  for (int v : values) s += std::to_string(v);
  return s;
}

std::vector<int> LevelIdsInStore() {
  constexpr std::string_view prefix = "Level_";
  std::vector<int> ids;
  for (const std::string& key : Engine::Prefs::Keys(prefix)) {
    const std::string_view digits = std::string_view(key).substr(prefix.size());
    const auto id = Engine::Invariant::ParseInt(digits);
    // Only the key a writer makes for that id ("Level_7", not "Level_07" or "Level_ 7").
    if (id && std::to_string(*id) == digits) ids.push_back(*id);
  }
  // Sorts by number, so 2 comes before 10, unlike the order of the key texts.
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::vector<int> IntArrayOr(const std::string& key, const std::string& where) {
  std::string failure;
  auto v = Engine::PrefsArray::TryGetIntArray(key, &failure);
  if (!v) {
    Engine::Log::Error(where + " : " + failure);
    return {};
  }
  return *v;
}

std::vector<std::string> StringArrayOr(const std::string& key, const std::string& where) {
  std::string failure;
  auto v = Engine::PrefsArray::TryGetStringArray(key, &failure);
  if (!v) {
    Engine::Log::Error(where + " : " + failure);
    return {};
  }
  return *v;
}

std::vector<ChallengeStatus> NormalisedLevels(const std::vector<ChallengeStatus>& given, std::size_t count) {
  using Status = ChallengeStatus;
  // With count 3 and one given COMPLETED state, the result is COMPLETED, LOCKED, LOCKED; given
  // states beyond count are dropped.
  std::vector<Status> out(count, Status::LOCKED);
  for (std::size_t i = 0; i < std::min(count, given.size()); ++i)
    out[i] = (given[i] == Status::COMPLETED || given[i] == Status::UNLOCKED) ? given[i] : Status::LOCKED;
  return out;
}

std::optional<int> StateOfEntries(const std::vector<std::string>& entries, int maxState, const std::string& where) {
  std::optional<int> state;
  // The last valid entry wins. With maxState 3, "1=2" followed by "1=9" logs the second and
  // returns 2. Entries without "=" or with a code other than 1 are skipped without a log line.
  for (const auto& e : entries) {
    const auto pieces = Engine::PrefsArray::Split(e, '=');
    if (pieces.size() < 2) continue;
    const auto code = Engine::Invariant::ParseInt(pieces[0]);
    if (!code || *code != 1) continue;
    const auto v = Engine::Invariant::ParseInt(pieces[1]);
    if (!v || *v < 0 || *v > maxState) {
      Engine::Log::Error(where + " : bad state entry \"" + e + "\"");
      continue;
    }
    state = *v;
  }
  return state;
}

}  // namespace DH::ProfileText
