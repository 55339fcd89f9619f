// The player's experience: what AddExperience adds to the XP and the total, and how both are
// kept in stored settings.
#include <gtest/gtest.h>

#include "platform/prefs.h"
#include "progression/experience/ExperienceManager.h"
#include "tests/support/GameFixture.h"

namespace DH::Testing {
namespace {

using Reason = ExperienceManager::REASON_OF_CHANGE;

class ExperienceTest : public GameTest {};

TEST_F(ExperienceTest, ItemsAndReasons) {
  EXPECT_EQ(ExperienceItem(250).ToString(), "250XP");
  EXPECT_EQ(ExperienceItem(7), ExperienceItem(7));
  EXPECT_FALSE(ExperienceItem(7) == ExperienceItem(8));
  const std::pair<Reason, const char*> names[] = {
      {Reason::daily_challenge, "daily_challenge"}, {Reason::challenge, "challenge"}, {Reason::planet, "planet"},
      {Reason::item_id, "item_id"},   {Reason::upgrade, "upgrade"},       {Reason::trophy, "trophy"},
      {Reason::tournament, "tournament"}, {Reason::add_part, "add_part"}, {Reason::dev, "dev"}};
  int value = 0;
  for (const auto& [reason, name] : names) {
    EXPECT_EQ(static_cast<int>(reason), value++) << name;
    EXPECT_STREQ(ExperienceManager::ReasonName(reason), name);
  }
}

TEST_F(ExperienceTest, AGainAddsToTheExperienceAndTheTotalAndIsStored) {
  EXPECT_EQ(ExperienceManager::Experience(), 0);  // a new profile
  EXPECT_EQ(ExperienceManager::ExperienceTotal(), 0);
  ExperienceManager::AddExperience(ExperienceItem(40), "add_part box_base");
  ExperienceManager::AddExperience(ExperienceItem(25), "upgrade wheel_base");
  EXPECT_EQ(ExperienceManager::Experience(), 65);
  EXPECT_EQ(ExperienceManager::ExperienceTotal(), 65);
  EXPECT_EQ(Engine::Prefs::GetInt("Experience", -1), 65);
  EXPECT_EQ(Engine::Prefs::GetInt("ExperienceTotal", -1), 65);
  // A loss larger than the experience changes neither, and the total never goes down.
  ExperienceManager::AddExperience(ExperienceItem(-100), "dev");
  EXPECT_EQ(ExperienceManager::Experience(), 65);
  EXPECT_EQ(ExperienceManager::ExperienceTotal(), 65);
  ExperienceManager::setExperienceTotal(10);
  EXPECT_EQ(ExperienceManager::ExperienceTotal(), 65);
}

TEST_F(ExperienceTest, TheStoredExperienceIsReadOnFirstUse) {
  Engine::Prefs::SetInt("Experience", 120);
  Engine::Prefs::SetInt("ExperienceTotal", 900);
  ExperienceManager::AddExperience(ExperienceItem(5), "trophy");
  EXPECT_EQ(ExperienceManager::Experience(), 125);
  EXPECT_EQ(ExperienceManager::ExperienceTotal(), 905);
  // The next start reads what was stored.
  RestartGame();
  EXPECT_EQ(ExperienceManager::Experience(), 125);
  // A damaged stored value counts as none.
  Engine::Prefs::SetInt("Experience", -30);
  RestartGame();
  EXPECT_EQ(ExperienceManager::Experience(), 0);
}

}  // namespace
}  // namespace DH::Testing
