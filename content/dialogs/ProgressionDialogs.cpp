/*
 * Builds the dialogs for levels, trophies and events and puts them in the registry. Each builder
 * asks ProgressionDialog for a root with its component, a tappable backdrop and a panel, hangs its
 * texts and buttons on the panel, and ends by adding the open and close animation. Positions are
 * in units while panel sizes are in pixels, converted through kProgressionPpu. Texts that depend
 * on a level, a task or an event are created empty and handed to the dialog, which writes them.
 */
#include "content/dialogs/ProgressionDialogs.h"

#include "content/dialogs/Dialogs.h"
#include "content/scenes/Scenes.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/scroll.h"
#include "platform/text.h"
#include "economy/events/SpecialEventItem.h"
#include "progression/experience/SplashLevelUp.h"
#include "progression/trophies/TrophyDialogs.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/text/TextPresets.h"
#include "ui/widgets/Buttons.h"

namespace DH::Content {

using namespace Engine;

// Kept outside the unnamed namespace because the bigfoot offer among the menu dialogs looks up its
// picture in this same sheet.
std::shared_ptr<SpriteCollection> TrophySprites() { return SpriteTable("trophies", "Art/trophy_sprites", "Content.TrophySprites"); }

namespace {

// The header band, the close button and the task list's background all depend on this value, so it
// has to agree with the scale at which panel sprites are drawn. The menu's frames have the same
// ratio written as pixels / 100 for half a panel.
constexpr float kProgressionPpu = 50;  // sprite pixels per world unit

// The collider is stored as menuCollider either way, so the backdrop is known to the dialog even
// when a tap on it should do nothing. Only menuUIItem, the item a tap is heard on, depends on
// tapCloses.
void ProgressionBackdrop(SplashBase* dialog, Transform* root, bool tapCloses) {
  SpriteRenderer* fade = MakeSprite("Fade", root, "dialog_fade", {0, 0, 0.9f}, Color{}, {64, 64});
  auto* collider = fade->gameObject().AddComponent<UICollider>();
  dialog->fadeSlicedSprite = Ref(fade);
  dialog->menuCollider = Ref(collider);
  if (tapCloses) dialog->menuUIItem = Ref(collider);
}

GameObject* ProgressionPanel(Transform* root, Vector2 pixels, const char* sprite = "dialog_panel") {
  // Panel and pieces go under a separate object so that the animation can move them without
  // touching the fade, which hangs on the root.
  GameObject* content = CreateGameObject("Content", root);
  MakeSprite("Panel", &content->transform(), sprite, {0, 0, 0.5f}, Color{}, pixels);
  return content;
}

// What every progression dialog stands on: its root with the dialog component, the fade behind
// that a tap closes it on, and the panel that the opening and closing animation moves.
template <class T>
struct ProgressionFrame {
  // The order of these fields is part of the contract: the builders unpack the frame by position
  // as root, dialog, content, ct, panel. Root and content have the same type, so swapping them
  // would still compile but would hand the animation the wrong objects. Adding a field breaks each
  // unpacking until it names the new one too.
  GameObject* root = nullptr;
  T* dialog = nullptr;
  GameObject* content = nullptr;
  Transform* ct = nullptr;  // where the dialog's own pieces go
  Vector2 panel;
};

template <class T>
ProgressionFrame<T> ProgressionDialog(const std::string& name, Vector2 panel, Vector3 positionOnScene = {0, 0, kDialogZ},
                                      const char* panelSprite = "dialog_panel") {
  ProgressionFrame<T> f;
  f.panel = panel;
  GameObject* root = MakeDialogRoot(name, true);
  f.root = root;
  f.dialog = root->AddComponent<T>();
  // This is a place in the scene, not one relative to a camera, since the root is not put under a
  // camera here. The default is the centre at the usual dialog depth.
  f.dialog->positionOnScene = positionOnScene;
  ProgressionBackdrop(f.dialog, &f.root->transform(), true);
  f.content = ProgressionPanel(&f.root->transform(), panel, panelSprite);
  f.ct = &f.content->transform();
  return f;
}

// The height on the panel of the band across its top, where the title stands.
float ProgressionHeaderTop(Vector2 panel) { return panel.y / kProgressionPpu / 2 - 0.75f; }

// The band across the top of a panel; returns its height for the title over it.
float ProgressionHeaderBack(Transform* content, Vector2 panel) {
  // For a 720 by 500 panel the half height is 500 / 50 / 2 = 5, so the band is centred at 4.25. It
  // is 660 pixels wide, which leaves 30 free on each side.
  const float top = ProgressionHeaderTop(panel);
  MakeSprite("HeaderBack", content, "dialog_header", {0, top, 0.4f}, Color{}, {panel.x - 60, 64});
  return top;
}

// The band across the top of a panel with the dialog's title over it, set by the dialog.
ShadowTextMesh* ProgressionTitle(Transform* content, Vector2 panel) {
  const float top = ProgressionHeaderBack(content, panel);
  // The title sits at z 0.2, in front of the band at 0.4, and starts empty because the text
  // depends on what the dialog is opened for.
  return AddShadow(MakeText("TitleText", content, "", {0, top, 0.2f}, 1.0f));
}

// For dialogs whose title never changes: the key settles the text, so nothing is returned and the
// dialog keeps no reference to it.
void ProgressionHeader(Transform* content, Vector2 panel, const std::string& key) {
  const float top = ProgressionHeaderBack(content, panel);
  MakeKeyText("HeaderText", content, key, {0, top, 0.2f}, 1.0f);
}

UI::SimpleBtn* ProgressionCloseX(Transform* content, Vector2 panel) {
  // The button's centre is half a unit inside the upper right corner. For the 640 by 250
  // notification that is x 6.4 - 0.5 = 5.9 and y 2.5 - 0.5 = 2.0.
  return MakeButton<UI::SimpleBtn>("BtnX", content, "btn_close", {panel.x / kProgressionPpu / 2 - 0.5f, panel.y / kProgressionPpu / 2 - 0.5f, 0.1f},
                                   "X");
}

// ---- the level-up dialog ------------------------------------------------------------------------
SplashLevelUp* BuildLevelUp() {
  const auto [root, dialog, content, ct, panel] = ProgressionDialog<SplashLevelUp>("SplashLevelUp", {720, 500});
  ProgressionHeader(ct, panel, "LEVEL_UP_TITLE");
  // Ring, badge and number share one centre and are told apart by depth alone: 0.35, 0.3 and 0.2,
  // from back to front. Moving the badge means changing all three positions.
  MakeSprite("BadgeRing", ct, "level_badge_ring", {0, 1.3f, 0.35f});
  MakeSprite("Badge", ct, "level_badge", {0, 1.3f, 0.3f});
  dialog->levelText = Ref(AddShadow(MakeText("LevelText", ct, "", {0, 1.3f, 0.2f}, 2.6f)));
  MakeKeyText("LevelCaption", ct, "LEVEL_UP_CAPTION", {0, -0.85f, 0.2f}, 0.7f);
  dialog->infoText = Ref(AddShadow(MakeText("InfoText", ct, "", {0, -1.9f, 0.2f}, 0.85f)));
  dialog->unlockedContentText = Ref(AddShadow(MakeText("UnlockedContentText", ct, "", {0, -2.9f, 0.2f}, 0.65f, 640)));
  MakeKeyText("TapToGoOn", ct, "TAP_TO_CONTINUE", {0, -4.3f, 0.2f}, 0.55f);
  // Added last, once the panel holds all its pieces. Root and content are both needed: the first
  // carries the animation, the second is what moves.
  AddOpenCloseAnimation(root, content);
  return dialog;
}

// ---- the trophy task notification --------------------------------------------------------------
UI::TrophyTskNotification* BuildTaskNotification() {
  const auto [root, window, content, ct, panel] = ProgressionDialog<UI::TrophyTskNotification>(
      "TophyTskNotification", {640, 250}, {0, 1.5f, kDialogZ}, "notification_panel");
  // This window has its own panel picture and no header band, and it stands 1.5 above the centre
  // of the screen. The panel is only 250 pixels high, so the three lines have to fit between 2.5
  // and -2.5.
  window->completedText = Ref(MakeText("CompletedText", ct, "", {0, 1.45f, 0.2f}, 0.7f));
  // The same green that a task line uses for a completed task; change both together to keep them
  // alike.
  window->completedText->SetColor(Color::FromRGBA(0x8CF28CFF));
  window->messageTitle = Ref(MakeText("MessageTitle", ct, "", {0, 0.35f, 0.2f}, 1.0f));
  window->messageText = Ref(MakeText("MessageText", ct, "", {0, -1.1f, 0.2f}, 0.7f, 560));
  window->btn_x = Ref(ProgressionCloseX(ct, panel));
  AddOpenCloseAnimation(root, content);
  return window;
}

// ---- the trophy task list -------------------------------------------------------------------------
GameObject* BuildTrophyTaskLine(Transform* parent) {
  // The parent may be null, as it is when the list's template makes a line that gets its place
  // later. Everything inside is positioned relative to the line, so it does not matter where the
  // line ends up.
  GameObject* go = CreateGameObject("ElementOfTrophies", parent);
  auto* line = go->AddComponent<ElementOfTrophies>();
  TextMesh* text = MakeText("TaskText", &go->transform(), "", {0, 0, 0}, 0.6f, 560);
  text->SetAnchor(Anchor::UpperLeft);
  // With the anchor at the upper left, the text starts at x -5.6 and grows to the right and down,
  // so a wrapped task extends below the line's origin. The tick stays apart at x 6.0.
  text->transform().SetLocalPosition({-5.6f, 0, 0});
  line->taskText = Ref(text);
  line->complateIcon = Ref(MakeSprite("Tick", &go->transform(), "task_tick", {6.0f, 0, 0}));
  line->taskIsNotCompletedColor = Color::FromRGBA(0xFFFFFFFF);
  line->taskIsCompletedColor = Color::FromRGBA(0x8CF28CFF);
  return go;
}

SplashTrophies* BuildTrophyTasks() {
  const auto [root, dialog, content, ct, panel] = ProgressionDialog<SplashTrophies>("SplashTrophies", {800, 600});
  dialog->titleText = Ref(ProgressionTitle(ct, panel));
  dialog->infoText = Ref(MakeText("InfoText", ct, "", {0, ProgressionHeaderTop(panel) - 1.35f, 0.2f}, 0.6f, 700));
  // The task lines scroll in a clipped box under the description.
  const float listTop = 2.6f, visible = 5.2f;
  // The list runs from 2.6 down to -2.6, so its background is centred at 2.6 - 2.6 = 0. Its height
  // is 5.2 * 50 + 10 = 270 pixels, which leaves a border of 5 above and below the clipped box, and
  // 740 against 730 does the same at the sides.
  MakeSprite("ListBack", ct, "list_back", {0, listTop - visible / 2, 0.45f}, Color{}, {740, visible * kProgressionPpu + 10});
  GameObject* list = CreateGameObject("List", ct);
  list->transform().SetLocalPosition({0, listTop, 0.3f});
  auto* mask = list->AddComponent<ClipMask>();
  // The list's origin is at the top of the box so that lines can be stacked downwards from y 0.
  // The mask, and the collider below, therefore have to be centred half the visible height lower.
  mask->SetCenter({0, -visible / 2});
  mask->SetSize({14.6f, visible});
  auto* area = list->AddComponent<ScrollableArea>();
  area->scrollAxes = ScrollAxes::YAxis;
  GameObject* back = CreateGameObject("ScrollBack", &list->transform());
  back->transform().SetLocalPosition({0, -visible / 2, 0.1f});
  auto* backItem = back->AddComponent<UICollider>();
  // The surface that takes the drag covers the same 14.6 by 5.2 box as the mask and lies slightly
  // behind the lines.
  backItem->SetSize({14.6f, visible, 0.1f});
  backItem->registerPressFromChildren = true;
  GameObject* lines = CreateGameObject("Lines", &list->transform());
  // Only the lines are the scrolled content. The mask and the background item belong to the list
  // or to its other child, so they stay in place while the lines move.
  area->contentContainer = Ref(&lines->transform());
  area->backgroundUIItem = Ref(backItem);
  // Must equal the mask's height, or the scroll range would stop short of the last line or run
  // past it.
  area->SetVisibleAreaLength(visible);
  dialog->scroll = Ref(area);
  GameObject* pref = BuildTrophyTaskLine(&lines->transform());
  // The dialog gets two sources of lines: this one, already standing in the list, and the
  // template, which makes further ones without a parent. Both come from the same function, so
  // their layout cannot drift apart.
  dialog->elementPref = Ref(pref->GetComponent<ElementOfTrophies>());
  dialog->elementTemplate = Template{"ElementOfTrophies", [] { return BuildTrophyTaskLine(nullptr); }};
  dialog->closeButton = Ref(ProgressionCloseX(ct, panel));
  dialog->getItNowBtn = Ref(MakeButton<UI::SimpleBtn>("GetItNowBtn", ct, "btn_green", {0, -4.6f, 0.1f}, ""));
  AddOpenCloseAnimation(root, content);
  return dialog;
}

// ---- the trophy reward dialog -------------------------------------------------------------------
SplashTrophiesComplete* BuildTrophyReward() {
  const auto [root, dialog, content, ct, panel] =
      ProgressionDialog<SplashTrophiesComplete>("SplashTrophiesComplete", {720, 520});
  dialog->titleText = Ref(ProgressionTitle(ct, panel));
  GameObject* pictureGo = CreateGameObject("TrophySprite", ct);
  auto* picture = pictureGo->AddComponent<SpriteRenderer>();
  // The sheet is fixed here but the sprite is not: -1 stands until the dialog knows which trophy
  // was won.
  picture->SetSprite(TrophySprites(), -1);
  dialog->trophiesSprite = Ref(picture);
  // The picture has two resting places. With the purchase button in use it sits 0.65 higher, at
  // 1.0 instead of 0.35, which leaves more room below. Its z of -0.5 keeps it in front of the
  // texts and buttons.
  dialog->trophiesSpriteOffsetWithoutPurchases = {0, 0.35f, -0.5f};
  dialog->trophiesSpriteOffsetWithPurchases = {0, 1.0f, -0.5f};
  dialog->annotationText = Ref(MakeText("AnnotationText", ct, "", {0, -2.0f, 0.2f}, 0.65f, 640));
  dialog->buyBtn = Ref(MakeButton<UI::SimpleBtn>("BuyBtn", ct, "btn_green", {0, -3.6f, 0.1f}, ""));
  AddOpenCloseAnimation(root, content);
  return dialog;
}

// ---- the event information dialogs -------------------------------------------------------------
UI::SplashSpecialEventInfo* BuildEventInfo(const std::string& name) {
  // The name is a parameter because the same layout is built twice, for special events and for
  // game events, as two separate objects with their own state.
  const auto [root, dialog, content, ct, panel] = ProgressionDialog<UI::SplashSpecialEventInfo>(name, {700, 440});
  GameObject* bg = CreateGameObject("Background", ct);
  // The depth puts the event's picture over the panel at 0.5 but behind the header band at 0.4.
  // The renderer has no sprite yet, since the picture depends on the event.
  bg->transform().SetLocalPosition({0, 0, 0.45f});
  dialog->backgroundSprite = Ref(bg->AddComponent<SpriteRenderer>());
  const float top = ProgressionHeaderBack(ct, panel);
  dialog->labelTextMesh = Ref(MakeText("LabelText", ct, "", {0, top, 0.2f}, 1.0f));
  dialog->annotationTextMesh = Ref(MakeText("AnnotationText", ct, "", {0, 0.6f, 0.2f}, 0.7f, 600));
  dialog->timerTextMesh = Ref(MakeText("TimerText", ct, "", {0, -1.6f, 0.2f}, 1.1f));
  dialog->closeButton = Ref(ProgressionCloseX(ct, panel));
  AddOpenCloseAnimation(root, content);
  return dialog;
}

}  // namespace

void BuildProgressionDialogs(SplashController* registry) {
  // Here the check comes first, so without a registry nothing is built at all, unlike
  // BuildMenuDialogs, which builds its dialogs before it looks at the registry.
  if (!registry) return;
  registry->splashLevelUp = Ref(BuildLevelUp());
  registry->trophyTskNotification = Ref(BuildTaskNotification());
  registry->splashTrophies = Ref(BuildTrophyTasks());
  registry->splashTrophiesComplete = Ref(BuildTrophyReward());
  registry->splashSpecialEventInfo = Ref(BuildEventInfo("SplashSpecialEventInfo"));
  // A second instance and not a second reference to the dialog above, so one event's texts and
  // timer do not overwrite the other's.
  registry->splashGameEventInfo = Ref(BuildEventInfo("SplashGameEventInfo"));
}

}  // namespace DH::Content
