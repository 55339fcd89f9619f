// The flag of the current language: each language code's sprite, the three Portuguese codes on
// one flag, and a language without a flag keeping the sprite it had, with the error line.
#include <gtest/gtest.h>

#include "menu/RateMe.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "support/GameFixture.h"

using namespace DH;

namespace {

class LocalisationFlagTest : public Testing::GameTest {};

TEST_F(LocalisationFlagTest, EachLanguageCodeHasItsFlagAndPortugueseSharesOne) {
  struct Case {
    const char* code;
    int sprite;
  };
  const std::vector<Case> cases{{"RU", 71}, {"DE", 69}, {"FR", 70},    {"BR", 68},  {"PT", 68},  {"PT_BR", 68},
                                {"ES", 67}, {"EN", 72}, {"IT", 78},    {"ZH_CN", 125}, {"JA", 126}, {"KO", 127},
                                {"N", -1},  {"XX", -1}, {"", -1}};
  for (const Case& c : cases) EXPECT_EQ(LocalisationFlag::FlagOf(c.code), c.sprite) << c.code;
}

TEST_F(LocalisationFlagTest, AnEnabledFlagShowsTheCurrentLanguageAndKeepsItsSpriteWithoutOne) {
  auto sheet = std::make_shared<Engine::SpriteCollection>("flags");
  Engine::GameObject* go = Engine::CreateGameObject("Flag");
  go->SetActive(false);
  auto* sprite = go->AddComponent<Engine::SpriteRenderer>();
  sprite->SetSprite(sheet, 5);
  auto* flag = go->AddComponent<LocalisationFlag>();
  flag->flagSprite = Engine::Ref(sprite);
  flag->flagSheet = sheet;
  ASSERT_TRUE(Engine::Localization::SetLanguage(Engine::LanguageCode::DE));
  go->SetActive(true);
  EXPECT_EQ(sprite->spriteId(), 69);

  go->SetActive(false);
  sprite->SetSprite(sheet, 5);
  Engine::Log::Capture cap;
  Engine::Localization::ResetForTests();  // no language at all
  go->SetActive(true);
  EXPECT_EQ(sprite->spriteId(), 5) << "no flag: the sprite stays";
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "LocalisationFlag.OnEnable : No flag for language with code N"));
}

}  // namespace
