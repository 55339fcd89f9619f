#pragma once
// A table of registrations: each entry under a key of its own, with the name of whoever
// registered it. The lower layers of the game keep such tables (profile areas, configuration
// sections, dialogs, services, boot steps) and the higher layers fill them once at start, so
// that a lower layer calls into a higher one without knowing it.
//
// Entries are kept in key order, never in the order they were added, so what runs from a table
// does not depend on which subsystem happened to register first. A key taken twice is refused,
// with an error line naming both owners; the first entry stays.
//
// A registry is filled before the first frame and only read after it, on the main thread.
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/log.h"

namespace Engine {

template <class Key, class Value>
class Registry {
 public:
  struct Entry {
    std::string owner;
    Value value;
  };

  // `what` names the table in error lines ("profile area", "dialog").
  explicit Registry(std::string what) : what_(std::move(what)) {}

  // Adds `value` under `key` for `owner`; false, with an error line naming both owners, when
  // the key is taken already.
  bool Add(const Key& key, std::string owner, Value value) {
    auto it = entries_.find(key);
    if (it != entries_.end()) {
      std::ostringstream line;
      line << "Registry : " << what_ << " " << KeyText(key) << " is registered by " << it->second.owner
           << " and again by " << owner << "; the second is refused";
      Log::Error(line.str());
      return false;
    }
    entries_.emplace(key, Entry{std::move(owner), std::move(value)});
    return true;
  }

  // The value under `key`, or null.
  const Value* Find(const Key& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second.value;
  }
  Value* Find(const Key& key) {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second.value;
  }
  // Who registered `key`, or "" when nobody did.
  std::string OwnerOf(const Key& key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? std::string() : it->second.owner;
  }
  bool Has(const Key& key) const { return entries_.count(key) != 0; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  // In key order.
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  template <class K>
  static std::string KeyText(const K& key) {
    if constexpr (std::is_enum_v<K>) {
      return std::to_string(static_cast<std::underlying_type_t<K>>(key));
    } else if constexpr (requires(std::ostream& o) { o << key; }) {
      std::ostringstream s;
      s << key;
      return s.str();
    } else {
      return "?";
    }
  }

  std::string what_;
  std::map<Key, Entry> entries_;
};

}  // namespace Engine
