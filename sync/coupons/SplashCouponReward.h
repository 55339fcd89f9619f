#pragma once
// The dialog that shows what a redeemed coupon gave: at once, or from the main menu once no other
// dialog is in the way (one reward waits at most; a newer one replaces it, both were granted).
// It does not stop the game time.
#include <functional>
#include <memory>

#include "economy/CoreDataShop.h"
#include "platform/context.h"
#include "platform/object.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "sync/coupons/Coupon.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/widgets/Buttons.h"

namespace DH {

class SplashCouponReward : public SplashBase {
 public:
  enum class ContainerType : int { None = 0, Spins = 1, Coins = 2, Part = 3, Pack = 4, Equip = 5 };

  Engine::Ref<::ShadowTextMesh> headLabelMesh;
  Engine::Ref<Engine::TextMesh> annotationMesh;
  Engine::Ref<UI::SimpleBtn> btnClose;
  Engine::Ref<Engine::GameObject> spinsContainer, coinsContainer, partContainer, packContainer, equipContainer;
  Engine::Ref<Engine::TextMesh> spinsCount, spinsText, partName, coinsCount, packName, equipName;
  Engine::Ref<Engine::SpriteRenderer> partIcon, packIcon, equipIcon;
  // How the scene shows a part's or an item's picture on an icon (the pictures are the scene's).
  std::function<void(Engine::SpriteRenderer&, CoreDataShop::PartType)> showPartIcon;
  std::function<void(Engine::SpriteRenderer&, int equipmentId)> showEquipIcon;

  // Shows the reward now when the scene can, else keeps it for the main menu.
  static void setActiveCoupon(std::shared_ptr<DataItem::Coupon> coupon);
  // Opens the dialog for the kept reward; false when none is kept (or the scene has no dialog).
  static bool ShowOffer();
  static const std::shared_ptr<DataItem::Coupon>& pendingCoupon() { return Ctx<Live>().activeCouponCache; }

  void SetContent(const DataItem::Coupon& coupon);
  void turnOnContainer(ContainerType type);
  // The container shown now (None when all are hidden).
  ContainerType ShownContainer() const { return shown_; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Live {
    std::shared_ptr<DataItem::Coupon> activeCouponCache;
  };
  static SplashCouponReward* SceneDialog();
  Engine::Subscription close_;
  ContainerType shown_ = ContainerType::None;
};

}  // namespace DH
