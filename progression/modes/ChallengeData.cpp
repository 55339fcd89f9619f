#include "progression/modes/ChallengeData.h"

#include <algorithm>

#include "platform/prefs.h"

namespace DH {

int ChallengeData::GetNextRandomDailyChallenge() { return Engine::Prefs::GetInt("DailyIndex", 1); }

void ChallengeData::growRewards(int tierNumber) {
  while (static_cast<int>(tierRewards_.size()) < tierNumber)
    tierRewards_.push_back(static_cast<int>(tierRewards_.size() + 1) * REWARD_TIER_COEFFICIENT);
}

int ChallengeData::GetRewardOfTier(int tierNumber) {
  if (tierNumber < 1) return 0;
  growRewards(tierNumber);
  return tierRewards_[tierNumber - 1];
}

void ChallengeData::SetRewardOfTier(int tierNumber, int coins) {
  if (tierNumber < 1) return;
  growRewards(tierNumber);
  tierRewards_[tierNumber - 1] = coins;
}

int ChallengeData::MaxAttempts() {
  if (maxAttempts_ == ERROR) maxAttempts_ = Engine::Prefs::GetInt(name_ + "MaxAttempts", 3);
  return maxAttempts_;
}

void ChallengeData::setMaxAttempts(int value) {
  const int old = MaxAttempts();
  const bool atMaximum = Attempts() == old;
  maxAttempts_ = value;
  Engine::Prefs::SetInt(name_ + "MaxAttempts", value);
  if (atMaximum) setAttempts(value);
}

int ChallengeData::Attempts() {
  if (attempts_ == ERROR) attempts_ = Engine::Prefs::GetInt(name_ + "Attempts", MaxAttempts());
  return attempts_;
}

void ChallengeData::setAttempts(int value) {
  value = std::max(0, value);
  if (value == Attempts()) return;
  attempts_ = value;
  Engine::Prefs::SetInt(name_ + "Attempts", value);
  Engine::Prefs::Save();
}

void ChallengeData::ResetForTests() {
  tierRewards_.clear();
  maxAttempts_ = ERROR;
  attempts_ = ERROR;
}

void ChallengeData::ResetTunablesForTests() {
  LIFE_BUY_COUNT = 3;
  LIFE_PRICE = 1;
  LIFE_PRICEADD = 1;
  REWARD_DAILY_CHALLENGE_CRYSTALS = 2;
  CHALLANGE_XP_COEF = 10;
  DC_XP_COEF = 100;
}

}  // namespace DH
