/*
 * Steps an emitter's particles and draws them as quads. Each frame Update passes the chosen clock
 * to Simulate, which first ages and moves the living, then sends burst and rate births through
 * Emit to Birth. Submit and WorldBounds only read the result. Positions are in world or emitter
 * space by simulateInWorldSpace, which Birth, Submit and WorldBounds must read alike.
 */
#include "platform/particles.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/sprites.h"
#include "platform/time.h"

namespace Engine {

namespace {
constexpr float kParticleDegToRad = 3.14159265358979f / 180.0f;

// One generator hands every system its seed in Awake, so the order in which systems awake decides
// which seed each gets.
std::mt19937& SeedSource() {
  static std::mt19937 source(20240601u);
  return source;
}
}  // namespace

// ---- gradients ---------------------------------------------------------------------------------------
Gradient::Gradient(std::initializer_list<Key> keys) {
  for (const Key& k : keys) AddKey(k.time, k.color);
}

Gradient Gradient::FadeOut(Color c) {
  // Keeping the red, green and blue of c means only alpha moves: from alpha 0.8, halfway gives 0.4
  // in the same hue.
  Color clear = c;
  clear.a = 0;
  return Gradient{{0, c}, {1, clear}};
}

void Gradient::AddKey(float time, Color color) {
  // upper_bound puts a new key after those of equal time, so two keys at 0.5 make a hard step: 0.5
  // itself gives the first colour, anything just above starts from the second.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Key& k) { return t < k.time; });
  keys_.insert(it, Key{time, color});
}

Color Gradient::Evaluate(float t) const {
  if (keys_.empty()) return {1, 1, 1, 1};
  // Written as a negation so that a NaN time also ends here, with the first colour.
  if (!(t > keys_.front().time)) return keys_.front().color;
  if (t >= keys_.back().time) return keys_.back().color;
  for (size_t i = 1; i < keys_.size(); ++i) {
    if (t <= keys_[i].time) {
      const Key& a = keys_[i - 1];
      const Key& b = keys_[i];
      const float span = b.time - a.time;
      return span > 0 ? Color::Lerp(a.color, b.color, (t - a.time) / span) : b.color;
    }
  }
  return keys_.back().color;
}

// ---- the emitter -------------------------------------------------------------------------------------
void ParticleSystem::SetGlobalSeed(std::uint32_t seed) { SeedSource().seed(seed); }

TexturePtr ParticleSystem::DefaultDot() {
  static TexturePtr dot = [] {
    SpriteDefinition d;
    d.shape = SpriteShape::Circle;
    d.width = d.height = 32;
    d.color = {1, 1, 1, 1};
    return Texture::FromImage(RasterizeShape(d, 32, 32));
  }();
  return dot;
}

void ParticleSystem::Awake() {
  rng_.seed(SeedSource()());
  if (playOnAwake) Play();
}

void ParticleSystem::Update() { Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

void ParticleSystem::Play() {
  if (paused_) {
    paused_ = false;
    return;
  }
  // Already emitting, so the cycle is left alone. After Stop, or after the end of a cycle that
  // does not loop, Play goes on to restart from zero and keeps the particles still alive.
  if (playing_ && !stopped_) return;
  std::stable_sort(bursts.begin(), bursts.end(), [](const Burst& a, const Burst& b) { return a.time < b.time; });
  playing_ = true;
  stopped_ = false;
  time_ = 0;
  emitDebt_ = 0;
  nextBurst_ = 0;
}

void ParticleSystem::Stop(bool clear) {
  stopped_ = true;
  paused_ = false;
  if (clear) particles_.clear();
}

float ParticleSystem::Draw(const RandomRange& r) {
  if (!(r.max > r.min)) return r.min;
  // The standard distribution leaves out its upper end, so the bound is moved one float up to let
  // max itself be drawn.
  return std::uniform_real_distribution<float>(r.min, std::nextafter(r.max, r.max + 1))(rng_);
}

void ParticleSystem::Birth() {
  if (static_cast<int>(particles_.size()) >= std::max(0, maxParticles)) return;
  Particle p;
  float angle = direction + Draw({-spread / 2, spread / 2});
  Vector2 at{0, 0};
  if (radius > 0) {
    const float a = Draw({0, 360}) * kParticleDegToRad;
    // The square root spreads births evenly over the disc's area: a draw of 0.25 gives half the
    // radius, and that inner circle holds a quarter of the area. Without it they would crowd the
    // centre.
    const float r = radius * std::sqrt(Draw({0, 1}));
    at = {r * std::cos(a), r * std::sin(a)};
  }
  if (simulateInWorldSpace) {
    const Affine2D m = WorldMatrix(transform());
    const Vector2 w = m.Apply(at);
    p.position = w;
    // A world-space particle takes the emitter's rotation once, here; a local one is turned by the
    // matrix in Submit instead.
    angle += transform().rotation();
  } else {
    p.position = at;
  }
  const float speed = Draw(startSpeed);
  p.velocity = {std::cos(angle * kParticleDegToRad) * speed, std::sin(angle * kParticleDegToRad) * speed};
  // The floor keeps the lifetime above zero, since Submit divides the age by it.
  p.lifetime = std::max(1e-3f, Draw(startLifetime));
  p.size = std::max(0.0f, Draw(startSize));
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) Birth();
}

void ParticleSystem::Simulate(float seconds) {
  if (paused_ || !(seconds > 0)) return;
  // Age and move what is alive; the dead go (order kept: draws stay in birth order).
  size_t kept = 0;
  for (size_t i = 0; i < particles_.size(); ++i) {
    Particle p = particles_[i];
    p.age += seconds;
    if (p.age >= p.lifetime) continue;
    // Velocity changes before position, so gravity acts within the same step: from rest, -10 over
    // 0.1 s gives speed -1 and a move of -0.1.
    p.velocity.x += gravity.x * seconds;
    p.velocity.y += gravity.y * seconds;
    p.position.x += p.velocity.x * seconds;
    p.position.y += p.velocity.y * seconds;
    particles_[kept++] = p;
  }
  particles_.resize(kept);
  // Births of this step: the bursts it passes and what the rate owes.
  if (playing_ && !stopped_) {
    auto byTime = [](const Burst& a, const Burst& b) { return a.time < b.time; };
    if (!std::is_sorted(bursts.begin(), bursts.end(), byTime)) {
      std::stable_sort(bursts.begin(), bursts.end(), byTime);
      // Sorting moves the entries, so the index is found again from the clock. A burst exactly at
      // time_ is still due, because the loop below fires only times strictly before the step's
      // end.
      nextBurst_ = static_cast<size_t>(std::lower_bound(bursts.begin(), bursts.end(), Burst{time_, 0}, byTime) -
                                       bursts.begin());
    }
    const float cycle = duration > 0 ? duration : std::numeric_limits<float>::infinity();
    float left = seconds;
    while (left > 0) {
      // A step stops at the cycle's end so that bursts and rate carry over correctly: with
      // duration 1, time_ 0.9 and 0.3 s to spend, it runs 0.1, wraps to zero, then runs 0.2.
      const float step = std::min(left, cycle - time_);
      while (nextBurst_ < bursts.size() && bursts[nextBurst_].time < time_ + step) {
        Emit(bursts[nextBurst_].count);
        ++nextBurst_;
      }
      // The fraction waits for later steps: rate 10 over 0.25 s owes 2.5, so two are born and 0.5
      // stays; the next such step owes 3.
      emitDebt_ += std::max(0.0f, rateOverTime) * step;
      const int n = static_cast<int>(emitDebt_);
      emitDebt_ -= static_cast<float>(n);
      Emit(n);
      time_ += step;
      left -= step;
      if (time_ >= cycle) {
        if (!looping) {
          stopped_ = true;
          break;
        }
        time_ = 0;
        nextBurst_ = 0;
      }
      if (step <= 0) break;
    }
  }
}

bool ParticleSystem::WorldBounds(RectF& out) {
  if (particles_.empty()) {
    const Vector3 p = transform().position();
    out = {p.x, p.y, 0, 0};
    return true;
  }
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f, big = 0;
  for (const Particle& p : particles_) {
    x0 = std::min(x0, p.position.x);
    x1 = std::max(x1, p.position.x);
    y0 = std::min(y0, p.position.y);
    y1 = std::max(y1, p.position.y);
    big = std::max(big, p.size);
  }
  float grow = 1;
  // Starting from 1, the curve's keys can only widen the margin: size 0.4 with a highest key of 2
  // gives 0.4 on each side.
  for (const Keyframe& k : sizeOverLifetime.keys()) grow = std::max(grow, std::fabs(k.value));
  const float h = big * grow / 2;
  RectF local{x0 - h, y0 - h, x1 - x0 + 2 * h, y1 - y0 + 2 * h};
  if (simulateInWorldSpace) {
    out = local;
  } else {
    out = WorldRectOf(transform(), {{local.x + local.width / 2, local.y + local.height / 2}, {local.width, local.height}});
  }
  return true;
}

void ParticleSystem::Submit(Renderer& renderer) {
  if (particles_.empty()) return;
  const TexturePtr tex = texture ? texture : DefaultDot();
  const float z = transform().position().z + zOffset;
  const std::optional<RectF> clip = SceneClip();
  const Affine2D m = simulateInWorldSpace ? Affine2D{} : WorldMatrix(transform());
  const bool hasCurve = sizeOverLifetime.length() > 0;
  const bool hasGradient = !colorOverLifetime.keys().empty();
  for (const Particle& p : particles_) {
    const float t = p.age / p.lifetime;
    const float size = p.size * (hasCurve ? sizeOverLifetime.Evaluate(t) : 1.0f);
    if (!(size > 0)) continue;
    Color c = p.color;
    if (hasGradient) {
      const Color g = colorOverLifetime.Evaluate(t);
      c = {c.r * g.r, c.g * g.g, c.b * g.b, c.a * g.a};
    }
    if (!(c.a > 0)) continue;
    const float h = size / 2;
    QuadDraw q;
    q.texture = tex;
    q.color = c;
    q.z = z;
    q.worldClip = clip;
    const Vector2 pts[4] = {{p.position.x - h, p.position.y - h}, {p.position.x + h, p.position.y - h},
                            {p.position.x + h, p.position.y + h}, {p.position.x - h, p.position.y + h}};
    // In emitter space the matrix acts on the corners, not just the centre, so the quads turn and
    // scale with the emitter.
    for (int i = 0; i < 4; ++i) q.corners[i] = simulateInWorldSpace ? pts[i] : m.Apply(pts[i]);
    renderer.Draw(std::move(q));
  }
}

}  // namespace Engine
