/*
 * Shows a comic word at a hit and hides it again after destroyTime. Show places and turns the
 * element, starts a tween that serves as the timer, picks a random word for the kind of impact and
 * activates the object. Show, Awake and the timer's end share showing_, which tells a word on
 * display from one that should be hidden.
 */
#include "gameplay/track/BangFX.h"

#include "vehicle/common/RaceRandom.h"

namespace DH {

namespace Fx {

const std::map<FxConfig::EffectType, std::vector<FxConfig::EffectsBooble>>& FxConfig::VisualEffect() {
  using E = EffectsBooble;
  // Built on the first call and kept, so the returned reference stays valid.
  static const std::map<EffectType, std::vector<EffectsBooble>> table = {
      {EffectType::HeadKick, {E::Smash, E::Slap, E::Bam}},
      {EffectType::GapConnection, {E::Crack, E::Crunch, E::Splonk}},
      {EffectType::BrokePart, {E::Bang}},
      {EffectType::Bomb, {E::Bam, E::Boom}},
  };
  return table;
}

std::string FxConfig::WordOf(EffectsBooble word) {
  switch (word) {
    case EffectsBooble::Smash: return "SMASH!";
    case EffectsBooble::Bam: return "BAM!";
    case EffectsBooble::Crunch: return "CRUNCH!";
    case EffectsBooble::Bang: return "BANG!";
    case EffectsBooble::Crack: return "CRACK!";
    case EffectsBooble::Slap: return "SLAP!";
    case EffectsBooble::Splonk: return "SPLONK!";
    case EffectsBooble::Boom: return "BOOM!";
  }
  // Reached only by a value outside the enum's names.
  return "";
}

}  // namespace Fx

Engine::Transform& BangFX::element() { return trElement ? trElement->transform() : transform(); }

void BangFX::Awake() {
  // Hidden until shown; a word whose first activation is its first Show stays up.
  if (!showing_) gameObject().SetActive(false);
}

void BangFX::Show(Fx::FxConfig::EffectType effectType, Engine::Vector3 position) {
  if (worldSpace && transform().parent()) transform().SetParent(nullptr, true);
  Engine::Transform& t = element();
  t.SetRotation(RaceRandom::Range(minRotateAngle, maxRotateAngle));
  // Placed before the timer is built, since the tween takes this position as its target. A hit at
  // (10, 2, 0) puts the word at (10, 2, -9).
  t.SetPosition(position + Engine::Vector3{0, 0, -9});
  Engine::Ref<BangFX> self(this);
  // A timer: a move to where it already is.
  setHideAnimation(Engine::DOMove(t, t.position(), destroyTime)
                       ->SetEase(Engine::Ease::Linear)
                       ->OnComplete([self] {
                         if (BangFX* b = self.get()) {
                           b->showing_ = false;
                           b->gameObject().SetActive(false);
                         }
                       }));
  const auto& table = Fx::FxConfig::VisualEffect();
  auto it = table.find(effectType);
  if (it != table.end() && !it->second.empty()) {
    // The upper bound has to be exclusive: HeadKick's three words need index 0, 1 or 2. A kind
    // without words skips this block and shows the previous word again.
    shown_ = it->second[static_cast<size_t>(RaceRandom::RangeInt(0, static_cast<int>(it->second.size())))];
    if (Engine::SpriteRenderer* s = effectSprite.get()) s->SetSpriteId(static_cast<int>(shown_));
    if (Engine::TextMesh* w = wordText.get()) {
      w->SetText(Fx::FxConfig::WordOf(shown_));
      w->Commit();
    }
  }
  // Set before activation, because activating the object for the first time can run Awake, which
  // hides it while the flag is false.
  showing_ = true;
  gameObject().SetActive(true);
}

}  // namespace DH
