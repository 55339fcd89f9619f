#pragma once
// The shop entries of CoreDataShop::Purchases: their amounts, how a tile shows them (sprite,
// button text, annotation), whether they can be offered now, what taking one does and how its
// completion is reported. PurchaseInfo is the base; its kinds are a crystal for a rewarded video,
// coins bought with crystals, real-money crystal offers and real-money packs.
//
// Real-money entries go to the platform's store (Engine::Store); without a store nothing is
// bought and nothing is granted. The video entry pays only when the advertising facade reports
// the reward.
#include <memory>
#include <string>

#include "platform/context.h"
#include "economy/CoreDataShop.h"
#include "ui/util/CurrencyItem.h"
#include "platform/events.h"

namespace DH {

class PurchaseInfo : public std::enable_shared_from_this<PurchaseInfo> {
 public:
  PurchaseInfo(CoreDataShop::PurchaseType purchaseType, std::string spriteName, std::string buttonTextCode,
               std::string annotationCode, const CurrencyItem& currency, const CurrencyItem& currencySale);
  virtual ~PurchaseInfo() = default;
  PurchaseInfo(const PurchaseInfo&) = delete;
  PurchaseInfo& operator=(const PurchaseInfo&) = delete;

  CoreDataShop::PurchaseType PurchaseType = CoreDataShop::PurchaseType::NONE;
  std::string AnnotationCode;  // localization key of the tile's description ("" for none)
  std::string SpriteName;      // the tile's picture ("" for none)
  // The tile's button label: a localization key for the video entry, a finished text for the
  // others.
  std::string ButtonTextCode;
  // The store's product of a real-money entry; the starter-pack entries keep their once-only
  // flag under it.
  std::string ProductID;

  // The main amount: what the entry grants, or for the entries others buy with TryBuy
  // (BIGFOOT_PACK, SPINSPACK1, LOTTERY_TICKET) its price. The entry's own record.
  virtual const CurrencyItem& GameCurrency() const { return gameCurrencyCached; }
  // Nothing when equal to the stored amount; otherwise stores it and raises onUpdate.
  virtual void SetGameCurrency(const CurrencyItem& value);
  // A bonus shown and granted beside the main amount (0 for every entry of the table).
  virtual const CurrencyItem& GameCurrencySale() const { return gameCurrencySaleCached; }
  virtual void SetGameCurrencySale(const CurrencyItem& value);

  // Whether a tile may offer the entry now.
  virtual bool Available() { return false; }
  // The player takes the entry.
  virtual void PurchaseAction() {}
  // Grants the entry's content (GameCurrency) and raises onComplete.
  virtual void CompleteAction();

  // Both pass the entry as the sender.
  Engine::Event<PurchaseInfo&> onComplete;
  Engine::Event<PurchaseInfo&> onUpdate;

 protected:
  CurrencyItem gameCurrencyCached;
  CurrencyItem gameCurrencySaleCached;
};

// A crystal for a rewarded video.
class VideoAdInfo : public PurchaseInfo {
 public:
  VideoAdInfo(CoreDataShop::PurchaseType type, const CurrencyItem& amount);
  // A rewarded video is ready for the store's placement.
  bool Available() override;
  // Shows the video; the reward event completes the entry.
  void PurchaseAction() override;
  // The crediting, then onUpdate.
  void CompleteAction() override;

 private:
  Engine::Subscription rewardSubscription_;
};

// Coins bought with crystals.
class CurrenctyConvertInfo : public PurchaseInfo {
 public:
  CurrenctyConvertInfo(CoreDataShop::PurchaseType type, std::string spriteName, std::string annotationCode,
                       const CurrencyItem& coins, const CurrencyItem& cost);
  // The price in crystals.
  CurrencyItem Cost;
  bool Available() override { return true; }
  // Through the buy path: the cost, then the coins (a shortfall opens the money box).
  void PurchaseAction() override;
};

// The base of the real-money entries.
class InApplicationPurchaseInfo : public PurchaseInfo {
 public:
  struct Live {
    // Raised when the player has paid for an entry, after the entry's own grant; the offer
    // dialogs grant a pack's content on it.
    Engine::Event<PurchaseInfo&> OfferTaken;
    // Raised once the store has answered a taking, whatever the answer (true when paid for); the
    // offer dialogs show their buy buttons again on it.
    Engine::Event<PurchaseInfo&, bool> TakingEnded;
  };
  using PurchaseInfo::PurchaseInfo;
  static Engine::Event<PurchaseInfo&>& OfferTaken() { return Ctx<Live>().OfferTaken; }
  static Engine::Event<PurchaseInfo&, bool>& TakingEnded() { return Ctx<Live>().TakingEnded; }

  // The player takes the real-money offer: the store is asked for the entry's product.
  void PurchaseAction() override;

 protected:
  // What the entry itself grants when paid for.
  virtual void ProvideContent() {}
};

// A real-money crystal offer.
class CurrencyPurchaseInfo : public InApplicationPurchaseInfo {
 public:
  CurrencyPurchaseInfo(CoreDataShop::PurchaseType type, std::string spriteName, std::string annotationCode,
                       const CurrencyItem& amount, const CurrencyItem& bonus);
  // Always, except that an entry granting tokens is offered only during "Xmas2015".
  bool Available() override;

 protected:
  // The amount (reason provide_inapp) and then the bonus (provide_inapp_sale), each only above 0.
  void ProvideContent() override;
};

// A real-money pack; the offer dialog that sold it grants the content.
class PackPurchaseInfo : public InApplicationPurchaseInfo {
 public:
  explicit PackPurchaseInfo(CoreDataShop::PurchaseType type);
  bool Available() override { return true; }
  // The label of a pack's buy button: the localized "BUY".
  static std::string GetPrice(CoreDataShop::PurchaseType purchaseType);

 protected:
  // The pack's parts and equipment, through the part inventory.
  void ProvideContent() override;
};

class SpinsPurchaseInfo : public InApplicationPurchaseInfo {
 public:
  explicit SpinsPurchaseInfo(CoreDataShop::PurchaseType type);
  bool Available() override { return true; }
};

// Coins for liking the game's page on the social network, once.
class FacebookLikeInfo : public PurchaseInfo {
 public:
  static constexpr const char* LikedKey = "likedOnFacebook";
  explicit FacebookLikeInfo(const CurrencyItem& amount);
  bool Available() override;
  // Remembers the like, completes, then opens the page.
  void PurchaseAction() override;
};

}  // namespace DH
