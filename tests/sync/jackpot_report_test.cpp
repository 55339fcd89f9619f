// A jackpot won on the roulette: collecting it pays its coins once and the sync manager tells the
// server, with the signed-in player's name and identity proof.
#include "tests/sync/SyncClientFixture.h"

#include "economy/currency/CurrencyManager.h"
#include "minigames/MiniRandom.h"
#include "minigames/roulette/RouletteResult.h"
#include "minigames/roulette/Sectors.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "sync/SyncExternal.h"
#include "sync/SyncTournament.h"

namespace DH::Testing {
namespace {

class JackpotReport : public SyncClientTest {
 protected:
  static bool Idle() {
    SyncManager* m = Manager();
    return m && m->syncTournament()->InFlight() == 0 && m->syncExternal()->InFlight() == 0 && !m->syncIsActive();
  }
};

TEST_F(JackpotReport, CollectingTheJackpotPaysItOnceAndTellsTheServer) {
  FakeSyncServer fake({{"/v2/android/profile_check", {200, R"({"status":"ok"})"}}, {"/v2/android/jackpot", {200, "{}"}}});
  StartDevice("device", fake.Address());
  ASSERT_TRUE(RunUntil([] { return Settled() && SyncManager::WasInit() && Idle(); }));

  // The result panel with its touch area, and a wheel whose first sector is the only one drawn.
  Engine::GameObject* go = Engine::CreateGameObject("RouletteResult");
  auto* background = go->AddComponent<Engine::UICollider>();
  auto* panel = go->AddComponent<MiniGame::RouletteResult>();
  panel->backgroundCollider = Engine::Ref(background);
  Engine::GameObject* wheel = Engine::CreateGameObject("Wheel");
  for (int i = 1; i <= 16; ++i)
    Engine::CreateGameObject("Sector_" + std::to_string(i) + (i == 1 ? "_Jackpot" : "_Coins"), &wheel->transform());
  MiniGame::Sectors::InitSectors(panel, &wheel->transform());
  MiniGame::Sectors::SectorProbabilities() = std::vector<float>(16, 0.f);
  MiniGame::Sectors::SectorProbabilities()[0] = 1;
  MiniGame::SetRandom(1);
  MiniGame::Sectors::FindeNewSector();
  ASSERT_EQ(MiniGame::Sectors::CurrentSectorIndex(), 0);

  const int before = CurrencyManager::GetMoney(CurrencyType::COINS);
  panel->Show();
  ASSERT_TRUE(go->activeSelf());
  background->onClick(Engine::TouchInfo{});
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), before + 10000);
  EXPECT_FALSE(Engine::Prefs::HasKey("RouletteCurrentSectorIndex"));
  EXPECT_FALSE(Engine::Prefs::HasKey("RouletteCoins"));
  EXPECT_FALSE(go->activeSelf()) << "the panel closes";
  ASSERT_TRUE(RunUntil([&] { return Idle() && fake.Hits("/v2/android/jackpot") > 0; }));
  EXPECT_EQ(fake.Hits("/v2/android/jackpot"), 1);
  const std::string body = fake.Bodies("/v2/android/jackpot").at(0);
  EXPECT_NE(body.find("name="), std::string::npos) << body;

  // The panel's touch area pays nothing once the prize is collected.
  background->onClick(Engine::TouchInfo{});
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), before + 10000);
  ASSERT_TRUE(RunUntil(Idle));
  EXPECT_EQ(fake.Hits("/v2/android/jackpot"), 1);
}

}  // namespace
}  // namespace DH::Testing
