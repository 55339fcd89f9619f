/*
 * Builds the two dialogs of the race scene in code: a root with the dialog component, a dimming
 * backdrop beside a Content object, and under Content the panel, texts and buttons. As each piece
 * is made, a reference to it goes into a field of the dialog component, which is how the component
 * reaches its parts later. The small helpers at the top make the positioned objects, shadowed
 * labels, sprites and backdrop that both builders share. Each builder finishes by binding its
 * dialog into the registry, if one was given, and returns the component.
 */
#include "content/dialogs/RaceDialogs.h"

#include "content/dialogs/Dialogs.h"
#include "content/scenes/RaceScreen.h"
#include "content/scenes/Scenes.h"
#include "gameplay/levelend/CheckpointLevelEnd.h"
#include "gameplay/levelend/SplashLevelEnded.h"
#include "gameplay/levelend/SplashPause.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/text/TextPresets.h"
#include "ui/widgets/Bars.h"
#include "ui/widgets/Buttons.h"

namespace DH::Content {

using namespace Engine;

namespace {

// The position is relative to the parent, so moving a group moves its contents: the ring sits at y
// -0.2 and its count at y 0, which puts the count at -0.2 in the panel.
GameObject* RaceBlock(const std::string& name, Transform* parent, Vector3 local) {
  GameObject* go = CreateGameObject(name, parent);
  go->transform().SetLocalPosition(local);
  return go;
}

// The shadow goes on the same object as the text and points back at it through mainMesh. t is
// dereferenced at once, so it must not be null. Translation is off because the labels passed here
// start as plain text ("10" or empty), not as text keys.
ShadowTextMesh* RaceShadowed(TextMesh* t) {
  auto* shadow = t->gameObject().AddComponent<ShadowTextMesh>();
  shadow->mainMesh = Engine::Ref(t);
  shadow->needToTranslate = false;
  return shadow;
}

// The object's name and the picture's name are separate because one picture serves several roles:
// "record_flag" is both the best distance mark and the new record mark, and "arrow" is the video
// icon. The scale also applies to whatever is later attached under the object.
SpriteRenderer* RaceRaceArt(const std::string& name, Transform* parent, const char* sprite, Vector3 local,
                        Vector3 scale = {1, 1, 1}) {
  auto sprites = RaceSprites();
  GameObject* go = RaceBlock(name, parent, local);
  go->transform().SetLocalScale(scale);
  auto* s = go->AddComponent<SpriteRenderer>();
  s->SetSprite(sprites, sprites->GetSpriteIdByName(sprite));
  return s;
}

// The backdrop that dims the race and catches taps.
SpriteRenderer* RaceBackdrop(SplashBase* dialog, Transform* root) {
  // Depth 0.9 puts the fade behind the panels at 0.5, as smaller z values are used for what lies
  // in front. One collider fills both menuCollider and menuUIItem, so the two fields name the same
  // touch area; giving either its own collider would split them.
  SpriteRenderer* fade = MakeSprite("Fade", root, "dialog_fade", {0, 0, 0.9f}, Color{}, {64, 64});
  auto* collider = fade->gameObject().AddComponent<UICollider>();
  dialog->fadeSlicedSprite = Engine::Ref(fade);
  dialog->menuCollider = Engine::Ref(collider);
  dialog->menuUIItem = Engine::Ref(collider);
  return fade;
}

// The continue panel: its own backing, the ring with the count in it, the pay and video buttons
// and the skip control under them.
CheckpointLevelEnd* RaceBuildContinuePanel(Transform* parent) {
  // It lies in the dialog's panel under the header and the hint line (which end at 3.0 and 2.05
  // from the middle), so the outcome stays readable while the count runs.
  GameObject* go = RaceBlock("CheckpointLevelEnd", parent, {0, 0, -0.3f});
  Transform* pt = &go->transform();
  // The backing is centred below the panel's origin because the contents are not symmetric: they
  // run from the title at 1.5 down to the skip button at -3.9, whose middle is -1.2.
  MakeSprite("Back", pt, "dialog_panel", {0, -1.225f, 0.1f}, Color::FromRGBA(0x1E4C85FF), {640, 322});
  MakeKeyText("Title", pt, "CONTINUE_FROM_CHECKPOINT", {0, 1.5f, 0}, 0.7f, 860);
  auto* panel = go->AddComponent<CheckpointLevelEnd>();
  GameObject* ring = RaceBlock("Ring", pt, {0, -0.2f, 0});
  RaceRaceArt("RingBack", &ring->transform(), "ring_back", {0, 0, 0.02f}, {0.8f, 0.8f, 1});
  SpriteRenderer* bar = RaceRaceArt("RingBar", &ring->transform(), "ring_bar", {0, 0, 0.01f}, {0.8f, 0.8f, 1});
  // The bar component sits on the front ring's own object, so it works on that sprite and leaves
  // the ring behind it whole. Depths 0.02, 0.01 and -0.02 stack back ring, bar and count in that
  // order.
  panel->circleBar = Engine::Ref(bar->gameObject().AddComponent<UI::CircleBar>());
  panel->counterText = Engine::Ref(RaceShadowed(MakeText("Count", &ring->transform(), "10", {0, 0, -0.02f}, 1.2f)));
  GameObject* buttons = RaceBlock("Buttons", pt, {0, -2.35f, 0});
  // The crystals and video buttons are built at the same spot with empty captions. Nothing here
  // moves or hides either, so their captions and which of them shows must be settled through the
  // panel's fields.
  panel->crystalsButton = Engine::Ref(MakeButton<UI::SimpleBtn>("BtnCrystals", &buttons->transform(), "btn_green", {0, 0, -0.02f}, ""));
  auto* video = MakeButton<UI::SimpleBtn>("BtnVideo", &buttons->transform(), "btn_yellow", {0, 0, -0.02f}, "");
  panel->adButton = Engine::Ref(video);
  // The shadow is added to the label that MakeButton made for the video button, so adButtonText
  // drives the button's own caption and not a second text over it.
  panel->adButtonText = Engine::Ref(RaceShadowed(video->btnTextMeshInspector.get()));
  SpriteRenderer* icon = RaceRaceArt("VideoIcon", &video->transform(), "arrow", {-1.6f, 0, -0.06f}, {0.5f, 0.5f, 1});
  panel->adButtonTextIcon = Engine::Ref(icon);
  auto* skip = MakeButton<UI::SimpleBtn>("BtnSkip", pt, "btn_round_off", {0, -3.9f, -0.02f}, "");
  skip->btnTextMeshInspector->SetTextKey("SKIP");
  skip->transform().SetLocalScale({0.62f, 0.62f, 1});
  // The panel listens to the skip button through its collider, not through the button component.
  // This relies on MakeButton putting a UICollider on the button's own object.
  panel->item = Engine::Ref(skip->gameObject().GetComponent<UICollider>());
  // The panel starts switched off, so the outcome is what shows until something activates this
  // object.
  go->SetActive(false);
  return panel;
}

// One banner of our other games: its picture in a light frame, a small scene drawn from shapes,
// the game's name and a play tag. The second banner's picture is chosen when the dialog opens
// (sprite 2 of the banner table), so it starts as the first one's and its scene is laid over it.
UICollider* PauseBanner(Transform* parent, const std::string& name, Vector3 local, const char* picture,
                        SpriteRenderer** pictureOut) {
  auto sprites = SpriteTable("banners", "Art/banner_sprites", "Content.BuildPauseDialog");
  GameObject* go = RaceBlock(name, parent, local);
  Transform* bt = &go->transform();
  auto art = [&](const char* sprite, Vector3 at, float rotation = 0) {
    GameObject* o = RaceBlock(sprite, bt, at);
    o->transform().SetLocalRotation(rotation);
    auto* s = o->AddComponent<SpriteRenderer>();
    s->SetSprite(sprites, sprites->GetSpriteIdByName(sprite));
    return s;
  };
  art("banner_frame", {0, 0, 0.04f});
  SpriteRenderer* back = art(picture, {0, 0, 0.03f});
  if (pictureOut) *pictureOut = back;
  // pictureOut does two jobs: it hands back the picture's renderer and it selects the variant.
  // Null gives the rover scene with the name CROSS_PROMO_GAME_1; a pointer gives the rocket scene
  // with CROSS_PROMO_GAME_2. Asking for the first banner's renderer would therefore also change
  // its scene and name.
  const bool first = pictureOut == nullptr;
  if (first) {
    // A delivery rover on a sunny dune.
    art("banner_sun", {-2.15f, 0.6f, 0.02f});
    art("banner_ground", {-1.45f, -0.75f, 0.02f});
    art("banner_box", {-1.4f, -0.2f, 0.015f});
    art("banner_window", {-1.05f, 0.2f, 0.016f});
    art("banner_wheel", {-1.85f, -0.5f, 0.01f});
    art("banner_wheel", {-0.95f, -0.5f, 0.01f});
  } else {
    // A ringed planet, stars and a rocket.
    for (Vector3 at : {Vector3{-2.4f, 0.75f, 0.02f}, Vector3{-0.55f, 0.85f, 0.02f}, Vector3{-2.25f, -0.8f, 0.02f},
                       Vector3{-0.45f, -0.7f, 0.02f}})
      art("banner_star", at);
    art("banner_planet", {-1.5f, -0.05f, 0.015f});
    art("banner_planet_ring", {-1.5f, -0.05f, 0.01f}, -12);
    art("banner_rocket", {-0.55f, 0.2f, 0.01f}, -35);
    // The flame's 145 is the rocket's -35 plus 180, so it points the opposite way, and its place
    // is the rocket's shifted by (-0.25, -0.4), towards the tail. Turning or moving the rocket
    // means changing both. Depth 0.012 keeps it just behind the rocket at 0.01.
    art("banner_flame", {-0.8f, -0.2f, 0.012f}, 145);
  }
  MakeKeyText("Name", bt, first ? "CROSS_PROMO_GAME_1" : "CROSS_PROMO_GAME_2", {1.25f, 0.4f, 0}, 0.5f, 150);
  SpriteRenderer* tag = art("banner_play", {1.25f, -0.6f, 0.01f});
  TextMesh* play = MakeKeyText("Play", &tag->transform(), "CROSS_PROMO_PLAY", {0, 0, -0.01f}, 0.45f);
  play->SetColor(Color::FromRGBA(0x3A2A10FF));
  auto* touch = go->AddComponent<UICollider>();
  // The whole banner is one touch area, play tag included. With centres at x -3 and 3 and a width
  // of 5.4, the two areas span -5.7 to -0.3 and 0.3 to 5.7, which leaves a gap of 0.6; widening
  // them past 6 would make them overlap.
  touch->SetSize({5.4f, 2.4f, 0.1f});
  return touch;
}

}  // namespace

// The registry may be null: the dialog is then still built and returned, but not bound anywhere,
// so the caller has to keep the pointer.
SplashLevelEnded* BuildLevelEndedDialog(SplashController* registry) {
  GameObject* root = MakeDialogRoot("SplashLevelEnded", false);
  auto* dialog = root->AddComponent<SplashLevelEnded>();
  dialog->splashName = SplashNames::SplashLevelEnded;
  dialog->positionOnScene = {0, 0, kDialogZ};
  Transform* rt = &root->transform();
  // A tap anywhere closes the dialog once it has shown itself.
  RaceBackdrop(dialog, rt);
  GameObject* content = CreateGameObject("Content", rt);
  Transform* ct = &content->transform();
  MakeSprite("Panel", ct, "dialog_panel", {0, 0, 0.5f}, Color{}, {760, 460});

  GameObject* upper = RaceBlock("UpperCenterAnchor", ct, {0, 0, 0});
  dialog->upperCenterAnchor = Engine::Ref(upper);
  GameObject* header = RaceBlock("Header", &upper->transform(), {0, 3.65f, 0.3f});
  MakeSprite("HeaderBack", &header->transform(), "dialog_header", {0, 0, 0.1f}, Color{}, {700, 64});
  dialog->headerSprite = Engine::Ref(header);
  dialog->headerText = Engine::Ref(MakeText("HeaderText", &header->transform(), "", {0, 0, -0.1f}, 1.0f));
  // The hint hangs on Content and not on the upper anchor, so shifting that anchor moves the
  // header but leaves the hint where it is.
  dialog->hintText = Engine::Ref(MakeText("Hint", ct, "", {0, 2.3f, 0.2f}, 0.7f, 700));

  // The result: the distance with the best mark, or the time with the difference to the record.
  GameObject* distance = RaceBlock("DistanceContainer", ct, {0, 0.9f, 0.2f});
  dialog->distanceContaner = Engine::Ref(distance);
  dialog->distanceText = Engine::Ref(MakeText("DistanceText", &distance->transform(), "", {0, 0, 0}, 1.6f));
  dialog->bestDistanceIcon = Engine::Ref(&RaceRaceArt("BestDistanceIcon", &distance->transform(), "record_flag", {3.6f, 0.1f, 0})->gameObject());
  // The time block has the same position as the distance block, and both are left active here, so
  // the dialog has to hide the one that does not fit the kind of race.
  GameObject* time = RaceBlock("TimeContainer", ct, {0, 0.9f, 0.2f});
  dialog->timeContaner = Engine::Ref(time);
  dialog->timeText = Engine::Ref(MakeText("TimeText", &time->transform(), "", {0, 0.25f, 0}, 1.1f));
  dialog->deltaTimeText = Engine::Ref(MakeText("DeltaTimeText", &time->transform(), "", {0, -0.75f, 0}, 0.8f));
  // The field takes the object and not its renderer, so the mark can be switched on and off as a
  // whole; the best distance mark is bound the same way.
  dialog->newRecordIcon = Engine::Ref(&RaceRaceArt("NewRecordIcon", &time->transform(), "record_flag", {3.2f, -0.7f, 0})->gameObject());

  GameObject* reward = RaceBlock("RewardContainer", ct, {0, -0.8f, 0.2f});
  dialog->rewardCointainer = Engine::Ref(reward);
  dialog->rewardText = Engine::Ref(MakeText("RewardText", &reward->transform(), "", {0, 0, 0}, 1.0f));

  // Left: restart; right: the video offer; below: the hint that a tap goes on.
  GameObject* left = RaceBlock("MiddleLeftAnchorOffset", ct, {-4.6f, -2.6f, 0.1f});
  dialog->middleLeftAnchorOffset = Engine::Ref(left);
  dialog->restartButton = Engine::Ref(MakeKeyButton<UI::SimpleBtn>("BtnRestart", &left->transform(), "btn_red", {0, 0, 0}, "BTN_RESTART"));
  GameObject* right = RaceBlock("MiddleRightAnchorOffset", ct, {4.6f, -2.6f, 0.1f});
  dialog->middleRightAnchorOffset = Engine::Ref(right);
  // The offer's text and its button share this container, so switching off one object removes the
  // whole offer.
  GameObject* ad = RaceBlock("AdButtonContainer", &right->transform(), {0, 0, 0});
  dialog->adButtonContainer = Engine::Ref(ad);
  dialog->adText = Engine::Ref(MakeText("AdText", &ad->transform(), "", {0, 1.3f, 0}, 0.55f, 300));
  auto* adBtn = MakeButton<UI::SimpleBtn>("BtnVideo", &ad->transform(), "btn_yellow", {0, 0, 0}, "");
  dialog->adButton = Engine::Ref(adBtn);
  dialog->adButtonText = adBtn->btnTextMeshInspector;
  dialog->adButtonTextIcon = Engine::Ref(RaceRaceArt("VideoIcon", &adBtn->transform(), "arrow", {-1.6f, 0, -0.06f}, {0.5f, 0.5f, 1}));
  GameObject* lower = RaceBlock("LowerCenterAnchor", ct, {0, -3.6f, 0.2f});
  dialog->lowerCenterAnchor = Engine::Ref(lower);
  dialog->tapPrompt = Engine::Ref(&MakeText("TapToGoOn", &lower->transform(), TextPresets::Get("TAP_TO_CONTINUE"), {0, 0, 0}, 0.6f)->gameObject());
  // An empty object that is switched off: the field gets something valid to point at, and nothing
  // is drawn.
  GameObject* share = RaceBlock("ShareVideoContainer", ct, {0, -5, 0.2f});
  share->SetActive(false);
  dialog->shareVideoContainer = Engine::Ref(share);

  dialog->checkpointLevelEnd = Engine::Ref(RaceBuildContinuePanel(ct));
  if (registry) registry->splashLevelEnded = Engine::Ref(dialog);
  return dialog;
}

UI::SplashPause* BuildPauseDialog(SplashController* registry) {
  GameObject* root = MakeDialogRoot("SplashPause", false);
  auto* dialog = root->AddComponent<UI::SplashPause>();
  dialog->splashName = SplashNames::SplashPause;
  dialog->positionOnScene = {0, 0, kDialogZ};
  Transform* rt = &root->transform();
  RaceBackdrop(dialog, rt);
  GameObject* content = CreateGameObject("Content", rt);
  Transform* ct = &content->transform();
  MakeSprite("Panel", ct, "dialog_panel", {0, 0, 0.5f}, Color{}, {620, 560});
  MakeSprite("HeaderBack", ct, "dialog_header", {0, 4.6f, 0.4f}, Color{}, {560, 64});
  MakeKeyText("Header", ct, "PAUSE", {0, 4.6f, 0.2f}, 1.0f);
  // The three buttons step down by 1.9: 3.0, 1.1 and -0.8. A fourth at -2.7 would run into the
  // heading at -2.35.
  dialog->btnResume = Engine::Ref(MakeKeyButton<UI::SimpleBtn>("BtnResume", ct, "btn_green", {0, 3.0f, 0.1f}, "BTN_RESUME"));
  dialog->btnRestart = Engine::Ref(MakeKeyButton<UI::SimpleBtn>("BtnRestart", ct, "btn_yellow", {0, 1.1f, 0.1f}, "BTN_RESTART"));
  dialog->btnMainMenu = Engine::Ref(MakeKeyButton<UI::SimpleBtn>("BtnMainMenu", ct, "btn_red", {0, -0.8f, 0.1f}, "BTN_MENU"));
  // The heading over the two banners of our other games.
  dialog->headLabelTextMesh = Engine::Ref(RaceShadowed(MakeText("OurGames", ct, "", {0, -2.35f, 0.2f}, 0.6f)));
  // Filled in by the second PauseBanner call, so the reference to it may be taken only after that
  // call.
  SpriteRenderer* bottomPicture = nullptr;
  dialog->topBanner = Engine::Ref(PauseBanner(ct, "TopBanner", {-3.0f, -4.05f, 0.2f}, "banner_top", nullptr));
  // Despite the names, the banners lie side by side at the same height: the top one on the left,
  // the bottom one on the right.
  dialog->bottomBanner = Engine::Ref(PauseBanner(ct, "BottomBanner", {3.0f, -4.05f, 0.2f}, "banner_top", &bottomPicture));
  dialog->bottomBannerSprite = Engine::Ref(bottomPicture);
  // The animation receives Content apart from the root; the backdrop is a sibling of Content, not
  // part of it.
  AddOpenCloseAnimation(root, content);
  if (registry) registry->splashPause = Engine::Ref<SplashBase>(dialog);
  return dialog;
}

}  // namespace DH::Content
