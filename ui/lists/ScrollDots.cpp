/*
 * Grows a row of dot sprites from a template, centres it and lights the dot of the page in view.
 * SetNumberOfDotPage stores the count with which UpdateScrollDots turns a scroll value into a dot
 * index, so the count comes first. Surplus dots are switched off and kept for a later, larger
 * count.
 */
#include "ui/lists/ScrollDots.h"

#include <cmath>

namespace DH2 {

Engine::SpriteRenderer* ScrollDots::Dot(int i) const {
  if (i < 0 || i >= static_cast<int>(dots_.size())) return nullptr;
  return dots_[static_cast<size_t>(i)].get();
}

void ScrollDots::SetNumberOfDotPage(int m) {
  Engine::Transform* container = pageDotsContainer.get();
  if (!container) return;
  numberOfDotPage_ = m;
  Engine::SpriteRenderer* pref = pageDotPref.get();
  while (static_cast<int>(dots_.size()) < m && pref) {
    Engine::GameObject* go = Engine::CreateGameObject("PageDot" + std::to_string(dots_.size()), container);
    go->SetLayer(pref->gameObject().layer());
    auto* dot = go->AddComponent<Engine::SpriteRenderer>();
    dot->SetSprite(pref->collection(), pref->spriteId());
    dot->SetColor(pref->color());
    dot->SetScale(pref->scale());
    go->transform().SetLocalScale(pref->transform().localScale());
    dots_.emplace_back(dot);
  }
  if (m < 2) {
    container->gameObject().SetActive(false);
    return;
  }
  container->gameObject().SetActive(true);
  for (int i = 0; i < static_cast<int>(dots_.size()); ++i) {
    Engine::SpriteRenderer* dot = Dot(i);
    if (!dot) continue;
    const bool shown = i < m;
    dot->gameObject().SetActive(shown);
    // Centres the row on the container: 4 dots at spacing 1 get x = -1.5, -0.5, 0.5 and 1.5.
    if (shown)
      dot->transform().SetLocalPosition({spaceBetweenDots * (static_cast<float>(i) - static_cast<float>(m - 1) / 2), 0, 0});
  }
}

void ScrollDots::setCurrentDotPage(int value) {
  if (!pageDotsContainer) {
    currentDotPage_ = 0;
    return;
  }
  // Dimming goes before lighting, so setting the same page again leaves its dot lit. An index
  // without a dot is stored but lights nothing.
  if (Engine::SpriteRenderer* old = Dot(currentDotPage_)) old->SetSpriteId(PAGE_DOT_DISABLE);
  currentDotPage_ = value;
  if (Engine::SpriteRenderer* now = Dot(currentDotPage_)) now->SetSpriteId(PAGE_DOT_ENABLE);
}

void ScrollDots::UpdateScrollDots(float scrollPosition) {
  const int m = numberOfDotPage_;
  if (m <= 0 || !(scrollPosition == scrollPosition)) return;
  // With 5 pages, 0.6 gives 2.4 and so dot 2.
  setCurrentDotPage(static_cast<int>(std::nearbyint(static_cast<float>(m - 1) * scrollPosition)));
}

}  // namespace DH2
