/*
 * Builds the race interface, the parallax background and the race camera rig as trees of objects
 * in code, and connects their parts. Small helpers make sprites, labels, dials and buttons under
 * nodes pinned to screen corners; BuildRaceScreen then adds the gauge and button components and
 * hands them those parts through Ref, so the components find nothing by name. Pictures come from
 * sprite tables that are loaded once and shared through a registry. A GlobalCam, such as the one
 * BuildRaceCameraRig makes, has to exist before BuildRaceScreen runs, because the battery pointer
 * takes its camera from it.
 */
#include "content/scenes/RaceScreen.h"

#include <algorithm>
#include <cmath>

#include "content/scenes/LevelScenes.h"
#include "content/scenes/MinimapContent.h"
#include "content/scenes/Scenes.h"
#include "ui/util/CameraConfig.h"
#include "ui/widgets/CameraAnchor.h"
#include "ui/util/CameraController.h"
#include "gameplay/camera/GlobalCam.h"
#include "vehicle/car/CarController.h"
#include "gameplay/hud/BatteryIndicator.h"
#include "gameplay/hud/Instruments.h"
#include "gameplay/level/BackgroundLoader.h"
#include "gameplay/level/BackgroundParallax.h"
#include "gameplay/ui/FlipBooble.h"
#include "gameplay/ui/MessageBooble.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/text.h"
#include "ui/presets/Presets.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/text/TextPresets.h"
#include "ui/anim/DOEGroupAnimators.h"
#include "ui/widgets/Bars.h"

namespace DH::Content {

using namespace Engine;
using A = DHCameraAnchor::Anchor;

// The registry is asked by `name` alone, so a second call with the same name and another file gets
// the table loaded first. The result is not null, even when loading fails.
std::shared_ptr<SpriteCollection> LoadSpriteTable(const std::string& file, const std::string& name) {
  if (auto c = SpriteCollection::Find(name)) return c;
  std::shared_ptr<SpriteCollection> c;
  if (auto text = Resources::LoadText("Art/" + file)) c = SpriteCollection::FromJson(*text, name);
  // Reached both when the file has no text and when its JSON gives no table.
  if (!c) {
    Log::Error("Content.LoadSpriteTable : the sprite table Art/" + file + " could not be read");
    // The empty table is registered like a good one, so later calls find it and the error is
    // logged once instead of on each use.
    c = std::make_shared<SpriteCollection>(name);
  }
  SpriteCollection::Register(c);
  return c;
}

std::shared_ptr<SpriteCollection> RaceSprites() { return LoadSpriteTable("race_sprites", "race"); }
std::shared_ptr<SpriteCollection> FxSprites() { return LoadSpriteTable("fx_sprites", "fx"); }

namespace {

GameObject* Node(const std::string& name, Transform* parent, Vector3 local = {}) {
  GameObject* go = CreateGameObject(name, parent);
  go->transform().SetLocalPosition(local);
  return go;
}

// An object pinned to an anchor of the interface camera's view; its children are placed from it.
Transform* Pinned(const std::string& name, Transform* parent, A anchor, float z) {
  GameObject* go = Node(name, parent, {0, 0, z});
  auto* pin = go->AddComponent<DHCameraAnchor>();
  pin->anchor = anchor;
  pin->position = {0, 0, z};
  return &go->transform();
}

// Without a table the race sprites are used. An unknown sprite name still gives an object with a
// renderer, so callers can use the result unchecked; the log names the missing sprite.
SpriteRenderer* Art(const std::string& name, Transform* parent, const char* sprite, Vector3 local, float rotation = 0,
                    const std::shared_ptr<SpriteCollection>& table = nullptr) {
  auto sprites = table ? table : RaceSprites();
  GameObject* go = Node(name, parent, local);
  go->transform().SetLocalRotation(rotation);
  auto* s = go->AddComponent<SpriteRenderer>();
  const int id = sprites->GetSpriteIdByName(sprite);
  if (id < 0) Log::Warning(std::string("Content.BuildRaceScreen : no sprite named ") + sprite);
  s->SetSprite(sprites, id);
  return s;
}

// Returns the shadow component, not the text under it, because the gauges write their values
// through that. Translation is off here, since numbers and units are shown as given; Caption
// switches it on again.
ShadowTextMesh* RaceLabel(const std::string& name, Transform* parent, const std::string& text, Vector3 local, float scale,
                      Anchor anchor = Anchor::MiddleCenter) {
  TextMesh* t = MakeText(name, parent, text, local, scale);
  t->SetAnchor(anchor);
  auto* shadow = t->gameObject().AddComponent<ShadowTextMesh>();
  shadow->mainMesh = Engine::Ref(t);
  shadow->needToTranslate = false;
  return shadow;
}

// A caption in the player's language: the text of a localization key, following language switches.
void Caption(const std::string& name, Transform* parent, const std::string& key, Vector3 local, float scale) {
  // The text is looked up once here so that the label has its words from the start; the key stored
  // below serves later language switches.
  ShadowTextMesh* t = RaceLabel(name, parent, TextPresets::Get(key), local, scale);
  t->keyValue = key;
  t->needToTranslate = true;
}

// An arc of a ring on a dial: clockwise from `begin` degrees (0 straight up) over `length`.
void Arc(const std::string& name, Transform* parent, const char* sprite, float begin, float length, float z) {
  // The arc's centre is the dial's centre, and an arc may run past 360: begin 225 with length 270
  // ends at 495, which is 135, leaving a gap of 90 degrees at the bottom.
  SpriteRenderer* s = Art(name, parent, sprite, {0, 0, z});
  auto* bar = s->gameObject().AddComponent<UI::CircleBar>();
  bar->SetAngleBegin(begin);
  bar->SetAngleLength(length);
}

// The two objects a gauge turns together. They are separate because the shadow sits slightly off
// the needle and deeper.
struct Needle {
  GameObject* needle;
  GameObject* shadow;
};

// A dial face with its rim, and a needle (pointing up at rotation 0) with its shadow; the needle
// turns on `pivot` when given (a scale turned against the dial), else on the dial.
Needle DialFace(Transform* dial, float z, Transform* pivot = nullptr) {
  // A larger z lies further back. From back to front: face, rim, the coloured arcs that callers
  // add at about 0.03, needle shadow, needle, hub. The hub thus covers the needle's root, and
  // labels at -0.04 stay above everything here.
  Art("Face", dial, "dial_face", {0, 0, z + 0.05f});
  Art("Rim", dial, "dial_rim", {0, 0, z + 0.04f});
  Art("Hub", dial, "dial_hub", {0, 0, z - 0.03f});
  // Only the needle and its shadow hang on the pivot, so its rotation adds to theirs while face,
  // rim and hub keep still.
  Transform* turn = pivot ? pivot : dial;
  SpriteRenderer* shadow = Art("NeedleShadow", turn, "needle_shadow", {0.06f, -0.06f, z + 0.01f});
  // Anchored at the bottom middle, the sprite turns about its foot; with a centred anchor it would
  // spin about its own middle.
  shadow->SetAnchor(Anchor::LowerCenter);
  SpriteRenderer* needle = Art("Needle", turn, "needle", {0, 0, z - 0.02f});
  needle->SetAnchor(Anchor::LowerCenter);
  return {&needle->gameObject(), &shadow->gameObject()};
}

// A driving pad: a touch area with its picture and arrow.
UICollider* Pad(const std::string& name, Transform* parent, Vector3 local, float arrowRotation) {
  GameObject* go = Node(name, parent, local);
  Art("Rim", &go->transform(), "pedal_rim", {0, 0, 0.02f});
  Art("Pad", &go->transform(), "pedal", {0, 0, 0.01f});
  Art("Arrow", &go->transform(), "arrow", {0, 0, 0}, arrowRotation);
  auto* touch = go->AddComponent<UICollider>();
  touch->SetSize({3.2f, 3.0f, 0.1f});
  return touch;
}

UICollider* RoundButton(const std::string& name, Transform* parent, Vector3 local, SpriteRenderer*& picture,
                        const std::shared_ptr<SpriteCollection>& table, const char* sprite, const std::string& text) {
  // `text` is a localization key, not the words shown. The picture goes back through the reference
  // parameter so that the caller can hand it on, as is done for the jet button.
  GameObject* go = Node(name, parent, local);
  picture = Art("Picture", &go->transform(), sprite, {0, 0, 0.01f}, 0, table);
  Caption("Label", &go->transform(), text, {0, 0, -0.01f}, 0.55f);
  auto* touch = go->AddComponent<UICollider>();
  touch->SetSize({2.2f, 2.2f, 0.1f});
  return touch;
}

// Keeps the dials' row between the corner panels on narrow screens: the row is scaled down when
// the screen is too narrow for it beside the distance panel (left) and the pause button (right).
class DialRowFit : public Component {
 public:
  float halfWidth = 7.6f;     // the row's half width at scale 1, interface units
  float cornerWidth = 3.9f;   // the wider corner's reach from its edge (the distance panel)

 protected:
  void LateUpdate() override {
    // The room on one side of the screen's middle. At a width of 20 it is 10 - 3.9 = 6.1, giving a
    // scale of 6.1 / 7.6, about 0.8. From a width of 23 the row keeps full size; below 15.4 the
    // scale stays at 0.5 and the row no longer shrinks to fit.
    const float room = CameraConfig::ScreenWidthPerUnits() / 2 - cornerWidth;
    const float scale = std::clamp(room / halfWidth, 0.5f, 1.f);
    // The scale is uniform, so comparing x is enough; the tolerance avoids writing the transform
    // in frames where nothing changed.
    if (std::fabs(transform().localScale().x - scale) > 1e-4f) transform().SetLocalScale(scale);
  }
};

}  // namespace

// `raceScreen` and `controllerHost` must be given. `pauseButton` and `recordMessage` may be null
// and are then skipped; otherwise they are moved under this screen's corners. The returned
// controller lives on `controllerHost`.
CarController* BuildRaceScreen(GameObject* raceScreen, GameObject* controllerHost, GameObject* pauseButton,
                               GameObject* recordMessage) {
  // Called for its side effect: it registers the "fx" table, so that the table can be found by
  // name later.
  FxSprites();
  Transform* screen = &raceScreen->transform();
  // Children are placed from their corner, so those at a right edge need a negative x and those at
  // the top a negative y to lie inside the view.
  Transform* lowerLeft = Pinned("LowerLeft", screen, A::LowerLeft, -1);
  Transform* lowerRight = Pinned("LowerRight", screen, A::LowerRight, -1);
  Transform* upperLeft = Pinned("UpperLeft", screen, A::UpperLeft, -1);
  Transform* upperRight = Pinned("UpperRight", screen, A::UpperRight, -1);
  Transform* upperCenter = Pinned("UpperCenter", screen, A::UpperCenter, -1);
  // The scale applies to the whole node, so the reward pop-ups hung under it shrink together with
  // the dials.
  upperCenter->gameObject().AddComponent<DialRowFit>();

  // --- the driving buttons ---
  auto* controller = controllerHost->AddComponent<CarController>();
  // The forward pad lies behind the other buttons: its touch area reaches up the whole screen.
  UICollider* forward = Pad("BtnForward", lowerRight, {-2.1f, 1.9f, 0.1f}, -90);
  UICollider* back = Pad("BtnBack", lowerLeft, {2.1f, 1.9f, 0}, 90);
  SpriteRenderer* turboPicture = nullptr;
  SpriteRenderer* jetPicture = nullptr;
  UICollider* turbo = RoundButton("BtnTurbo", lowerRight, {-2.1f, 4.9f, -0.1f}, turboPicture, nullptr, "btn_turbo", "HUD_TURBO");
  UICollider* jet = RoundButton("BtnJet", lowerRight, {-4.7f, 1.6f, -0.1f}, jetPicture,
                                LoadSpriteTable("jet_sprites", "jet"), "jet_normal", "HUD_JET");
  controller->BtnForward = Ref(forward);
  controller->btnForwardCollider = Ref(forward);
  controller->BtnBack = Ref(back);
  controller->BtnTurbo = Ref(turbo);
  controller->BtnJet = Ref(jet);
  controller->BtnJetSprite = Ref(jetPicture);

  // --- the dials ---
  Transform* speed = &Node("Speedometr", upperCenter, {0, -1.75f, 0})->transform();
  // The scale runs from 225 through the top to 135. The red arc covers 90 to 135, its last 45 of
  // 270 degrees, which is the top sixth.
  Arc("Scale", speed, "dial_scale", 225, 270, 0.03f);
  Arc("Red", speed, "dial_red", 90, 45, 0.025f);
  Needle sn = DialFace(speed, 0);
  RaceLabel("Unit", speed, "km/h", {0, -0.85f, -0.04f}, 0.4f);
  RaceLabel("Zero", speed, "0", {-0.95f, -0.55f, -0.04f}, 0.35f);
  RaceLabel("Top", speed, "120", {0.9f, -0.55f, -0.04f}, 0.35f);
  auto* speedometr = speed->gameObject().AddComponent<Speedometr>();
  speedometr->needleTransform = Ref(sn.needle);
  speedometr->needleShadowTransform = Ref(sn.shadow);

  Transform* battery = &Node("Battarymeter", upperCenter, {-3.7f, -1.5f, 0})->transform();
  battery->SetLocalScale(0.8f);
  // The needle's pivot is turned so that the scale (empty at 0, full 105 degrees clockwise) is
  // centred at the top.
  Arc("Scale", battery, "dial_green", 307.5f, 105, 0.03f);
  // The red part starts at the empty end and takes 21 of the 105 degrees, the lowest fifth of the
  // charge.
  Arc("Red", battery, "dial_red", 307.5f, 21, 0.025f);
  Transform* batteryPivot = &Node("Pivot", battery, {0, 0, 0})->transform();
  // A positive angle turns counterclockwise, so a needle at rotation 0 points 52.5 degrees left of
  // the top, where the arc begins (360 - 52.5 = 307.5). Turned 105 degrees clockwise it ends 52.5
  // right of the top. Change this angle and the arcs' start together.
  batteryPivot->SetLocalRotation(52.5f);
  Needle bn = DialFace(battery, 0, batteryPivot);
  Art("Icon", battery, "battery_icon", {0, -0.55f, -0.04f});
  SpriteRenderer* lamp = Art("Lamp", battery, "lamp", {0.75f, -0.85f, -0.05f});
  SpriteRenderer* empty = Art("EnergyLow", battery, "energy_low", {0, -1.15f, -0.06f});
  // A child of the warning sprite, so the words move with it and vanish when its object is
  // switched off.
  Caption("Text", &empty->transform(), "HUD_EMPTY", {0, 0, -0.01f}, 0.4f);
  auto* battarymeter = battery->gameObject().AddComponent<Battarymeter>();
  battarymeter->needleTransform = Ref(bn.needle);
  battarymeter->needleShadowTransform = Ref(bn.shadow);
  battarymeter->lampSprite = Ref(lamp);
  battarymeter->energyLowSprite = Ref(empty);

  Transform* volt = &Node("Voltmeter", upperCenter, {3.7f, -1.5f, 0})->transform();
  volt->SetLocalScale(0.8f);
  // From 250 to 470, that is 110: the scale reaches 110 degrees to each side of the top, so it
  // needs no turned pivot.
  Arc("Scale", volt, "dial_scale", 250, 220, 0.03f);
  Needle vn = DialFace(volt, 0);
  Caption("Unit", volt, "HUD_POWER", {0, -0.8f, -0.04f}, 0.33f);
  auto* voltmeter = volt->gameObject().AddComponent<Voltmeter>();
  voltmeter->needleTransform = Ref(vn.needle);
  voltmeter->needleShadowTransform = Ref(vn.shadow);

  // --- tilt and altitude ---
  Transform* tilt = &Node("TiltSensor", upperCenter, {-6.3f, -1.2f, 0})->transform();
  Art("Face", tilt, "tilt_face", {0, 0, 0.05f});
  SpriteRenderer* tiltNeedle = Art("Needle", tilt, "tilt_needle", {0, 0, 0});
  ShadowTextMesh* tiltText = RaceLabel("Angle", tilt, "0", {0, -1.1f, -0.02f}, 0.45f);
  auto* tiltSensor = tilt->gameObject().AddComponent<TiltSensor>();
  tiltSensor->needleTransform = Ref(&tiltNeedle->gameObject());
  tiltSensor->tiltMesh = Ref(tiltText);

  Transform* altitude = &Node("Altimeter", upperCenter, {6.2f, -1.2f, 0})->transform();
  Art("Back", altitude, "panel", {0, 0, 0.05f})->SetScale({1.9f, 1.3f, 1});
  Caption("Caption", altitude, "HUD_ALTITUDE", {0, 0.3f, -0.01f}, 0.35f);
  ShadowTextMesh* altitudeText = RaceLabel("Value", altitude, "0", {0, -0.2f, -0.01f}, 0.55f);
  auto* altimeter = altitude->gameObject().AddComponent<Altimeter>();
  altimeter->altitudeMesh = Ref(altitudeText);

  // --- distance, record and time ---
  Transform* distance = &Node("Distance", upperLeft, {0.4f, -0.8f, 0})->transform();
  Art("Back", distance, "panel", {1.7f, -0.75f, 0.05f})->SetScale({3.2f, 2.4f, 1});
  // Right-aligned just before the unit, which is left-aligned at 2.45: more digits grow to the
  // left and do not run into the "m".
  ShadowTextMesh* meters = RaceLabel("OdometrReal", distance, "0", {2.3f, 0, -0.01f}, 1.0f, Anchor::MiddleRight);
  auto* odometer = meters->gameObject().AddComponent<OdometrReal>();
  odometer->textMesh = Ref(meters);
  RaceLabel("Unit", distance, "m", {2.45f, -0.1f, -0.01f}, 0.6f, Anchor::MiddleLeft);
  ShadowTextMesh* record = RaceLabel("OdometrRecord", distance, "", {0.1f, -0.75f, -0.01f}, 0.5f, Anchor::MiddleLeft);
  auto* best = record->gameObject().AddComponent<OdometrRecord>();
  best->textMesh = Ref(record);
  ShadowTextMesh* clock = RaceLabel("StopwatchReal", distance, "", {0.1f, -1.3f, -0.01f}, 0.5f, Anchor::MiddleLeft);
  auto* stopwatch = clock->gameObject().AddComponent<StopwatchReal>();
  stopwatch->textMesh = Ref(clock);

  // --- the reward pop-ups ---
  auto coins = RaceSprites();
  // The three pop-ups stand 0.9 apart, at -4.1, -5.0 and -5.9, so that they can show at the same
  // time without covering each other.
  GameObject* flight = Node("FlightTimeBooble", upperCenter, {0, -4.1f, 0});
  TextMesh* flightText = MakeText("Text", &flight->transform(), "", {0, 0, -0.01f}, 0.8f);
  SpriteRenderer* flightCoin = Art("Coin", &flight->transform(), "coin", {2, 0, -0.01f});
  auto* flightBooble = flight->AddComponent<FlightTimeBooble>();
  flightBooble->textMesh = Ref(flightText);
  flightBooble->coinsIcon = Ref(flightCoin);
  flightBooble->coinsIconTr = Ref(&flightCoin->gameObject());
  GameObject* flip = Node("FlipBooble", upperCenter, {0, -5.0f, 0});
  TextMesh* flipText = MakeText("Text", &flip->transform(), "", {0, 0, -0.01f}, 0.8f);
  SpriteRenderer* flipCoin = Art("Coin", &flip->transform(), "coin", {2, 0, -0.01f});
  auto* flipBooble = flip->AddComponent<FlipBooble>();
  flipBooble->textMesh = Ref(flipText);
  flipBooble->coinsIcon = Ref(flipCoin);
  flipBooble->coinsIconTr = Ref(&flipCoin->gameObject());
  GameObject* level = Node("NewLevelBooble", upperCenter, {0, -5.9f, 0});
  auto* newLevel = level->AddComponent<NewLevelBooble>();
  TextMesh* levelText = MakeText("Text", &level->transform(), "", {0, 0, -0.01f}, 0.8f);
  // Only the text's object is switched off. The object with the component stays active, so the
  // component can still run and bring the text back.
  levelText->gameObject().SetActive(false);
  newLevel->textMesh = Ref(levelText);
  // --- the battery pointer, at the right edge ---
  {
    Transform* middleRight = Pinned("MiddleRight", screen, A::MiddleRight, -1);
    GameObject* pointer = Node("BatteryIndicator", middleRight, {-1.5f, 0, 0});
    Art("Back", &pointer->transform(), "panel", {-0.25f, 0, 0.05f})->SetScale({2.3f, 1.5f, 1});
    Art("Battery", &pointer->transform(), "battery_icon", {-0.45f, 0.3f, -0.01f})->SetScale({1.3f, 1.3f, 1});
    ShadowTextMesh* ahead = RaceLabel("MetresAhead", &pointer->transform(), "", {-0.45f, -0.32f, -0.01f}, 0.45f);
    ahead->ShadowMesh();  // made now, so that the fade takes it along
    SpriteRenderer* arrow = Art("Pointer", &pointer->transform(), "pointer", {0.75f, 0, -0.01f}, -90);
    auto* battery = pointer->AddComponent<BatteryIndicator>();
    battery->textMesh = Ref(ahead);
    battery->indicator = Ref(arrow);
    // Without a GlobalCam the pointer is still built, but no camera is assigned to it here.
    if (GlobalCam* cam = FindObjectOfType<GlobalCam>(true)) battery->planetCamera = cam->planetCamera;
    // Added last: it fades every sprite and text of the pointer, the distance's shadow included.
    auto* fade = pointer->AddComponent<::DOEFade>();
    fade->endValue = 0;
    // Taken from the indicator's own constant, so that the fade and the indicator's timing cannot
    // drift apart.
    fade->duration = BatteryIndicator::ANIMATION_DURATION;
    battery->fade = Ref(fade);
  }

  if (recordMessage) {
    // Under the distance it is a record of, clear of the dials and the pop-ups under them.
    recordMessage->transform().SetParent(upperLeft, false);
    recordMessage->transform().SetLocalPosition({0.3f, -3.7f, 0});
    if (auto* booble = recordMessage->GetComponent<MessageBooble>())
      if (TextMesh* t = booble->textMesh.get()) {
        // The text's own x and y offset is dropped so that its left edge starts at the message's
        // position; z is kept to preserve its depth. Anchored left, a long message grows into the
        // screen rather than past the left edge.
        t->transform().SetLocalPosition({0, 0, t->transform().localPosition().z});
        t->SetAnchor(Anchor::MiddleLeft);
        t->SetScale({0.8f, 0.8f, 1});
      }
  }
  BuildMinimap(upperRight);
  if (pauseButton) {
    pauseButton->transform().SetParent(upperRight, false);
    pauseButton->transform().SetLocalPosition({-1.0f, -1.0f, 0});
  }
  return controller;
}

// --- the background ---------------------------------------------------------------------------------
BackgroundLoader* BuildRaceBackground(int layer) {
  GameObject* bg = CreateGameObject("Background");
  bg->transform().SetLocalPosition({0, 0, 20});
  Transform* root = &bg->transform();
  auto* parallax = bg->AddComponent<BackgroundParallax>();
  auto* loader = bg->AddComponent<BackgroundLoader>();
  loader->bgParallax = Ref(parallax);
  SpriteRenderer* sky = MakeSprite("Sky", root, "sky", {0, 0, 5});
  // The extra 40 units put 20 beyond each side of the screen, so the sky's edges stay out of view
  // when the picture shifts. The screen size is read once, when the background is built.
  sky->SetDimensions({CameraConfig::ScreenWidth() + 40, CameraConfig::ScreenHeight() + 40});
  loader->skySlicedSprite = Ref(sky);
  loader->skyObjectSprite = Ref(MakeSprite("SkyObject", root, "sun", {8, 4, 4}));
  // Three middle layers, far to near: each a tile (copied into a row of nine) with a second,
  // larger hill riding on it; the nearer the layer, the faster and the more it moves with height.
  struct LayerSpec {
    const char* name;
    float y, z, speed, altitude, hillX;
  };
  const LayerSpec layers[] = {{"Md3", -3.4f, 3, 0.04f, 1.0f, 3.5f},
                              {"Md2", -4.7f, 2.5f, 0.1f, 2.0f, -2.5f},
                              {"Md1", -6.0f, 2, 0.2f, 3.5f, 4.0f}};
  std::vector<SpriteRenderer*> tiles, hills;
  for (const LayerSpec& l : layers) {
    GameObject* layerObject = CreateGameObject(std::string(l.name) + "Layer", root);
    layerObject->transform().SetLocalPosition({0, 0, 0});
    SpriteRenderer* tile = MakeSprite(l.name, &layerObject->transform(), "dune", {0, l.y, l.z});
    // Placed from its tile, not from the layer, so it follows the tile; its slightly larger z puts
    // it just behind.
    SpriteRenderer* hill = MakeSprite(std::string(l.name) + "Sliced", &tile->transform(), "dune", {l.hillX, 0.4f, 0.05f});
    tiles.push_back(tile);
    hills.push_back(hill);
    // These lists run in parallel: index 0 is Md3, 1 is Md2 and 2 is Md1 in each. A new layer has
    // to add to all five, or the speeds and heights go to the wrong layer.
    parallax->layersTransform.push_back(Ref(layerObject));
    parallax->TiledSprites.push_back(Ref(tile));
    parallax->SlicedSprites.push_back(Ref(hill));
    parallax->layersSpeedCoeff.push_back(l.speed);
    parallax->layersAltitudeCoeff.push_back(l.altitude);
  }
  // Added after the loop so that the hills keep indices 0 to 2, matching their tiles; the sky at
  // index 3 has no entry in the other lists.
  parallax->SlicedSprites.push_back(Ref(sky));
  // The indices follow the order of the `layers` table, so reordering it would give the loader the
  // wrong sprites.
  loader->md3Sprite = Ref(tiles[0]);
  loader->md3SlicedSprite = Ref(hills[0]);
  loader->md2Sprite = Ref(tiles[1]);
  loader->md2SlicedSprite = Ref(hills[1]);
  loader->md1Sprite = Ref(tiles[2]);
  loader->md1SlicedSprite = Ref(hills[2]);
  // A std::function, because the lambda calls itself by name. It holds a reference to itself,
  // which is valid only while this function runs, so it must not be stored.
  std::function<void(GameObject*)> deep = [&deep, layer](GameObject* go) {
    go->SetLayer(layer);
    for (Transform* c : go->transform().children()) deep(&c->gameObject());
  };
  // Runs last, so that it reaches each object made above; children added afterwards do not get the
  // layer from here.
  deep(bg);
  return loader;
}

void BuildRaceCameraRig(Camera* planetCamera) {
  GameObject* rig = CreateGameObject("RaceCameraRig");
  rig->AddComponent<GlobalCam>()->planetCamera = Ref(planetCamera);
  rig->AddComponent<CameraShot>();
}

}  // namespace DH::Content
