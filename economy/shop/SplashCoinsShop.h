#pragma once
// The coins and crystals shop: one horizontal scrolling row with a tile (PlaneGetCoins) for each
// entry of a fixed list that is available now: the crystal for a rewarded video, the five crystal
// packs and the two coin packs paid in crystals. A coin pack takes its crystals at once and
// grants its coins; every other entry is taken through the entry's own action (the crystal packs
// are real-money products and go to the store, the video crystal pays on the advertising's reward
// event). A short note tells how many crystals a purchase refused elsewhere needs.
#include <vector>

#include "economy/CoreDataShop.h"
#include "platform/events.h"
#include "platform/object.h"
#include "platform/scroll.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/tween.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/widgets/BasePlane.h"
#include "ui/widgets/Buttons.h"

class ShadowTextMesh;

namespace DH {

class PurchaseInfo;

class PlaneGetCoins : public UI::BasePlane {
 public:
  Engine::Ref<::ShadowTextMesh> gameCoinsMesh;  // the amount granted
  Engine::Ref<Engine::SpriteRenderer> iconSprite;
  Engine::Ref<Engine::SpriteRenderer> mostPopularLabelSprite;
  Engine::Ref<Engine::TextMesh> annotationMesh;
  Engine::Ref<::ShadowTextMesh> saleMesh;  // the bonus line
  Engine::Ref<UI::BaseButton> button;
  Engine::Ref<Engine::TextMesh> realMoneyMesh;  // the text on the button
  Engine::Ref<Engine::Transform> videoTag;
  Engine::Event<PlaneGetCoins*> btnClick;
  bool btnIsActive = true;
  // The tile background by the currency a crystal or token pack grants.
  std::map<CurrencyType, int> currencyBackgroundSprites{{CurrencyType::TOKENS, 540}, {CurrencyType::COINS, 104}};

  void SetContent(const std::shared_ptr<PurchaseInfo>& entry);
  void UpdateContent();
  void UpdateRealMoney(const std::string& text);
  const std::shared_ptr<PurchaseInfo>& purchaseInfo() const { return purchaseInfoCache; }
  // Whether a tap is accepted now (a coin pack needs its crystals, another entry its bonus).
  bool TapAccepted() const;
  void buttonClick();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void showAmounts();
  std::shared_ptr<PurchaseInfo> purchaseInfoCache;
  Engine::Subscription update_, click_;
};

class SplashCoinsShop : public BaseWindow {
 public:
  static constexpr float NOTE_SECONDS = 3;
  static constexpr float NOTE_FADE_SECONDS = 1;
  static constexpr float GRANT_DELAY_SECONDS = 0.1f;
  int needCrystals = -1;                      // the crystal shortfall to mention, -1 for none
  Engine::Ref<Engine::TextMesh> messageText;  // the note
  Engine::Template tileFactory;
  Engine::Ref<Engine::Transform> trScrollingContent, trScrollingContentOffset;
  Engine::Ref<Engine::ScrollableArea> scrollableAreaController;
  std::vector<CoreDataShop::PurchaseType> purchasesType{
      CoreDataShop::PurchaseType::WATCH_VIDEO_CRYSTAL, CoreDataShop::PurchaseType::FACEBOOK_LIKE,
      CoreDataShop::PurchaseType::CRYSTAL_PACK,        CoreDataShop::PurchaseType::CRYSTAL_SACK,
      CoreDataShop::PurchaseType::CRYSTAL_BAG,         CoreDataShop::PurchaseType::CRYSTAL_TRUCK,
      CoreDataShop::PurchaseType::CRYSTAL_MOUNTAIN,    CoreDataShop::PurchaseType::COINS_BAG,
      CoreDataShop::PurchaseType::COINS_BOX};
  std::vector<PlaneGetCoins*> allPlane;

  // Shows the note of the missing crystals while needCrystals > 0, for NOTE_SECONDS (needCrystals
  // then goes back to -1), then fades it out.
  void updateMessageText();
  void UpdateMessageText() { updateMessageText(); }
  void instantiateShopContent();
  void buyAction(PlaneGetCoins* tile);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void clearTiles();
  Engine::RoutineId noteRoutine_;
  Engine::TweenPtr noteFade_;
  Engine::SubscriptionSet subs_, tiles_;
};

}  // namespace DH
