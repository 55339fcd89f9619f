/*
 * Edits a line of text from the keyboard, with one focus slot in the context shared by the fields.
 * Focus blurs the previous holder and takes the slot; Update then reads keys only while focused_
 * is set, and Show redraws the frame and text after a change. Blurring, disabling and destroying
 * the holder give the slot back.
 */
#include "ui/widgets/TextField.h"

#include "platform/context.h"
#include "platform/time.h"
#include "ui/text/TextPresets.h"

namespace DH::UI {

namespace {
struct FocusSlot {
  Engine::Ref<TextField> field;
};
constexpr Engine::Color kHintColour{1, 1, 1, 0.45f};
constexpr Engine::Color kTextColour{1, 1, 1, 1};
constexpr Engine::Color kFrameIdle{0.16f, 0.2f, 0.34f, 1};
constexpr Engine::Color kFrameFocused{0.26f, 0.42f, 0.7f, 1};
}  // namespace

TextField* TextField::Focused() { return Ctx<FocusSlot>().field.get(); }

void TextField::SetValue(std::string text) {
  value_ = std::move(text);
  // Cuts to the length but does not ask accepts, which filters typing alone.
  if (value_.size() > maxLength) value_.resize(maxLength);
  Show();
}

void TextField::Focus() {
  if (TextField* other = Focused(); other && other != this) other->Blur();
  Ctx<FocusSlot>().field = Engine::Ref(this);
  focused_ = true;
  blink_ = 0;
  Show();
}

void TextField::Blur() {
  // Only the holder may empty the slot: disabling an unfocused field must not take the focus from
  // another.
  if (Focused() == this) Ctx<FocusSlot>().field.reset();
  focused_ = false;
  Show();
}

void TextField::OnTouchClick(const Engine::TouchInfo&) { Focus(); }

void TextField::OnDisable() { Blur(); }

void TextField::OnDestroy() {
  if (Focused() == this) Ctx<FocusSlot>().field.reset();
}

void TextField::Update() {
  if (!focused_) return;
  bool changed = false;
  for (char c : Engine::Input::textTyped()) {
    const bool printable = static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7f;
    // The length is tested per character: at 31 of 32, typing ab takes only the a.
    if (!printable || (accepts && !accepts(c)) || value_.size() >= maxLength) continue;
    value_ += c;
    changed = true;
  }
  if (Engine::Input::GetKeyDown(Engine::KeyCode::Backspace) && !value_.empty()) {
    value_.pop_back();
    changed = true;
  }
  const float before = blink_;
  blink_ += Engine::Time::unscaledDeltaTime();
  // The caret moves in half-second steps: going from 0.49 to 0.51 changes the step from 0 to 1 and
  // causes a redraw.
  const bool caretFlipped = static_cast<int>(before * 2) != static_cast<int>(blink_ * 2);
  if (changed || caretFlipped) Show();
  if (Engine::Input::GetKeyDown(Engine::KeyCode::Return)) {
    // A copy, since a listener may call SetValue while it still holds the reference.
    const std::string text = value_;
    OnSubmit.Raise(text);
  }
}

void TextField::Show() {
  Engine::TextMesh* mesh = textMesh.get();
  if (frame) frame->SetColor(focused_ ? kFrameFocused : kFrameIdle);
  if (!mesh) return;
  if (value_.empty() && !focused_) {
    mesh->SetText(hintKey.empty() ? std::string() : TextPresets::Get(hintKey));
    mesh->SetColor(kHintColour);
  } else {
    // The caret blinks twice a second while the field has the keyboard.
    const bool caret = focused_ && static_cast<int>(blink_ * 2) % 2 == 0;
    mesh->SetText(value_ + (caret ? "|" : (focused_ ? " " : "")));
    mesh->SetColor(kTextColour);
  }
  mesh->Commit();
}

}  // namespace DH::UI
