// Number, currency and time formats.
#include <gtest/gtest.h>

#include "platform/localization.h"
#include "support/GameFixture.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"

using DH::CurrencyType;

namespace {
// Checks the texts TextFormatter makes from numbers, currencies, durations and colours, and the
// floats it parses back. Mostly these are tables of input and exact output, with the input printed
// on failure. The unit letters in times depend on the current language, so SetUp loads English
// first; if that fails, the test body does not run.
class TextFormatterTest : public DH::Testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(Engine::Localization::SetLanguage(Engine::LanguageCode::EN));
  }
};
// Written as escapes so the expected strings do not depend on the encoding of this source file.
const std::string kCoin = "\u2030", kCrystal = "\u0152";
}  // namespace

TEST_F(TextFormatterTest, Numbers) {
  struct Case {
    int in;
    const char* out;
  };
  // Digits are grouped in threes from the right, and a minus sign takes no part in the grouping.
  // The last case is the smallest int, which cannot be negated within int; it is spelled as a
  // subtraction because 2147483648 alone does not fit an int.
  for (const Case& c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1 000"}, Case{-1234, "-1 234"},
                        Case{-1500, "-1 500"}, Case{1234567, "1 234 567"}, Case{-999999, "-999 999"},
                        Case{2147483647, "2 147 483 647"}, Case{-2147483647 - 1, "-2 147 483 648"}})
    EXPECT_EQ(TextFormatter::FormatNumber(c.in), c.out) << c.in;
}

TEST_F(TextFormatterTest, Currency) {
  // FormatCurrency drops the sign, while FormatCoins below keeps it.
  EXPECT_EQ(TextFormatter::FormatCurrency(-500, CurrencyType::COINS), "500" + kCoin);
  EXPECT_EQ(TextFormatter::FormatCurrency(12500, CurrencyType::CRYSTALS), "12 500" + kCrystal);
  EXPECT_EQ(TextFormatter::FormatCurrency(7, CurrencyType::TOKENS), "7");
  EXPECT_EQ(TextFormatter::FormatCurrency(7, CurrencyType::TICKET), "7");
  EXPECT_EQ(TextFormatter::FormatCoins(-2000), "-2 000" + kCoin);
  EXPECT_EQ(TextFormatter::FormatType(CurrencyType::CANDY), "");
  EXPECT_EQ(TextFormatter::FormatType(CurrencyType::CRYSTALS), kCrystal);
  struct Item {
    int Money;
    DH::CurrencyType CurrencyType;
  };
  EXPECT_EQ(TextFormatter::FormatCurrency(Item{1000, CurrencyType::COINS}), "1 000" + kCoin);
}

TEST_F(TextFormatterTest, TwoUnitTimes) {
  struct Case {
    double seconds;
    const char* out;
  };
  // At most two units are shown and the rest is cut, not rounded: 90061 s is 1 d 1 h 1 m 1 s and
  // gives "01d 01h". Only a value a hair below a whole second moves up, as 59.9996 does.
  for (const Case& c : {Case{0, "00s"}, Case{9.4, "09s"}, Case{59.9996, "01m 00s"}, Case{61, "01m 01s"},
                        Case{3725, "01h 02m"}, Case{90061, "01d 01h"},
                        Case{86400 + 5 * 3600 + 59 * 60 + 59, "01d 05h"}, Case{12 * 86400, "12d 00h"}})
    EXPECT_EQ(TextFormatter::FormatTimeHhmmss(Engine::TimeSpan::FromSeconds(c.seconds)), c.out) << c.seconds;
  EXPECT_EQ(TextFormatter::FormatTimeHhmmss(59.9996f), "01m 00s");
  EXPECT_EQ(TextFormatter::FormatTimeForSpecailEvent(Engine::TimeSpan::FromSeconds(90061)), "01d 01h");
}

TEST_F(TextFormatterTest, Stopwatch) {
  struct Case {
    double seconds;
    const char* out;
  };
  // Tenths are cut, so 59.99 stays "59.9s", and whole hours are dropped: 3725.46 s is 1 h 2 m 5.46
  // s and shows "02m 05.4s".
  for (const Case& c : {Case{0, "00.0s"}, Case{5.29, "05.2s"}, Case{65.25, "01m 05.2s"}, Case{3600, "00.0s"},
                        Case{3725.46, "02m 05.4s"}, Case{59.99, "59.9s"}})
    EXPECT_EQ(TextFormatter::FormatTimeForStopwatcher(c.seconds), c.out) << c.seconds;
}

TEST_F(TextFormatterTest, ParsingAndColours) {
  EXPECT_FLOAT_EQ(*TextFormatter::ConvertStringToFloat("2,5"), 2.5f);
  EXPECT_FLOAT_EQ(*TextFormatter::ConvertStringToFloat("-0.25"), -0.25f);
  EXPECT_FLOAT_EQ(*TextFormatter::ConvertStringToFloat(" 3 "), 3.f);
  // A comma counts as a decimal separator, not as grouping, so "1,000.5" has two of them and is
  // refused.
  for (const char* bad : {"1,000.5", "", "abc", "1.2.3", "5x"})
    EXPECT_FALSE(TextFormatter::ConvertStringToFloat(bad).has_value()) << bad;
  EXPECT_EQ(TextFormatter::FormatColorToHex(TextFormatter::Color32{255, 231, 2, 255}), "FFE702FF");
  EXPECT_EQ(TextFormatter::FormatColorToHex(Engine::Color{0, 0, 0, 76 / 255.f}), "0000004C");
}
