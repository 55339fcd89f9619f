#pragma once
// The animation component: a tween described by fields that a scene or template builder sets
// (as an editor would), made when the component is created and controlled through the DO...
// operations, which act on every tween whose target is the component's object.
#include <string>

#include "platform/editor_events.h"
#include "platform/object.h"
#include "platform/tween.h"

namespace Engine {

// The kinds of animation the component makes, numbered as stored in animation data.
enum class AnimationType {
  None = 0,
  Move = 1,
  LocalMove = 2,
  Rotate = 3,
  LocalRotate = 4,
  Scale = 5,
  Color = 6,
  Fade = 7,
  Text = 8,
  PunchPosition = 9,
  PunchRotation = 10,
  PunchScale = 11,
  ShakePosition = 12,
  ShakeRotation = 13,
  ShakeScale = 14,
  CameraAspect = 15,
  CameraBackgroundColor = 16,
  CameraFieldOfView = 17,
  CameraOrthoSize = 18,
  CameraPixelRect = 19,
  CameraRect = 20,
};

// How a text animation scrambles the characters not yet shown.
enum class ScrambleMode { None = 0, All = 1, Uppercase = 2, Lowercase = 3, Numerals = 4, Custom = 5 };

class TweenAnimation : public Component {
 public:
  struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
  };

  float delay = 0;
  float duration = 1;  // seconds
  Ease easeType = Ease::OutQuad;
  AnimationCurve easeCurve = AnimationCurve{Keyframe(0, 0), Keyframe(1, 1)};  // used with INTERNAL_Custom
  LoopType loopType = LoopType::Restart;
  int loops = 1;  // -1 endless
  std::string id;
  bool isRelative = false;
  bool isFrom = false;
  bool isIndependentUpdate = false;
  bool autoKill = true;
  bool isActive = true;
  // Whether the settings describe a tween: the tween is made at creation only when set, as an
  // editor sets it for a finished set-up (a component added by code starts without it).
  bool isValid = false;
  // The component animated: its object's transform (move, rotate, scale) or its colour (Color,
  // Fade: a component implementing IColorTarget). Empty: this component's own object.
  Ref<Component> target;
  AnimationType animationType = AnimationType::None;
  bool autoPlay = true;
  float endValueFloat = 0;
  Vector3 endValueV3;
  Engine::Color endValueColor{1, 1, 1, 1};
  std::string endValueString;
  Rect endValueRect;
  bool optionalBool0 = false;  // Move/LocalMove: snapping; Scale: uniform scale to endValueFloat
  float optionalFloat0 = 0;    // Punch: elasticity; Shake: randomness
  int optionalInt0 = 0;        // Punch and Shake: vibrato
  RotateMode optionalRotationMode = RotateMode::Fast;
  ScrambleMode optionalScrambleMode = ScrambleMode::None;
  std::string optionalString;
  bool hasOnStart = false;
  EditorEvent onStart;
  bool hasOnPlay = false;
  EditorEvent onPlay;
  bool hasOnUpdate = false;
  EditorEvent onUpdate;
  bool hasOnStepComplete = false;
  EditorEvent onStepComplete;
  bool hasOnComplete = false;
  EditorEvent onComplete;
  // The tween made from the fields; empty until made, and again once it has been killed.
  TweenPtr tween;

  // Makes the tween from the fields, killing the one held; empty when the fields name no tween
  // this engine makes (None, Text and the camera kinds, or a colour kind without a colour
  // target). Punches and shakes take endValueV3 as punch or strength (rotations: its z). The
  // tween plays at once when autoPlay is set, otherwise it waits paused.
  TweenPtr CreateTween();

  // Each acts on every tween whose target is this component's object.
  virtual void DOPlay();
  virtual void DOPlayBackwards();
  virtual void DOPlayForward();
  virtual void DOPause();
  virtual void DOTogglePause();
  virtual void DORewind();
  virtual void DORestart();
  virtual void DOComplete();
  virtual void DOKill();

  // Plays the tweens of this object that carry the id.
  void DOPlayById(const std::string& tweenId);
  // Plays the tween of the first animation component of this object whose tween exists and
  // is neither playing nor complete.
  void DOPlayNext();

  bool tweenCreated() const { return tweenCreated_; }

 protected:
  // Makes the tween when isActive and isValid.
  void Awake() override;
  // Makes it then, if that has not happened yet (fields set after a component was added by code).
  void Start() override;
  // Kills the held tween.
  void OnDestroy() override;

 private:
  bool tweenCreated_ = false;
};

}  // namespace Engine
