/*
 * Draws the day's hidden objects at creation: the date gives a seed, the seed a generator, the
 * generator distinct indices, and those objects are switched off. The order of the pool and of the
 * draws is fixed, so an equal seed, object count and VisibleCount give an equal choice.
 */
#include "economy/loot/VisibilityManager.h"

#include <string>

#include "platform/datetime.h"
#include "platform/log.h"

namespace DH {

std::uint32_t VisibilityManager::Random::Next() {
  // splitmix64: well mixed from the first draw, even for neighbouring seeds (consecutive days).
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

int VisibilityManager::Random::Below(int n) {
  if (n < 1) return 0;
  // The upper half of the 64-bit product scales the draw into the range: a draw of 0x80000000 with
  // n = 5 gives 2.
  return static_cast<int>((static_cast<std::uint64_t>(Next()) * static_cast<std::uint64_t>(n)) >> 32);
}

std::uint32_t VisibilityManager::getSeed() {
  const auto ticks = static_cast<std::uint64_t>(Engine::DateTime::Today().Ticks());
  const auto low = static_cast<std::uint32_t>(ticks & 0xFFFFFFFFull);
  const auto high = static_cast<std::uint32_t>((ticks >> 32) & 0x3FFFFFFFull);
  return low ^ high;
}

std::vector<int> VisibilityManager::getHiddenObjects() {
  std::vector<int> pool;
  const int n = static_cast<int>(Objects.size());
  for (int i = 0; i < n; ++i) pool.push_back(i);
  std::vector<int> hidden;
  // Ten objects with seven visible need three draws; a VisibleCount of ten or more hides none.
  for (int k = n - VisibleCount; k > 0 && !pool.empty(); --k) {
    const int r = random.Below(static_cast<int>(pool.size()));
    hidden.push_back(pool[r]);
    pool.erase(pool.begin() + r);
  }
  return hidden;
}

void VisibilityManager::hideObjects(const std::vector<int>& positions) {
  Engine::Log::Info("getHiddenObjects() positions.Count : " + std::to_string(positions.size()) +
                    ", Objects.Length : " + std::to_string(Objects.size()));
  for (int i : positions)
    if (i >= 0 && i < static_cast<int>(Objects.size()))
      if (Engine::GameObject* go = Objects[i].get()) go->SetActive(false);
}

void VisibilityManager::Awake() {
  // Seeding comes first; otherwise the draw would use the default seed 0 each day.
  random = Random(getSeed());
  hideObjects(getHiddenObjects());
}

}  // namespace DH
