#include "core/profile/ProfileText.h"

#include "platform/datetime.h"
#include "platform/log.h"
#include "platform/prefs.h"

#include <algorithm>

namespace DH::ProfileText {

std::optional<float> ConvertStringToFloat(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (c == ',') c = '.';
  return Engine::Invariant::ParseFloat(s);
}

int ReadInt(const std::string& key, int defaultValue, const std::string& where) {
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
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace DH::ProfileText
