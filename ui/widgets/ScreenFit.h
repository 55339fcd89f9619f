#pragma once
// Fits an object to the screen: the mask, sliced sprite and touch box on it take the screen's
// size (width, height or both), and they and the object itself can be pinned to a screen anchor.
// It fits on its first frame and again late in it, then switches itself off; a resized window or
// a new zoom fits it again, so full-screen backdrops keep covering the screen.
#include "ui/util/CameraController.h"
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

}  // namespace DH::UI

namespace DH {
using UI::ObjectToFullScreen;
}
