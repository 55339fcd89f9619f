// The particle emitter: births by rate and bursts, the cone and speed they fly out at, gravity,
// colour and size over life, the cap, a repeatable random draw, game time, and drawing.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/frame_loop.h"
#include "platform/particles.h"
#include "platform/render.h"
#include "platform/time.h"

using namespace Engine;

namespace {

constexpr float kFrame = 1.0f / 60;

class ParticlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FrameLoop::Reset();
    ParticleSystem::SetGlobalSeed(7);
  }
  void TearDown() override { FrameLoop::Reset(); }
  // Made as a scene builder makes it: the fields are set before the system wakes.
  ParticleSystem* Make(bool play = false) {
    FrameLoop::BeginBuild();
    GameObject* go = CreateGameObject("fx");
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = play;
    FrameLoop::EndBuild();
    return ps;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) FrameLoop::Frame(kFrame);
  }
};

TEST_F(ParticlesTest, RateAndBurstsBirthParticlesEveryCycle) {
  ParticleSystem* ps = Make();
  ps->rateOverTime = 30;
  ps->startLifetime = 10;
  ps->duration = 1;
  ps->bursts = {{0.5f, 7}, {0, 5}};
  ps->Play();
  ps->Simulate(kFrame);
  EXPECT_EQ(ps->particleCount(), 5);  // the burst at 0 (the rate owes half a particle)
  for (int i = 1; i < 60; ++i) ps->Simulate(kFrame);
  EXPECT_EQ(ps->particleCount(), 5 + 7 + 30);  // one cycle: both bursts and 30 by the rate
  for (int i = 0; i < 60; ++i) ps->Simulate(kFrame);
  EXPECT_EQ(ps->particleCount(), 2 * (5 + 7 + 30));  // looping: again

  ParticleSystem* once = Make();
  once->looping = false;
  once->rateOverTime = 0;
  once->startLifetime = 10;
  once->bursts = {{0, 4}};
  once->Play();
  for (int i = 0; i < 180; ++i) once->Simulate(kFrame);
  EXPECT_EQ(once->particleCount(), 4);
  EXPECT_FALSE(once->isEmitting());
  EXPECT_TRUE(once->AnyAlive());
}

TEST_F(ParticlesTest, ParticlesFlyOutOfTheConeFallAndDieAtTheEndOfTheirLife) {
  ParticleSystem* ps = Make();
  ps->rateOverTime = 0;
  ps->direction = 0;
  ps->spread = 0;
  ps->startSpeed = 5;
  ps->startLifetime = 2;
  ps->gravity = {0, -10};
  ps->transform().SetPosition({1, 2, 0});
  ps->Emit(1);
  ASSERT_EQ(ps->particleCount(), 1);
  EXPECT_FLOAT_EQ(ps->particles()[0].position.x, 1);
  EXPECT_FLOAT_EQ(ps->particles()[0].position.y, 2);
  for (int i = 0; i < 60; ++i) ps->Simulate(kFrame);
  const auto& p = ps->particles()[0];
  EXPECT_NEAR(p.position.x, 1 + 5, 1e-3);
  EXPECT_NEAR(p.velocity.y, -10, 1e-3);
  EXPECT_LT(p.position.y, 2 - 4.5f);  // about g t^2 / 2 = 5 below
  for (int i = 0; i < 61; ++i) ps->Simulate(kFrame);
  EXPECT_EQ(ps->particleCount(), 0);

  // A cone of 90 degrees pointing up: every particle goes within 45 degrees of straight up.
  ps->direction = 90;
  ps->spread = 90;
  ps->gravity = {0, 0};
  ps->Emit(200);
  float minAngle = 999, maxAngle = -999;
  for (const auto& q : ps->particles()) {
    const float a = std::atan2(q.velocity.y, q.velocity.x) * 180 / 3.14159265f;
    minAngle = std::min(minAngle, a);
    maxAngle = std::max(maxAngle, a);
    EXPECT_NEAR(std::hypot(q.velocity.x, q.velocity.y), 5, 1e-3);
  }
  EXPECT_GE(minAngle, 45 - 1e-3);
  EXPECT_LE(maxAngle, 135 + 1e-3);
  EXPECT_LT(minAngle, 55);  // the draws fill the cone
  EXPECT_GT(maxAngle, 125);
}

TEST_F(ParticlesTest, TheCapDropsBirthsAndTheSeedRepeatsTheDraws) {
  ParticleSystem* ps = Make();
  ps->maxParticles = 50;
  ps->Emit(80);
  EXPECT_EQ(ps->particleCount(), 50);

  auto run = [&](std::uint32_t seed) {
    ParticleSystem* s = Make();
    s->SetSeed(seed);
    s->startSpeed = {1, 9};
    s->spread = 360;
    s->Emit(20);
    std::vector<float> out;
    for (const auto& p : s->particles()) out.push_back(p.velocity.x);
    return out;
  };
  EXPECT_EQ(run(3), run(3));
  EXPECT_NE(run(3), run(4));
}

TEST_F(ParticlesTest, ColourAndSizeChangeOverLife) {
  ParticleSystem* ps = Make();
  ps->startLifetime = 1;
  ps->startSize = 0.5f;
  ps->startColor = {1, 0.5f, 0, 1};
  ps->startSpeed = 0;
  ps->colorOverLifetime = Gradient::FadeOut({1, 1, 1, 1});
  ps->sizeOverLifetime = AnimationCurve::Linear(0, 1, 1, 3);
  ps->Emit(1);
  for (int i = 0; i < 30; ++i) ps->Simulate(kFrame);  // half its life
  auto renderer = Renderer::CreateSoftware(200, 200);
  renderer->BeginFrame({0, 0, 0, 1});
  renderer->BeginCamera(CameraView{});
  ps->Submit(*renderer);
  renderer->Present();
  RgbaImage img = renderer->ReadPixels();
  // Half faded orange at the centre; the dot is 0.5 x 2 = 1 unit (50 px) across now.
  Rgba8 c = img.At(100, 100);
  EXPECT_NEAR(c.r, 128, 8);
  EXPECT_NEAR(c.g, 64, 8);
  EXPECT_NEAR(c.b, 0, 2);
  EXPECT_GT(img.At(100 + 20, 100).r, 60);
  EXPECT_EQ(img.At(100 + 30, 100).r, 0);
}

TEST_F(ParticlesTest, AParticleBurstPlaysInTheFrameLoopOnGameTime) {
  auto renderer = Renderer::CreateSoftware(320, 180);
  SceneRenderer::Install();
  CreateGameObject("cam")->AddComponent<Camera>();
  ParticleSystem* ps = Make();
  ps->rateOverTime = 0;
  ps->bursts = {{0, 40}};
  ps->looping = false;
  ps->startSpeed = {2, 3};
  ps->spread = 360;
  ps->startLifetime = 2;
  ps->Play();
  Frames(30);
  EXPECT_EQ(ps->particleCount(), 40);
  RgbaImage img = renderer->ReadPixels();
  int lit = 0;
  for (int y = 0; y < 180; ++y)
    for (int x = 0; x < 320; ++x) lit += img.At(x, y).r > 40;
  EXPECT_GT(lit, 200);
  EXPECT_EQ(img.At(160, 90).r, 0);  // they have flown apart: the middle is empty
  // A game paused at time scale 0 holds them; on real time they go on.
  const float x = ps->particles()[0].position.x;
  Time::SetTimeScale(0);
  Frames(10);
  EXPECT_FLOAT_EQ(ps->particles()[0].position.x, x);
  ps->useUnscaledTime = true;
  Frames(10);
  EXPECT_NE(ps->particles()[0].position.x, x);
  Time::SetTimeScale(1);
  Frames(120);
  EXPECT_FALSE(ps->AnyAlive());
  SceneRenderer::Uninstall();
}

}  // namespace
