#pragma once
// Fits an object to the screen: the mask, sliced sprite and touch box on it take the screen's
// size (width, height or both), and they and the object itself can be pinned to a screen anchor.
// It fits on its first frame and again late in it, then switches itself off; a resized window or
// a new zoom fits it again, so full-screen backdrops keep covering the screen.
#include "ui/widgets/CameraAnchor.h"
#include "platform/events.h"
#include "platform/object.h"

namespace DH::UI {

class ObjectToFullScreen : public Engine::Component {
 public:
  enum class TypeOfResize : int { Width = 1, Height = 2, WidthAndHeight = 3 };
  TypeOfResize typeOfResize = TypeOfResize::WidthAndHeight;
  bool resizeMasks = false;
  bool resizeSprites = false;
  bool resizeCollider = false;
  DHCameraAnchor::Anchor anchor = DHCameraAnchor::Anchor::None;
  bool anchorMasks = false;
  bool anchorSprites = false;
  bool anchorCollider = false;
  bool anchoTransform = false;

  void Fit();

 protected:
  void Awake() override;
  void Start() override { Fit(); }
  void LateUpdate() override;

 private:
  bool fittedLate_ = false;
  Engine::SubscriptionSet refit_;
};

// Scales a screen's content uniformly so the area it was laid out for (`referenceSize`, world
// units at scale 1) fits the visible screen: a narrower window (4:3) shows the same layout a
// little smaller instead of cutting its edges. With `grow` it also grows to fill a window that
// shows more than that area. It fits when it starts, and again on every resize or new zoom, from
// the current size alone.
class ScaleToScreen : public Engine::Component {
 public:
  Engine::Vector2 referenceSize{23.2f, 13.0f};
  bool grow = false;

  // The scale for a visible area of w x h world units.
  float ScaleFor(float w, float h) const;
  void Fit();

 protected:
  void Awake() override;
  void Start() override { Fit(); }
  void OnDestroy() override { refit_.clear(); }

 private:
  Engine::Vector3 baseScale_{1, 1, 1};
  Engine::SubscriptionSet refit_;
};

}  // namespace DH::UI

namespace DH {
using UI::ScaleToScreen;
using UI::ObjectToFullScreen;
}
