// The planet mode's rules as the player meets them on the build screen of the real race scene: a
// part the level forbids is refused where it is dropped, with its name on the screen; a start
// without an energy part points the red arrow at the battery's button; and a finish pays the
// skull frames that came through.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/state/LevelInfo.h"
#include "economy/CoreDataShop.h"
#include "economy/currency/CurrencyManager.h"
#include "economy/events/GameEventsData.h"
#include "gameplay/levelend/LevelEndedConfiguration.h"
#include "gameplay/levelend/SplashLevelEnded.h"
#include "gameplay/modes/GameModeManager.h"
#include "gameplay/ui/MessageBooble.h"
#include "platform/frame_loop.h"
#include "platform/image.h"
#include "tests/garage/BuildScreenFixture.h"
#include "ui/dialogs/SplashController.h"
#include "ui/text/TextPresets.h"
#include "vehicle/parts/GamePartData.h"

namespace DH::Testing {
namespace {

class PlanetRules : public BuildScreenTest {
 protected:
  // The build screen of a planet chosen on the menu: its run carries the planet's forbidden parts.
  void OpenPlanet(Level::LevelName planet) {
    LoadProfile();
    auto info = CoreDataShop::AllLevelsInfo().at(planet);
    ASSERT_TRUE(info);
    CoreData::setGameMode(&CoreData::GameModes::Normal());
    DH2Utill::SetCurrentLevelByMissionId(static_cast<int>(planet), info->ExcludeParts);
    CoreData::MainData::setTotalRaceCount(1);
    Engine::SceneManager::LoadScene("Game");
    ASSERT_TRUE(RunUntilState(GS::roverBuilderMenu, 600));
    Frames(5);
    ASSERT_NE(Screen(), nullptr);
  }
  static MessageBooble* BuildScreenMessage() {
    GameModeManager* m = GameMode::Instance();
    return m ? m->ContructorMessageBooble.get() : nullptr;
  }
  Engine::RgbaImage Picture(const char* name) {
    Engine::RgbaImage img = renderer()->ReadPixels();
    if (const char* dir = std::getenv("DH_TEST_SHOTS")) Engine::Png::Write(std::string(dir) + "/" + name, img);
    return img;
  }
  // Pixels in a box (x, y from the top-left corner) that differ from `before`.
  static int Changed(const Engine::RgbaImage& a, const Engine::RgbaImage& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const auto p = a.At(x, y), q = b.At(x, y);
        n += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
      }
    return n;
  }
  static int Red(const Engine::RgbaImage& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const auto p = img.At(x, y);
        // The hint arrow's deep red, not the orange of the centre-of-mass marks.
        n += p.r > 190 && p.g < 75 && p.b < 75;
      }
    return n;
  }
};

// Neptune forbids the basic wheel. Lifted off the grid it goes back to the strip; dropped on the
// grid again it is refused there, the build screen names it, and the design stays without it.
TEST_F(PlanetRules, APartThePlanetForbidsIsRefusedWhereItIsDroppedAndNamed) {
  OpenPlanet(Level::LevelName::Neptune);
  ASSERT_FALSE(CoreData::CurrentLevel().ExcludeParts().empty());
  ASSERT_EQ(CoreData::CurrentLevel().ExcludeParts().front(), PT::wheel_base);
  ASSERT_EQ(TypeAt(1, 3), PT::wheel_base) << "the first rover stands on basic wheels";
  Drag(CellPixel(1, 3), StripPixel(PT::wheel_base));
  ASSERT_EQ(TypeAt(1, 3), PT::None);
  ASSERT_EQ(StripCount(PT::wheel_base), 1);
  MessageBooble* message = BuildScreenMessage();
  ASSERT_NE(message, nullptr);
  Frames(200);  // any earlier word has faded
  const Engine::RgbaImage before = Picture("forbidden_before.png");

  Drag(StripPixel(PT::wheel_base), CellPixel(1, 3), 12, false);
  Engine::Input::PushTouchUp(CellPixel(1, 3));
  Frames(3);
  const Engine::RgbaImage refused = Picture("forbidden_refused.png");
  Frames(30);
  EXPECT_EQ(TypeAt(1, 3), PT::None) << "the drop is refused";
  EXPECT_EQ(StripCount(PT::wheel_base), 1) << "the wheel is back on the strip";
  EXPECT_EQ(Model()->GetCountOfUsedPart(PT::wheel_base), 1);
  const auto& design = CoreData::CarConstructor::ConstructionZone();
  EXPECT_FALSE(design[1][3] && design[1][3]->ObjectType == PT::wheel_base);
  // The build screen says why, with the part's own name.
  const std::string name = TextPresets::Get(CoreDataShop::AllParts().at(PT::wheel_base).LocalizationCodeName);
  ASSERT_FALSE(name.empty());
  EXPECT_TRUE(message->isShown());
  EXPECT_NE(message->shownText().find(name), std::string::npos) << message->shownText();
  EXPECT_EQ(message->shownText().find(TextPresets::TEXT), std::string::npos) << "the placeholder is filled";
  // ... and it is drawn: where the word stands, the picture changed.
  Engine::Camera* cam = Engine::Camera::main();
  const Engine::Vector3 at = cam->WorldToScreenPoint(message->transform().position());
  const int x = static_cast<int>(at.x), y = 720 - static_cast<int>(at.y);
  EXPECT_GT(Changed(before, refused, x - 200, y - 30, x + 200, y + 30), 80) << "the word is on the screen";

  // A part the planet allows still drops.
  Drag(CellPixel(2, 3), StripPixel(PT::battery_base));
  Drag(StripPixel(PT::battery_base), CellPixel(2, 3));
  EXPECT_EQ(TypeAt(2, 3), PT::battery_base);
}

// Without a battery (or any other energy part) the race does not start: the build screen says so
// and the red arrow points at the basic battery's button on the strip.
TEST_F(PlanetRules, AStartWithoutEnergyPointsTheArrowAtTheBatteryButton) {
  OpenPlanet(Level::LevelName::Earth);
  Drag(CellPixel(2, 3), StripPixel(PT::battery_base));
  ASSERT_EQ(Model()->GetCountOfUsedPart(PT::battery_base), 0);
  Engine::SpriteRenderer* arrow = Screen()->arrowRed.get();
  ASSERT_NE(arrow, nullptr);
  ASSERT_FALSE(arrow->gameObject().activeInHierarchy());
  Frames(200);
  const Engine::RgbaImage before = Picture("energy_before.png");
  const Engine::Vector2 button = StripPixel(PT::battery_base);
  const int bx = static_cast<int>(button.x), by = 720 - static_cast<int>(button.y);
  EXPECT_LT(Red(before, bx - 45, by - 160, bx + 20, by - 20), 30) << "no arrow yet";

  GameController::Instance()->playBtnClick(nullptr);
  Frames(10);
  EXPECT_EQ(CoreData::gameState(), GS::carBuild) << "the race does not start";
  EXPECT_EQ(CoreData::CurrentLevel().countOfTry(), 0);
  ASSERT_TRUE(arrow->gameObject().activeInHierarchy());
  const Engine::Vector3 b = Screen()->PartButton(PT::battery_base)->transform().position();
  EXPECT_NEAR(arrow->transform().position().x, b.x, 1e-3);
  EXPECT_GT(arrow->transform().position().y, b.y) << "above the button, pointing down at it";
  MessageBooble* message = BuildScreenMessage();
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->shownText(), TextPresets::Get("Need_attach_energy_module"));
  const Engine::RgbaImage pointed = Picture("energy_arrow.png");
  EXPECT_GT(Red(pointed, bx - 45, by - 160, bx + 20, by - 20), 150) << "the red arrow is drawn over the button";

  // With the battery back on the grid the race starts and the arrow is gone.
  Drag(StripPixel(PT::battery_base), CellPixel(2, 3));
  EXPECT_FALSE(arrow->gameObject().activeInHierarchy());
  GameController::Instance()->playBtnClick(nullptr);
  EXPECT_TRUE(RunUntilState(GS::gameRuning, 300));
}

// A skull frame that reaches the finish whole pays the bonus for the level's length on top of the
// award, twice over while a level-end event doubles the skull frame's count.
TEST_F(PlanetRules, AFinishPaysTheSkullFramesThatCameThrough) {
  using Engine::DateTime;
  struct Case {
    const char* what;
    bool doubled;
  };
  for (const Case& c : {Case{"no event", false}, Case{"a level-end event doubling the skull frames", true}}) {
    SCOPED_TRACE(c.what);
    ResetGame();
    StartRaceServices();
    Engine::Clocks::Set(std::make_shared<Engine::ManualClock>(
        DateTime(2026, 3, 10, 12, 0, 0, 0, Engine::DateTimeKind::Local).ToUniversalTime().Ticks()));
    if (c.doubled) {
      GameEventsData::AllGameEvents() = {
          std::make_shared<GameEvent>(9, Engine::TimeSpan::FromHours(72), "EVENT_NO_DESCRIPTION", 0,
                                      GameEvent::EventType::DoubleCount, GameEvent::EventTarget::LevelEnd,
                                      std::vector<PT>{PT::box_skul}),
          std::make_shared<GameEvent>(31, Engine::TimeSpan::FromHours(0), "EVENT_NO_DESCRIPTION", 0,
                                      GameEvent::EventType::None, GameEvent::EventTarget::None)};
      ASSERT_TRUE(GameEventsData::SomeGameEventIsActive());
    }
    LoadProfile();
    GamePartData::UserParts()[PT::box_skul] += 1;
    GamePartData::PartsLevels().emplace(PT::box_skul, 0);
    OpenPlanet(Level::LevelName::Tutorial);
    // The box right of the cabin goes back to the strip, a skull frame takes its cell.
    Drag(CellPixel(2, 6), StripPixel(PT::box_base));
    Drag(StripPixel(PT::box_skul), CellPixel(2, 6));
    ASSERT_EQ(TypeAt(2, 6), PT::box_skul);
    const int coinsBefore = CurrencyManager::GetMoney(CurrencyType::COINS);
    GameController::Instance()->playBtnClick(nullptr);
    ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
    HoldForward(true);
    ASSERT_TRUE(RunUntilState(GS::finish, 4000)) << "the tutorial's finish";
    HoldForward(false);
    SplashLevelEnded* end = nullptr;
    rt().RunUntil(
        [&] {
          SplashController* r = SplashController::Instance();
          SplashBase* top = r ? r->GetTopSplash() : nullptr;
          end = top && top->splashName == SplashNames::SplashLevelEnded ? dynamic_cast<SplashLevelEnded*>(top) : nullptr;
          // The level-up and the trophy notes come first; the player taps each away.
          if (top && !end && top->gameObject().activeSelf()) top->menuUIItemClick();
          return end && end->configuration;
        },
        1500, kFrame);
    ASSERT_TRUE(end && end->configuration);
    const int perFrame = CoreDataShop::GetBonusForSkulFrame(CoreData::CurrentLevel().maxLevelLenght());
    ASSERT_GT(perFrame, 0);
    const int award = CoreDataShop::AllLevelsInfo().at(Level::LevelName::Tutorial)->AwardForFirstComplete.Money +
                      perFrame * (c.doubled ? 2 : 1);
    EXPECT_NE(end->configuration->hintText.find(" " + std::to_string(award) + "^"), std::string::npos)
        << end->configuration->hintText;
    EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), coinsBefore + end->configuration->coins);
    EXPECT_GE(end->configuration->coins, award) << "the run's coins hold the award";
    GameEventsData::AllGameEvents().clear();
    Engine::FrameLoop::Reset();
  }
}

}  // namespace
}  // namespace DH::Testing
