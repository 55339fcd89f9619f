#pragma once
// What colour, alpha and texture-offset animations act on; sprites and text meshes are colour
// targets.
#include "platform/math.h"

namespace Engine {

class IColorTarget {
 public:
  virtual ~IColorTarget() = default;
  virtual Color GetColor() const = 0;
  virtual void SetColor(Color c) = 0;
};

class ITextureOffsetTarget {
 public:
  virtual ~ITextureOffsetTarget() = default;
  virtual Vector2 GetTextureOffset() const = 0;
  virtual void SetTextureOffset(Vector2 offset) = 0;
};

}  // namespace Engine
