#include "core/profile/ProfileText.h"

#include "platform/datetime.h"
#include "platform/log.h"
#include "platform/prefs.h"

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

}  // namespace DH::ProfileText
