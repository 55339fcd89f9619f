// Animation recipes (read, written, made into tweens), the particle burst built from them, and the
// fade, group, scrolling-material and copied animators of the animation kit. The burst is drawn
// and written as a screenshot to DH_SCREENSHOT_DIR (or the test's temporary folder).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/lists/CardLists.h"
#include "core/boot/SceneSwitcher.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "tests/support/GameFixture.h"
#include "tests/support/HeadlessScreen.h"
#include "ui/anim/DOEGroupAnimators.h"
#include "ui/anim/DOEOpeningClosing.h"
#include "ui/anim/DOEParticleSystem.h"
#include "ui/anim/DOETweenCreators.h"
#include "ui/util/DH2Utill.h"

using namespace DH;
using namespace DOE;
using Engine::Vector3;

namespace {

class AnimRecipesTest : public DH::Testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    DH2::DH2Utill::SetRandomSeed(11);
  }
  void Frames(int n) { rt().RunFrames(n, 1.f / 60); }
  static DOEData Recipe(DOETweenCreatorTypes t, std::vector<float> data) { return DOEData{t, false, std::move(data)}; }
};

TEST_F(AnimRecipesTest, RecipesReadAsTheLayoutSays) {
  DOEDataReader reader;
  auto move = DOETweenCreators::Make(DOETweenCreatorTypes::RandMove);
  reader.Reset(Recipe(DOETweenCreatorTypes::RandMove, {0.5f, 27, 1, 2, 3, -1, -2, -3}));
  move->Translate(reader);
  auto* m = static_cast<DOERangMove*>(move.get());
  EXPECT_FLOAT_EQ(m->Duration, 0.5f);
  EXPECT_EQ(m->Ease, static_cast<int>(Engine::Ease::OutBack));
  EXPECT_EQ(m->from, (Vector3{1, 2, 3}));
  EXPECT_EQ(m->to, (Vector3{-1, -2, -3}));
  EXPECT_FALSE(reader.overrun);

  auto fade = DOETweenCreators::Make(DOETweenCreatorTypes::Fade);
  reader.Reset(Recipe(DOETweenCreatorTypes::Fade, {1, 33, 2, 0, 0, 0, 0, 1, 1, 0, 0, 0.8f}));
  fade->Translate(reader);
  auto* f = static_cast<DOEFloat*>(fade.get());
  ASSERT_EQ(f->Curve.length(), 2);
  EXPECT_EQ(f->Curve[0], Engine::Keyframe(0, 0, 0, 0));
  EXPECT_EQ(f->Curve[1], Engine::Keyframe(1, 1, 0, 0));
  EXPECT_FLOAT_EQ(f->value, 0.8f);

  auto scale = DOETweenCreators::Make(DOETweenCreatorTypes::Scale);
  reader.Reset(Recipe(DOETweenCreatorTypes::Scale, {1, 6.9f, 2}));
  scale->Translate(reader);
  EXPECT_EQ(scale->Ease, static_cast<int>(Engine::Ease::OutQuad));  // truncated toward zero

  // Short or hostile recipes stop at their end and keep what they did not reach.
  auto rs = DOETweenCreators::Make(DOETweenCreatorTypes::RandScale);
  reader.Reset(Recipe(DOETweenCreatorTypes::RandScale, {2, 1}));
  rs->Translate(reader);
  EXPECT_TRUE(reader.overrun);
  EXPECT_FLOAT_EQ(rs->Duration, 2);
  auto curve = DOETweenCreators::Make(DOETweenCreatorTypes::Fade);
  reader.Reset(Recipe(DOETweenCreatorTypes::Fade, {1, 33, 1e9f, 0, 0}));
  curve->Translate(reader);
  EXPECT_TRUE(reader.overrun);
  EXPECT_EQ(DOETweenCreators::Make(static_cast<DOETweenCreatorTypes>(8)), nullptr);
  EXPECT_EQ(DOETweenCreators::Translators().size(), 8u);
  EXPECT_EQ(DOETweenCreators::Translators()[4]->Type(), DOETweenCreatorTypes::RandScale);
}

TEST_F(AnimRecipesTest, WritingACustomEaseWithoutACurveWritesAStraightOne) {
  auto fade = DOETweenCreators::Make(DOETweenCreatorTypes::Fade);
  fade->Duration = 2;
  fade->Ease = 33;
  fade->Curve = Engine::AnimationCurve();
  static_cast<DOEFloat*>(fade.get())->value = 0.25f;
  DOEDataWriter writer;
  fade->Translate(writer);
  EXPECT_EQ(writer.ToArray(), (std::vector<float>{2, 33, 2, 0, 0, 1, 1, 1, 1, 1, 1, 0.25f}));
  EXPECT_EQ(fade->Curve.length(), 2);
  // What is written reads back the same.
  DOEDataReader reader;
  reader.Reset(Recipe(DOETweenCreatorTypes::Fade, writer.ToArray()));
  auto back = DOETweenCreators::Make(DOETweenCreatorTypes::Fade);
  back->Translate(reader);
  EXPECT_EQ(back->Curve, fade->Curve);
  EXPECT_FLOAT_EQ(static_cast<DOEFloat*>(back.get())->value, 0.25f);
  // A list loads one creator per recipe and says which recipe is short.
  Engine::Log::Capture cap;
  DOEListOfTweenCreators list;
  list.serializableData = {Recipe(DOETweenCreatorTypes::Scale, {1, 1, 2}), Recipe(DOETweenCreatorTypes::RandMove, {1, 1})};
  list.LoadTweenCreators();
  ASSERT_EQ(list.creators.size(), 2u);
  EXPECT_EQ(list.creators[1]->Type(), DOETweenCreatorTypes::RandMove);
  EXPECT_EQ(cap.Count(Engine::LogLevel::Error, "recipe 1 of None is shorter than a RandMove recipe"), 1);
}

// A burst: two templates of one type, five copies each, three recipes.
class BurstTest : public AnimRecipesTest {
 protected:
  DOEParticleSystem* MakeBurst() {
    rt().BeginBuild();
    Engine::CreateGameObject("SequenceInitializer")->AddComponent<SequenceInitializer>();
    Engine::GameObject* root = Engine::CreateGameObject("Burst");
    auto* ps = root->AddComponent<DOEParticleSystem>();
    DOEParticleSystem::DOEParticle type;
    for (int k = 0; k < 2; ++k) {
      auto* spark = Engine::CreateGameObject("Spark" + std::to_string(k), &root->transform())->AddComponent<Engine::SpriteRenderer>();
      spark->SetSprite(Content::MenuSprites(), 113);
      spark->SetColor(k == 0 ? Engine::Color{1, 0.8f, 0.2f, 1} : Engine::Color{0.4f, 0.9f, 1, 1});
      type.Templates.emplace_back(spark);
      type.TemplateFactories.push_back(Engine::Template{"Spark", [k] {
        auto* s = Engine::CreateGameObject("Spark" + std::to_string(k))->AddComponent<Engine::SpriteRenderer>();
        s->SetSprite(Content::MenuSprites(), 113);
        s->SetColor(k == 0 ? Engine::Color{1, 0.8f, 0.2f, 1} : Engine::Color{0.4f, 0.9f, 1, 1});
        return &s->gameObject();
      }});
    }
    type.CountOfParticles = 5;
    type.serializableData = {Recipe(DOETweenCreatorTypes::RandLocalMove, {0.8f, 9, -5, -4, 0, 5, 4, 0}),
                             Recipe(DOETweenCreatorTypes::RandScale, {0.6f, 6, 0.5f, 1.5f}),
                             Recipe(DOETweenCreatorTypes::Fade, {1.2f, 5, 0})};
    ps->types.push_back(std::move(type));
    rt().EndBuild();
    Frames(1);  // the menu's set-up queue sets it up
    return ps;
  }
};

TEST_F(BurstTest, ASetUpMakesCopiesAndTweensAndEverySetUpDrawsNewEnds) {
  DOEParticleSystem* ps = MakeBurst();
  ASSERT_EQ(ps->pools.size(), 1u);
  ASSERT_EQ(ps->pools[0].pools.size(), 2u);
  EXPECT_EQ(ps->pools[0].pools[0]->Count(), 5);
  EXPECT_EQ(ps->pools[0].pools[1]->Count(), 5);
  EXPECT_EQ(ps->tweens.size(), 30u);
  EXPECT_FLOAT_EQ(ps->maxDuration, 1.2f);
  EXPECT_EQ(ps->types[0].Name(), "Spark0");
  // Copies wait at the origin, rewound; a restart flies them apart.
  Engine::Component* copy = ps->pools[0].pools[0]->Item(3);
  EXPECT_EQ(copy->transform().localPosition(), (Vector3{0, 0, 0}));
  ps->DOERestart();
  Frames(60);
  const Vector3 first = copy->transform().localPosition();
  EXPECT_GT(std::fabs(first.x) + std::fabs(first.y), 0.1f);
  // A new set-up keeps the copies and draws new ends.
  ps->DOECommit();
  EXPECT_EQ(ps->tweens.size(), 30u);
  EXPECT_EQ(copy->transform().localPosition(), (Vector3{0, 0, 0}));
  ps->DOERestart();
  Frames(60);
  EXPECT_NE(copy->transform().localPosition(), first);
  // Killed: no tweens left, copies back home.
  ps->DOEKill();
  EXPECT_TRUE(ps->tweens.empty());
}

TEST_F(BurstTest, ABurstOfARecipeIsSeenOnScreen) {
  auto renderer = Engine::Renderer::CreateSoftware(640, 360);
  Engine::Renderer::SetCurrent(renderer.get());
  Engine::SceneRenderer::Install();
  auto* cam = Engine::CreateGameObject("Main Camera")->AddComponent<Engine::Camera>();
  cam->SetClearColor(Engine::Color::FromRGBA(0x1E2A55FF));
  DOEParticleSystem* ps = MakeBurst();
  auto* manager = Engine::CreateGameObject("Opener")->AddComponent<DOEOpeningClosing>();
  Frames(1);
  // Started by a manager of the kit, which hears the end of the run.
  int completed = 0;
  Engine::Subscription s = manager->OnComplete.Subscribe([&] { ++completed; });
  ps->SetSource(manager);
  ps->DOERestart();
  Frames(24);  // 0.4 s: half way out
  const std::string dir = Testing::ScreenshotDir();
  Engine::RgbaImage img = renderer->ReadPixels();
  renderer->SaveScreenshot(dir + "/particle_burst.png");
  Engine::Renderer::WaitForScreenshots();
  int sparks = 0;
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 640; ++x) sparks += img.At(x, y).r > 150;
  EXPECT_GT(sparks, 300);
  EXPECT_LT(img.At(320, 180).r, 150);  // flown apart from the middle
  Frames(60);
  EXPECT_EQ(completed, 1);
  Engine::SceneRenderer::Uninstall();
}

// ---- fade, group, material and copies -----------------------------------------------------------
TEST_F(AnimRecipesTest, AFadeTakesEverySpriteAndTextUnderItsObjectToItsEnd) {
  rt().BeginBuild();
  Engine::GameObject* root = Engine::CreateGameObject("Panel");
  auto* a = Engine::CreateGameObject("A", &root->transform())->AddComponent<Engine::SpriteRenderer>();
  a->SetColor({1, 0, 0, 1});
  auto* b = Engine::CreateGameObject("B", &root->transform())->AddComponent<Engine::SpriteRenderer>();
  b->SetColor({0, 1, 0, 1});
  auto* t = Engine::CreateGameObject("T", &root->transform())->AddComponent<Engine::TextMesh>();
  auto* hidden = Engine::CreateGameObject("Hidden", &root->transform())->AddComponent<Engine::SpriteRenderer>();
  hidden->gameObject().SetActive(false);
  auto* fade = root->AddComponent<::DOEFade>();
  fade->endValue = 0.2f;
  fade->duration = 0.5f;
  rt().EndBuild();
  ASSERT_EQ(fade->tweens.size(), 3u);
  EXPECT_EQ(&fade->tweens[0]->gameObject(), &a->gameObject());
  EXPECT_EQ(&fade->tweens[2]->gameObject(), &t->gameObject());
  // All three start at the end state; the inactive one is never touched.
  EXPECT_NEAR(a->alpha(), 0.2f, 1e-4);
  EXPECT_NEAR(t->alpha(), 0.2f, 1e-4);
  EXPECT_FLOAT_EQ(hidden->alpha(), 1);
  fade->DOERewind();
  EXPECT_NEAR(b->alpha(), 1, 1e-4);
  fade->DOESet(0.5f);
  EXPECT_EQ(a->color(), (Engine::Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(b->color(), (Engine::Color{0, 1, 0, 0.5f}));
  // A restart by a manager counts as one run of it, ending after the duration.
  auto* manager = Engine::CreateGameObject("Opener")->AddComponent<DOEOpeningClosing>();
  int completed = 0;
  Engine::Subscription s = manager->OnComplete.Subscribe([&] { ++completed; });
  fade->DOERewind();
  fade->SetSource(manager);
  fade->DOERestart();
  EXPECT_EQ(manager->CountOfPlayingDOE(), 1);
  Frames(40);
  EXPECT_EQ(completed, 1);
  EXPECT_NEAR(a->alpha(), 0.2f, 1e-3);
  // A new duration is written into every generated animation, which completes.
  fade->SetDuration(0);
  for (auto& anim : fade->tweens) EXPECT_FLOAT_EQ(anim->duration, 0);
  fade->DOEStoped(nullptr);  // too many stops: held at 0, quietly
  EXPECT_EQ(fade->CountOfPlayingDOE(), 0);
}

TEST_F(AnimRecipesTest, AGroupRunsItsChildrenAsOneRunOfItsManager) {
  rt().BeginBuild();
  Engine::GameObject* root = Engine::CreateGameObject("Group");
  auto make = [&](const char* name, float duration, const char* id) {
    auto* anim = Engine::CreateGameObject(name, &root->transform())->AddComponent<DOEAnimation>();
    anim->animationType = Engine::AnimationType::Scale;
    anim->optionalBool0 = true;
    anim->endValueFloat = 2;
    anim->duration = duration;
    anim->id = id;
    anim->autoPlay = false;
    anim->autoKill = false;
    anim->isValid = true;
    return anim;
  };
  DOEAnimation* fast = make("Fast", 0.2f, "x");
  DOEAnimation* slow = make("Slow", 0.6f, "y");
  auto* all = root->AddComponent<DOEHierarchyManager>();
  auto* onlyX = root->AddComponent<DOEHierarchyManager>();
  onlyX->id = "x";
  auto* opener = root->AddComponent<DOEOpeningClosing>();
  opener->HasOnOpen = true;
  opener->OnOpen.Add(all, "DOERestart", &DOEHierarchyManager::DOERestart);
  rt().EndBuild();
  EXPECT_EQ(all->CpuntOfDOETweens(), 2);
  EXPECT_EQ(onlyX->CpuntOfDOETweens(), 1);
  int groupDone = 0, openDone = 0;
  all->OnComplete = [&] { ++groupDone; };
  Engine::Subscription s = opener->OnComplete.Subscribe([&] { ++openDone; });
  opener->Open();
  EXPECT_EQ(opener->CountOfPlayingDOE(), 1);  // the group is one run of the opener
  Frames(20);  // the fast child has ended, the slow one not
  EXPECT_EQ(groupDone, 0);
  EXPECT_EQ(openDone, 0);
  Frames(30);
  EXPECT_EQ(groupDone, 1);
  EXPECT_EQ(openDone, 1);
  // Pause twice stays paused; toggling twice plays again.
  all->DOERestart();
  all->DOEPause();
  all->DOEPause();
  EXPECT_FALSE(fast->tween->IsPlaying());
  all->DOETogglePause();
  all->DOETogglePause();
  EXPECT_FALSE(slow->tween->IsPlaying());
  all->DOETogglePause();
  EXPECT_TRUE(slow->tween->IsPlaying());
  all->DOEPlayById("x");  // the group of id "x" on the same object
  EXPECT_NE(all->TweensToString().find("name:Fast"), std::string::npos);
  // Too many stops write the error and hold the count at 0.
  Engine::Log::Capture cap;
  DOEHierarchyManager* fresh = onlyX;
  fresh->countOfPlayingDOECache = 0;
  fresh->DOEStoped(nullptr);
  EXPECT_EQ(cap.Count(Engine::LogLevel::Error,
                      "DOEHierarchyManager.DOEStoped : CountOfPlayingDOE is less than or equal to 0. Manager[Group "
                      "(DOEHierarchyManager)], KinetraExtended[#null]"),
            1);
  // The group still plays and ends when the scene is torn down after this body: its handler must
  // not reach this body's counters, which are gone by then.
  all->OnComplete = nullptr;
}

TEST_F(AnimRecipesTest, AMaterialScrollsItsTextureToAndFroWhileEnabled) {
  rt().BeginBuild();
  Engine::GameObject* go = Engine::CreateGameObject("Belt");
  auto* picture = go->AddComponent<Engine::TextureRenderer>();
  auto* scroller = go->AddComponent<DOETransferMaterial>();
  scroller->offset = {1, 0};
  scroller->easeType = static_cast<int>(Engine::Ease::Linear);
  rt().EndBuild();
  Frames(90);  // 1.5 s of a 3 s pass
  EXPECT_NEAR(picture->GetTextureOffset().x, 0.5f, 0.02f);
  Frames(90);
  EXPECT_NEAR(picture->GetTextureOffset().x, 1, 0.02f);
  Frames(90);  // on the way back
  EXPECT_NEAR(picture->GetTextureOffset().x, 0.5f, 0.02f);
  go->SetActive(false);
  EXPECT_FALSE(scroller->tween() && scroller->tween()->IsActive());
  const float held = picture->GetTextureOffset().x;
  Frames(30);
  EXPECT_FLOAT_EQ(picture->GetTextureOffset().x, held);
}

TEST_F(AnimRecipesTest, TemplateAnimationsAreCopiedOntoButtonsAndRunById) {
  rt().BeginBuild();
  Engine::GameObject* templates = Engine::CreateGameObject("Templates");
  auto* pop = templates->AddComponent<DOEAnimation>();
  pop->animationType = Engine::AnimationType::Scale;
  pop->optionalBool0 = true;
  pop->endValueFloat = 1.5f;
  pop->duration = 0.2f;
  pop->id = "pop";
  pop->autoPlay = false;
  pop->autoKill = false;
  pop->isValid = true;
  std::vector<Engine::GameObject*> buttons;
  for (int i = 0; i < 3; ++i) buttons.push_back(Engine::CreateGameObject("Button" + std::to_string(i)));
  rt().EndBuild();
  DOEGeneratorManager gen;
  for (auto* b : buttons) gen.buttons.emplace_back(b);
  gen.animations = Engine::Ref<Engine::Component>(pop);
  int completed = 0;
  gen.OnComplate.AddBinding(nullptr, "count", [&] { ++completed; });
  gen.SetUp();
  ASSERT_EQ(gen.animButtons.size(), 3u);
  for (auto& a : gen.animButtons) ASSERT_TRUE(a);
  gen.TryRun("pop");  // still "running" from the start: nothing
  Frames(20);
  EXPECT_NEAR(buttons[0]->transform().localScale().x, 1, 1e-4);
  gen.ForceRun("pop");
  EXPECT_EQ(gen.CountOfPlayingDOE(), 3);
  Frames(20);
  EXPECT_NEAR(buttons[2]->transform().localScale().x, 1.5f, 1e-3);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(gen.isRuning);
  Engine::Log::Capture cap;
  gen.DOEStoped(nullptr);
  EXPECT_EQ(cap.Count(Engine::LogLevel::Error, "DOEGeneratorManager.DOEStoped : CountOfPlayingDOE is less than or equal to 0"), 1);
}

}  // namespace
