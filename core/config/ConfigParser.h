#pragma once
// An older line-based text configuration: one parameter a line, "Key: sub=value; sub=value".
// Kept for files of that form; the downloaded configuration is JSON.
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace DH {

// Sub-keys in the order they were first read; a later value replaces an earlier one in place.
using ConfigDictionary = std::vector<std::pair<std::string, std::string>>;

class ConfigParametr {
 public:
  enum class ConfigParametrType : int { Simple = 0, Composite = 1 };

  std::string Key;
  ConfigDictionary values;
  ConfigParametrType Type_ = ConfigParametrType::Simple;

  ConfigParametr(std::string key, ConfigDictionary pairs);

  std::vector<std::string> GetAllSubKeys() const;
  bool HasSubKey(const std::string& subKey) const;

  // By sub-key. Without a default, a missing sub-key or a value that does not read throws
  // std::runtime_error; with one, a missing sub-key gives the default (and, for integers, so does
  // a value that does not read).
  std::string GetStringValue(const std::string& subKey) const;
  std::string GetStringValue(const std::string& subKey, const std::string& defaultValue) const;
  int GetIntValue(const std::string& subKey) const;
  int GetIntValue(const std::string& subKey, int defaultValue) const;
  float GetFloatValue(const std::string& subKey) const;
  float GetFloatValue(const std::string& subKey, float defaultValue) const;
  // The integer, -10 for "iAP", -1 for "trophy" or "candy"; anything else throws.
  int GetPriceValue(const std::string& subKey) const;
  // The default when missing, else the integer, -10 for "iAP", -1 for "candy", else the default.
  int GetPriceValue(const std::string& subKey, int defaultValue) const;
  // The value without blanks, split at ",", each piece an integer.
  std::vector<int> GetIntArray(const std::string& subKey) const;

  // The first pair's value; a Composite parameter throws.
  std::string GetStringValue() const;
  int GetIntValue() const;
  float GetFloatValue() const;

  std::string ToString() const;
  std::string ParametrsToString() const;

 private:
  const std::string* find(const std::string& subKey) const;
  const std::string& require(const std::string& subKey) const;
  const std::string& single() const;
};

class ConfigParser {
 public:
  static constexpr char KEY_SEPARATOR = ':';
  static constexpr char CELL_SEPARATOR = ';';
  static constexpr char VALUE_SEPARATOR = '=';

  static std::vector<ConfigParametr> ParseStringToParametrs(const std::string& source);
  static ConfigDictionary StringToDictionary(const std::string& source);
  static std::string DictionaryToString(const ConfigDictionary& values);
};

}  // namespace DH
