/*
 * Holds a challenge mode's attempts, the statuses of its levels and tiers and the tier rewards,
 * and picks the daily challenge. Attempts are loaded on first use under keys that begin with
 * name_, and a timer gives them back up to the maximum. Changes of level statuses lead to a
 * recount that rebuilds the per-tier caches, raises the tier events and saves. The daily pick
 * comes from a stored list that is used up entry by entry, then from a random draw stored for the
 * day.
 */
#include "progression/modes/ChallengeData.h"

#include <algorithm>
#include <cmath>

#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataProtection.h"
#include "core/profile/CoreDataSaver.h"
#include "core/state/CoreData.h"
#include "core/profile/PrefsPresets.h"
#include "core/profile/ProfileText.h"
#include "core/time/AlarmListner.h"
#include "core/time/GlobalTimeCounter.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "progression/modes/GameModeChallenges.h"
#include "services/NotificationManager.h"
#include "ui/presets/Presets.h"
#include "ui/text/TextPresets.h"

namespace DH {

namespace P = PrefsPresets;
using Status = ChallengeData::ChallengeStatus;

ChallengeData::ChallengeData(std::string name) : name_(std::move(name)) {
  // Both callbacks capture this, so the object must stay at its address for as long as relay_
  // keeps the subscriptions.
  relay_ += AlarmListner::OnAlarmAction().Subscribe([this](const std::string& id) { legacyAlarm(id); });
  relay_ += AlarmListner::CheckAlarms().Subscribe([this] { legacyCheck(); });
}

// --- attempts --------------------------------------------------------------------------------
int ChallengeData::Attempts() {
  // ERROR marks attempts not read yet. The first read goes through the setter, so it also brings
  // the refill timer into line, and an absent key starts with the maximum.
  if (attempts_ == ERROR)
    setAttempts(ProfileText::ReadInt(name_ + "Attempts", MaxAttempts(), "ChallengeData.Attempts"));
  return attempts_;
}

void ChallengeData::setAttempts(int value) {
  // Only the lower end is limited; a count above the maximum is kept, as bought attempts may
  // exceed it.
  value = std::max(value, 0);
  if (value == attempts_) return;
  attempts_ = value;
  // Needs attempts_ to be assigned already, because the timer is started or stopped by comparing
  // it with the maximum.
  refillTimerUpdate();
  Engine::Prefs::SetInt(name_ + "Attempts", value);
  Engine::Prefs::RequestSave();
  LivesWasChanged.Raise();
}

int ChallengeData::MaxAttempts() {
  if (maxAttempts_ == ERROR) {
    maxAttempts_ = ProfileText::ReadInt(name_ + "MaxAttempts", DEFAULT_MAX_ATTEMPTS, "ChallengeData.MaxAttempts");
    // The default replaces a negative stored maximum in memory only; the stored value is left as
    // it is.
    if (maxAttempts_ < 0) {
      Engine::Log::Error("ChallengeData.MaxAttempts : stored " + name_ + "MaxAttempts " + std::to_string(maxAttempts_) +
                         " is below 0; " + std::to_string(DEFAULT_MAX_ATTEMPTS) + " is used");
      maxAttempts_ = DEFAULT_MAX_ATTEMPTS;
    }
  }
  return maxAttempts_;
}

void ChallengeData::setMaxAttempts(int value) {
  const int before = maxAttempts_;
  maxAttempts_ = value;
  Engine::Prefs::SetInt(name_ + "MaxAttempts", value);
  // Attempts not read yet are read from the store later, against the new maximum.
  if (attempts_ == ERROR) return;
  // With a maximum raised from 5 to 7, 5 attempts become 7, while 3 attempts stay 3 and only the
  // timer is brought into line.
  if (before == attempts_) {
    setAttempts(value);  // a full bar stays full
  } else if (attempts_ < value) {
    refillTimerUpdate();
  }
}

void ChallengeData::ensureTimer() {
  GlobalTimeCounter::Timer& timer = GlobalTimeCounter::GetOrCreateTimer(TimerName());
  // The callback doubles as the mark that the timer has been set up. It captures this, so the
  // object must outlive the timer's use of it.
  if (timer.OnTimeHasComeAction) return;
  // Once per run of the application (the timer itself persists with the others).
  timer.target = TimerPresets::Life_spawntime();
  timer.type = GlobalTimeCounter::TimerType::ServerTime;
  timer.OnTimeHasComeAction = [this](GlobalTimeCounter::Timer& t) { refill(t.Overtime(), t.target); };
}

void ChallengeData::refillTimerUpdate() {
  // Attempts not read yet cannot be compared; the first Attempts() call comes back here through
  // setAttempts.
  if (attempts_ == ERROR) return;
  ensureTimer();
  GlobalTimeCounter::Timer& timer = GlobalTimeCounter::GetOrCreateTimer(TimerName());
  const int max = MaxAttempts();
  // Keeps the timer active only while attempts are missing. A timer already running is left alone,
  // so spending another attempt does not restart the wait.
  if (timer.IsActive() && attempts_ >= max)
    timer.Disable();
  else if (!timer.IsActive() && attempts_ < max)
    timer.Run(0);
}

void ChallengeData::refill(float overtime, float target) {
  // Written as a negated test so that NaN is caught along with zero and negative targets, before
  // the divisions below.
  if (!(target > 0)) target = TimerPresets::Life_spawntime();
  // The period that has just ended counts as one, and the overtime adds the whole periods after
  // it: a target of 1800 with overtime 4000 gives 2 + 1 = 3 attempts and a remainder of 400.
  const int periods = static_cast<int>(overtime / target) + 1;
  const int missing = MaxAttempts() - Attempts();
  // Started before setAttempts, whose refillTimerUpdate then finds the timer active; otherwise it
  // would run from 0 and the remainder would be lost. When the periods cover all missing attempts,
  // no new run is needed.
  if (periods < missing) GlobalTimeCounter::GetOrCreateTimer(TimerName()).Run(std::fmod(overtime, target));
  // A maximum lowered below the attempts held must not take bought attempts away.
  setAttempts(Attempts() + std::max(0, std::min(periods, missing)));
}

float ChallengeData::NextAttemptsIn() {
  ensureTimer();
  GlobalTimeCounter::Timer& timer = GlobalTimeCounter::GetOrCreateTimer(TimerName());
  if (!timer.IsActive()) {
    // The attempts must be loaded first, since refillTimerUpdate does nothing while they are
    // unread.
    Attempts();
    refillTimerUpdate();
  }
  return timer.Remaining();
}

// Profiles of earlier versions kept one alarm per missing attempt ("MoonAttempts1", ...).
void ChallengeData::legacyAlarm(const std::string& id) {
  if (id.find(TimerName()) == std::string::npos) return;
  setAttempts(Attempts() + 1);
  refillTimerUpdate();
}

void ChallengeData::legacyCheck() {
  bool gave = false;
  for (int i = 1; i <= MaxAttempts(); ++i) {
    const std::string id = TimerName() + std::to_string(i);
    // A key that is still stored while its alarm is no longer active stands for an attempt that
    // came due and was not yet given.
    if (GlobalTimeCounter::AlarmIsActive(id) || !Engine::Prefs::HasKey(id)) continue;
    // The value gives its attempt once: it is removed, or every start would give it again.
    Engine::Prefs::DeleteKey(id);
    setAttempts(Attempts() + 1);
    gave = true;
  }
  if (gave) refillTimerUpdate();
}

void ChallengeData::UpdateNotifiaction() {
  const std::string id = TimerName();
  // The previous notification is cancelled first, so it is gone even when nothing is left to
  // announce.
  NotificationManager::CancelNotificationBuId(id);
  const int max = MaxAttempts();
  if (max <= 0) return;
  double longest = -1;
  for (int i = 1; i <= max; ++i) {
    const std::string alarm = id + std::to_string(i);
    // The longest wait is the moment the last attempt returns: with 600 and 1200 left, the
    // notification is set for 1200. A result of -1 means that no alarm is active, while 0 still
    // counts.
    if (GlobalTimeCounter::AlarmIsActive(alarm)) longest = std::max(longest, GlobalTimeCounter::GetLeftTime(alarm));
  }
  if (longest >= 0)
    NotificationManager::SetOnesNotification(id, TextPresets::Get(TextPresets::All_daily_challenge_attempts_restored_Good_luck),
                                             longest);
}

// --- levels and tiers ------------------------------------------------------------------------
const std::vector<Status>& ChallengeData::LevelsStatus() {
  const int n = GameModeChallenges::CountOfLevels();
  // The statuses are applied on first use, and again when fewer are held than the game has levels.
  // The returned reference is to the live list, so later changes show through it.
  if (!held_) {
    CoreDataLoader::ApplyMoonLevels({});
  } else if (static_cast<int>(states_.size()) < n) {
    CoreDataLoader::ApplyMoonLevels(states_);
  }
  return states_;
}

void ChallengeData::setLevelsStatus(std::vector<Status> states) {
  states_ = std::move(states);
  // Set before the recount, whose events may reach listeners that call LevelsStatus and would
  // otherwise start another load.
  held_ = true;
  UpdateCountOfCompletedLevels();
}

int ChallengeData::CountOfTiers() const {
  const int n = static_cast<int>(states_.size());
  // Rounds up, so a last, partly filled tier counts: if a tier held 10 levels, 25 levels would
  // make (25 + 9) / 10 = 3 tiers.
  return (n + LEVELS_IN_TIER - 1) / LEVELS_IN_TIER;
}

void ChallengeData::UpdateCountOfCompletedLevels() {
  completed_ = 0;
  const int n = static_cast<int>(states_.size());
  const int tiers = CountOfTiers();
  // Tiers not scanned yet read as LOCKED with 0 completed, which a listener called during the loop
  // can observe.
  tierStates_.assign(static_cast<std::size_t>(tiers), Status::LOCKED);
  completedInTier_.assign(static_cast<std::size_t>(tiers), 0);
  // Set before the scans, because a listener that asks for a tier's status would otherwise start a
  // nested recount.
  recounted_ = true;
  for (int k = 0; k < tiers; ++k) {
    const int begin = k * LEVELS_IN_TIER, end = std::min(begin + LEVELS_IN_TIER, n);
    for (int i = begin; i < end; ++i)
      if (states_[static_cast<std::size_t>(i)] == Status::COMPLETED) ++completed_;
    // The scan may open locked levels but leaves completed ones alone, so the count taken above
    // still holds.
    tierScan(k, begin, end);
  }
  // Saved after the scans, so levels they opened are stored too.
  SaveChallengLevels();
}

// Derives a tier's status from its levels in [begin, end) and may change those levels. Completed,
// locked, locked becomes completed, unlocked, unlocked, with tier status UNLOCKED and a count of
// 1; a tier with all its levels locked stays LOCKED.
void ChallengeData::tierScan(int k, int begin, int end) {
  Status s = Status::COMPLETED;
  int c = 0;
  bool leading = true;
  for (int i = begin; i < end; ++i) {
    const Status level = states_[static_cast<std::size_t>(i)];
    if (level != Status::LOCKED) {
      if (level == Status::COMPLETED) ++c;
      if (level == Status::UNLOCKED) s = Status::UNLOCKED;
      leading = false;
    } else if (leading) {
      s = Status::LOCKED;
    } else {
      // A locked level after an open one: the tier opens as a whole.
      s = UnlockLevels(begin, end - begin, false);
      leading = false;
    }
  }
  // Cached before the events, so a listener reads the new values of this tier. The events carry
  // tier numbers from 1 and are raised at each recount, even when nothing changed.
  tierStates_[static_cast<std::size_t>(k)] = s;
  completedInTier_[static_cast<std::size_t>(k)] = c;
  if (s != Status::LOCKED) ChallengeTierStatusChangedAction.Raise(k + 1, s);
  if (c != 0) CountOfCompletedLevelChangedAction.Raise(k + 1, c);
}

Status ChallengeData::GetTierStatus(int tierNumber) {
  // Recounts on demand when statuses are held but the caches are not built. Tier numbers start at
  // 1, and one outside the cached tiers reads as LOCKED.
  if (!recounted_ && held_) UpdateCountOfCompletedLevels();
  if (tierNumber < 1 || tierNumber > static_cast<int>(tierStates_.size())) return Status::LOCKED;
  return tierStates_[static_cast<std::size_t>(tierNumber - 1)];
}

int ChallengeData::GetCountOfCompletedLevelInTier(int tierNumber) {
  if (!recounted_ && held_) UpdateCountOfCompletedLevels();
  if (tierNumber < 1 || tierNumber > static_cast<int>(completedInTier_.size())) return 0;
  return completedInTier_[static_cast<std::size_t>(tierNumber - 1)];
}

Status ChallengeData::UnlockLevels(int first, int count, bool recount) {
  const int n = static_cast<int>(states_.size());
  // Stays COMPLETED when no level in the range needed opening, which includes an empty range;
  // otherwise the result is UNLOCKED.
  Status result = Status::COMPLETED;
  // The range is clipped to the levels that exist: first -2 with count 5 covers the indexes 0 to
  // 2.
  for (int i = std::max(first, 0); i < std::min(first + count, n); ++i) {
    Status& s = states_[static_cast<std::size_t>(i)];
    if (s != Status::COMPLETED) {
      s = Status::UNLOCKED;
      result = Status::UNLOCKED;
    }
  }
  // tierScan passes false because it already runs inside a recount, and another one here would
  // recurse.
  if (recount) UpdateCountOfCompletedLevels();
  return result;
}

void ChallengeData::LockLevels(int first, int count) {
  const int n = static_cast<int>(states_.size());
  // Completed levels are locked as well. The recount that follows opens a locked level again if an
  // earlier level of its tier is still open, so a lock lasts only where no open level precedes it
  // in the tier.
  for (int i = std::max(first, 0); i < std::min(first + count, n); ++i) states_[static_cast<std::size_t>(i)] = Status::LOCKED;
  UpdateCountOfCompletedLevels();
}

void ChallengeData::SetStatusOfLevel(int index, Status status) {
  // The index counts from 0, while the message names the level from 1. An index outside the list
  // changes nothing.
  if (index < 0 || index >= static_cast<int>(states_.size())) {
    Engine::Log::Error("ChallengeData.SetStatusOfLevel : no challenge level " + std::to_string(index + 1) + " of " +
                       std::to_string(states_.size()));
    return;
  }
  states_[static_cast<std::size_t>(index)] = status;
  // The recount may open further levels of the same tier, so the status set here can affect its
  // neighbours.
  UpdateCountOfCompletedLevels();
  SaveChallengLevels();
}

void ChallengeData::SaveChallengLevels() {
  const std::string key = name_ + "ChallengeLevelsStatus";
  CoreDataSaver::SaveChallengLevels(key, states_);
  // The check data joins the numeric values of the statuses in level order. It is built from the
  // same states_ as the saved list, so the two have to be written together, and renumbering the
  // enum would change it.
  std::string digits;
  for (Status s : states_) digits += std::to_string(static_cast<int>(s));
  CoreDataProtection::WriteCheckData(key, digits);
}

// --- tier rewards ------------------------------------------------------------------------------
int ChallengeData::GetRewardOfTier(int tierNumber) {
  if (tierNumber < 1) return 0;
  // The list grows on demand: asking for tier 3 first creates entries of 1, 2 and 3 times the
  // coefficient.
  while (static_cast<int>(tierRewards_.size()) < tierNumber)
    tierRewards_.push_back(static_cast<int>(tierRewards_.size() + 1) * REWARD_TIER_COEFFICIENT);
  return tierRewards_[static_cast<std::size_t>(tierNumber - 1)];
}

void ChallengeData::SetRewardOfTier(int tierNumber, int coins) {
  if (tierNumber < 1) return;
  // Called for its side effect: it grows the list so that the entry exists, with the lower tiers
  // at their defaults.
  GetRewardOfTier(tierNumber);
  tierRewards_[static_cast<std::size_t>(tierNumber - 1)] = coins;
}

// --- purchases and statistics --------------------------------------------------------------------
void ChallengeData::setTodayLiveBoughtCount(int value) {
  // An unchanged count is not saved again.
  if (value == todayLiveBoughtCount_()) return;
  todayLiveBoughtCount_() = value;
  CoreDataSaver::SaveMoonTodayLiveBoughtCount();
}

int ChallengeData::FailsOnDaily() {
  // Always over the challenge mode's data, whichever instance is asked.
  ChallengeData& moon = CoreData::GameModes::Moon().ChallengeData();
  const auto& levels = moon.LevelsStatus();
  const auto& tries = TotalCountOfTry();
  int fails = 0;
  // Only levels present in both lists count. The last try of a completed level was the success, so
  // 4 tries are 3 fails there and 4 on a level not completed; the lower limit keeps 0 tries from
  // giving -1.
  for (std::size_t i = 0; i < std::min(levels.size(), tries.size()); ++i)
    fails += levels[i] == Status::COMPLETED ? std::max(0, tries[i] - 1) : std::max(0, tries[i]);
  return fails;
}

int ChallengeData::HardestDailyIndex() {
  const auto& tries = TotalCountOfTry();
  // Returns a level number from 1. Equal counts keep the earliest level, and an empty list gives
  // 1.
  std::size_t best = 0;
  for (std::size_t i = 1; i < tries.size(); ++i)
    if (tries[i] > tries[best]) best = i;
  return static_cast<int>(best) + 1;
}

// --- the daily pick --------------------------------------------------------------------------------
std::vector<int> ChallengeData::pickList() {
  // The built-in list is stored on first use because MoveIndexDailyChallange shortens the stored
  // copy, not the built-in one.
  if (!Engine::Prefs::HasKey(P::DailyChallengePreloadIndex)) {
    std::vector<int> list = PRELOAD_DAILY_CHALLANGE();
    Engine::PrefsArray::SetIntArray(P::DailyChallengePreloadIndex, list);
    return list;
  }
  std::string failure;
  auto stored = Engine::PrefsArray::TryGetIntArray(P::DailyChallengePreloadIndex, &failure);
  if (stored) return *stored;
  // A list that does not read is the built-in one again.
  Engine::Log::Error("ChallengeData.GetNextRandomDailyChallenge : " + std::string(P::DailyChallengePreloadIndex) + ": " +
                     failure + "; the built-in list is used");
  std::vector<int> list = PRELOAD_DAILY_CHALLANGE();
  Engine::PrefsArray::SetIntArray(P::DailyChallengePreloadIndex, list);
  return list;
}

void ChallengeData::MoveIndexDailyChallange() {
  std::vector<int> list = pickList();
  // A leading -1 means the list is used up, and it stays so. Stepping through 7, 3 leaves 3, then
  // -1.
  if (list.empty() || list.front() == -1) return;
  list.erase(list.begin());
  if (list.empty()) list.push_back(-1);
  Engine::PrefsArray::SetIntArray(P::DailyChallengePreloadIndex, list);
}

int ChallengeData::GetNextRandomDailyChallenge() {
  // While the alarm is active the day's pick stands. Once it is not, the list moves on by one
  // entry, but only if it was stored before, so the very first pick uses the first entry.
  if (!GlobalTimeCounter::AlarmIsActive(P::DailyChallengeChangeIntexTimer)) {
    // A new day (or the first pick ever).
    if (Engine::Prefs::HasKey(P::DailyChallengePreloadIndex)) MoveIndexDailyChallange();
    // The last day's draw is removed, or it would be returned again below.
    Engine::Prefs::DeleteKey(P::DailyChallengeRandomIndex);
    GlobalTimeCounter::AddNewAlarm(P::DailyChallengeChangeIntexTimer, TimerPresets::RestartNewDailyTime(), true);
  }
  const int n = GameModeChallenges::CountOfLevels();
  const std::vector<int> list = pickList();
  if (!list.empty() && list.front() != -1) return list.front();
  // Reusing the stored draw makes repeated calls on one day agree. An unreadable value becomes -1,
  // fails the range test and leads to a new draw.
  if (Engine::Prefs::HasKey(P::DailyChallengeRandomIndex)) {
    const int stored = ProfileText::ReadInt(P::DailyChallengeRandomIndex, -1, "ChallengeData.GetNextRandomDailyChallenge");
    if (stored >= 1 && stored <= n) return stored;
    Engine::Log::Error("ChallengeData.GetNextRandomDailyChallenge : stored pick " + std::to_string(stored) +
                       " is no challenge level of " + std::to_string(n) + "; a new one is drawn");
  }
  // The two highest levels are never drawn; with fewer levels than that leaves, any level.
  int low = FIRST_RANDOM_DAILY, high = n - 2;
  // The distribution needs low <= high; with n = 0 the limits become 1 and 1, so the pick is 1.
  if (high < low) low = 1, high = std::max(1, n);
  std::uniform_int_distribution<int> draw(low, high);
  const int pick = draw(dailyRandom());
  Engine::Prefs::SetInt(P::DailyChallengeRandomIndex, pick);
  return pick;
}

}  // namespace DH

// The class-wide names, out of line so that only this file builds the structs behind them.
namespace DH {

// These accessors return references into the shared context, so assigning through one changes the
// value for each ChallengeData that uses that context.
auto ChallengeData::LIFE_BUY_COUNT() -> int& { return DH::Ctx<Tuning>().LIFE_BUY_COUNT; }
auto ChallengeData::LIFE_PRICE() -> int& { return DH::Ctx<Tuning>().LIFE_PRICE; }
auto ChallengeData::LIFE_PRICEADD() -> int& { return DH::Ctx<Tuning>().LIFE_PRICEADD; }
auto ChallengeData::REWARD_DAILY_CHALLENGE_CRYSTALS() -> int& { return DH::Ctx<Tuning>().REWARD_DAILY_CHALLENGE_CRYSTALS; }
auto ChallengeData::CHALLANGE_XP_COEF() -> float& { return DH::Ctx<Tuning>().CHALLANGE_XP_COEF; }
auto ChallengeData::DC_XP_COEF() -> float& { return DH::Ctx<Tuning>().DC_XP_COEF; }
auto ChallengeData::PRELOAD_DAILY_CHALLANGE() -> const std::vector<int>& { return DH::Ctx<Tuning>().PRELOAD_DAILY_CHALLANGE; }
auto ChallengeData::TotalCountOfTry() -> std::vector<int>& { return DH::Ctx<Live>().TotalCountOfTry; }
auto ChallengeData::todayLiveBoughtCount_() -> int& { return DH::Ctx<Live>().todayLiveBoughtCount_; }
auto ChallengeData::dailyRandom() -> std::mt19937& { return DH::Ctx<Live>().dailyRandom; }

}  // namespace DH
