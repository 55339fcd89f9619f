#include "gameplay/ui/MessageBooble.h"

namespace DH {

void MessageBooble::Awake() {
  if (auto* t = text.get()) t->gameObject().SetActive(false);
}

void MessageBooble::showBooble(const std::string& message, float seconds) {
  shown_ = message;
  showing_ = true;
  if (auto* t = text.get()) {
    t->SetText(message);
    t->Commit();
    t->gameObject().SetActive(true);
  }
  if (hide_) StopCoroutine(hide_);
  hide_ = StartCoroutine(hideLater(seconds));
}

Engine::Routine MessageBooble::hideLater(float seconds) {
  co_await Engine::WaitForSeconds{seconds};
  showing_ = false;
  if (auto* t = text.get()) t->gameObject().SetActive(false);
  hide_ = {};
}

}  // namespace DH
