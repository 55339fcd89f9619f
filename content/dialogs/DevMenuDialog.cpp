/*
 * Lays out the developer menu: small helpers make buttons, switches and texts, two page functions
 * place them, and BuildDevMenu assembles the panel, the scrolling strip, the scrollbar and the
 * frame-rate display around them. Nearly every widget is stored in a field of the SplashDevMenu
 * component as soon as it is made, so that component must exist before the pages are filled. The
 * object tree is built inside one DevBuildBatch scope, and the registry receives the menu after
 * that scope has closed.
 */
#include "content/dialogs/DevMenuDialog.h"

#include <string>

#include "content/dialogs/Dialogs.h"
#include "content/dialogs/MenuDialogs.h"
#include "content/scenes/Scenes.h"
#include "menu/SplashDevMenu.h"
#include "platform/engine.h"
#include "platform/scroll.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/widgets/Buttons.h"
#include "ui/widgets/CameraAnchor.h"

namespace DH::Content {

using namespace Engine;

namespace {

// The strip of pages scrolls by the screen's width; at 1280 x 720 that is 25.6 units.
constexpr float kDevPageWidth = 25.6f;
// In pixels, at 50 to a unit: dividing by 50 gives the full size (22 x 11.8 units), dividing by
// 100 the distance from the centre to an edge (11 and 5.9).
constexpr Vector2 kDevPanelPixels{1100, 590};

// Keeps the runtime's BeginBuild and EndBuild paired: the destructor ends the build however the
// scope is left.
struct DevBuildBatch {
  DevBuildBatch() { Runtime::Get().BeginBuild(); }
  ~DevBuildBatch() { Runtime::Get().EndBuild(); }
};

// A button scaled down from the standard size; `label` is a localization key unless it is a sign.
template <class T = UI::SimpleBtn>
T* DevButton(const std::string& name, Transform* parent, const char* sprite, Vector3 pos, const std::string& label,
             float scale) {
  // A label of at most one byte is shown as it stands, a longer one is looked up: "7" and "+" are
  // signs, "DEV_SET" is a key. A sign outside ASCII takes several bytes in UTF-8 and would be
  // taken for a key.
  const bool sign = label.size() <= 1;
  T* b = sign ? MakeButton<T>(name, parent, sprite, pos, label) : MakeKeyButton<T>(name, parent, sprite, pos, label);
  b->transform().SetLocalScale({scale, scale, 1});
  return b;
}

// A switch: green when on, grey when off, its label on both.
UI::BtnOnOff* DevToggle(const std::string& name, Transform* parent, Vector3 pos, const std::string& key) {
  GameObject* go = CreateGameObject(name, parent);
  go->transform().SetLocalPosition(pos);
  go->transform().SetLocalScale({0.85f, 0.85f, 1});
  auto* collider = go->AddComponent<UICollider>();
  // The same 4.8 limits the label's width below (0.9 of it, 4.32), so the two have to change
  // together. Both are sizes before the 0.85 scale set above.
  collider->SetSize({4.8f, 1.68f, 0.1f});
  go->AddComponent<UI::PressScaleItem>();
  auto* b = go->AddComponent<UI::BtnOnOff>();
  // Both sprites lie on the same spot under the switch's object, and the label sits slightly
  // nearer the viewer (smaller z) so that neither covers it.
  b->btnFirstSpriteInspector = Ref(MakeSprite("On", &go->transform(), "btn_green", {0, 0, 0}));
  b->btnSecondSpriteInspector = Ref(MakeSprite("Off", &go->transform(), "btn_off", {0, 0, 0}));
  b->btnUIItemInspector = Ref(collider);
  TextMesh* label = MakeKeyText("Label", &go->transform(), key, {0, 0, -0.05f}, 0.6f);
  label->SetFitWidth(0.9f * 4.8f);
  b->btnTextMeshInspector = Ref(label);
  b->stateOnCache = false;  // laid out off; the menu's opening sets each
  return b;
}

// `key` is a localization key, so a caption follows the language, unlike the plain text DevValue
// makes.
TextMesh* DevCaption(const std::string& name, Transform* parent, const std::string& key, Vector3 pos) {
  TextMesh* t = MakeKeyText(name, parent, key, pos, 0.6f);
  t->SetColor(Color::FromRGBA(0xFFE9A8FF));
  return t;
}

TextMesh* DevValue(const std::string& name, Transform* parent, Vector3 pos, float scale = 0.8f) {
  return MakeText(name, parent, "", pos, scale);
}

// The keypad with its value, the time scale, the next free spin and the notification test.
void DevFirstPage(UI::SplashDevMenu* m, Transform* page) {
  DevCaption("BalancesCaption", page, "DEV_BALANCES", {-6.2f, 4.55f, 0});
  // A reference into the menu, so each assignment through `s` lands in the component itself.
  UI::Setter& s = m->setter;
  s.valueText = Ref(DevValue("SetterValue", page, {-6.2f, 3.55f, 0}, 1.0f));
  const float xs[3] = {-9.0f, -7.2f, -5.4f};
  for (int d = 1; d <= 9; ++d) {
    // Digits run left to right and top down: 5 gives row 1, column 1, so x -7.2 and y 0.35; 9
    // gives row 2, column 2, so x -5.4 and y -1.4.
    const int row = (d - 1) / 3, col = (d - 1) % 3;
    // The slot in btn_digits is the digit itself; the loop fills 1 to 9, and slot 0 is filled
    // below with the bottom row.
    s.btn_digits[static_cast<size_t>(d)] = Ref(DevButton("Btn_" + std::to_string(d), page, "btn_round_off",
                                                         {xs[col], 2.1f - 1.75f * static_cast<float>(row), 0}, std::to_string(d), 0.95f));
  }
  // The bottom row continues the grid's step: 2.1 - 3 * 1.75 = -3.15. The column at x -2.7 uses
  // the same four heights.
  s.btn_del = Ref(DevButton("BtnDevDel", page, "btn_round_off", {xs[0], -3.15f, 0}, "DEV_DEL", 0.95f));
  s.btn_digits[0] = Ref(DevButton("Btn_0", page, "btn_round_off", {xs[1], -3.15f, 0}, "0", 0.95f));
  s.btn_next = Ref(DevButton("BtnDevNext", page, "btn_yellow", {-2.7f, -3.15f, 0}, "DEV_NEXT", 0.6f));
  s.btn_plus = Ref(DevButton("BtnDevPlus", page, "btn_green", {-2.7f, 2.1f, 0}, "+", 0.6f));
  s.btn_set = Ref(DevButton("BtnDevSet", page, "btn_green", {-2.7f, 0.35f, 0}, "DEV_SET", 0.6f));
  s.btn_minus = Ref(DevButton("BtnDevMinus", page, "btn_red", {-2.7f, -1.4f, 0}, "-", 0.6f));

  // A text between a down and an up button.
  auto stepper = [page](const char* name, float y, const char* down, const char* up, Ref<UI::SimpleBtn>& downBtn,
                        Ref<UI::SimpleBtn>& upBtn, Ref<TextMesh>& text) {
    // The buttons stand 2.6 units either side of the text at x 6.2. The Ref parameters are the
    // menu's own fields, so every call binds three widgets at once.
    downBtn = Ref(DevButton(std::string(name) + "Down", page, "btn_round_off", {3.6f, y, 0}, down, 0.8f));
    upBtn = Ref(DevButton(std::string(name) + "Up", page, "btn_round_off", {8.8f, y, 0}, up, 0.8f));
    text = Ref(DevValue(std::string(name) + "Text", page, {6.2f, y, 0}));
  };
  DevCaption("TimeScaleCaption", page, "DEV_TIME_SCALE", {6.2f, 4.55f, 0});
  stepper("TimeScale", 3.55f, "-", "+", m->timeScale.TimeScaleDown, m->timeScale.TimeScaleUp, m->timeScale.TimeScaleText);
  DevCaption("NextSpinCaption", page, "DEV_NEXT_SPIN", {6.2f, 2.2f, 0});
  stepper("NextSpin", 1.2f, "-", "+", m->roulette.nextSpinDownBtn, m->roulette.nextSpinUpBtn, m->roulette.nextSpinText);
  m->roulette.applyBtn = Ref(DevButton("BtnApplySpin", page, "btn_green", {6.2f, -0.05f, 0}, "DEV_APPLY", 0.55f));
  DevCaption("NotificationCaption", page, "DEV_NOTIFICATION", {6.2f, -1.35f, 0});
  stepper("Notification", -2.35f, "<", ">", m->notification.idPrevButton, m->notification.idNextButton,
          m->notification.text);
  m->notification.test = Ref(DevButton("BtnTestNotification", page, "btn_green", {3.4f, -3.65f, 0}, "DEV_TEST", 0.5f));
  m->notification.cancellNotificationBtn =
      Ref(DevButton("BtnCancelNotification", page, "btn_yellow", {6.2f, -3.65f, 0}, "DEV_CANCEL", 0.5f));
  m->notification.cancellAllNotificationBtn =
      Ref(DevButton("BtnCancelAllNotifications", page, "btn_red", {9.0f, -3.65f, 0}, "DEV_CANCEL_ALL", 0.5f));
}

// The switches that cannot stay on, and the trophy giver.
void DevSecondPage(UI::SplashDevMenu* m, Transform* page) {
  DevCaption("SwitchesCaption", page, "DEV_SWITCHES", {0, 4.55f, 0});
  // Holds a pointer to the menu's field, which lets the loop below bind each switch it makes.
  struct Switch {
    const char* name;
    Ref<UI::BtnOnOff>* field;
    const char* key;
  };
  // The order here decides the place in the grid, three to a row.
  const Switch switches[] = {
      {"LogDebugInfo", &m->logDebugInfo, "DEV_LOG_DEBUG"},         {"GodMode", &m->godMode, "DEV_GOD_MODE"},
      {"UndestructMode", &m->undestructMode, "DEV_UNDESTRUCT"},    {"UnlimitedFuel", &m->unlimitedFuel, "DEV_UNLIMITED_FUEL"},
      {"FlatTitan", &m->flatTitan, "DEV_FLAT_TITAN"},              {"SaveTimeScale", &m->saveTimeScale, "DEV_SAVE_TIME_SCALE"},
      {"NtpTimeCheat", &m->ntpTimeCheat, "DEV_NTP_CHEAT"},         {"ShortDailyTime", &m->enableShortDailyTime, "DEV_SHORT_DAILY"},
      {"UsRegion", &m->usRegionEnable, "DEV_US_REGION"},
  };
  // The count has to match the table. A tenth switch would also open a fourth row at y 3.2 - 3 *
  // 1.9 = -2.5, on top of the trophy caption at -2.2.
  for (int i = 0; i < 9; ++i) {
    // Entry 5 (SaveTimeScale) has column 2 and row 1, so it lands at x 7, y 1.3.
    const float x = -7.0f + 7.0f * static_cast<float>(i % 3), y = 3.2f - 1.9f * static_cast<float>(i / 3);
    *switches[i].field = Ref(DevToggle(std::string("Toggle") + switches[i].name, page, {x, y, 0}, switches[i].key));
  }
  DevCaption("TrophyCaption", page, "DEV_TROPHY", {0, -2.2f, 0});
  // Laid out like a stepper but 12 units wide, which leaves room for the trophy's id between the
  // arrows.
  UI::TrophyProvider& t = m->trophyProvider;
  t.idPrevButton = Ref(DevButton("TrophyPrev", page, "btn_round_off", {-6.0f, -3.3f, 0}, "<", 0.8f));
  t.idNextButton = Ref(DevButton("TrophyNext", page, "btn_round_off", {6.0f, -3.3f, 0}, ">", 0.8f));
  t.trophyIDText = Ref(DevValue("TrophyId", page, {0, -3.3f, 0}, 0.6f));
  t.provideButton = Ref(DevButton("BtnProvideTrophy", page, "btn_green", {9.0f, -3.3f, 0}, "DEV_PROVIDE", 0.5f));
}

}  // namespace

// Both arguments may be null: without a camera the menu and the frame-rate display stay
// unparented, and without a registry the menu is built but not bound.
GameObject* BuildDevMenu(SplashController* registry, Transform* camera) {
  // Declared outside the batch's scope because both are still needed after it closes.
  UI::SplashDevMenu* menu = nullptr;
  GameObject* fps = nullptr;
  {
    DevBuildBatch batch;
    GameObject* root = MakeDialogRoot("SplashDevMenu", true);
    if (camera) root->transform().SetParent(camera, false);
    menu = root->AddComponent<UI::SplashDevMenu>();
    menu->splashName = SplashNames::SplashDevMenu;
    menu->positionOnScene = DialogPlace(camera);
    menu->moveSplashToDefPosition();
    // The dimming sprite lies behind the panel (z 0.9 against 0.5), and its one collider serves as
    // both the menu's collider and its touch item.
    SpriteRenderer* fade = MakeSprite("Fade", &root->transform(), "dialog_fade", {0, 0, 0.9f}, Color{}, {64, 64});
    auto* collider = fade->gameObject().AddComponent<UICollider>();
    menu->fadeSlicedSprite = Ref(fade);
    menu->menuCollider = Ref(collider);
    menu->menuUIItem = Ref(collider);
    Transform* content = &CreateGameObject("Content", &root->transform())->transform();
    MakeSprite("Panel", content, "dialog_panel", {0, 0, 0.5f}, Color{}, kDevPanelPixels);
    // 5.9 - 0.7 = 5.2, which puts the header's centre 0.7 units below the panel's top edge.
    const float headerY = kDevPanelPixels.y / 100.f - 0.7f;
    MakeSprite("HeaderBack", content, "dialog_header", {0, headerY, 0.4f}, Color{}, {kDevPanelPixels.x - 60, 64});
    AddShadow(MakeKeyText("Title", content, "DEV_MENU", {0, headerY, 0.2f}, 0.8f));
    UI::SimpleBtn* close = MakeButton<UI::SimpleBtn>(
        "BtnDevClose", content, "btn_close", {kDevPanelPixels.x / 100.f - 0.6f, kDevPanelPixels.y / 100.f - 0.6f, 0.1f}, "X");

    // The pages on a strip that the finger or the scrollbar moves sideways.
    GameObject* areaObject = CreateGameObject("ScrollArea", content);
    areaObject->transform().SetLocalPosition({0, -0.35f, 0.3f});
    auto* areaBack = areaObject->AddComponent<UICollider>();
    // As wide as the panel, 1100 / 50 = 22 units.
    areaBack->SetSize({kDevPanelPixels.x / 50.f, 11.0f, 0.05f});
    // The page buttons are descendants of this object; the flag asks for their presses too, so
    // that a swipe can begin on a button.
    areaBack->registerPressFromChildren = true;
    auto* area = areaObject->AddComponent<ScrollableArea>();
    area->scrollAxes = ScrollAxes::XAxis;
    area->backgroundUIItem = Ref(areaBack);
    Transform* pages = &CreateGameObject("Pages", &areaObject->transform())->transform();
    area->contentContainer = Ref(pages);
    // The content is 51.2 units long and 25.6 are visible, which leaves exactly one page of
    // travel. This length, the visible length, pagesLength and the second page's offset all have
    // to rest on the same page width.
    area->SetContentLength(2 * kDevPageWidth);
    area->SetVisibleAreaLength(kDevPageWidth);
    menu->scrollBar.pagesLength = kDevPageWidth;
    Transform* first = &CreateGameObject("Page1", pages)->transform();
    // Together with the area's z of 0.3 this puts the pages at -0.05, in front of the panel and of
    // the area's own collider. The area also lowers them by 0.35.
    first->SetLocalPosition({0, 0, -0.35f});
    Transform* second = &CreateGameObject("Page2", pages)->transform();
    // One page to the right: its leftmost switches start near x 16.5, past the edge of a 1280 x
    // 720 screen at 12.8, until the strip is scrolled.
    second->SetLocalPosition({kDevPageWidth, 0, -0.35f});
    DevFirstPage(menu, first);
    DevSecondPage(menu, second);
    menu->scrollBar.scrollableArea = Ref(area);

    // The scrollbar under the pages: a track and the thumb that follows the strip.
    Transform* bar = &CreateGameObject("Scrollbar", content)->transform();
    bar->SetLocalPosition({0, -kDevPanelPixels.y / 100.f + 0.55f, 0.1f});
    // The bar's length in pixels plus one thumb width (140), so half a thumb fits beyond each end:
    // a length of 10 units gives 640 pixels.
    SpriteRenderer* track = MakeSprite("Track", bar, "white_box", {0, 0, 0.35f}, Color::FromRGBA(0x2A2F45FF),
                                       {menu->scrollBar.scrollBarLength * 50.f + 140, 22});
    (void)track;
    SpriteRenderer* thumb = MakeSprite("Thumb", bar, "white_box", {0, 0, -0.3f}, Color::FromRGBA(0xF2A33AFF), {140, 28});
    auto* thumbItem = thumb->gameObject().AddComponent<UICollider>();
    // Larger than the visible thumb, which is 2.8 x 0.56 units, so that it is easier to catch with
    // a finger.
    thumbItem->SetSize({3.2f, 1.2f, 0.05f});
    menu->scrollBar.scrollBar = Ref(thumbItem);
    menu->scrollBar.thumbTransform = Ref(&thumb->transform());

    // The zoom is applied to the content only; the backdrop hangs on the root and keeps its size.
    AddOpenCloseAnimation(root, &content->gameObject());
    menu->closeBtn = Ref(close);

    // The frame-rate display pinned to the top of the screen; it hides itself at first and the
    // menu shows it.
    fps = CreateGameObject("FPSCounter");
    if (camera) fps->transform().SetParent(camera, false);
    // Turns the depth into the camera's space and comes half a unit nearer than the dialogs: with
    // a camera at z -10 this is 5 - 0.5 = 4.5, which is -5.5 in the scene. Without a camera it is
    // -5.5 directly.
    const float z = (camera ? kDialogZ - camera->position().z : kDialogZ) - 0.5f;
    fps->transform().SetLocalPosition({0, 0, z});
    auto* pin = fps->AddComponent<DHCameraAnchor>();
    pin->anchor = DHCameraAnchor::Anchor::UpperCenter;
    pin->position = {0, 0, z};
    auto* counter = fps->AddComponent<FPSCounter>();
    counter->txt = Ref(MakeText("Text", &fps->transform(), "", {0, -0.3f, 0}, 0.5f));
    menu->fpsCounter = Ref(fps);

    // The key-chord entry also stands apart from the menu's root, so it does not depend on the
    // menu being active.
    CreateGameObject("DevMenuEntry")->AddComponent<UI::DevMenuEntry>();
  }
  if (registry) registry->splashDevMenu = Ref<SplashBase>(menu);
  return fps;
}

}  // namespace DH::Content
