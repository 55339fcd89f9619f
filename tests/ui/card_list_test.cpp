// The card-list framework in a menu scene as the game builds it: the main menu page with a list
// of 1,000 cards. A scripted drag scrolls it, a flick carries on and snaps to a card, only the
// cards in view are drawn (and laid out), a tap lands on the card under the finger, and the list
// keeps to the screen at any window size. Screenshots at two sizes go to DH_SCREENSHOT_DIR (or
// the test's temporary folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "content/lists/CardLists.h"
#include "content/scenes/MenuPages.h"
#include "content/scenes/Scenes.h"
#include "ui/util/CameraConfig.h"
#include "menu/MainMenuCarousel.h"
#include "platform/frame_loop.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scenes.h"
#include "tests/support/MenuFixture.h"
#include "ui/pages/PageController.h"

using namespace DH;
using Engine::Vector2;
using Engine::Vector3;

namespace {

int g_cards = 1000;

class CardListTest : public DH::Testing::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // The menu scene, with a list of cards across the middle of its main menu page in place of
    // the page's planet carousel.
    Engine::SceneManager::Register("CardListShowcase", -1, [] {
      Content::BuildMenuScene();
      if (auto* carousel = Engine::FrameLoop::FindObjectOfType<DH2::NewMainMenuPlaneGenerator>(true))
        Engine::Destroy(&carousel->transform().parent()->gameObject());
      auto* pages = Engine::FrameLoop::FindObjectOfType<DH2::Pages>(true);
      Content::AddCardListToPage(pages ? pages->MainMenu.get() : nullptr, g_cards);
    });
  }
  void Load(int cards) {
    g_cards = cards;
    LoadScene("CardListShowcase", [] { return DH2::Pages::Instance() != nullptr; }, 30);
    list = Engine::FrameLoop::FindObjectOfType<Content::CardList>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->postGenerationComplate());
    area = list->scroll.get();
  }
  static Vector2 ScreenOf(Vector3 world) {
    Vector3 s = Engine::Camera::main()->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  Vector2 CardOnScreen(int i) { return ScreenOf(list->Card(i)->transform().position()); }
  // Finger down, moved in even steps over `frames` frames, lifted on the last (unless held).
  void Drag(Vector2 from, Vector2 to, int frames, bool lift = true) {
    Engine::Input::PushTouchDown(from);
    Frames(1);
    for (int i = 1; i <= frames; ++i) {
      const float k = static_cast<float>(i) / frames;
      Engine::Input::PushTouchMove({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
      if (lift && i == frames) Engine::Input::PushTouchUp(to);
      Frames(1);
    }
  }
  // Clicks heard by the cards of the visible window (and the list's own back).
  std::map<int, int> clicks;
  std::vector<Engine::Subscription> listening;
  void ListenToCards() {
    listening.clear();
    clicks.clear();
    for (int i = 0; i < list->numberOfPlanes(); ++i) {
      DH2::DH2StandartPlane* card = list->Card(i);
      listening.push_back(card->Item()->onClick.Subscribe([this, i](const Engine::TouchInfo&) { ++clicks[i]; }));
    }
  }
  // The cards switched on, by index: a long list keeps only those of its window on.
  std::vector<int> SwitchedOn() const {
    std::vector<int> on;
    for (int i = 0; i < list->numberOfPlanes(); ++i)
      if (list->Card(i)->gameObject().activeSelf()) on.push_back(i);
    return on;
  }
  std::vector<int> Window() const {
    std::vector<int> w;
    for (int i = list->scrollManager()->LeftVisiblePlane; i <= list->scrollManager()->RightVisiblePlane; ++i) w.push_back(i);
    return w;
  }
  bool Settled() const { return !area->IsMoving() && !area->IsDragging() && !list->scrollManager()->animated; }
  float CardPosition() const { return area->Value() / list->scrollManager()->sharePlaneFromeContent; }

  Content::CardList* list = nullptr;
  Engine::ScrollableArea* area = nullptr;
};

TEST_F(CardListTest, AThousandCardsAreMadeButOnlyThoseInViewAreDrawn) {
  Load(1000);
  EXPECT_EQ(list->numberOfPlanes(), 1000);
  auto* manager = list->scrollManager();
  const float pitch = manager->TotalSizeOfPlane();
  EXPECT_FLOAT_EQ(pitch, 4.0f);
  EXPECT_FLOAT_EQ(area->ContentLength(), pitch * 999);
  EXPECT_FLOAT_EQ(area->VisibleAreaLength(), CameraConfig::ScreenWidthPerUnits() - pitch);
  EXPECT_EQ(manager->LeftVisiblePlane, 0);
  EXPECT_LE(manager->RightVisiblePlane, 8);
  // A frame draws the page, the bar and the few cards in view: not a thousand cards' worth.
  Frames(1);
  EXPECT_LT(renderer->stats().drawsLastFrame, 200);
  // A card far away was never laid out.
  auto* far = list->Card(900)->GetComponent<Content::StandardCardParts>()->title.get();
  EXPECT_EQ(far->text(), "Card 901");
  EXPECT_TRUE(far->needsCommit());
  auto* near = list->Card(1)->GetComponent<Content::StandardCardParts>()->title.get();
  EXPECT_FALSE(near->needsCommit());
  // Only the window's cards are switched on: the others cost no drawing, touch test or animation.
  EXPECT_EQ(SwitchedOn(), Window());
}

TEST_F(CardListTest, ADragScrollsAFlickCarriesOnAndTheListSnapsToACard) {
  Load(1000);
  const Vector2 start = CardOnScreen(3);
  std::vector<int> changed;
  Engine::Subscription s = list->scrollManager()->CurrentPlaneChanged.Subscribe([&](int i) { changed.push_back(i); });
  // A slow drag of 2.3 cards towards the end, held, then lifted.
  const float ppu = Engine::Camera::main()->View().PixelsPerUnit();
  const float px = 2.3f * 4.0f * ppu;
  Drag(start, {start.x - px, start.y}, 46, false);
  EXPECT_TRUE(area->IsDragging());
  EXPECT_NEAR(area->DestValue(), 9.2f, 0.01f);
  EXPECT_NEAR(CardOnScreen(3).x, start.x - px, 0.5f);  // the cards follow the finger
  Frames(10);
  Engine::Input::PushTouchUp({start.x - px, start.y});
  ASSERT_TRUE(rt().RunUntil([&] { return Settled(); }, 120));
  // 0.3 past card 2 with sensitivity 0.25: on to card 3, exactly, in the snap's 0.3 s.
  EXPECT_EQ(list->scrollManager()->CurrentPlane, 3);
  EXPECT_NEAR(CardPosition(), 3, 1e-4);
  EXPECT_EQ(changed, (std::vector<int>{3}));

  // A flick: it carries on after the finger lifts, slows, and snaps to a whole card.
  changed.clear();
  Drag(start, {start.x - 300, start.y}, 5);  // 3,600 px per second
  const float atLift = CardPosition();
  EXPECT_TRUE(area->IsMoving() || list->scrollManager()->animated);
  Frames(6);
  EXPECT_GT(CardPosition(), atLift + 0.5f);
  ASSERT_TRUE(rt().RunUntil([&] { return Settled(); }, 600));
  const int card = list->scrollManager()->CurrentPlane;
  EXPECT_GT(static_cast<float>(card), atLift);
  EXPECT_NEAR(CardPosition(), card, 1e-4);
  ASSERT_FALSE(changed.empty());
  EXPECT_EQ(changed.back(), card);
  // The cards now in view were opened, those left behind closed.
  const auto* manager = list->scrollManager();
  EXPECT_LE(manager->LeftVisiblePlane, card);
  EXPECT_GE(manager->RightVisiblePlane, card + 4);
  EXPECT_TRUE(list->Card(card)->transform().Find("Face")->gameObject().activeSelf());
  EXPECT_FALSE(list->Card(0)->transform().Find("Face")->gameObject().activeSelf());
  // The cards left behind switched off once closed; the new window's came on.
  Frames(60);
  EXPECT_EQ(SwitchedOn(), Window());
  // A jump back to the start (the scroll bar, a restored position) brings the first cards back.
  area->SetValue(0);
  Frames(60);
  EXPECT_EQ(SwitchedOn(), Window());
  EXPECT_TRUE(list->Card(0)->transform().Find("Face")->gameObject().activeSelf());
}

TEST_F(CardListTest, ATapLandsOnTheCardUnderTheFingerAndADragTapsNone) {
  Load(1000);
  ListenToCards();
  Engine::Input::Tap(CardOnScreen(2));
  Frames(3);
  EXPECT_EQ(clicks, (std::map<int, int>{{2, 1}}));
  // Between two cards (in the border): no card.
  clicks.clear();
  const Vector2 gap{(CardOnScreen(2).x + CardOnScreen(3).x) / 2, CardOnScreen(2).y};
  Engine::Input::Tap(gap);
  Frames(3);
  EXPECT_TRUE(clicks.empty());
  // A drag that starts on card 1 and ends on card 4: a scroll, and no tap for either.
  Drag(CardOnScreen(1), CardOnScreen(4), 20);
  ASSERT_TRUE(rt().RunUntil([&] { return Settled(); }, 300));
  EXPECT_TRUE(clicks.empty());
  // After the scroll a tap still finds the card that is under the finger now.
  const int card = list->scrollManager()->CurrentPlane + 1;
  Engine::Input::Tap(CardOnScreen(card));
  Frames(3);
  EXPECT_EQ(clicks, (std::map<int, int>{{card, 1}}));
}

TEST_F(CardListTest, AnEmptyListIsQuietAndAShrunkWindowKeepsTapsOnTheirCards) {
  Load(0);
  EXPECT_EQ(list->numberOfPlanes(), 0);
  EXPECT_FALSE(list->planePref->gameObject().activeSelf());  // the template is card 0: hidden
  Engine::Log::Capture cap;
  Drag({900, 380}, {300, 380}, 10);
  Frames(120);
  EXPECT_FLOAT_EQ(area->Value(), 0);
  EXPECT_EQ(cap.Count(Engine::LogLevel::Error, ""), 0);

  // 40 cards, then a window of 320 x 200 and back: the list refits, taps stay on their cards.
  Load(40);
  const int sizes[][2] = {{320, 200}, {2560, 1080}, {1024, 768}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
    renderer->ResizeOutput(size[0], size[1]);
    Frames(3);
    const float w = CameraConfig::ScreenWidthPerUnits();
    EXPECT_FLOAT_EQ(area->VisibleAreaLength(), std::max(0.0f, w - 4.0f));
    EXPECT_FLOAT_EQ(list->viewport->size().x, w);
    ListenToCards();
    const int first = list->scrollManager()->LeftVisiblePlane;
    const Vector2 at = CardOnScreen(first);
    if (at.x < 0 || at.x > static_cast<float>(size[0])) continue;
    Engine::Input::Tap(at);
    Frames(3);
    // On a screen this small the page's tiles may lie over the list; a tap never reaches
    // another card.
    for (const auto& [index, n] : clicks) EXPECT_EQ(index, first);
    if (size[0] >= 1024) {
      EXPECT_EQ(clicks, (std::map<int, int>{{first, 1}}));
    }
  }
}

TEST_F(CardListTest, ScreenshotsAtTwoWindowSizes) {
  Load(1000);
  Drag(CardOnScreen(2), {CardOnScreen(2).x - 170, CardOnScreen(2).y}, 17);
  ASSERT_TRUE(rt().RunUntil([&] { return Settled(); }, 300));
  Frames(40);
  const std::string dir = DH::Testing::ScreenshotDir();
  Engine::RgbaImage small = renderer->ReadPixels();
  renderer->SaveScreenshot(dir + "/card_list_1280x720.png");
  renderer->ResizeOutput(1920, 1080);
  Frames(40);
  Engine::RgbaImage large = renderer->ReadPixels();
  renderer->SaveScreenshot(dir + "/card_list_1920x1080.png");
  EXPECT_EQ(large.width(), 1920);
  // The card under the screen's centre line shows its panel colour at both sizes.
  auto lit = [](const Engine::RgbaImage& img) {
    int n = 0;
    const int y = img.height() / 2;
    for (int x = 0; x < img.width(); ++x) n += img.At(x, y).r + img.At(x, y).g + img.At(x, y).b > 200;
    return n;
  };
  EXPECT_GT(lit(small), 400);
  EXPECT_GT(lit(large), 400);
  Engine::Renderer::WaitForScreenshots();
  EXPECT_TRUE(std::filesystem::exists(dir + "/card_list_1920x1080.png"));
}

}  // namespace
