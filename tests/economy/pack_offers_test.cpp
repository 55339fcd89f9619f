// The pack offers of the menu against scripted store answers: the starter pack's first price for
// the first 48 hours (and its end while the dialog is open), a pack given once with its parts, the
// buy buttons hidden while the store answers, the carbon pack's entry by the configured option,
// and the close animation.
#include "tests/economy/MenuOfferFixture.h"

#include "core/profile/CoreDataLoader.h"
#include "core/time/GlobalTimeCounter.h"
#include "economy/CoreDataShop.h"
#include "economy/offers/PackOffers.h"
#include "menu/MainMenuCarousel.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/store.h"
#include "platform/time.h"
#include "ui/dialogs/SplashController.h"
#include "vehicle/parts/GamePartData.h"

using namespace DH;

namespace {

using PT = CoreDataShop::PartType;
using Outcome = Engine::Store::Outcome;

class PackOffers : public MenuOfferTest {
 protected:
  static SplashStarterPack& Starter() { return Dialog<SplashStarterPack>(SplashNames::SplashStarterPack); }
  static SplashCarbonPack& Carbon() { return Dialog<SplashCarbonPack>(SplashNames::SplashCarbonPack); }
  // The packs ask the store in the frame of the tap: a few frames are room enough.
  static void Tap(UI::SimpleBtn* b) { MenuOfferTest::Tap(b, 6); }
  static int Owned(PT t) { return GamePartData::GetCountOfPart(t); }
};

TEST_F(PackOffers, TheFirstPriceHoldsWhileItsPeriodRunsAndATapTakesTheEntryOfThatMoment) {
  GlobalTimeCounter::AddNewAlarm("starterPackAlarm", 1.5f, false);
  Open(SplashNames::SplashStarterPack);
  if (const char* dir = std::getenv("DH_SCREENSHOT_DIR")) {
    screen_->renderer->SaveScreenshot(std::string(dir) + "/starter_pack.png");
    Engine::Renderer::WaitForScreenshots();
  }
  EXPECT_TRUE(Starter().timerTextMesh->gameObject().activeSelf());
  EXPECT_TRUE(Starter().fiftyPercentFreeTextMesh->gameObject().activeSelf());
  Tap(Starter().buyButtonWithUpgrade.get());
  EXPECT_EQ(LastRequest(), "starter_pack_up");
  Frames(5);
  EXPECT_TRUE(Starter().buyButtonWithUpgrade->gameObject().activeSelf()) << "back after \"not available\"";
  const std::string shown = Starter().timerTextMesh->mainMesh->text();
  EXPECT_FALSE(shown.empty());

  // The period ends while the dialog is open: the timer keeps its last text, a tap takes the later entry.
  Frames(120);
  EXPECT_LE(GlobalTimeCounter::GetLeftTime("starterPackAlarm"), 0);
  EXPECT_FALSE(Starter().timerTextMesh->mainMesh->text().empty());
  Tap(Starter().buyButtonWithoutUpgrade.get());
  EXPECT_EQ(LastRequest(), "starter_pack_2");
  Frames(5);
  EXPECT_EQ(Engine::Prefs::GetInt("StarterPackComplete", 0), 1) << "the period is over";

  // Opened after the period: the later entries, no timer.
  Starter().CloseSplash();
  Frames(60);
  Open(SplashNames::SplashStarterPack);
  EXPECT_FALSE(Starter().timerTextMesh->gameObject().activeSelf());
  EXPECT_FALSE(Starter().fiftyPercentFreeTextMesh->gameObject().activeSelf());
  Tap(Starter().buyButtonWithUpgrade.get());
  EXPECT_EQ(LastRequest(), "starter_pack_2_up");
}

TEST_F(PackOffers, APaidStarterPackGivesItsPartsOnceAndClosesItsOffer) {
  const std::vector<PT>& pack = CoreDataShop::PartsForStarterPack();
  ASSERT_FALSE(pack.empty());
  std::map<PT, int> before;
  for (PT t : pack) before[t] = Owned(t);
  Open(SplashNames::SplashStarterPack);
  Engine::Store::ScriptOutcome(Outcome::Purchased);
  Tap(Starter().buyButtonWithoutUpgrade.get());
  Frames(30);
  for (PT t : pack) EXPECT_GE(Owned(t), before[t] + (before[t] < 99 ? 1 : 0)) << CoreDataShop::PartTypeName(t);
  EXPECT_FALSE(Starter().gameObject().activeInHierarchy()) << "the given pack closes its offer";
  EXPECT_EQ(Engine::Prefs::GetInt("StarterPackAvailable", 1), 0);

  // Paid again (a second purchase the store lets through): refused, nothing more given.
  std::map<PT, int> after;
  for (PT t : pack) after[t] = Owned(t);
  Engine::Log::Capture log;
  Open(SplashNames::SplashStarterPack);
  Engine::Store::ScriptOutcome(Outcome::Purchased);
  Tap(Starter().buyButtonWithoutUpgrade.get());
  Frames(30);
  for (PT t : pack) EXPECT_EQ(Owned(t), after[t]) << CoreDataShop::PartTypeName(t);
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Warning, "GamePartData.ProvideStarterPack : error productID key:starter_pack;"));
}

TEST_F(PackOffers, TheCarbonPackTakesItsEntryByTheOptionAndClosesWithAnAnimation) {
  Open(SplashNames::SplashCarbonPack);
  if (const char* dir = std::getenv("DH_SCREENSHOT_DIR")) {
    screen_->renderer->SaveScreenshot(std::string(dir) + "/carbon_pack.png");
    Engine::Renderer::WaitForScreenshots();
  }
  Tap(Carbon().buyButtonWithUpgrade.get());
  EXPECT_EQ(LastRequest(), "carbonpack2") << "the option's default";
  Frames(5);
  CoreDataShop::IapCarbonpackOptions() = 3;
  Carbon().priceUpdate();
  Tap(Carbon().buyButtonWithUpgrade.get());
  EXPECT_EQ(LastRequest(), "carbonpack4");
  Frames(5);
  Tap(Carbon().buyButtonWithoutUpgrade.get());
  EXPECT_EQ(LastRequest(), "carbonpack1");
  Frames(5);
  CoreDataShop::IapCarbonpackOptions() = 1;

  // The starter pack's close: 0.2 s of animation before the registry closes it; at once without.
  Carbon().btnClose->sendOnButtonClickEvent(nullptr);
  Frames(60);
  auto top = [] { return SplashController::Instance()->GetTopSplash(); };
  Open(SplashNames::SplashStarterPack);
  ASSERT_EQ(top(), &Starter());
  Starter().CloseSplash();
  Frames(3);
  EXPECT_EQ(top(), &Starter()) << "still scaling out";
  Frames(20);
  EXPECT_NE(top(), &Starter());
  Frames(60);
  Open(SplashNames::SplashStarterPack);
  ASSERT_EQ(top(), &Starter());
  Starter().EnableColseAnimation = false;
  Starter().CloseSplash();
  EXPECT_NE(top(), &Starter()) << "at once";
}

}  // namespace
