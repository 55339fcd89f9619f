/*
 * Carries a shop entry from the player's tap to the credited content. PurchaseAction starts the
 * taking and each kind reaches its grant differently: the video waits for the reward event, the
 * conversion for the currency manager's purchase, a store entry for the store's answer, while the
 * like entry grants at once. All but the store entries finish in CompleteAction, which credits the
 * amount and raises onComplete. Store entries call ProvideContent instead and report through the
 * shared OfferTaken and TakingEnded events. Conversions and store entries refer to themselves
 * weakly while waiting, so they must be owned by a shared_ptr.
 */
#include "economy/shop/PurchaseInfo.h"

#include "economy/CatalogueHooks.h"

#include "core/state/CoreData.h"
#include "economy/currency/CurrencyManager.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "platform/store.h"
#include "services/KesMediationSDK.h"
#include "services/URLPresets.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"

namespace DH {

using Reason = CurrencyManager::REASON_OF_CHANGE;

// ---- PurchaseInfo --------------------------------------------------------------------------------
PurchaseInfo::PurchaseInfo(CoreDataShop::PurchaseType purchaseType, std::string spriteName, std::string buttonTextCode,
                           std::string annotationCode, const CurrencyItem& currency, const CurrencyItem& currencySale)
    : PurchaseType(purchaseType),
      AnnotationCode(std::move(annotationCode)),
      SpriteName(std::move(spriteName)),
      ButtonTextCode(std::move(buttonTextCode)) {
  // Inside a constructor these virtual calls run this class's versions, not an override. The
  // events they may raise reach nobody, since no one can have subscribed yet.
  SetGameCurrency(currency);
  SetGameCurrencySale(currencySale);
}

void PurchaseInfo::SetGameCurrency(const CurrencyItem& value) {
  if (value == gameCurrencyCached) return;
  // Stored before the event, so a handler that reads the entry sees the new amount. The equality
  // test above keeps a repeated value from causing needless updates.
  gameCurrencyCached = value;
  onUpdate.Raise(*this);
}

void PurchaseInfo::SetGameCurrencySale(const CurrencyItem& value) {
  if (value == gameCurrencySaleCached) return;
  gameCurrencySaleCached = value;
  onUpdate.Raise(*this);
}

// Credits the main amount only; the bonus is paid in CurrencyPurchaseInfo::ProvideContent. The
// money is added before the event is raised, so listeners run after the crediting.
void PurchaseInfo::CompleteAction() {
  CurrencyManager::AddMoney(GameCurrency(), Reason::provide_purchase);
  onComplete.Raise(*this);
}

// ---- VideoAdInfo ---------------------------------------------------------------------------------
VideoAdInfo::VideoAdInfo(CoreDataShop::PurchaseType type, const CurrencyItem& amount)
    : PurchaseInfo(type, "icon_shop_videoad", TextPresets::WATCH_VIDEO, TextPresets::COINS_WATCH_VIDEO_AD_DESCRIPTION,
                   amount, CurrencyItem(0, CurrencyType::COINS)) {}

bool VideoAdInfo::Available() {
  return KesMediationSDK::IsRewardedVideoAvalible(KesMediationManager::ADZones::storeCrystals);
}

void VideoAdInfo::PurchaseAction() {
  // Asked again at the tap, because a video that was ready when the tile was drawn may be gone by
  // now.
  if (!KesMediationSDK::IsRewardedVideoAvalible(KesMediationManager::ADZones::storeCrystals)) return;
  // Subscribed before the video is shown, so a reward reported during that call is not missed.
  rewardSubscription_ = KesMediationSDK::OnAdRewardedSuccess().Subscribe([this] {
    // The reward event is shared, not tied to this entry. Dropping the subscription before
    // completing makes one reward pay once, and later videos do not credit this entry again.
    rewardSubscription_.reset();
    CompleteAction();
  });
  KesMediationSDK::ShowRewardedVideo(KesMediationManager::ADZones::storeCrystals, "SplashCoinShop");
}

void VideoAdInfo::CompleteAction() {
  PurchaseInfo::CompleteAction();
  // The amount is unchanged, but a video has just been used, so Available may now answer
  // differently.
  onUpdate.Raise(*this);
}

// ---- CurrenctyConvertInfo ------------------------------------------------------------------------
CurrenctyConvertInfo::CurrenctyConvertInfo(CoreDataShop::PurchaseType type, std::string spriteName,
                                           std::string annotationCode, const CurrencyItem& coins,
                                           const CurrencyItem& cost)
    : PurchaseInfo(type, std::move(spriteName), TextFormatter::FormatCurrency(cost.Money, cost.CurrencyType),
                   std::move(annotationCode), coins, CurrencyItem(0, CurrencyType::COINS)),
      Cost(cost) {}

void CurrenctyConvertInfo::PurchaseAction() {
  // For an entry not held by a shared_ptr this is empty, and the callback would then credit
  // nothing.
  std::weak_ptr<PurchaseInfo> self = weak_from_this();
  // CompleteAction runs only from the purchase callback, so the coins are credited as a result of
  // the buy and not of the tap.
  CurrencyManager::TryBuy(Cost, Reason::convert_currency, {}, [self](std::any) {
    if (auto entry = self.lock()) entry->CompleteAction();
  }, nullptr);
}

// ---- InApplicationPurchaseInfo -------------------------------------------------------------------
void InApplicationPurchaseInfo::PurchaseAction() {
  std::weak_ptr<PurchaseInfo> self = weak_from_this();
  // A copy for the callback, which can run after this entry is gone and so must not read its
  // fields without locking it first.
  const std::string product = ProductID;
  Engine::Store::Purchase(product, [self, product](Engine::Store::Outcome outcome) {
    // The weak pointer is of the base type, which has no ProvideContent, hence the cast. Casting
    // an expired entry also gives null, so one test covers both cases.
    auto entry = std::dynamic_pointer_cast<InApplicationPurchaseInfo>(self.lock());
    if (!entry) return;  // the catalogue this entry belonged to is gone
    // Every outcome other than Purchased counts as not taken: nothing is granted and OfferTaken
    // stays silent.
    const bool taken = outcome == Engine::Store::Outcome::Purchased;
    Engine::Log::Info("InApplicationPurchaseInfo.PurchaseAction : " + product + " : " +
                      Engine::Store::OutcomeName(outcome));
    if (taken) {
      entry->ProvideContent();
      OfferTaken().Raise(*entry);
    }
    // Raised last and on both paths. The event is shared by all store entries, so a listener tells
    // them apart by the entry it receives.
    TakingEnded().Raise(*entry, taken);
  });
}

// ---- CurrencyPurchaseInfo ------------------------------------------------------------------------
CurrencyPurchaseInfo::CurrencyPurchaseInfo(CoreDataShop::PurchaseType type, std::string spriteName,
                                           std::string annotationCode, const CurrencyItem& amount,
                                           const CurrencyItem& bonus)
    : InApplicationPurchaseInfo(type, std::move(spriteName), TextPresets::Get(TextPresets::BUY),
                                std::move(annotationCode), amount, bonus) {}

bool CurrencyPurchaseInfo::Available() {
  if (GameCurrency().CurrencyType != CurrencyType::TOKENS) return true;
  const auto& active = CoreData::ActiveSpecialEvents();
  return std::find(active.begin(), active.end(), "Xmas2015") != active.end();
}

// The two amounts are credited separately, so each carries its own reason. This path does not go
// through CompleteAction, so a listener waiting for onComplete hears nothing from a store entry.
void CurrencyPurchaseInfo::ProvideContent() {
  if (GameCurrency().Money > 0) CurrencyManager::AddMoney(GameCurrency(), Reason::provide_inapp);
  if (GameCurrencySale().Money > 0) CurrencyManager::AddMoney(GameCurrencySale(), Reason::provide_inapp_sale);
}

// ---- PackPurchaseInfo, SpinsPurchaseInfo ---------------------------------------------------------
PackPurchaseInfo::PackPurchaseInfo(CoreDataShop::PurchaseType type)
    : InApplicationPurchaseInfo(type, "", TextPresets::Get(TextPresets::BUY), "", CurrencyItem(0, CurrencyType::COINS),
                                CurrencyItem(0, CurrencyType::COINS)) {}

// The argument is not used: every pack gets the same label, not a sum.
std::string PackPurchaseInfo::GetPrice(CoreDataShop::PurchaseType) { return TextPresets::Get(TextPresets::BUY); }

void PackPurchaseInfo::ProvideContent() {
  // The pack is identified to the hook by its purchase type number. A refusal is only logged, and
  // PurchaseAction still raises OfferTaken afterwards.
  if (!CatalogueHooks::GrantPack(static_cast<int>(PurchaseType)))
    Engine::Log::Error("PackPurchaseInfo.ProvideContent : nothing grants the pack " + ProductID);
}

// Has no ProvideContent of its own, so the inherited empty one runs and the entry grants nothing
// itself. Whatever the player receives has to come from a listener of OfferTaken.
SpinsPurchaseInfo::SpinsPurchaseInfo(CoreDataShop::PurchaseType type)
    : InApplicationPurchaseInfo(type, "", TextPresets::Get(TextPresets::BUY), "", CurrencyItem(0, CurrencyType::COINS),
                                CurrencyItem(0, CurrencyType::COINS)) {}

// ---- FacebookLikeInfo ----------------------------------------------------------------------------
FacebookLikeInfo::FacebookLikeInfo(const CurrencyItem& amount)
    : PurchaseInfo(CoreDataShop::PurchaseType::FACEBOOK_LIKE, "icon_shop_facebook", TextPresets::FACEBOOK_LIKE,
                   TextPresets::COINS_FACEBOOK_LIKE_DESCRIPTION, amount, CurrencyItem(0, CurrencyType::COINS)) {}

// The presence of the key is what counts, not the value stored under it.
bool FacebookLikeInfo::Available() { return !Engine::Prefs::HasKey(LikedKey); }

void FacebookLikeInfo::PurchaseAction() {
  // Written before the grant, so a listener of onComplete that asks Available already gets false.
  // This method does not test the key itself, so a caller has to ask Available first or the coins
  // are paid again.
  Engine::Prefs::SetInt(LikedKey, 1);
  CompleteAction();
  Engine::ExternalLinks::Open(URLPresets::Facebook_Like_Dunehopper());
}

}  // namespace DH
