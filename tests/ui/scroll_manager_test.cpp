// The card list's arithmetic on a worked example: five cards with a pitch of 4 and a
// visible length of 0 (content 16, share 0.25), the visible window and its enter and exit calls,
// snapping with the sensitivity, the least threshold, a restored position, the page dots, a
// stacked group, the card animations and the generator's phases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/lists/CardLists.h"
#include "core/boot/SceneSwitcher.h"
#include "platform/frame_loop.h"
#include "platform/log.h"
#include "platform/time.h"
#include "tests/support/GameFixture.h"
#include "ui/anim/DOEAnimation.h"
#include "ui/lists/Cards.h"
#include "ui/lists/PlaneGenerator.h"

using namespace DH;
using DH2::DH2StandartPlane;

namespace {

std::vector<std::string> g_calls;

// A card that notes when the list opens and closes it.
class NotingCard : public DH2StandartPlane {
 public:
  void OnEnter() override { g_calls.push_back("enter " + std::to_string(Index())); }
  void OnExit() override { g_calls.push_back("exit " + std::to_string(Index())); }
  int Index() const {
    auto* parts = GetComponent<Content::StandardCardParts>();
    return parts ? parts->index : -1;
  }
};

// The worked example's list: five cards, pitch 4, nothing but the card position in view.
class FiveCards : public DH2::PlaneGenerator<NotingCard> {
 public:
  float restore = 0;
  int count = 5;
  std::vector<float> saved;

 protected:
  void preGenerationInitialize() override {
    setNumberOfPlanes(count);
    setVisibleAreaLength(0);
    saveScrollPosition(restore, [this](float v) { saved.push_back(v); });
  }
  void setContentOfPlane(NotingCard* plane, int index) override {
    plane->GetComponent<Content::StandardCardParts>()->index = index;
  }
};

// The usual card with the noting card component in place of the plain one.
Engine::GameObject* BuildNotingCard(Engine::Transform* parent) {
  Engine::GameObject* go = Content::BuildStandardCard(parent);
  Engine::FrameLoop::BeginBuild();
  auto* plain = go->GetComponent<DH2StandartPlane>();
  auto* card = go->AddComponent<NotingCard>();
  card->border = plain->border;
  card->backgroundSprite = plain->backgroundSprite;
  Engine::Destroy(plain);
  Engine::FrameLoop::EndBuild();
  return go;
}

class ScrollManagerTest : public DH::Testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    g_calls.clear();
    Engine::CreateGameObject("Main Camera")->AddComponent<Engine::Camera>();
  }
  FiveCards* Make(float restore = 0, int count = 5) {
    rt().BeginBuild();
    Engine::CreateGameObject("SequenceInitializer")->AddComponent<SequenceInitializer>();
    Engine::GameObject* root = Engine::CreateGameObject("FiveCards");
    area = root->AddComponent<Engine::ScrollableArea>();
    Engine::GameObject* content = Engine::CreateGameObject("Content", &root->transform());
    area->contentContainer = Engine::Ref(&content->transform());
    auto* back = root->AddComponent<Engine::UICollider>();
    back->registerPressFromChildren = true;
    area->backgroundUIItem = Engine::Ref(back);
    Engine::GameObject* card = BuildNotingCard(&content->transform());
    auto* list = root->AddComponent<FiveCards>();
    list->restore = restore;
    list->count = count;
    list->snapping = true;
    list->enterAndExitAnimation = true;
    list->container = Engine::Ref(&content->transform());
    list->scroll = Engine::Ref(area);
    list->uiItemOfScroll = Engine::Ref(back);
    list->planePref = Engine::Ref(card->GetComponent<NotingCard>());
    list->planeTemplate = Engine::Template{"NotingCard", [] { return BuildNotingCard(nullptr); }};
    rt().EndBuild();
    Frames(2);
    root->SetActive(true);
    Frames(1);
    return list;
  }
  void Frames(int n) { rt().RunFrames(n, 1.f / 60); }
  Engine::ScrollableArea* area = nullptr;
};

TEST_F(ScrollManagerTest, FiveCardsOfPitchFourShareAQuarterOfTheScrollEach) {
  FiveCards* list = Make();
  auto* m = list->scrollManager();
  EXPECT_FLOAT_EQ(m->TotalSizeOfPlane(), 4);
  EXPECT_FLOAT_EQ(area->ContentLength(), 16);
  EXPECT_FLOAT_EQ(m->sharePlaneFromeContent, 0.25f);
  EXPECT_FLOAT_EQ(m->GetPositionOfPlane(2), 0.5f);
  EXPECT_FLOAT_EQ(m->GetPositionOfPlane(9), 1);
  EXPECT_EQ(m->GetPlanesIndexByScrollPosition(0.625f), 2);  // 2.5 rounds to even
  EXPECT_EQ(m->GetPlanesIndexByScrollPosition(7), 4);
  // Cards sit one pitch apart.
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(list->planes()->Item(i)->transform().localPosition().x, 4.0f * i);

  // The window: at 0.5 (p = 2) cards 1 to 3; at 0.575 (p = 2.3) still; at 0.65 (p = 2.6)
  // cards 2 to 4, with card 1 leaving and card 4 entering.
  list->snapping = false;
  area->SetValue(0.5f);
  EXPECT_EQ(m->LeftVisiblePlane, 1);
  EXPECT_EQ(m->RightVisiblePlane, 3);
  g_calls.clear();
  area->SetValue(0.575f);
  EXPECT_EQ(m->LeftVisiblePlane, 1);
  EXPECT_EQ(m->RightVisiblePlane, 3);
  EXPECT_TRUE(g_calls.empty());
  area->SetValue(0.65f);
  EXPECT_EQ(m->LeftVisiblePlane, 2);
  EXPECT_EQ(m->RightVisiblePlane, 4);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"exit 1", "enter 4"}));
  // The screen keeps the position through its setter.
  ASSERT_FALSE(list->saved.empty());
  EXPECT_FLOAT_EQ(list->saved.back(), 0.65f);
  // Back to the start: cards leave on the right, from the far end inward, and come in on the left.
  g_calls.clear();
  area->SetValue(0);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"enter 0", "enter 1", "exit 4", "exit 3", "exit 2"}));
}

// A jump past a whole window (a restored position, a tap on the scroll bar) tells only the cards
// of the old window that they leave and only those of the new one that they come in.
TEST_F(ScrollManagerTest, AJumpPastAWholeWindowTouchesNoCardInBetween) {
  FiveCards* list = Make(0, 12);
  auto* m = list->scrollManager();
  list->snapping = false;
  ASSERT_EQ(m->LeftVisiblePlane, 0);
  const int oldRight = m->RightVisiblePlane;
  g_calls.clear();
  area->SetValue(1);
  const int left = m->LeftVisiblePlane, right = m->RightVisiblePlane;
  ASSERT_GT(left, oldRight + 1) << "the jump must pass a whole window";
  std::vector<std::string> want;
  for (int i = 0; i <= oldRight; ++i) want.push_back("exit " + std::to_string(i));
  for (int i = right; i >= left; --i) want.push_back("enter " + std::to_string(i));
  EXPECT_EQ(g_calls, want);
  // And back: the far window leaves from its far end, the first comes in from its start.
  g_calls.clear();
  area->SetValue(0);
  want.clear();
  for (int i = 0; i <= m->RightVisiblePlane; ++i) want.push_back("enter " + std::to_string(i));
  for (int i = right; i >= left; --i) want.push_back("exit " + std::to_string(i));
  EXPECT_EQ(g_calls, want);
}

TEST_F(ScrollManagerTest, AReleasePastTheSensitivitySnapsOnElseItSpringsBack) {
  FiveCards* list = Make();
  auto* m = list->scrollManager();
  std::vector<int> changed;
  Engine::Subscription s = m->CurrentPlaneChanged.Subscribe([&](int i) { changed.push_back(i); });
  m->FindeCurrentPlane(2, false, 0, true);
  changed.clear();
  ASSERT_EQ(m->CurrentPlane, 2);
  // Released 0.3 cards past card 2: on to card 3 in the snap's 0.3 s.
  area->SetValue(2.3f * 0.25f);
  m->FindeCurrentPlane(area->Value(), true, 0.25f, true);
  EXPECT_EQ(m->CurrentPlane, 3);
  EXPECT_TRUE(m->animated);
  Frames(10);
  EXPECT_LT(area->Value(), 0.75f);
  Frames(10);
  EXPECT_FLOAT_EQ(area->Value(), 0.75f);
  EXPECT_FALSE(m->animated);
  EXPECT_EQ(changed, (std::vector<int>{3}));
  // From card 3, released at 2.8 (0.2 back towards card 2): it springs back to card 3.
  changed.clear();
  area->SetValue(2.8f * 0.25f);
  m->FindeCurrentPlane(area->Value(), true, 0.25f, true);
  Frames(20);
  EXPECT_EQ(m->CurrentPlane, 3);
  EXPECT_FLOAT_EQ(area->Value(), 0.75f);
  EXPECT_TRUE(changed.empty());
  // A threshold under the least one counts as 0.06.
  m->isDown = false;
  m->prevValue = 0;
  m->currValue = 0.05f;  // moved less than 0.06: snaps
  area->SetValue(0.6f);
  m->snapp(0.25f, 0.01f);
  EXPECT_TRUE(m->animated);
  Frames(20);
  m->prevValue = 0;
  m->currValue = 0.07f;  // moved more than 0.06 and the area has no speed left: snaps too
  m->snapp(0.25f, 0.01f);
  // While a finger is down nothing snaps; while scrolling is not allowed, touches do nothing.
  m->OnDown();
  EXPECT_TRUE(m->isDown);
  area->SetValue(0.3f);
  m->snapp(0.25f, 1);
  EXPECT_FALSE(m->animated);
  m->setIsScrollingAllowed(false);
  EXPECT_FALSE(area->enabled());
  m->OnUp(0.25f, true, 1);
  EXPECT_TRUE(m->isDown);
  m->setIsScrollingAllowed(true);
}

TEST_F(ScrollManagerTest, ARestoredPositionJumpsToItsCardWithoutAnimation) {
  std::vector<int> changed;
  FiveCards* list = Make(0.6f);
  auto* m = list->scrollManager();
  // 0.6 is card 2.4: the list stands on card 2, at once.
  EXPECT_EQ(m->CurrentPlane, 2);
  EXPECT_FLOAT_EQ(area->Value(), 0.5f);
  Frames(30);
  EXPECT_FLOAT_EQ(area->Value(), 0.5f);  // the list's own snap finds it in place
  EXPECT_FALSE(m->animated);
  // A card index far past the end goes to the last card; a negative one to the first.
  Engine::Subscription s = m->CurrentPlaneChanged.Subscribe([&](int i) { changed.push_back(i); });
  m->FindeCurrentPlane(5000, false, 0, true);
  EXPECT_EQ(m->CurrentPlane, 4);
  EXPECT_FLOAT_EQ(area->Value(), 1);
  m->FindeCurrentPlane(-7, false, 0, true);
  EXPECT_EQ(m->CurrentPlane, 0);
  EXPECT_FLOAT_EQ(area->Value(), 0);
  EXPECT_EQ(changed, (std::vector<int>{4, 0}));
}

TEST_F(ScrollManagerTest, AListWithoutCardsHasAnEmptyWindowAndNoTemplateShowing) {
  Engine::Log::Capture cap;
  FiveCards* list = Make(0.5f, 0);
  auto* m = list->scrollManager();
  EXPECT_EQ(m->NumberOfPlanes(), 0);
  EXPECT_EQ(m->LeftVisiblePlane, 0);
  EXPECT_EQ(m->RightVisiblePlane, -1);
  EXPECT_FALSE(list->planePref->gameObject().activeSelf());
  area->SetValue(0.7f);
  m->UpdateVisiblePlanes(true, 0.25f, true, 1);
  Frames(30);
  EXPECT_TRUE(g_calls.empty());
  EXPECT_EQ(cap.Count(Engine::LogLevel::Error, ""), 0);
  // Growing it later makes and places the cards.
  list->setNumberOfPlanes(3);
  EXPECT_EQ(m->NumberOfPlanes(), 3);
  EXPECT_TRUE(list->planes()->Item(2)->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(area->ContentLength(), 8);
}

TEST_F(ScrollManagerTest, TheGeneratorWarnsWhenAskedForItsCardsTooEarly) {
  Engine::Log::Capture cap;
  rt().BeginBuild();
  auto* list = Engine::CreateGameObject("Early")->AddComponent<FiveCards>();
  rt().EndBuild();
  EXPECT_FALSE(list->preGenerationComplate());
  EXPECT_EQ(list->planes(), nullptr);
  EXPECT_EQ(list->scrollManager(), nullptr);
  EXPECT_EQ(cap.Count(Engine::LogLevel::Warning,
                      "PlaneGenerator.initialization : PlaneGenerator.planes and PlaneGenerator.scrollManager can only "
                      "be used after planes are generated"),
            2);
  EXPECT_FALSE(list->gameObject().activeSelf());  // inactive until its screen shows it
}

TEST_F(ScrollManagerTest, PageDotsFollowTheScrollAndAStackSkipsInactiveItems) {
  Engine::GameObject* row = Engine::CreateGameObject("Dots");
  auto* pref = Engine::CreateGameObject("DotPref")->AddComponent<Engine::SpriteRenderer>();
  pref->SetSprite(Content::MenuSprites(), 9);
  DH2::ScrollDots dots;
  dots.pageDotPref = Engine::Ref(pref);
  dots.pageDotsContainer = Engine::Ref(&row->transform());
  dots.SetNumberOfDotPage(1);
  EXPECT_FALSE(row->activeSelf());
  dots.SetNumberOfDotPage(4);
  EXPECT_TRUE(row->activeSelf());
  ASSERT_EQ(dots.dots().size(), 4u);
  EXPECT_FLOAT_EQ(dots.dots()[0]->transform().localPosition().x, -1.5f);
  EXPECT_FLOAT_EQ(dots.dots()[3]->transform().localPosition().x, 1.5f);
  dots.UpdateScrollDots(0.5f);  // 1.5 rounds to even
  EXPECT_EQ(dots.currentDotPage(), 2);
  EXPECT_EQ(dots.dots()[2]->spriteId(), DH2::ScrollDots::PAGE_DOT_ENABLE);
  dots.UpdateScrollDots(0);
  EXPECT_EQ(dots.dots()[2]->spriteId(), DH2::ScrollDots::PAGE_DOT_DISABLE);
  EXPECT_EQ(dots.dots()[0]->spriteId(), DH2::ScrollDots::PAGE_DOT_ENABLE);
  dots.SetNumberOfDotPage(2);
  EXPECT_FALSE(dots.dots()[3]->gameObject().activeSelf());
  DH2::ScrollDots bare;
  bare.setCurrentDotPage(3);
  EXPECT_EQ(bare.currentDotPage(), 0);

  DH2::Positioning stack;
  Engine::GameObject* box = Engine::CreateGameObject("Stack");
  stack.containers = Engine::Ref(&box->transform());
  for (int i = 0; i < 3; ++i) stack.transforms.emplace_back(&Engine::CreateGameObject("Item" + std::to_string(i))->transform());
  stack.transforms[1]->gameObject().SetActive(false);
  stack.Positionin();
  EXPECT_EQ(stack.transforms[0]->parent(), &box->transform());
  EXPECT_FLOAT_EQ(stack.transforms[0]->localPosition().y, 0);
  EXPECT_FLOAT_EQ(stack.transforms[2]->localPosition().y, -1);
}

TEST_F(ScrollManagerTest, ReadyPulsesOfCardsKeepInStep) {
  rt().BeginBuild();
  Engine::GameObject* go = Engine::CreateGameObject("Card");
  auto* pulse = go->AddComponent<DOE::DOEAnimation>();
  pulse->animationType = Engine::AnimationType::Scale;
  pulse->endValueFloat = 1.2f;
  pulse->optionalBool0 = true;
  pulse->duration = 0.4f;
  pulse->loopType = Engine::LoopType::Yoyo;
  pulse->autoPlay = false;
  pulse->isValid = true;
  auto* anim = go->AddComponent<DH2::PlaneAnimation>();
  anim->OnReadyToBeUnlocked.Add(pulse, "DOERestart", &DOE::DOEAnimation::DOERestart);
  anim->periodOfReadyAnimation = 0.5f;
  rt().EndBuild();
  EXPECT_FLOAT_EQ(anim->periodOfReadyAnimation, 0.8f);  // 0.4 s there and back
  Frames(20);  // 0.333 s into the game clock
  int completions = 0;
  Engine::Subscription s = anim->OnComplete.Subscribe([&] { ++completions; });
  anim->ReadySync();
  const double started = Engine::Time::time();
  ASSERT_TRUE(rt().RunUntil([&] { return pulse->tween && pulse->tween->IsPlaying(); }, 120));
  // It waited for the next multiple of 0.8 s on the game clock.
  EXPECT_NEAR(std::fmod(Engine::Time::time(), 0.8), 0, 1.0 / 60 + 1e-6);
  EXPECT_GT(Engine::Time::time(), started);
  // An empty list completes at once; Reset drops the completion and plays its own list.
  anim->Unlock();
  EXPECT_GE(completions, 1);
  const int before = completions;
  anim->Reset();
  anim->Up();
  EXPECT_EQ(completions, before);
}

}  // namespace
