#pragma once
// A map that asset serialisation stores as a key list and a value list.
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/state/GameKeys.h"

namespace DH {

template <typename TKey, typename TValue>
class SerializableDictionary : public std::unordered_map<TKey, TValue> {
 public:
  std::vector<TKey> keys;
  std::vector<TValue> values;

  // Before storing: the lists take the pairs in the map's enumeration order.
  void OnBeforeSerialize() {
    keys.clear();
    values.clear();
    for (const auto& [k, v] : *this) {
      keys.push_back(k);
      values.push_back(v);
    }
  }
  // After loading: the map takes the pairs of the lists. Lists of different lengths leave the
  // map empty and throw; a key given twice throws.
  void OnAfterDeserialize() {
    this->clear();
    if (keys.size() != values.size())
      throw std::runtime_error("there are " + std::to_string(keys.size()) + " keys and " +
                               std::to_string(values.size()) +
                               " values after deserialization. Make sure that both key and value types are "
                               "serializable.");
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (!this->emplace(keys[i], values[i]).second)
        throw std::invalid_argument("An item with the same key has already been added.");
  }
};

using SerDictIntInt = SerializableDictionary<int, int>;
// The sprite id an equipment item puts on each slot of the pilot figure.
using SerDictEquptypeInt = SerializableDictionary<EquipmentElementType, int>;

}  // namespace DH
