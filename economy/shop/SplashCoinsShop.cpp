/*
 * Builds a row of purchase tiles and turns a tap on one into a purchase. Opening the window
 * creates a tile for each listed entry that is in the purchase table and available, and fills it
 * through SetContent. A tap passes the tile's own checks, goes up through btnClick and ends in
 * buyAction, which either spends currency here or hands over to the entry. Changes flow back by
 * events: an entry's update refills its tile, and a completion that makes the entry unavailable
 * rebuilds the row. The tiles are tied to the window being enabled, since OnDisable drops their
 * subscriptions and the next OnEnable creates them anew.
 */
#include "economy/shop/SplashCoinsShop.h"

#include "economy/currency/CurrencyManager.h"
#include "economy/shop/PurchaseInfo.h"
#include "economy/shop/ShopPages.h"
#include "platform/log.h"
#include "services/Sdk.h"
#include "ui/presets/Presets.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"
#include "ui/util/CameraConfig.h"

namespace DH {

namespace {
// Only the first placeholder is replaced; a text without one comes back unchanged.
std::string ReplaceNum(std::string text, const std::string& value) {
  auto at = text.find(TextPresets::NUM);
  if (at != std::string::npos) text.replace(at, std::string(TextPresets::NUM).size(), value);
  return text;
}

bool IsCoinPack(const PurchaseInfo* e) { return dynamic_cast<const CurrenctyConvertInfo*>(e) != nullptr; }
}  // namespace

// ---- the tile ------------------------------------------------------------------------------------
void PlaneGetCoins::showAmounts() {
  const PurchaseInfo* e = purchaseInfoCache.get();
  if (!e) return;
  if (::ShadowTextMesh* t = gameCoinsMesh.get()) t->setText(e->GameCurrency().FormattedValue());
  if (::ShadowTextMesh* t = saleMesh.get()) {
    const CurrencyItem& bonus = e->GameCurrencySale();
    // A bonus of 50 makes a line that starts with "+ 50"; with zero or less the text is set empty,
    // which clears the line a previous entry left on the tile.
    t->setText(bonus.Money > 0 ? std::string("+ ") + std::to_string(bonus.Money) + TextPresets::CRYSTALS + " ^CFFE702FF" +
                                     TextPresets::Get("FREE")
                               : std::string());
  }
}

void PlaneGetCoins::SetContent(const std::shared_ptr<PurchaseInfo>& entry) {
  // The old entry's subscription goes first, so a tile given a null entry no longer listens to the
  // one before.
  update_ = {};
  purchaseInfoCache = entry;
  PurchaseInfo* e = entry.get();
  if (!e) return;
  showAmounts();
  // A coin pack's label is its cost; a store product says "Buy" in the language shown now; the
  // video entry's label is a text key.
  if (IsCoinPack(e))
    UpdateRealMoney(e->ButtonTextCode);
  else if (dynamic_cast<InApplicationPurchaseInfo*>(e))
    UpdateRealMoney(TextPresets::Get(TextPresets::BUY));
  else
    UpdateRealMoney(TextPresets::Get(e->ButtonTextCode));
  // The crystal packs are real-money products: no video mark on them, only on the video crystal.
  if (Engine::Transform* v = videoTag.get()) v->gameObject().SetActive(dynamic_cast<VideoAdInfo*>(e) != nullptr);
  // Set both ways, not just switched on, because the same tile can be filled again with another
  // entry.
  if (Engine::SpriteRenderer* s = mostPopularLabelSprite.get())
    s->gameObject().SetActive(e->PurchaseType == CoreDataShop::MostPopularCointPack());
  if (Engine::TextMesh* a = annotationMesh.get()) {
    a->SetText(e->AnnotationCode.empty() ? std::string() : TextPresets::Get(e->AnnotationCode));
    a->Commit();
  }
  // An entry with no sprite name keeps the icon the tile already has. A name that can't be set is
  // only logged, and the rest of the tile is still filled.
  if (Engine::SpriteRenderer* i = iconSprite.get(); i && !e->SpriteName.empty() && !i->SetSpriteName(e->SpriteName))
    Engine::Log::Warning("PlaneGetCoins : no sprite " + e->SpriteName + " for the entry " +
                         std::to_string(static_cast<int>(e->PurchaseType)));
  // A currency missing from the map leaves the background as it is.
  if (dynamic_cast<CurrencyPurchaseInfo*>(e)) {
    auto bg = currencyBackgroundSprites.find(e->GameCurrency().CurrencyType);
    if (bg != currencyBackgroundSprites.end()) SetBackground(bg->second);
  }
  // The event gives a plain reference, while SetContent needs the shared pointer, so it is looked
  // up by type. The address check ignores an update from an object that the table has since
  // replaced.
  update_ = e->onUpdate.Subscribe([this](PurchaseInfo& changed) {
    auto it = CoreDataShop::Purchases().find(changed.PurchaseType);
    if (it != CoreDataShop::Purchases().end() && it->second.get() == &changed) SetContent(it->second);
  });
}

// Takes the table's present object for the same purchase type, then rewrites the amounts alone;
// the label, icon and background stay as SetContent left them. If the type has left the table, the
// cached entry is kept.
void PlaneGetCoins::UpdateContent() {
  if (!purchaseInfoCache) return;
  auto it = CoreDataShop::Purchases().find(purchaseInfoCache->PurchaseType);
  if (it != CoreDataShop::Purchases().end() && it->second) purchaseInfoCache = it->second;
  showAmounts();
}

void PlaneGetCoins::UpdateRealMoney(const std::string& text) {
  if (Engine::TextMesh* t = realMoneyMesh.get()) {
    t->SetText(text);
    t->Commit();
  }
}

bool PlaneGetCoins::TapAccepted() const {
  const PurchaseInfo* e = purchaseInfoCache.get();
  if (!e) return false;
  if (auto* pack = dynamic_cast<const CurrenctyConvertInfo*>(e)) return CurrencyManager::CanBuyItem(pack->Cost);
  const CurrencyItem& bonus = e->GameCurrencySale();
  return bonus.Money <= 0 || CurrencyManager::GetMoney(bonus.CurrencyType) >= bonus.Money;
}

void PlaneGetCoins::buttonClick() {
  // The tile spends nothing itself: it passes itself to whoever subscribed to btnClick, here the
  // shop's buyAction.
  if (TapAccepted() && btnIsActive) btnClick.Raise(this);
}

void PlaneGetCoins::Start() {
  if (UI::BaseButton* b = button.get()) click_ = b->OnButtonClick.Subscribe([this](Engine::Object*) { buttonClick(); });
}

void PlaneGetCoins::OnDestroy() {
  click_ = {};
  update_ = {};
}

// ---- the shop ------------------------------------------------------------------------------------
void SplashCoinsShop::Awake() { BaseWindow::Awake(); }

void SplashCoinsShop::OnEnable() {
  BaseWindow::OnEnable();
  // The handler walks allPlane when the event comes, so it also covers tiles made by a later
  // rebuild.
  subs_ += CoreDataShop::PurchasesWasUpdated().Subscribe([this] {
    for (PlaneGetCoins* t : allPlane)
      if (dynamic_cast<CurrencyPurchaseInfo*>(t->purchaseInfo().get())) t->UpdateContent();
  });
  instantiateShopContent();
  updateMessageText();
  ZQ::Sdk::showInter(ZQ::Sdk::BannerAfterInter());
}

void SplashCoinsShop::OnDisable() {
  ZQ::Sdk::hideInter();
  ZQ::Sdk::hideBanner();
  // Closing counts as having shown the note, even before its wait has ended, so the next opening
  // doesn't repeat it.
  if (noteRoutine_) {
    StopCoroutine(noteRoutine_);
    needCrystals = -1;  // shown already
  }
  noteRoutine_ = {};
  if (noteFade_) noteFade_->Kill();
  noteFade_.reset();
  subs_.clear();
  tiles_.clear();
  BaseWindow::OnDisable();
}

// Subscriptions are dropped before the tiles are destroyed, and the list is emptied last so that
// no pointer to a destroyed tile stays in it.
void SplashCoinsShop::clearTiles() {
  tiles_.clear();
  for (PlaneGetCoins* t : allPlane) Engine::Destroy(&t->gameObject());
  allPlane.clear();
}

void SplashCoinsShop::instantiateShopContent() {
  clearTiles();
  if (!tileFactory || !trScrollingContent) return;
  // These keep the size of the last tile made, which the layout below uses for the whole row; they
  // stay 0 when no entry is available.
  float w = 0, b = 0;
  for (CoreDataShop::PurchaseType type : purchasesType) {
    auto it = CoreDataShop::Purchases().find(type);
    // A skipped entry leaves no gap, because positions count the tiles made so far and not the
    // places in purchasesType.
    if (it == CoreDataShop::Purchases().end() || !it->second || !it->second->Available()) continue;
    Engine::GameObject* go = Engine::Instantiate(tileFactory, trScrollingContent.get());
    SetLayerOfTree(go, gameObject().layer());
    auto* tile = go ? go->GetComponent<PlaneGetCoins>() : nullptr;
    if (!tile) continue;
    w = tile->Width();
    b = tile->Border();
    // With a width of 200 and a border of 20 the tiles stand at 0, 220 and 440. The size is read
    // before push_back, so the first tile gets 0.
    tile->transform().SetLocalPosition({(w + b) * static_cast<float>(allPlane.size()), 0, 0});
    tiles_ += tile->btnClick.Subscribe([this](PlaneGetCoins* t) { buyAction(t); });
    allPlane.push_back(tile);
    tile->SetContent(it->second);
    // Held weakly so that the handler doesn't itself keep the entry alive.
    std::weak_ptr<PurchaseInfo> entry = it->second;
    tiles_ += it->second->onComplete.Subscribe([this, entry](PurchaseInfo&) {
      auto e = entry.lock();
      // An entry that can be bought again stays available, so the row and its scroll position are
      // left alone.
      if (e && !e->Available()) instantiateShopContent();
    });
  }
  // Half a tile plus one border: 200 and 20 put the row's start at 120, before the device offset
  // is added.
  if (Engine::Transform* offset = trScrollingContentOffset.get())
    offset->SetLocalPosition(Engine::Vector3{w / 2 + b, 0, 0} + CameraConfig::GetDeviceOffset());
  if (Engine::ScrollableArea* s = scrollableAreaController.get()) {
    s->SetVisibleAreaLength(CameraConfig::ScreenWidthPerUnits());
    // One border more than the tiles take: three tiles of 200 with a border of 20 give 3 * 220 +
    // 20 = 680, plus the device offset.
    s->SetContentLength((w + b) * static_cast<float>(allPlane.size()) + b + CameraConfig::GetDeviceOffset().x);
    s->SetValue(0);
  }
}

void SplashCoinsShop::buyAction(PlaneGetCoins* tile) {
  std::shared_ptr<PurchaseInfo> entry = tile ? tile->purchaseInfo() : nullptr;
  if (!entry) return;
  if (auto* pack = dynamic_cast<CurrenctyConvertInfo*>(entry.get())) {
    // The tile checked this before raising the click, but buyAction is public and can be called
    // without that check. The crystals must be spent before CompleteAction runs.
    if (!CurrencyManager::CanBuyItem(pack->Cost)) return;
    CurrencyManager::GetCurrency(pack->Cost.CurrencyType).SpendMoney(pack->Cost.Money);
    entry->CompleteAction();
    return;
  }
  // The entry's own way: a crystal pack asks the store, the video crystal shows the video and
  // pays on its reward.
  entry->PurchaseAction();
}

void SplashCoinsShop::updateMessageText() {
  if (!messageText) return;
  if (needCrystals <= 0) {
    messageText->gameObject().SetActive(false);
    return;
  }
  messageText->gameObject().SetActive(true);
  // An earlier note may have faded the text to alpha 0, so the colour is set again before the text
  // is shown.
  messageText->SetColor(ColorPresets::NORMAL);
  messageText->SetText(ReplaceNum(TextPresets::Get(TextPresets::Need_N_more_crytals),
                                  TextFormatter::FormatCurrency(needCrystals, CurrencyType::CRYSTALS)));
  messageText->Commit();
  // A second call starts the wait afresh. Left running, the old routine would reset needCrystals
  // and fade the new note too early.
  if (noteRoutine_) StopCoroutine(noteRoutine_);
  if (noteFade_) noteFade_->Kill();
  Engine::Ref<Engine::TextMesh> text = messageText;
  // The shop and the text are parameters, not captures: a coroutine copies its parameters into its
  // frame, while captures would die with this temporary lambda at the first suspension.
  noteRoutine_ = StartCoroutine([](SplashCoinsShop* shop, Engine::Ref<Engine::TextMesh> t) -> Engine::Routine {
    co_await Engine::WaitForSeconds{SplashCoinsShop::NOTE_SECONDS};
    // Asked for once: a later opening shows no note.
    shop->needCrystals = -1;
    // The text is looked up again because it may have gone during the wait. The shop pointer has
    // no such check and relies on OnDisable stopping the routine.
    if (Engine::TextMesh* m = t.get()) shop->noteFade_ = Engine::DOFade(*m, 0.f, SplashCoinsShop::NOTE_FADE_SECONDS);
  }(this, text));
}

}  // namespace DH
