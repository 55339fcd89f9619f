#pragma once
// Reading the records of the built-in content tables ("DataStorage/..."): the field readers and
// the folder walks that every table's loader shares. Only those loaders read this header; the
// rest of the game never sees a raw record.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ui/util/CurrencyItem.h"

namespace DH::AssetRecords {

using json = nlohmann::json;

// A record that cannot be used, with the reason.
struct BadRecord {
  std::string reason;
};

// The field's value, `fallback` when it is missing or null; BadRecord when it has the wrong kind.
template <class T>
T get(const json& obj, const char* key, T fallback) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return fallback;
  try {
    return it->get<T>();
  } catch (const json::exception&) {
    throw BadRecord{std::string("the field ") + key + " has the wrong kind of value"};
  }
}

// The field's value; BadRecord when it is missing or null.
const json& required(const json& obj, const char* key);

// An enumeration member by name, or by its integer value when that is a member.
template <class E>
E memberOf(const json& v, const char* what, std::optional<E> (*byName)(const std::string&), bool (*isMember)(int)) {
  if (v.is_string()) {
    if (auto e = byName(v.get<std::string>())) return *e;
    throw BadRecord{std::string("unknown ") + what + " \"" + v.get<std::string>() + "\""};
  }
  if (v.is_number_integer() && isMember(v.get<int>())) return static_cast<E>(v.get<int>());
  throw BadRecord{std::string("unknown ") + what + " " + v.dump()};
}

template <class E>
E memberOf(const json& obj, const char* key, E fallback, std::optional<E> (*byName)(const std::string&),
           bool (*isMember)(int), const char* what) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return fallback;
  return memberOf<E>(*it, what, byName, isMember);
}

// The lenient form the planet records are read with: an integer is taken as it is.
template <class E>
E enumOf(const json& obj, const char* key, E fallback, std::optional<E> (*byName)(const std::string&)) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return fallback;
  if (it->is_string()) {
    if (auto e = byName(it->get<std::string>())) return *e;
    throw BadRecord{};
  }
  if (it->is_number_integer()) return static_cast<E>(it->get<int>());
  throw BadRecord{};
}

// An amount {"count", "type"}, read leniently (the planet records' awards).
CurrencyItem currencyOf(const json& v);
bool isCurrency(int v);
bool isProperty(int v);

// A price; -1 marks one that is not for sale, anything below it is refused.
CurrencyItem priceOf(const json& v, const char* what);
std::shared_ptr<std::vector<CurrencyItem>> pricesOf(const json& v, const char* what);

bool isKind(const json& doc, const char* kind);

// Reads every resource of the folder and hands each readable one to `take`, which throws
// BadRecord for a record it refuses; a resource of another kind is refused too. Each refused
// resource gets its line naming it and the reason; the others are taken.
void forEachRecord(const std::string& folder, const char* loaderName, const char* kind,
                   const std::function<void(const json&)>& take);

// Reads every resource of the folder; `take` returns false for a resource of another kind. A
// folder without resources leaves the table alone (`clear` is not called).
void loadFolder(const std::string& folder, const char* loaderName, const std::function<void()>& clear,
                const std::function<bool(const json&)>& take);

}  // namespace DH::AssetRecords
