#pragma once
// Lookups the reply handlers use on reply texts. None of them fails: a bad text gives null,
// false or an empty map.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

class JSONExtention {
 public:
  using Value = nlohmann::json;
  using Dict = nlohmann::json::object_t;

  // The value under `key` of the JSON object in the text; null when absent or unreadable.
  static Value GetValueJsonDataByKey(const std::string& jsonSrt, const std::string& key);
  // The object's map; an empty map for a text of 0 or 1 characters; nullopt for anything else.
  static std::optional<Dict> convertJSonToDict(const std::string& json);
  // True when no error is recorded yet and the object holds `key`; otherwise records the error.
  static bool tryParce(const Value& serObj, bool& hasError, const std::string& key);
};
