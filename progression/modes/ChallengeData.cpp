#include "progression/modes/ChallengeData.h"

#include <algorithm>

#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataProtection.h"
#include "core/profile/CoreDataSaver.h"
#include "core/time/GlobalTimeCounter.h"
#include "platform/prefs.h"
#include "progression/modes/GameModeChallenges.h"
#include "services/NotificationManager.h"
#include "ui/text/TextPresets.h"

namespace DH {

int ChallengeData::GetNextRandomDailyChallenge() { return Engine::Prefs::GetInt("DailyIndex", 1); }

void ChallengeData::setAttempts(int value) {
  if (value < 0) value = 0;
  if (value == attempts_) return;
  attempts_ = value;
  Engine::Prefs::SetInt(name_ + "Attempts", value);
  Engine::Prefs::RequestSave();
  LivesWasChanged.Raise();
}

int ChallengeData::MaxAttempts() {
  if (maxAttempts_ < 0) maxAttempts_ = Engine::Prefs::GetInt(name_ + "MaxAttempts", 3);
  return maxAttempts_;
}

void ChallengeData::setMaxAttempts(int value) {
  const int old = MaxAttempts();
  maxAttempts_ = value;
  Engine::Prefs::SetInt(name_ + "MaxAttempts", value);
  if (attempts_ == old) setAttempts(value);
}

const std::vector<ChallengeData::ChallengeStatus>& ChallengeData::LevelsStatus() {
  if (!held_ || static_cast<int>(states_.size()) < GameModeChallenges::CountOfLevels())
    CoreDataLoader::ApplyMoonLevels(states_);
  return states_;
}

void ChallengeData::setLevelsStatusFromLoader(std::vector<ChallengeStatus> states) {
  states_ = std::move(states);
  held_ = true;
  completed_ = 0;
  for (auto s : states_)
    if (s == ChallengeStatus::COMPLETED) ++completed_;
}

void ChallengeData::StoreLevelsStatus() const {
  CoreDataSaver::SaveChallengLevels("MoonChallengeLevelsStatus", states_);
  std::string digits;
  for (auto s : states_) digits += std::to_string(static_cast<int>(s));
  CoreDataProtection::WriteCheckData("MoonChallengeLevelsStatus", digits);
}

void ChallengeData::setTodayLiveBoughtCount(int value) {
  if (value == todayLiveBoughtCount_()) return;
  todayLiveBoughtCount_() = value;
  CoreDataSaver::SaveMoonTodayLiveBoughtCount();
}

void ChallengeData::UpdateNotifiaction() {
  const std::string id = name_ + "Attempts";
  NotificationManager::CancelNotificationBuId(id);
  const int max = MaxAttempts();
  if (max <= 0) return;
  double longest = -1;
  for (int k = 1; k <= max; ++k) {
    const std::string alarm = name_ + "Attempts" + std::to_string(k);
    if (GlobalTimeCounter::AlarmIsActive(alarm)) longest = std::max(longest, GlobalTimeCounter::GetLeftTime(alarm));
  }
  if (longest < 0) return;
  NotificationManager::SetOnesNotification(id, TextPresets::Get(TextPresets::All_daily_challenge_attempts_restored_Good_luck),
                                           longest);
}

int ChallengeData::GetRewardOfTier(int tierNumber) {
  if (tierNumber < 1) return 0;
  while (static_cast<int>(tierRewards_.size()) < tierNumber)
    tierRewards_.push_back(static_cast<int>(tierRewards_.size() + 1) * REWARD_TIER_COEFFICIENT);
  return tierRewards_[tierNumber - 1];
}

void ChallengeData::SetRewardOfTier(int tierNumber, int coins) {
  if (tierNumber < 1) return;
  GetRewardOfTier(tierNumber);
  tierRewards_[tierNumber - 1] = coins;
}

}  // namespace DH
