#pragma once
// A pop-up line of the race and build screens: shows a text for a while, then hides again. A new
// text replaces the one shown.
#include <string>

#include "platform/object.h"
#include "platform/text.h"

namespace DH {

class MessageBooble : public Engine::Component {
 public:
  Engine::Ref<Engine::TextMesh> text;
  // Shows `message` for `seconds` of game time.
  void showBooble(const std::string& message, float seconds);
  const std::string& shownText() const { return shown_; }
  bool isShown() const { return showing_; }

 protected:
  void Awake() override;

 private:
  Engine::Routine hideLater(float seconds);
  Engine::RoutineId hide_;
  std::string shown_;
  bool showing_ = false;
};

}  // namespace DH
