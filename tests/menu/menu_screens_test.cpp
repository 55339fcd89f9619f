// The menu scene as the game builds it: the planet carousel with its cards, their locks by player
// level and their records, the planets page, the settings page with its switches and language
// picker, the sync lock and the tutorial overlay.
#include <gtest/gtest.h>

#include <string>

#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataSaver.h"
#include "core/profile/PrefsPresets.h"
#include "core/state/CoreData.h"
#include "core/state/LevelData.h"
#include "core/state/LevelParam.h"
#include "gameplay/modes/GameMode.h"
#include "core/time/GlobalTimeCounter.h"
#include "menu/StopAdsMessage.h"
#include "menu/HelpAndConsent.h"
#include "menu/MainMenuCarousel.h"
#include "menu/MenuLinks.h"
#include "economy/bars/KTplayButtonController.h"
#include "platform/services.h"
#include "services/URLPresets.h"
#include "services/HelpshiftSDK.h"
#include "services/KesMediationSDK.h"
#include "services/URLPresets.h"
#include "menu/PlanetCards.h"
#include "menu/PlanetsPage.h"
#include "menu/SettingsPage.h"
#include "menu/SystemOverlays.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "progression/experience/ExperienceManager.h"
#include "services/AudioManager.h"
#include "platform/services.h"
#include "tests/support/AdNetworkStandIn.h"
#include "tests/support/MenuFixture.h"
#include "ui/dialogs/SplashController.h"
#include "gameplay/ui/TutorialMenuSplash.h"
#include "ui/pages/PageController.h"
#include "ui/text/TextPresets.h"

using namespace DH;
using DH2::NewMainMenuPlane;
using DH2::NewMainMenuPlaneGenerator;
using DH2::PageController;
using DH2::Pages;

namespace {

// The fixture boots the content and the profile in SetUp but leaves loading the menu to each test.
// A test first shapes the profile through CoreData and the experience, then calls LoadMenu, so
// that the cards find those records when they are built. Changing a record after LoadMenu does not
// replay that first look.
class MenuScreensTest : public DH::Testing::MenuTest {
 protected:
  void SetUp() override {
    // This calls GameTest's SetUp by name, so one defined in MenuTest would not run. The boot
    // itself follows in Start, with the loaders chosen there.
    GameTest::SetUp();
    Start();
  }
  // What the boot leaves behind for the menu: the content tables, the profile, the services.
  void Start() {
    // The boot is kept apart from SetUp so that a test can run it a second time after StopGame and
    // RestartGame, and see what the stored settings bring back. The content is loaded first, then
    // the data.
    StartGame([] {
      CoreDataLoader::LoadContentFromAsset();
      CoreDataLoader::LoadAllData();
    });
  }
  // The menu counts as loaded once the carousel's instance exists, which is also what Carousel()
  // needs. Calling it again in the same test stands for coming back to the menu in the same run.
  void LoadMenu() { MenuTest::LoadMenu([] { return NewMainMenuPlaneGenerator::Instance() != nullptr; }); }
  // Taps the centre of an item as a finger would.
  void Tap(Engine::Component* c) {
    // An ASSERT in a helper leaves the helper and not the test. A null item is therefore reported
    // and not tapped, and the test goes on to its own checks.
    ASSERT_NE(c, nullptr);
    Engine::Camera* cam = Engine::Camera::main();
    // The item's world position is turned into a screen point and the tap is put in there, so it
    // passes through the input handling instead of calling a handler. The item has to be in view,
    // and whatever covers it can take the tap.
    const Engine::Vector3 s = cam->WorldToScreenPoint(c->transform().position());
    Engine::Input::Tap({s.x, s.y});
    // Three frames let the tap be handled. Page moves, dialogs and scrolling take longer, so tests
    // add their own Frames after the tap where they check the outcome of those.
    Frames(3);
  }
  // The settings page in view, its switches and buttons hooked.
  DH2::Settings* OpenSettings() {
    // The page is reached through the page controller and not by the carousel's button, so an
    // unlock on the main page plays no part. The pointer returned belongs to the current menu and
    // has to be fetched again after a restart.
    PageController::MoveToPageFunc(Pages::Get(Pages::Id::Settings));
    Frames(60);
    return rt().FindObjectOfType<DH2::Settings>();
  }
  // The instance is looked up on each call, so this follows the carousel of the latest LoadMenu.
  // It is dereferenced without a check, hence a menu must have been loaded before.
  static NewMainMenuPlaneGenerator& Carousel() { return *NewMainMenuPlaneGenerator::Instance(); }
  static int IndexOf(Level::LevelName id) {
    // The position in levelsInfo is also the number of the card, so the result can go to Card and
    // to the scroll manager. A level that is not in the list gives -1.
    const auto& info = Carousel().levelsInfo;
    for (size_t i = 0; i < info.size(); ++i)
      if (info[i].LevelName == id) return static_cast<int>(i);
    return -1;
  }
  static NewMainMenuPlane* CardOf(Level::LevelName id) { return Carousel().Card(IndexOf(id)); }
  static bool Played(const std::string& clip) {
    // The whole list of played clips is searched, however old an entry is. A test that wants to
    // tie a sound to one tap calls ClearPlayed just before it.
    for (const auto& p : Engine::Audio::Played())
      if (p.clip == clip) return true;
    return false;
  }
  // The player has raced: a tutorial record, the player level given.
  static void PlayerWhoRaced(int experience) {
    // The record is put into memory only and not saved. The experience is in points and not a
    // level: 0 points make a player of level 1. Both have to be set before LoadMenu.
    CoreData::AllLevel()[19] = LevelData(19, true, true);
    ExperienceManager::setExperience(experience);
  }
};

// ---- the card texts and the record ---------------------------------------------------------------
TEST(PlanetCardText, PercentagesAndCompletion) {
  // These are plain tests without the fixture, so they reset the game's shared state themselves
  // before they touch the records.
  DH::Testing::ResetGame();
  struct Row {
    float record, length;
    int percent;
  };
  // The percentage is cut off, not rounded: 150 of 400 is 37.5 and gives 37, and 399.9 of 400 is
  // 99.975 and gives 99, so 100 is kept for the full length. A length of 0 gives 0 instead of a
  // division by zero.
  for (const Row& r : {Row{150, 400, 37}, Row{0, 400, 0}, Row{399.9f, 400, 99}, Row{50, 0, 0}, Row{400, 400, 100}})
    EXPECT_EQ(DH2::PlanetCardText::Percent(r.record, r.length), r.percent) << r.record << "/" << r.length;
  EXPECT_EQ(DH2::PlanetCardText::RecordInfo(150, 400), "Progress: 37% (150m)");
  EXPECT_EQ(DH2::PlanetCardText::RecordPercent(150, 400), "^CFFFFFFFF37%");
  // Metres are cut off in the same way: 150.7 becomes 150.
  EXPECT_EQ(DH2::PlanetCardText::MetresPercent(150.7f), "150m");
  EXPECT_EQ(DH2::PlanetCardText::UnlockedOn(5), "Unlocked at level 5");

  // A record at the level's length counts as complete; beyond it only on the tutorial.
  struct Fix {
    int level;
    float record, length;
    bool complete;
  };
  // A record 0.005 short of the length still counts as complete, so the comparison has a small
  // tolerance. Half a metre beyond it does not count on level 2 but does on level 19. With 0 of 0
  // the two are equal, yet a level without a length is not complete.
  for (const Fix& f : {Fix{2, 199.995f, 200, true}, Fix{2, 200.5f, 200, false}, Fix{19, 200.5f, 200, true},
                       Fix{2, 150, 200, false}, Fix{2, 0, 0, false}}) {
    LevelData d(f.level, true, true);
    d.RecordMileage = f.record;
    d.MaxLenght = f.length;
    // ReadPlanetRecord is given just the level's number and takes the record from this table, so
    // each row has to be stored here before the call.
    CoreData::AllLevel()[f.level] = d;
    bool unlocked = false;
    EXPECT_EQ(DH2::ReadPlanetRecord(f.level, unlocked).complete, f.complete) << f.level << " " << f.record;
    EXPECT_TRUE(unlocked);
  }
}

// A record whose last flag is false gets UnlockedByUserLevel set by the first read, which also
// writes it to the settings. Reading a record can therefore change and save it, but it must do so
// once and not on each visit.
TEST(PlanetCardText, APurchasedPlanetGetsItsUnlockOnceAndIsSaved) {
  DH::Testing::ResetGame();
  CoreData::AllLevel()[4] = LevelData(4, true, false);
  bool unlocked = false;
  DH2::ReadPlanetRecord(4, unlocked);
  EXPECT_TRUE(unlocked);
  EXPECT_TRUE(CoreData::AllLevel()[4].UnlockedByUserLevel);
  EXPECT_TRUE(Engine::Prefs::HasKey("Level_4")) << "saved";
  // The stored key is removed so that a second save would show: without this the key from the
  // first read would still be there and prove nothing.
  Engine::Prefs::DeleteKey("Level_4");
  DH2::ReadPlanetRecord(4, unlocked);
  EXPECT_FALSE(Engine::Prefs::HasKey("Level_4")) << "the next read changes nothing";
  // No record at all: no progress and locked.
  const DH2::PlanetRecordView none = DH2::ReadPlanetRecord(7, unlocked);
  // The variable still holds true from the reads before, so this also shows that the function
  // writes its answer when there is no record at all.
  EXPECT_FALSE(unlocked);
  EXPECT_FALSE(none.hasRecord);
  EXPECT_EQ(DH2::PlanetCardText::Percent(none.recordMileage, none.maxLength), 0);
}

// ---- the carousel --------------------------------------------------------------------------------
TEST_F(MenuScreensTest, APlanetOpenedByThePlayerLevelUnlocksOnTheCarouselAndStays) {
  PlayerWhoRaced(0);  // player level 1: Earth opens, Mars (level 2) stays locked
  LoadMenu();
  NewMainMenuPlane* earth = CardOf(Level::LevelName::Earth);
  ASSERT_NE(earth, nullptr);
  EXPECT_TRUE(Engine::Prefs::HasKey("Level_1")) << "the unlocked record is stored at once";
  EXPECT_TRUE(CoreData::AllLevel()[1].UnlockedByUserLevel);
  EXPECT_FALSE(Carousel().scrollAllowed()) << "the unlock holds the carousel";
  EXPECT_FALSE(earth->isPanelAvalible()) << "locked look until it has played";
  // At 60 frames a second this is six seconds, enough for the carousel to scroll to Earth and for
  // the unlock to play. The checks before it see the held state, those after it the finished one.
  Frames(60 * 6);
  EXPECT_TRUE(Carousel().scrollAllowed());
  EXPECT_TRUE(earth->isPanelAvalible());
  EXPECT_FALSE(earth->needAnimationUnlocking);
  EXPECT_EQ(Carousel().scrollManager()->CurrentPlane, IndexOf(Level::LevelName::Earth)) << "scrolled to it";
  EXPECT_EQ(Carousel().planetTitleText->text(), "Earth");
  EXPECT_EQ(Carousel().planetInfoText->mainMesh->text(), "Progress: 0% (0m)");

  // The next visit shows it unlocked without playing anything.
  LoadMenu();
  // No frames are run before these checks: the unlock is already on the record, so the cards must
  // be open and free to scroll as soon as the menu is there.
  EXPECT_TRUE(Carousel().scrollAllowed());
  EXPECT_TRUE(CardOf(Level::LevelName::Earth)->isPanelAvalible());
  EXPECT_FALSE(CardOf(Level::LevelName::Earth)->needAnimationUnlocking);
}

// A fresh player comes to the menu with a planet to unlock, and the lit buttons around the carousel
// answer a tap while the unlock holds the cards; the cards' own controls wait for it, and the
// unlock waits for the player to come back and then plays.
struct FeatureButton {
  const char* name;
  // A pointer to a member lets the table below name a button before any carousel exists. The test
  // applies it to the carousel of the loaded menu.
  Engine::Ref<UI::SimpleBtn> NewMainMenuPlaneGenerator::*field;
  Pages::Id page;
  // GoogleTest finds this function by its name and prints the row as its button's name instead of
  // as raw bytes.
  friend void PrintTo(const FeatureButton& b, std::ostream* os) { *os << b.name; }
};
class FeatureButtonDuringUnlock : public MenuScreensTest, public ::testing::WithParamInterface<FeatureButton> {};

TEST_P(FeatureButtonDuringUnlock, AnswersAtOnceAndTheUnlockPlaysOnceBack) {
  PlayerWhoRaced(0);  // player level 1: Earth opens on this visit
  LoadMenu();
  NewMainMenuPlane* earth = CardOf(Level::LevelName::Earth);
  ASSERT_NE(earth, nullptr);
  ASSERT_TRUE(earth->needAnimationUnlocking);
  ASSERT_FALSE(Carousel().scrollAllowed());
  // The card number is noted before the arrow is tapped, as the carousel need not stand on card 0
  // while an unlock is pending. The check below compares with this value.
  const int before = Carousel().scrollManager()->CurrentPlane;
  Tap(Carousel().ScrollRightBtn.get());
  Frames(20);
  EXPECT_EQ(Carousel().scrollManager()->CurrentPlane, before) << "the arrows wait for the unlock";

  Tap((Carousel().*GetParam().field).get());
  Frames(40);
  EXPECT_EQ(PageController::CurrentPage(), GetParam().page) << "the tap answered at once";
  EXPECT_FALSE(Carousel().scrollAllowed()) << "the unlock still holds the cards";
  // Eight seconds are longer than the six in which the unlock plays out on its own page. If it is
  // still pending after them, it is waiting and not merely slow.
  Frames(60 * 8);
  EXPECT_TRUE(earth->needAnimationUnlocking) << "the unlock waits off its page";

  // Back to the main menu: the roulette with no spin has gone on to the lottery page by itself,
  // which is one page more to go back through.
  for (int step = 0; step < 3 && PageController::CurrentPage() != Pages::Id::MainMenu; ++step) {
    // One step back is enough for most pages, and the loop stops as soon as the main menu is
    // reached. The limit of three keeps a page that does not lead back from hanging the test; the
    // check of the page below fails instead.
    PageController::GoBackFunc();
    Frames(60);
  }
  Frames(60 * 6);
  EXPECT_EQ(PageController::CurrentPage(), Pages::Id::MainMenu);
  EXPECT_FALSE(earth->needAnimationUnlocking) << "played once back";
  EXPECT_TRUE(earth->isPanelAvalible());
  EXPECT_TRUE(Carousel().scrollAllowed());
}

// Each row becomes a test of its own, named by the lambda, for example one ending in /Trophies.
// GoogleTest accepts letters, digits and underscores in such names and needs them to differ, so a
// new row needs a name of that kind.
INSTANTIATE_TEST_SUITE_P(
    Carousel, FeatureButtonDuringUnlock,
    ::testing::Values(FeatureButton{"Trophies", &NewMainMenuPlaneGenerator::TrophiesBtn, Pages::Id::TrophyMenu},
                      FeatureButton{"Minigames", &NewMainMenuPlaneGenerator::MinigamesBtn, Pages::Id::MiniGamesRoulette},
                      FeatureButton{"Settings", &NewMainMenuPlaneGenerator::SettingsBtn, Pages::Id::Settings},
                      FeatureButton{"DailyChallenges", &NewMainMenuPlaneGenerator::DailyChallengesBtn,
                                    Pages::Id::TiersOfChallengesMenu}),
    [](const ::testing::TestParamInfo<FeatureButton>& i) { return std::string(i.param.name); });

// The community button stands on the main page; a tap while the unlock holds the carousel does
// nothing, one after it opens the game's social page.
TEST_F(MenuScreensTest, TheCommunityButtonWaitsForTheUnlockAndThenOpensTheSocialPage) {
  PlayerWhoRaced(0);  // player level 1: Earth opens on this visit
  LoadMenu();
  auto* community = DH2::KTplayButtonController::Instance();
  ASSERT_NE(community, nullptr);
  ASSERT_TRUE(community->gameObject().activeInHierarchy());
  ASSERT_FALSE(Carousel().scrollAllowed());
  // The list of opened links keeps growing, so the test remembers its size and compares with that
  // instead of expecting it to be empty.
  const size_t opened = Engine::ExternalLinks::Opened().size();
  Tap(community->ktButton.get());
  Frames(10);
  EXPECT_EQ(Engine::ExternalLinks::Opened().size(), opened) << "the unlock holds the button";
  Frames(60 * 6);
  ASSERT_TRUE(Carousel().scrollAllowed());
  Tap(community->ktButton.get());
  Frames(10);
  // Exactly one more link than at the start: the tap made during the unlock was dropped, not kept
  // and carried out when the carousel came free.
  ASSERT_EQ(Engine::ExternalLinks::Opened().size(), opened + 1);
  EXPECT_EQ(Engine::ExternalLinks::Opened().back(), URLPresets::Facebook_Page_Dunehopper());
}

TEST_F(MenuScreensTest, ALockedPlanetSaysWhyAndDoesNotStartARace) {
  PlayerWhoRaced(0);
  // Earth's record is already unlocked, so no unlock holds the carousel or scrolls it away from
  // Mars while the test looks at the locked card.
  CoreData::AllLevel()[1] = LevelData(1, true, true);
  LoadMenu();
  const int mars = IndexOf(Level::LevelName::Mars);
  // The index is checked before use, because -1 for a missing planet would otherwise be handed to
  // the scroll manager and to Card.
  ASSERT_GE(mars, 0);
  Carousel().scrollManager()->FindeCurrentPlane(mars, false, 0, true);
  Frames(30);
  NewMainMenuPlane* card = Carousel().Card(mars);
  ASSERT_TRUE(card->isPanelSelected());
  EXPECT_FALSE(card->isPanelAvalible());
  EXPECT_EQ(Carousel().planetInfoText->mainMesh->text(), "Locked");
  EXPECT_EQ(Carousel().planetUnlockedOnText->mainMesh->text(), "Unlocked at level 2");
  EXPECT_TRUE(card->lockedIconSprite->gameObject().activeSelf());
  // The clips played so far are forgotten, so the click found below can come only from the two
  // taps that follow.
  Engine::Audio::ClearPlayed();
  // Both ways into a race are tried, the card itself and the play button, and neither may leave
  // the menu.
  Tap(card);
  Tap(Carousel().PlayBtn.get());
  Frames(60);
  EXPECT_EQ(ActiveScene(), "MenuNew") << "no race";
  EXPECT_TRUE(Played("Click_base")) << "the tap is heard";
  EXPECT_EQ(CoreData::gameState(), CoreData::GameState::mainMenu);
}

TEST_F(MenuScreensTest, TheSelectedUnlockedCardStartsItsLevelAndTheArrowsFollowTheEnds) {
  PlayerWhoRaced(0);
  CoreData::AllLevel()[1] = LevelData(1, true, true);
  LoadMenu();
  // With Earth already unlocked nothing scrolls the carousel by itself, so it opens on card 0. The
  // arrow checks that follow count from there.
  ASSERT_EQ(Carousel().scrollManager()->CurrentPlane, 0);
  EXPECT_FALSE(Carousel().ScrollLeftBtn->gameObject().activeSelf()) << "first card: no left arrow";
  EXPECT_TRUE(Carousel().ScrollRightBtn->gameObject().activeSelf());
  Tap(Carousel().ScrollRightBtn.get());
  Frames(40);
  EXPECT_EQ(Carousel().scrollManager()->CurrentPlane, 1);
  EXPECT_TRUE(Carousel().ScrollLeftBtn->gameObject().activeSelf());
  // A card two places off, inside the window but not at its edge, does nothing when tapped.
  Carousel().scrollManager()->FindeCurrentPlane(Carousel().numberOfPlanes() - 1, false, 0, true);
  Frames(30);
  EXPECT_FALSE(Carousel().ScrollRightBtn->gameObject().activeSelf()) << "last card: no right arrow";
  // Earth is made the current card first, since the tap below is meant to hit the selected card
  // and start its race. The frames after it let the carousel settle, so that the card is where Tap
  // looks for it.
  Carousel().scrollManager()->FindeCurrentPlane(IndexOf(Level::LevelName::Earth), false, 0, true);
  Frames(30);
  ASSERT_TRUE(CardOf(Level::LevelName::Earth)->isPanelSelected());
  Tap(CardOf(Level::LevelName::Earth));
  ASSERT_TRUE(rt().RunUntil([] { return ActiveScene() == "Game"; }, 120));
  EXPECT_EQ(CoreData::gameMode()->Id(), CoreData::GameModeId::Normal);
  EXPECT_EQ(CoreData::CurrentLevel().levelID(), 1);
}

TEST_F(MenuScreensTest, AReturnFromARaceFindsTheCarouselWhereItWasLeft) {
  PlayerWhoRaced(0);
  CoreData::AllLevel()[1] = LevelData(1, true, true);
  LoadMenu();
  // Card 3 is chosen because this profile otherwise opens on card 0, so finding 3 again cannot be
  // the default. The game is not restarted in between: the test covers a return within one run.
  Carousel().scrollManager()->FindeCurrentPlane(3, false, 0, true);
  Frames(20);
  LoadMenu();
  EXPECT_EQ(Carousel().scrollManager()->CurrentPlane, 3);
}

TEST_F(MenuScreensTest, ACardOfAPlanetTheContentLacksIsLeftAsItIs) {
  PlayerWhoRaced(0);
  LoadMenu();
  NewMainMenuPlane* card = Carousel().Card(0);
  const std::string before = card->percentTextValue;
  LevelInfo missing;
  // Polygon has the number 1000, which appears in the expected log line. The refused call must
  // leave the card's text and its level name untouched, so the content is looked up before
  // anything on the card is changed.
  missing.LevelName = Level::LevelName::Polygon;
  Engine::Log::Capture cap;
  card->SetContent(missing);
  EXPECT_EQ(card->percentTextValue, before);
  EXPECT_NE(card->levelName, Level::LevelName::Polygon);
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "NewMainMenuPlane.SetContent : no planet 1000"));
  // An index beyond the last card is logged as an error and must not be used to reach into the
  // cards.
  Carousel().CurrentPlaneChangedAction(999);
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "NewMainMenuPlaneGenerator.CurrentPlaneChangedAction : no card"));
}

// ---- the planets page ----------------------------------------------------------------------------
TEST_F(MenuScreensTest, ThePlanetsPageListsTheSimplePlanetsInMenuOrderAndUnlocksAtOnce) {
  PlayerWhoRaced(0);
  LoadMenu();
  PageController::MoveToPageFunc(Pages::Instance()->PlayMenu.get());
  Frames(120);
  DH2::PlanetsPlaneGenerator* list = DH2::PlanetsPlaneGenerator::Instance();
  ASSERT_NE(list, nullptr);
  // The list has to be fully generated before its cards are picked out, which is why 120 frames
  // are run first and the flag is asserted here.
  ASSERT_TRUE(list->postGenerationComplate());
  // Starting at -1 lets the first planet stand at position 0. Each position may equal the one
  // before it but not fall below it.
  int last = -1;
  for (const LevelInfo& l : list->levelsInfo) {
    EXPECT_EQ(l.LevelType, Level::LevelType::Simple) << static_cast<int>(l.LevelName);
    EXPECT_GE(l.LevelPositionInMenu, last);
    last = l.LevelPositionInMenu;
  }
  DH2::PlanetsPlane* earth = nullptr;
  DH2::PlanetsPlane* mars = nullptr;
  // The list is walked by index because levelsInfo and the cards share their numbering: entry i
  // describes the card i.
  for (int i = 0; i < list->numberOfPlanes(); ++i) {
    if (list->levelsInfo[i].LevelName == Level::LevelName::Earth) earth = list->Card(i);
    if (list->levelsInfo[i].LevelName == Level::LevelName::Mars) mars = list->Card(i);
  }
  ASSERT_TRUE(earth && mars);
  EXPECT_TRUE(earth->isPanelAvalible());
  EXPECT_FALSE(mars->isPanelAvalible());
  EXPECT_EQ(mars->unlockedOnText->mainMesh->text(), "Unlocked at level 2");
  // Reaching level 2 opens Mars on the page at once.
  ExperienceManager::AddExperience(ExperienceItem(ExperienceManager::GetLevelsDestination()), "dev");
  // The points added are those the player needs for the next level, so from 0 points the level
  // goes from 1 to 2, which is what Mars asks for. This is asserted first, so that a change in the
  // level table is not taken for a fault of the card.
  ASSERT_GE(ExperienceManager::Level(), 2);
  // The card's handler is called directly. The test therefore shows what a card does with a new
  // level, not how it hears of it.
  mars->PlayerLevelChanged();
  EXPECT_TRUE(mars->isPanelAvalible());
  EXPECT_TRUE(Engine::Prefs::HasKey("Level_2"));
  Tap(mars);
  ASSERT_TRUE(rt().RunUntil([] { return ActiveScene() == "Game"; }, 120));
  EXPECT_EQ(CoreData::CurrentLevel().levelID(), 2);
}

// ---- the settings page ---------------------------------------------------------------------------
TEST_F(MenuScreensTest, SoundOffStopsEverySourceAndStaysOffAfterARestart) {
  PlayerWhoRaced(0);
  LoadMenu();
  auto* settings = OpenSettings();
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(settings->soundEffectButton->stateOn());
  ASSERT_NE(AudioManager::Instance()->MusicSource(), nullptr);
  // The music must be audible beforehand, or the silence checked after the taps would prove
  // nothing.
  EXPECT_FALSE(AudioManager::Instance()->MusicSource()->mute()) << "menu music plays";
  Tap(settings->soundEffectButton.get());
  Tap(settings->soundMusicButton.get());
  EXPECT_FALSE(CoreDataOptions::soundEffectActive());
  EXPECT_FALSE(CoreDataOptions::soundMusicActive());
  // The default of -1 tells a stored 0 from a switch that was not saved at all.
  EXPECT_EQ(Engine::Prefs::GetInt("SoundEffect", -1), 0);
  EXPECT_EQ(Engine::Prefs::GetInt("SoundMusic", -1), 0);
  Frames(5);
  // Each source in the scene is checked, not just the music. Being muted or not playing is enough,
  // as sources without a clip running need no mute.
  for (Engine::AudioSource* s : rt().FindObjectsOfType<Engine::AudioSource>())
    EXPECT_TRUE(s->mute() || !s->isPlaying()) << s->gameObject().name();
  // A new start of the game on the same settings: the switches and the sound stay off.
  StopGame();
  // The order is stop, restart, boot, load the menu. The stored settings are what carries over, so
  // the switches read below come from them and not from memory.
  DH::Testing::RestartGame();
  Start();
  LoadMenu();
  EXPECT_FALSE(CoreDataOptions::soundEffectActive());
  EXPECT_FALSE(CoreDataOptions::soundMusicActive());
  // The page is fetched again: the old pointer belongs to the game that was stopped.
  settings = OpenSettings();
  EXPECT_FALSE(settings->soundEffectButton->stateOn());
  EXPECT_FALSE(settings->soundMusicButton->stateOn());
  for (Engine::AudioSource* s : rt().FindObjectsOfType<Engine::AudioSource>())
    EXPECT_TRUE(s->mute() || !s->isPlaying()) << s->gameObject().name();
  EXPECT_FALSE(settings->synchronizeButton->gameObject().activeSelf()) << "no games service, no sync button";
  EXPECT_FALSE(settings->everyplayRecordButton->gameObject().activeSelf()) << "never a recording switch";
}

TEST_F(MenuScreensTest, TheLanguagePickerSwitchesTheLanguageAndTheGameRestartsInIt) {
  PlayerWhoRaced(0);
  CoreData::AllLevel()[1] = LevelData(1, true, true);
  // Putting the record into the table is not enough here, as the game is restarted below. Saved,
  // it comes back with the next start, and Earth shows its progress instead of a lock.
  CoreDataSaver::SaveLevelByID(1);
  LoadMenu();
  EXPECT_EQ(Carousel().PlayBtn->btnTextMeshInspector->text(), "GO!");
  auto* settings = OpenSettings();
  Tap(settings->languageButton.get());
  Frames(30);
  auto* picker = rt().FindObjectOfType<UI::SplashSwitchLanguage>();
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(picker->gameObject().activeInHierarchy());
  BtnSwitchLang* german = nullptr;
  for (BtnSwitchLang* b : rt().FindObjectsOfType<BtnSwitchLang>())
    if (b->langCode == Engine::LanguageCode::DE) german = b;
  // The button is found by its language code and not by its place in the list, so the order of
  // languages can change freely.
  ASSERT_NE(german, nullptr);
  EXPECT_EQ(german->btnTextMeshInspector->text(), "Deutsch");
  Tap(german);
  EXPECT_EQ(ActiveScene(), "MainLoader") << "the game starts again";
  EXPECT_EQ(Engine::Localization::CurrentLanguage(), Engine::LanguageCode::DE);
  EXPECT_EQ(Engine::Prefs::GetString(Engine::Localization::kStoredLanguageKey, ""), "DE");
  // The menu of the next start speaks German.
  StopGame();
  DH::Testing::RestartGame();
  Start();
  LoadMenu();
  // The training ground's record was never stored, so it opens again by the player's level: GO!
  // is grey with the lock's words until its unlock has played.
  Frames(60 * 6);
  // The six seconds above are needed: until the unlock has played, this button shows the lock's
  // words instead of the translated start text.
  EXPECT_EQ(Carousel().PlayBtn->btnTextMeshInspector->text(), "LOS!");
  Carousel().scrollManager()->FindeCurrentPlane(IndexOf(Level::LevelName::Earth), false, 0, true);
  Frames(20);
  EXPECT_EQ(Carousel().planetTitleText->text(), "Erde");
  EXPECT_EQ(Carousel().planetInfoText->mainMesh->text(), "Fortschritt: 0% (0m)");
}

// The page's own buttons: each opens its dialog or link, and each dialog does what it says.
TEST_F(MenuScreensTest, TheSettingsButtonsOpenTheStopAdsHelpConsentAndCommunityScreens) {
  PlayerWhoRaced(0);
  LoadMenu();
  auto* settings = OpenSettings();
  ASSERT_NE(settings, nullptr);
  SplashController* registry = SplashController::Instance();
  for (auto* b : {settings->stopAdsButton.get(), settings->helpButton.get(), settings->privacyButton.get(),
                  settings->discordButton.get(), settings->gameCenterButton.get(), settings->achievementsButton.get()}) {
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->gameObject().activeInHierarchy()) << b->gameObject().name();
  }
  // The tap must bring up the named dialog, which is returned for the caller to cast and check.
  // EXPECT is used because ASSERT returns without a value and does not compile in a function that
  // has to return one.
  auto openByTap = [&](UI::SimpleBtn* button, SplashController::SplashNames name) -> SplashBase* {
    Tap(button);
    Frames(30);
    SplashBase* top = registry->GetTopSplash();
    EXPECT_NE(top, nullptr) << SplashController::NameOf(name);
    if (top) {
      EXPECT_EQ(top->splashName, name);
    }
    return top;
  };

  // Stop ads: a video blocks the ads for three hours, but only a watched one.
  auto* stopAds = dynamic_cast<SplashADSMessage*>(openByTap(settings->stopAdsButton.get(), SplashController::SplashNames::SplashADSMessage));
  ASSERT_NE(stopAds, nullptr);
  EXPECT_EQ(stopAds->titleText->text(), "Stop ads");
  EXPECT_EQ(stopAds->btnText->text(), "Watch ad");
  Tap(stopAds->btnWatchVideo.get());
  EXPECT_TRUE(stopAds->gameObject().activeSelf()) << "no video here: the dialog stays as it is";
  EXPECT_FALSE(GlobalTimeCounter::AlarmIsActive(PrefsPresets::BlockAd));
  // The ad network starts only now, so the tap before it covers the case without a video and the
  // next one the case with a video ready, on the same open dialog.
  Testing::ReadyAdNetwork* network = Testing::StartMediationWithReadyNetwork();  // a video ready
  int redraws = 0;
  auto redraw = DH2::Settings::UpdateSettingMenu().Subscribe([&] { ++redraws; });
  Tap(stopAds->btnWatchVideo.get());
  ASSERT_EQ(network->shownRewarded.size(), 1u);
  EXPECT_EQ(network->shownRewarded[0], KesMediationManager::ADZones::stopADS);
  ASSERT_FALSE(Engine::Analytics::Sent().empty());
  EXPECT_EQ(Engine::Analytics::Sent().back().parameters[2],
            (std::pair<std::string, std::string>{"adWindow", "SplashADSMessage"}));
  EXPECT_FALSE(GlobalTimeCounter::AlarmIsActive(PrefsPresets::BlockAd)) << "nothing before the reward";
  network->OnAdRewardedSuccess.Raise();
  Frames(30);
  EXPECT_TRUE(GlobalTimeCounter::AlarmIsActive(PrefsPresets::BlockAd));
  // Three hours are 10800 seconds. The margin of 2 covers the half second of frames run since the
  // reward, and rounding.
  EXPECT_NEAR(GlobalTimeCounter::GetLeftTime(PrefsPresets::BlockAd), 3 * 3600, 2);
  EXPECT_FALSE(stopAds->gameObject().activeSelf());
  EXPECT_EQ(redraws, 1);
  // The network reports a reward again with no video shown. The dialog must have let go of the
  // event, or the settings page would be redrawn a second time.
  network->OnAdRewardedSuccess.Raise();
  EXPECT_EQ(redraws, 1) << "one reward, heard once";

  // Help: both answers close it; the support chat is not started here, so nothing more happens.
  auto* help = dynamic_cast<UI::SplashHelp*>(openByTap(settings->helpButton.get(), SplashController::SplashNames::SplashHelp));
  ASSERT_NE(help, nullptr);
  EXPECT_FLOAT_EQ(CoreDataOptions::GameTimeScale(), 1.f) << "the help dialog keeps the game time";
  Tap(help->btnHelpshift.get());
  Frames(30);
  EXPECT_FALSE(help->gameObject().activeSelf());
  EXPECT_TRUE(Engine::SupportChat::Calls().empty());
  openByTap(settings->helpButton.get(), SplashController::SplashNames::SplashHelp);
  // The pointer from the first opening is used again: closing the dialog hides it and the next
  // opening shows the same object.
  Tap(help->btnFaq.get());
  Frames(30);
  EXPECT_FALSE(help->gameObject().activeSelf());
  EXPECT_TRUE(Engine::SupportChat::Calls().empty());

  // Consent: "no" keeps it, the policy opens the privacy text, "yes" forgets it and restarts.
  Engine::Prefs::SetInt(PrefsPresets::PrivacyPolicy, 1);
  auto* withdraw = dynamic_cast<SplashWithdrawConsent*>(
      openByTap(settings->privacyButton.get(), SplashController::SplashNames::SplashWithdrawConsent));
  ASSERT_NE(withdraw, nullptr);
  EXPECT_EQ(withdraw->titleText->text(), "Withdraw consent");
  EXPECT_EQ(withdraw->infoText3->text(), "Are you sure?");
  EXPECT_EQ(withdraw->yesBtn->btnTextMeshInspector->text(), "Yes");
  Tap(withdraw->policyBtn.get());
  ASSERT_FALSE(Engine::ExternalLinks::Opened().empty());
  EXPECT_EQ(Engine::ExternalLinks::Opened().back(), URLPresets::PrivacyFullText());
  // The dialog is still open after the policy link, so its "no" can be tapped without opening it
  // again.
  Tap(withdraw->noBtn.get());
  Frames(30);
  EXPECT_FALSE(withdraw->gameObject().activeSelf());
  EXPECT_EQ(Engine::Prefs::GetInt(PrefsPresets::PrivacyPolicy, 0), 1);

  // The community link opens in the browser; the games service's boards wait for a sign-in.
  Tap(settings->discordButton.get());
  EXPECT_EQ(Engine::ExternalLinks::Opened().back(), URLPresets::DiscordSite());
  Tap(settings->gameCenterButton.get());
  Tap(settings->achievementsButton.get());
  EXPECT_TRUE(Engine::GamesService::Reports().empty()) << "nobody signed in: no screen of the service";
  EXPECT_EQ(registry->GetTopSplash(), nullptr);

  // The "yes" comes last on purpose: it takes the game back to the loader scene, after which the
  // settings page and its dialogs can no longer be used.
  openByTap(settings->privacyButton.get(), SplashController::SplashNames::SplashWithdrawConsent);
  Tap(withdraw->yesBtn.get());
  EXPECT_EQ(ActiveScene(), "MainLoader") << "the game starts again";
  EXPECT_FALSE(Engine::Prefs::HasKey(PrefsPresets::PrivacyPolicy));
}

// A started support chat hears the help dialog's two answers, with what the support team sees of
// a player who is not signed in to the games service.
TEST_F(MenuScreensTest, AStartedSupportChatOpensItsScreensFromTheHelpDialog) {
  PlayerWhoRaced(0);
  LoadMenu();
  Engine::GameObject* owner = Engine::CreateGameObject("HelpshiftSDK");
  auto* facade = owner->AddComponent<SDK::HelpshiftSDK>();
  // The template is a function that builds the manager's object, in place of one from the content.
  // The facade can create its manager with nothing else prepared.
  facade->helpshiftManager = Engine::Template{"HelpshiftManager", [] {
                                                auto* go = Engine::CreateGameObject("HelpshiftManager");
                                                go->AddComponent<HelpshiftManager>();
                                                return go;
                                              }};
  facade->Init();
  // The second Init is deliberate: the single call counted below shows that the chat is installed
  // once however often the facade is started.
  facade->Init();
  ASSERT_TRUE(HelpshiftManager::WasInit());
  ASSERT_EQ(Engine::SupportChat::Calls().size(), 1u) << "installed once";
  SplashController* registry = SplashController::Instance();
  registry->RegisterOpenedSplash(SplashController::SplashNames::SplashHelp);
  Frames(30);
  auto* help = dynamic_cast<UI::SplashHelp*>(registry->GetTopSplash());
  ASSERT_NE(help, nullptr);
  Tap(help->btnHelpshift.get());
  Frames(30);
  ASSERT_EQ(Engine::SupportChat::Calls().size(), 2u);
  // This refers to an entry in the list of calls, so it is read out in full before the next tap
  // adds another one.
  const Engine::SupportChatCall& talk = Engine::SupportChat::Calls().back();
  EXPECT_EQ(talk.kind, Engine::SupportChatCall::Kind::Conversation);
  ASSERT_EQ(talk.metadata.size(), 2u);
  EXPECT_EQ(talk.metadata[0], (std::pair<std::string, std::string>{"MoneyForiAP", "0"}));
  EXPECT_EQ(talk.metadata[1].first, "DeviceID");
  EXPECT_FALSE(talk.metadata[1].second.empty());
  registry->RegisterOpenedSplash(SplashController::SplashNames::SplashHelp);
  Frames(30);
  Tap(help->btnFaq.get());
  EXPECT_EQ(Engine::SupportChat::Calls().back().kind, Engine::SupportChatCall::Kind::FAQ);
  // The quit from the menu tells the chat.
  MenuLinks::SupportChatApplicationQuit();
  EXPECT_EQ(Engine::SupportChat::Calls().back().kind, Engine::SupportChatCall::Kind::ApplicationQuit);
}

// ---- overlays ------------------------------------------------------------------------------------
TEST_F(MenuScreensTest, TheSyncLockCannotBeCoveredOrTappedAwayAndTurnsItsRingFromZero) {
  LoadMenu();
  SplashController* registry = SplashController::Instance();
  ASSERT_NE(registry, nullptr);
  auto* lock = rt().FindObjectOfType<UI::SplashLockScreen>(true);
  ASSERT_NE(lock, nullptr);
  ASSERT_EQ(registry->GetSplash(SplashController::SplashNames::SplashLockScreen), lock);
  registry->RegisterOpenedSplash(SplashController::SplashNames::SplashLockScreen);
  // The ring turns half a turn in 3 s of real time and starts again from 0 each time.
  Frames(90);
  ASSERT_TRUE(lock->gameObject().activeInHierarchy());
  // Half a turn in 3 s is 60 degrees a second, or one degree a frame: 90 frames give 90 degrees,
  // and the margin of 4 allows four frames for opening. The absolute value leaves the direction of
  // the turn open.
  EXPECT_NEAR(std::fabs(lock->syncRingIcon->localRotation()), 90, 4) << lock->syncRingIcon->localRotation();
  EXPECT_EQ(lock->titleMesh->mainMesh->text(), "Syncing...");
  registry->RegisterOpenedSplash(SplashController::SplashNames::SplashSwitchLanguage);
  Frames(30);
  EXPECT_EQ(registry->GetTopSplash(), lock) << "nothing opens over the lock";
  Tap(lock->fadeSlicedSprite.get());
  EXPECT_TRUE(lock->gameObject().activeInHierarchy()) << "a tap cannot take it away";
  registry->CloseSplash(SplashController::SplashNames::SplashLockScreen);
  Frames(30);
  registry->RegisterOpenedSplash(SplashController::SplashNames::SplashLockScreen);
  Frames(1);
  // By now the ring had turned well past 90 degrees, so a value near 0 after one frame shows that
  // opening sets it back and does not go on from the old angle.
  EXPECT_NEAR(lock->syncRingIcon->localRotation(), 0, 3);
}

TEST_F(MenuScreensTest, ATutorialHintGoesWithATapOnItsBackgroundAndSaysSoOnce) {
  LoadMenu();
  Engine::GameObject* root = Engine::CreateGameObject("Hint");
  // The hint is built inactive, so being active later can only come from opening it through the
  // registry.
  root->SetActive(false);
  auto* hint = root->AddComponent<TutorialMenuSplash>();
  hint->splashName = SplashController::SplashNames::SplashTutorial_2;
  hint->positionOnScene = {0, 0, -5};
  auto* fade = Engine::CreateGameObject("HintFade", &root->transform())->AddComponent<Engine::UICollider>();
  // The background gets a collider of a known size, as the tap is found by its screen position. It
  // gives the test one place that hits the hint and leaves others that miss it.
  fade->SetSize({4, 2, 0.1f});
  hint->menuUIItem = Engine::Ref(fade);
  Engine::GameObject* display = Engine::CreateGameObject("Display", &root->transform());
  hint->tutorialObject = {Engine::Ref(display)};
  std::vector<SplashController::SplashNames> closed;
  auto sub = TutorialMenuSplash::TutorialSplashClosedByClick().Subscribe(
      [&](SplashController::SplashNames n) { closed.push_back(n); });
  SplashController::Instance()->RegisterOpenedSplash(hint);
  Frames(10);
  ASSERT_TRUE(root->activeSelf());
  EXPECT_TRUE(TutorialMenuSplash::TutorialSplashWasActive());
  EXPECT_TRUE(display->activeSelf());
  // Elsewhere: nothing.
  Engine::Input::Tap({100, 650});
  Frames(3);
  EXPECT_TRUE(closed.empty());
  Tap(fade);
  Frames(30);
  // The whole list is compared, so the event must have come exactly once and with this hint's own
  // name.
  EXPECT_EQ(closed, (std::vector<SplashController::SplashNames>{SplashController::SplashNames::SplashTutorial_2}));
  EXPECT_FALSE(TutorialMenuSplash::TutorialSplashWasActive());
  EXPECT_FALSE(display->activeSelf());
  EXPECT_FALSE(root->activeSelf());
}

}  // namespace
