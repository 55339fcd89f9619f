#pragma once
// A coupon code and what the sync server says of it: whether it is valid, and its content (coins,
// a part, free spins, a parts pack, an equipment item) granted in the order the reply lists it.
// Redeemed codes are kept in the stored "AllCoupons" list, sorted, and are never sent again.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace DH::DataItem {

class Coupon {
 public:
  enum class CouponState : int { Enable = 0, Disable = 1, Error = 2 };
  enum class CouponReward : int { none = 0, coins = 1, part = 2, spin = 3, partPack = 4, equipment = 5 };

  // One entry of the content that the game can grant, as read from the reply.
  struct Entry {
    CouponReward kind = CouponReward::none;
    int amount = 0;        // coins, part type, spin count (before any doubling) or equipment id
    std::string pack;      // "StarterPack" or "CarbonPack"
  };

  explicit Coupon(std::string code) : idCache(std::move(code)) {}

  // Raised by Apply with this coupon.
  std::function<void(Coupon&)> CallbackReaction;

  const std::string& ID() const { return idCache; }
  CouponState State() const { return state; }
  const std::string& Message() const { return message; }
  const nlohmann::ordered_json& CouponData() const { return couponData; }
  bool HasData() const { return couponData.is_object(); }

  // True for an empty code, and for a code already redeemed here (the message then says so).
  bool IsUsed();
  // Reads the server's reply.
  void AddData(const std::string& reply);
  // Grants a valid coupon's content once and records its code; a refused one gets the expired
  // text. Either way the reaction hears of it.
  void Apply();

  // The content entries the game knows, in document order (unknown or unreadable ones left out,
  // each with its warning when `warn`).
  std::vector<Entry> Entries(bool warn = false) const;
  // The count of spins an entry grants now (doubled during the roulette's double-count event).
  static int SpinsNow(int count);

  // The stored list of redeemed codes, sorted (a stored list out of order is sorted on reading).
  static std::vector<std::string> RedeemedCodes();
  static bool WasRedeemed(const std::string& code);

  // Bounds of what one entry may grant, so that a reply cannot push a balance past what the
  // game can hold.
  static constexpr int kMaxCoins = 1'000'000;
  static constexpr int kMaxSpins = 1'000;

 private:
  void provideContent();
  void setAsUsed();

  std::string idCache;
  CouponState state = CouponState::Disable;
  std::string message;
  nlohmann::ordered_json couponData;  // null until a reply brings a "coupon" object
};

}  // namespace DH::DataItem
