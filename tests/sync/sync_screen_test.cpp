// The sync screen in the menu: a ring that keeps turning while it is shown, a game that goes on
// under it, and a tap on it that closes nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/state/CoreData.h"
#include "ui/pages/PageController.h"
#include "platform/object.h"
#include "platform/render.h"
#include "content/scenes/MenuPages.h"
#include "support/MenuFixture.h"
#include "sync/SplashSyncScreen.h"
#include "ui/dialogs/SplashController.h"

using namespace DH;
using DH2::Pages;
using Names = SplashController::SplashNames;

namespace {

class SyncScreenTest : public Testing::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    LoadMenu([] { return Pages::Instance() != nullptr; });
  }
  static UI::SplashSyncScreen* Screen() {
    return dynamic_cast<UI::SplashSyncScreen*>(SplashController::Instance()->GetSplash(Names::SplashSyncScreen));
  }
  static float RingAngle() { return Screen()->syncRingIcon->localRotation(); }
};

}  // namespace

TEST_F(SyncScreenTest, TheRingTurnsWhileShownAndTheGameGoesOn) {
  SplashController* registry = SplashController::Instance();
  ASSERT_NE(registry, nullptr);
  ASSERT_NE(Screen(), nullptr);
  EXPECT_FALSE(Screen()->gameObject().activeSelf()) << "hidden after creation";
  CoreDataOptions::setGameTimeScale(1);

  registry->RegisterOpenedSplash(Names::SplashSyncScreen);
  rt().RunFrames(45, kFrame);  // 0.75 s of a 3 s half turn
  ASSERT_TRUE(Screen()->gameObject().activeSelf());
  EXPECT_GT(RingAngle(), 10.f);
  EXPECT_LT(RingAngle(), 180.f);
  EXPECT_EQ(CoreDataOptions::GameTimeScale(), 1.f) << "the screen does not stop the game";
  if (const char* dir = std::getenv("DH_SCREENSHOT_DIR")) renderer->SaveScreenshot(std::string(dir) + "/sync_screen.png");

  // Opening it again changes nothing: the same turn goes on.
  const auto turn = Screen()->rotateAnimation();
  registry->RegisterOpenedSplash(Names::SplashSyncScreen);
  EXPECT_EQ(Screen()->rotateAnimation(), turn);

  // A tap on the screen keeps it open.
  Screen()->menuUIItemClick();
  rt().RunFrames(2, kFrame);
  EXPECT_TRUE(Screen()->gameObject().activeSelf());

  // Several half turns later it still turns.
  rt().RunFrames(60 * 7, kFrame);
  EXPECT_TRUE(Screen()->rotateAnimation() && Screen()->rotateAnimation()->IsActive());

  // Hidden, the ring stops; shown again, it starts from 0 with one turn running.
  registry->CloseSplash(Names::SplashSyncScreen);
  rt().RunFrames(2, kFrame);
  EXPECT_FALSE(Screen()->rotateAnimation());
  registry->RegisterOpenedSplash(Names::SplashSyncScreen);
  EXPECT_NEAR(RingAngle(), 0.f, 1e-3f);
  rt().RunFrames(30, kFrame);
  EXPECT_GT(RingAngle(), 1.f);
  EXPECT_EQ(CoreDataOptions::GameTimeScale(), 1.f);
}
