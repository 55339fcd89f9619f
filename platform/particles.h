#pragma once
// A particle emitter drawn by the renderer: particles are born at a rate and in bursts, fly out
// in a cone at a speed drawn from a range, fall under gravity, and change colour and size over
// their life. Times are game time (a paused game holds its particles) unless the system runs on
// real time. Random draws come from the system's own generator, seeded from the process-wide
// seed, so a run repeats exactly.
#include <cstdint>
#include <random>
#include <vector>

#include "platform/render.h"
#include "platform/tween_ease.h"

namespace Engine {

// A colour that changes over 0..1: keys in time order, linear between them.
class Gradient {
 public:
  struct Key {
    float time = 0;
    Color color;
  };
  Gradient() = default;
  Gradient(std::initializer_list<Key> keys);
  static Gradient Constant(Color c) { return Gradient{{0, c}}; }
  // From `c` to the same colour fully transparent.
  static Gradient FadeOut(Color c);
  void AddKey(float time, Color color);
  // White when there are no keys; the first or last key outside their range.
  Color Evaluate(float t) const;
  const std::vector<Key>& keys() const { return keys_; }

 private:
  std::vector<Key> keys_;
};

// A value drawn uniformly between min and max (both included).
struct RandomRange {
  float min = 0, max = 0;
  RandomRange() = default;
  RandomRange(float v) : min(v), max(v) {}  // NOLINT: a fixed value reads naturally
  RandomRange(float lo, float hi) : min(lo), max(hi) {}
};

class ParticleSystem : public Renderable {
 public:
  struct Burst {
    float time = 0;  // seconds into each cycle
    int count = 10;
  };

  // ---- emission
  float duration = 1;          // one cycle, seconds
  bool looping = true;         // start the cycle again at its end (rate and bursts repeat)
  bool playOnAwake = true;
  float rateOverTime = 10;     // particles per second while emitting
  std::vector<Burst> bursts;
  int maxParticles = 1000;     // births beyond this many live particles are dropped
  // ---- each particle at birth
  RandomRange startLifetime{1};
  RandomRange startSpeed{5};   // world units per second
  RandomRange startSize{0.2f}; // world units across
  Color startColor;
  // The cone the particles fly out in: the middle direction in degrees (counter-clockwise from
  // the emitter's +x) and its full angle; born anywhere on a disc of `radius` around the emitter.
  float direction = 90;
  float spread = 30;
  float radius = 0;
  // ---- over life
  Vector2 gravity{0, 0};              // world units per second per second
  Gradient colorOverLifetime;         // multiplies the start colour; white when empty
  AnimationCurve sizeOverLifetime;    // multiplies the start size; 1 when empty
  bool simulateInWorldSpace = true;   // born particles stay where they are when the emitter moves
  bool useUnscaledTime = false;
  // ---- look: a texture drawn at each particle (a soft white dot when none)
  TexturePtr texture;
  float zOffset = 0;

  void Play();
  // Stops emitting; the particles alive finish their lives, or all go when `clear`.
  void Stop(bool clear = false);
  void Pause() { paused_ = true; }
  void Clear() { particles_.clear(); }
  // Births `count` particles now (whether playing or not).
  void Emit(int count);
  // Advances by `seconds` (the frame step calls it with the frame time).
  void Simulate(float seconds);
  bool isPlaying() const { return playing_ && !paused_; }
  bool isEmitting() const { return playing_ && !paused_ && !stopped_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  bool AnyAlive() const { return isEmitting() || !particles_.empty(); }
  float time() const { return time_; }
  void SetSeed(std::uint32_t seed) { rng_.seed(seed); }
  // The seed new systems take their own from.
  static void SetGlobalSeed(std::uint32_t seed);

  struct Particle {
    Vector2 position;  // world (or local to the emitter when not in world space)
    Vector2 velocity;
    float age = 0, lifetime = 1, size = 0.2f;
    Color color;
  };
  const std::vector<Particle>& particles() const { return particles_; }

  void Submit(Renderer& renderer) override;
  bool WorldBounds(RectF& out) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  float Draw(const RandomRange& r);
  void Birth();
  static TexturePtr DefaultDot();

  std::vector<Particle> particles_;
  std::mt19937 rng_;
  bool playing_ = false, paused_ = false, stopped_ = false;
  float time_ = 0;       // into the current cycle
  float emitDebt_ = 0;   // births owed by the rate, fractional
  size_t nextBurst_ = 0;
  RectF bounds_;
  bool haveBounds_ = false;
};

}  // namespace Engine
