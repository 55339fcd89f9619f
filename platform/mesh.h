#pragma once
// A quad mesh: a unit square centred on its object (its local scale gives its size) drawn with
// its material. "Sprites/Default" shows the material's "_MainTex" whole, tinted by the material's
// colour; "Custom/Minimap" shows the window "_regionOfVisibleMap" of it in the minimap's look
// (material.h). The look is worked out once for each picture and colour, so a frame costs one
// textured quad whatever the window.
#include <cstdint>
#include <memory>

#include "platform/render.h"

namespace Engine {

class MeshRenderer : public Renderable {
 public:
  void Submit(Renderer& renderer) override;
  bool WorldBounds(RectF& out) override;

  // The minimap's look of a picture: a dark backing where the picture is open, `tint` where it covers,
  // a brighter rim along its outline and `lines` faint scan lines over its height (made for
  // each distinct picture once; exposed for tests).
  static TexturePtr MinimapLook(const Texture& picture, Color tint, float lines);

 private:
  std::weak_ptr<Texture> lookOf_;
  TexturePtr look_;
  Color lookTint_;
  float lookLines_ = -1;
};

}  // namespace Engine
