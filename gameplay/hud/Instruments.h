#pragma once
// The race screen's instruments. Needle dials on a common base (the speedometer, the energy
// gauge with its warning lamp, the power dial) shake when a rover part takes a hit; texts show the
// altitude, the run's distance, the record distance and the race time at each 100-metre mark
// against the record. They only display what the telemetry and the current run say.
#include <map>
#include <string>

#include "platform/object.h"
#include "platform/sprites.h"
#include "platform/tween.h"

class ShadowTextMesh;

namespace DH {

class BaseCarIndicator : public Engine::Component {
 public:
  const Engine::TweenPtr& shockElementTweener() const { return shockElementTweenerCache; }
  void setShockElementTweener(Engine::TweenPtr t) { Engine::ReplaceTween(shockElementTweenerCache, std::move(t)); }
  Engine::Transform& gmTransform() { return transform(); }
  Engine::Vector3 restPosition() const { return positionCache; }

  // The shake of a hit of the given force.
  void shockElementFx(float force);

 protected:
  void OnEnable() override;
  void OnDisable() override;

  Engine::TweenPtr shockElementTweenerCache;
  Engine::Vector3 positionCache{};

 private:
  Engine::Subscription shock_;
};

class Speedometr : public BaseCarIndicator {
 public:
  static constexpr float maxSpeed = 120;
  Engine::Ref<Engine::GameObject> needleTransform, needleShadowTransform;
  Engine::Vector3 needleStartPosition{0, 0, -225};
  Engine::Vector3 needleMaxPosition{0, 0, -495};

  // The needle's target angle for a speed (km/h; its absolute value counts).
  float TargetAngle(float speed) const;
  void updateState();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::Subscription speed_;
};

class Battarymeter : public BaseCarIndicator {
 public:
  Engine::Ref<Engine::GameObject> needleTransform, needleShadowTransform;
  Engine::Ref<Engine::SpriteRenderer> lampSprite, energyLowSprite;
  float maxAngle = 105;
  bool lampAnimationActive = false;
  bool soundFxWasActive = false;

  const Engine::TweenPtr& lampTweenAnimation() const { return lampTweenAnimationCache; }
  void setLampTweenAnimation(Engine::TweenPtr t) { Engine::ReplaceTween(lampTweenAnimationCache, std::move(t)); }
  const Engine::TweenPtr& energyLowTweenAnimation() const { return energyLowTweenAnimationCache; }

  void updateState();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void beginBlinking();
  void blinkOn();
  void blinkOff();
  Engine::TweenPtr lampTweenAnimationCache, energyLowTweenAnimationCache;
  Engine::Subscription energy_;
};

class Voltmeter : public BaseCarIndicator {
 public:
  static constexpr float SmoothCoefficient = 0.5f;
  static constexpr float maxVoltage = 150;
  Engine::Ref<Engine::GameObject> needleTransform, needleShadowTransform;
  float CurrentVoltage = 0;
  float CurrentAngle = 0;
  Engine::Vector3 needleStartRotation{0, 0, -250};
  Engine::Vector3 needleMaxRotation{0, 0, -470};
  std::map<int, float> objectIDperForce;

  float power() const { return powerCahce; }
  // A NaN is ignored; any other value is kept within 0 to 150.
  void setPower(float value);
  // A part's drive power report.
  void partIsActive(int instanceID, float power);
  void updateState();
  // The power the dial moves towards: the sum of the last power of every reporting part.
  float TargetPower() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  float powerCahce = 0;
  Engine::TweenPtr needleTweenAnimationCache;
  Engine::SubscriptionSet reports_;
};

class Altimeter : public Engine::Component {
 public:
  Engine::Ref<ShadowTextMesh> altitudeMesh;
  Engine::Ref<Engine::GameObject> needleTransform;
  // The altitude text for metres: one decimal while within 1 m of zero, else whole metres.
  static std::string AltitudeText(float metres);
  void updateState();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::Subscription altitude_;
};

class OdometrReal : public Engine::Component {
 public:
  Engine::Ref<ShadowTextMesh> textMesh;
  // The distance text for metres (rounded to a tenth, then cut to whole metres).
  static std::string DistanceText(float metres);
  void updateMesh();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  Engine::Subscription mileage_;
};

class OdometrRecord : public Engine::Component {
 public:
  Engine::Ref<ShadowTextMesh> textMesh;

 protected:
  void OnEnable() override;
};

class StopwatchReal : public Engine::Component {
 public:
  Engine::Ref<ShadowTextMesh> textMesh;
  void updateMesh();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::Subscription points_;
};

}  // namespace DH
