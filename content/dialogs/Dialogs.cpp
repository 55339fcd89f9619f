/*
 * Puts dialogs together from shared parts: a root, a dimming backdrop, a content object with its
 * panel, buttons and a zoom animation. Each Build function makes one dialog and stores its widgets
 * in the dialog's component; BuildSceneDialogs calls them in turn, enters the results in the
 * registry and then installs the templates for making further message boxes. Positions are in
 * units of 50 pixels, so a panel's size divided by 100 is the distance from its centre to its
 * edge, and a smaller z is nearer the viewer.
 */
#include "content/dialogs/Dialogs.h"

#include "content/dialogs/ShopDialogs.h"
#include "content/scenes/Scenes.h"
#include "economy/shop/ShopPages.h"
#include "economy/shop/SplashCoinsShop.h"
#include "menu/SettingsPage.h"
#include "platform/log.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "sync/SplashSyncScreen.h"
#include "ui/anim/DOEOpeningClosing.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/text/TextPresets.h"
#include "ui/widgets/Buttons.h"

namespace DH::Content {

using namespace Engine;

namespace {

SpriteRenderer* Sprite(const std::string& name, Transform* parent, const char* spriteName, Vector3 pos,
                       Vector2 pixels = {0, 0}) {
  return MakeSprite(name, parent, spriteName, pos, Color{}, pixels);
}

TextMesh* Text(const std::string& name, Transform* parent, const std::string& text, Vector3 pos, float scale,
               float wrapPixels = 0) {
  return MakeText(name, parent, text, pos, scale, wrapPixels);
}

// The dimming backdrop that catches taps around the panel.
void Backdrop(SplashBase* dialog, Transform* root) {
  // The sprite lies behind the panel's 0.5. Its single collider becomes both the dialog's collider
  // and its touch item; the update screen sets only the first of these.
  SpriteRenderer* fade = Sprite("Fade", root, "dialog_fade", {0, 0, 0.9f}, {64, 64});
  auto* collider = fade->gameObject().AddComponent<UICollider>();
  dialog->fadeSlicedSprite = Engine::Ref(fade);
  dialog->menuCollider = Engine::Ref(collider);
  dialog->menuUIItem = Engine::Ref(collider);
}

// Makes the object that holds everything on the panel and that the open and close animation
// scales. `header` only decides whether the header strip is drawn; its text is not shown, and the
// caller adds the title.
GameObject* Content(Transform* root, Vector2 panelPixels, const std::string& header) {
  GameObject* content = CreateGameObject("Content", root);
  Sprite("Panel", &content->transform(), "dialog_panel", {0, 0, 0.5f}, panelPixels);
  if (!header.empty()) {
    // The strip's centre is 0.95 units below the top edge: a panel 460 pixels high gives 4.6 -
    // 0.95 = 3.65. The builders repeat this formula for their header texts, so all of them have to
    // move together.
    float top = panelPixels.y / 100.f - 0.95f;
    Sprite("HeaderBack", &content->transform(), "dialog_header", {0, top, 0.4f}, {panelPixels.x - 60, 64});
  }
  return content;
}

// Sits half a unit in from the top right corner: on a 700 x 420 panel at x 6.5, y 3.7. The caller
// stores the button in the dialog.
UI::SimpleBtn* CloseButton(Transform* content, Vector2 panelPixels) {
  return MakeButton<UI::SimpleBtn>("BtnX", content, "btn_close",
                                   {panelPixels.x / 100.f - 0.5f, panelPixels.y / 100.f - 0.5f, 0.1f}, "X");
}

// Sets only the dialog's own name; the registry's field is assigned by the caller.
void Bind(SplashController* registry, SplashNames name, SplashBase* dialog) {
  dialog->splashName = name;
  (void)registry;
}

// ---- the shared dialogs -----------------------------------------------------------------------
MessageBox* BuildMessageBox() {
  const Vector2 panel{700, 420};
  GameObject* root = MakeDialogRoot("SplashMessageBox", true);
  auto* box = root->AddComponent<MessageBox>();
  box->positionOnScene = {0, 0, kDialogZ};
  Backdrop(box, &root->transform());
  GameObject* content = Content(&root->transform(), panel, "");
  Transform* ct = &content->transform();
  // Wraps at 600 pixels, which leaves 50 free on each side of the 700 pixel panel.
  box->messageText = Engine::Ref(Text("MessageText", ct, "", {0, 1.0f, 0.2f}, 0.9f, 600));
  box->btnGetCoins = Engine::Ref(MakeButton<UI::SimpleBtn>("BtnGetCoins", ct, "btn_green", {0, -2.2f, 0.1f}, ""));
  // The label belongs to the button made just above, so the button has to be bound first.
  box->btnText = Engine::Ref(box->btnGetCoins->btnTextMesh());
  box->btn_x = Engine::Ref(CloseButton(ct, panel));
  AddOpenCloseAnimation(root, content);
  return box;
}

// Yes and No stand to the left and right of Ok on one row; all three are made here, whichever
// answers a question needs.
YesNoMessageBox* BuildYesNoMessageBox() {
  const Vector2 panel{760, 460};
  GameObject* root = MakeDialogRoot("SplashYesNoMessageBox", true);
  auto* box = root->AddComponent<YesNoMessageBox>();
  box->positionOnScene = {0, 0, kDialogZ};
  Backdrop(box, &root->transform());
  GameObject* content = Content(&root->transform(), panel, "header");
  Transform* ct = &content->transform();
  box->headerText = Engine::Ref(Text("HeaderText", ct, "", {0, panel.y / 100.f - 0.95f, 0.2f}, 1.0f));
  box->messageText = Engine::Ref(Text("MessageText", ct, "", {0, 0.6f, 0.2f}, 0.9f, 650));
  auto* messageConf = box->messageText->gameObject().AddComponent<TextMeshConfigurator>();
  (void)messageConf;
  box->btnYes = Engine::Ref(MakeKeyButton<UI::SimpleBtn>("BtnYes", ct, "btn_green", {-3.2f, -2.6f, 0.1f}, TextPresets::YES));
  box->btnNo = Engine::Ref(MakeKeyButton<UI::SimpleBtn>("BtnNo", ct, "btn_red", {3.2f, -2.6f, 0.1f}, TextPresets::NO));
  box->btnOk = Engine::Ref(MakeKeyButton<UI::SimpleBtn>("BtnOk", ct, "btn_yellow", {0, -2.6f, 0.1f}, TextPresets::OK));
  // The label fields point at the texts inside the buttons, so a caption changed through the box
  // appears on the button itself.
  box->btnYesText = Engine::Ref(box->btnYes->btnTextMesh());
  box->btnNoText = Engine::Ref(box->btnNo->btnTextMesh());
  box->btnOkText = Engine::Ref(box->btnOk->btnTextMesh());
  box->btn_x = Engine::Ref(CloseButton(ct, panel));
  AddOpenCloseAnimation(root, content);
  return box;
}

// The root starts inactive, unlike those of the message boxes, and it stays so while its parts are
// added.
SplashCoinsShop* BuildCoinsShop() {
  const Vector2 panel{1160, 560};
  GameObject* root = MakeDialogRoot("SplashCoinShop", false);
  auto* shop = root->AddComponent<SplashCoinsShop>();
  shop->positionOnScene = {0, 0, kDialogZ};
  Backdrop(shop, &root->transform());
  GameObject* content = Content(&root->transform(), panel, "header");
  Transform* ct = &content->transform();
  // The title is fixed and follows the language by its key, so no field of the shop refers to it;
  // the note below is kept in messageText.
  MakeKeyText("HeaderText", ct, TextPresets::GET_FREE_CRYSTALS, {0, panel.y / 100.f - 0.95f, 0.2f}, 1.0f);
  shop->messageText = Engine::Ref(Text("NeedCrystalsNote", ct, "", {0, 3.55f, 0.2f}, 0.6f, 800));
  // The row of goods is filled in by the shop's own builder, which needs both the shop's component
  // and the content it goes under.
  FillCoinsShopRow(shop, ct);
  shop->btn_x = Engine::Ref(CloseButton(ct, panel));
  AddOpenCloseAnimation(root, content);
  return shop;
}

SplashBase* BuildUpdateScreen() {
  // Keeps the base dialog's handlers: the game stands still while the configuration is applied.
  GameObject* root = MakeDialogRoot("SplashUpdateScreen", false);
  // A plain SplashBase with no panel, close button or zoom animation; the back button is ruled out
  // as well, so the player has no control here to dismiss it.
  auto* screen = root->AddComponent<SplashBase>();
  screen->positionOnScene = {0, 0, kDialogZ};
  screen->hidePrevious = false;
  screen->canBeClosedByBackButton = false;
  SpriteRenderer* fade = Sprite("Fade", &root->transform(), "dialog_fade", {0, 0, 0.9f}, {64, 64});
  screen->fadeSlicedSprite = Engine::Ref(fade);
  fade->gameObject().AddComponent<UICollider>();  // swallows taps, closes nothing
  // Finds the collider added on the line above, so that line has to stay first. The touch item is
  // left unset here.
  screen->menuCollider = Engine::Ref(fade->gameObject().GetComponent<UICollider>());
  MakeKeyText("UpdatingText", &root->transform(), TextPresets::UPDATING, {0, 0, 0.2f}, 1.2f);
  return screen;
}

// The ring that turns while the profile travels to the server. The lock screen of a merge is the
// same screen under its own name: the game waits for the server's profile behind it.
UI::SplashSyncScreen* BuildSyncScreen(const std::string& name) {
  // `name` names only the root object; the caller sets the dialog's splashName.
  GameObject* root = MakeDialogRoot(name, true);
  auto* screen = root->AddComponent<UI::SplashSyncScreen>();
  screen->positionOnScene = {0, 0, kDialogZ};
  screen->hidePrevious = false;
  screen->canBeClosedByBackButton = false;
  Backdrop(screen, &root->transform());  // swallows taps; a tap closes nothing
  SpriteRenderer* ring = Sprite("SyncRing", &root->transform(), "sync_ring", {0, 0.6f, 0.2f});
  // The screen keeps the ring's transform, which is what has to turn; the text is a separate child
  // of the root and stays upright.
  screen->syncRingIcon = Engine::Ref(&ring->transform());
  MakeKeyText("SyncText", &root->transform(), TextPresets::SYNCING, {0, -0.75f, 0.2f}, 1.0f);
  return screen;
}

}  // namespace

// Makes the root without a parent, at the dialogs' depth; a caller that wants it to ride on a
// camera attaches it afterwards, as the developer menu does.
GameObject* MakeDialogRoot(const std::string& name, bool active) {
  GameObject* root = CreateGameObject(name);
  root->transform().SetLocalPosition({0, 0, kDialogZ});
  root->SetActive(active);
  return root;
}

// The sprite's own object becomes the button, and collider, press feedback and button class are
// added to it. T has to offer the three Inspector fields set below. The label is a child, so it
// moves and scales with the button.
template <class T>
T* MakeButton(const std::string& name, Transform* parent, const char* spriteName, Vector3 localPosition,
              const std::string& label) {
  SpriteRenderer* sprite = Sprite(name, parent, spriteName, localPosition);
  GameObject* go = &sprite->gameObject();
  go->AddComponent<UICollider>();
  auto* press = go->AddComponent<UI::PressScaleItem>();
  auto* btn = go->AddComponent<T>();
  btn->btnFirstSpriteInspector = Engine::Ref(sprite);
  btn->btnUITweenItemInspector = Engine::Ref(press);
  TextMesh* text = Text("Label", &go->transform(), label, {0, 0, -0.05f}, 0.8f);
  // A label keeps to 0.9 of its button's width, whatever the language makes of it.
  text->SetFitWidth(0.9f * sprite->GetBounds().size.x);
  btn->btnTextMeshInspector = Engine::Ref(text);
  return btn;
}

// The template's body is visible only in this source file, so every button class used elsewhere
// needs a line here; a class without one fails at link time.
template UI::SimpleBtn* MakeButton<UI::SimpleBtn>(const std::string&, Transform*, const char*, Vector3, const std::string&);
template UI::BtnOnOff* MakeButton<UI::BtnOnOff>(const std::string&, Transform*, const char*, Vector3, const std::string&);
template UI::MultiBtn* MakeButton<UI::MultiBtn>(const std::string&, Transform*, const char*, Vector3, const std::string&);
template UI::TooltipMultiBtn* MakeButton<UI::TooltipMultiBtn>(const std::string&, Transform*, const char*, Vector3,
                                                              const std::string&);
template BtnSwitchLang* MakeButton<BtnSwitchLang>(const std::string&, Transform*, const char*, Vector3,
                                                  const std::string&);
template UI::TooltipBtn* MakeButton<UI::TooltipBtn>(const std::string&, Transform*, const char*, Vector3,
                                                    const std::string&);
template BtnBuy* MakeButton<BtnBuy>(const std::string&, Transform*, const char*, Vector3, const std::string&);

// Puts two scale animations on the content and an opener on the root that restarts them. The
// backdrop is outside the content and does not zoom.
void AddOpenCloseAnimation(GameObject* root, GameObject* content) {
  auto make = [content](const char* id, bool from) {
    auto* a = content->AddComponent<DOE::DOEAnimation>();
    a->id = id;
    a->animationType = AnimationType::Scale;
    a->optionalBool0 = true;  // uniform
    // Both animations name zero as their value. The closing one shrinks to it; the opening one has
    // isFrom set, so it starts there and grows to the size the content was laid out with.
    a->endValueFloat = 0;
    a->isFrom = from;
    a->duration = 0.25f;
    // OutBack overshoots slightly before it settles; InBack swells slightly before it shrinks, so
    // the closing mirrors the opening.
    a->easeType = from ? Ease::OutBack : Ease::InBack;
    // A finished tween is normally destroyed; keeping it lets the same dialog open and close many
    // times. With autoPlay off, nothing moves until the opener's event fires.
    a->autoKill = false;
    a->autoPlay = false;
    a->isIndependentUpdate = true;  // dialogs also open and close while the game stands still
    a->isValid = true;
    return a;
  };
  DOE::DOEAnimation* open = make("open", true);
  DOE::DOEAnimation* close = make("close", false);
  auto* oc = root->AddComponent<DOE::DOEOpeningClosing>();
  oc->HasOnOpen = true;
  oc->HasOnClose = true;
  // Restarting, rather than playing on, runs the zoom from its beginning at every opening.
  oc->OnOpen.Add(open, "DOERestart", &DOE::DOEAnimation::DOERestart);
  oc->OnClose.Add(close, "DOERestart", &DOE::DOEAnimation::DOERestart);
}

// Does nothing without a registry, so the box templates are not installed either. Otherwise each
// dialog is built, entered in its field and then given its name.
void BuildSceneDialogs(SplashController* registry) {
  if (!registry) return;
  MessageBox* box = BuildMessageBox();
  registry->splashMessageBox = Engine::Ref(box);
  Bind(registry, SplashNames::SplashMessageBox, box);
  YesNoMessageBox* question = BuildYesNoMessageBox();
  registry->splashYesNoMessageBox = Engine::Ref(question);
  Bind(registry, SplashNames::SplashYesNoMessageBox, question);
  SplashCoinsShop* shop = BuildCoinsShop();
  registry->splashCoinsShop = Engine::Ref(shop);
  Bind(registry, SplashNames::SplashCoinShop, shop);
  SplashBase* update = BuildUpdateScreen();
  registry->splashUpdateScreen = Engine::Ref(update);
  Bind(registry, SplashNames::SplashUpdateScreen, update);
  UI::SplashSyncScreen* sync = BuildSyncScreen("SplashSyncScreen");
  // The registry's field holds the base type, so the reference is made as SplashBase explicitly.
  registry->splashSyncScreen = Engine::Ref<SplashBase>(sync);
  Bind(registry, SplashNames::SplashSyncScreen, sync);
  // The sync lock (SplashLockScreen, its texts and turning ring) is built by the scene's own
  // overlays (content/scenes/MenuScreens), one per scene.
  MessageBox::boxTemplate() = Template{"SplashMessageBox", [] { return &BuildMessageBox()->gameObject(); }};
  // Each use of the template runs the builder again and yields a new box, separate from the one in
  // the registry. The lambda captures nothing, so it does not depend on this scene's objects.
  YesNoMessageBox::boxTemplate() = Template{"SplashYesNoMessageBox", [] { return &BuildYesNoMessageBox()->gameObject(); }};
}

}  // namespace DH::Content
