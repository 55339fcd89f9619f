#pragma once
// Coupons: redeems a code against the sync server and grants its content at once. Kept across
// scenes once made at start. Each code in flight keeps its own coupon, so a reply is applied to the
// code it answers even when the player redeems a second one before the first reply arrives.
#include <memory>
#include <string>
#include <vector>

#include "services/BaseSDK.h"
#include "sync/SyncRequests.h"
#include "sync/coupons/Coupon.h"

namespace DH {

class CouponsManager : public SDK::SDKManagerOf<CouponsManager> {
 public:
  static constexpr const char* SERVER_PREFIX = "coupon?id=";

  // The sync server's base address with "/v2/"; empty while the game has no server address.
  static std::string COUPON_SERVER();
  // Makes the service from its template once; it lives for the whole process.
  static void Init(const Engine::Template& t);

  // Redeems a code: a code redeemed before answers at once without a request.
  void ActivateCoupon(const std::string& code);
  // The most recent coupon being redeemed.
  const std::shared_ptr<DataItem::Coupon>& activeCoupon() const { return activeCoupon_; }
  // Requests not answered yet.
  std::size_t InFlight() const { return requests_.InFlight(); }

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void couponCallbackReaction(DataItem::Coupon& coupon);

  std::shared_ptr<DataItem::Coupon> activeCoupon_;
  RequestHandlers requests_;
};

}  // namespace DH
