/*
 * Exercises the path from configuration text to typed values: lines are split into keyed
 * parameters, a parameter's text into a dictionary of pairs, and getters convert the stored
 * strings on request. Warnings and exception texts are compared in full or by fragment, so
 * rewording one can fail a test just as a changed result does. The later cases check date range
 * boundaries and follow a level's backdrop settings from a component into the shop data.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/config/ConfigParser.h"
#include "core/config/DateRange.h"
#include "platform/log.h"

using namespace DH;
using Type = ConfigParametr::ConfigParametrType;

TEST(ConfigParserTest, LinesBecomeSimpleOrCompositeParametersAndBadLinesAreSkipped) {
  Engine::Log::Capture cap;
  auto params = ConfigParser::ParseStringToParametrs("Key: a=1; b=2\n\n  Other: a=1  \nKey a=1\nEmpty:\n");
  // Five lines go in and two parameters come out: the blank line, the line without a colon and the
  // key with nothing after it are dropped.
  ASSERT_EQ(params.size(), 2u);
  EXPECT_EQ(params[0].Key, "Key");
  EXPECT_EQ(params[0].Type_, Type::Composite);
  EXPECT_EQ(params[0].GetAllSubKeys(), (std::vector<std::string>{"a", "b"}));
  // A single pair makes the parameter simple, which lets GetIntValue be called without a sub key.
  EXPECT_EQ(params[1].Type_, Type::Simple);
  EXPECT_EQ(params[1].GetIntValue(), 1);
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning,
                           "ConfigParser.ParseStringToParametrs : Error when parsing line (Key a=1) ; Key or parametrs list empty"));
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning, "ConfigParser.ParseStringToParametrs : Error when parsing line (Empty:)"));
  // Pairs are joined with a bare semicolon, so the space after it in the input is not kept.
  EXPECT_EQ(params[0].ToString(), "Key: a=1;b=2");
}

TEST(ConfigParserTest, ACellThatDoesNotSplitEndsTheListAndALaterPairReplaces) {
  Engine::Log::Capture cap;
  auto d = ConfigParser::StringToDictionary(" a=1; b=2; a=3; broken; c=4 ");
  // Reading goes left to right: a is 1, then replaced by 3, and "broken" stops the loop before
  // c=4. Pairs read up to that point are kept.
  EXPECT_EQ(d, (ConfigDictionary{{"a", "3"}, {"b", "2"}}));
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning,
                           "ConfigParser.StringToDictionary : StringToDictionary (a=1; b=2; a=3; broken; c=4) ; Key or parametrs list empty"));
}

TEST(ConfigParserTest, Getters) {
  ConfigParametr p("Shop", {{"price", "120"}, {"iap", "iAP"}, {"tr", "trophy"}, {"cd", "candy"}, {"f", "0.25"},
                            {"bad", "x1"}, {"arr", " 1, 2 ,3 "}, {"arrBad", "1, x ,3"}});
  EXPECT_EQ(p.GetIntValue("price"), 120);
  EXPECT_EQ(p.GetIntValue("bad", 7), 7);
  // The default covers both an unreadable value and an absent key; without one, both throw.
  EXPECT_EQ(p.GetIntValue("missing", 5), 5);
  EXPECT_THROW(p.GetIntValue("bad"), std::runtime_error);
  EXPECT_THROW(p.GetIntValue("missing"), std::runtime_error);
  EXPECT_FLOAT_EQ(p.GetFloatValue("f"), 0.25f);
  EXPECT_FLOAT_EQ(p.GetFloatValue("missing", 2.5f), 2.5f);
  EXPECT_EQ(p.GetStringValue("missing", "d"), "d");

  EXPECT_EQ(p.GetPriceValue("price"), 120);
  EXPECT_EQ(p.GetPriceValue("iap"), -10);
  EXPECT_EQ(p.GetPriceValue("tr"), -1);
  EXPECT_EQ(p.GetPriceValue("cd"), -1);
  EXPECT_THROW(p.GetPriceValue("bad"), std::runtime_error);
  EXPECT_EQ(p.GetPriceValue("tr", 9), 9) << "with a default, trophy gives the default";
  // Candy stays -1 even when a default is passed, unlike trophy, so the two words only look alike
  // without a default.
  EXPECT_EQ(p.GetPriceValue("cd", 9), -1);
  EXPECT_EQ(p.GetPriceValue("missing", 9), 9);

  EXPECT_EQ(p.GetIntArray("arr"), (std::vector<int>{1, 2, 3}));
  try {
    p.GetIntArray("arrBad");
    FAIL();
  } catch (const std::runtime_error& e) {
    // The message shows the text with its spaces removed, and the index counts from zero, so x is
    // at 1.
    EXPECT_STREQ(e.what(), "Value of 'arrBad' is not in the correct format. arrayText : 1,x,3, index : 1, textValues : ['1', 'x', '3']");
  }
  try {
    p.GetStringValue();
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Attempt to get single value of composite parameter");
  }
}

TEST(DateRangeTest, DayCountRunsFromMidnightToTheLastMillisecond) {
  using Engine::DateTime;
  // The 15:00 start is widened to its whole day: with a count of 1 the range ends at 23:59:59.999
  // on 10 March.
  DateRange r(DateTime(2026, 3, 10, 15, 0, 0), 1);
  EXPECT_TRUE(r.ConstainsDate(DateTime(2026, 3, 10, 0, 0, 0)));
  EXPECT_TRUE(r.ConstainsDate(DateTime(2026, 3, 10, 23, 59, 59, 999)));
  EXPECT_FALSE(r.ConstainsDate(DateTime(2026, 3, 11, 0, 0, 0)));
  EXPECT_FALSE(r.ConstainsDate(DateTime(2026, 3, 9, 23, 59, 59, 999)));
  // Two explicit dates keep their times of day, and the end itself is inside the range.
  DateRange exact(DateTime(2026, 1, 1, 12, 0, 0), DateTime(2026, 1, 1, 13, 0, 0));
  EXPECT_TRUE(exact.ConstainsDate(DateTime(2026, 1, 1, 13, 0, 0)));
  EXPECT_FALSE(exact.ConstainsDate(DateTime(2026, 1, 1, 11, 59, 59)));
}

#include "core/config/LevelConfigurations.h"
#include "economy/CoreDataShop.h"
#include "gameplay/level/LevelConfig.h"
#include "gameplay/level/LevelInitial.h"
#include "support/GameFixture.h"

class LevelConfigurationsTest : public DH::Testing::GameTest {};

TEST_F(LevelConfigurationsTest, TheLevelInitialiserKeepsItsBackdropRecord) {
  Engine::GameObject* go = Engine::CreateGameObject("level");
  // The object stays inactive until the config is filled in and attached, so activation finds
  // complete data.
  go->SetActive(false);
  auto* config = go->AddComponent<LevelConfig>();
  config->IdSkySlicedSprite = 11;
  config->IdMd3Sprite = 37;
  config->BgSpriteCollectrion = std::make_shared<Engine::SpriteCollection>("bg_mars");
  go->AddComponent<LevelInitial>()->config = Engine::Ref<LevelConfig>(config);
  go->SetActive(true);
  ASSERT_TRUE(CoreDataShop::LevelConfig());
  EXPECT_EQ(CoreDataShop::LevelConfig()->IdSkySlicedSprite, 11);
  EXPECT_EQ(CoreDataShop::LevelConfig()->IdMd3Sprite, 37);
  EXPECT_EQ(CoreDataShop::LevelConfig()->BgSpriteCollectionData, config->BgSpriteCollectrion);
}
