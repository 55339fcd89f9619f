// The small components screens are assembled from: the value bar, the circular bar, the scroll
// indicator, the full-screen fit, the kinds of build that hide an object, the centred text block
// and the card base.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/lists/CardLists.h"
#include "content/scenes/Scenes.h"
#include "ui/util/CameraConfig.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/scroll.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "tests/support/GameFixture.h"
#include "tests/support/HeadlessScreen.h"
#include "ui/presets/Presets.h"
#include "ui/widgets/BasePlane.h"
#include "ui/widgets/Bars.h"
#include "ui/widgets/Layout.h"
#include "ui/widgets/ScreenFit.h"

using namespace DH;
using Engine::Vector2;
using Engine::Vector3;

namespace {

// Gives each widget test a headless screen, scripted touches, a camera and the menu sprites. A
// test builds its component with the fields already set, advances frames at a fixed step and then
// checks the fields or the pixels drawn. Anything that happens over time, such as tweens, fades
// and the fit after a resize, shows only after enough frames.
class WidgetsTest : public DH::Testing::GameTest {
 protected:
  // The base comes first, since the camera is created in the engine it sets up. The screen is
  // opened before the camera and before the sprites are fetched.
  void SetUp() override {
    GameTest::SetUp();
    renderer = Testing::OpenHeadlessScreen();
    Testing::StartScriptedInput();
    Engine::CreateGameObject("Main Camera")->AddComponent<Engine::Camera>();
    menu = Content::MenuSprites();
  }
  // The renderer is released last, after the base has torn down, so it outlives the scene objects
  // that draw with it.
  void TearDown() override {
    Testing::CloseHeadlessScreen();
    Testing::StopScriptedInput();
    GameTest::TearDown();
    renderer.reset();
  }
  // The fixed step turns frame counts into time: 30 frames are half a second.
  void Frames(int n) { rt().RunFrames(n, 1.f / 60); }
  template <class T>
  T* Build(const std::function<void(T*)>& fill) {
    // Fields are set before the component wakes, as a scene builder sets them.
    rt().BeginBuild();
    T* c = Engine::CreateGameObject(typeid(T).name())->AddComponent<T>();
    fill(c);
    // Closing the build lets the component wake, so its start-up results can be checked as soon as
    // Build returns.
    rt().EndBuild();
    return c;
  }
  // Makes a sprite from the menu collection. With no parent given it stands at the top level of
  // the scene.
  Engine::SpriteRenderer* Sprite(const std::string& name, int id, Engine::Transform* parent = nullptr) {
    auto* s = Engine::CreateGameObject(name, parent)->AddComponent<Engine::SpriteRenderer>();
    s->SetSprite(menu, id);
    return s;
  }
  std::unique_ptr<Engine::Renderer> renderer;
  std::shared_ptr<Engine::SpriteCollection> menu;
};

// ---- value bar ----------------------------------------------------------------------------------
struct BarParts {
  // These pointers are filled inside the build callback so that the test can look at the parts
  // afterwards. They own nothing.
  Engine::SpriteRenderer* fill;
  Engine::SpriteRenderer* pointer;
  Engine::SpriteRenderer* icon;
  ShadowTextMesh* label;
};

TEST_F(WidgetsTest, AValueBarFillsLabelsAndTurnsRedPastItsMaximum) {
  BarParts parts{};
  UI::UIProgressBar* bar = Build<UI::UIProgressBar>([&](UI::UIProgressBar* b) {
    Engine::Transform* t = &b->transform();
    parts.fill = Sprite("Fill", 112, t);
    // The anchor at the lower centre together with clipping makes the fill grow upwards, so the
    // height of the clip rectangle is the filled share.
    parts.fill->SetAnchor(Engine::Anchor::LowerCenter);
    parts.fill->SetMode(Engine::SpriteMode::Clipped);
    parts.pointer = Sprite("Pointer", 232, t);
    parts.icon = Sprite("Icon", 0, t);
    auto* text = Engine::CreateGameObject("Label", t)->AddComponent<Engine::TextMesh>();
    parts.label = text->gameObject().AddComponent<ShadowTextMesh>();
    parts.label->mainMesh = Engine::Ref(text);
    parts.label->needToTranslate = false;
    b->progressIndicator = Engine::Ref(parts.fill);
    b->pointerSprite = Engine::Ref(parts.pointer);
    b->labelIcon = Engine::Ref(parts.icon);
    b->labelTextMesh = Engine::Ref(parts.label);
    b->labelTransform = Engine::Ref(&text->transform());
    b->MaxValue = 100;
  });
  EXPECT_EQ(parts.icon->spriteId(), 230);  // the mass icon
  // 150 of 100 clamps the fill to 1 while the label still shows the true value. Colour and pointer
  // sprite switch to their overflow look.
  bar->SetValueImmediately(150);
  EXPECT_FLOAT_EQ(parts.fill->clipRect().height, 1);
  EXPECT_EQ(parts.label->text(), "150");
  EXPECT_EQ(bar->BarState(), UI::UIProgressBar::ProgressBarState::Overflow);
  EXPECT_EQ(parts.fill->color(), bar->overflowColor);
  EXPECT_EQ(parts.pointer->spriteId(), 231);
  // Going back under the maximum has to undo each overflow change: colour, pointer sprite and
  // fill, here 50 / 100 = 0.5.
  bar->SetValueImmediately(50);
  EXPECT_FLOAT_EQ(parts.fill->clipRect().height, 0.5f);
  EXPECT_EQ(parts.label->text(), "50");
  EXPECT_EQ(parts.fill->color(), bar->normalColor);
  EXPECT_EQ(parts.pointer->spriteId(), 232);
  // The label rides on the top of the fill (a 160-pixel fill is 3.2 units tall).
  EXPECT_NEAR(parts.label->transform().localPosition().y, 0.5f * 3.2f + 0.1f, 1e-4);

  // A tween takes the bar there over time; the maximum can change under it.
  bar->SetValue(100, 1, Engine::Ease::Linear);
  // 30 frames are half of the one-second linear tween from 50 to 100, so about 75. A frame moves
  // the value by 50 / 60 = 0.83, and the tolerance of 1.5 allows for a frame of offset.
  Frames(30);
  EXPECT_NEAR(bar->CurrentValue(), 75, 1.5);
  // 70 frames in all go past the end of the tween, so the value must be exactly 100 and not beyond
  // it.
  Frames(40);
  EXPECT_FLOAT_EQ(bar->CurrentValue(), 100);
  // The value stays 100 while the maximum drops to 80, so the state must be worked out again
  // without a new SetValue.
  bar->SetMaxValue(80);
  EXPECT_EQ(bar->BarState(), UI::UIProgressBar::ProgressBarState::Overflow);
  // The overflow pulse does not stack while one runs.
  bar->IndicateOverflow();
  // Holding the running tween lets the next call be compared with it: the same pointer means that
  // no second pulse was started.
  Engine::TweenPtr pulse = bar->pointerTweener;
  bar->IndicateOverflow();
  EXPECT_EQ(bar->pointerTweener, pulse);
  // Five seconds are enough for the pulse to end, and the label must be back at scale 1.
  Frames(300);
  EXPECT_NEAR(parts.label->transform().localScale().x, 1, 1e-3);
}

TEST_F(WidgetsTest, BarLabelsRoundHalvesToEvenInTheInvariantForm) {
  struct Case {
    float value;
    int decimals;
    const char* text;
  };
  // The halves used are exact in binary, so they are true ties: 2.25 goes to 2.2, 2.75 to 2.8, 0.5
  // to 0 and 1.5 to 2. The others show that trailing zeros are dropped (3.0 with two decimals is
  // 3), that a value rounded to zero has no minus sign, and that thousands are not grouped.
  const Case cases[] = {{2.25f, 1, "2.2"}, {2.75f, 1, "2.8"}, {150, 0, "150"}, {0.5f, 0, "0"},
                        {1.5f, 0, "2"},    {3.0f, 2, "3"},    {-0.04f, 1, "0"}, {1234.5f, 1, "1234.5"}};
  for (const Case& c : cases) EXPECT_EQ(UI::UIProgressBar::FormatValue(c.value, c.decimals), c.text) << c.value;
}

// ---- circular bar -------------------------------------------------------------------------------
TEST_F(WidgetsTest, ACircleBarHoldsItsAnglesAndDrawsOnlyItsArc) {
  Engine::SpriteRenderer* ring = nullptr;
  UI::CircleBar* bar = Build<UI::CircleBar>([&](UI::CircleBar* b) {
    ring = b->gameObject().AddComponent<Engine::SpriteRenderer>();
    ring->SetSprite(menu, 102);  // a 96-pixel disc
  });
  // Lengths are clamped to 0 to 360 and not wrapped: 400 gives 360, where wrapping would give 40.
  bar->SetAngleLength(400);
  EXPECT_FLOAT_EQ(bar->AngleLength(), 360);
  bar->SetAngleLength(-5);
  EXPECT_FLOAT_EQ(bar->AngleLength(), 0);
  ASSERT_NE(bar->circleBarMaterial, nullptr);
  EXPECT_TRUE(ring->sharedMaterial()->HasShader("Custom/CircleBar"));
  // A quarter from straight up, clockwise: the upper right quarter of the disc shows.
  bar->SetAngleBegin(0);
  bar->SetAngleLength(90);
  // The setter must pass the length on to the material, because the shader reads it from there.
  EXPECT_FLOAT_EQ(bar->circleBarMaterial->GetFloat("_AngleLength"), 90);
  Frames(2);
  Engine::RgbaImage img = renderer->ReadPixels();
  // Offsets are counted from the screen centre with y upwards, while image rows run downwards,
  // hence the minus. Points 15 pixels out each way are about 21 from the centre, inside the
  // 48-pixel radius. The image is captured by reference, so the lambda also works on the second
  // read.
  auto lit = [&](int dx, int dy) { return img.At(640 + dx, 360 - dy).r > 200; };
  EXPECT_TRUE(lit(15, 15));
  EXPECT_FALSE(lit(-15, 15));
  EXPECT_FALSE(lit(15, -15));
  EXPECT_FALSE(lit(-15, -15));
  // The full circle lights a point that was dark before, which shows that the dark quarters came
  // from the arc and not from the sprite.
  bar->SetAngleLength(360);
  Frames(2);
  img = renderer->ReadPixels();
  EXPECT_TRUE(lit(-15, -15));
}

// ---- scroll indicator ---------------------------------------------------------------------------
TEST_F(WidgetsTest, TheScrollIndicatorShowsHowMuchIsInViewAndShrinksPastTheEnds) {
  Engine::ScrollableArea* area = nullptr;
  Engine::SpriteRenderer* baloon = nullptr;
  Engine::UICollider* box = nullptr;
  UI::SlicedScrollBar* bar = Build<UI::SlicedScrollBar>([&](UI::SlicedScrollBar* b) {
    Engine::GameObject* list = Engine::CreateGameObject("List");
    area = list->AddComponent<Engine::ScrollableArea>();
    area->contentContainer = Engine::Ref(&Engine::CreateGameObject("Content", &list->transform())->transform());
    box = list->AddComponent<Engine::UICollider>();
    box->SetSize({25.6f, 6, 0.1f});
    box->registerPressFromChildren = true;
    area->backgroundUIItem = Engine::Ref(box);
    // The bar is placed at the left edge of the 25.6-wide box, so its local x runs from 0 to 25.6
    // along the track.
    b->transform().SetPosition({-12.8f, -3.5f, 0});
    baloon = Sprite("Baloon", 108, &b->transform());
    b->scrollableArea = Engine::Ref(area);
    b->scrollingContentUIItem = Engine::Ref(box);
    b->slicedBaloon = Engine::Ref(baloon);
    b->scrollBoxCollider = Engine::Ref(box);
  });
  Frames(1);
  // The borders lie 0.3 inside each end, so the track is 25.3 - 0.3 = 25 units long.
  const float track = bar->rightBorder - bar->leftBorder;
  EXPECT_FLOAT_EQ(bar->leftBorder, 0.3f);
  EXPECT_FLOAT_EQ(bar->rightBorder, 25.6f - 0.3f);
  EXPECT_FLOAT_EQ(bar->minBaloonSize, 0.3f);
  EXPECT_EQ(baloon->color(), ColorPresets::TRANSPARENT);
  // Content twice the track: an indicator half the track long.
  area->SetVisibleAreaLength(track);
  area->SetContentLength(2 * track);
  // The indicator's share of the track is the visible share of the content: 25 * 25 / 50 = 12.5.
  EXPECT_NEAR(bar->slicedBaloonWidth(), track / 2, 1e-3);
  // Half way through the content it sits half way along: d / ((c - v) / (track - w)) + w / 2.
  area->SetValue(0.5f);
  // With c = 50, v = 25 and w = 12.5, the value 0.5 means d = 12.5. Then 12.5 / (25 / 12.5) + 6.25
  // = 12.5, which is half the track.
  EXPECT_NEAR(baloon->transform().localPosition().x, track / 2, 1e-3);
  EXPECT_EQ(baloon->anchor(), Engine::Anchor::MiddleCenter);
  // Pulled past the start it pins to the left border and shrinks, never below the least size.
  area->SetValue(0);
  Engine::Input::PushTouchDown({640, 300});
  Frames(1);
  // The finger moves right in steps of 20 pixels with a frame after each, so the drag is handled
  // as a gradual pull past the start and not as one jump.
  for (int i = 1; i <= 40; ++i) {
    Engine::Input::PushTouchMove({640.0f + 20.0f * i, 300});
    Frames(1);
  }
  EXPECT_LT(area->DestValue(), 0);
  // With the anchor on its left side the indicator stays at the border while its width shrinks. A
  // centred one would pull away from the border.
  EXPECT_EQ(baloon->anchor(), Engine::Anchor::MiddleLeft);
  EXPECT_FLOAT_EQ(baloon->transform().localPosition().x, 0.3f);
  EXPECT_LT(bar->slicedBaloonWidth(), track / 2);
  EXPECT_GE(bar->slicedBaloonWidth(), bar->minBaloonSize);
  // While pressed it fades in; lifted it fades out.
  Frames(10);
  EXPECT_NEAR(baloon->color().a, 1, 1e-3);
  // The finger lifts where the last move ended, 640 + 20 * 40 = 1440, so the release adds no
  // movement.
  Engine::Input::PushTouchUp({1440, 300});
  Frames(40);
  EXPECT_NEAR(baloon->color().a, 0, 1e-3);
  // Content lengths within 0.01 of nothing keep the last size.
  const float before = bar->slicedBaloonWidth();
  area->SetContentLength(0.005f);
  EXPECT_FLOAT_EQ(bar->slicedBaloonWidth(), before);

  // A scroll area narrower than 0.1 never shows the indicator.
  box->SetSize({0.05f, 6, 0.1f});
  Engine::Input::PushTouchDown({640, 360});
  // Ten more frames were enough for a full fade-in above, so an alpha still at 0 means that the
  // narrow area is holding the indicator back.
  Frames(10);
  EXPECT_NEAR(baloon->color().a, 0, 1e-3);
  Engine::Input::PushTouchUp({640, 360});
  Frames(2);
}

// ---- full-screen fit ----------------------------------------------------------------------------
TEST_F(WidgetsTest, AFullScreenFitSizesItsPartsAndFollowsAResizedWindow) {
  Engine::SpriteRenderer* sprite = nullptr;
  Engine::UICollider* box = nullptr;
  Engine::ClipMask* mask = nullptr;
  UI::ObjectToFullScreen* fit = Build<UI::ObjectToFullScreen>([&](UI::ObjectToFullScreen* f) {
    sprite = f->gameObject().AddComponent<Engine::SpriteRenderer>();
    sprite->SetSprite(menu, 100);
    // The start sizes differ from those of the screen, so a part that was not resized fails the
    // checks.
    sprite->SetDimensions({10, 10});
    box = f->gameObject().AddComponent<Engine::UICollider>();
    box->SetSize({1, 1, 0.3f});
    mask = f->gameObject().AddComponent<Engine::ClipMask>();
    f->resizeSprites = f->resizeCollider = f->resizeMasks = true;
    f->anchor = DHCameraAnchor::Anchor::LowerLeft;
    f->anchorSprites = f->anchorMasks = true;
    f->anchoTransform = true;
  });
  Frames(2);
  EXPECT_FALSE(fit->enabled());  // it switched itself off after the first frame
  // Sprites are sized in pixels at 50 to the unit, colliders and masks in units: 25.6 by 14.4 is
  // 1280 by 720. Anchored at the lower left, the object sits at minus half the size. The
  // collider's depth of 0.3 must survive.
  auto check = [&](float w, float h) {
    EXPECT_NEAR(sprite->dimensions().x, w * 50, 1e-2);
    EXPECT_NEAR(sprite->dimensions().y, h * 50, 1e-2);
    EXPECT_EQ(sprite->anchor(), Engine::Anchor::LowerLeft);
    EXPECT_NEAR(box->size().x, w, 1e-4);
    EXPECT_NEAR(box->size().y, h, 1e-4);
    EXPECT_FLOAT_EQ(box->size().z, 0.3f);
    EXPECT_NEAR(mask->size().x, w, 1e-4);
    EXPECT_NEAR(mask->center().x, w / 2, 1e-4);  // the mask reaches from the corner
    EXPECT_NEAR(fit->transform().localPosition().x, -w / 2, 1e-4);
    EXPECT_NEAR(fit->transform().localPosition().y, -h / 2, 1e-4);
  };
  check(25.6f, 14.4f);
  // Only the height, and a new window.
  fit->typeOfResize = UI::ObjectToFullScreen::TypeOfResize::Height;
  // The component has switched itself off by now, yet it still has to follow the new window. Only
  // the height changes, to 768; the width stays at the earlier 1280.
  renderer->ResizeOutput(1024, 768);
  Frames(2);
  EXPECT_NEAR(sprite->dimensions().x, 25.6f * 50, 1e-2);
  EXPECT_NEAR(sprite->dimensions().y, 768, 1e-2);
  // The mode is changed before the window, because it is the resize that applies it: 2560 / 50 =
  // 51.2 and 1080 / 50 = 21.6.
  fit->typeOfResize = UI::ObjectToFullScreen::TypeOfResize::WidthAndHeight;
  renderer->ResizeOutput(2560, 1080);
  Frames(2);
  check(51.2f, 21.6f);
}

// ---- kinds of build, text blocks, card base -----------------------------------------------------
TEST_F(WidgetsTest, AutoHideHidesEverywhereAndInReleaseButNotOnDevicesOrInTheEditor) {
  struct Case {
    UI::AutoHide::WhereHide where;
    bool hidden;
  };
  // The table fits a run that counts as a release build and is neither on a device nor in the
  // editor. Under another kind of build the last three rows would differ.
  const Case cases[] = {{UI::AutoHide::WhereHide::everywhere, true},
                        {UI::AutoHide::WhereHide::inRelease, true},
                        {UI::AutoHide::WhereHide::inDevise, false},
                        {UI::AutoHide::WhereHide::inEditor, false}};
  for (const Case& c : cases) {
    UI::AutoHide* awake = Build<UI::AutoHide>([&](UI::AutoHide* a) {
      a->whereHide = c.where;
      a->HideOnAwake = true;
    });
    UI::AutoHide* fixed = Build<UI::AutoHide>([&](UI::AutoHide* a) {
      a->whereHide = c.where;
      a->HideOnFixedUpdate = true;
    });
    // The awake variant is checked before any frame runs, since hiding on waking must be finished
    // when Build returns.
    EXPECT_EQ(!awake->gameObject().activeSelf(), c.hidden);
    // The other variant waits for a physics step, so it needs a few frames before it can be
    // checked.
    Frames(3);
    EXPECT_EQ(!fixed->gameObject().activeSelf(), c.hidden);
    EXPECT_FALSE(fixed->enabled());  // it switches itself off after the first physics step
  }
}

TEST_F(WidgetsTest, ATextBlockSitsOnHalfItsTextsWidthAndACardMeasuresItsBackground) {
  Engine::TextMesh* text = nullptr;
  UI::AlignmentBlock* block = Build<UI::AlignmentBlock>([&](UI::AlignmentBlock* b) {
    text = Engine::CreateGameObject("Text", &b->transform())->AddComponent<Engine::TextMesh>();
    text->SetText("Hello world");
    b->contatinsTextMesh = Engine::Ref(text);
  });
  Frames(1);
  EXPECT_NEAR(block->transform().localPosition().x, text->GetEstimatedMeshBoundsForString("Hello world").size.x / 2, 1e-4);
  // The comparison above would also hold if both sides were 0, so this makes sure that the text
  // has a real width.
  EXPECT_GT(block->transform().localPosition().x, 0.5f);

  UI::BasePlane* card = Build<UI::BasePlane>([&](UI::BasePlane* p) { p->backgroundSprite = Engine::Ref(Sprite("Back", 101, &p->transform())); });
  // Width and height come from the background sprite, and the totals add 0.2 to each: 3.6 becomes
  // 3.8 and 4.8 becomes 5.0.
  EXPECT_FLOAT_EQ(card->Width(), 3.6f);
  EXPECT_FLOAT_EQ(card->Height(), 4.8f);
  EXPECT_FLOAT_EQ(card->TotalWidth(), 3.8f);
  EXPECT_FLOAT_EQ(card->TotalHeight(), 5.0f);
  // A background can be changed by id or by name, and the card must then give the size of the new
  // sprite, not one kept from the old.
  card->SetBackground(114);
  EXPECT_FLOAT_EQ(card->Width(), 5.2f);
  card->SetBackground("card_icon");
  EXPECT_FLOAT_EQ(card->Width(), 1.92f);
  // A card with no background sprite has to cope with the empty reference: its width counts as 0,
  // which leaves just the added 0.2.
  UI::BasePlane* bare = Build<UI::BasePlane>([](UI::BasePlane*) {});
  EXPECT_FLOAT_EQ(bare->TotalWidth(), 0.2f);
}

}  // namespace
