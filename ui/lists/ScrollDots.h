#pragma once
// The page dots under a list: one dot per page, the current one lit.
#include <vector>

#include "platform/object.h"
#include "platform/sprites.h"

namespace DH2 {

class ScrollDots {
 public:
  static constexpr int PAGE_DOT_ENABLE = 7;
  static constexpr int PAGE_DOT_DISABLE = 9;

  Engine::Ref<Engine::SpriteRenderer> pageDotPref;  // the dot template
  Engine::Ref<Engine::Transform> pageDotsContainer;
  float spaceBetweenDots = 1;

  int NumberOfDotPage() const { return numberOfDotPage_; }
  // Makes dots until there are `m`; fewer than two hide the row; nothing without a container.
  void SetNumberOfDotPage(int m);
  int currentDotPage() const { return currentDotPage_; }
  void setCurrentDotPage(int value);
  // The dot of a scroll value 0..1.
  void UpdateScrollDots(float scrollPosition);
  const std::vector<Engine::Ref<Engine::SpriteRenderer>>& dots() const { return dots_; }

 private:
  Engine::SpriteRenderer* Dot(int i) const;
  std::vector<Engine::Ref<Engine::SpriteRenderer>> dots_;
  int currentDotPage_ = 0;
  int numberOfDotPage_ = 1;
};

}  // namespace DH2
