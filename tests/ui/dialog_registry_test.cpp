#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/dialogs/Dialogs.h"
#include "content/scenes/Scenes.h"
#include "core/state/CoreData.h"
#include "gameplay/modes/GameMode.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scenes.h"
#include "tests/support/GameFixture.h"
#include "ui/anim/DOEOpeningClosing.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/util/DH2Utill.h"

using namespace DH;
using Engine::GameObject;

namespace {

// What the menu and race scenes do with the back key: the dialogs first, then the scene itself.
class BackKeyUser : public Engine::Component {
 public:
  int sceneTookKey = 0;

 protected:
  void Update() override {
    if (!Engine::Input::GetKeyDown(Engine::KeyCode::Back)) return;
    SplashController* registry = SplashController::Instance();
    if (!registry || !registry->HideTopSplash()) ++sceneTookKey;
  }
};

class DialogRegistryTest : public DH::Testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Engine::Input::Reset();
    Engine::Input::InstallFrameHook();
    rt().BeginBuild();
    registry = Engine::CreateGameObject("SplashController")->AddComponent<SplashController>();
    pause = Dialog<SplashBase>("Pause");
    tutorial = Dialog<SplashBase>("Tutorial");
    help = Dialog<BaseWindow>("Help");
    lock = Dialog<SplashBase>("Lock");
    registry->splashPause = Engine::Ref(pause);
    registry->splashTutorial_1 = Engine::Ref(tutorial);
    registry->splashHelp = Engine::Ref(help);
    registry->splashLockScreen = Engine::Ref(lock);
    backKey = Engine::CreateGameObject("BackKey")->AddComponent<BackKeyUser>();
    rt().EndBuild();
  }
  void TearDown() override {
    Engine::Input::UninstallFrameHook();
    Engine::Input::Reset();
    GameTest::TearDown();
  }
  template <class T>
  T* Dialog(const std::string& name) {
    return Content::MakeDialogRoot(name, false)->AddComponent<T>();
  }
  static std::vector<SplashBase*> Stack(SplashController* r) {
    std::vector<SplashBase*> out;
    for (auto& e : r->SplashesStack) out.push_back(e.get());
    return out;
  }
  static bool Active(SplashBase* d) { return d->gameObject().activeSelf(); }
  void Frames(int n) { rt().RunFrames(n, 1.f / 60); }

  SplashController* registry = nullptr;
  SplashBase* pause = nullptr;
  SplashBase* tutorial = nullptr;
  BaseWindow* help = nullptr;
  SplashBase* lock = nullptr;
  BackKeyUser* backKey = nullptr;
};

TEST_F(DialogRegistryTest, RegistryKnowsAll48NamesAndRegisters46) {
  EXPECT_EQ(SplashController::AllNames().size(), 48u);
  EXPECT_EQ(registry->AllSplashes.size(), 46u);
  EXPECT_EQ(static_cast<int>(SplashNames::SplashUpdateScreen), 24);
  EXPECT_EQ(static_cast<int>(SplashNames::SplashSupportInfo), 21);
  EXPECT_EQ(pause->splashName, SplashNames::SplashPause);
  EXPECT_EQ(SplashController::Instance(), registry);
  EXPECT_EQ(registry->GetSplash(SplashNames::Null), nullptr);
  EXPECT_EQ(registry->GetSplash(SplashNames::SplashGarage), nullptr);  // registered, not in this scene
  EXPECT_EQ(registry->GetSplash(SplashNames::SplashPause), pause);
}

TEST_F(DialogRegistryTest, OpeningOverHidesThePreviousAndClosingShowsItAgain) {
  registry->RegisterOpenedSplash(SplashNames::SplashPause);
  registry->RegisterOpenedSplash(SplashNames::SplashTutorial_1);
  EXPECT_EQ(Stack(registry), (std::vector<SplashBase*>{pause, tutorial}));
  EXPECT_FALSE(Active(pause));
  EXPECT_TRUE(Active(tutorial));
  registry->CloseSplash(SplashNames::SplashTutorial_1);
  EXPECT_TRUE(Active(pause));
  EXPECT_FALSE(Active(tutorial));

  // A dialog that does not hide the previous leaves it as it was when it closes.
  tutorial->hidePrevious = false;
  registry->RegisterOpenedSplash(SplashNames::SplashTutorial_1);
  EXPECT_TRUE(Active(pause));
  registry->CloseSplash();
  EXPECT_EQ(Stack(registry), (std::vector<SplashBase*>{pause}));
  EXPECT_TRUE(Active(pause));
}

TEST_F(DialogRegistryTest, OpeningTwiceByNameStacksTwoEntriesAndOneCloseRemovesBoth) {
  registry->RegisterOpenedSplash(SplashNames::SplashHelp);
  registry->RegisterOpenedSplash(SplashNames::SplashHelp);
  EXPECT_EQ(registry->CountOfOpenedSplases(), 2);
  registry->CloseSplash(SplashNames::SplashHelp);
  EXPECT_FALSE(registry->HasOpenedSplases());
  EXPECT_FALSE(Active(help));

  // A hidden dialog opened again by OpenSplash stacks over the later one.
  help->OpenSplash();
  pause->OpenSplash();
  help->OpenSplash();
  EXPECT_EQ(Stack(registry), (std::vector<SplashBase*>{help, pause, help}));
  help->CloseSplash();
  EXPECT_EQ(Stack(registry), (std::vector<SplashBase*>{pause}));
  EXPECT_TRUE(Active(pause));
}

TEST_F(DialogRegistryTest, LockScreenRefusesCoverAndBadNamesWarn) {
  Engine::Log::Capture cap;
  registry->RegisterOpenedSplash(SplashNames::SplashLockScreen);
  registry->RegisterOpenedSplash(SplashNames::SplashPause);
  EXPECT_EQ(Stack(registry), (std::vector<SplashBase*>{lock}));
  EXPECT_FALSE(Active(pause));
  registry->CloseSplash(SplashNames::SplashLockScreen);
  EXPECT_FALSE(registry->HasOpenedSplases());

  registry->RegisterOpenedSplash(SplashNames::UpgradeMenuSplash);
  registry->RegisterOpenedSplash(SplashNames::SplashGarage);
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning,
                           "SplashController.RegisterSplash : Allsplashes doesnt contain UpgradeMenuSplash"));
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning,
                           "SplashController.RegisterSplash : Allsplashes attempt to display null splash SplashGarage"));
  pause->OpenSplash();
  pause->OpenSplash();
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Warning,
                           "SplashBase.OpenSplash : You try to open almost opened splash SplashPause"));
  EXPECT_EQ(registry->CountOfOpenedSplases(), 1);
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Info, "SplashBase.show_thisIsServiceMethod : splashName : SplashPause"));
}

TEST_F(DialogRegistryTest, TimeScaleWithNestedPausingAndNonPausingDialogs) {
  // A window leaves the game running.
  help->OpenSplash();
  EXPECT_FLOAT_EQ(CoreDataOptions::GameTimeScale(), 1.f);
  // A pausing dialog over it stops the game; closing it shows the window and the game runs again.
  pause->OpenSplash();
  EXPECT_FLOAT_EQ(CoreDataOptions::GameTimeScale(), 0.f);
  pause->CloseSplash();
  EXPECT_TRUE(Active(help));
  EXPECT_FLOAT_EQ(CoreDataOptions::GameTimeScale(), 1.f);
  help->CloseSplash();

  // Two pausing dialogs both up: the game stands still until the last of them has gone.
  tutorial->hidePrevious = false;
  pause->OpenSplash();
  tutorial->OpenSplash();
  EXPECT_TRUE(Active(pause));
  tutorial->CloseSplash();
  EXPECT_FLOAT_EQ(CoreDataOptions::GameTimeScale(), 0.f);
  pause->CloseSplash();
  EXPECT_FLOAT_EQ(CoreDataOptions::GameTimeScale(), 1.f);

  // A window over a pausing dialog that stays up keeps the game still, and the first scale
  // (not the 0 a later dialog saw) comes back.
  help->hidePrevious = false;
  Engine::Time::SetTimeScale(1.5f);
  pause->OpenSplash();
  help->OpenSplash();
  EXPECT_FLOAT_EQ(CoreDataOptions::GameTimeScale(), 0.f);
  help->CloseSplash();
  EXPECT_FLOAT_EQ(CoreDataOptions::GameTimeScale(), 0.f);
  pause->CloseSplash();
  EXPECT_FLOAT_EQ(CoreDataOptions::GameTimeScale(), 1.5f);
  EXPECT_EQ(SplashBase::CountOfPausingSplashes(), 0);
}

TEST_F(DialogRegistryTest, BackKeyWalksDownTheStackThenGoesToTheScene) {
  help->OpenSplash();
  pause->OpenSplash();
  Engine::Input::PressKey(Engine::KeyCode::Back);
  Frames(2);
  EXPECT_EQ(Stack(registry), (std::vector<SplashBase*>{help}));
  EXPECT_TRUE(Active(help));
  EXPECT_EQ(backKey->sceneTookKey, 0);

  help->canBeClosedByBackButton = false;  // refused: the scene gets the key, the window stays
  Engine::Input::PressKey(Engine::KeyCode::Back);
  Frames(2);
  EXPECT_EQ(backKey->sceneTookKey, 1);
  EXPECT_TRUE(Active(help));

  help->canBeClosedByBackButton = true;
  Engine::Input::PressKey(Engine::KeyCode::Back);
  Frames(2);
  EXPECT_FALSE(registry->HasOpenedSplases());
  Engine::Input::PressKey(Engine::KeyCode::Back);
  Frames(2);
  EXPECT_EQ(backKey->sceneTookKey, 2);
}

TEST_F(DialogRegistryTest, CloseCallbackRunsOncePerCloseWithOrWithoutAnimation) {
  int calls = 0;
  pause->OnClose = [&] { ++calls; };
  pause->OpenSplash();
  pause->CloseSplash();
  EXPECT_EQ(calls, 1);
  pause->OpenSplash();
  pause->CloseSplash();
  EXPECT_EQ(calls, 1);  // cleared after it ran

  // Covered by a later dialog the dialog is still open; closed while covered, it is closed at once.
  int covered = 0;
  pause->OnClose = [&] { ++covered; };
  pause->OpenSplash();
  help->OpenSplash();
  EXPECT_FALSE(Active(pause));
  EXPECT_EQ(covered, 0);
  registry->CloseSplash(SplashNames::SplashPause);
  EXPECT_EQ(covered, 1);
  help->CloseSplash();

  // With an open and close animation: once at the end of the closing, not at every later close.
  rt().BeginBuild();
  GameObject* root = Content::MakeDialogRoot("Animated", false);
  GameObject* content = Engine::CreateGameObject("Content", &root->transform());
  auto* animated = root->AddComponent<BaseWindow>();
  Content::AddOpenCloseAnimation(root, content);
  registry->splashTutorial_2 = Engine::Ref(animated);
  rt().EndBuild();
  registry->add(SplashNames::SplashTutorial_2, animated);

  int animatedCalls = 0;
  animated->OnClose = [&] { ++animatedCalls; };
  animated->OpenSplash();
  Frames(30);
  EXPECT_FALSE(animated->tweenManager()->IsOpening());
  EXPECT_EQ(animatedCalls, 0);  // the end of the opening is no close
  animated->CloseSplash();
  EXPECT_TRUE(Active(animated));  // still playing its closing
  Frames(30);
  EXPECT_FALSE(Active(animated));
  EXPECT_EQ(animatedCalls, 1);
  animated->OpenSplash();
  Frames(30);
  animated->CloseSplash();
  Frames(30);
  EXPECT_EQ(animatedCalls, 1);

  // A callback that sets a new one for the next close keeps the new one.
  int chained = 0;
  animated->OpenSplash();
  Frames(30);
  animated->OnClose = [&] {
    ++chained;
    animated->OnClose = [&] { chained += 10; };
  };
  animated->CloseSplash();
  Frames(30);
  EXPECT_EQ(chained, 1);
  animated->OpenSplash();
  Frames(30);
  animated->CloseSplash();
  Frames(30);
  EXPECT_EQ(chained, 11);
}

TEST_F(DialogRegistryTest, TheGameAndMenuScenesCarryTheSharedDialogs) {
  Content::RegisterScenes();
  // The race scene on a level that exists, with the build screen waiting for the player.
  CoreData::setGameMode(&CoreData::GameModes::Normal());
  DH2Utill::SetCurrentLevelByMissionId(19);
  CoreData::MainData::setTotalRaceCount(1);
  // Checked by handle: a later scene's registry may be allocated where this one was.
  const Engine::Ref<SplashController> fixtureRegistry(registry);
  DH::Testing::MenuOffersShownThisRun();
  for (const char* scene : {"Game", "MenuNew"}) {
    Engine::SceneManager::LoadScene(scene);
    Frames(3);
    SplashController* r = SplashController::Instance();
    ASSERT_NE(r, nullptr) << scene;
    EXPECT_FALSE(fixtureRegistry) << scene << ": the scene brings its own registry";
    EXPECT_NE(r->GetSplash(SplashNames::SplashMessageBox), nullptr) << scene;
    EXPECT_NE(r->GetSplash(SplashNames::SplashYesNoMessageBox), nullptr) << scene;
    EXPECT_NE(r->GetSplash(SplashNames::SplashCoinShop), nullptr) << scene;
    EXPECT_NE(r->GetSplash(SplashNames::SplashUpdateScreen), nullptr) << scene;
    EXPECT_EQ(MessageBox::instance(), r->splashMessageBox.get()) << scene;
    EXPECT_FALSE(r->HasOpenedSplases());
    // The update screen stops the game and ignores the back key; other dialogs wait behind it.
    r->RegisterOpenedSplash(SplashNames::SplashUpdateScreen);
    EXPECT_FLOAT_EQ(CoreDataOptions::GameTimeScale(), 0.f);
    EXPECT_FALSE(r->HideTopSplash());
    r->RegisterOpenedSplash(SplashNames::SplashYesNoMessageBox);
    EXPECT_EQ(r->CountOfOpenedSplases(), 1);
    r->CloseSplash(SplashNames::SplashUpdateScreen);
    EXPECT_FLOAT_EQ(CoreDataOptions::GameTimeScale(), 1.f);
  }
}

TEST_F(DialogRegistryTest, WithoutRegistryDialogsShowAndHideDirectly) {
  Engine::Destroy(&registry->gameObject());
  Frames(1);
  EXPECT_EQ(SplashController::Instance(), nullptr);
  pause->OpenSplash();
  EXPECT_TRUE(Active(pause));
  pause->CloseSplash();
  EXPECT_FALSE(Active(pause));
}

}  // namespace
