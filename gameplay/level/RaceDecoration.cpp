/*
 * Moves and drives the scenery by events instead of a per-frame update. The airship and the
 * snowfall subscribe to the rover's telemetry and the camera while enabled and drop those
 * subscriptions when disabled. The flash runs on its own coroutine, which is started on enable and
 * stopped on disable.
 */
#include "gameplay/level/RaceDecoration.h"

#include <cmath>

#include "ui/util/CameraConfig.h"
#include "gameplay/camera/GlobalCam.h"
#include "vehicle/car/CarBlackBox.h"
#include "vehicle/common/RaceMath.h"
#include "vehicle/common/RaceRandom.h"

namespace DH {

// --- airship ---------------------------------------------------------------------------------------
void Airship::Start() {
  if (Engine::GameObject* ship = airShipTransform.get()) startPos = ship->transform().localPosition();
  started_ = true;
}

void Airship::OnEnable() {
  subs_ += CarBlackBox::exactSpeedWasChanged().Subscribe([this] { onSpeed(); });
  subs_ += CarBlackBox::altitudeWasChanged().Subscribe([this] { onAltitude(); });
}

void Airship::OnDisable() { subs_.clear(); }

void Airship::onSpeed() {
  Engine::GameObject* ship = airShipTransform.get();
  // Physics steps can come before the first frame: the ship waits for its rest position.
  if (!ship || !started_) return;
  Engine::Vector3 p = ship->transform().localPosition();
  // The step is added on each speed event, so the drift builds up: with a coefficient of 0.1 and a
  // speed of 50 the ship moves 0.05 to the left per event.
  p.x += -speedCoeff * CarBlackBox::exactSpeed() / 100;
  ship->transform().SetLocalPosition(p);
}

void Airship::onAltitude() {
  Engine::GameObject* ship = airShipTransform.get();
  if (!ship || !started_) return;
  const Engine::Vector3 p = ship->transform().localPosition();
  // Height is always worked out from startPos, so it does not build up: altitude 200 with a
  // coefficient of 0.1 puts the ship 0.2 below its start. Only x is kept, as onSpeed owns it.
  ship->transform().SetLocalPosition({p.x, startPos.y - altitudeCoeff * CarBlackBox::altitude() / 100, startPos.z});
}

// --- snowfall --------------------------------------------------------------------------------------
namespace ActionObjects {

float Snowfall::RateAt(float speed) const {
  const double v = RaceMath::RoundEven(std::fabs(speed), 2);
  // With rates 10 and 130, speed 60 gives 10 + 120 / 120 * 60 = 70. The difference is taken
  // without its sign, so the rate rises with speed even when the maximum is set below the minimum.
  return static_cast<float>(minEmissionRate + std::fabs(maxEmissionRate - minEmissionRate) / maxSpeed * v);
}

void Snowfall::OnEnable() {
  subs_ += GlobalCam::ChangeCameraPostion().Subscribe([this](Engine::Vector2 c) {
    // Half the view height above the camera centre, at 50 pixels per unit: zoom 1 and height 1000
    // give 10.
    const float up = CameraConfig::CameraZoomFactor() * CameraConfig::ScreenHeight() / 50 * 0.5f;
    snowfallTr().SetPosition({c.x, c.y + up, -10});
  });
  subs_ += CarBlackBox::speedWasChanged().Subscribe([this] {
    if (Engine::ParticleSystem* s = snowfallSystem.get()) s->rateOverTime = RateAt(CarBlackBox::exactSpeed());
  });
  if (Engine::ParticleSystem* s = snowfallSystem.get()) s->rateOverTime = minEmissionRate;
}

void Snowfall::OnDisable() { subs_.clear(); }

}  // namespace ActionObjects

// --- flash -----------------------------------------------------------------------------------------
void Flash::OnEnable() {
  routine_ = StartCoroutine(Flashes());
  running_ = true;
}

void Flash::OnDisable() {
  // The loop in Flashes has no exit of its own; this stop is what ends it.
  if (running_) StopCoroutine(routine_);
  running_ = false;
}

Engine::Routine Flash::Flashes() {
  // The first flash where the flash stands; then each at a new place.
  float pause = RaceRandom::Range(t.x, t.y);
  execut(startAnimation);
  co_await Engine::WaitForSeconds{pause};
  for (;;) {
    pause = RaceRandom::Range(t.x, t.y);
    if (Engine::GameObject* at = flashTransform.get()) {
      const float px = RaceRandom::Range(x.x, x.y);
      const float py = RaceRandom::Range(y.x, y.y);
      at->transform().SetLocalPosition({px, py, at->transform().localPosition().z});
    }
    execut(startAnimation);
    co_await Engine::WaitForSeconds{pause};
  }
}

}  // namespace DH
