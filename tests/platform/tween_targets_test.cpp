/*
 * Runs a sprite fade and a text colour change through the frame loop and checks the values both
 * end on.
 */
#include <gtest/gtest.h>

#include "platform/frame_loop.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/tween.h"

using namespace Engine;

// Sprites and text meshes fade and change colour through the tween library.
TEST(TweenTargets, SpritesAndTextsFade) {
  FrameLoop::Reset();
  auto* sprite = CreateGameObject("s")->AddComponent<SpriteRenderer>();
  auto* text = CreateGameObject("t")->AddComponent<TextMesh>();
  DOFade(*sprite, 0.f, 0.5f)->SetEase(Ease::Linear);
  DOColor(*text, Color{1, 0, 0, 1}, 0.5f)->SetEase(Ease::Linear);
  // 40 frames of 0.02 s make 0.8 s, safely past the 0.5 s of both tweens.
  FrameLoop::RunFrames(40, 0.02f);
  EXPECT_FLOAT_EQ(sprite->alpha(), 0.f);
  EXPECT_FLOAT_EQ(text->color().g, 0.f);
  EXPECT_FLOAT_EQ(text->color().r, 1.f);
  FrameLoop::Reset();
}
