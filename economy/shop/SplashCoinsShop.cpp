#include "economy/shop/SplashCoinsShop.h"

#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"

namespace DH {

namespace {
Engine::Routine HideNote(SplashCoinsShop* shop) {
  co_await Engine::WaitForSeconds{SplashCoinsShop::NOTE_SECONDS};
  shop->needCrystals = -1;
  if (shop->messageText) shop->messageText->gameObject().SetActive(false);
}

std::string ReplaceNum(std::string text, const std::string& value) {
  auto at = text.find(TextPresets::NUM);
  if (at != std::string::npos) text.replace(at, std::string(TextPresets::NUM).size(), value);
  return text;
}
}  // namespace

void SplashCoinsShop::OnEnable() {
  BaseWindow::OnEnable();
  updateMessageText();
}

void SplashCoinsShop::updateMessageText() {
  if (!messageText) return;
  if (needCrystals <= 0) {
    messageText->gameObject().SetActive(false);
    return;
  }
  messageText->gameObject().SetActive(true);
  messageText->SetText(ReplaceNum(TextPresets::Get(TextPresets::Need_N_more_crytals),
                                  TextFormatter::FormatCurrency(needCrystals, CurrencyType::CRYSTALS)));
  messageText->Commit();
  if (noteRoutine_) StopCoroutine(noteRoutine_);
  noteRoutine_ = StartCoroutine(HideNote(this));
}

}  // namespace DH
