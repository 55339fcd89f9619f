#pragma once
// A one-line text field: a tap gives it the keyboard's focus (one field at a time), typed
// characters of its allowed set go in up to its length, Backspace takes the last one out, and
// Enter (or the owner's confirm button) hands the text over. An empty field shows its hint.
#include <functional>
#include <string>

#include "platform/events.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/sprites.h"
#include "platform/text.h"

namespace DH::UI {

class TextField : public Engine::Component, public Engine::TouchListener {
 public:
  Engine::Ref<Engine::TextMesh> textMesh;
  Engine::Ref<Engine::SpriteRenderer> frame;  // tinted while the field has the focus
  std::string hintKey;                        // shown (dimmed) while the field is empty
  std::size_t maxLength = 32;
  // Which typed characters the field takes (every printable ASCII character when not set).
  std::function<bool(char)> accepts;

  // Raised with the text on Enter.
  Engine::Event<const std::string&> OnSubmit;

  const std::string& value() const { return value_; }
  void SetValue(std::string text);
  bool focused() const { return focused_; }
  void Focus();
  void Blur();
  // The field that has the keyboard now, if any.
  static TextField* Focused();

  void OnTouchClick(const Engine::TouchInfo& touch) override;

 protected:
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void Show();
  std::string value_;
  bool focused_ = false;
  float blink_ = 0;
};

}  // namespace DH::UI
