#pragma once
// Hides a random subset of a group of level objects, the same subset for a whole calendar day:
// when it is created it keeps VisibleCount of its objects and switches the others off. The
// generator is seeded from today's local date, so the same device shows the same objects all day
// long and another choice the next day.
#include <cstdint>
#include <vector>

#include "platform/object.h"
#include "platform/ref.h"

namespace DH {

class VisibilityManager : public Engine::Component {
 public:
  // A small deterministic generator: one seed gives the same sequence on every device and with
  // every standard library.
  class Random {
   public:
    explicit Random(std::uint32_t seed = 0) : state_(seed) {}
    std::uint32_t Next();
    // A whole number from 0 to n - 1 (0 for n below 1).
    int Below(int n);

   private:
    std::uint64_t state_;
  };

  std::vector<Engine::Ref<Engine::GameObject>> Objects;
  int VisibleCount = 0;  // how many stay visible
  Random random;

  // The day's seed: today's local date as a tick count folded to 32 bits (the low half XOR the
  // next thirty bits).
  virtual std::uint32_t getSeed();
  // The indices of the objects to hide: (count of objects - VisibleCount) drawn without repeats.
  virtual std::vector<int> getHiddenObjects();
  virtual void hideObjects(const std::vector<int>& positions);

 protected:
  // The creation step: seed the generator and hide the day's choice.
  void Awake() override;
};

}  // namespace DH
