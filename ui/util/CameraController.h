#pragma once
// Chooses the scene's zoom factor for the screen when the scene starts and gives it to the
// scene's cameras (a background camera gets twice that).
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/render.h"

namespace DH {

class CameraController : public Engine::Component {
 public:
  std::vector<Engine::Ref<Engine::Camera>> allCam;

  // The zoom factor for a screen of w x h pixels and whether the scene is the boot scene, rounded
  // to one decimal. It follows the size alone: a window resized to 4:3 and back lays out as one
  // opened at that size.
  static float ZoomFor(float w, float h, bool bootScene);

 protected:
  void Awake() override;
  // A resized window gets the zoom its new size asks for, so the open screens fit it again.
  void OnEnable() override;
  void OnDisable() override { resized_.reset(); }

 private:
  void Apply();
  Engine::Subscription resized_;
};

}  // namespace DH
