#include "content/scenes/Scenes.h"

#include "content/scenes/MiniGamesScreens.h"

#include "content/audio/AudioContent.h"
#include "content/dialogs/DevMenuDialog.h"
#include "content/dialogs/Dialogs.h"
#include "content/dialogs/MenuDialogs.h"
#include "content/scenes/ChallengeScreens.h"
#include "content/dialogs/ProgressionDialogs.h"
#include "content/dialogs/RaceDialogs.h"
#include "content/dialogs/ShopDialogs.h"
#include "content/dialogs/StatisticsDialog.h"
#include "content/lists/TrophyList.h"
#include "content/parts/PartContent.h"
#include "content/scenes/BuildScreen.h"
#include "content/scenes/LevelScenes.h"
#include "content/scenes/MenuPages.h"
#include "content/scenes/MenuScreens.h"
#include "content/scenes/RaceScreen.h"
#include "core/boot/Boot.h"
#include "core/boot/SceneSwitcher.h"
#include "core/time/AlarmListner.h"
#include "core/time/GlobalTimeCounter.h"
#include "core/time/NTP.h"
#include "sync/coupons/CouponsManager.h"
#include "ui/util/CameraConfig.h"
#include "ui/util/CameraController.h"
#include "gameplay/camera/GlobalCam.h"
#include "vehicle/car/CarController.h"
#include "gameplay/car/PerkController.h"
#include "gameplay/controller/GameController.h"
#include "content/scenes/EventTimerButtons.h"
#include "gameplay/level/BackgroundLoader.h"
#include "gameplay/level/BackgroundParallax.h"
#include "gameplay/level/LevelInitial.h"
#include "gameplay/level/LevelManager.h"
#include "gameplay/levelend/SplashLevelEnded.h"
#include "gameplay/modes/GameModeManager.h"
#include "gameplay/ui/MessageBooble.h"
#include "menu/HelpAndConsent.h"
#include "menu/MainMenuController.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/scenes.h"
#include "platform/services.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "progression/modes/ChallengeMissions.h"
#include "progression/trophies/ActivityManagers.h"
#include "services/AudioManager.h"
#include "services/BaseSDK.h"
#include "services/EveryplaySDK.h"
#include "services/GameCenterSDK.h"
#include "services/KesMediationSDK.h"
#include "services/MinorSDKs.h"
#include "sync/SyncManager.h"
#include "ui/dialogs/SplashController.h"
#include "ui/widgets/ScreenFit.h"
#include "ui/presets/AnimationPresets.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/text/TextPresets.h"
#include "ui/widgets/Buttons.h"
#include "vehicle/builder/RoverBuilder.h"
#include "vehicle/builder/RoverImpact.h"
#include "gameplay/garage/ViewOfRover.h"
#include "vehicle/model/RoverDataModel.h"
#include "vehicle/parts/PartManager.h"

namespace DH::Content {

using namespace Engine;

std::shared_ptr<SpriteCollection> SpriteTable(const std::string& collection, const std::string& path,
                                               const std::string& who) {
  if (auto c = SpriteCollection::Find(collection)) return c;
  std::shared_ptr<SpriteCollection> c;
  if (auto text = Resources::LoadText(path)) c = SpriteCollection::FromJson(*text, collection);
  if (!c) {
    Log::Error(who + " : the sprite table " + path + " could not be read");
    c = std::make_shared<SpriteCollection>(collection);
  }
  SpriteCollection::Register(c);
  return c;
}

std::shared_ptr<SpriteCollection> UiSprites() { return SpriteTable("ui", "Art/ui_sprites", "Content.UiSprites"); }

SpriteRenderer* MakeSheetSprite(const std::string& name, Transform* parent, const std::shared_ptr<SpriteCollection>& sheet,
                                int id, Vector3 pos, Color color, Vector2 pixels) {
  GameObject* go = CreateGameObject(name, parent);
  go->transform().SetLocalPosition(pos);
  auto* s = go->AddComponent<SpriteRenderer>();
  s->SetSprite(sheet, id);
  s->SetColor(color);
  if (pixels.x > 0) s->SetDimensions(pixels);
  return s;
}

int SheetSpriteId(const SpriteCollection& sheet, const std::string& spriteName, const std::string& who) {
  const int id = sheet.GetSpriteIdByName(spriteName);
  if (id < 0) Log::Warning(who + " : no sprite named " + spriteName);
  return id;
}

SpriteRenderer* MakeSprite(const std::string& name, Transform* parent, const char* spriteName, Vector3 pos,
                           Color color, Vector2 pixels) {
  auto sprites = UiSprites();
  return MakeSheetSprite(name, parent, sprites, SheetSpriteId(*sprites, spriteName, "Content.MakeSprite"), pos, color,
                         pixels);
}

TextMesh* MakeText(const std::string& name, Transform* parent, const std::string& text, Vector3 pos, float scale,
                   float wrapPixels) {
  GameObject* go = CreateGameObject(name, parent);
  go->transform().SetLocalPosition(pos);
  auto* t = go->AddComponent<TextMesh>();
  t->SetText(text);
  t->SetAnchor(Anchor::MiddleCenter);
  t->SetScale(Vector3{scale, scale, 1});
  if (wrapPixels > 0) t->SetWordWrapWidth(wrapPixels);
  t->Commit();
  return t;
}

::ShadowTextMesh* AddShadow(TextMesh* text) {
  if (!text) return nullptr;
  auto* s = text->gameObject().AddComponent<::ShadowTextMesh>();
  s->mainMesh = Engine::Ref(text);
  s->needToTranslate = false;
  return s;
}

TextMesh* MakeKeyText(const std::string& name, Transform* parent, const std::string& key, Vector3 pos, float scale,
                      float wrapPixels) {
  TextPresets::EnsureRegistered();
  TextMesh* t = MakeText(name, parent, "", pos, scale, wrapPixels);
  t->SetTextKey(key);
  return t;
}

namespace {

template <class T>
Template ServiceTemplate(const std::string& name) {
  return Template{name, [name] {
                    GameObject* go = CreateGameObject(name);
                    go->AddComponent<T>();
                    return go;
                  }};
}

GameObject* MakeCamera() {
  GameObject* go = CreateGameObject("Main Camera");
  go->SetTag("MainCamera");
  go->transform().SetLocalPosition({0, 0, -10});
  auto* cam = go->AddComponent<Camera>();
  cam->SetBasePixelsPerUnit(CameraConfig::PixelsPerMeter());
  cam->SetZoom(CameraConfig::CameraZoomFactor());
  cam->SetClearColor(Color::FromRGBA(0x1B2038FF));
  return go;
}

// The scene cover of a scene that changes scenes: it starts up and opaque, and the scene's own
// set-up removes it.
SceneSwitcher* MakeSceneSwitcher() {
  GameObject* root = CreateGameObject("SceneSwitcher");
  root->transform().SetLocalPosition({0, 0, -8});
  Transform* t = &root->transform();
  auto* cover = MakeSprite("FadeScene", t, "fade_cover", {0, 0, 0.3f});
  cover->SetDimensions({CameraConfig::ScreenWidth() + 10, CameraConfig::ScreenHeight() + 10});
  auto* vignette = MakeSprite("FadeVinette", t, "vignette", {0, 0, 0.2f}, Color{1, 1, 1, 0});
  vignette->SetDimensions({CameraConfig::ScreenWidth() + 10, CameraConfig::ScreenHeight() + 10});
  auto* ship = MakeSprite("Spaceship", t, "spaceship", {0, 0.8f, 0.1f});
  auto* bar = MakeSprite("ProgressBar", t, "progress_bar", {-CameraConfig::ScreenWidthPerUnits() / 2, -6.5f, 0});
  bar->SetAnchor(Anchor::MiddleLeft);
  bar->SetDimensions({0, 16});
  bar->gameObject().SetActive(false);
  // In front of every interface box while the cover is up: touches land on it and go no further.
  GameObject* blocker = CreateGameObject("FadeBoxCollider", t);
  blocker->AddComponent<Engine::UICollider>();
  auto* sw = root->AddComponent<SceneSwitcher>();
  sw->fadeSceneSlicedSprite = Engine::Ref(cover);
  sw->fadeVinetteSceneSlicedSprite = Engine::Ref(vignette);
  sw->spaceship = Engine::Ref(ship);
  sw->progressBar = Engine::Ref(bar);
  sw->fadeBoxCollider = Engine::Ref(blocker);
  return sw;
}

// The dialog registry with the shared dialogs (message boxes, coin shop, update screen).
SplashController* MakeDialogRegistry() {
  auto* registry = CreateGameObject("SplashController")->AddComponent<SplashController>();
  BuildSceneDialogs(registry);
  BuildProgressionDialogs(registry);
  return registry;
}

void BuildMainLoader() {
  MakeCamera();
  auto* crash = CreateGameObject("HockeySDK")->AddComponent<HockeySDK>();
  crash->hockeyAndroidManager = Template{"HockeyAppAndroid", [] {
                                           GameObject* go = CreateGameObject("HockeyAppAndroid");
                                           go->AddComponent<CrashReporter>();
                                           return go;
                                         }};
  // The other outside services are present and not started (the games service only when it is
  // switched to a local player).
  auto* gameCenter = CreateGameObject("GameCenterSDK")->AddComponent<GameCenterSDK>();
  gameCenter->gameCenterManager = ServiceTemplate<GameCenterManager>("GameCenterManager");
  CreateGameObject("GPGameServSDK")->AddComponent<GPGameServSDK>()->gpGameServManager =
      ServiceTemplate<GPGameServManager>("GPGameServManager");
  CreateGameObject("PlexaSDK")->AddComponent<PlexaSDK>()->manager = ServiceTemplate<PlexaManager>("PlexaManager");
  CreateGameObject("EveryplaySDK")->AddComponent<EveryplaySDK>()->everyplayManager =
      ServiceTemplate<SDK::EveryplayManager>("EveryplayManager");
  auto* mediation = CreateGameObject("KesMediationSDK")->AddComponent<KesMediationSDK>();
  mediation->kesMediationManager = Template{"KesMediationManager", [] {
                                              GameObject* go = CreateGameObject("KesMediationManager");
                                              go->AddComponent<KesMediationManager>()->supersonicManager =
                                                  ServiceTemplate<SupersonicManager>("SupersonicManager");
                                              return go;
                                            }};

  GameObject* initObject = CreateGameObject("GameSystemInitializer");
  initObject->SetActive(false);  // the boot controller decides when the services are made
  auto* init = initObject->AddComponent<GameSystemInitializer>();
  init->NTPpref = ServiceTemplate<NTP>("NTP");
  init->animationPresets = ServiceTemplate<AnimationPresets>("AnimationPresets");
  // The alarm relay lives on the time service's object, so fired alarms reach the challenges in
  // every scene.
  init->globalTimeCounter = Template{"GlobalTimeCounter", [] {
                                       GameObject* go = CreateGameObject("GlobalTimeCounter");
                                       go->AddComponent<GlobalTimeCounter>();
                                       go->AddComponent<AlarmListner>();
                                       return go;
                                     }};
  init->audioManager = AudioManagerTemplate();
  init->syncManager = ServiceTemplate<SyncManager>("SyncManager");
  init->couponsManager = ServiceTemplate<CouponsManager>("CouponsManager");
  init->trophyActivityManager = ServiceTemplate<TrophyActivityManager>("TrophyActivityManager");
  init->halloweenActivityManager = ServiceTemplate<HalloweenActivityManager>("HalloweenActivityManager");
  init->splashManager = ServiceTemplate<SplashManager>("SplashManager");

  GameObject* boot = CreateGameObject("GameLoaderController");
  auto* controller = boot->AddComponent<GameLoaderController>();
  controller->crashReporting = Engine::Ref(crash);
  controller->gameCenter = Engine::Ref(gameCenter);
  controller->gameSystemInitializer = Engine::Ref(init);
  controller->splashPrivacy = Engine::Ref<SplashBase>(BuildPrivacyDialog(nullptr));
  CreateGameObject("GameLoader")->AddComponent<GameLoader>();

  // The boot screen: a dune under a sky, the game's name and the progress bar.
  GameObject* screen = CreateGameObject("Loader");
  Transform* st = &screen->transform();
  auto* sky = MakeSprite("Sky", st, "sky", {0, 0, 5});
  sky->SetDimensions({CameraConfig::ScreenWidth(), CameraConfig::ScreenHeight()});
  MakeSprite("Sun", st, "sun", {7, 3.5f, 4});
  MakeSprite("Dune", st, "dune", {-4, -5.5f, 3})->SetScale({3, 2, 1});
  MakeSprite("Dune2", st, "dune", {8, -6.2f, 2.5f})->SetScale({2.5f, 1.6f, 1});
  MakeSprite("Wheel", st, "wheel", {0, -1.5f, 2});
  MakeText("Title", st, "DUNEHOPPER", {0, 3, 1}, 2.f);
  auto* back = MakeSprite("ProgressBack", st, "progress_back", {0, -2.8f, 1.5f});
  back->SetDimensions({640, 20});
  auto* bar = MakeSprite("ProgressBar", st, "progress_bar", {-6.25f, -2.8f, 1});
  bar->SetAnchor(Anchor::MiddleLeft);
  bar->SetDimensions({0, 16});
  auto* fade = MakeSprite("Fade", st, "fade_cover", {0, 0, -1}, Color{1, 1, 1, 0});
  auto* crossFade = MakeSprite("CrossFade", st, "fade_cover", {0, 0, -1.1f}, Color{1, 1, 1, 0});
  auto* loader = screen->AddComponent<Loader>();
  loader->gameLoaderController = Engine::Ref(controller);
  loader->fadeSlicedSprite = Engine::Ref(fade);
  loader->crossFadeSlicedSprite = Engine::Ref(crossFade);
  loader->progressBar = Engine::Ref(bar);
}

// Puts an object and everything under it on a drawing layer.
void SetLayerDeep(GameObject* go, int layer) {
  if (!go) return;
  go->SetLayer(layer);
  for (Transform* c : go->transform().children()) SetLayerDeep(&c->gameObject(), layer);
}

// Pixels per world unit of the race world's camera at zoom 1 (the interface draws at 50).
constexpr float kPlanetPixelsPerUnit = 32;

Camera* MakeRaceCamera(const std::string& name, float depth, uint32_t mask, std::optional<Color> clear) {
  GameObject* go = CreateGameObject(name);
  go->transform().SetLocalPosition({0, 0, -10});
  auto* cam = go->AddComponent<Camera>();
  cam->SetBasePixelsPerUnit(CameraConfig::PixelsPerMeter());
  cam->SetZoom(CameraConfig::CameraZoomFactor());
  cam->SetDepth(depth);
  cam->SetCullingMask(mask);
  cam->SetClearColor(clear);
  return cam;
}

// The race scene: the background, planet and interface cameras, the race controller and the
// mode component, the level manager that loads the level scene, the rover's model, builder and
// structure, the build screen and the race screen, and the dialogs.
void BuildGame() {
  const uint32_t ui = 1u << kUiLayer, bgLayer = 1u << kBackgroundLayer;
  Camera* bgCam = MakeRaceCamera("BgCamera", -2, bgLayer, Color::FromRGBA(0x1B2038FF));
  const uint32_t miniatures = 1u << ViewOfRover::MiniatureLayer;
  Camera* planetCam = MakeRaceCamera("PlanetCamera", -1, ~(ui | bgLayer | miniatures), std::nullopt);
  // The race world is drawn at a density of its own, so that at rest a rover of four cells takes
  // about a quarter of a 1280 x 720 screen and the ground ahead of it is in view; the zoom by
  // speed works on top of it as on any camera.
  planetCam->SetBasePixelsPerUnit(kPlanetPixelsPerUnit);
  BuildRaceCameraRig(planetCam);
  Camera* uiCam = MakeRaceCamera("Main Camera", 0, ui, std::nullopt);
  uiCam->gameObject().SetTag("MainCamera");
  auto* cameras = CreateGameObject("CameraController")->AddComponent<CameraController>();
  cameras->allCam = {Engine::Ref(uiCam), Engine::Ref(planetCam), Engine::Ref(bgCam)};

  auto* registry = CreateGameObject("SplashController")->AddComponent<SplashController>();
  BuildSceneDialogs(registry);
  BuildLevelEndedDialog(registry);
  BuildPauseDialog(registry);
  BuildStopAdsOfferDialog(registry, nullptr);
  BuildProgressionDialogs(registry);
  BuildNoAttemptsWindow(registry);
  BuildGarageDialog(registry);
  BuildShopDialogs(registry);
  BuildPackOfferDialogs(registry, nullptr);
  BuildLockScreen(registry);
  BuildTutorialOverlays(registry);
  GameObject* fpsCounter = BuildDevMenu(registry, nullptr);
  SceneSwitcher* switcher = MakeSceneSwitcher();
  for (SplashBase* dialog : Engine::FindObjectsOfType<SplashBase>(true)) {
    if (dialog->splashName == SplashNames::SplashGarage) continue;  // its miniatures keep their own layer
    Transform* t = &dialog->transform();
    while (t->parent()) t = t->parent();
    SetLayerDeep(&t->gameObject(), kUiLayer);
  }
  SetLayerDeep(&switcher->gameObject(), kUiLayer);
  SetLayerDeep(fpsCounter, kUiLayer);

  // The level background: sky, sky object and three middle layers, dressed by the level's description.
  BackgroundLoader* bgLoader = BuildRaceBackground(kBackgroundLayer);

  // The rover: its part templates, the design model, the structure of the built rover, the
  // builder and the container the parts are built into; the driving controls' notifications.
  GameObject* race = CreateGameObject("Race");
  PartContent::FillCatalogue();
  PartManager* parts = PartContent::CreatePartManager(&race->transform());
  auto* model = CreateGameObject("RoverDataModel", &race->transform())->AddComponent<RoverDataModel>();
  model->partManager = Engine::Ref(parts);
  auto* impact = CreateGameObject("RoverImpact", &race->transform())->AddComponent<CarElement::RoverImpact>();
  GameObject* container = CreateGameObject("CarContainer");
  auto* builder = CreateGameObject("RoverBuilder", &race->transform())->AddComponent<CarElement::RoverBuilder>();
  builder->carContainerTr = Engine::Ref(&container->transform());
  builder->roverImpact = Engine::Ref(impact);
  builder->partManager = Engine::Ref(parts);
  builder->roverDataModel = Engine::Ref(model);
  // Rigid welds: soft ones are unstable at the fixed step and lock stress into large rovers.
  builder->JointStiffness = 0;
  // The equipment's perks, applied at every build; the dark cockpits' exhaust smoke.
  auto* perks = CreateGameObject("PerkController", &race->transform())->AddComponent<PerkController>();
  perks->gradient = Gradient{{0, Color::FromRGBA(0x4A3F5CF0)}, {0.45f, Color::FromRGBA(0x241C2EB0)}, {1, Color::FromRGBA(0x0A080E00)}};

  // The interface: the build screen and the race screen.
  GameObject* buildScreen = CreateGameObject("LevelManagerUIElement");
  // The build screen was laid out for the 1280 x 720 view; a narrower window shows it smaller, a
  // window whose zoom shows more units (800 x 600) larger, so it always spans the window.
  buildScreen->AddComponent<UI::ScaleToScreen>()->grow = true;
  auto* play = MakeButton<UI::SimpleBtn>("BtnPlay", &buildScreen->transform(), "btn_green", {9.3f, -5.2f, -1},
                                         TextPresets::Get("BTN_PLAY"));
  auto* menu = MakeButton<UI::SimpleBtn>("BtnMainMenu", &buildScreen->transform(), "btn_yellow", {-8.9f, 5.3f, -1},
                                         TextPresets::Get("BTN_MENU"));
  // The balances beside the upgrade prices: coins and crystals at the top right.
  BuildMoneyBar(&buildScreen->transform(), "CoinBar", CurrencyType::COINS, false)
      ->transform()
      .SetLocalPosition({4.3f, 5.75f, -0.5f});
  BuildMoneyBar(&buildScreen->transform(), "CrystalBar", CurrencyType::CRYSTALS, false)
      ->transform()
      .SetLocalPosition({9.0f, 5.75f, -0.5f});
  auto* constructorMessage = CreateGameObject("ContructorMessageBooble", &buildScreen->transform());
  auto* constructorBooble = constructorMessage->AddComponent<MessageBooble>();
  constructorBooble->textMesh = Engine::Ref(MakeText("Text", &constructorMessage->transform(), "", {0, 3.2f, -1}, 0.8f, 900));
  GameObject* raceScreen = CreateGameObject("UICarControls");
  auto* pause = MakeButton<UI::SimpleBtn>("BtnPause", &raceScreen->transform(), "btn_round_off", {10.5f, 5.4f, -1},
                                          TextPresets::Get("BTN_PAUSE"));
  auto* recordMessage = CreateGameObject("NewRecordMessageBooble", &raceScreen->transform());
  auto* recordBooble = recordMessage->AddComponent<MessageBooble>();
  recordBooble->textMesh = Engine::Ref(MakeText("Text", &recordMessage->transform(), "", {0, 3.5f, -1}, 1.0f));
  auto* critical = MakeSprite("CriticalAltitudeBooble", &raceScreen->transform(), "btn_red", {0, 2, -1});
  MakeText("Text", &critical->transform(), TextPresets::Get("CRITICAL_ALTITUDE"), {0, 0, -0.05f}, 0.8f);
  critical->gameObject().SetActive(false);
  BuildRaceScreen(raceScreen, race, &pause->gameObject(), recordMessage);
  SetLayerDeep(buildScreen, kUiLayer);
  SetLayerDeep(raceScreen, kUiLayer);

  // The mission panel of the challenge days: the task, the reward and the day, and the lock that
  // keeps a premade rover as it is.
  GameObject* mission = CreateGameObject("ChallengeMission", &buildScreen->transform());
  mission->transform().SetLocalPosition({0, 4.6f, -1});
  MakeSprite("MissionBack", &mission->transform(), "tooltip_back", {0, 0, 0.1f}, Color{}, {620, 150});
  TextMesh* taskMesh = MakeText("TaskMesh", &mission->transform(), "", {0, 0.55f, 0}, 0.7f);
  TextMesh* rewardMesh = MakeText("RewardMesh", &mission->transform(), "", {0, -0.45f, 0}, 0.7f);
  rewardMesh->SetInlineStyling(true);
  TextMesh* dayMesh = MakeText("DayMesh", &mission->transform(), "", {0, -1.3f, 0}, 0.5f);
  GameObject* lock = CreateGameObject("LockConstructZoneCollider", &buildScreen->transform());
  lock->transform().SetLocalPosition({0, 0, -0.5f});
  lock->AddComponent<UICollider>();
  mission->SetActive(false);
  lock->SetActive(false);
  SetLayerDeep(mission, kUiLayer);
  lock->SetLayer(kUiLayer);

  GameObject* modes = CreateGameObject("GameModeManager");
  auto* modeManager = modes->AddComponent<GameModeManager>();
  modeManager->RoverDataModel = Engine::Ref(model);
  modeManager->NewRecordMessageBooble = Engine::Ref(recordBooble);
  modeManager->ContructorMessageBooble = Engine::Ref(constructorBooble);
  modeManager->ChallengeMission.TaskMesh = Engine::Ref(taskMesh);
  modeManager->ChallengeMission.RewardMesh = Engine::Ref(rewardMesh);
  modeManager->ChallengeMission.DayMesh = Engine::Ref(dayMesh);
  modeManager->ChallengeMission.LockConstructZoneCollider = Engine::Ref(lock);
  modeManager->ChallengeMission.ObjectForDaily = {Engine::Ref(mission), Engine::Ref(lock)};
  // The attempts: on the mission panel and, in a challenge race, on the race screen.
  BuildAttemptsBars(modeManager, &mission->transform(), &raceScreen->transform());
  SetLayerDeep(mission, kUiLayer);
  SetLayerDeep(raceScreen, kUiLayer);
  // Last of the mode objects: it hands its enable to the mode once the panel is bound.
  CreateGameObject("ChallengeMissions")->AddComponent<ChallengeMissions>();

  GameObject* controllerObject = CreateGameObject("GameController");
  controllerObject->SetLayer(kUiLayer);
  auto* controller = controllerObject->AddComponent<GameController>();
  controller->LevelManagerUIElement = Engine::Ref(buildScreen);
  controller->UICarControls = Engine::Ref(raceScreen);
  controller->CarContainer = Engine::Ref(container);
  controller->MainCamera = Engine::Ref(uiCam);
  controller->BtnPlay = Engine::Ref(play);
  controller->BtnMainMenu = Engine::Ref(menu);
  controller->BtnPause = Engine::Ref(pause);
  BuildEventTimerButtons(&buildScreen->transform(), controller);
  controller->criticalAltitudeBooble = Engine::Ref(critical);
  controller->partManager = Engine::Ref(parts);
  controller->roverDataModel = Engine::Ref(model);
  controller->cameraPlanet = Engine::Ref(planetCam);
  controller->cameraBG = Engine::Ref(bgCam);
  BuildBuildScreen(buildScreen, controller, modeManager, model, builder);

  // Last, so the race scene's objects exist when the level scene is asked for.
  GameObject* levelManager = CreateGameObject("LevelManager");
  levelManager->AddComponent<LevelManager>()->bgLoader = Engine::Ref(bgLoader);
  controller->LevelManager = Engine::Ref(levelManager);
}

}  // namespace

void BuildMenuScene() {
  GameObject* camera = MakeCamera();
  // The menu's zoom for the screen, chosen at the start and again when the window is resized.
  auto* cameras = CreateGameObject("CameraController")->AddComponent<CameraController>();
  cameras->allCam.push_back(Engine::Ref(camera->GetComponent<Camera>()));
  SplashController* registry = MakeDialogRegistry();
  BuildStatisticsDialog(registry, &camera->transform());
  BuildMenuOverlays(registry, &camera->transform());
  BuildMiniGamesDialog(registry, &camera->transform());
  MakeSceneSwitcher();
  CreateGameObject("SequenceInitializer")->AddComponent<SequenceInitializer>();
  // The menu's own loader routes launches from notifications and reloads the configuration.
  CreateGameObject("GameLoader")->AddComponent<GameLoader>();
  CreateGameObject("MainMenuController")->AddComponent<MainMenuController>();
  MenuPagesBuilt pages = BuildMenuPages(&camera->transform());
  if (pages.pages) BuildTrophyList(pages.pages->TrophyMenu.get());
  if (pages.pages) {
    BuildChallengeTierPage(pages.pages->TiersOfChallengesMenu.get());
    BuildXmasCollectionPage(pages.pages->XmasCollection.get(), pages.pages->XmasEvent.get());
  }
}

void RegisterScenes() {
  // The touch thresholds are settings of the content (the built-in values stand without them).
  if (auto text = Resources::LoadText("Config/gestures")) {
    if (!GestureSettings::Defaults().ApplyJson(*text))
      Log::Error("Content.RegisterScenes : Config/gestures is no table of touch settings");
  }
  SceneManager::Register("MainLoader", static_cast<int>(SceneSwitcher::Scene::MainLoader), BuildMainLoader);
  SceneManager::Register("Game", static_cast<int>(SceneSwitcher::Scene::Game), BuildGame);
  SceneManager::Register("MenuNew", static_cast<int>(SceneSwitcher::Scene::MenuNew), BuildMenuScene);
  RegisterLevelScenes();
}

}  // namespace DH::Content
