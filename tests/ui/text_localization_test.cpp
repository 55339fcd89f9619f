// The localization package, the text keys and the language switch.
#include <gtest/gtest.h>

#include "platform/context.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "support/GameFixture.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"

using Engine::LanguageCode;
using Engine::Localization;

namespace {

// Exercises the path from a language sheet to a shown text: Localization loads sheets and switches
// language, TextPresets looks up keys and builds formats, and TextFormatter and ShadowTextMesh use
// the results. Each test starts in English, set by SetUp, and then switches as it needs. The
// loaded language, the stored setting and the registered handlers are shared state, so the order
// of switches, lookups and resets within a test matters.
class TextLocalizationTest : public DH::Testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ASSERT_TRUE(Localization::SetLanguage(LanguageCode::EN));
  }
};

// Being a component as well as a listener, it can sit on an active or an inactive object, which
// decides whether a switch reaches it. The codes are kept in order, so a repeated notification
// would show.
struct Listener : Engine::Component, Engine::ILanguageListener {
  std::vector<LanguageCode> heard;
  void ChangedLanguage(LanguageCode code) override { heard.push_back(code); }
};

// Two keys are enough here: one ordinary text and one time unit, because the font marker is
// treated differently for the two.
const char* kKoreanSheet = R"({"language": "KO", "texts": {"BUY": "KO-BUY", "TEXT_FORMATTER_S": "s"}})";
const char* kJapaneseSheet = R"({"language": "JA", "texts": {"BUY": "JA-BUY", "TEXT_FORMATTER_S": "s"}})";

}  // namespace

TEST_F(TextLocalizationTest, EnglishSheetHasATextForEveryKey) {
  Engine::Log::Capture cap;
  std::vector<std::string> missing;
  for (const std::string& key : TextPresets::AllKeys())
    if (!Localization::HasKey(key)) missing.push_back(key);
  EXPECT_TRUE(missing.empty()) << "first missing: " << (missing.empty() ? "" : missing.front());
  // Guards the loop above, which would also pass on an empty key list.
  EXPECT_GT(TextPresets::AllKeys().size(), 470u);
  // Keys that differ from their field names resolve through the key.
  EXPECT_STREQ(TextPresets::Stop_ads, "Stop_ADS");
  EXPECT_STREQ(TextPresets::GOOD_JOB, "GOOD_JOB!");
  EXPECT_STREQ(TextPresets::Description_of_challenge, "Description_of_");
  EXPECT_EQ(TextPresets::Get(TextPresets::LOW), "Low");
  // The lookup above must not have ended in the missing-key path, which logs a warning.
  EXPECT_EQ(cap.Count(Engine::LogLevel::Warning, "Localization"), 0);
}

TEST_F(TextLocalizationTest, MissingKeyShowsPlaceholderAndWarnsOncePerKey) {
  Engine::Log::Capture cap;
  EXPECT_EQ(TextPresets::Get("No_such_key"), "#No_such_key#");
  // The second lookup still returns the placeholder but adds no warning; the count below stays at
  // 1.
  EXPECT_EQ(TextPresets::Get("No_such_key"), "#No_such_key#");
  EXPECT_EQ(Localization::Get("Other_missing"), "#Other_missing#");
  EXPECT_EQ(cap.Count(Engine::LogLevel::Warning, "No_such_key"), 1);
  EXPECT_EQ(cap.Count(Engine::LogLevel::Warning, "Other_missing"), 1);
  // Still once after a language switch.
  ASSERT_TRUE(Localization::SetLanguage(LanguageCode::DE));
  EXPECT_EQ(TextPresets::Get("No_such_key"), "#No_such_key#");
  EXPECT_EQ(cap.Count(Engine::LogLevel::Warning, "No_such_key"), 1);
}

TEST_F(TextLocalizationTest, SwitchCallsHandlersAndNotifiesActiveListeners) {
  std::vector<LanguageCode> calls;
  // The handler holds a reference to the local vector, so it has to be removed before the test
  // ends.
  int id = Localization::AddHandler([&](LanguageCode c) { calls.push_back(c); });
  ASSERT_EQ(calls, std::vector<LanguageCode>{LanguageCode::EN});  // at registration: a language is loaded

  auto* active = Engine::CreateGameObject("active")->AddComponent<Listener>();
  Engine::GameObject* hidden = Engine::CreateGameObject("hidden");
  auto* inactive = hidden->AddComponent<Listener>();
  // Deactivated before the switch, so this listener must hear nothing, not even a late call.
  hidden->SetActive(false);

  ASSERT_TRUE(Localization::SetLanguage(LanguageCode::DE));
  EXPECT_EQ(calls.back(), LanguageCode::DE);
  EXPECT_EQ(active->heard, std::vector<LanguageCode>{LanguageCode::DE});
  EXPECT_TRUE(inactive->heard.empty());
  EXPECT_EQ(TextPresets::Get(TextPresets::BUY), "Kaufen");
  // A key the German sheet lacks falls back to English.
  EXPECT_EQ(TextPresets::Get(TextPresets::PART_Spoiler), "Spoiler");

  Localization::RemoveHandler(id);
  Engine::Log::Capture cap;
  EXPECT_FALSE(Localization::SetLanguage(LanguageCode::RU));  // no sheet: refused, nothing changes
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "RU"));
  EXPECT_EQ(Localization::CurrentLanguage(), LanguageCode::DE);
  // One call at registration and one for German; the refused switch adds none.
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(TextLocalizationTest, TimeFormatsFollowTheLanguage) {
  // 3725 s is 1 h 2 m 5 s, and the seconds are dropped as a third unit. The same value is
  // formatted again after the switch, so only the unit names may differ.
  EXPECT_EQ(TextFormatter::FormatTimeHhmmss(3725.f), "01h 02m");
  ASSERT_TRUE(Localization::SetLanguage(LanguageCode::DE));
  EXPECT_EQ(TextFormatter::FormatTimeHhmmss(3725.f), "01Std 02Min");
  EXPECT_EQ(TextPresets::text_formatter_stopwatcher_minutes(), "{0:D2}Min {1:D2}.{2:D1}s");
}

TEST_F(TextLocalizationTest, MarkerForKoreanJapaneseAndChinese) {
  const std::string marker = "\u2460";
  // Loading a sheet only makes the language available; English stays current until SetLanguage, as
  // the next two checks show.
  ASSERT_TRUE(Localization::LoadSheet(LanguageCode::KO, kKoreanSheet));
  ASSERT_TRUE(Localization::LoadSheet(LanguageCode::JA, kJapaneseSheet));
  EXPECT_FALSE(TextPresets::isChineseJapaneseKoreanLanguages());
  EXPECT_EQ(TextPresets::Get(TextPresets::BUY), "Buy");

  ASSERT_TRUE(Localization::SetLanguage(LanguageCode::JA));
  EXPECT_TRUE(TextPresets::isChineseJapaneseKoreanLanguages());
  EXPECT_EQ(TextPresets::Get(TextPresets::BUY), marker + "JA-BUY");
  // The way to get the translated text without the marker that Get puts in front.
  EXPECT_EQ(TextPresets::GetWithoutFont(TextPresets::BUY), "JA-BUY");
  EXPECT_EQ(TextPresets::text_formatter_just_seconds(), "{0:D2}s");  // no marker in Japanese formats
  // The marker stands once, at the front of the composed text.
  EXPECT_EQ(TextPresets::GetFormat("{0}!", TextPresets::BUY), marker + "JA-BUY!");

  ASSERT_TRUE(Localization::SetLanguage(LanguageCode::KO));
  EXPECT_EQ(TextPresets::Get(TextPresets::BUY), marker + "KO-BUY");
  EXPECT_EQ(TextPresets::text_formatter_just_seconds(), marker + "{0:D2}s");
  // The marker comes in with the Korean format and passes through the formatter unchanged.
  EXPECT_EQ(TextFormatter::FormatTimeHhmmss(7.f), marker + "07s");

  ASSERT_TRUE(Localization::SetLanguage(LanguageCode::EN));
  EXPECT_FALSE(TextPresets::isChineseJapaneseKoreanLanguages());
  EXPECT_EQ(TextPresets::Get(TextPresets::BUY), "Buy");
}

TEST_F(TextLocalizationTest, PlaceholdersAndComposedTexts) {
  std::string t = TextPresets::Get(TextPresets::TIME_N);
  // Checked first because replace throws when given npos as its position.
  ASSERT_NE(t.find(TextPresets::NUM), std::string::npos);
  // The length 3 is that of the NUM placeholder; if the placeholder changes length, this number
  // has to change with it.
  t.replace(t.find(TextPresets::NUM), 3, TextFormatter::FormatTimeForStopwatcher(65.25));
  EXPECT_EQ(t, "Time: 01m 05.2s");
  std::string parts = TextPresets::Get(TextPresets::You_use_wrong_parts);
  ASSERT_NE(parts.find(TextPresets::TEXT), std::string::npos);
  // The arguments after the format are keys and are translated before they are filled in.
  EXPECT_EQ(TextPresets::GetFormat("{0}: {1}/{2}", TextPresets::Progress, TextPresets::Tier, TextPresets::OK),
            "Progress: Tier/OK");
  // D2 pads 7 to "07", and the colour codes pass through because only braces are special to the
  // formatter.
  EXPECT_EQ(TextFormatter::FormatArgs("^CFFE702FF{0}^CFFFFFFFF {1:D2}", std::string("5"), 7), "^CFFE702FF5^CFFFFFFFF 07");
  // Doubled braces become single ones, so the middle reads as "{", argument 0, "}". Index 3 has no
  // argument and stays as typed instead of failing.
  EXPECT_EQ(TextFormatter::FormatArgs("{{{0}}} {3}", 1), "{1} {3}");
  EXPECT_EQ(TextPresets::PartPropertiesName().at(204), "Durability");
  EXPECT_EQ(TextPresets::HintForEndLevel_Fuel().size(), 8u);
  EXPECT_EQ(TextPresets::HintForEndLevel_Pilotdown().size(), 7u);
}

TEST_F(TextLocalizationTest, ShadowTextMeshLocalizesAndFollowsSwitches) {
  rt().BeginBuild();  // fields are set before the component wakes, as a template sets them
  Engine::GameObject* go = Engine::CreateGameObject("label");
  auto* mesh = go->AddComponent<Engine::TextMesh>();
  auto* shadow = go->AddComponent<ShadowTextMesh>();
  shadow->mainMesh = Engine::Ref(mesh);
  shadow->keyValue = TextPresets::BUY;
  rt().EndBuild();
  // One frame lets the component wake, translate its key and create the shadow that the following
  // checks read.
  rt().RunFrames(1);
  EXPECT_EQ(shadow->text(), "Buy");
  // The shadow is dereferenced from here on, so a missing one has to end the test.
  ASSERT_NE(shadow->ShadowMesh(), nullptr);
  EXPECT_EQ(shadow->ShadowMesh()->text(), "Buy");
  EXPECT_EQ(shadow->ShadowMesh()->gameObject().name(), "shadow");
  EXPECT_EQ(shadow->ShadowMesh()->color(), DH::ColorPresets::TEXT_SHADOW_COLOR);
  EXPECT_EQ(shadow->ShadowMesh()->transform().localPosition(), ShadowTextMesh::SHADOW_POSITION);

  ASSERT_TRUE(Localization::SetLanguage(LanguageCode::DE));
  // No frame is run after the switch: the main text and its shadow must both be updated within
  // SetLanguage.
  EXPECT_EQ(shadow->text(), "Kaufen");
  EXPECT_EQ(shadow->ShadowMesh()->text(), "Kaufen");

  // The colour passed here goes to the main mesh only; the shadow takes the new characters and
  // keeps its own colour.
  shadow->setText("12", DH::ColorPresets::GOLD);
  EXPECT_EQ(shadow->ShadowMesh()->text(), "12");
  EXPECT_EQ(mesh->color(), DH::ColorPresets::GOLD);
  EXPECT_EQ(shadow->ShadowMesh()->color(), DH::ColorPresets::TEXT_SHADOW_COLOR);

  Engine::Log::Capture cap;
  Engine::GameObject* bare = Engine::CreateGameObject("bare");
  bare->AddComponent<Engine::TextMesh>()->SetText("as typed");
  // Neither a key nor needToTranslate = false is set, so the component reports the object by name
  // and leaves the typed text in place.
  auto* noKey = bare->AddComponent<ShadowTextMesh>();
  rt().RunFrames(1);
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "Please set the KeyValue that should be used for this TextMesh (bare)"));
  EXPECT_EQ(noKey->text(), "as typed");
}

TEST_F(TextLocalizationTest, ConfiguratorSizesAndColours) {
  Engine::GameObject* go = Engine::CreateGameObject("t");
  auto* mesh = go->AddComponent<Engine::TextMesh>();
  // A starting colour other than white, so that a configurator painting the text white would be
  // noticed below.
  mesh->SetColor(DH::ColorPresets::MAGENTA);
  auto* conf = go->AddComponent<TextMeshConfigurator>();
  rt().RunFrames(1);
  EXPECT_GE(mesh->maxChars(), TextMeshConfigurator::MAX_CHARS);
  conf->textSize = TextMeshConfigurator::TextSize::Per0;
  conf->textColor = TextMeshConfigurator::TextColor::White;
  // Changed fields take effect when a frame runs, not on assignment, so each change here is
  // followed by one.
  rt().RunFrames(1);
  // The smallest size still leaves a scale of 0.01, not zero.
  EXPECT_FLOAT_EQ(mesh->scale().x, 0.01f);
  EXPECT_EQ(mesh->color(), DH::ColorPresets::MAGENTA);  // white leaves the colour alone
  conf->textColor = TextMeshConfigurator::TextColor::Gold;
  rt().RunFrames(1);
  EXPECT_EQ(mesh->color(), DH::ColorPresets::GOLD);
}

TEST_F(TextLocalizationTest, ChosenLanguageIsLoadedOnTheNextStart) {
  ASSERT_TRUE(Localization::SetLanguage(LanguageCode::DE));
  EXPECT_EQ(Engine::Prefs::GetString(Localization::kStoredLanguageKey), "DE");
  // A restart: the package forgets everything but the stored settings.
  Localization::ResetForTests();
  DH::GameContext::Current().Reset<TextPresets::Live>();
  // Has to come before the first Get, because that lookup loads the stored language by itself.
  EXPECT_FALSE(Localization::IsLoaded());
  EXPECT_EQ(TextPresets::Get(TextPresets::YES), "Ja");
  EXPECT_EQ(Localization::CurrentLanguage(), LanguageCode::DE);
  EXPECT_EQ(TextPresets::text_formatter_just_seconds(), "{0:D2}s");  // the handler ran on the first load
  EXPECT_STREQ(Engine::ToString(LanguageCode::ZH_CN), "ZH_CN");
  // Parsing accepts lower case and a hyphen, although ToString writes upper case and an
  // underscore.
  EXPECT_EQ(Engine::ParseLanguageCode("pt-br"), LanguageCode::PT_BR);
  EXPECT_EQ(Engine::LanguageCodeForSystemLanguage("ChineseSimplified"), LanguageCode::ZH_CN);
  // An unknown system language falls back to English.
  EXPECT_EQ(Engine::LanguageCodeForSystemLanguage("Klingon"), LanguageCode::EN);
}

// A text with inline colour codes: the main text takes the colours, its shadow stays one colour
// and covers the same characters, across every way the text is set.
TEST_F(TextLocalizationTest, ShadowOfAColouredTextIsDrawnInTheShadowColour) {
  rt().BeginBuild();
  Engine::GameObject* go = Engine::CreateGameObject("coloured");
  auto* mesh = go->AddComponent<Engine::TextMesh>();
  // Turns on the reading of ^C codes in the main mesh; without it they would be shown as plain
  // characters.
  mesh->SetInlineStyling(true);
  auto* shadow = go->AddComponent<ShadowTextMesh>();
  shadow->mainMesh = Engine::Ref(mesh);
  shadow->needToTranslate = false;
  rt().EndBuild();
  rt().RunFrames(1);

  // Run after each way of setting the text. The shadow must hold the characters without the codes,
  // have no run with a colour of its own and be as wide as the main text. A failed ASSERT leaves
  // only this lambda, and the test goes on.
  auto checkShadow = [&](const std::string& shown) {
    Engine::TextMesh* s = shadow->ShadowMesh();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->text(), shown);
    EXPECT_EQ(s->color(), DH::ColorPresets::TEXT_SHADOW_COLOR);
    const Engine::TextLayout& layout = s->layout();
    // With no lines the loop below would check nothing and pass.
    ASSERT_FALSE(layout.lines.empty());
    for (const Engine::TextLine& line : layout.lines)
      for (const Engine::TextRun& run : line.runs) EXPECT_FALSE(run.coded) << "run '" << run.text << "' takes a colour code";
    // The shadow lies under the text it shadows: the same width.
    EXPECT_NEAR(layout.width, mesh->layout().width, 1e-3f);
  };
  shadow->setText("^CFFE702FF42%^CFFFFFFFF done");
  checkShadow("42% done");
  // Shows that the codes were removed for the shadow alone: at least one run of the main text must
  // still take its colour from a code.
  bool mainCoded = false;
  for (const Engine::TextLine& line : mesh->layout().lines)
    for (const Engine::TextRun& run : line.runs) mainCoded = mainCoded || run.coded;
  EXPECT_TRUE(mainCoded);
  shadow->setText("^CFF0000FFRed", DH::ColorPresets::GOLD);
  checkShadow("Red");
  mesh->SetText("^C00FF00FFkept");
  // Setting the mesh directly goes past setText, so the shadow is brought up to date by this call.
  shadow->creatShadow();
  checkShadow("kept");

  // A text that shows its codes as typed has a shadow of the same characters.
  mesh->SetInlineStyling(false);
  // The shadow already exists when styling is switched off, so whether codes are removed has to
  // follow the mesh's present setting, not the one at creation.
  shadow->setText("^CFF0000FFas typed");
  EXPECT_EQ(shadow->ShadowMesh()->text(), "^CFF0000FFas typed");
}
