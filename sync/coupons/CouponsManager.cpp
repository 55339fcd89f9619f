/*
 * Carries a coupon code from entry to result: ActivateCoupon either answers at once or posts the
 * code, and the reply is read into that same coupon and applied. The coupon's reaction leads to
 * couponCallbackReaction, which picks what the player sees, a message box or the reward dialog.
 * The service takes the single instance place in Awake and gives it up in OnDestroy.
 */
#include "sync/coupons/CouponsManager.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/web.h"
#include "sync/SyncManager.h"
#include "sync/coupons/SplashCouponReward.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/text/TextPresets.h"

namespace DH {

std::string CouponsManager::COUPON_SERVER() {
  const std::string base = SyncManager::ServerAddress();
  return base.empty() ? std::string() : base + "/v2/";
}

void CouponsManager::Init(const Engine::Template& t) {
  if (Instance() || !t) return;
  Engine::GameObject* go = Engine::Instantiate(t);
  if (!go) return;
  Engine::DontDestroyOnLoad(go);
  if (CouponsManager* m = Instance().get()) m->setInitWasSuccess(true);
}

void CouponsManager::Awake() {
  if (Instance() && Instance().get() != this) {
    Engine::Destroy(&gameObject());
    return;
  }
  Instance() = Engine::Ref(this);
  Engine::DontDestroyOnLoad(&gameObject());
}

void CouponsManager::OnDisable() { setInitWasSuccess(false); }

void CouponsManager::OnDestroy() {
  // A duplicate that Awake destroyed also comes through here and must not clear the registered
  // service.
  if (Instance().get() == this) Instance().reset();
}

void CouponsManager::ActivateCoupon(const std::string& code) {
  auto coupon = std::make_shared<DataItem::Coupon>(code);
  activeCoupon_ = coupon;
  // IsUsed is also true for an empty code, so that one ends here without a request too.
  if (coupon->IsUsed()) {
    couponCallbackReaction(*coupon);
    return;
  }
  const std::string base = COUPON_SERVER();
  WWWManager* layer = WWWManager::Instance();
  if (base.empty() || !layer) {
    Engine::Log::Debug("CouponsManager.ActivateCoupon : no sync server address; the coupon is not sent");
    MessageBox::setMessage(TextPresets::Get("Coupon_expired"));
    return;
  }
  WWWPost* request = layer->NewPOSTRequest(base + SERVER_PREFIX + Engine::Web::Escape(code));
  requests_.Watch(
      request,
      [this, coupon](WWWPost*, Engine::WebRequest& www, const WWWPost::SpecialData&) {
        coupon->AddData(www.text());
        // Set before Apply, which raises it.
        coupon->CallbackReaction = [this](DataItem::Coupon& c) { couponCallbackReaction(c); };
        coupon->Apply();
      },
      [](WWWPost*, Engine::WebRequest& www, const WWWPost::SpecialData&) {
        if (!www.error().empty()) MessageBox::setMessage(TextPresets::Get("Coupon_expired"));
      });
}

void CouponsManager::couponCallbackReaction(DataItem::Coupon& coupon) {
  coupon.CallbackReaction = nullptr;
  if (coupon.IsUsed()) {
    if (!coupon.Message().empty()) MessageBox::setMessage(coupon.Message());
    return;
  }
  if (coupon.State() != DataItem::Coupon::CouponState::Enable || !coupon.HasData()) {
    MessageBox::setMessage(coupon.Message());
    return;
  }
  // The dialog may keep the coupon for later, so it gets its own copy; the reaction was cleared
  // above, so the copy holds no callback into this manager.
  SplashCouponReward::setActiveCoupon(std::make_shared<DataItem::Coupon>(coupon));
}

}  // namespace DH
