// The tutorial race as a new player drives it: its five hints, each at its place, one at a time,
// the first two stored as done, none of them on a later drive of the training ground; and the
// checkpoint hint tapped away asks for the profile check that waited for it.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "core/profile/PrefsPresets.h"
#include "gameplay/controller/GameController.h"
#include "core/state/LevelParam.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services.h"
#include "tests/support/RaceFixture.h"
#include "ui/dialogs/SplashController.h"
#include "gameplay/ui/TutorialMenuSplash.h"

namespace DH::Testing {
namespace {

using Names = SplashController::SplashNames;

class TutorialRace : public RaceTest {
 protected:
  struct Seen {
    Names name;
    float at;  // metres driven when it opened
  };
  static const std::vector<Names>& Hints() {
    static const std::vector<Names> all = {Names::SplashTutorial_1, Names::SplashTutorial_2, Names::SplashTutorial_3,
                                           Names::SplashTutorial_4, Names::SplashTutorial_5};
    return all;
  }
  static TutorialMenuSplash* Hint(Names name) {
    SplashController* r = SplashController::Instance();
    SplashBase* d = r ? r->GetSplash(name) : nullptr;
    return dynamic_cast<TutorialMenuSplash*>(d);
  }
  // Drives holding forward to the finish, noting each hint as it opens and how many are up at once.
  void DriveToTheFinish() {
    ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
    std::map<Names, bool> wasUp;
    HoldForward(true);
    for (int frame = 0; frame < 4000 && CoreData::gameState() != GS::finish; ++frame) {
      Run(1);
      int up = 0;
      for (Names n : Hints()) {
        TutorialMenuSplash* h = Hint(n);
        const bool isUp = h && h->gameObject().activeSelf();
        up += isUp;
        if (isUp && !wasUp[n]) seen.push_back({n, Level().mileage()});
        wasUp[n] = isUp;
      }
      mostAtOnce = std::max(mostAtOnce, up);
    }
    HoldForward(false);
  }
  std::vector<Seen> seen;
  int mostAtOnce = 0;
};

TEST_F(TutorialRace, TheFirstTutorialRaceShowsItsFiveHintsInTurnAndALaterOneNone) {
  GiveStarterParts();
  OpenRace(19, /*firstRace=*/true);
  ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
  for (Names n : Hints()) ASSERT_NE(Hint(n), nullptr) << SplashController::NameOf(n) << " is not in the race scene";
  EXPECT_FALSE(Engine::Prefs::HasKey(PrefsPresets::SplashTutorial2));
  DriveToTheFinish();
  ASSERT_EQ(CoreData::gameState(), GS::finish) << "at " << Level().mileage() << " m";
  ASSERT_EQ(seen.size(), 5u);
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].name, Hints()[i]) << "hint " << i + 1;
  // Where each one came: at the start, the first checkpoint, before the battery, before the jump
  // and before the finish.
  const float places[] = {0, 100, 135, 240, 268};
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_GE(seen[i].at, places[i]) << "hint " << i + 1;
    EXPECT_LT(seen[i].at, places[i] + 25) << "hint " << i + 1;
  }
  EXPECT_EQ(mostAtOnce, 1) << "one hint at a time";
  EXPECT_FALSE(TutorialMenuSplash::TutorialSplashWasActive()) << "every hint has gone by the finish";
  EXPECT_EQ(Engine::Prefs::GetInt(PrefsPresets::SplashTutorial1, 0), 1);
  EXPECT_EQ(Engine::Prefs::GetInt(PrefsPresets::SplashTutorial2, 0), 1);
  for (const char* key : {"splashTutorial_3", "splashTutorial_4", "splashTutorial_5"})
    EXPECT_FALSE(Engine::Prefs::HasKey(key)) << "the later hints keep no stored key: " << key;

  // The training ground again in the same run of the game: no hint.
  seen.clear();
  Engine::SceneManager::LoadScene("MainLoader");
  Run(5);
  OpenRace(19, /*firstRace=*/false);
  ASSERT_TRUE(RunUntilState(GS::roverBuilderMenu, 300));
  if (auto* c = GameController::Instance()) c->playBtnClick(nullptr);
  DriveToTheFinish();
  EXPECT_TRUE(seen.empty()) << SplashController::NameOf(seen.front().name) << " came again";
}

TEST_F(TutorialRace, TappingTheCheckpointHintAwayAsksForTheProfileCheck) {
  GiveStarterParts();
  OpenRace(19, /*firstRace=*/true);
  ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
  HoldForward(true);
  ASSERT_TRUE(rt().RunUntil([] { return Hint(Names::SplashTutorial_2) && Hint(Names::SplashTutorial_2)->gameObject().activeSelf(); },
                            3000, kStep));
  std::vector<Names> closed;
  auto sub = TutorialMenuSplash::TutorialSplashClosedByClick().Subscribe([&](Names n) { closed.push_back(n); });
  // The sync manager is not started in this race (no games service): the check it is asked for
  // ends at its first gate without a word, and nothing else happens to the race.
  Engine::Log::Capture cap;
  Hint(Names::SplashTutorial_2)->menuUIItemClick();
  Run(2);
  EXPECT_EQ(closed, std::vector<Names>{Names::SplashTutorial_2});
  EXPECT_FALSE(Hint(Names::SplashTutorial_2)->gameObject().activeSelf());
  EXPECT_EQ(CoreData::gameState(), GS::gameRuning);
  EXPECT_TRUE(Engine::Prefs::HasKey(PrefsPresets::SplashTutorial2)) << "the key the profile check waits for";
}

}  // namespace
}  // namespace DH::Testing
