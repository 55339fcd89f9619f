#pragma once
// Progress, tiers and attempts of a challenge mode, and the tunables shared by every instance.
#include <string>
#include <vector>

namespace DH {

class ChallengeData {
 public:
  enum class ChallengeStatus : int { LOCKED = 0, UNLOCKED = 1, COMPLETED = 2 };
  static constexpr int REWARD_TIER_COEFFICIENT = 100;
  static constexpr int ERROR = -947975;

  static inline int LIFE_BUY_COUNT = 3;
  static inline int LIFE_PRICE = 1;
  static inline int LIFE_PRICEADD = 1;
  static inline int REWARD_DAILY_CHALLENGE_CRYSTALS = 2;
  static inline float CHALLANGE_XP_COEF = 10;
  static inline float DC_XP_COEF = 100;

  explicit ChallengeData(std::string name = "Moon") : name_(std::move(name)) {}

  const std::string& Name() const { return name_; }
  // The level number of today's daily challenge.
  static int GetNextRandomDailyChallenge();
  // Coins per completed level of tier t (from 1); missing tiers get t x 100 first.
  int GetRewardOfTier(int tierNumber);
  void SetRewardOfTier(int tierNumber, int coins);

  // Stored under the name + "MaxAttempts", default 3. Attempts at the old maximum move along.
  int MaxAttempts();
  void setMaxAttempts(int value);
  // Stored under the name + "Attempts", never below 0.
  int Attempts();
  void setAttempts(int value);

  void ResetForTests();
  static void ResetTunablesForTests();

 private:
  void growRewards(int tierNumber);
  std::string name_;
  std::vector<int> tierRewards_;
  int maxAttempts_ = ERROR;
  int attempts_ = ERROR;
};

}  // namespace DH
