#pragma once
// The comic impact words: a word picture (a bang, a smash ...) shown for a moment where a hit
// happened, turned a little at random, chosen from the word table of the kind of impact. The
// pilot's head, the bomb and the destruction of rover parts show them.
#include <map>
#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/tween.h"

namespace DH::Fx {

class FxConfig {
 public:
  enum class EffectType : int { HeadKick = 0, GapConnection = 1, BrokePart = 2, Bomb = 3 };
  // The values are the sprite ids of the word pictures.
  enum class EffectsBooble : int { Smash = 44, Bam = 45, Crunch = 47, Bang = 48, Crack = 156, Slap = 157, Splonk = 158, Boom = 473 };
  // The words of each kind of impact, in table order.
  static const std::map<EffectType, std::vector<EffectsBooble>>& VisualEffect();
  // The word as it is written on its picture ("BANG!").
  static std::string WordOf(EffectsBooble word);
};

}  // namespace DH::Fx

namespace DH {

class BangFX : public Engine::Component {
 public:
  static constexpr float minRotateAngle = -35;
  static constexpr float maxRotateAngle = 35;
  Engine::Ref<Engine::SpriteRenderer> effectSprite;
  Engine::Ref<Engine::GameObject> trElement;  // the object placed and turned (this one when empty)
  // The word written over the picture (our pictures are shapes, so the word is a text).
  Engine::Ref<Engine::TextMesh> wordText;
  float destroyTime = 1;
  // Shown in the world, not carried along by whatever the word belongs to.
  bool worldSpace = true;

  const Engine::TweenPtr& hideAnimation() const { return hideAnimationCache; }
  void setHideAnimation(Engine::TweenPtr t) { Engine::ReplaceTween(hideAnimationCache, std::move(t)); }

  // Shows one word of the kind at the world position.
  void Show(Fx::FxConfig::EffectType effectType, Engine::Vector3 position);
  // The word shown last (Smash when none yet).
  Fx::FxConfig::EffectsBooble shownWord() const { return shown_; }

 protected:
  void Awake() override;

 private:
  Engine::Transform& element();
  Engine::TweenPtr hideAnimationCache;
  Fx::FxConfig::EffectsBooble shown_ = Fx::FxConfig::EffectsBooble::Smash;
  bool showing_ = false;
};

}  // namespace DH
