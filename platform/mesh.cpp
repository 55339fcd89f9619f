#include "platform/mesh.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }
}  // namespace

TexturePtr MeshRenderer::MinimapLook(const Texture& picture, Color tint, float lines) {
  const RgbaImage& src = picture.image();
  const int w = src.width(), h = src.height();
  RgbaImage out(std::max(w, 1), std::max(h, 1));
  if (src.empty()) return Texture::FromImage(std::move(out));
  auto covered = [&](int x, int y) { return src.At(x, y).a >= 128; };
  // The rim: halfway from the tint to white; the fill: the tint,
  // darker on every other scan line.
  const Color rim{tint.r + (1 - tint.r) * 0.5f, tint.g + (1 - tint.g) * 0.5f, tint.b + (1 - tint.b) * 0.5f, 1};
  const int bands = lines >= 1 ? static_cast<int>(lines) : 0;
  for (int y = 0; y < h; ++y) {
    const bool dark = bands > 0 && (static_cast<int>(static_cast<long long>(y) * bands / h) % 2) == 1;
    const float shade = dark ? 0.8f : 1.0f;
    for (int x = 0; x < w; ++x) {
      if (!covered(x, y)) {
        // The open sky: a dark, nearly opaque backing, so the ground reads over any sky.
        out.Set(x, y, {12, 26, 18, 250});
        continue;
      }
      // The outline: a covered texel with an open neighbour above, below or to a side (the
      // picture's edges do not count as open).
      const bool edge = (y > 0 && !covered(x, y - 1)) || (y + 1 < h && !covered(x, y + 1)) ||
                        (x > 0 && !covered(x - 1, y)) || (x + 1 < w && !covered(x + 1, y));
      if (edge)
        out.Set(x, y, {Byte(rim.r), Byte(rim.g), Byte(rim.b), 255});
      else
        out.Set(x, y, {Byte(tint.r * shade), Byte(tint.g * shade), Byte(tint.b * shade), Byte(tint.a)});
    }
  }
  return Texture::FromImage(std::move(out));
}

bool MeshRenderer::WorldBounds(RectF& out) {
  out = WorldRectOf(transform(), Bounds2D{{0, 0}, {1, 1}});
  return true;
}

void MeshRenderer::Submit(Renderer& renderer) {
  const MaterialPtr& m = sharedMaterial();
  if (!m) return;
  TexturePtr picture = m->GetTexture("_MainTex");
  if (!picture || picture->width() <= 0 || picture->height() <= 0) return;
  QuadDraw q;
  q.z = transform().position().z;
  q.worldClip = SceneClip();
  const Affine2D at = WorldMatrix(transform());
  q.corners[0] = at.Apply({-0.5f, -0.5f});
  q.corners[1] = at.Apply({0.5f, -0.5f});
  q.corners[2] = at.Apply({0.5f, 0.5f});
  q.corners[3] = at.Apply({-0.5f, 0.5f});
  if (m->HasShader("Custom/Minimap")) {
    const Color tint = m->color;
    const float lines = m->GetFloat("_numberOfLines");
    if (lookOf_.lock() != picture || !look_ || !(lookTint_ == tint) || lookLines_ != lines) {
      look_ = MinimapLook(*picture, tint, lines);
      lookOf_ = picture;
      lookTint_ = tint;
      lookLines_ = lines;
    }
    const float tw = static_cast<float>(look_->width()), th = static_cast<float>(look_->height());
    const Vector4 r = m->HasVector("_regionOfVisibleMap") ? m->GetVector("_regionOfVisibleMap") : Vector4{0, 0, 1, 1};
    // The window, kept inside the picture; its rows count from the picture's top.
    const float left = std::clamp(r.x, 0.0f, 1.0f), bottom = std::clamp(r.y, 0.0f, 1.0f);
    const float width = std::clamp(r.z, 0.0f, 1.0f - left), height = std::clamp(r.w, 0.0f, 1.0f - bottom);
    if (width <= 0 || height <= 0) return;
    q.texture = look_;
    q.source = RectF{left * tw, (1 - bottom - height) * th, width * tw, height * th};
    q.color = Color{1, 1, 1, 1};
  } else {
    q.texture = std::move(picture);
    q.color = m->color;
  }
  renderer.Draw(std::move(q));
}

}  // namespace Engine
