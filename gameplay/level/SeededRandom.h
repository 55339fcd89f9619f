#pragma once
// The seeded generator of the generated tracks: a subtractive generator with a fixed set-up, in
// 32-bit arithmetic that wraps the way every client's does, so that one seed draws the same
// numbers on every machine (the tournament's players all drive the same track).
#include <cstdint>
#include <stdexcept>
#include <string>

namespace DH {

class SeededRandom {
 public:
  static constexpr std::int32_t kBig = 2147483647;

  explicit SeededRandom(std::int32_t seed = 0) {
    const std::int32_t s = seed == INT32_MIN ? kBig : (seed < 0 ? -seed : seed);
    std::int32_t mj = Sub(161803398, s);
    table_[55] = mj;
    std::int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
      const int ii = (21 * i) % 55;
      table_[ii] = mk;
      mk = Sub(mj, mk);
      if (mk < 0) mk = Add(mk, kBig);
      mj = table_[ii];
    }
    for (int pass = 0; pass < 4; ++pass)
      for (int k = 1; k < 56; ++k) {
        table_[k] = Sub(table_[k], table_[1 + (k + 30) % 55]);
        if (table_[k] < 0) table_[k] = Add(table_[k], kBig);
      }
  }

  // One raw draw, 0 .. 2147483646.
  std::int32_t NextRaw() {
    if (++first_ >= 56) first_ = 1;
    if (++second_ >= 56) second_ = 1;
    std::int32_t r = Sub(table_[first_], table_[second_]);
    if (r == kBig) r = kBig - 1;
    if (r < 0) r = Add(r, kBig);
    table_[first_] = r;
    return r;
  }
  // The sample in [0, 1).
  double Sample() { return NextRaw() * (1.0 / kBig); }
  // A whole number in [lo, hi); lo above hi is an error (an empty template array).
  int Range(int lo, int hi) {
    if (lo > hi) throw std::invalid_argument("a draw in [" + std::to_string(lo) + ", " + std::to_string(hi) + ") has no values");
    return lo + static_cast<int>(Sample() * static_cast<double>(static_cast<std::int64_t>(hi) - lo));
  }

  // A seed times two, wrapping at 32 bits as the clients' arithmetic does.
  static std::int32_t Twice(std::int32_t seed) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(seed) * 2u);
  }

 private:
  static std::int32_t Sub(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
  }
  static std::int32_t Add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
  }
  std::int32_t table_[56] = {};
  int first_ = 0, second_ = 21;
};

}  // namespace DH
