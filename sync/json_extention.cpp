/*
 * Reads server reply texts with nlohmann::json and turns parse errors into plain results, by a
 * catch in one lookup and by a parse without exceptions in the other.
 */
#include "sync/json_extention.h"

#include <exception>

#include "platform/log.h"

JSONExtention::Value JSONExtention::GetValueJsonDataByKey(const std::string& jsonSrt,
                                                          const std::string& key) {
  if (jsonSrt.size() < 2) return nullptr;
  try {
    Value root = Value::parse(jsonSrt);
    // Thrown to the catch below, so a wrong root type is logged like a parse error.
    if (!root.is_object()) throw std::runtime_error("the text is not a JSON object");
    auto it = root.find(key);
    if (it == root.end()) return nullptr;
    return *it;
  } catch (const std::exception& e) {
    Engine::Log::Error("JSONExtention.GetValueJsonDataByKey : Error getting jsondata by key: <" +
                       key + ">:" + e.what());
    return nullptr;
  }
}

std::optional<JSONExtention::Dict> JSONExtention::convertJSonToDict(const std::string& json) {
  if (json.size() <= 1) return Dict{};
  Value root = Value::parse(json, nullptr, false);
  if (root.is_discarded() || !root.is_object()) return std::nullopt;
  return root.get<Dict>();
}

bool JSONExtention::tryParce(const Value& serObj, bool& hasError, const std::string& key) {
  // hasError sticks: after one miss, later calls with the same flag fail even for a present key,
  // so a caller can test several keys and look at the flag once.
  if (!hasError && serObj.is_object() && serObj.contains(key)) return true;
  Engine::Log::Warning("JSONExtention.tryParce : Callback json not contains " + key + " key;");
  hasError = true;
  return false;
}
