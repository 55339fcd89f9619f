/*
 * Drives the button widgets, tooltips and layout helpers through scripted taps and fixed 1/60 s
 * frames, then checks events, active flags, positions and texts. Objects are put together inside a
 * build scope (BeginBuild to EndBuild). A test that relies on a widget's start-up work then runs a
 * frame before looking at it or tapping it. Taps are aimed by projecting a widget's world position
 * through the fixture's camera, so that camera has to exist first. Handlers append to local
 * vectors or counters, which makes the order of events part of what is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/dialogs/Dialogs.h"
#include "content/scenes/Scenes.h"
#include "core/boot/SceneSwitcher.h"
#include "platform/input.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "content/audio/AudioContent.h"
#include "services/AudioManager.h"
#include "tests/support/GameFixture.h"
#include "tests/support/HeadlessScreen.h"
#include "ui/text/TextPresets.h"
#include "ui/widgets/Buttons.h"

using namespace DH;
using namespace DH::UI;
using Engine::GameObject;
using Engine::Vector3;

namespace {

// A layout element of a fixed size.
struct Box : IUIElement {
  float w, h;
  Box(float w_, float h_) : w(w_), h(h_) {}
  // With no border, only element sizes and the margin argument enter the expected sums.
  float Border() const override { return 0; }
  float Width() const override { return w; }
  float Height() const override { return h; }
};

// The base fixture is set up first and torn down last, so scripted input starts and stops while
// the base is still in place.
class ButtonTest : public DH::Testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Testing::StartScriptedInput();
    SceneSwitcher::CrossFadeActive() = false;
    // The click tests ask AudioManager whether the click sound is active, so the audio has to be
    // set up before any tap.
    AudioManager::InitAudio(DH::Content::AudioManagerTemplate());
    camera = Engine::CreateGameObject("Main Camera")->AddComponent<Engine::Camera>();
    camera->gameObject().SetTag("MainCamera");
  }
  void TearDown() override {
    Testing::StopScriptedInput();
    GameTest::TearDown();
  }
  template <class T>
  T* Button(const std::string& name, Vector3 pos, Engine::Transform* parent = nullptr) {
    // Opens and closes its own build scope, unlike Toggle, whose callers hold the scope open while
    // they add more parts.
    rt().BeginBuild();
    T* b = Content::MakeButton<T>(name, parent, "btn_green", pos, name);
    rt().EndBuild();
    rt().RunFrames(1, 1.f / 60);  // buttons listen to their touch item from their first frame
    return b;
  }
  // A toggle as screens build it: its two state sprites on child objects.
  template <class T>
  T* Toggle(const std::string& name) {
    GameObject* go = Engine::CreateGameObject(name);
    go->AddComponent<Engine::UICollider>();
    auto sprites = Content::UiSprites();
    auto sprite = [&](const char* child, const char* id) {
      auto* s = Engine::CreateGameObject(child, &go->transform())->AddComponent<Engine::SpriteRenderer>();
      s->SetSprite(sprites, sprites->GetSpriteIdByName(id));
      return s;
    };
    auto* toggle = go->AddComponent<T>();
    // Both children carry the same sprite id, so the tests tell the two states apart by which
    // child is active, not by its picture.
    toggle->btnFirstSpriteInspector = Engine::Ref(sprite("On", "btn_round_off"));
    toggle->btnSecondSpriteInspector = Engine::Ref(sprite("Off", "btn_round_off"));
    return toggle;
  }
  // Aims at the widget's current position and runs three frames, so callers can check the outcome
  // of the tap straight after the call.
  void Tap(Engine::Component* c) {
    Vector3 s = camera->WorldToScreenPoint(c->transform().position());
    Engine::Input::Tap({s.x, s.y});
    rt().RunFrames(3, 1.f / 60);
  }
  // Adding 0.5 rounds to the nearest whole frame, so a product just under an integer loses none:
  // 0.4 s gives 24 + 0.5, cut to 24 frames.
  void Seconds(float s) { rt().RunFrames(static_cast<int>(s * 60 + 0.5f), 1.f / 60); }
  Engine::Camera* camera = nullptr;
};

TEST_F(ButtonTest, SimpleButtonReportsDownUpAndClickWithItselfAsSender) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  auto* btn = Button<SimpleBtn>("Play", {0, 0, 0});
  // The collider takes the sprite's size (240 x 84 pixels at 50 per unit).
  EXPECT_FLOAT_EQ(btn->btnBoxCollider()->size().x, 4.8f);
  EXPECT_FLOAT_EQ(btn->btnBoxCollider()->size().y, 1.68f);
  std::vector<std::string> seen;
  // A wrong sender is recorded as "?", so the one comparison of the list below checks both the
  // order and the sender.
  subs += btn->OnButtonDown.Subscribe([&](BaseButton* b) { seen.push_back(b == btn ? "down" : "?"); });
  subs += btn->OnButtonUp.Subscribe([&](BaseButton* b) { seen.push_back(b == btn ? "up" : "?"); });
  subs += btn->OnButtonClick.Subscribe([&](Engine::Object* sender) {
    seen.push_back(sender == btn ? "click" : "?");
    // Checked inside the handler, which means the sound must already be active when click
    // subscribers run.
    EXPECT_TRUE(AudioManager::IsFxActive(AudioManager::ClipNameID::Click_base));
  });
  Tap(btn);
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "click"}));

  // UnsubscribeAll drops the click handler but leaves down and up connected, so the second tap
  // still reports those two.
  btn->UnsubscribeAll();
  seen.clear();
  Tap(btn);
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "up"}));
}

TEST_F(ButtonTest, ToggleFlipsFirstThenClicksWithItsObject) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  rt().BeginBuild();
  auto* toggle = Toggle<BtnOnOff>("Sound");
  // The toggle passes its GameObject as the click sender, where SimpleBtn passes the component
  // itself, so the object is kept for the comparison.
  GameObject* go = &toggle->gameObject();
  rt().EndBuild();
  rt().RunFrames(1, 1.f / 60);
  // A new toggle starts in the on state, with the first sprite showing. That is why the first tap
  // reports "state:off".
  EXPECT_TRUE(toggle->btnFirstSprite()->gameObject().activeSelf());
  EXPECT_FALSE(toggle->btnSecondSprite()->gameObject().activeSelf());

  std::vector<std::string> seen;
  subs += toggle->OnStateChanged.Subscribe([&](bool on) { seen.push_back(on ? "state:on" : "state:off"); });
  subs += toggle->OnButtonClick.Subscribe([&](Engine::Object* sender) {
    seen.push_back(sender == go ? "click:object" : "click:?");
    EXPECT_TRUE(AudioManager::IsFxActive(AudioManager::ClipNameID::Click_base));
  });
  Tap(toggle);
  EXPECT_EQ(seen, (std::vector<std::string>{"state:off", "click:object"}));
  EXPECT_FALSE(toggle->btnFirstSprite()->gameObject().activeSelf());
  EXPECT_TRUE(toggle->btnSecondSprite()->gameObject().activeSelf());
  toggle->setStateOn(false);  // unchanged, still raised
  EXPECT_EQ(seen.back(), "state:off");
  // Two entries came from the tap and one from setStateOn; the direct call raises no click.
  EXPECT_EQ(seen.size(), 3u);
}

TEST_F(ButtonTest, GroupLayoutPositionsAndAnchorOffsets) {
  Box a(2, 1), b(1, 3), c(3, 2);
  std::vector<IUIElement*> row{&a, &b, &c};
  auto right = UIDirection::CalculateChildrenPositions(row, UIGrowthDirection::Right, 0.5f);
  ASSERT_EQ(right.size(), 3u);
  // Positions are element centres measured from a starting edge at 0, so the first box, 2 wide,
  // sits at 1.
  EXPECT_EQ(right[0], (Vector3{1, 0, 0}));
  EXPECT_EQ(right[1], (Vector3{3, 0, 0}));    // 2 + 0.5 + 0.5
  EXPECT_EQ(right[2], (Vector3{5.5f, 0, 0}));  // 2 + 0.5 + 1 + 0.5 + 1.5
  auto left = UIDirection::CalculateChildrenPositions(row, UIGrowthDirection::Left, 0.5f);
  EXPECT_EQ(left[2], (Vector3{-5.5f, 0, 0}));
  auto up = UIDirection::CalculateChildrenPositions(row, UIGrowthDirection::Up, 0.5f);
  // Vertical growth stacks by height instead of width: box a is 1 high and box b 3 high.
  EXPECT_EQ(up[1], (Vector3{0, 3, 0}));  // 1 + 0.5 + 1.5
  struct Case {
    Engine::Anchor anchor;
    Vector3 offset;
  };
  // Extents of the row: 7 wide, 3 high.
  for (Case k : {Case{Engine::Anchor::UpperLeft, {0, 0, 0}}, Case{Engine::Anchor::MiddleCenter, {-3.5f, -1.5f, 0}},
                 Case{Engine::Anchor::LowerRight, {-7, -3, 0}}, Case{Engine::Anchor::UpperCenter, {-3.5f, 0, 0}}}) {
    // The width is 2 + 0.5 + 1 + 0.5 + 3 = 7 and the height is that of the tallest box. Upper left
    // needs no shift; centring takes off half an extent, and the far side a whole one.
    EXPECT_EQ(UIDirection::CalculateAnchorPosition(row, UIGrowthDirection::Right, k.anchor, 0.5f), k.offset)
        << static_cast<int>(k.anchor);
  }
  auto norm = UIDirection::NormalizePositions({{1, 2, 3}, {4, 6, 5}});
  EXPECT_EQ(norm[0], (Vector3{1, 2, 3}));
  // The first point stays as it is. The second becomes relative to it in x and y (4 - 1 = 3, 6 - 2
  // = 4) and keeps its own z of 5.
  EXPECT_EQ(norm[1], (Vector3{3, 4, 5}));
}

TEST_F(ButtonTest, MultiButtonFansChildrenOutAndGathersThemIn) {
  Engine::SubscriptionSet subs;  // the test's handlers, ended with it
  rt().BeginBuild();
  auto* multi = Toggle<MultiBtn>("Menu");
  GameObject* anchor = Engine::CreateGameObject("Anchor", &multi->transform());
  multi->anchorTransform = Engine::Ref(&anchor->transform());
  multi->growthDirection = UIGrowthDirection::Up;
  std::vector<SimpleBtn*> children;
  // Made without a parent and away from the origin, so the checks after the first frame prove that
  // the multi button itself moved them under the anchor and to its offset.
  for (int i = 0; i < 3; ++i) children.push_back(Content::MakeButton<SimpleBtn>("Child" + std::to_string(i), nullptr, "btn_close", {5, 5, 0}, ""));
  multi->buttons = Engine::Refs(children);
  rt().EndBuild();
  rt().RunFrames(1, 1.f / 60);
  EXPECT_FALSE(multi->stateOn());
  for (SimpleBtn* c : children) {
    EXPECT_FALSE(c->gameObject().activeSelf());
    EXPECT_EQ(c->transform().localPosition(), multi->offset);
    EXPECT_EQ(&c->transform().parent()->gameObject(), anchor);
  }
  int clicks = 0;
  subs += multi->OnButtonClick.Subscribe([&](Engine::Object*) { ++clicks; });
  Tap(multi);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(multi->stateOn());
  Seconds(0.4f);
  // Round toggle of 84 px (1.68 units), children of 72 px (1.44), margin 0.3, stacked upwards.
  const float expected[3] = {1.68f + 0.3f + 0.72f - 0.84f, 1.68f + 0.3f + 1.44f + 0.3f + 0.72f - 0.84f,
                             1.68f + 0.3f + 1.44f + 0.3f + 1.44f + 0.3f + 0.72f - 0.84f};
  // The layout starts at the toggle's edge but positions count from its centre, hence the 0.84
  // taken off. The centres come to 1.86, 3.60 and 5.34, a step of 1.44 + 0.3 = 1.74 each.
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(children[i]->gameObject().activeSelf());
    EXPECT_NEAR(children[i]->transform().localPosition().y, expected[i] + multi->offset.y, 1e-4) << i;
    EXPECT_NEAR(children[i]->transform().localScale().x, 1, 1e-4);
  }
  Tap(multi);
  Seconds(0.4f);
  for (SimpleBtn* c : children) {
    // Closing undoes all of it: the children shrink to nothing, return to the offset and are
    // switched off, ready for the next opening.
    EXPECT_FALSE(c->gameObject().activeSelf());
    EXPECT_NEAR(c->transform().localScale().x, 0, 1e-4);
    EXPECT_EQ(c->transform().localPosition(), multi->offset);
  }
}

TEST_F(ButtonTest, TooltipMultiButtonFadesItsFaderAndShowsTheChildrensTooltips) {
  rt().BeginBuild();
  auto* multi = Toggle<TooltipMultiBtn>("Tools");
  auto sprites = Content::UiSprites();
  auto* fader = Engine::CreateGameObject("Fader", &multi->transform())->AddComponent<Engine::SpriteRenderer>();
  fader->SetSprite(sprites, sprites->GetSpriteIdByName("dialog_fade"));
  multi->buttonFader = Engine::Ref(fader);
  TooltipBtn* child = Content::MakeButton<TooltipBtn>("Child", nullptr, "btn_close", {}, "");
  GameObject* tipObject = Engine::CreateGameObject("Tip");
  auto* tip = tipObject->AddComponent<TextTooltip>();
  tip->tooltipMesh = Engine::Ref(tipObject->AddComponent<Engine::TextMesh>());
  tip->LocalizationKey = "YES";
  child->tooltip = Engine::Ref(tip);
  multi->buttons = Engine::Refs<SimpleBtn>({child});
  rt().EndBuild();
  rt().RunFrames(1, 1.f / 60);
  EXPECT_EQ(fader->dimensions(), (Engine::Vector2{640, 720}));
  EXPECT_FALSE(fader->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(fader->alpha(), 0.f);

  multi->setStateOn(true);
  // The fader object is switched on at once, while its alpha takes time to climb to 0.5.
  EXPECT_TRUE(fader->gameObject().activeSelf());
  EXPECT_FALSE(tip->visible);  // shown once the child has arrived
  Seconds(0.4f);
  EXPECT_NEAR(fader->alpha(), 0.5f, 1e-4);
  EXPECT_TRUE(tip->visible);
  // Compared with the same lookup rather than a literal, so the test does not depend on the
  // wording.
  EXPECT_EQ(tip->tooltipMesh->text(), TextPresets::Get("YES"));

  multi->setStateOn(false);
  // Closing runs the other way round: the tooltip goes at once, and the fader is switched off only
  // after its alpha has run down.
  EXPECT_FALSE(tip->visible);
  Seconds(0.4f);
  EXPECT_NEAR(fader->alpha(), 0.f, 1e-4);
  EXPECT_FALSE(fader->gameObject().activeSelf());
  EXPECT_FALSE(child->gameObject().activeSelf());
}

TEST_F(ButtonTest, StackPanelDropsADeactivatedButtonForGood) {
  rt().BeginBuild();
  GameObject* panelObject = Engine::CreateGameObject("Panel");
  // Inactive while it is filled, so that enabling it later finds the buttons, margin and direction
  // already set.
  panelObject->SetActive(false);
  std::vector<SimpleBtn*> b;
  for (int i = 0; i < 3; ++i) b.push_back(Content::MakeButton<SimpleBtn>("B" + std::to_string(i), nullptr, "btn_green", {}, ""));
  auto* panel = panelObject->AddComponent<UIStackPanel>();
  for (auto* x : b) panel->buttons.push_back(Engine::Ref(x));
  panel->margin = 0.2f;
  panel->growthDirection = UIGrowthDirection::Right;
  rt().EndBuild();
  panelObject->SetActive(true);  // builds itself when enabled
  EXPECT_NEAR(b[1]->transform().localPosition().x, 4.8f + 0.2f + 2.4f, 1e-4);
  EXPECT_NEAR(b[2]->transform().localPosition().x, 2 * (4.8f + 0.2f) + 2.4f, 1e-4);
  b[1]->gameObject().SetActive(false);
  // The panel is given a frame to notice the inactive button, drop it from its list and close up
  // the row.
  rt().RunFrames(1, 1.f / 60);
  EXPECT_EQ(panel->buttons.size(), 2u);
  EXPECT_NEAR(b[2]->transform().localPosition().x, 4.8f + 0.2f + 2.4f, 1e-4);  // no gap
  b[1]->gameObject().SetActive(true);
  rt().RunFrames(1, 1.f / 60);
  // Switching the button back on does not return it to the list; a caller who wants it back has to
  // add it again.
  EXPECT_EQ(panel->buttons.size(), 2u);
}

TEST_F(ButtonTest, TooltipsShowTheirTextAndFollowTheToggle) {
  Engine::Log::Capture cap;
  rt().BeginBuild();
  GameObject* tipObject = Engine::CreateGameObject("Tip");
  auto* mesh = tipObject->AddComponent<Engine::TextMesh>();
  mesh->SetText("already there");
  auto* tip = tipObject->AddComponent<TextTooltip>();
  tip->tooltipMesh = Engine::Ref(mesh);
  // With translation off the mesh keeps its own text, and the valid key "YES" set below has no
  // effect on it.
  tip->needToTranslate = false;
  tip->LocalizationKey = "YES";
  rt().EndBuild();
  rt().RunFrames(1, 1.f / 60);
  EXPECT_FALSE(tipObject->activeSelf());  // hidden to match `visible`
  EXPECT_EQ(tip->TooltipText(), "already there");
  tip->ShowTooltip(nullptr);
  EXPECT_TRUE(tipObject->activeSelf());
  EXPECT_EQ(mesh->text(), "already there");

  tip->LocalizationKey = TextTooltip::DEFAULT_KEY;
  // Called only for the error it logs while the key is still the default; the returned text is not
  // used.
  tip->TooltipText();
  EXPECT_TRUE(cap.Contains(Engine::LogLevel::Error, "TextTooltip.TooltipText : Error with tooltip TipEnter correct translation key!"));

  rt().BeginBuild();
  GameObject* g = Engine::CreateGameObject("Sound");
  g->AddComponent<Engine::UICollider>();
  auto* toggle = g->AddComponent<BtnOnOff>();
  GameObject* onOffObject = Engine::CreateGameObject("OnOffTip");
  auto* onOffMesh = onOffObject->AddComponent<Engine::TextMesh>();
  auto* onOff = onOffObject->AddComponent<TextOnOffTooltip>();
  onOff->tooltipMesh = Engine::Ref(onOffMesh);
  onOff->LocalizationKey = "SOUND";
  onOff->buttonOnOff = Engine::Ref(toggle);
  rt().EndBuild();
  // The sheet is loaded and the language chosen before the tooltip's first frame, so its first
  // text can already join "Sound" and "On".
  Engine::Localization::LoadSheet(Engine::LanguageCode::EN,
                                  R"({"language":"EN","texts":{"SOUND":"Sound","ON":"On","OFF":"Off"}})");
  Engine::Localization::SetLanguage(Engine::LanguageCode::EN);
  rt().RunFrames(1, 1.f / 60);
  EXPECT_EQ(onOffMesh->text(), "Sound On");
  toggle->setStateOn(false);
  EXPECT_EQ(onOffMesh->text(), "Sound Off");
  // A marker text: the toggle raises its event even for an unchanged value, so a tooltip that
  // rewrote itself would put "Sound Off" back here.
  onOffMesh->SetText("changed");
  toggle->setStateOn(false);  // the same value leaves the text alone
  EXPECT_EQ(onOffMesh->text(), "changed");
}

}  // namespace
