// What a failed run offers and what the pilot's head takes for a hit, in the real race scene:
// the refuel offer comes on the refuel share of the energy failures only, and the watched video
// fills the tank and the race goes on; the head never ends the run on the rover's own parts.
#include <gtest/gtest.h>

#include "core/state/CoreData.h"
#include "gameplay/controller/GameController.h"
#include "gameplay/levelend/LevelEndedConfiguration.h"
#include "gameplay/levelend/SplashLevelEnded.h"
#include "gameplay/pilot/Head.h"
#include "platform/physics2d.h"
#include "services/KesMediationSDK.h"
#include "tests/support/AdNetworkStandIn.h"
#include "tests/support/RaceFixture.h"
#include "ui/dialogs/SplashController.h"
#include "ui/presets/Presets.h"
#include "vehicle/physics/PartPhysics.h"

namespace DH::Testing {
namespace {

using Zone = KesMediationManager::ADZones;

class LevelEndOffers : public RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    // A mediation with a video ready, as a phone with a network has.
    network = Testing::StartMediationWithReadyNetwork();
  }
  Testing::ReadyAdNetwork* network = nullptr;
  void StartTutorial() {
    GiveStarterParts();
    OpenRace(19, true);
    ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
  }
  SplashLevelEnded* WaitForLevelEnd(int frames = 900) {
    SplashLevelEnded* d = nullptr;
    rt().RunUntil(
        [&] {
          SplashController* r = SplashController::Instance();
          SplashBase* top = r ? r->GetTopSplash() : nullptr;
          d = top && top->splashName == SplashNames::SplashLevelEnded ? dynamic_cast<SplashLevelEnded*>(top) : nullptr;
          if (top && !d && top->gameObject().activeSelf()) top->menuUIItemClick();
          return d && d->buttonIsActive;
        },
        frames, kStep);
    return d && d->buttonIsActive ? d : nullptr;
  }
  // How many of `n` failures in `state` the mode offers each kind of video.
  struct Offers {
    int refuel = 0, coins = 0, none = 0;
  };
  static Offers Draw(GS state, int n) {
    Offers o;
    for (int i = 0; i < n; ++i) {
      LevelEndedConfiguration c;
      const bool offered = c.AdsForRefuelOrCoins(state, 100);
      if (!offered || !c.enableAdButton)
        ++o.none;
      else if (c.adZone == Zone::failRefuel && c.onAdRewardedVideoResultSuccess)
        ++o.refuel;
      else if (c.adZone == Zone::failCoins)
        ++o.coins;
    }
    return o;
  }
};

// The refuel rate is the share, in percent, of energy failures that get the offer; a fall is
// offered coins instead, every time.
TEST_F(LevelEndOffers, TheRefuelOfferComesOnItsShareOfEnergyFailuresOnly) {
  StartTutorial();
  ASSERT_GT(CoreData::CurrentLevel().energyRealLimit(), 0);
  ASSERT_EQ(CoreData::REFUEL_COEF(), 30);
  const Offers share = Draw(GS::fuelEmpty, 2000);
  EXPECT_GT(share.refuel, 2000 * 25 / 100) << "about 30 in 100";
  EXPECT_LT(share.refuel, 2000 * 35 / 100) << "about 30 in 100";
  EXPECT_EQ(share.coins, 0) << "an energy failure is never offered coins";
  EXPECT_EQ(share.refuel + share.none, 2000);
  CoreData::REFUEL_COEF() = 0;
  EXPECT_EQ(Draw(GS::fuelEmpty, 300).refuel, 0);
  CoreData::REFUEL_COEF() = 99;
  EXPECT_EQ(Draw(GS::fuelEmpty, 300).refuel, 300);
  EXPECT_EQ(Draw(GS::pilotDown, 300).coins, 300) << "a fall is offered coins whatever the draw";
  // Without a video there is nothing to offer.
  network->ready = false;
  EXPECT_EQ(Draw(GS::fuelEmpty, 100).none, 100);
}

// An energy failure whose draw passes: the dialog offers the refuel; the watched video closes
// the dialog, fills the tank and the race goes on where it stopped.
TEST_F(LevelEndOffers, AWatchedRefuelVideoFillsTheTankAndTheRaceGoesOn) {
  CoreData::REFUEL_COEF() = 99;
  StartTutorial();
  HoldForward(true);
  Run(150);
  LevelParam& run = Level();
  const float full = run.energyRealLimit();
  ASSERT_GT(full, 0);
  run.setEnergy(0);
  ASSERT_TRUE(RunUntilState(GS::fuelEmpty, 300));
  SplashLevelEnded* end = WaitForLevelEnd();
  ASSERT_NE(end, nullptr);
  ASSERT_TRUE(end->configuration);
  EXPECT_TRUE(end->configuration->enableAdButton);
  EXPECT_EQ(end->configuration->adZone, Zone::failRefuel);
  ASSERT_TRUE(end->adButtonContainer);
  EXPECT_TRUE(end->adButtonContainer->activeInHierarchy()) << "the offer is on the dialog";
  const int deaths = run.totalDeathsByGazoline();
  ASSERT_EQ(deaths, 1);
  const float there = run.mileage();

  network->OnAdRewardedSuccess.Raise();  // the video was watched to its end
  ASSERT_TRUE(RunUntilState(GS::gameRuning, 120)) << "the race goes on";
  EXPECT_GT(run.energy(), full * 0.9f) << "with a full tank";
  EXPECT_EQ(run.countOfRefuel, 1);
  EXPECT_EQ(run.totalDeathsByGazoline(), deaths - 1) << "the refuelled failure is no failure";
  EXPECT_FALSE(end->gameObject().activeSelf()) << "the dialog is gone";
  Run(120);
  EXPECT_GT(run.mileage(), there + 1) << "the rover drives on";
  EXPECT_EQ(CoreData::gameState(), GS::gameRuning);
}

// Whatever of the rover's own the head meets (its wheels, its frame, its cabin) is no hit; the
// ground is, once the roof is gone.
TEST_F(LevelEndOffers, TheHeadIgnoresEveryPartOfItsOwnRover) {
  StartTutorial();
  Head* head = Engine::FrameLoop::FindObjectOfType<Head>();
  ASSERT_NE(head, nullptr);
  GameController* controller = GameController::Instance();
  ASSERT_TRUE(controller && controller->CarContainer);
  ::RoofJoint::SetEnableRoofJoint(false);
  std::vector<Engine::Collider2D*> own = controller->CarContainer->GetComponentsInChildren<Engine::Collider2D>();
  int wheels = 0;
  for (Engine::Collider2D* c : own) {
    if (c == head->GetComponent<Engine::Collider2D>() || c->isTrigger()) continue;
    wheels += c->gameObject().layer() == LayerPresets::WHEEL;
    SCOPED_TRACE(c->gameObject().name() + " on layer " + std::to_string(c->gameObject().layer()));
    head->OnTriggerEnter2D(c);
    Engine::Collision2D hit;
    hit.collider = c;
    hit.gameObject = &c->gameObject();
    hit.contacts.push_back({});
    hit.contacts.back().collider = c;
    head->OnCollisionEnter2D(hit);
    EXPECT_EQ(CoreData::gameState(), GS::gameRuning);
  }
  EXPECT_GE(wheels, 2) << "the wheels were among them";
  EXPECT_FALSE(head->headHitFxAlreadyPlayed);
  auto* ground = Engine::FindGameObject("Ground1")->GetComponent<Engine::Collider2D>();
  ASSERT_NE(ground, nullptr);
  head->OnTriggerEnter2D(ground);
  EXPECT_EQ(CoreData::gameState(), GS::pilotDown);
}

}  // namespace
}  // namespace DH::Testing
