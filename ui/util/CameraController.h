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

  // The zoom factor for a screen of w x h pixels, given the factor before and whether the scene
  // is the boot scene; rounded to one decimal.
  static float ZoomFor(float w, float h, float current, bool bootScene);

 protected:
  void Awake() override;
  // A resized window gets the zoom its new size asks for, so the open screens fit it again.
  void OnEnable() override;
  void OnDisable() override { resized_.reset(); }

 private:
  void Apply();
  Engine::Subscription resized_;
};

// Pins an object to one of nine anchors of a camera's visible area, and gives the anchor
// arithmetic to other layout code.
class DHCameraAnchor : public Engine::Component {
 public:
  static constexpr int HORS_BITS = 3;
  static constexpr int VERT_BITS = 12;
  static constexpr int LEFT = 1, CENTER = 2, RIGHT = 3;
  static constexpr int LOWER = 4, MIDDLE = 8, UPPER = 12;
  enum class Anchor : int {
    None = 0,
    LowerLeft = LEFT | LOWER,
    LowerCenter = CENTER | LOWER,
    LowerRight = RIGHT | LOWER,
    MiddleLeft = LEFT | MIDDLE,
    MiddleCenter = CENTER | MIDDLE,
    MiddleRight = RIGHT | MIDDLE,
    UpperLeft = LEFT | UPPER,
    UpperCenter = CENTER | UPPER,
    UpperRight = RIGHT | UPPER,
  };

  Anchor anchor = Anchor::UpperLeft;
  bool useCameraName = false;
  std::string cameraName;
  bool needUpdate = false;
  Engine::Vector3 position{};
  bool useMainCamera = false;
  Engine::Ref<Engine::Camera> targetCamera;

  // The anchor point of a width x height rectangle centred on the origin into x and y; None
  // leaves the vector as it is.
  static void SetVector(Engine::Vector3& v, Anchor anchor, float width, float height);
  // The interface toolkit's sprite anchor index (0 lower left ... 8 upper right).
  static int ToSpriteAnchor(Anchor anchor);
  static int ToToolkitAnchor(Anchor anchor) { return ToSpriteAnchor(anchor); }
  // The visible size (world units) the anchors refer to.
  Engine::Vector2 VisibleSize() const;
  void Pin();

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void LookUpCamera();
};

}  // namespace DH
