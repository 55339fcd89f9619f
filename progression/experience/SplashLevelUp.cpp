/*
 * Presents the levels gained between the stored last presented level and the current one, then
 * pays for them. Enabling the dialog runs fill, which gathers rewards and unlocked content for
 * that range and writes the texts. CloseSplash pays from the reward and rewardOrder that fill left
 * behind and stores the current level as presented, so fill has to run before a close for anything
 * to be paid.
 */
#include "progression/experience/SplashLevelUp.h"

#include "core/profile/PrefsPresets.h"
#include "core/profile/ProfileText.h"
#include "economy/CoreDataShop.h"
#include "economy/currency/CurrencyManager.h"
#include "core/state/Level.h"
#include "core/state/LevelInfo.h"
#include "gameplay/modes/GameMode.h"
#include "platform/localization.h"
#include "platform/prefs.h"
#include "progression/experience/ExperienceManager.h"
#include "progression/modes/GameModeChallenges.h"
#include "ui/text/TextPresets.h"

namespace DH {

namespace {
// Only the first occurrence is replaced; a text without the placeholder comes back unchanged.
std::string Replace(std::string text, const std::string& what, const std::string& with) {
  const auto at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

// The separator goes before each item except the first, so an empty list gives an empty text.
std::string Join(const std::vector<std::string>& items, const char* between) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? between : "") + items[i];
  return out;
}
}  // namespace

const std::vector<int>& SplashLevelUp::UnlockablePlanets() {
  using L = Level::LevelName;
  // Built on the first call and shared afterwards; its order is the order of the planets in the
  // unlocked-content line.
  static const std::vector<int> planets = {
      static_cast<int>(L::Tournament), static_cast<int>(L::Earth),     static_cast<int>(L::Mars),
      static_cast<int>(L::PSO318),     static_cast<int>(L::Charon),    static_cast<int>(L::Cyber931),
      static_cast<int>(L::Mercury),    static_cast<int>(L::Pandora),   static_cast<int>(L::Venus),
      static_cast<int>(L::Moon),       static_cast<int>(L::Uranus),    static_cast<int>(L::Neptune),
      static_cast<int>(L::Polaris),    static_cast<int>(L::Steamcraft), static_cast<int>(L::Enceladus),
      static_cast<int>(L::Comet)};
  return planets;
}

// The stored key is the one record of the level presented last: the conversion of owned content
// and a server profile write it too, so it is read each time rather than kept per dialog.
int SplashLevelUp::PrevLevel() {
  return ProfileText::ReadInt(PrefsPresets::SplashLevelUpPrevLevel, ExperienceManager::MIN_LEVEL,
                              "SplashLevelUp.PrevLevel");
}

// Equal levels leave nothing to present. A conversion that reaches level 6 stores 5 as the
// previous level, so the dialog can open for level 6 alone.
bool SplashLevelUp::CanOpenSplash() { return PrevLevel() < ExperienceManager::Level(); }

void SplashLevelUp::Awake() {
  SplashBase::Awake();
  // The dialog starts hidden; activating it later runs OnEnable and with it fill.
  gameObject().SetActive(false);
}

void SplashLevelUp::OnEnable() {
  SplashBase::OnEnable();
  fill();
}

void SplashLevelUp::fill() {
  const int level = ExperienceManager::Level();
  const int prev = PrevLevel();
  if (ShadowTextMesh* t = levelText.get()) t->setText(std::to_string(level));

  // Emptied first, or a second opening would add its rewards to those of the one before.
  reward.clear();
  rewardOrder.clear();
  // The level presented last is left out and the current one included: from 3 to 5, levels 4 and 5
  // are rewarded. With the default reward of 2 crystals each, the sum is 4 crystals.
  for (int n = prev + 1; n <= level; ++n) {
    CurrencyItem r = ExperienceManager::GetRewardForLevel(n);
    auto it = reward.find(r.CurrencyType);
    if (it != reward.end()) {
      it->second.Money += r.Money;
    } else {
      reward.emplace(r.CurrencyType, r);
      rewardOrder.push_back(r.CurrencyType);
    }
  }
  std::vector<std::string> amounts;
  for (CurrencyType c : rewardOrder) amounts.push_back(reward[c].FormattedValue());
  if (ShadowTextMesh* t = infoText.get())
    t->setText(TextPresets::GetFormat("{0} ", TextPresets::REWARD) + Join(amounts, ", "));

  unlockedContent.clear();
  for (int planet : UnlockablePlanets()) {
    auto it = CoreDataShop::AllLevelsInfo().find(static_cast<Level::LevelName>(planet));
    if (it == CoreDataShop::AllLevelsInfo().end() || !it->second) continue;
    const int unlock = it->second->UserLevelUnlocked;
    // Listed only when the range crosses the unlock level: going from 3 to 5, a planet unlocked at
    // 4 or 5 is listed, and one unlocked at 3 is not.
    if (prev < unlock && level >= unlock) unlockedContent.push_back(LevelNameText(planet));
  }
  for (int t = 1; t <= GameModeChallenges::LevelToUnlockTierCount(); ++t) {
    const int unlock = GameModeChallenges::GetLevelToUnlockTier(t);
    if (prev < unlock && level >= unlock)
      unlockedContent.push_back(TextPresets::GetFormat("{0} ", TextPresets::Tier) + std::to_string(t));
  }
  if (ShadowTextMesh* t = unlockedContentText.get()) {
    if (unlockedContent.empty()) {
      t->gameObject().SetActive(false);
    } else {
      // An earlier opening with nothing unlocked may have hidden this line, so it is switched on
      // again.
      t->gameObject().SetActive(true);
      // A planet is named as its card names it, in the player's language.
      std::vector<std::string> shown;
      for (const std::string& item : unlockedContent) {
        const std::string key = "Planet_" + item;
        // An item without a "Planet_" key is shown as it stands.
        shown.push_back(Engine::Localization::HasKey(key) ? TextPresets::Get(key) : item);
      }
      t->setText(Replace(TextPresets::Get(TextPresets::ContentUnlocked), TextPresets::TEXT, Join(shown, ", ")));
    }
  }
}

void SplashLevelUp::menuUIItemClick() {
  // Clicks are ignored while the opening animation runs; without a tween manager the click closes
  // at once.
  if (DOE::DOEOpeningClosing* tm = tweenManager(); tm && tm->IsOpening()) return;
  CloseSplash();
}

void SplashLevelUp::CloseSplash() {
  // Closing a dialog that is already inactive must neither pay nor move the stored level.
  if (!gameObject().activeSelf()) return;
  // Paid and recorded before the close starts: an opener that goes on when the dialog has gone
  // (at once, for a dialog without a closing animation) must find the level already presented.
  for (CurrencyType c : rewardOrder)
    CurrencyManager::AddMoney(reward[c], CurrencyManager::REASON_OF_CHANGE::level_up);
  // Emptied after paying, so another close while the closing animation still runs pays nothing
  // more.
  reward.clear();
  rewardOrder.clear();
  Engine::Prefs::SetInt(PrefsPresets::SplashLevelUpPrevLevel, ExperienceManager::Level());
  Engine::Prefs::RequestSave();
  SplashBase::CloseSplash();
}

}  // namespace DH
