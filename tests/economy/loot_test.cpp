#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "content/loot/LootContent.h"
#include "content/scenes/LevelFile.h"
#include "content/scenes/LevelScenes.h"
#include "core/config/CoreDataAssetLoader.h"
#include "core/profile/CoreDataProtection.h"
#include "core/state/CoreData.h"
#include "core/state/LevelData.h"
#include "gameplay/checkpoint/CheckPoint.h"
#include "economy/CoreDataShop.h"
#include "economy/currency/CurrencyManager.h"
#include "gameplay/loot/BaseLoot.h"
#include "gameplay/loot/ChristmasLootVisibilityManager.h"
#include "economy/loot/SpecialLoot.h"
#include "economy/loot/BatteryIndicationRegion.h"
#include "core/state/LevelParam.h"
#include "economy/loot/VisibilityManager.h"
#include "gameplay/levelend/SplashLevelEnded.h"
#include "platform/physics2d.h"
#include "platform/render.h"
#include "platform/time.h"
#include "economy/events/GameEventsData.h"
#include "ui/anim/DOEOpeningClosing.h"
#include "economy/events/SpecialEventItem.h"
#include "tests/support/HeadlessScreen.h"
#include "tests/support/RaceFixture.h"
#include "ui/dialogs/SplashController.h"
#include "ui/presets/Presets.h"

namespace DH::Testing {
namespace {

using LT = BaseLootType;
constexpr float kFrame = 1.f / 60;

int CoinBalance() { return CurrencyManager::GetCurrency(CurrencyType::COINS).Balance(); }

// Pickups built as the level content builds them, a run in progress, and a body of the rover's
// layer to drive into them.
class LootTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    CoreDataProtection::CheckData("start", "");
    CoreData::setCurrentLevel(std::make_shared<LevelParam>());
    CoreData::setGameState(CoreData::GameState::gameRuning);
    level = Engine::CreateGameObject("Loots");
  }
  BaseLoot* Make(LT kind, Engine::Vector2 at = {0, 0}, const std::string& id = "loot") {
    rt().BeginBuild();
    BaseLoot* loot = Content::BuildLoot(&level->transform(), kind, at, id);
    rt().EndBuild();
    rt().RunFrames(1, kFrame);  // the set-up step runs on the first frame
    return loot;
  }
  // A dynamic body on the parts' layer dropped onto `at`.
  Engine::GameObject* Body(Engine::Vector2 at) {
    Engine::GameObject* go = Engine::CreateGameObject("Part");
    go->SetLayer(LayerPresets::PARTS);
    go->transform().SetPosition({at.x, at.y, 0});
    auto* rb = go->AddComponent<Engine::Rigidbody2D>();
    rb->SetGravityScale(0);
    go->AddComponent<Engine::BoxCollider2D>()->SetSize({1, 1});
    return go;
  }
  static LevelParam& Run() { return CoreData::CurrentLevel(); }
  Engine::GameObject* level = nullptr;
};

}  // namespace

TEST_F(LootTest, CoinsAreCreditedAtOnceAndTheBoxShowsItsCount) {
  const int before = CoinBalance();
  BaseLoot* coin = Make(LT::Money03, {0, 0});
  BaseLoot* box = Make(LT::DropBox, {20, 0});
  EXPECT_FALSE(coin->coinsCoutMesh->gameObject().activeSelf()) << "hidden at set-up";
  EXPECT_EQ(coin->icon->spriteId(), 177) << "the kind is the icon's sprite";
  EXPECT_FLOAT_EQ(coin->transform().localPosition().z, BaseLoot::ozDefPosition);
  Body({0, 0});
  rt().RunFrames(2, kFrame);
  EXPECT_TRUE(coin->isEmpty);
  EXPECT_EQ(CoinBalance(), before + 3);
  EXPECT_EQ(Run().Coin, 3);
  EXPECT_EQ(Run().totalCoinsCollected(), 3);
  box->Collect();
  EXPECT_EQ(CoinBalance(), before + 53);
  EXPECT_EQ(Run().countOfBox, 1);
  EXPECT_EQ(box->icon->spriteId(), static_cast<int>(LT::Money00));
  EXPECT_TRUE(box->coinsCoutMesh->gameObject().activeSelf());
  EXPECT_EQ(box->coinsCoutMesh->text(), "+50");
  // A second contact, in the same frame or later, collects nothing more.
  coin->Collect();
  box->Collect();
  EXPECT_EQ(CoinBalance(), before + 53);
  EXPECT_EQ(BaseLoot::allCollectedLootsList().size(), 2u);

  // It floats 2.5 units up while it fades, and is gone after 0.85 s.
  const float y0 = coin->startPos.y;
  rt().RunFrames(25, kFrame);
  EXPECT_GT(coin->transform().position().y, y0 + 0.5f);
  EXPECT_LT(coin->icon->alpha(), 0.9f);
  EXPECT_TRUE(coin->gameObject().activeSelf());
  rt().RunFrames(30, kFrame);
  EXPECT_FALSE(coin->gameObject().activeSelf());
  EXPECT_FALSE(box->gameObject().activeSelf());
}

TEST_F(LootTest, TheCoinMultiplierAndALootEventDoubleTheAmount) {
  BaseLoot::CoeffCoins() = 2;  // the carbon cockpit's perk
  // The schedule holds the event on today's day (the test clock's 1st), for the whole day.
  auto scheduleToday = [](GameEvent::EventType type, GameEvent::EventTarget target) {
    GameEventsData::AllGameEvents() = {
        std::make_shared<GameEvent>(1, Engine::TimeSpan::FromHours(24), "EVENT_NO_DESCRIPTION", 0, type, target),
        std::make_shared<GameEvent>(31, Engine::TimeSpan::FromHours(0), "EVENT_NO_DESCRIPTION", 0, GameEvent::EventType::None,
                                    GameEvent::EventTarget::None)};
  };
  scheduleToday(GameEvent::EventType::DoubleCount, GameEvent::EventTarget::Loots);
  ASSERT_TRUE(GameEventsData::SomeGameEventIsActive());
  const int before = CoinBalance();
  Make(LT::Money05)->Collect();
  EXPECT_EQ(CoinBalance(), before + 20);
  Make(LT::DropBox, {5, 0})->Collect();
  EXPECT_EQ(CoinBalance(), before + 220);
  // Events of another target or type leave the amount alone.
  scheduleToday(GameEvent::EventType::Discount25, GameEvent::EventTarget::Loots);
  Make(LT::Money01, {10, 0})->Collect();
  EXPECT_EQ(CoinBalance(), before + 222);
  scheduleToday(GameEvent::EventType::DoubleCount, GameEvent::EventTarget::LevelEnd);
  Make(LT::Money01, {15, 0})->Collect();
  EXPECT_EQ(CoinBalance(), before + 224);
  // A coin kind without a value gives nothing, and is still collected.
  BaseLoot* plain = Make(LT::Money00, {20, 0});
  plain->Collect();
  EXPECT_TRUE(plain->isEmpty);
  EXPECT_EQ(CoinBalance(), before + 224);
  EXPECT_EQ(Run().totalCoinsCollected(), 224);
}

TEST_F(LootTest, NothingIsCollectedWhileLootIsOffInTheMenuOrOnARestart) {
  const int before = CoinBalance();
  BaseLoot* coin = Make(LT::Money05);
  BaseLoot::EnableLoot() = false;  // a pause or level-end dialog is up
  coin->Collect();
  EXPECT_FALSE(coin->isEmpty);
  BaseLoot::EnableLoot() = true;
  for (CoreData::GameState s : {CoreData::GameState::mainMenu, CoreData::GameState::restart}) {
    CoreData::setGameState(s);
    EXPECT_FALSE(BaseLoot::canGetLoot());
    coin->Collect();
    EXPECT_FALSE(coin->isEmpty);
  }
  CoreData::setGameState(CoreData::GameState::gameRuning);
  CoreData::setGameState(CoreData::GameState::pilotDown);
  EXPECT_TRUE(BaseLoot::canGetLoot()) << "a rover rolling on after the pilot fell still collects";
  coin->Collect();
  EXPECT_EQ(CoinBalance(), before + 5);
}

TEST_F(LootTest, BatteriesRefillAndComeBackAfterACheckpointContinueCoinsDoNot) {
  Run().setEnergyLimit(150);
  Run().setEnergyRealLimit(150);
  Run().setEnergy(20);
  BaseLoot* battery = Make(LT::Battary, {10, 2});
  BaseLoot* coin = Make(LT::Money01, {30, 2});
  ASSERT_TRUE(battery->region);
  // The indication region reaches 60 m back, 15 m up and 15 m down.
  Engine::BoxCollider2D* box = battery->region->visibilityCollider.get();
  ASSERT_NE(box, nullptr);
  EXPECT_FLOAT_EQ(box->size().x, 120);
  EXPECT_FLOAT_EQ(box->size().y, 60);
  EXPECT_FLOAT_EQ(box->offset().x, -60);
  EXPECT_FLOAT_EQ(box->offset().y, 0);
  EXPECT_EQ(battery->region->gameObject().layer(), LayerPresets::ITEM);

  std::vector<std::string> heard;
  auto s1 = BaseLoot::VisibleRegionAction().Subscribe(
      [&](bool region, bool, BaseLoot* l) { heard.push_back(std::string(region ? "in " : "out ") + (l == battery ? "battery" : "?")); });
  battery->region->CustomTriggerEnter();  // the cabin drives into the region
  EXPECT_TRUE(battery->regionIsActive());
  battery->Collect();
  EXPECT_FLOAT_EQ(Run().energy(), 150);
  EXPECT_EQ(Run().totalJerrycansCollected(), 1);
  EXPECT_FALSE(battery->regionIsActive());
  EXPECT_EQ(heard, (std::vector<std::string>{"in battery", "out battery"}));
  battery->region->CustomTriggerEnter();  // a collected battery no longer lights its region
  EXPECT_FALSE(battery->regionIsActive());
  coin->Collect();
  rt().RunFrames(60, kFrame);
  EXPECT_FALSE(battery->gameObject().activeSelf());

  // The player continues from the last checkpoint.
  auto* checkpoint = Engine::CreateGameObject("CheckPoint")->AddComponent<CheckPoint>();
  checkpoint->checkpointSettings.energyLimit = checkpoint->checkpointSettings.energyRealLimit = 150;
  checkpoint->checkpointSettings.energy = 40;
  CheckpointLevelEnd::ResetAllParams(checkpoint);
  EXPECT_TRUE(battery->gameObject().activeSelf());
  EXPECT_FALSE(battery->isEmpty);
  EXPECT_EQ(battery->transform().position(), battery->startPos);
  EXPECT_EQ(battery->icon->color(), battery->iconStartColor);
  EXPECT_FALSE(coin->gameObject().activeSelf()) << "collected coins stay collected";
  EXPECT_EQ(BaseLoot::allCollectedLootsList().size(), 1u);
  Run().setEnergy(10);
  battery->Collect();
  EXPECT_FLOAT_EQ(Run().energy(), 150);
  EXPECT_EQ(Run().totalJerrycansCollected(), 2);
  // Restored while it is still floating away: it stays, collectable.
  BaseLoot::ActivateLootsOfType(LT::Battary);
  rt().RunFrames(60, kFrame);
  EXPECT_TRUE(battery->gameObject().activeSelf());
  EXPECT_EQ(battery->transform().position(), battery->startPos);
}

TEST_F(LootTest, EventPickupsOutsideTheirEvent) {
  const int before = CoinBalance();
  // A pumpkin outside the special-event mode floats off without any reward.
  CoreData::setGameMode(&CoreData::GameModes::Normal());
  BaseLoot* pumpkin = Make(LT::Pumpkin, {0, 0}, "p1");
  pumpkin->Collect();
  EXPECT_TRUE(pumpkin->isEmpty);
  EXPECT_EQ(CoinBalance(), before);
  EXPECT_FALSE(pumpkin->coinsCoutMesh->gameObject().activeSelf());
  // Candy hides itself.
  EXPECT_FALSE(Make(LT::Candy, {5, 0})->gameObject().activeSelf());

  // A Christmas token adds a token; found today, it hides itself in every later race of the day.
  auto clock = std::make_shared<Engine::ManualClock>(Engine::DateTime(2016, 12, 20, 12, 0, 0).Ticks());
  Engine::Clocks::Set(clock);
  CoreDataShop::Xmas2016EventItem()->Loot->UpdateSpecialLoot();
  BaseLoot* token = Make(LT::Token, {10, 0}, "t1");
  token->Collect();
  EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::TOKENS).Balance(), 1);
  EXPECT_EQ(token->coinsCoutMesh->text(), "1/10");
  EXPECT_TRUE(Make(LT::Token, {12, 0}, "t2")->gameObject().activeSelf());
  EXPECT_FALSE(Make(LT::Token, {14, 0}, "t1")->gameObject().activeSelf());
  clock->AdvanceSeconds(86400);
  CoreDataShop::Xmas2016EventItem()->Loot->UpdateSpecialLoot();
  EXPECT_TRUE(Make(LT::Token, {16, 0}, "t1")->gameObject().activeSelf()) << "the next day it shows again";
}

// A level's Christmas tokens: each day as many show as the day's record asks for, the same ones all
// day long, another choice the next day; tokens found today stay away too; after the clock was set
// back none show.
TEST_F(LootTest, TheDaysTokensAreTheSameAllDayAndOthersTomorrow) {
  auto clock = std::make_shared<Engine::ManualClock>(Engine::DateTime(2016, 12, 20, 9, 0, 0).Ticks());
  Engine::Clocks::Set(clock);
  constexpr int kTokens = 24;
  // The tokens of one race: built as the level builds them, the manager made with them.
  auto race = [&] {
    rt().BeginBuild();
    Engine::GameObject* group = Engine::CreateGameObject("Tokens", &level->transform());
    std::vector<BaseLoot*> tokens;
    for (int i = 0; i < kTokens; ++i)
      tokens.push_back(Content::BuildLoot(&group->transform(), LT::Token, {3.f * i, 0}, "tok" + std::to_string(i)));
    auto* manager = group->AddComponent<ChristmasLootVisibilityManager>();
    for (BaseLoot* t : tokens) manager->Objects.push_back(Engine::Ref(&t->gameObject()));
    rt().EndBuild();
    rt().RunFrames(1, kFrame);
    std::set<int> shown;
    for (int i = 0; i < kTokens; ++i)
      if (tokens[i]->gameObject().activeSelf()) shown.insert(i);
    Engine::Destroy(group);
    rt().RunFrames(1, kFrame);
    return shown;
  };
  Engine::Log::Capture cap;
  const std::set<int> morning = race();
  EXPECT_EQ(morning.size(), 10u);
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Info, "getHiddenObjects() positions.Count : 14, Objects.Length : 24"));
  clock->AdvanceSeconds(10 * 3600.0);
  EXPECT_EQ(race(), morning) << "the same tokens all day";
  clock->AdvanceSeconds(6 * 3600.0);
  const std::set<int> tomorrow = race();
  EXPECT_EQ(tomorrow.size(), 10u);
  EXPECT_NE(tomorrow, morning);

  // Two of today's tokens found: the others of the day's choice still show.
  SpecialLoot& record = *CoreDataShop::Xmas2016EventItem()->Loot;
  auto it = tomorrow.begin();
  const int first = *it++, second = *it;
  record.SetLootFounded("tok" + std::to_string(first));
  record.SetLootFounded("tok" + std::to_string(second));
  std::set<int> expected = tomorrow;
  expected.erase(first);
  expected.erase(second);
  EXPECT_EQ(race(), expected);

  // The clock set back a day: the record needs nothing, so no token shows.
  clock->AdvanceSeconds(-86400.0);
  EXPECT_TRUE(race().empty());
}

// The plain manager: a count at least the number of objects hides nothing, 0 hides them all.
TEST_F(LootTest, AVisibilityManagerKeepsItsCount) {
  for (const auto& [count, shown] : std::vector<std::pair<int, int>>{{5, 5}, {9, 5}, {3, 3}, {0, 0}, {-2, 0}}) {
    SCOPED_TRACE(count);
    rt().BeginBuild();
    Engine::GameObject* group = Engine::CreateGameObject("Group");
    std::vector<Engine::GameObject*> objects;
    for (int i = 0; i < 5; ++i) objects.push_back(Engine::CreateGameObject("O" + std::to_string(i), &group->transform()));
    auto* manager = group->AddComponent<VisibilityManager>();
    manager->VisibleCount = count;
    for (auto* o : objects) manager->Objects.push_back(Engine::Ref(o));
    rt().EndBuild();
    int active = 0;
    for (auto* o : objects) active += o->activeSelf();
    EXPECT_EQ(active, shown);
    Engine::Destroy(group);
  }
  // One seed, one sequence.
  VisibilityManager::Random a(20161220), b(20161220);
  for (int i = 0; i < 100; ++i) {
    const int r = a.Below(7);
    EXPECT_EQ(r, b.Below(7));
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 7);
  }
}

TEST_F(LootTest, HalloweenBoxesDrawFromTheirTableAndNeverClothOnceAllIsOwned) {
  CoreDataAssetLoader::loadEquipmentAsset();
  auto* box = dynamic_cast<HalloweenLoot*>(Make(LT::HalloweenBox2));
  ASSERT_NE(box, nullptr);
  BaseLoot::SeedRandom(7);
  int drawn[6] = {};
  for (int i = 0; i < 2000; ++i) ++drawn[static_cast<int>(box->GetLootType(box->halloweenBox2))];
  EXPECT_EQ(drawn[static_cast<int>(HalloweenLoot::TypeOfHalloweenBox::Coins1)], 0) << "weight 0";
  EXPECT_GT(drawn[static_cast<int>(HalloweenLoot::TypeOfHalloweenBox::Cloth)], 700);  // 8 of 20
  EXPECT_GT(drawn[static_cast<int>(HalloweenLoot::TypeOfHalloweenBox::Bomb)], 100);   // 2 of 20
  // A drawn piece of clothing is one the player lacks, given for free with its experience.
  box->AddEquipment();
  ASSERT_EQ(CoreDataShop::ListPurchasedEquipmentId().size(), 1u);
  const int id = CoreDataShop::ListPurchasedEquipmentId()[0];
  EXPECT_EQ(box->icon->spriteId(), id);
  EXPECT_EQ(CoreDataShop::AllEquipComplect().at(id)->EquipmentOfEvent, CoreDataShop::GameSpecialEvents::Halloween2016);
  for (int e : CoreDataShop::HalloweenEquipment()) CoreDataShop::PurchaseEquipment(e);
  for (int i = 0; i < 500; ++i)
    EXPECT_NE(box->GetLootType(box->halloweenBox2), HalloweenLoot::TypeOfHalloweenBox::Cloth);
  box->AddEquipment();  // nothing left to give: the empty pumpkin
  EXPECT_EQ(box->icon->spriteId(), HalloweenLoot::FAKE_PUMKIN_ICON);
  // Picked up in a race, a box opens at once: over many boxes, coins, bombs and empty pumpkins.
  std::map<std::string, int> opened;
  for (int i = 0; i < 60; ++i) {
    auto* picked = dynamic_cast<HalloweenLoot*>(Make(LT::HalloweenBox2, {4.f * i, 10}));
    const int coinsBefore = CoinBalance();
    picked->Collect();
    if (CoinBalance() > coinsBefore) {
      ++opened["coins"];
      EXPECT_EQ((CoinBalance() - coinsBefore) % CoreDataShop::COINS_FOR_HLOOT(), 0);
      EXPECT_GE(CoinBalance() - coinsBefore, 5 * CoreDataShop::COINS_FOR_HLOOT());
      EXPECT_EQ(picked->icon->spriteId(), static_cast<int>(LT::Money00));
    } else if (picked->icon->spriteId() == HalloweenLoot::FAKE_PUMKIN_ICON) {
      ++opened["pumpkin"];
    } else {
      ++opened["bomb"];
      EXPECT_LT(picked->icon->alpha(), 0.001f);
    }
  }
  EXPECT_GT(opened["coins"], 5);
  EXPECT_GT(opened["pumpkin"], 5);
  EXPECT_GT(opened["bomb"], 0);
  // Outside a race the box shows the empty pumpkin whatever it draws.
  CoreData::setGameState(CoreData::GameState::pause);
  const int before = CoinBalance();
  box->icon->SetSpriteId(322);
  box->LootWasActivated.Raise();
  EXPECT_EQ(box->icon->spriteId(), HalloweenLoot::FAKE_PUMKIN_ICON);
  EXPECT_EQ(CoinBalance(), before);
}

TEST_F(LootTest, VisibilityFollowsTheRaceCameraAndTheGlowTurnsOnlyOnScreen) {
  auto* cam = Engine::CreateGameObject("Main Camera")->AddComponent<Engine::Camera>();
  cam->gameObject().SetTag("MainCamera");
  cam->transform().SetPosition({0, 0, -10});
  BaseLoot* battery = Make(LT::Battary, {2, 0});
  std::vector<std::string> heard;
  auto s = BaseLoot::LootVisibilityChanged().Subscribe([&](bool onScreen, bool region, BaseLoot*) {
    heard.push_back(std::string(onScreen ? "seen" : "gone") + (region ? " in region" : ""));
  });
  rt().RunFrames(2, kFrame);
  EXPECT_TRUE(battery->lootOnFocus());
  EXPECT_TRUE(heard.empty()) << "coming into view outside its region tells nobody";
  auto* glow = battery->glow->gameObject().GetComponent<GlowLoot>();
  ASSERT_NE(glow, nullptr);
  EXPECT_TRUE(glow->rotateAnimation());
  battery->region->CustomTriggerEnter();
  cam->transform().SetPosition({500, 0, -10});
  rt().RunFrames(2, kFrame);
  EXPECT_FALSE(battery->lootOnFocus());
  EXPECT_EQ(heard, (std::vector<std::string>{"gone in region"}));
  EXPECT_FALSE(glow->rotateAnimation()) << "off screen the glow stands still";
  cam->transform().SetPosition({0, 0, -10});
  rt().RunFrames(2, kFrame);
  EXPECT_EQ(heard, (std::vector<std::string>{"gone in region", "seen in region"}));
}

// Loot far from the view is not worked out again every frame: however the camera drives, zooms
// or jumps, a pickup is seen at exactly the frames a full test of every frame sees it.
TEST_F(LootTest, LootFarFromTheViewIsSeenAtTheSameFramesAsByAFullTestEachFrame) {
  auto* cam = Engine::CreateGameObject("Main Camera")->AddComponent<Engine::Camera>();
  cam->gameObject().SetTag("MainCamera");
  cam->transform().SetPosition({0, 0, -10});
  BaseLoot* battery = Make(LT::Battary, {60, 0});
  Engine::SpriteRenderer* icon = battery->icon.get();
  ASSERT_NE(icon, nullptr);
  struct Move {
    const char* what;
    std::function<void(int)> step;
    int frames;
  } moves[] = {
      {"the camera drives towards it", [&](int) { cam->transform().Translate({0.7f, 0, 0}); }, 90},
      {"and away", [&](int) { cam->transform().Translate({-0.9f, 0, 0}); }, 90},
      {"the view zooms out", [&](int) { cam->SetZoom(cam->zoom() * 0.96f); }, 60},
      {"and in", [&](int) { cam->SetZoom(cam->zoom() / 0.9f); }, 30},
      {"the camera jumps to and fro",
       [&](int f) { cam->transform().SetPosition({f % 3 == 0 ? 60.f : -40.f, 0, -10}); }, 12},
  };
  LootSight sight;
  int seen = 0, frames = 0;
  for (const Move& m : moves) {
    SCOPED_TRACE(m.what);
    for (int f = 0; f < m.frames; ++f) {
      m.step(f);
      rt().Frame(kFrame);
      const bool everyFrame = LootOnScreen(icon);
      ASSERT_EQ(LootOnScreen(icon, sight), everyFrame) << "frame " << f;
      EXPECT_EQ(battery->lootOnFocus(), everyFrame) << "frame " << f;
      seen += everyFrame ? 1 : 0;
      ++frames;
    }
  }
  EXPECT_GT(seen, 20);
  EXPECT_LT(seen, frames - 20);
}

// The shipped levels place their loot on the way, over ground.
TEST(LevelLoot, EveryPickupOfTheShippedLevelsLiesOverGround) {
  int pickups = 0, batteries = 0;
  for (const std::string& name : Content::LevelSceneNames()) {
    std::string error;
    auto file = Content::ReadLevelFile(Content::LevelFilePath(name), error);
    ASSERT_TRUE(file) << error;
    for (const auto& s : file->loot) {
      // Pickups high in the air mark a jump and may float over a hole; the others lie on the way.
      if (s.height <= 2) {
        EXPECT_TRUE(file->GroundAt(s.x).has_value()) << name << " line " << s.line << " x " << s.x;
      }
      EXPECT_LT(s.x, file->finish) << name << " line " << s.line;
      ++pickups;
      batteries += s.kind == "battery";
    }
  }
  EXPECT_GT(pickups, 500);
  EXPECT_GE(batteries, 16);
}

namespace {
class LootRace : public RaceTest {};
}  // namespace

// The first race of a new player: the coins and the battery of the tutorial are picked up on the
// way, the balance and the energy change at the pickup, the level record counts them, and the
// balance stands after a restart.
TEST_F(LootRace, TheTutorialPaysItsCoinsAndItsBatteryRefills) {
  CoreDataProtection::CheckData("start", "");
  GiveStarterParts();
  const int start = CoinBalance();
  std::string error;
  auto file = Content::ReadLevelFile(Content::LevelFilePath("Lvl_19"), error);
  ASSERT_TRUE(file) << error;
  int fileCoins = 0;
  float batteryAt = 0;
  for (const auto& s : file->loot) {
    if (s.kind == "coin") fileCoins += s.value;
    if (s.kind == "battery") batteryAt = s.x;
  }
  ASSERT_GT(batteryAt, 0);
  OpenRace(19, /*firstRace=*/true);
  ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
  std::vector<std::pair<int, int>> pickups;  // (coins of the run, balance) at each change of the balance
  auto sub = CurrencyManager::GetCurrency(CurrencyType::COINS).onBalanceChange.Subscribe(
      [&] { pickups.emplace_back(Level().Coin, CoinBalance()); });
  std::vector<float> energies;
  auto energy = Level().energyWasChanged.Subscribe([&] { energies.push_back(Level().energy()); });
  HoldForward(true);
  ASSERT_TRUE(RunUntilState(GS::finish, 3000)) << "at " << Level().mileage() << " m";
  ASSERT_FALSE(pickups.empty());
  for (const auto& [runCoins, balance] : pickups) EXPECT_EQ(balance, start + runCoins) << "credited at the pickup";
  // The run's coins are the pickups' and the air-time and flip rewards' together.
  int pickedCoins = 0;
  for (const auto& ref : BaseLoot::allCollectedLootsList())
    if (const BaseLoot* loot = ref.get())
      pickedCoins += loot->lootType() == LT::Money05 ? 5 : loot->lootType() == LT::Money03 ? 3 : loot->lootType() == LT::Money01 ? 1 : 0;
  EXPECT_EQ(pickedCoins, fileCoins) << "every coin of the tutorial lies on the first rover's way";
  EXPECT_GE(Level().Coin, fileCoins);
  EXPECT_EQ(Level().totalJerrycansCollected(), 1);
  // The energy fell on the way and rose back to the full charge once, at the battery.
  int refills = 0;
  for (size_t i = 1; i < energies.size(); ++i)
    if (energies[i] > energies[i - 1]) {
      ++refills;
      EXPECT_LT(energies[i - 1], Level().energyRealLimit() - 1);
      EXPECT_FLOAT_EQ(energies[i], Level().energyRealLimit());
    }
  EXPECT_EQ(refills, 1);

  SplashLevelEnded* end = nullptr;
  rt().RunUntil(
      [&] {
        SplashController* r = SplashController::Instance();
        SplashBase* top = r ? r->GetTopSplash() : nullptr;
        end = top && top->splashName == SplashController::SplashNames::SplashLevelEnded ? dynamic_cast<SplashLevelEnded*>(top) : nullptr;
        // The level-up and the trophy notifications the run earned come first: the player
        // taps them away once they have opened.
        if (top && !end && top->gameObject().activeSelf()) {
          DOE::DOEOpeningClosing* a = top->tweenManager();
          if (!a || !a->IsOpening()) top->menuUIItemClick();
        }
        return end && end->buttonIsActive;
      },
      1800, kStep);
  ASSERT_NE(end, nullptr);
  EXPECT_FALSE(BaseLoot::canGetLoot()) << "nothing is picked up behind the level-end dialog";
  const LevelData& record = CoreData::AllLevel().at(19);
  EXPECT_EQ(record.TotalCoinsCollected, fileCoins) << "the record counts the coins picked up";
  EXPECT_EQ(record.TotalJerrycansCollected, 1);
  const int endOfRun = CoinBalance();
  EXPECT_GE(endOfRun, start + Level().Coin);
  Engine::Prefs::Save();
  RestartGame();
  EXPECT_EQ(CoinBalance(), endOfRun);
}

}  // namespace DH::Testing

namespace DH::Testing {

// Every kind of pickup drawn on the sky of a race, as a player sees it: a coin row of each size, a
// drop box, a battery and the event pickups, each on its glow.
TEST_F(LootTest, EveryKindIsPlainToSee) {
  auto renderer = Engine::Renderer::CreateSoftware(1280, 720);
  Engine::Renderer::SetCurrent(renderer.get());
  Engine::SceneRenderer::Install();
  auto* cam = Engine::CreateGameObject("Main Camera")->AddComponent<Engine::Camera>();
  cam->gameObject().SetTag("MainCamera");
  cam->SetClearColor(Engine::Color::FromRGBA(0x6CA6DBFF));
  cam->transform().SetPosition({0, 0, -10});
  const LT kinds[] = {LT::Money01, LT::Money03, LT::Money05, LT::DropBox, LT::Battary,
                      LT::Pumpkin, LT::Token,   LT::HalloweenBox1, LT::Money00};
  std::vector<BaseLoot*> shown;
  for (size_t i = 0; i < std::size(kinds); ++i) shown.push_back(Make(kinds[i], {-10.f + 2.5f * i, 0}));
  rt().RunFrames(2, kFrame);
  const std::string dir = ScreenshotDir();
  Engine::RgbaImage img = renderer->ReadPixels();
  renderer->SaveScreenshot(dir + "/loot_kinds.png");
  Engine::Renderer::WaitForScreenshots();
  Engine::SceneRenderer::Uninstall();
  auto colourAt = [&](BaseLoot* loot) {
    const Engine::Vector3 p = cam->WorldToScreenPoint(loot->icon->transform().position());
    return img.At(static_cast<int>(p.x), 720 - 1 - static_cast<int>(p.y));
  };
  // The big coin's ring and the battery's body show their own colours, not the sky's.
  const Engine::Rgba8 coin = colourAt(shown[3]);  // the drop box's middle
  EXPECT_GT(coin.r, coin.b + 40);
  const Engine::Rgba8 battery = colourAt(shown[4]);
  EXPECT_GT(battery.g, battery.r + 60);
  EXPECT_GT(battery.g, battery.b + 60);
  Engine::Renderer::SetCurrent(nullptr);
}

}  // namespace DH::Testing
