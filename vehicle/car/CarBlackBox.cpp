/*
 * Measures the cabin once per physics step and publishes the results through class-wide values and
 * events. The values live in one BlackBoxLive struct reached through S(), so they outlast a single
 * cabin component. Contact callbacks fill a map of records by part between steps; Measure then
 * updates position, tilt, mileage, time points, speed, altitude and velocity in that order, and
 * ContactsAndFlight uses the map to time flights. Start also links the run's energy to the
 * fuelEmpty and gameRuning states.
 */
#include "vehicle/car/CarBlackBox.h"

#include <algorithm>
#include <cmath>

#include "platform/context.h"
#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "core/state/LevelParam.h"
#include "services/AudioManager.h"
#include "ui/presets/Presets.h"
#include "vehicle/RaceLink.h"

namespace DH {

namespace {
constexpr const char* kLevelStopwatch = "LevelStopwatch";

// Holds the state shared by every CarBlackBox accessor. ClearAllStats resets part of it; the
// altitude band, the contact records and the last cabin position are left as they are.
struct BlackBoxLive {
  float topCriticalAltitude = 30;
  float bottomCriticalAltitude = -20;
  float previousMileageX = 0, previousMileageY = 0;
  bool haveOneCollision = false;
  float startFlightTime = 0;
  std::map<int, CarBlackBox::ContactRecord> collisionsOfParts;
  bool noCollisions = false;
  Engine::Event<> newCollizionStarted;
  Engine::Event<float> mileageChangeAction;
  Engine::Ref<Engine::Rigidbody2D> roverRigidbody2D;
  Engine::Event<> speedWasChanged;
  float speed = 0;
  Engine::Vector3 speedVector{};
  Engine::Event<> exactSpeedWasChanged;
  float exactSpeed = 0;
  Engine::Event<> tiltWasChanged;
  // All zeros until the first setTilt, so this start value is not a unit rotation.
  Engine::Quaternion tilt{0, 0, 0, 0};
  Engine::Event<> altitudeWasChanged;
  float altitude = 0;
  Engine::Vector3 cabinTransformPosition{};
  Engine::Event<> flightTimeWasChanged;
  float flightTime = 0;
  float flyRewardDelayStatic = 0.5f;
};
BlackBoxLive& S() { return Ctx<BlackBoxLive>(); }

// A missing collider counts as not being the pilot.
bool IsHero(const Engine::Collider2D* c) { return c && c->gameObject().CompareTag(TagPresets::Hero); }

// Rounded to one decimal, ties to even.
float RoundTenth(double v) { return static_cast<float>(std::nearbyint(v * 10.0) / 10.0); }
}  // namespace

float& CarBlackBox::TopCriticalAltitude() { return S().topCriticalAltitude; }
float& CarBlackBox::BottomCriticalAltitude() { return S().bottomCriticalAltitude; }
float CarBlackBox::speed() { return S().speed; }
void CarBlackBox::setSpeed(float v) {
  // The value is stored before the event, so subscribers that read it back get the new one. The
  // other setters with an event keep the same order.
  S().speed = v;
  S().speedWasChanged.Raise();
}
float CarBlackBox::exactSpeed() { return S().exactSpeed; }
void CarBlackBox::setExactSpeed(float v) {
  S().exactSpeed = v;
  S().exactSpeedWasChanged.Raise();
}
Engine::Quaternion CarBlackBox::tilt() { return S().tilt; }
void CarBlackBox::setTilt(Engine::Quaternion q) {
  S().tilt = q;
  S().tiltWasChanged.Raise();
}
float CarBlackBox::altitude() { return S().altitude; }
void CarBlackBox::setAltitude(float v) {
  S().altitude = v;
  S().altitudeWasChanged.Raise();
}
float CarBlackBox::flightTime() { return S().flightTime; }
void CarBlackBox::setFlightTime(float v) {
  S().flightTime = v;
  S().flightTimeWasChanged.Raise();
}
Engine::Vector3 CarBlackBox::speedVector() { return S().speedVector; }
// Unlike the setters above, this one raises no event; readers have to poll it.
void CarBlackBox::setSpeedVector(Engine::Vector3 v) { S().speedVector = v; }
Engine::Ref<Engine::Rigidbody2D>& CarBlackBox::roverRigidbody2D() { return S().roverRigidbody2D; }
Engine::Vector3 CarBlackBox::cabinTransformPosition() { return S().cabinTransformPosition; }
bool CarBlackBox::noCollisions() { return S().noCollisions; }
bool CarBlackBox::haveOneCollision() { return S().haveOneCollision; }
float CarBlackBox::startFlightTime() { return S().startFlightTime; }
float CarBlackBox::FlyRewardDelay() { return S().flyRewardDelayStatic; }
const std::map<int, CarBlackBox::ContactRecord>& CarBlackBox::collisionsOfParts() { return S().collisionsOfParts; }

Engine::Event<>& CarBlackBox::tiltWasChanged() { return S().tiltWasChanged; }
Engine::Event<float>& CarBlackBox::MileageChangeAction() { return S().mileageChangeAction; }
Engine::Event<>& CarBlackBox::exactSpeedWasChanged() { return S().exactSpeedWasChanged; }
Engine::Event<>& CarBlackBox::speedWasChanged() { return S().speedWasChanged; }
Engine::Event<>& CarBlackBox::altitudeWasChanged() { return S().altitudeWasChanged; }
Engine::Event<>& CarBlackBox::NewCollizionStarted() { return S().newCollizionStarted; }
Engine::Event<>& CarBlackBox::flightTimeWasChanged() { return S().flightTimeWasChanged; }

void CarBlackBox::ClearAllStats() {
  BlackBoxLive& s = S();
  s.speed = s.exactSpeed = s.altitude = s.flightTime = s.startFlightTime = 0;
  s.tilt = {0, 0, 0, 0};
  // With this flag down no flight is timed until the rover has touched something again.
  s.haveOneCollision = false;
  s.previousMileageX = s.previousMileageY = 0;
}

void CarBlackBox::ResetPrevCabinPosition() {
  // Converted from world units to metres, as Measure expects: a cabin at x = 30 is stored as 15.
  S().previousMileageX = S().cabinTransformPosition.x / METRIC_COEFF;
  S().previousMileageY = S().cabinTransformPosition.y / METRIC_COEFF;
}

// Keeps one record per part, so a later contact point of the same part replaces the earlier one.
// The touch flag and the record have separate conditions: a broken-off part on the ground raises
// the flag but leaves no record.
void CarBlackBox::UpdateCollision(const Engine::Collision2D& collision, int partID) {
  BlackBoxLive& s = S();
  for (const Engine::ContactPoint2D& p : collision.contacts) {
    // The contact point's colliders come first; those of the whole collision fill in when a point
    // has none.
    Engine::Collider2D* own = p.ownCollider ? p.ownCollider : collision.ownCollider;
    Engine::Collider2D* other = p.collider ? p.collider : collision.collider;
    // Only a part of the rover resting against the pilot does not count as a touch.
    if (!own || own->gameObject().layer() != LayerPresets::PARTS || !IsHero(other)) s.haveOneCollision = true;
    if (!own || own->gameObject().layer() == LayerPresets::BROKEN_PARTS || IsHero(other)) continue;
    s.collisionsOfParts[partID] = ContactRecord{p.point, p.normal, Engine::Ref(own), Engine::Ref(other)};
  }
}

// Erasing an id without a record does nothing, so this may be called more than once for a part.
void CarBlackBox::DeleteCollision(int partID) { S().collisionsOfParts.erase(partID); }


void CarBlackBox::Awake() {
  roverRigidbody2D() = Engine::Ref(GetComponent<Engine::Rigidbody2D>());
  // Copies this cabin's setting to the shared state, where FlyRewardDelay and the flight timing
  // read it.
  S().flyRewardDelayStatic = flyRewardDelay;
}

void CarBlackBox::Start() {
  LevelParam& run = CoreData::CurrentLevel();
  energyEmpty_ = run.energyIsEmpty.Subscribe([] {
    CoreData::setGameState(CoreData::GameState::fuelEmpty);
    AudioManager::StopControlFxAudio();
  });
  energyChanged_ = run.energyWasChanged.Subscribe([] {
    // Energy gained restarts the run only from fuelEmpty; in any other state, such as a finished
    // run, it changes nothing.
    if (CoreData::gameState() == CoreData::GameState::fuelEmpty && CoreData::CurrentLevel().energy() > 0) {
      CoreData::setGameState(CoreData::GameState::gameRuning);
      AudioManager::StartControlFxAudio();
    }
  });
  AudioManager::StartControlFxAudio();
}

void CarBlackBox::OnDestroy() {
  // The map is shared, so records left by this cabin's parts would otherwise count as contacts for
  // the next one.
  S().collisionsOfParts.clear();
  energyEmpty_.reset();
  energyChanged_.reset();
}

void CarBlackBox::Measure() {
  BlackBoxLive& s = S();
  LevelParam& run = CoreData::CurrentLevel();
  const bool running = CoreData::gameState() == CoreData::GameState::gameRuning;
  // 1. Position and 2. tilt.
  const Engine::Vector3 pos = transform().position();
  s.cabinTransformPosition = pos;
  // Half the angle in radians: degrees times pi / 180, divided by 2. A rotation of 90 gives pi /
  // 4, so z and w are both about 0.707.
  const double half = transform().rotation() * 3.14159265358979323846 / 360.0;
  setTilt({0, 0, static_cast<float>(std::sin(half)), static_cast<float>(std::cos(half))});
  // 3. Mileage: the farthest point reached only grows, and only while the race runs.
  realMileage = pos.x / METRIC_COEFF;
  if (!RoverHooks::MileageRunsPastFinish()() && realMileage >= run.maxLevelLenght())
    realMileage = run.maxLevelLenght();
  // With a mileage of 40 m, reaching 40.5 adds 0.5 to the total and moves the mileage to 40.5;
  // rolling back to 38 changes neither. A gain of up to 0.001 m is not lost, because the mileage
  // stays put until the gap is larger.
  if (std::fabs(run.mileage() - realMileage) > EPSILON && run.mileage() < realMileage && running) {
    // Must come before setMileage, as the gain is measured against the old mileage.
    run.setTotalDistanceTravelled(run.totalDistanceTravelled() + (realMileage - run.mileage()));
    run.setMileage(realMileage);
  }
  // Raised on every step, in any game state, with the present position rather than the farthest
  // one.
  s.mileageChangeAction.Raise(realMileage);
  // 4. A time point at every further 100 m. A cabin that joins a run under way (the rover rebuilt
  // at a checkpoint) goes on from the marks the run already holds: the mark it stands at was
  // taken with the time it was first reached.
  if (!measured_) {
    measured_ = true;
    // The list's last index is the last mark taken: three points (0, 100 and 200 m) give 2, so the
    // next is due at 300 m. An empty list gives -1, which makes 0 m the first mark. The cast comes
    // before the subtraction because an unsigned size of 0 would wrap.
    timePointindexer = std::max(timePointindexer, static_cast<int>(run.RealTimePointList().size()) - 1);
  }
  const int k = static_cast<int>(run.mileage() / 100.f);
  // At most one point is added per step, and rolling back over a mark does not add it again.
  if (timePointindexer < k) {
    timePointindexer = k;
    if (GlobalTimeCounter::IsStopwatchEnabled(kLevelStopwatch)) {
      const double t = GlobalTimeCounter::GetTimeOfStopwatch(kLevelStopwatch);
      if (t >= 0) {
        run.RealTimePointList().push_back(t);
        run.RealTimePointWasChanged.Raise();
      }
    }
  }
  // 5. Speed.
  const float step = Engine::Time::fixedDeltaTime();
  const double dx = static_cast<double>(pos.x) / METRIC_COEFF - s.previousMileageX;
  const double dy = static_cast<double>(pos.y) / METRIC_COEFF - s.previousMileageY;
  const double sign = dx < 0 ? -1 : 1;
  // Distance over time in m/s, times 3.6 for km/h, negative when moving left. A move of 0.4 world
  // units is 0.2 m; in a step of 0.02 s that is 10 m/s, or 36 km/h.
  setExactSpeed(static_cast<float>(sign * std::sqrt(dx * dx + dy * dy) / step * 3.6));
  const double target = std::nearbyint(static_cast<double>(s.exactSpeed) * 1e5) / 1e5;
  const float t = std::clamp(step, 0.f, 1.f);
  // The shown speed closes a share of the gap equal to the step length. From 0 towards 36 with a
  // step of 0.02 it moves to 0.72, which smooths out jolts.
  setSpeed(static_cast<float>(s.speed + (target - s.speed) * t));
  // Saved after the speed is worked out, since dx and dy need the previous step's position.
  s.previousMileageX = pos.x / METRIC_COEFF;
  s.previousMileageY = pos.y / METRIC_COEFF;
  // 6. Altitude.
  setAltitude(pos.y / METRIC_COEFF);
  if (std::fabs(run.altitude() - s.altitude) > EPSILON) run.setAltitude(s.altitude);
  // 7. Velocity.
  if (Engine::Rigidbody2D* rb = s.roverRigidbody2D.get()) {
    // Taken from the body as it is, in world units per second; if the body is gone, the last
    // vector stays.
    const Engine::Vector2 v = rb->velocity();
    s.speedVector = {v.x, v.y, 0};
  }
  // 8. Contacts and flight.
  if (running) ContactsAndFlight();
}

// Times flights with startFlightTime as the state: 0 means no flight is under way, any other value
// is the take-off time. Leaving the last contact starts a flight, and the next contact ends it.
void CarBlackBox::ContactsAndFlight() {
  BlackBoxLive& s = S();
  s.noCollisions = true;
  for (const auto& [id, c] : s.collisionsOfParts) {
    Engine::Collider2D* own = c.ownCollider.get();
    // Filtered again here because a part may have moved to the broken layer, or its collider may
    // have gone, after the contact was recorded.
    if (!own || own->gameObject().layer() == LayerPresets::BROKEN_PARTS || IsHero(c.otherCollider.get())) continue;
    s.noCollisions = false;
    // Raised once in each running step that has a valid contact, not just at the first touch.
    s.newCollizionStarted.Raise();
    break;
  }
  // The drop before the first touch is not a flight.
  if (!s.haveOneCollision) return;
  const float now = static_cast<float>(Engine::Time::time());
  const bool started = std::fabs(s.startFlightTime) >= EPSILON;
  LevelParam& run = CoreData::CurrentLevel();
  if (s.noCollisions && !started) {
    s.startFlightTime = now;
  } else if (!s.noCollisions && started) {
    // Take-off at 12.00 and landing at 13.26 give 1.3 s, which counts with a delay of 0.5.
    // Rounding comes before the test, so 0.46 s becomes 0.5 and counts too, while 0.44 s does not.
    const float d = RoundTenth(std::fabs(s.startFlightTime - now));
    if (d >= s.flyRewardDelayStatic) {
      run.setFlightTime(std::max(d, run.flightTime()));
      // The time in the air is the sum of the flights (the longest one is the record above).
      run.setTotalFlyTime(run.totalFlyTime() + d);
    }
    s.startFlightTime = 0;
  } else if (s.noCollisions && started) {
    // While still in the air only the live reading is updated; the run's record and total wait for
    // the landing.
    const float d = RoundTenth(std::fabs(s.startFlightTime - now));
    if (d >= s.flyRewardDelayStatic) setFlightTime(d);
  }
}

}  // namespace DH
