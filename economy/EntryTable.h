#pragma once
// A table keyed by kind that keeps its entries in the order they were put in, so a walk over it
// follows that order (a std::map would follow the keys' values). For small tables: a look-up
// walks the entries.
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

namespace DH {

template <class Key, class Value>
class EntryTable {
 public:
  using value_type = std::pair<Key, Value>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  iterator begin() { return entries_.begin(); }
  iterator end() { return entries_.end(); }
  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }

  iterator find(const Key& key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->first == key) return it;
    return entries_.end();
  }
  const_iterator find(const Key& key) const {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->first == key) return it;
    return entries_.end();
  }
  std::size_t count(const Key& key) const { return find(key) == end() ? 0 : 1; }
  Value& at(const Key& key) {
    auto it = find(key);
    if (it == end()) throw std::out_of_range("EntryTable: no such entry");
    return it->second;
  }
  const Value& at(const Key& key) const {
    auto it = find(key);
    if (it == end()) throw std::out_of_range("EntryTable: no such entry");
    return it->second;
  }
  // The entry of the key; a new key is put in last.
  Value& operator[](const Key& key) {
    auto it = find(key);
    if (it != end()) return it->second;
    entries_.emplace_back(key, Value{});
    return entries_.back().second;
  }

 private:
  std::vector<value_type> entries_;
};

}  // namespace DH
