#pragma once
// A colour target as the sprites implement it, holding the colour it was last given.
#include "platform/object.h"
#include "platform/targets.h"

namespace EngineTesting {

class ColourTarget : public Engine::Component, public Engine::IColorTarget {
 public:
  Engine::Color color{1, 1, 1, 1};
  Engine::Color GetColor() const override { return color; }
  void SetColor(Engine::Color c) override { color = c; }
};

}  // namespace EngineTesting
