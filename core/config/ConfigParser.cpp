/*
 * Turns line-based configuration text into keyed parameters and reads typed values back from them.
 * Each line is split into a key and a list of sub key and value pairs, kept in order as strings.
 * Numbers are converted only when a getter asks, so a malformed number surfaces at the read and
 * not during parsing. Parsing logs and skips what it cannot use, while the getters without a
 * default throw std::runtime_error.
 */
#include "core/config/ConfigParser.h"

#include <cctype>

#include "platform/datetime.h"
#include "platform/log.h"

namespace DH {

namespace {

// The cast to unsigned char is needed because std::isspace is undefined for negative char values,
// which bytes above 127 can give. Text of nothing but whitespace becomes empty.
std::string trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

// Splits at the separator and drops the empty pieces.
std::vector<std::string> split(const std::string& s, char separator) {
  // Dropping empty pieces means repeated, leading or trailing separators do not count: "a,,b,"
  // split at ',' gives "a" and "b". Callers that check for exactly two pieces rely on this.
  std::vector<std::string> pieces;
  std::string piece;
  for (char c : s) {
    if (c == separator) {
      if (!piece.empty()) pieces.push_back(piece);
      piece.clear();
    } else {
      piece.push_back(c);
    }
  }
  if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

// A repeated sub key takes the later value but keeps its first position, so sub keys stay unique
// and in order of first appearance.
void put(ConfigDictionary& values, const std::string& key, const std::string& value) {
  for (auto& [k, v] : values)
    if (k == key) {
      v = value;
      return;
    }
  values.emplace_back(key, value);
}

}  // namespace

// --- ConfigParser ------------------------------------------------------------------------------
std::vector<ConfigParametr> ConfigParser::ParseStringToParametrs(const std::string& source) {
  std::vector<ConfigParametr> result;
  for (const std::string& raw : split(source, '\n')) {
    // Trimming also removes the '\r' left by Windows line ends, so such blank lines are skipped
    // without a warning.
    const std::string line = trim(raw);
    if (line.empty()) continue;
    const auto pieces = split(line, KEY_SEPARATOR);
    ConfigDictionary pairs;
    std::string key;
    if (pieces.size() == 2) {
      key = trim(pieces[0]);
      pairs = StringToDictionary(pieces[1]);
    }
    // A bad line costs only itself. The key is tested after trimming because a key of spaces
    // survives split. Lines that repeat a key are not merged; each adds its own entry.
    if (pieces.size() != 2 || key.empty() || pairs.empty()) {
      Engine::Log::Warning("ConfigParser.ParseStringToParametrs : Error when parsing line (" + line +
                           ") ; Key or parametrs list empty");
      continue;
    }
    result.emplace_back(key, std::move(pairs));
  }
  return result;
}

ConfigDictionary ConfigParser::StringToDictionary(const std::string& source) {
  const std::string list = trim(source);
  ConfigDictionary values;
  for (const std::string& cell : split(list, CELL_SEPARATOR)) {
    const auto pair = split(cell, VALUE_SEPARATOR);
    if (pair.size() != 2) {
      Engine::Log::Warning("ConfigParser.StringToDictionary : StringToDictionary (" + list +
                           ") ; Key or parametrs list empty");
      // Stops at the first malformed cell but keeps the pairs read before it, so the line is still
      // accepted if at least one pair precedes the fault.
      break;
    }
    put(values, trim(pair[0]), trim(pair[1]));
  }
  return values;
}

std::string ConfigParser::DictionaryToString(const ConfigDictionary& values) {
  std::string text;
  for (const auto& [k, v] : values) {
    if (!text.empty()) text += CELL_SEPARATOR;
    text += k + VALUE_SEPARATOR + v;
  }
  return text;
}

// --- ConfigParametr ----------------------------------------------------------------------------
ConfigParametr::ConfigParametr(std::string key, ConfigDictionary pairs)
    : Key(std::move(key)),
      values(std::move(pairs)),
      Type_(values.size() > 1 ? ConfigParametrType::Composite : ConfigParametrType::Simple) {}

std::vector<std::string> ConfigParametr::GetAllSubKeys() const {
  std::vector<std::string> keys;
  for (const auto& [k, v] : values) keys.push_back(k);
  return keys;
}

bool ConfigParametr::HasSubKey(const std::string& subKey) const { return find(subKey) != nullptr; }

// The pointer refers into values, so it must not outlive this object or a change to its pairs.
// Null means the sub key is absent, which differs from an empty value.
const std::string* ConfigParametr::find(const std::string& subKey) const {
  for (const auto& [k, v] : values)
    if (k == subKey) return &v;
  return nullptr;
}

const std::string& ConfigParametr::require(const std::string& subKey) const {
  const std::string* v = find(subKey);
  if (!v) throw std::runtime_error("The given key '" + subKey + "' was not present in " + Key);
  return *v;
}

const std::string& ConfigParametr::single() const {
  // A parameter with no pairs is typed Simple by the constructor, so emptiness needs its own test
  // before front() is called.
  if (Type_ == ConfigParametrType::Composite || values.empty())
    throw std::runtime_error("Attempt to get single value of composite parameter");
  return values.front().second;
}

namespace {
int toInt(const std::string& text) {
  auto n = Engine::Invariant::ParseInt(text);
  if (!n) throw std::runtime_error("Input string '" + text + "' was not in a correct format.");
  return *n;
}
float toFloat(const std::string& text) {
  auto f = Engine::Invariant::ParseFloat(text);
  if (!f) throw std::runtime_error("Input string '" + text + "' was not in a correct format.");
  return *f;
}
}  // namespace

std::string ConfigParametr::GetStringValue(const std::string& subKey) const { return require(subKey); }
std::string ConfigParametr::GetStringValue(const std::string& subKey, const std::string& defaultValue) const {
  const std::string* v = find(subKey);
  return v ? *v : defaultValue;
}
int ConfigParametr::GetIntValue(const std::string& subKey) const { return toInt(require(subKey)); }
// The default stands in both for a missing sub key and for text that is not an integer.
int ConfigParametr::GetIntValue(const std::string& subKey, int defaultValue) const {
  const std::string* v = find(subKey);
  if (!v) return defaultValue;
  auto n = Engine::Invariant::ParseInt(*v);
  return n ? *n : defaultValue;
}
float ConfigParametr::GetFloatValue(const std::string& subKey) const { return toFloat(require(subKey)); }
float ConfigParametr::GetFloatValue(const std::string& subKey, float defaultValue) const {
  const std::string* v = find(subKey);
  // The default covers only a missing sub key; text that is present but unreadable still throws.
  return v ? toFloat(*v) : defaultValue;
}

int ConfigParametr::GetPriceValue(const std::string& subKey) const {
  const std::string& v = require(subKey);
  // Numbers are tried first, then the words that stand for fixed negative prices: "25" gives 25
  // and "iAP" gives -10.
  if (auto n = Engine::Invariant::ParseInt(v)) return *n;
  if (v == "iAP") return -10;
  if (v == "trophy" || v == "candy") return -1;
  // The text has already failed to parse here, so this call serves to throw the usual format
  // error.
  return toInt(v);
}
int ConfigParametr::GetPriceValue(const std::string& subKey, int defaultValue) const {
  const std::string* v = find(subKey);
  if (!v) return defaultValue;
  if (auto n = Engine::Invariant::ParseInt(*v)) return *n;
  if (*v == "iAP") return -10;
  if (*v == "candy") return -1;
  return defaultValue;
}

std::vector<int> ConfigParametr::GetIntArray(const std::string& subKey) const {
  std::string text;
  // Whitespace is removed everywhere, not just around commas, so "1 2, 3" reads as 12 and 3.
  for (char c : require(subKey))
    if (!std::isspace(static_cast<unsigned char>(c))) text.push_back(c);
  std::vector<std::string> pieces;
  std::string piece;
  for (char c : text) {
    if (c == ',') {
      // Unlike split, this keeps empty pieces, so a doubled or trailing comma reaches the integer
      // check instead of vanishing, and the index in the error matches the position in the text.
      pieces.push_back(piece);
      piece.clear();
    } else {
      piece.push_back(c);
    }
  }
  pieces.push_back(piece);
  std::vector<int> result;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    auto n = Engine::Invariant::ParseInt(pieces[i]);
    if (!n) {
      std::string joined;
      for (std::size_t k = 0; k < pieces.size(); ++k) joined += (k ? "', '" : "") + pieces[k];
      throw std::runtime_error("Value of '" + subKey + "' is not in the correct format. arrayText : " + text +
                               ", index : " + std::to_string(i) + ", textValues : ['" + joined + "']");
    }
    result.push_back(*n);
  }
  return result;
}

std::string ConfigParametr::GetStringValue() const { return single(); }
int ConfigParametr::GetIntValue() const { return toInt(single()); }
float ConfigParametr::GetFloatValue() const { return toFloat(single()); }

std::string ConfigParametr::ParametrsToString() const { return ConfigParser::DictionaryToString(values); }
std::string ConfigParametr::ToString() const { return Key + ": " + ParametrsToString(); }

}  // namespace DH
