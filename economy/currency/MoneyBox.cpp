/*
 * Fills the not-enough-money box with what a purchase lacks, and later settles that lack in
 * crystals or opens the coin shop. ShowShortfall writes the purchase's details into the box before
 * opening it, and CoverShortfall reads them back, so the box itself is the link between the two.
 * MoneyBoxPart hands both out as one pair.
 */
#include "economy/currency/MoneyBox.h"

#include "economy/currency/CurrencyManager.h"
#include "economy/shop/SplashCoinsShop.h"
#include "ui/text/TextPresets.h"

namespace DH {

namespace {
// Only the first mark is replaced; a text without one comes back unchanged.
std::string ReplaceMoneyNum(std::string text, const std::string& value) {
  const std::string num = TextPresets::NUM;
  auto at = text.find(num);
  if (at != std::string::npos) text.replace(at, num.size(), value);
  return text;
}

void SetMoneyLabel(Engine::TextMesh* label, const std::string& text) {
  if (!label) return;
  label->SetText(text);
  label->Commit();
}

void ShowShortfall(MessageBox& box, const CurrencyItem& item, REASON_OF_CHANGE why, std::any sender,
          MessageBox::Callback getCoins, MessageBox::Callback discard) {
  // The message and the crystal price both rest on the shortfall, not on the full price: 500 coins
  // asked with 350 held gives 150.
  CurrencyItem shortfall(CurrencyManager::NeedMoreMoney(item), item.CurrencyType);
  box.crystalsForConversion = shortfall.NeedCrystalsForConversion();
  box.onGetCoins = std::move(getCoins);
  box.onDiscard = std::move(discard);
  box.onGetCoinsSender = std::move(sender);
  box.reason = why;
  box.targetCurrencyType = item.CurrencyType;

  std::string message = ReplaceMoneyNum(TextPresets::Get(TextPresets::You_need_more_N_to_purchase_this), shortfall.FormattedValue());
  UI::SimpleBtn* button = box.btnGetCoins.get();
  if (item.CurrencyType == CurrencyType::CRYSTALS) {
    if (button) button->gameObject().SetActive(true);
    SetMoneyLabel(box.btnText.get(), TextPresets::Get(TextPresets::GET) + TextPresets::CRYSTALS);
  } else if (item.CurrencyType == CurrencyType::COINS) {
    message += "\n" + TextPresets::Get(TextPresets::Use_crystals);
    if (button) button->gameObject().SetActive(true);
    SetMoneyLabel(box.btnText.get(), box.crystalsForConversion ? box.crystalsForConversion->FormattedValue() : std::string());
  } else if (button) {
    button->gameObject().SetActive(false);
  }
  SetMoneyLabel(box.messageText.get(), message);
  box.OpenSplash();
}

void CoverShortfall(MessageBox& box) {
  if (!box.crystalsForConversion) return;
  int crystals = box.crystalsForConversion->Money;
  // A lack of crystals cannot be covered with crystals, so it goes to the shop even when CanBuy is
  // true.
  if (!CurrencyManager::CanBuy(crystals, CurrencyType::CRYSTALS) || box.targetCurrencyType == CurrencyType::CRYSTALS) {
    SplashController* registry = SplashController::Instance();
    if (SplashCoinsShop* shop = registry ? registry->splashCoinsShop.get() : nullptr) {
      shop->needCrystals = crystals;
      if (shop->isActiveAndEnabled()) shop->updateMessageText();
      shop->OpenSplash();
    }
  } else if (box.onGetCoins) {
    // Taken first: closing the box clears them.
    auto continuation = box.onGetCoins;
    std::any sender = box.onGetCoinsSender;
    CurrencyType target = box.targetCurrencyType;
    CurrencyManager::Buy(crystals, CurrencyType::CRYSTALS, box.reason);
    // The crystals cover only the shortfall, so the held money pays the rest: of a price of 500,
    // 150 is covered by crystals and 350 comes from the balance, which ends at 0.
    CurrencyManager::SetMoney(0, target);
    continuation(sender);
  }
}

const MessageBox::MoneyPart kMoneyPart{&ShowShortfall, &CoverShortfall};
}  // namespace

const MessageBox::MoneyPart& MoneyBoxPart() { return kMoneyPart; }

}  // namespace DH
