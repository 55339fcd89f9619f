#pragma once
// The base of every card of the card lists: its size comes from its background sprite and a
// border, and the list tells it when it comes into and leaves its visible window.
#include <string>

#include "platform/object.h"
#include "platform/sprites.h"
#include "ui/widgets/Buttons.h"

namespace DH::UI {

class BasePlane : public Engine::Component, public IUIElement {
 public:
  Engine::Ref<Engine::SpriteRenderer> backgroundSprite;

  float Border() const override { return 0.2f; }
  // The size of the background sprite's bounds (0 without one).
  float Width() const override;
  float Height() const override;
  // The card's pitch in a list.
  float TotalWidth() const { return Width() + Border(); }
  float TotalHeight() const { return Height() + Border(); }

  void SetBackground(int spriteId);
  void SetBackground(const std::string& spriteName);

  // Called by the card list when the card enters or leaves its visible window. (Its creation,
  // first-frame, frame and destruction steps are the engine's own, which do nothing: a card
  // that needs a frame step overrides the engine's.)
  virtual void OnEnter() {}
  virtual void OnExit() {}
};

}  // namespace DH::UI

namespace DH {
using UI::BasePlane;
}  // namespace DH
