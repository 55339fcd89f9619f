#include "sync/SyncTypes.h"

#include <cstdint>
#include <cstdlib>

namespace DH {

namespace {
// The subtractive generator every client shares, so one seed gives one gravity everywhere.
class SubtractiveRandom {
 public:
  explicit SubtractiveRandom(int seed) {
    constexpr std::int32_t M = 2147483647;
    const std::int32_t t = seed == INT32_MIN ? M : std::abs(seed);
    std::int32_t mj = 161803398 - t;
    table_[55] = mj;
    std::int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
      const int k = (21 * i) % 55;
      table_[k] = mk;
      mk = mj - mk;
      if (mk < 0) mk += M;
      mj = table_[k];
    }
    for (int pass = 0; pass < 4; ++pass)
      for (int i = 1; i < 56; ++i) {
        table_[i] -= table_[1 + (i + 30) % 55];
        if (table_[i] < 0) table_[i] += M;
      }
  }
  int Next(int lo, int hi) { return lo + static_cast<int>(Sample() * (hi - lo)); }

 private:
  double Sample() {
    constexpr std::int32_t M = 2147483647;
    if (++first_ >= 56) first_ = 1;
    if (++second_ >= 56) second_ = 1;
    std::int32_t r = table_[first_] - table_[second_];
    if (r == M) --r;
    if (r < 0) r += M;
    table_[first_] = r;
    return r * (1.0 / M);
  }
  std::int32_t table_[56] = {};
  int first_ = 0, second_ = 21;
};
}  // namespace

float TournamentData::Gravity() {
  if (gravityCache_) return *gravityCache_;
  SubtractiveRandom random(Seed);
  const int band = random.Next(1, 4);
  const int base = band == 1 ? 55 : band == 2 ? 85 : 115;
  const int v = random.Next(base, base + 10);
  gravityCache_ = static_cast<float>(v) / 10.f;
  return *gravityCache_;
}

}  // namespace DH
