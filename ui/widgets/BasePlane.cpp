/*
 * Reads a card's size from its background's present bounds at each call, so a new sprite counts at
 * once; without a renderer, setting a background does nothing.
 */
#include "ui/widgets/BasePlane.h"

namespace DH::UI {

float BasePlane::Width() const {
  Engine::SpriteRenderer* s = backgroundSprite.get();
  return s ? s->GetBounds().size.x : 0.0f;
}

float BasePlane::Height() const {
  Engine::SpriteRenderer* s = backgroundSprite.get();
  return s ? s->GetBounds().size.y : 0.0f;
}

void BasePlane::SetBackground(int spriteId) {
  if (Engine::SpriteRenderer* s = backgroundSprite.get()) s->SetSpriteId(spriteId);
}

void BasePlane::SetBackground(const std::string& spriteName) {
  if (Engine::SpriteRenderer* s = backgroundSprite.get()) s->SetSpriteName(spriteName);
}

}  // namespace DH::UI
