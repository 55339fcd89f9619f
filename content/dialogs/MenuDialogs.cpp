/*
 * Builds the menu's dialogs as trees of scene objects and hands their components to the dialog
 * registry. A public builder calls one function per dialog; that function gets a shared frame
 * (root, backdrop, panel, header band), adds its own texts, icons and buttons, and stores them in
 * the dialog's fields. Most go through BuildMenuDialog, which keeps the work inside one build
 * batch and adds the animation last. Texts made with an empty string get no content here, while
 * key texts carry their localization key from the start. In a frame's local space a smaller z lies
 * nearer the viewer.
 */
#include "content/dialogs/MenuDialogs.h"

#include <algorithm>
#include <type_traits>

#include "content/dialogs/Dialogs.h"
#include "content/dialogs/ProgressionDialogs.h"
#include "content/lists/CardLists.h"
#include "content/parts/PartContent.h"
#include "content/parts/PilotContent.h"
#include "economy/data/PartData.h"
#include "content/scenes/Scenes.h"
#include "economy/offers/Gifts.h"
#include "economy/offers/OfferWindows.h"
#include "economy/offers/PackOffers.h"
#include "content/loot/LootContent.h"
#include "menu/StopAdsMessage.h"
#include "menu/HelpAndConsent.h"
#include "menu/RateMe.h"
#include "menu/SettingsPage.h"
#include "platform/engine.h"
#include "platform/localization.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "progression/modes/DailyChallengeOffer.h"
#include "progression/modes/NoDailyLivesMessage.h"
#include "progression/trophies/BigfootOffer.h"
#include "sync/coupons/SplashCouponReward.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/text/TextPresets.h"
#include "ui/widgets/Buttons.h"

namespace DH::Content {

using namespace Engine;

// The result is used as a local position under the camera, so the camera's z is subtracted to land
// on kDialogZ in the scene. With a camera at z -10 the local z is kDialogZ + 10, and adding the
// camera's -10 gives kDialogZ again. Without a camera the dialog has no such parent and kDialogZ
// is used as it stands. The camera's x and y are left out, so the dialog stays centred in its
// view.
Vector3 DialogPlace(Transform* camera) {
  return camera ? Vector3{0, 0, kDialogZ - camera->position().z} : Vector3{0, 0, kDialogZ};
}

// The body stands in this .cpp while the header only declares it, so another translation unit can
// link only against a T instantiated explicitly here, as is done below for NoDailyLivesMessage.
// Using it elsewhere with a new dialog type needs one more such line, or the link fails.
template <class T>
T* MakeMenuDialog(const std::string& name, SplashController::SplashNames id, Transform* camera, Vector2 panelPixels,
                  bool active, MenuDialogFrame& frame) {
  GameObject* root = MakeDialogRoot(name, active);
  // Passing false keeps the local transform instead of the world one, which suits the
  // camera-relative place that DialogPlace computes below.
  if (camera) root->transform().SetParent(camera, false);
  auto* dialog = root->AddComponent<T>();
  dialog->splashName = id;
  // The place has to be stored before moveSplashToDefPosition is called, since that call takes no
  // argument and the dialog has only this field to go by.
  dialog->positionOnScene = DialogPlace(camera);
  dialog->moveSplashToDefPosition();
  SpriteRenderer* fade = MakeSprite("Fade", &root->transform(), "dialog_fade", {0, 0, 0.9f}, Color{}, {64, 64});
  // One collider on the backdrop fills two roles: it is the dialog's menuCollider and also the
  // item the dialog listens to for taps. The backdrop hangs on the root, not on the content, so
  // the open and close animation leaves its size alone.
  auto* collider = fade->gameObject().AddComponent<UICollider>();
  dialog->fadeSlicedSprite = Ref(fade);
  dialog->menuCollider = Ref(collider);
  dialog->menuUIItem = Ref(collider);
  GameObject* content = CreateGameObject("Content", &root->transform());
  // The frame is filled before HeaderY is first used a few lines below, because HeaderY reads
  // frame.panel. With the default empty panel the header band would land at -0.95.
  frame.root = root;
  frame.content = &content->transform();
  frame.panel = panelPixels;
  // Sizes are in pixels and positions in units, with 50 pixels to a unit, so pixels / 100 is half
  // a panel's extent. A panel 520 high reaches from -5.2 to 5.2, its header band is centred at 5.2
  // - 0.95 = 4.25, and a close button sits half a unit inside the corner.
  MakeSprite("Panel", frame.content, "dialog_panel", {0, 0, 0.5f}, Color{}, panelPixels);
  MakeSprite("HeaderBack", frame.content, "dialog_header", {0, frame.HeaderY(), 0.4f}, Color{},
             {panelPixels.x - 60, 64});
  // The test is made at compile time, so a dialog type that has no btn_x field still compiles.
  // Such a type gets no close button from the frame and must make its own if it needs one.
  if constexpr (std::is_base_of_v<BaseWindow, T>)
    dialog->btn_x = Ref(MakeButton<UI::SimpleBtn>(
        "BtnX", frame.content, "btn_close", {panelPixels.x / 100.f - 0.5f, panelPixels.y / 100.f - 0.5f, 0.1f}, "X"));
  return dialog;
}
// The race scene's no-attempts window is framed as the menu's windows are.
template NoDailyLivesMessage* MakeMenuDialog<NoDailyLivesMessage>(const std::string&, SplashController::SplashNames,
                                                                  Transform*, Vector2, bool, MenuDialogFrame&);

namespace {

// A title on the header band, with its shadow.
::ShadowTextMesh* HeaderTitle(const MenuDialogFrame& f, float scale = 0.9f) {
  // The text starts empty because the dialog writes it. Inline styling is switched on before the
  // shadow is added, so the mesh is already set up when AddShadow receives it.
  TextMesh* t = MakeText("Title", f.content, "", {0, f.HeaderY(), 0.2f}, scale);
  t->SetInlineStyling(true);
  return AddShadow(t);
}

// A button whose label its dialog sets when it opens.
UI::SimpleBtn* DialogButton(const std::string& name, Transform* parent, const char* sprite, Vector3 pos) {
  // The empty label still creates a text mesh on the button, which callers fetch through
  // btnTextMesh when the dialog has to write a price or a caption into it.
  return MakeButton<UI::SimpleBtn>(name, parent, sprite, pos, "");
}

// Made inside one build batch, so each dialog wakes with its fields set, as a template would.
struct BuildBatch {
  // The pair is tied to a scope, so the batch is closed on every way out of a builder, including
  // an exception. BeginBuild and EndBuild must stay balanced on the one shared Runtime.
  BuildBatch() { Runtime::Get().BeginBuild(); }
  ~BuildBatch() { Runtime::Get().EndBuild(); }
};

// A menu dialog as each of these is made: inside one build batch, active on its frame, with the
// open and close animation on its content; `fill` places what is the dialog's own.
template <class T, class Fill>
T* BuildMenuDialog(const std::string& name, SplashNames id, Transform* camera, Vector2 panelPixels, Fill fill) {
  // Declared first and therefore destroyed last: EndBuild runs only after fill has set the fields
  // and the animation is in place. Moving it below MakeMenuDialog would let the component be added
  // outside the batch, before its references exist.
  BuildBatch batch;
  MenuDialogFrame f;
  T* dialog = MakeMenuDialog<T>(name, id, camera, panelPixels, true, f);
  fill(dialog, f);
  // The root carries the animation but the content is what it scales, so panel, texts and buttons
  // move together while the backdrop stays put. Pieces that fill puts directly on the root would
  // not take part.
  AddOpenCloseAnimation(f.root, &f.content->gameObject());
  return dialog;
}

// The title on the header band showing a localization key.
TextMesh* KeyTitle(const MenuDialogFrame& f, const std::string& key) {
  // Unlike HeaderTitle this gives a plain text without shadow or inline styling, for titles that
  // stay the same for the life of the dialog.
  return MakeKeyText("Title", f.content, key, {0, f.HeaderY(), 0.2f}, 0.9f);
}

// A sprite of a sheet by its name on a new object of the dialog.
SpriteRenderer* DialogIcon(const std::string& name, Transform* parent, const std::shared_ptr<SpriteCollection>& sheet,
                           const std::string& sprite, Vector3 pos) {
  // The sheet is dereferenced for the name lookup, so it must not be null. Where the picture is
  // known only later, callers use MakeSheetSprite with id -1 instead, which needs no name.
  return MakeSheetSprite(name, parent, sheet, SheetSpriteId(*sheet, sprite, "Content.BuildMenuDialogs"), pos);
}

// The buttons are made once from the list of languages available at build time, so a language that
// becomes available later does not appear until the picker is built again.
UI::SplashSwitchLanguage* BuildLanguagePicker(Transform* camera) {
  return BuildMenuDialog<UI::SplashSwitchLanguage>(
      "SplashSwitchLanguage", SplashNames::SplashSwitchLanguage, camera, {760, 520},
      [](UI::SplashSwitchLanguage* picker, const MenuDialogFrame& f) {
        picker->titleText = Ref(KeyTitle(f, "CHOOSE_LANGUAGE"));
        std::vector<LanguageCode> languages = Localization::AvailableLanguages();
        // With no language reported the picker would have a title and nothing to press, so English
        // is offered as the single choice.
        if (languages.empty()) languages = {LanguageCode::EN};
        float y = 1.0f;
        for (LanguageCode code : languages) {
          // The code's text serves twice, as the end of the button's object name and as the end of
          // its label key. Each language therefore needs a LANGUAGE_ key spelled exactly as
          // ToString spells its code.
          const std::string name = ToString(code);
          auto* b =
              MakeKeyButton<BtnSwitchLang>("BtnLang_" + name, f.content, "btn_green", {0, y, 0.1f}, "LANGUAGE_" + name);
          // Set inside the batch, so the button knows its language by the time it wakes.
          b->langCode = code;
          // Button centres run downwards in list order: 1.0, -0.9, -2.8 for three languages. The
          // panel is a fixed 520 pixels high with its lower edge at -5.2, so panel height and step
          // have to be weighed together with the number of languages.
          y -= 1.9f;
        }
      });
}

// The title and the info text are not stored in the dialog, because their keys settle what they
// show. Only the three buttons are handed over, since the dialog has to react to them.
UI::SplashHelp* BuildHelp(Transform* camera) {
  return BuildMenuDialog<UI::SplashHelp>(
      "SplashHelp", SplashNames::SplashHelp, camera, {720, 500}, [](UI::SplashHelp* help, const MenuDialogFrame& f) {
        KeyTitle(f, "TOOLTIP_HELP");
        MakeKeyText("Info", f.content, "HELP_INFO", {0, 2.0f, 0.2f}, 0.6f, 1200);
        help->btnFaq =
            Ref(MakeKeyButton<UI::SimpleBtn>("BtnFaq", f.content, "btn_yellow", {0, 0.2f, 0.1f}, "HELP_FAQ"));
        help->btnHelpshift = Ref(
            MakeKeyButton<UI::SimpleBtn>("BtnHelpshift", f.content, "btn_green", {0, -1.8f, 0.1f}, "HELP_CONTACT"));
        // This close button goes into the dialog's own btnClose field, placed by the same corner
        // rule as the frame's. For a 720 by 500 panel that is x 7.2 - 0.5 = 6.7 and y 5.0 - 0.5 =
        // 4.5.
        help->btnClose = Ref(MakeButton<UI::SimpleBtn>(
            "BtnClose", f.content, "btn_close", {f.panel.x / 100.f - 0.5f, f.panel.y / 100.f - 0.5f, 0.1f}, "X"));
      });
}

UI::RateMe* BuildRateMe(Transform* camera) {
  return BuildMenuDialog<UI::RateMe>(
      "SplashRateMe", SplashNames::SplashRateMe, camera, {760, 400}, [](UI::RateMe* rate, const MenuDialogFrame& f) {
        // The caption takes the header band's height in place of a key title, since what it says
        // depends on which question is being asked.
        rate->messageTextCaption = Ref(MakeText("Caption", f.content, "", {0, f.HeaderY(), 0.2f}, 0.9f));
        rate->messageText = Ref(MakeText("Message", f.content, "", {0, 0.9f, 0.2f}, 0.7f, 1200));
        // The answers of each question stand side by side, agreeing on the right.
        rate->btn_NeedImprovements = Ref(DialogButton("BtnNeedImprovements", f.content, "btn_yellow", {-3.0f, -1.6f, 0.1f}));
        rate->btn_Great = Ref(DialogButton("BtnGreat", f.content, "btn_green", {3.0f, -1.6f, 0.1f}));
        // This pair lies on exactly the same spots as the pair above, x -3.0 and 3.0 at y -1.6, so
        // only one pair may be shown at a time. All four are created active here; choosing between
        // them is left to the dialog.
        rate->btn_I_Do = Ref(DialogButton("BtnIDo", f.content, "btn_red", {-3.0f, -1.6f, 0.1f}));
        rate->btn_I_dont_mind = Ref(DialogButton("BtnIDontMind", f.content, "btn_green", {3.0f, -1.6f, 0.1f}));
      });
}

// The component is a SplashHelpshiftInfo but its id and its registry field are called
// SplashSupportInfo, so a search by one name misses the other.
UI::SplashHelpshiftInfo* BuildSupportInfo(Transform* camera) {
  auto* info = BuildMenuDialog<UI::SplashHelpshiftInfo>(
      "SplashHelpshiftInfo", SplashNames::SplashSupportInfo, camera, {720, 440},
      [](UI::SplashHelpshiftInfo* info, const MenuDialogFrame& f) {
        KeyTitle(f, "SUPPORT_INFO_TITLE");
        MakeKeyText("Info", f.content, "SUPPORT_INFO", {0, 1.0f, 0.2f}, 0.6f, 1200);
        info->btnOK = Ref(DialogButton("BtnOk", f.content, "btn_green", {0, -1.9f, 0.1f}));
      });
  // It waits hidden until the registry opens it.
  info->gameObject().SetActive(false);
  // By this point BuildMenuDialog has returned and its batch is closed, so the dialog has been
  // built active with its button set before it is hidden. Hiding it inside the fill would put that
  // ahead of the animation and the end of the batch.
  return info;
}

// All texts and labels start empty because the dialog writes them itself. Withdrawing stands on
// the left in red and keeping the consent on the right in green, with the policy button on its own
// lower down.
SplashWithdrawConsent* BuildWithdrawConsent(Transform* camera) {
  // Made active: its first frame hooks the backdrop and puts it away (its own start step).
  return BuildMenuDialog<SplashWithdrawConsent>(
      "SplashWithdrawConsent", SplashNames::SplashWithdrawConsent, camera, {820, 560},
      [](SplashWithdrawConsent* dialog, const MenuDialogFrame& f) {
        dialog->titleText = Ref(HeaderTitle(f));
        dialog->infoText1 = Ref(MakeText("Info1", f.content, "", {0, 2.55f, 0.2f}, 0.55f, 1400));
        dialog->infoText2 = Ref(MakeText("Info2", f.content, "", {0, 1.45f, 0.2f}, 0.55f, 1400));
        dialog->infoText3 = Ref(MakeText("Info3", f.content, "", {0, 0.45f, 0.2f}, 0.75f, 1400));
        dialog->yesBtn = Ref(DialogButton("BtnYes", f.content, "btn_red", {-3.0f, -1.4f, 0.1f}));
        dialog->noBtn = Ref(DialogButton("BtnNo", f.content, "btn_green", {3.0f, -1.4f, 0.1f}));
        dialog->policyBtn = Ref(DialogButton("BtnPolicy", f.content, "btn_yellow", {0, -3.6f, 0.1f}));
      });
}

// The accept switch: green when on, dark red when off, with its label on both.
UI::BtnOnOff* AcceptSwitch(Transform* parent, Vector3 pos) {
  // The collider, the press effect and the switch sit on one object, while the pictures and the
  // label are its children. Scaling that object on a press therefore carries the pictures and the
  // label along.
  GameObject* go = CreateGameObject("AcceptSwitch", parent);
  go->transform().SetLocalPosition(pos);
  auto* collider = go->AddComponent<UICollider>();
  collider->SetSize({5.2f, 1.68f, 0.1f});
  go->AddComponent<UI::PressScaleItem>();
  auto* btn = go->AddComponent<UI::BtnOnOff>();
  // Both pictures occupy the same place and are both created here; the switch holds a reference to
  // each so that it can show the one for its state.
  btn->btnFirstSpriteInspector = Ref(DialogIcon("On", &go->transform(), MenuSprites(), "switch_on", {0, 0, 0}));
  btn->btnSecondSpriteInspector = Ref(DialogIcon("Off", &go->transform(), MenuSprites(), "switch_off", {0, 0, 0}));
  btn->btnUIItemInspector = Ref(collider);
  TextMesh* label = MakeText("Label", &go->transform(), "", {0, 0, -0.1f}, 0.8f);
  // The label is kept to nine tenths of the switch's width: the collider is 5.2 units wide, which
  // is 260 pixels at 50 per unit, so the text fits into 234. The label's z of -0.1 puts it in
  // front of both pictures.
  label->SetFitWidth(0.9f * 260);
  btn->btnTextMeshInspector = Ref(label);
  return btn;
}

// Only the annotation has a fixed key. Title, message and button label are handed over empty for
// the dialog to write.
SplashADSMessage* BuildStopAdsVideo(Transform* camera) {
  return BuildMenuDialog<SplashADSMessage>(
      "SplashADSMessage", SplashNames::SplashADSMessage, camera, {700, 440},
      [](SplashADSMessage* dialog, const MenuDialogFrame& f) {
        dialog->titleText = Ref(MakeText("Title", f.content, "", {0, f.HeaderY(), 0.2f}, 0.9f));
        dialog->messageText = Ref(MakeText("Message", f.content, "", {0, 1.3f, 0.2f}, 0.65f, 1100));
        MakeKeyText("Annotation", f.content, "STOP_ADS_VIDEO_INFO", {0, 0.2f, 0.2f}, 0.55f, 1100);
        UI::SimpleBtn* watch = DialogButton("BtnWatchVideo", f.content, "btn_green", {0, -2.2f, 0.1f});
        dialog->btnWatchVideo = Ref(watch);
        // This refers to the button's own label, not to a separate text, so whatever the dialog
        // writes here appears on the button and moves with it.
        dialog->btnText = Ref(watch->btnTextMesh());
      });
}

// The trophy picture comes from the sheet that TrophySprites returns and is found by name, so
// renaming trophy_bigfoot in the sheet breaks the lookup. The picture never changes and is not
// stored in the offer.
BigfootOffer* BuildBigfootOffer(Transform* camera) {
  return BuildMenuDialog<BigfootOffer>(
      "BigfootOffer", SplashNames::BigfootOffer, camera, {720, 520}, [](BigfootOffer* offer, const MenuDialogFrame& f) {
        KeyTitle(f, "TROPHY_BIGFOOT");
        DialogIcon("TrophyIcon", f.content, TrophySprites(), "trophy_bigfoot", {0, 1.55f, 0.2f});
        offer->headerTextMesh = Ref(MakeText("Header", f.content, "", {0, -0.35f, 0.2f}, 0.6f, 1100));
        offer->progressTextMesh = Ref(AddShadow(MakeText("Progress", f.content, "", {0, -1.2f, 0.2f}, 0.65f)));
        offer->btn_open = Ref(DialogButton("BtnOpen", f.content, "btn_green", {0, -3.2f, 0.1f}));
      });
}

// The offer has two faces on one spot: a play button, or a lock with a countdown. The builder
// leaves it in the playable state.
DailyChallengeOffer* BuildDailyChallengeOffer(Transform* camera) {
  return BuildMenuDialog<DailyChallengeOffer>(
      "DailyChallengeOffer", SplashNames::DailyChallengeOffer, camera, {720, 460},
      [](DailyChallengeOffer* offer, const MenuDialogFrame& f) {
        KeyTitle(f, "Daily_challenge");
        offer->headerTextMesh = Ref(MakeText("Header", f.content, "", {0, 1.2f, 0.2f}, 0.65f, 1100));
        offer->btn_play = Ref(DialogButton("BtnPlay", f.content, "btn_green", {0, -1.8f, 0.1f}));
        // The lock with the time left stands where the play button would.
        SpriteRenderer* locked =
            DialogIcon("LockedBackground", f.content, MenuSprites(), "offer_locked_back", {0, -1.8f, 0.1f});
        offer->lockedBackground = Ref(locked);
        // The timer and the clock are children of the lock, so one SetActive on the lock shows or
        // hides all three. Their positions are relative to it, with z -0.1 to stand in front of
        // its picture.
        offer->timerTextMesh = Ref(MakeText("Timer", &locked->transform(), "", {0.4f, 0, -0.1f}, 0.8f));
        offer->timerSprite =
            Ref(DialogIcon("TimerIcon", &locked->transform(), MenuSprites(), "clock_icon", {-1.6f, 0, -0.1f}));
        locked->gameObject().SetActive(false);
      });
}

// Both texts are fixed keys, so the button is the only piece the offer needs to hold.
XmasEventOffer* BuildXmasEventOffer(Transform* camera) {
  return BuildMenuDialog<XmasEventOffer>(
      "XmasEventOffer", SplashNames::XmasEventOffer, camera, {720, 440},
      [](XmasEventOffer* offer, const MenuDialogFrame& f) {
        KeyTitle(f, "Page_XmasEvent");
        MakeKeyText("Info", f.content, "XMAS_INFO4", {0, 1.5f, 0.2f}, 0.75f, 1100);
        MakeKeyText("Info2", f.content, "XMAS2016_COLLECT_TOKENS_AND_GET_NEW_ITEMS", {0, 0.4f, 0.2f}, 0.6f, 1100);
        offer->btn_open = Ref(DialogButton("BtnOpen", f.content, "btn_green", {0, -2.0f, 0.1f}));
      });
}

XmasIsOverOffer* BuildXmasIsOverOffer(Transform* camera) {
  return BuildMenuDialog<XmasIsOverOffer>(
      "XmasIsOverOffer", SplashNames::XmasIsOverOffer, camera, {720, 460},
      [](XmasIsOverOffer* offer, const MenuDialogFrame& f) {
        offer->titleText = Ref(HeaderTitle(f));
        // For the 720 pixel panel this is 14.4 - 2.4 = 12 units. It is derived from the panel so
        // that the title's limit follows when the panel width is changed.
        offer->widthOfText = f.panel.x / 50.f - 2.4f;  // the header band less its rounded ends
        offer->infoText = Ref(MakeKeyText("Info", f.content, "XMAS2016_TOKENS_BECOME_COINS", {0, 1.5f, 0.2f}, 0.6f, 1100));
        offer->textContent = Ref(AddShadow(MakeText("Content", f.content, "", {0, 0.1f, 0.2f}, 1.1f)));
        offer->btn_ok = Ref(DialogButton("BtnOk", f.content, "btn_green", {0, -2.2f, 0.1f}));
      });
}

// The race scene uses this builder too, through BuildStopAdsOfferDialog, so a change of layout
// here shows in both scenes.
StopADSOffer* BuildStopAdsOffer(Transform* camera) {
  return BuildMenuDialog<StopADSOffer>(
      "StopADSOffer", SplashNames::StopADSOffer, camera, {720, 460}, [](StopADSOffer* offer, const MenuDialogFrame& f) {
        // The title and its icon are placed side by side at the height of their holder.
        Transform* holder = &CreateGameObject("TitleHolder", f.content)->transform();
        // The holder carries the header height and the depth, leaving the title and the icon at y
        // 0 and z 0 inside it. The offer can then shift either one sideways without knowing the
        // panel's size.
        holder->SetLocalPosition({0, f.HeaderY(), 0.2f});
        TextMesh* title = MakeText("Title", holder, "", {0, 0, 0}, 0.9f);
        title->SetInlineStyling(true);
        offer->titleText = Ref(AddShadow(title));
        offer->titleIcon = Ref(DialogIcon("TitleIcon", holder, MenuSprites(), "no_ads_icon", {1.6f, 0, 0}));
        DialogIcon("CrystalIcon", f.content, MenuSprites(), "crystal_icon", {0, 1.3f, 0.2f})
            ->transform().SetLocalScale({2.2f, 2.2f, 1});
        offer->annotationText = Ref(MakeText("Annotation", f.content, "", {0, -0.3f, 0.2f}, 0.7f, 1100));
        UI::SimpleBtn* buy = DialogButton("BtnBuy", f.content, "btn_green", {0, -2.2f, 0.1f});
        offer->btnBuy = Ref(buy);
        // The dialog gets the button and its label separately: the one to react to, the other to
        // write into.
        offer->btnText = Ref(buy->btnTextMesh());
      });
}

// The panel is wider than most offers' because two packs stand side by side, centred at x -3.2 and
// 3.2.
GetTokensOffer* BuildGetTokensOffer(Transform* camera) {
  return BuildMenuDialog<GetTokensOffer>(
      "GetTokensOffer", SplashNames::GetTokensOffer, camera, {820, 500},
      [](GetTokensOffer* offer, const MenuDialogFrame& f) {
        KeyTitle(f, "XMAS2016_GET_TOKENS");
        MakeKeyText("Info", f.content, "XMAS2016_COLLECT_TOKENS_AND_GET_NEW_ITEMS", {0, 2.1f, 0.2f}, 0.6f, 1300);
        // Each pack: its tokens above its buy button.
        auto pack = [&](const char* name, float x, const char* key, float iconScale) {
          // Both packs use the same token picture, so only its scale, 1.2 against 1.8, makes the
          // larger pack look larger. The name builds all three object names, for example
          // Add50TokensIcon, Add50TokensCount and BtnAdd50Tokens.
          DialogIcon(std::string(name) + "Icon", f.content, LootSprites(), "token", {x, 0.7f, 0.2f})
              ->transform().SetLocalScale({iconScale, iconScale, 1});
          AddShadow(MakeKeyText(std::string(name) + "Count", f.content, key, {x, -0.8f, 0.2f}, 0.75f, 600));
          return DialogButton(std::string("Btn") + name, f.content, "btn_green", {x, -2.4f, 0.1f});
        };
        offer->add50Tokens = Ref(pack("Add50Tokens", -3.2f, "XMAS2016_TOKENS_50", 1.2f));
        offer->add300Tokens = Ref(pack("Add300Tokens", 3.2f, "XMAS2016_TOKENS_300", 1.8f));
      });
}

// An item is shown by the picture it puts on the figure's most telling slot.
int EquipmentIcon(int equipmentId) {
  // Returns a sprite id meant for the HeroSprites sheet, or -1 for no picture. That covers three
  // cases: an unknown id, an entry holding a null pointer, and an item that fills none of the five
  // slots. The slots are tried in the order written and the first hit wins, so an item with both a
  // torso and a top picture shows the torso.
  auto& all = CoreDataShop::AllEquipComplect();
  auto it = all.find(equipmentId);
  if (it == all.end() || !it->second) return -1;
  const auto& slots = it->second->Parts;
  for (EquipmentElementType slot : {EquipmentElementType::hero_head, EquipmentElementType::hero_cockpit,
                                    EquipmentElementType::hero_torso, EquipmentElementType::hero_top,
                                    EquipmentElementType::hero_bottom})
    if (auto found = slots.find(slot); found != slots.end()) return found->second;
  return -1;
}

// One container of the coupon reward: a picture above its caption, hidden until filled.
GameObject* RewardContainer(const std::string& name, Transform* parent) {
  // The containers share one position, 0.6 above the panel's middle, so they overlap and the
  // dialog should show just the one that fits the reward. Children are placed relative to this, so
  // a picture at y 0.5 ends up at 1.1 on the panel.
  GameObject* c = CreateGameObject(name, parent);
  c->transform().SetLocalPosition({0, 0.6f, 0});
  c->SetActive(false);
  return c;
}

// Five containers are prepared, for spins, coins, a part, a pack and an equipment item, each with
// its own icon and text fields. The headline, the annotation and the close button are common to
// them.
SplashCouponReward* BuildCouponReward(Transform* camera) {
  return BuildMenuDialog<SplashCouponReward>(
      "SplashCouponReward", SplashNames::SplashCouponReward, camera, {720, 520},
      [](SplashCouponReward* d, const MenuDialogFrame& f) {
        d->headLabelMesh = Ref(HeaderTitle(f));
        d->annotationMesh = Ref(MakeText("Annotation", f.content, "", {0, -1.55f, 0.2f}, 0.5f, 1100));
        d->btnClose = Ref(DialogButton("BtnClose", f.content, "btn_green", {0, -3.2f, 0.1f}));

        GameObject* spins = RewardContainer("SpinsContainer", f.content);
        DialogIcon("SpinsIcon", &spins->transform(), MenuSprites(), "coupon_spin", {-1.4f, 0.5f, 0.2f});
        // AddShadow returns a wrapper around the text, but this field takes a plain text mesh, so
        // the wrapper's main mesh is stored.
        d->spinsCount = Ref(AddShadow(MakeText("SpinsCount", &spins->transform(), "", {0.6f, 0.5f, 0.2f}, 1.1f))->mainMesh.get());
        d->spinsText = Ref(MakeText("SpinsText", &spins->transform(), "", {0, -0.8f, 0.2f}, 0.65f, 900));
        d->spinsContainer = Ref(spins);

        GameObject* coins = RewardContainer("CoinsContainer", f.content);
        DialogIcon("CoinsIcon", &coins->transform(), MenuSprites(), "coin_icon", {0, 0.5f, 0.2f});
        d->coinsCount = Ref(AddShadow(MakeText("CoinsCount", &coins->transform(), "", {0, -0.6f, 0.2f}, 1.0f))->mainMesh.get());
        d->coinsContainer = Ref(coins);

        GameObject* part = RewardContainer("PartContainer", f.content);
        // The part is not known yet, so the picture starts with sprite -1 and showPartIcon fills
        // it in later. The equipment picture further down works the same way with its own sheet.
        d->partIcon = Ref(MakeSheetSprite("PartIcon", &part->transform(), PartContent::Sprites(), -1, {0, 0.5f, 0.2f}));
        d->partName = Ref(MakeText("PartName", &part->transform(), "", {0, -0.8f, 0.2f}, 0.65f, 1000));
        d->partContainer = Ref(part);

        GameObject* pack = RewardContainer("PackContainer", f.content);
        d->packIcon = Ref(DialogIcon("PackIcon", &pack->transform(), MenuSprites(), "coupon_starterpack", {0, 0.5f, 0.2f}));
        d->packName = Ref(MakeText("PackName", &pack->transform(), "", {0, -0.8f, 0.2f}, 0.65f, 1000));
        d->packContainer = Ref(pack);

        GameObject* equip = RewardContainer("EquipContainer", f.content);
        d->equipIcon = Ref(MakeSheetSprite("EquipIcon", &equip->transform(), HeroSprites(), -1, {0, 0.5f, 0.2f}));
        d->equipName = Ref(MakeText("EquipName", &equip->transform(), "", {0, -0.8f, 0.2f}, 0.65f, 1000));
        d->equipContainer = Ref(equip);

        // The dialog holds only a part type or an item id; these two functions turn it into a
        // sheet and a sprite. They capture nothing, so they can be called long after this builder
        // has returned. A part without content data gets -1 instead of a null access.
        d->showPartIcon = [](SpriteRenderer& icon, CoreDataShop::PartType type) {
          const PartKindData* kind = PartContent::Find(type);
          icon.SetSprite(PartContent::Sprites(), kind ? kind->spriteId : -1);
        };
        // An item is shown by the picture it puts on the figure's most telling slot.
        d->showEquipIcon = [](SpriteRenderer& icon, int equipmentId) { icon.SetSprite(HeroSprites(), EquipmentIcon(equipmentId)); };
      });
}


// The parts of a pack in a row across the panel, each on a light slot and scaled to fit it.
void PackRow(Transform* parent, const std::vector<CoreDataShop::PartType>& parts, float y) {
  // The row has at most 15 units to share: up to ten parts keep the full step of 1.5, while twelve
  // get 15 / 12 = 1.25. Taking at least 1 as the count avoids a division by zero for an empty
  // pack, for which the loop then makes nothing.
  const float step = std::min(1.5f, 15.f / static_cast<float>(std::max<size_t>(parts.size(), 1)));
  // The row is centred on x 0. With twelve parts x0 is -1.25 * 11 / 2 = -6.875 and the last part
  // lands on 6.875. A slot takes nine tenths of a step, here 1.125, which leaves a gap between
  // neighbours.
  const float x0 = -step * (static_cast<float>(parts.size()) - 1) / 2, slot = step * 0.9f;
  const auto sheet = PartContent::Sprites();
  for (size_t i = 0; i < parts.size(); ++i) {
    const Vector3 at{x0 + step * static_cast<float>(i), y, 0.2f};
    // The slot's z of 0.25 puts it just behind the part's picture at 0.2.
    SpriteRenderer* back = DialogIcon("PackSlot", parent, MenuSprites(), "card_icon", {at.x, at.y, 0.25f});
    back->SetColor(Color{1, 1, 1, 0.3f});
    // The divisor is the width in units that the slot picture is taken to have at scale 1, so a
    // slot of 1.35 gives a scale of about 0.70. It must follow if the card_icon art changes size.
    back->transform().SetLocalScale({slot / 1.92f, slot / 1.92f, 1});
    const PartKindData* kind = PartContent::Find(parts[i]);
    const int id = kind ? kind->spriteId : -1;
    SpriteRenderer* icon = MakeSheetSprite("PackPart", parent, sheet, id, at);
    // A missing sheet or an unknown sprite is tolerated: the size then falls back to 1 unit and
    // the slot stays in the row without upsetting the others' places.
    const SpriteDefinition* art = sheet ? sheet->Get(id) : nullptr;
    const float ppu = sheet ? sheet->pixelsPerUnit() : 50.f;
    const float size = art ? std::max(art->width, art->height) / ppu : 1.f;
    // The longer side is fitted to four fifths of the slot, which keeps the proportions. A picture
    // of 100 by 60 pixels at 50 per unit is 2 units long, so in a slot of 1.35 its scale is 1.08 /
    // 2 = 0.54. Art of zero size keeps scale 1 instead of dividing by zero.
    const float k = size > 0 ? slot * 0.8f / size : 1.f;
    icon->transform().SetLocalScale({k, k, 1});
  }
}

// The two buy buttons of a pack: the parts only on the left, brought to their top level on the right.
void PackButtons(Transform* parent, Ref<UI::SimpleBtn>& without, Ref<::ShadowTextMesh>& withoutPrice,
                 Ref<UI::SimpleBtn>& with, Ref<::ShadowTextMesh>& withPrice) {
  // The results go out through references to the dialog's own fields, because the two pack dialogs
  // are separate types that both need this layout. The parameter order matters: the two halves
  // have the same types, so swapping them would compile and put each price on the wrong button.
  MakeKeyText("WithoutCaption", parent, "PACK_WITHOUT_UPGRADES", {-3.2f, -1.5f, 0.2f}, 0.5f, 600);
  MakeKeyText("WithCaption", parent, "PACK_WITH_UPGRADES", {3.2f, -1.5f, 0.2f}, 0.5f, 600);
  UI::SimpleBtn* a = DialogButton("BtnBuyWithoutUpgrade", parent, "btn_green", {-3.2f, -2.9f, 0.1f});
  UI::SimpleBtn* b = DialogButton("BtnBuyWithUpgrade", parent, "btn_yellow", {3.2f, -2.9f, 0.1f});
  without = Ref(a);
  with = Ref(b);
  // The price is the button's own label with a shadow added, not a second text beside it.
  withoutPrice = Ref(AddShadow(a->btnTextMesh()));
  withPrice = Ref(AddShadow(b->btnTextMesh()));
}

SplashStarterPack* BuildStarterPack(Transform* camera) {
  return BuildMenuDialog<SplashStarterPack>(
      "SplashStarterPack", SplashNames::SplashStarterPack, camera, {900, 560},
      [](SplashStarterPack* d, const MenuDialogFrame& f) {
        // What the pack's own animation scales in and out: everything but the backdrop.
        Transform* c = &CreateGameObject("PackContent", f.content)->transform();
        // The parts, texts, buttons and close button of this pack hang on this inner object, while
        // the panel, header band and title hang on the frame's content. Scaling the inner object
        // therefore leaves those three as they are, whereas the shared open and close animation
        // moves both groups.
        d->contentTransform = Ref(c);
        KeyTitle(f, "Starter_pack");
        // The row is laid out once from the list as it stands at build time. A pack whose parts
        // change later has to be built again to show them.
        PackRow(c, CoreDataShop::PartsForStarterPack(), 2.3f);
        d->fiftyPercentFreeTextMesh = Ref(AddShadow(MakeKeyText("FiftyPercent", c, "PACK_FIFTY_PERCENT_FREE", {0, 0.9f, 0.2f}, 0.6f, 1300)));
        d->timerTextMesh = Ref(AddShadow(MakeText("Timer", c, "", {0, 0.0f, 0.2f}, 0.8f)));
        PackButtons(c, d->buyButtonWithoutUpgrade, d->priceWithoutUpgradeTextMesh, d->buyButtonWithUpgrade,
                    d->priceWithUpgradeTextMesh);
        // Placed on the inner object at the panel's corner, 9.0 - 0.5 = 8.5 by 5.6 - 0.5 = 5.1.
        // The inner object is never offset here, so the frame's coordinates hold for it too.
        d->closeBtn = Ref(MakeButton<UI::SimpleBtn>(
            "BtnClose", c, "btn_close", {f.panel.x / 100.f - 0.5f, f.panel.y / 100.f - 0.5f, 0.1f}, "X"));
      });
}

// Differs from the starter pack in having no timer, no discount line and no inner object: its
// pieces go straight onto the frame's content.
SplashCarbonPack* BuildCarbonPack(Transform* camera) {
  return BuildMenuDialog<SplashCarbonPack>(
      "SplashCarbonPack", SplashNames::SplashCarbonPack, camera, {900, 520},
      [](SplashCarbonPack* d, const MenuDialogFrame& f) {
        KeyTitle(f, "Carbon_pack");
        PackRow(f.content, CoreDataShop::PartsForCarbonPack(), 1.6f);
        PackButtons(f.content, d->buyButtonWithoutUpgrade, d->priceWithoutUpgradeTextMesh, d->buyButtonWithUpgrade,
                    d->priceWithUpgradeTextMesh);
        d->btnClose = Ref(MakeButton<UI::SimpleBtn>(
            "BtnClose", f.content, "btn_close", {f.panel.x / 100.f - 0.5f, f.panel.y / 100.f - 0.5f, 0.1f}, "X"));
      });
}

// One dialog serves several kinds of gift, so the picture starts without a sprite and showIcon
// picks the sheet for each gift.
SplashGift* BuildGiftCards(Transform* camera) {
  return BuildMenuDialog<SplashGift>(
      "SplashGift", SplashNames::SplashGift, camera, {640, 520}, [](SplashGift* d, const MenuDialogFrame& f) {
        d->titleText = Ref(HeaderTitle(f));
        // The title may take 640 / 50 - 2.4 = 10.4 units, the same allowance for the band's ends
        // as in the Christmas dialog above.
        d->titleTextWidth = f.panel.x / 50.f - 2.4f;
        d->partIcon = Ref(MakeSheetSprite("GiftIcon", f.content, PartContent::Sprites(), -1, {0, 0.9f, 0.2f}));
        d->countText = Ref(AddShadow(MakeText("Count", f.content, "", {0, -0.8f, 0.2f}, 1.0f)));
        d->okBtn = Ref(DialogButton("BtnOk", f.content, "btn_green", {0, -3.0f, 0.1f}));
        // A part shows its picture, an item the picture it puts on the figure, a currency its coin.
        d->showIcon = [](SpriteRenderer& icon, const SplashGift::Gift& g) {
          // The gift's spriteId means something different for each type: a PartType value for a
          // part, an equipment id for an item, and a real sprite id in LootSprites for the rest. A
          // new gift type falls into the last case unless it gets its own branch.
          switch (g.type) {
            case SplashGift::Type::Part: {
              const PartKindData* kind = PartContent::Find(static_cast<CoreDataShop::PartType>(g.spriteId));
              icon.SetSprite(PartContent::Sprites(), kind ? kind->spriteId : -1);
              break;
            }
            case SplashGift::Type::Equipment: icon.SetSprite(HeroSprites(), EquipmentIcon(g.spriteId)); break;
            default: icon.SetSprite(LootSprites(), g.spriteId); break;
          }
        };
      });
}

// The icon is given by its number in the loot sheet, not by name, so reordering that sheet changes
// the picture without any lookup failing. The button's label is a fixed key, while the other texts
// are left for the dialog to write.
SplashGiveGift* BuildEventGift(Transform* camera) {
  return BuildMenuDialog<SplashGiveGift>(
      "SplashGiveGift", SplashNames::SplashGiveGift, camera, {720, 520}, [](SplashGiveGift* d, const MenuDialogFrame& f) {
        d->headLabelMesh = Ref(HeaderTitle(f));
        d->messageText = Ref(MakeText("Message", f.content, "", {0, 2.0f, 0.2f}, 0.6f, 1100));
        d->giftIcon = Ref(MakeSheetSprite("GiftIcon", f.content, LootSprites(), 108, {0, 0.4f, 0.2f}));
        d->moneyText = Ref(MakeText("Money", f.content, "", {0, -0.9f, 0.2f}, 0.9f));
        d->btnTakeIt = Ref(MakeKeyButton<UI::SimpleBtn>("BtnTakeIt", f.content, "btn_green", {0, -3.0f, 0.1f}, "Take_it"));
      });
}

}  // namespace

SplashPrivacy* BuildPrivacyDialog(Transform* camera) {
  // Made hidden: the boot screen shows it while it asks for the consent.
  BuildBatch batch;
  // This builder does by hand what BuildMenuDialog does, because it needs the root inactive and
  // adds no open and close animation. The dialog is returned to the caller instead of being put in
  // a registry.
  MenuDialogFrame f;
  auto* dialog = MakeMenuDialog<SplashPrivacy>("SplashPrivacy", SplashNames::SplashPrivacy, camera, {900, 500}, false, f);
  dialog->titleText = Ref(HeaderTitle(f));
  dialog->infoText1 = Ref(MakeText("Info1", f.content, "", {0, 2.7f, 0.2f}, 0.6f, 1500));
  dialog->infoText2 = Ref(MakeText("Info2", f.content, "", {0, 1.55f, 0.2f}, 0.55f, 1500));
  dialog->acceptButton = Ref(AcceptSwitch(f.content, {0, 0.15f, 0.1f}));
  dialog->policyBtn = Ref(DialogButton("BtnPolicy", f.content, "btn_yellow", {-3.0f, -2.6f, 0.1f}));
  // The button starts with the btn_off picture, unlike the green confirm buttons of the other
  // dialogs, to match a consent that has not been given yet.
  dialog->okBtn = Ref(DialogButton("BtnOk", f.content, "btn_off", {3.0f, -2.6f, 0.1f}));
  return dialog;
}

// The dialog is built even when there is no registry; it then exists in the scene without being
// reachable through one.
void BuildStopAdsOfferDialog(SplashController* registry, Transform* camera) {
  StopADSOffer* offer = BuildStopAdsOffer(camera);
  if (registry) registry->stopADSOffer = Ref<SplashBase>(offer);
}

// Fills the same two fields as BuildMenuDialogs does. Calling both on one registry would build
// each pack twice and leave the registry pointing at the later pair.
void BuildPackOfferDialogs(SplashController* registry, Transform* camera) {
  SplashStarterPack* starterPack = BuildStarterPack(camera);
  SplashCarbonPack* carbonPack = BuildCarbonPack(camera);
  if (!registry) return;
  registry->splashStarterPack = Ref<SplashBase>(starterPack);
  registry->splashCarbonPack = Ref<SplashBase>(carbonPack);
}

// Every dialog is built in its own batch and none depends on another, so their order here is free.
// A new dialog needs two entries, one that builds it and one that binds it below; without the
// second it exists but the registry cannot open it. A second call makes a second full set and
// rebinds the fields to it.
void BuildMenuDialogs(SplashController* registry, Transform* menuCamera) {
  UI::SplashSwitchLanguage* picker = BuildLanguagePicker(menuCamera);
  UI::SplashHelp* help = BuildHelp(menuCamera);
  SplashWithdrawConsent* withdraw = BuildWithdrawConsent(menuCamera);
  UI::RateMe* rateMe = BuildRateMe(menuCamera);
  UI::SplashHelpshiftInfo* supportInfo = BuildSupportInfo(menuCamera);
  SplashADSMessage* stopAds = BuildStopAdsVideo(menuCamera);
  BigfootOffer* bigfoot = BuildBigfootOffer(menuCamera);
  DailyChallengeOffer* daily = BuildDailyChallengeOffer(menuCamera);
  XmasEventOffer* xmas = BuildXmasEventOffer(menuCamera);
  SplashCouponReward* couponReward = BuildCouponReward(menuCamera);
  XmasIsOverOffer* xmasIsOver = BuildXmasIsOverOffer(menuCamera);
  SplashGift* giftCards = BuildGiftCards(menuCamera);
  SplashStarterPack* starterPack = BuildStarterPack(menuCamera);
  SplashCarbonPack* carbonPack = BuildCarbonPack(menuCamera);
  SplashGiveGift* eventGift = BuildEventGift(menuCamera);
  StopADSOffer* stopAdsOffer = BuildStopAdsOffer(menuCamera);
  GetTokensOffer* getTokens = BuildGetTokensOffer(menuCamera);
  // The check comes after the building, so without a registry the dialogs still stand under the
  // camera, only unbound.
  if (!registry) return;
  // The registry's fields hold the common base, so each pointer is converted as it is stored. A
  // dialog type must therefore derive from SplashBase to be bound here.
  registry->splashSwitchLanguage = Ref<SplashBase>(picker);
  registry->splashHelp = Ref<SplashBase>(help);
  registry->splashWithdrawConsent = Ref<SplashBase>(withdraw);
  registry->splashRateMe = Ref<SplashBase>(rateMe);
  registry->splashSupportInfo = Ref<SplashBase>(supportInfo);
  registry->splashADSMessage = Ref<SplashBase>(stopAds);
  registry->bigfootOffer = Ref<SplashBase>(bigfoot);
  registry->dailyChallengeOffer = Ref<SplashBase>(daily);
  registry->xmasEventOffer = Ref<SplashBase>(xmas);
  registry->splashCouponReward = Ref<SplashBase>(couponReward);
  registry->xmasIsOverOffer = Ref<SplashBase>(xmasIsOver);
  registry->splashGift = Ref<SplashBase>(giftCards);
  registry->splashStarterPack = Ref<SplashBase>(starterPack);
  registry->splashCarbonPack = Ref<SplashBase>(carbonPack);
  registry->splashGiveGift = Ref<SplashBase>(eventGift);
  registry->stopADSOffer = Ref<SplashBase>(stopAdsOffer);
  registry->getTokensOffer = Ref<SplashBase>(getTokens);
}

}  // namespace DH::Content
