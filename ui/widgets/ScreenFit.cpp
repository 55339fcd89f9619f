/*
 * Fits objects to the visible area, which CameraConfig gives in world units. ObjectToFullScreen
 * overwrites the sizes of the mask, sprite and touch box, while ScaleToScreen multiplies the
 * object's scale. Both subscribe in Awake to window and zoom changes and run Fit again on each.
 */
#include "ui/widgets/ScreenFit.h"

#include <algorithm>

#include "ui/util/CameraConfig.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/sprites.h"

namespace DH::UI {

void ObjectToFullScreen::Awake() {
  refit_ += Engine::Screen::resized().Subscribe([this] { Fit(); });
  refit_ += CameraConfig::OnCameraZoomFactorChanged().Subscribe([this] { Fit(); });
}

void ObjectToFullScreen::LateUpdate() {
  if (fittedLate_) return;
  fittedLate_ = true;
  Fit();
  // This ends the per-frame call; the subscriptions made in Awake call Fit directly.
  SetEnabled(false);
}

void ObjectToFullScreen::Fit() {
  const float W = CameraConfig::ScreenWidthPerUnits(), H = CameraConfig::ScreenHeightPerUnits();
  const bool width = typeOfResize == TypeOfResize::Width || typeOfResize == TypeOfResize::WidthAndHeight;
  const bool height = typeOfResize == TypeOfResize::Height || typeOfResize == TypeOfResize::WidthAndHeight;
  const bool anchored = anchor != DHCameraAnchor::Anchor::None;
  // MiddleCenter only fills the variable: without an anchor neither use below is reached.
  const auto toolkitAnchor = anchored ? static_cast<Engine::Anchor>(DHCameraAnchor::ToToolkitAnchor(anchor))
                                      : Engine::Anchor::MiddleCenter;
  if (resizeMasks) {
    if (auto* mask = GetComponent<Engine::ClipMask>()) {
      Engine::Vector2 size = mask->size();
      if (width) size.x = W;
      if (height) size.y = H;
      mask->SetSize(size);
      // A mask anchored at a corner or edge extends from the object's origin away from it.
      if (anchorMasks && anchored) {
        const Engine::Vector2 pivot = Engine::AnchorPivot(toolkitAnchor);
        // A pivot of (0, 0) and a size of 20 x 12 put the centre at (10, 6); a middle pivot gives
        // (0, 0).
        mask->SetCenter({(0.5f - pivot.x) * size.x, (0.5f - pivot.y) * size.y});
      }
    }
  }
  if (resizeSprites) {
    if (auto* sprite = GetComponent<Engine::SpriteRenderer>()) {
      Engine::Vector2 dims = sprite->dimensions();
      // Sprite dimensions are in pixels, so the world units are converted here; the mask and the
      // box take them as they are.
      if (width) dims.x = W * CameraConfig::PixelsPerMeter();
      if (height) dims.y = H * CameraConfig::PixelsPerMeter();
      sprite->SetDimensions(dims);
      if (anchorSprites && anchored) sprite->SetAnchor(toolkitAnchor);
    }
  }
  if (resizeCollider) {
    if (auto* box = GetComponent<Engine::UICollider>()) {
      Engine::Vector3 size = box->size();
      if (width) size.x = W;
      if (height) size.y = H;
      box->SetSize(size);
      if (anchorCollider) {
        Engine::Vector3 center = box->center();
        DHCameraAnchor::SetVector(center, anchor, W, H);
        box->SetCenter(center);
      }
    }
  }
  if (anchoTransform) {
    Engine::Vector3 p = transform().localPosition();
    DHCameraAnchor::SetVector(p, anchor, W, H);
    transform().SetLocalPosition(p);
  }
}

void ScaleToScreen::Awake() {
  // Taken before the first Fit, since Fit writes the same scale; reading it later would compound
  // the factors.
  baseScale_ = transform().localScale();
  refit_ += Engine::Screen::resized().Subscribe([this] { Fit(); });
  refit_ += CameraConfig::OnCameraZoomFactorChanged().Subscribe([this] { Fit(); });
  Fit();
}

float ScaleToScreen::ScaleFor(float w, float h) const {
  // A size of zero or less gives scale 1, which also keeps the division below from a zero divisor.
  if (referenceSize.x <= 0 || referenceSize.y <= 0 || w <= 0 || h <= 0) return 1;
  // The tighter axis decides: 17.4 x 13 against 23.2 x 13 gives min(0.75, 1) = 0.75. An area of
  // 34.8 x 19.5 gives 1.5 with grow and 1 without.
  const float k = std::min(w / referenceSize.x, h / referenceSize.y);
  return grow ? k : std::min(1.f, k);
}

void ScaleToScreen::Fit() {
  const float k = ScaleFor(CameraConfig::ScreenWidthPerUnits(), CameraConfig::ScreenHeightPerUnits());
  transform().SetLocalScale(Engine::Vector3{baseScale_.x * k, baseScale_.y * k, baseScale_.z});
}

}  // namespace DH::UI
