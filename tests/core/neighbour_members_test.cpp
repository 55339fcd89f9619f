// The least forms of what the core and the vehicle use of the later subsystems: wearing
// equipment, clearing the profile before a server's copy, the ticker reply, the menu's offers and
// the continue from a checkpoint.
#include <gtest/gtest.h>

#include "content/scenes/Scenes.h"
#include "core/config/CoreDataConfigLoader.h"
#include "core/profile/CoreDataLoader.h"
#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"
#include "economy/currency/CurrencyManager.h"
#include "economy/data/PartData.h"
#include "gameplay/checkpoint/CheckPoint.h"
#include "core/state/LevelParam.h"
#include "menu/MainMenuController.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "platform/scenes.h"
#include "progression/modes/ChallengeData.h"
#include "support/GameFixture.h"
#include "sync/CoreDataSync.h"
#include "sync/SyncExternal.h"
#include "tests/profile/ProfileSample.h"
#include "ui/dialogs/MessageBox.h"
#include "vehicle/builder/RoverImpact.h"
#include "vehicle/parts/GamePartData.h"

using namespace DH;
using Engine::Prefs;
using E = CoreDataShop::EquipmentPackType;
using PT = CoreDataShop::PartType;

namespace {
// Adds to the game fixture one helper that puts equipment records straight into the catalogue, so
// the tests that wear equipment need no content files.
class NeighbourMembersTest : public Testing::GameTest {
 protected:
  // The record carries nothing but its id. A second call with the same id would replace the first
  // record, because the table is keyed by id.
  static void AddItem(int id) {
    auto item = std::make_shared<DataItem::EquipmentData>();
    item->ID = id;
    CoreDataShop::AllEquipComplect()[id] = item;
  }
};
}  // namespace

TEST_F(NeighbourMembersTest, WearingEquipmentIsStoredAndAnnounced) {
  AddItem(120);
  AddItem(301);
  CoreDataLoader::LoadDefaultEquipment();  // the helmet slot wears 120
  // Collects each announcement as a pair of slot and item, so a later check on the size catches an
  // extra announcement as well as a missing one.
  std::vector<std::pair<E, int>> seen;
  auto sub = CoreDataShop::NewEquipmentIsActive().Subscribe([&](E t, int id) { seen.emplace_back(t, id); });

  CoreDataShop::ActivateEquipmentPack(E::helmet, 301);  // not owned: nothing
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(CoreDataShop::ActiveEquipmentPack().at(E::helmet), 120);

  ASSERT_TRUE(CoreDataShop::PurchaseEquipment(301));
  // A new purchase goes to the end: the four default items keep the order in which they were
  // loaded and 301 follows them.
  EXPECT_EQ(Engine::PrefsArray::GetIntArray("PurchasedEquipment"), (std::vector<int>{120, 162, 164, 49, 301}))
      << "the owned list is stored";
  CoreDataShop::ActivateEquipmentPack(E::helmet, 301);
  EXPECT_EQ(CoreDataShop::ActiveEquipmentPack().at(E::helmet), 301);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], std::make_pair(E::helmet, 301));
  // A worn item is stored as slot number, colon, item id. The helmet slot has the number 0, hence
  // "0:301". The entry is searched for because its place in the array does not matter here.
  const auto worn = Engine::PrefsArray::GetStringArray("UseEquipment");
  EXPECT_NE(std::find(worn.begin(), worn.end(), "0:301"), worn.end());

  // A slot with no worn item stays empty, with a warning; the change is still announced.
  CoreDataShop::ActiveEquipmentPack().erase(E::cockpit);
  Engine::Log::Capture cap;
  // Item 301 is owned by now, so the ownership check lets it through; it is the erased slot that
  // keeps it from being worn.
  CoreDataShop::ActivateEquipmentPack(E::cockpit, 301);
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning, "DH CoreDataShop: new equipment cockpit 301 not active."));
  EXPECT_EQ(CoreDataShop::ActiveEquipmentPack().count(E::cockpit), 0u);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(NeighbourMembersTest, ClearingTheProfileBeforeAServerCopyLeavesANewPlayer) {
  // Fills both the memory and the store first. The assertion after it makes sure that there is
  // something to clear, otherwise the checks for emptiness below would prove nothing.
  ProfileSample::FillAndSaveFullProfile();
  ASSERT_FALSE(CoreData::AllLevel().empty());
  Prefs::SetInt("FirstRover", 1);
  CoreDataSync::ClearSyncData();
  for (const char* key : {"ConstructionZone", "FirstRover", "AllLevels", "PurchasedEquipment",
                          "SpecialEvents", "ConstructedRovers", "Part_31", "IsPartViewed_31", "Trophy_2",
                          "TrophyTask_101"})
    EXPECT_FALSE(Prefs::HasKey(key)) << key;
  // What the new load writes back is a new player's.
  EXPECT_EQ(Prefs::GetInt("totalCountOfRace", -1), 0);
  // The default of -1 tells a stored 0 from a missing key, so the count must really have been
  // written back.
  EXPECT_EQ(Prefs::GetInt("PropPart_31", -1), 0);
  // The loader's recount stores the challenge statuses again: a new player's, none completed.
  for (int status : Engine::PrefsArray::GetIntArray("MoonChallengeLevelsStatus"))
    EXPECT_NE(status, static_cast<int>(ChallengeData::ChallengeStatus::COMPLETED));
  EXPECT_TRUE(Prefs::HasKey("Level_19")) << "the level records themselves stay";
  // From here on the state in memory is checked, which has to be emptied along with the stored
  // keys.
  EXPECT_TRUE(CoreData::CarConstructor::PreloadedRoverZoneIsClear());
  EXPECT_TRUE(CoreData::AllLevel().empty());
  EXPECT_TRUE(CoreData::CompletedSpecialEvents().empty());
  // Loaded again as a new player's: the default parts and equipment, the starting balance.
  EXPECT_EQ(GamePartData::GetCountOfPart(PT::wheel_base), 2);
  EXPECT_EQ(GamePartData::GetCountOfPart(PT::wheel_steel), 0);
  // The defaults are owned in memory although the key PurchasedEquipment was found missing above:
  // loading them for a new player does not store the list.
  EXPECT_EQ(CoreDataShop::ListPurchasedEquipmentId(), (std::vector<int>{120, 162, 164, 49}));
  EXPECT_EQ(CurrencyManager::GetCurrency(CurrencyType::COINS).Balance(), CoreDataLoader::coinsStartingBalance());
  EXPECT_EQ(CoreData::MainData::TotalRaceCount(), 0);
}

TEST_F(NeighbourMembersTest, TheTickerReplyIsStoredForTheTickerBar) {
  // Only the ticker field matters for the result; the null in the other field does not make the
  // reply fail.
  EXPECT_TRUE(SyncExternal::wwwResponseCallbackTickerData(R"({"ticker":"Dune storm on Mars!","other":null})"));
  EXPECT_EQ(CoreDataSocial::TickerData(), "Dune storm on Mars!");
  Engine::Log::Capture cap;
  EXPECT_FALSE(SyncExternal::wwwResponseCallbackTickerData(R"({"news":"x"})"));
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning, "SyncExternal.wwwResponseCallbackTickerData : the reply holds no ticker"));
  // Text that cannot be parsed is logged as an error, while valid JSON without a ticker gave a
  // warning. Both return false and leave the stored text alone.
  EXPECT_FALSE(SyncExternal::wwwResponseCallbackTickerData("<html>"));
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "SyncExternal.wwwResponseCallbackTickerData : the reply is not JSON"));
  EXPECT_EQ(CoreDataSocial::TickerData(), "Dune storm on Mars!") << "the shown text stays";
}

TEST_F(NeighbourMembersTest, TheMenuShowsTheMessageKeptForIt) {
  Content::RegisterScenes();
  // The replaced starter does nothing but return false, so no configuration request is begun
  // through it while the menu comes up.
  CoreDataConfigLoader::requestStarter() = [] { return false; };
  MessageBox::setMessage(std::string("Welcome back"));  // no menu yet: kept
  ASSERT_TRUE(MessageBox::waitingMessage().has_value());
  Engine::SceneManager::LoadScene("MenuNew");
  // The scene needs some frames before its menu exists and takes over the kept message.
  rt().RunFrames(5);
  EXPECT_FALSE(MessageBox::waitingMessage().has_value());
  ASSERT_NE(MessageBox::instance(), nullptr);
  EXPECT_TRUE(MessageBox::instance()->gameObject().activeSelf());
  EXPECT_FALSE(MainMenuController::ShowOffers()) << "shown once";
}

TEST_F(NeighbourMembersTest, ContinuingFromACheckpointRestoresTheRun) {
  auto* cp = Engine::CreateGameObject("Checkpoint")->AddComponent<CheckPoint>();
  // A reference, so the values set below land in the component that is later handed to
  // ResetAllParams.
  CheckpointSettings& s = cp->checkpointSettings;
  s.energyLimit = 80;
  s.energyRealLimit = 90;
  s.energy = 55;
  s.mileage = 420;
  s.recordMileage = 500;
  s.progress = 40;
  s.totalDistanceTravelled = 1234;
  // The index is that of the last time point to keep, counted from 0. With 1, the run's points
  // {10, 20, 30, 40} are cut to {10, 20}.
  s.lastTimePointIndex = 1;
  auto run = std::make_shared<LevelParam>();
  // The run's limit, energy and mileage differ from the checkpoint's, so a value that is not
  // restored shows up in the checks.
  run->setEnergyLimit(100);
  run->setEnergy(3);
  run->setMileage(900);
  run->setRealTimePoint(std::make_shared<std::vector<double>>(std::vector<double>{10, 20, 30, 40}));
  CoreData::setCurrentLevel(run);
  // Two wheels were saved at the checkpoint and one is left on the rover. Restoring has to bring
  // the active count back to 2.
  CarElement::RoverImpact::checkPointSavedcountOfActivePart() = {{PT::wheel_base, 2}};
  CarElement::RoverImpact::countOfActivePart() = {{PT::wheel_base, 1}};
  CheckPoint* announced = nullptr;
  float energyWhenAnnounced = -1;
  // The handler reads the energy at the moment of the announcement. It must see the run's 3 and
  // not the checkpoint's 55, which fixes the order: announce first, restore afterwards.
  auto sub = CheckpointLevelEnd::OnCheckpointStartLoading().Subscribe([&](CheckPoint* c) {
    announced = c;
    energyWhenAnnounced = CoreData::CurrentLevel().energy();
  });
  CheckpointLevelEnd::ResetAllParams(cp);
  EXPECT_EQ(announced, cp);
  EXPECT_FLOAT_EQ(energyWhenAnnounced, 3) << "announced before the run is restored";
  EXPECT_FLOAT_EQ(run->energyLimit(), 80);
  EXPECT_FLOAT_EQ(run->energyRealLimit(), 90);
  EXPECT_FLOAT_EQ(run->energy(), 55);
  EXPECT_FLOAT_EQ(run->mileage(), 420);
  EXPECT_FLOAT_EQ(run->progress(), 40);
  EXPECT_FLOAT_EQ(run->totalDistanceTravelled(), 1234);
  EXPECT_EQ(*run->RealTimePoint(), (std::vector<double>{10, 20}));
  EXPECT_EQ(CarElement::RoverImpact::countOfActivePart().at(PT::wheel_base), 2);
  // A null checkpoint has to be accepted; the test passes here if the call simply returns.
  CheckpointLevelEnd::ResetAllParams(nullptr);  // nothing
}
