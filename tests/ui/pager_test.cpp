// The older swipe pager: five full-screen pages side by side; a pan drags the row, a release
// settles it on the nearest page, a flick pages on by its speed, the page dots follow.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "content/lists/CardLists.h"
#include "core/state/CoreData.h"
#include "ui/util/CameraConfig.h"
#include "gameplay/modes/GameMode.h"
#include "platform/gestures.h"
#include "platform/input.h"
#include "platform/render.h"
#include "tests/support/GameFixture.h"
#include "tests/support/HeadlessScreen.h"
#include "gameplay/ui/PageViewController.h"
#include "ui/util/DH2Utill.h"

using namespace DH;
using Engine::Vector2;

namespace {

class PagerTest : public DH::Testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Testing::StartScriptedInput();
    Engine::CreateGameObject("Main Camera")->AddComponent<Engine::Camera>();
    W = CameraConfig::ScreenWidthPerUnits();
    rt().BeginBuild();
    Engine::GameObject* root = Engine::CreateGameObject("Pager");
    auto* box = root->AddComponent<Engine::UICollider>();
    box->SetSize({1, CameraConfig::ScreenHeightPerUnits(), 0.1f});
    // The flick is heard before the pan, so a fast flick can page several times.
    root->AddComponent<Engine::FlickGesture>();
    root->AddComponent<Engine::PanGesture>();
    pager = root->AddComponent<PageViewController>();
    pager->pagesAreaBoxCollider = Engine::Ref(box);
    Engine::GameObject* row = Engine::CreateGameObject("Pages", &root->transform());
    pager->pagesAreaTransform = Engine::Ref(&row->transform());
    pager->pagesButtonsTransform = Engine::Ref(&Engine::CreateGameObject("Dots", &root->transform())->transform());
    auto* dot = Engine::CreateGameObject("DotPref")->AddComponent<Engine::SpriteRenderer>();
    dot->SetSprite(Content::MenuSprites(), 9);
    pager->pageDotPref = Engine::Ref(dot);
    for (int k = 0; k < 5; ++k) {
      Engine::GameObject* page = Engine::CreateGameObject("Page" + std::to_string(k), &row->transform());
      page->transform().SetLocalPosition({W * static_cast<float>(k), 0, 0});
      pages.emplace_back(&page->transform());
    }
    rt().EndBuild();
  }
  void TearDown() override {
    Testing::StopScriptedInput();
    GameTest::TearDown();
  }
  void Frames(int n) { rt().RunFrames(n, 1.f / 60); }
  float RowX() const { return pager->pagesAreaTransform->localPosition().x; }
  // A stroke across the pager: `pixels` to the right (negative: to the left) over `frames`.
  void Stroke(float pixels, int frames) {
    const Vector2 from{640, 360};
    Engine::Input::PushTouchDown(from);
    Frames(1);
    for (int i = 1; i <= frames; ++i) {
      Engine::Input::PushTouchMove({from.x + pixels * static_cast<float>(i) / frames, from.y});
      if (i == frames) Engine::Input::PushTouchUp({from.x + pixels, from.y});
      Frames(1);
    }
  }
  void Settle() { Frames(45); }

  PageViewController* pager = nullptr;
  std::vector<Engine::Ref<Engine::Transform>> pages;
  float W = 0;
};

TEST_F(PagerTest, ASlowDragPagesOnlyPastHalfAPage) {
  pager->SetPagesAreaContent(pages, {});
  Settle();
  EXPECT_EQ(pager->pagesAreaObjectsPointer(), 0);
  ASSERT_EQ(pager->pageDots.size(), 5u);
  EXPECT_EQ(pager->pageDots[0]->spriteId(), PageViewController::PAGE_DOT_ENABLE);
  const float pageInPixels = W * 50;
  // 40 % of a page towards the next, slowly: back to page 0.
  Stroke(-0.4f * pageInPixels, 120);
  Settle();
  EXPECT_EQ(pager->pagesAreaObjectsPointer(), 0);
  EXPECT_NEAR(RowX(), 0, 1e-3);
  // 60 %: on to page 1.
  Stroke(-0.6f * pageInPixels, 120);
  Settle();
  EXPECT_EQ(pager->pagesAreaObjectsPointer(), 1);
  EXPECT_NEAR(RowX(), -W, 1e-3);
  EXPECT_EQ(pager->pageDots[1]->spriteId(), PageViewController::PAGE_DOT_ENABLE);
  EXPECT_EQ(pager->pageDots[0]->spriteId(), PageViewController::PAGE_DOT_DISABLE);
  // Back towards the first page past half of it: page 0 again; past the first page: it slides
  // back instead of staying where the finger left it.
  Stroke(0.6f * pageInPixels, 120);
  Settle();
  EXPECT_EQ(pager->pagesAreaObjectsPointer(), 0);
  Stroke(0.3f * pageInPixels, 120);
  Settle();
  EXPECT_EQ(pager->pagesAreaObjectsPointer(), 0);
  EXPECT_NEAR(RowX(), 0, 1e-3);
}

TEST_F(PagerTest, AFlickPagesByItsSpeedAndStopsAtTheLastPage) {
  pager->SetPagesAreaContent(pages, {});
  Settle();
  pager->btnNextPageClick();
  Settle();
  ASSERT_EQ(pager->pagesAreaObjectsPointer(), 1);
  // 4,500 px per second to the left: two pages on, to page 3.
  Stroke(-450, 6);
  Settle();
  EXPECT_EQ(pager->pagesAreaObjectsPointer(), 3);
  EXPECT_NEAR(RowX(), -3 * W, 1e-3);
  // 2,000 px per second: still one page (back, to the right).
  Stroke(200, 6);
  Settle();
  EXPECT_EQ(pager->pagesAreaObjectsPointer(), 2);
  // 30,000 px per second to the left: it stops at the last page.
  Stroke(-3000, 6);
  Settle();
  EXPECT_EQ(pager->pagesAreaObjectsPointer(), 4);
  pager->btnNextPageClick();  // past the end: ignored
  EXPECT_EQ(pager->pagesAreaObjectsPointer(), 4);
  pager->setPagesAreaObjectsPointer(9);  // an index without a dot is never stored
  EXPECT_EQ(pager->pagesAreaObjectsPointer(), 4);
}

TEST_F(PagerTest, ADragThatEndsWhereItBeganStartsNoSlide) {
  pager->SetPagesAreaContent(pages, {});
  Settle();
  const Vector2 from{640, 360};
  Engine::Input::PushTouchDown(from);
  Frames(1);
  for (int i = 1; i <= 30; ++i) {
    const float x = i <= 15 ? 10.0f * i : 10.0f * (30 - i);
    Engine::Input::PushTouchMove({from.x - x, from.y});
    Frames(1);
  }
  Frames(12);
  Engine::Input::PushTouchUp(from);
  Frames(1);
  EXPECT_FALSE(pager->pagesMoveAnimation() && pager->pagesMoveAnimation()->IsPlaying());
  EXPECT_NEAR(RowX(), 0, 1e-3);
}

TEST_F(PagerTest, ThePlanetModeOpensThePageOfTheCurrentLevel) {
  DH2Utill::SetCurrentLevelByMissionId(static_cast<int>(Level::LevelName::Mars));
  CoreData::setGameMode(&CoreData::GameModes::Normal());
  const std::map<Level::LevelName, int> levels = {{Level::LevelName::Earth, 0}, {Level::LevelName::Mars, 3}};
  pager->SetPagesAreaContent(pages, levels);
  EXPECT_EQ(pager->pagesAreaObjectsPointer(), 3);
  EXPECT_EQ(pager->pageDots[3]->spriteId(), PageViewController::PAGE_DOT_ENABLE);
  EXPECT_EQ(pager->pageDots[0]->spriteId(), PageViewController::PAGE_DOT_DISABLE);
  Settle();
  EXPECT_NEAR(RowX(), -3 * W, 1e-3);
  EXPECT_NEAR(pager->pagesAreaBoxCollider->size().x, W, 1e-4);
  // New pages, the same levels: the dots are made again.
  pager->UpdatePagesAreaContent({pages[0], pages[1]});
  Frames(1);
  EXPECT_EQ(pager->pageDots.size(), 2u);
  EXPECT_EQ(pager->pagesAreaObjectsPointer(), 0);  // page 3 is no more
}

}  // namespace
