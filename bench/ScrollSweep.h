#pragma once
// A scroll value that sweeps back and forth across 0..1, as a finger paging through a list
// again and again.

namespace DH::Bench {

struct ScrollSweep {
  float value = 0;
  float step;  // added each call; turns at either end

  float Next() {
    value += step;
    if (value > 1 || value < 0) {
      step = -step;
      value += 2 * step;
    }
    return value;
  }
};

}  // namespace DH::Bench
