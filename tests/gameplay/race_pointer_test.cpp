// The battery pointer in the real tutorial race: it points while the cabin is in a battery's
// region and the battery is out of view, writes the metres ahead, keeps within its band and hears
// only batteries; the track's words in the player's language and large enough to read; the
// boulder's burst word drawn from the impact words' sheet; every level's ground running on well
// behind its finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/scenes/LevelFile.h"
#include "content/scenes/LevelScenes.h"
#include "gameplay/checkpoint/CheckPoint.h"
#include "gameplay/hud/BatteryIndicator.h"
#include "gameplay/loot/BaseLoot.h"
#include "gameplay/track/BangFX.h"
#include "gameplay/track/Hazards.h"
#include "gameplay/ui/MessageBooble.h"
#include "platform/frame_loop.h"
#include "platform/localization.h"
#include "platform/render.h"
#include "platform/text.h"
#include "tests/support/RaceFixture.h"
#include "ui/anim/DOEGroupAnimators.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/text/TextPresets.h"
#include "ui/util/CameraConfig.h"
#include "vehicle/common/RaceMath.h"

namespace DH::Testing {
namespace {

class BatteryPointer : public RaceTest {
 protected:
  void StartTutorial() {
    GiveStarterParts();
    OpenRace(19, true);
    ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
    pointer = Engine::FrameLoop::FindObjectOfType<BatteryIndicator>();
    ASSERT_NE(pointer, nullptr);
    for (BaseLoot* l : Engine::FrameLoop::FindObjectsOfType<BaseLoot>()) {
      if (l->lootType() == BaseLoot::LootType::Battary) battery = l;
      if (l->lootType() == BaseLoot::LootType::Money01) coin = l;
    }
    ASSERT_NE(battery, nullptr);
    ASSERT_NE(coin, nullptr);
  }
  // How much of the pointer shows: the alpha of its sign.
  float Shown() const { return pointer->indicator->alpha(); }
  BatteryIndicator* pointer = nullptr;
  BaseLoot* battery = nullptr;
  BaseLoot* coin = nullptr;
};

TEST(BatteryPointerText, TheMetresAheadAreRoundedToATenthThenCut) {
  struct Case {
    float metres;
    const char* text;
  };
  for (const Case& c : {Case{37.96f, "38 m"}, Case{37.94f, "37 m"}, Case{0.2f, "0 m"}, Case{1234.5f, "1 234 m"}})
    EXPECT_EQ(BatteryIndicator::DistanceText(c.metres), c.text) << c.metres;
}

// Driven to the region: the cabin's entry makes the battery the current one and the pointer
// fades in with the metres ahead; the battery coming into view, leaving the region and the
// events of other loot each do what the pointer's rules say.
TEST_F(BatteryPointer, ItPointsWhileTheCabinIsInTheRegionAndTheBatteryOutOfView) {
  StartTutorial();
  EXPECT_TRUE(pointer->isHidden);
  EXPECT_NEAR(Shown(), 0, 1e-3) << "hidden at the start";
  HoldForward(true);
  ASSERT_TRUE(rt().RunUntil([&] { return pointer->currentBattery.get() == battery; }, 3000, kStep));
  HoldForward(false);
  EXPECT_FALSE(pointer->isHidden);
  Run(30);
  EXPECT_NEAR(Shown(), 1, 1e-3) << "faded in";
  const float ahead = battery->transform().position().x / 2 - CarBlackBox::cabinTransformPosition().x / 2;
  EXPECT_GT(ahead, 40) << "the region reaches 60 m back from the battery";
  EXPECT_EQ(pointer->textMesh->text(), BatteryIndicator::DistanceText(ahead));
  EXPECT_EQ(pointer->textMesh->ShadowMesh()->text(), pointer->textMesh->text());

  // Another kind of loot changes nothing.
  coin->setRegionIsActive(false);
  coin->setLootOnFocus(true);
  EXPECT_FALSE(pointer->isHidden);
  EXPECT_EQ(pointer->currentBattery.get(), battery);
  // The battery in view: out; out of view again while in the region: back in.
  battery->setLootOnFocus(true);
  EXPECT_TRUE(pointer->isHidden);
  battery->setLootOnFocus(false);
  EXPECT_FALSE(pointer->isHidden);
  // Leaving the region clears the battery, and mileage no longer moves the text.
  battery->setRegionIsActive(false);
  EXPECT_TRUE(pointer->isHidden);
  EXPECT_EQ(pointer->currentBattery.get(), nullptr);
  Run(30);
  EXPECT_NEAR(Shown(), 0, 1e-3) << "faded out, the distance's shadow too";
  EXPECT_NEAR(pointer->textMesh->ShadowMesh()->color().a, 0, 1e-3);
  const std::string last = pointer->textMesh->text();
  HoldForward(true);
  Run(60);
  EXPECT_EQ(pointer->textMesh->text(), last);
  // A region entered with the battery already in view keeps the pointer hidden.
  battery->setLootOnFocus(true);
  battery->setRegionIsActive(true);
  EXPECT_EQ(pointer->currentBattery.get(), battery);
  EXPECT_TRUE(pointer->isHidden);
}

// The pointer follows the battery's height on screen, within the band under the dials and above
// the driving buttons, and stays at the right edge.
TEST_F(BatteryPointer, ItFollowsTheBatteryHeightWithinItsBand) {
  StartTutorial();
  HoldForward(true);
  ASSERT_TRUE(rt().RunUntil([&] { return pointer->currentBattery.get() == battery; }, 3000, kStep));
  HoldForward(false);
  const float h = CameraConfig::ScreenHeightPerUnits();
  const float lo = pointer->bottomOffset - h / 2, hi = h / 2 - pointer->topOffset;
  ASSERT_LT(lo, hi);
  const Engine::Vector3 home = battery->transform().position();
  for (float lift : {200.f, -200.f, 0.f}) {
    // Moved with its region, the battery leaves the cabin's reach: it is pointed at by hand.
    battery->transform().SetPosition(home + Engine::Vector3{0, lift, 0});
    for (int i = 0; i < 45; ++i) {
      Run(1);
      pointer->currentBattery = Engine::Ref<BaseLoot>(battery);
      pointer->updateIndicator(0);
    }
    Run(30);
    const float y = pointer->transform().localPosition().y;
    EXPECT_GE(y, lo - 1e-3) << lift;
    EXPECT_LE(y, hi + 1e-3) << lift;
    if (lift > 0) {
      EXPECT_NEAR(y, hi, 0.05f);
    }
    if (lift < 0) {
      EXPECT_NEAR(y, lo, 0.05f);
    }
  }
  // The right edge: its sign ends inside the screen, clear of the middle.
  Engine::Camera* ui = Engine::Camera::main();
  ASSERT_NE(ui, nullptr);
  const Engine::Vector3 arrow = ui->WorldToScreenPoint(pointer->indicator->transform().position());
  EXPECT_GT(arrow.x, 1150);
  EXPECT_LT(arrow.x, 1280);
}

// The checkpoints' and the finish's words are the texts of their keys in the player's language,
// large enough to read in the race's view.
class TrackWords : public BatteryPointer {
 protected:
  void TearDown() override {
    Engine::Localization::ResetForTests();
    BatteryPointer::TearDown();
  }
};

TEST_F(TrackWords, TheCheckpointAndTheFinishSpeakThePlayersLanguage) {
  ASSERT_TRUE(Engine::Localization::SetLanguage(Engine::LanguageCode::DE));
  StartTutorial();
  auto checkpoints = Engine::FrameLoop::FindObjectsOfType<CheckPoint>();
  ASSERT_FALSE(checkpoints.empty());
  for (CheckPoint* cp : checkpoints) {
    Engine::TextMesh* caption = cp->ckeckPointTextMesh.get();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Kontrollpunkt");
    EXPECT_GE(caption->scale().x, 1.5f) << "readable at the race camera's density";
  }
  Engine::TextMesh* finish = nullptr;
  for (Engine::TextMesh* t : rt().FindObjectsOfType<Engine::TextMesh>(true))
    if (t->gameObject().name() == "Finish") finish = t;
  ASSERT_NE(finish, nullptr);
  EXPECT_EQ(finish->text(), "ZIEL!");
  EXPECT_GE(finish->scale().x, 2.5f);
  ASSERT_TRUE(Engine::Localization::SetLanguage(Engine::LanguageCode::EN));
  EXPECT_EQ(finish->text(), "FINISH!");
  EXPECT_EQ(checkpoints.front()->ckeckPointTextMesh->text(), "Checkpoint");
}

// Earth's boulder bursts with a word picture of the impact words' sheet.
TEST_F(BatteryPointer, TheBouldersBurstWordIsAPictureOfTheImpactWords) {
  GiveStarterParts();
  OpenRace(1, true);
  ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
  auto bombs = rt().FindObjectsOfType<Bomb>(true);
  ASSERT_FALSE(bombs.empty());
  for (Bomb* bomb : bombs) {
    BangFX* bang = bomb->bangFx.get();
    ASSERT_NE(bang, nullptr);
    Engine::SpriteRenderer* picture = bang->effectSprite.get();
    ASSERT_NE(picture, nullptr);
    for (int i = 0; i < 6; ++i) {
      bang->Show(Fx::FxConfig::EffectType::Bomb, bomb->transform().position());
      EXPECT_EQ(picture->spriteId(), static_cast<int>(bang->shownWord()));
      EXPECT_FALSE(picture->spriteName().empty()) << "sprite " << picture->spriteId() << " is on the sheet";
    }
  }
}

// Every level's ground goes on flat at least 300 m behind the flag, then climbs a bank: a rover
// rolling on under the level-end dialog never reaches the world's end.
TEST(LevelRunOut, EveryLevelsGroundRunsOnWellBehindTheFinish) {
  const std::vector<std::string> names = Content::LevelSceneNames();
  ASSERT_GE(names.size(), 16u);
  for (const std::string& name : names) {
    std::string error;
    auto file = Content::ReadLevelFile(Content::LevelFilePath(name), error);
    ASSERT_TRUE(file) << error;
    const auto pieces = Content::LevelGroundWithRunOut(*file);
    ASSERT_FALSE(pieces.empty()) << name;
    float end = -1e9f, topY = -1e9f, ownEnd = -1e9f, flatY = 0;
    for (const auto& p : pieces) end = std::max(end, p.back().x);
    for (const auto& p : file->ground)
      if (!p.points.empty() && p.points.back().x > ownEnd) {
        ownEnd = p.points.back().x;
        flatY = p.points.back().y;
      }
    for (const auto& p : pieces)
      for (Engine::Vector2 v : p)
        if (v.x > file->finish + 300) topY = std::max(topY, v.y);
    EXPECT_GE(end, file->finish + 400) << name;
    EXPECT_GE(topY - flatY, 50) << name << ": the bank at the end";
    // The ground is one line from the finish on: no hole behind the flag opens under the rover.
    ASSERT_TRUE(file->GroundAt(file->finish)) << name;
  }
}

}  // namespace
}  // namespace DH::Testing

namespace DH::Testing {
namespace {

// The race screen laid out at each window size the game supports: the blocks of the screen (the
// corner panels, the dials, the pointer, the pads, the hint and the air-time pop-up) lie inside
// the screen and none covers another.
struct ScreenSize {
  int width, height;
};

class RaceLayout : public BatteryPointer, public ::testing::WithParamInterface<ScreenSize> {
 protected:
  void SetUp() override {
    BatteryPointer::SetUp();
    renderer_ = Engine::Renderer::CreateSoftware(GetParam().width, GetParam().height);
    Engine::Renderer::SetCurrent(renderer_.get());
  }
  void TearDown() override {
    Engine::Renderer::SetCurrent(nullptr);
    BatteryPointer::TearDown();
  }
  // The box everything drawn under the named object covers, in the interface's world units.
  static std::optional<Engine::RectF> Block(const std::string& name) {
    Engine::GameObject* root = Engine::FindGameObject(name);
    if (!root) return std::nullopt;
    std::optional<Engine::RectF> box;
    for (Engine::Renderable* r : root->GetComponentsInChildren<Engine::Renderable>(false)) {
      Engine::RectF b;
      if (!r->WorldBounds(b) || b.width <= 0 || b.height <= 0) continue;
      if (auto* t = dynamic_cast<Engine::TextMesh*>(r); t && t->text().empty()) continue;
      if (!box) {
        box = b;
        continue;
      }
      const float x0 = std::min(box->x, b.x), y0 = std::min(box->y, b.y);
      const float x1 = std::max(box->x + box->width, b.x + b.width), y1 = std::max(box->y + box->height, b.y + b.height);
      box = Engine::RectF{x0, y0, x1 - x0, y1 - y0};
    }
    return box;
  }
  void ExpectApart(const char* moment, const std::vector<std::string>& names) {
    Engine::Camera* ui = Engine::Camera::main();
    ASSERT_NE(ui, nullptr);
    const float w = CameraConfig::ScreenWidthPerUnits(), h = CameraConfig::ScreenHeightPerUnits();
    const Engine::Vector3 c = ui->transform().position();
    std::vector<std::pair<std::string, Engine::RectF>> boxes;
    for (const std::string& n : names) {
      auto b = Block(n);
      ASSERT_TRUE(b) << moment << ": " << n << " is not on screen";
      boxes.push_back({n, *b});
      EXPECT_GE(b->x, c.x - w / 2 - 1e-3f) << moment << ": " << n;
      EXPECT_LE(b->x + b->width, c.x + w / 2 + 1e-3f) << moment << ": " << n;
      EXPECT_GE(b->y, c.y - h / 2 - 1e-3f) << moment << ": " << n;
      EXPECT_LE(b->y + b->height, c.y + h / 2 + 1e-3f) << moment << ": " << n;
    }
    for (size_t i = 0; i < boxes.size(); ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const Engine::RectF o = Engine::Intersect(boxes[i].second, boxes[j].second);
        EXPECT_FALSE(o.width > 0.02f && o.height > 0.02f)
            << moment << ": " << boxes[i].first << " and " << boxes[j].first << " overlap by " << o.width << " x "
            << o.height;
      }
  }
  std::unique_ptr<Engine::Renderer> renderer_;
};

TEST_P(RaceLayout, NothingOnTheRaceScreenCoversAnythingElse) {
  StartTutorial();
  ASSERT_TRUE(rt().RunUntil([] { return Engine::FindGameObject("SplashTutorial_1Fade") != nullptr; }, 300, kStep));
  Run(40);
  // The pop-ups with long texts, as they show while the race runs.
  auto* flight = Engine::FrameLoop::FindObjectOfType<FlightTimeBooble>();
  ASSERT_NE(flight, nullptr);
  auto popUps = [&] {
    flight->textMesh->SetText("Flugzeit! +100");
    flight->textMesh->Commit();
    for (MessageBooble* m : Engine::FrameLoop::FindObjectsOfType<MessageBooble>(true))
      if (m->gameObject().name() == "NewRecordMessageBooble") {
        m->textMesh->gameObject().SetActive(true);
        m->textMesh->SetText("Neuer Rekord!");
        m->textMesh->Commit();
      }
  };
  popUps();
  const std::vector<std::string> always = {"Distance",  "TiltSensor", "Battarymeter", "Speedometr",
                                           "Voltmeter", "Altimeter",  "BtnPause",     "BtnForward",
                                           "BtnBack",   "FlightTimeBooble", "NewRecordMessageBooble"};
  std::vector<std::string> first = always;
  first.push_back("HintPlace");
  ExpectApart("the first hint", first);
  HoldForward(true);
  ASSERT_TRUE(rt().RunUntil([&] { return pointer->currentBattery.get() == battery; }, 3000, kStep));
  ASSERT_TRUE(rt().RunUntil([] { return Engine::FindGameObject("SplashTutorial_2Fade") != nullptr; }, 3000, kStep));
  HoldForward(false);
  Run(40);
  popUps();
  std::vector<std::string> second = always;
  second.push_back("HintPlace");
  second.push_back("BatteryIndicator");
  ExpectApart("the checkpoint's hint with the battery ahead", second);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RaceLayout,
                         ::testing::Values(ScreenSize{1280, 720}, ScreenSize{1024, 768}, ScreenSize{800, 600},
                                           ScreenSize{1920, 1080}, ScreenSize{1366, 768}),
                         [](const ::testing::TestParamInfo<ScreenSize>& i) {
                           return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });

}  // namespace
}  // namespace DH::Testing

namespace DH::Testing {
namespace {

class HintTexts : public BatteryPointer {
 protected:
  void TearDown() override {
    Engine::Localization::ResetForTests();
    BatteryPointer::TearDown();
  }
};

// Every hint of the tutorial race, in English and in German, fits inside its panel.
TEST_F(HintTexts, EveryHintFitsItsPanelInBothLanguages) {
  StartTutorial();
  int hints = 0;
  for (Engine::LanguageCode language : {Engine::LanguageCode::EN, Engine::LanguageCode::DE}) {
    ASSERT_TRUE(Engine::Localization::SetLanguage(language));
    for (int i = 1; i <= 5; ++i) {
      const std::string name = "SplashTutorial_" + std::to_string(i);
      Engine::SpriteRenderer* panel = nullptr;
      Engine::TextMesh* text = nullptr;
      for (Engine::SpriteRenderer* s : rt().FindObjectsOfType<Engine::SpriteRenderer>(true))
        if (s->gameObject().name() == name + "Fade") panel = s;
      ASSERT_NE(panel, nullptr) << name;
      for (Engine::TextMesh* t : panel->transform().parent()->gameObject().GetComponentsInChildren<Engine::TextMesh>(true))
        if (t->gameObject().name() == "Text") text = t;
      ASSERT_NE(text, nullptr) << name;
      ASSERT_FALSE(text->text().empty()) << name;
      const Engine::Bounds2D words = text->GetEstimatedMeshBoundsForString(text->text());
      const Engine::Vector2 room = panel->dimensions() / 50.f;
      EXPECT_LE(words.size.x, room.x - 0.4f) << name << ": " << text->text();
      EXPECT_LE(words.size.y, room.y - 0.3f) << name << ": " << text->text();
      ++hints;
    }
  }
  EXPECT_EQ(hints, 10);
}

}  // namespace
}  // namespace DH::Testing
