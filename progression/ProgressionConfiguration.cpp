// Progression's part of the configuration and of the built-in content: the trophy tasks and
// trophies read from "DataStorage/Trophy", and the configuration's experience table, challenge
// tiers, the challenges' coefficients and the tournament switch.
#include "progression/ProgressionConfiguration.h"

#include <string>
#include <vector>

#include "core/config/AssetRecords.h"
#include "core/config/ConfigDataPacket.h"
#include "core/config/ConfigSections.h"
#include "core/config/CoreDataAssetLoader.h"
#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"
#include "progression/experience/ExperienceManager.h"
#include "progression/modes/ChallengeData.h"
#include "progression/modes/GameModeChallenges.h"
#include "progression/trophies/TrophyData.h"

namespace DH {

// The readers of the trophy records; a namespace of their own, since the folder's files share
// one unit.
namespace TrophyRecords {

using namespace AssetRecords;

void loadTrophyTaskTable() {
  loadFolder(
      "DataStorage/Trophy/Task", "loadTrophyTaskAsset", [] { CoreDataShop::AllTrophyTask().clear(); },
      [](const json& d) {
        if (!isKind(d, "Template")) return false;
        // The task is the template's component of a task kind; a template without one is skipped.
        for (const std::string& kind : BaseTrophyTask::KindNames()) {
          auto it = d.find(kind);
          if (it == d.end()) continue;
          auto task = BaseTrophyTask::FromTemplate(kind, *it);
          if (!task) return false;
          CoreDataShop::AllTrophyTask().emplace(task->ID, task);
          return true;
        }
        return true;
      });
}

void loadTrophyPackTable() {
  loadFolder(
      "DataStorage/Trophy/Pack", "loadTrophyPackAsset", [] { CoreDataShop::AllTrophies().clear(); },
      [](const json& d) {
        if (!isKind(d, "TrophyData")) return false;
        auto trophy = TrophyData::FromAsset(d);
        if (!trophy) return false;
        CoreDataShop::AllTrophies().emplace(trophy->ID, trophy);
        return true;
      });
}

}  // namespace TrophyRecords

void RegisterProgressionConfiguration() {
  using S = ConfigSections::Section;
  using P = ConfigDataPacket;
  constexpr const char* owner = "progression";
  CoreDataAssetLoader::RegisterTable(CoreDataAssetLoader::Table::TrophyTask, owner, TrophyRecords::loadTrophyTaskTable);
  CoreDataAssetLoader::RegisterTable(CoreDataAssetLoader::Table::TrophyPack, owner, TrophyRecords::loadTrophyPackTable);

  // Experience: rewards first, then the table, which re-evaluates the level.
  ConfigSections::Register(S::Experience, 1, owner, [](const P& p) {
    if (!p.Experience) return;
    std::vector<int> steps;
    std::vector<CurrencyItem> rewards;
    for (const auto& e : *p.Experience) {
      steps.push_back(e.experienceToLevel);
      rewards.push_back(e.reward->ToCurrencyItem());
    }
    ExperienceManager::setRewardForLevel(rewards);
    ExperienceManager::setLevelsDestinations(steps);
  });
  ConfigSections::Register(S::Challenges, 1, owner, [](const P& p) {
    if (!p.Challenges) return;
    ChallengeData& moon = CoreData::GameModes::Moon().ChallengeData();
    GameModeChallenges::setLevelToUnlockTier(std::vector<int>(p.Challenges->size(), 0));
    for (const auto& c : *p.Challenges) {
      GameModeChallenges::SetLevelToUnlockTier(c.tierNumber, c.userLevelUnlocked);
      moon.SetRewardOfTier(c.tierNumber, c.reward->count);
    }
  });
  // The challenges' experience coefficient, last of the in-game coefficients.
  ConfigSections::Register(S::IngameCoeff, 13, owner, [](const P& p) {
    ConfigSections::Keep(ChallengeData::CHALLANGE_XP_COEF(), p.IngameCoeff.game_challenge_xp_coef);
  });
  ConfigSections::Register(S::IngameParam, 5, owner, [](const P& p) {
    ConfigSections::Keep(GameModeTournament::IsEnable(), p.IngameParam.tournament_enable_android);
  });
  // Daily challenge: the challenge data's values, then the moon mode's maximum of attempts
  // through the data's setter, which stores it.
  ConfigSections::Register(S::DailyChallange, 1, owner, [](const P& p) {
    const auto& d = p.DailyChallange;
    ConfigSections::Keep(ChallengeData::DC_XP_COEF(), d.dc_xp_coef);
    ConfigSections::Keep(ChallengeData::REWARD_DAILY_CHALLENGE_CRYSTALS(), d.dc_reward);
    ConfigSections::Keep(ChallengeData::LIFE_PRICEADD(), d.dc_life_priceadd);
    ConfigSections::Keep(ChallengeData::LIFE_PRICE(), d.dc_life_price);
    if (d.dc_maxlives) CoreData::GameModes::Moon().ChallengeData().setMaxAttempts(*d.dc_maxlives);
  });
}

}  // namespace DH
