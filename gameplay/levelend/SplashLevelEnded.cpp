/*
 * Drives the result dialog from opening to closing. OnEnable records the state that ended the run,
 * gets a configuration from the current mode or reuses the kept one, and has updateView fill the
 * texts while the blocks are hidden. It then starts showContent, which brings the blocks in one
 * after another and only at its end lets tryClose accept a tap. Click subscriptions last for one
 * opening, while runConfiguration_ outlives a hide and is dropped by the state watch set up in
 * Awake.
 */
#include "gameplay/levelend/SplashLevelEnded.h"

#include <cmath>

#include "core/profile/CoreDataSaver.h"
#include "ui/util/CameraConfig.h"
#include "gameplay/checkpoint/CheckPoint.h"
#include "gameplay/loot/BaseLoot.h"
#include "core/state/LevelParam.h"
#include "gameplay/levelend/CheckpointLevelEnd.h"
#include "gameplay/levelend/LevelEndedConfiguration.h"
#include "gameplay/modes/GameMode.h"
#include "platform/log.h"
#include "platform/services.h"
#include "services/AudioManager.h"
#include "services/EveryplaySDK.h"
#include "services/KesMediationSDK.h"
#include "services/Sdk.h"
#include "services/URLPresets.h"
#include "ui/presets/Presets.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"
#include "ui/util/DH2Utill.h"
#include "ui/widgets/Buttons.h"

namespace DH {

namespace {
using GS = CoreData::GameState;

// A reference whose mesh is gone is skipped, so callers need no check of their own. Text and
// colour go in before the single Commit.
void EndSetText(const Engine::Ref<Engine::TextMesh>& mesh, const std::string& text,
             std::optional<Engine::Color> colour = std::nullopt) {
  if (Engine::TextMesh* m = mesh.get()) {
    m->SetText(text);
    if (colour) m->SetColor(*colour);
    m->Commit();
  }
}

void EndShow(const Engine::Ref<Engine::GameObject>& go, bool on) {
  if (Engine::GameObject* g = go.get()) g->SetActive(on);
}
// Takes the raw pointer that Ref::get() gives, which may be null; the whole object of the
// component is switched, not the component alone.
void EndShow(Engine::Component* c, bool on) {
  if (c) c->gameObject().SetActive(on);
}

// Linear steps of the show sequence, on game time (the dialog does not stop it).
// One linear step from the current value to `to`, read and written through the transform's
// accessors; it stops quietly when the object goes away mid-way.
Engine::Routine EndLerpTo(Engine::Ref<Engine::GameObject> go, Engine::Vector3 to, float seconds,
                          Engine::Vector3 (Engine::Transform::*get)() const,
                          void (Engine::Transform::*set)(Engine::Vector3)) {
  // References are resolved again after every wait in these routines, because the object can be
  // destroyed between two frames.
  Engine::GameObject* g = go.get();
  if (!g) co_return;
  const Engine::Vector3 from = (g->transform().*get)();
  // With zero or negative seconds the loop is skipped and the value jumps straight to the target
  // below.
  for (float t = 0; t < seconds;) {
    co_await Engine::NextFrame{};
    g = go.get();
    if (!g) co_return;
    t += Engine::Time::deltaTime();
    // The last frame usually overshoots: at t 0.25 of 0.2 seconds the ratio is 1.25, and the limit
    // of 1 keeps the value from passing the target.
    const float k = std::min(1.f, t / seconds);
    (g->transform().*set)(from + (to - from) * k);
  }
  (g->transform().*set)(to);
}

Engine::Routine EndScaleTo(Engine::Ref<Engine::GameObject> go, Engine::Vector3 to, float seconds) {
  co_await EndLerpTo(go, to, seconds, &Engine::Transform::localScale, &Engine::Transform::SetLocalScale);
}

// The scale found on entry becomes the target, so the object must have its full size when this
// starts. It is set to zero before activation, so the full size never flashes up.
Engine::Routine EndZoomIn(Engine::Ref<Engine::GameObject> go, float seconds) {
  Engine::GameObject* g = go.get();
  if (!g) co_return;
  const Engine::Vector3 own = g->transform().localScale();
  g->transform().SetLocalScale({0, 0, 0});
  g->SetActive(true);
  co_await EndScaleTo(go, own, seconds);
}

Engine::Routine EndZoomOut(Engine::Ref<Engine::GameObject> go, float seconds) {
  Engine::GameObject* g = go.get();
  if (!g) co_return;
  const Engine::Vector3 own = g->transform().localScale();
  co_await EndScaleTo(go, {0, 0, 0}, seconds);
  // Hidden first and then given back its own scale, so that a later EndZoomIn reads the full size
  // and not zero.
  if ((g = go.get())) {
    g->SetActive(false);
    g->transform().SetLocalScale(own);
  }
}

Engine::Routine EndMoveTo(Engine::Ref<Engine::GameObject> go, Engine::Vector3 to, float seconds) {
  co_await EndLerpTo(go, to, seconds, &Engine::Transform::localPosition, &Engine::Transform::SetLocalPosition);
}

// The position on entry is the destination; only x is displaced, y and z stay as laid out.
Engine::Routine EndSlideIn(Engine::Ref<Engine::GameObject> go, float fromX, float seconds) {
  Engine::GameObject* g = go.get();
  if (!g) co_return;
  const Engine::Vector3 own = g->transform().localPosition();
  g->transform().SetLocalPosition({fromX, own.y, own.z});
  g->SetActive(true);
  co_await EndMoveTo(go, own, seconds);
}

Engine::Routine EndFadeIn(Engine::SpriteRenderer* sprite, Engine::Ref<Engine::GameObject> owner, float seconds) {
  if (!sprite) co_return;
  Engine::Color c = sprite->color();
  const float alpha = c.a;
  sprite->gameObject().SetActive(true);
  // The first pass has t at 0 and so makes the sprite fully transparent before the first wait.
  for (float t = 0; t < seconds;) {
    c.a = alpha * std::min(1.f, t / seconds);
    sprite->SetColor(c);
    co_await Engine::NextFrame{};
    if (!owner) co_return;
    t += Engine::Time::deltaTime();
  }
  // The loop ends without drawing its last value of t, so the full alpha is written here.
  c.a = alpha;
  sprite->SetColor(c);
}
}  // namespace

// Every state but the two named gives pilotDown, finish included, so a completed run has to pick
// its header elsewhere.
SplashLevelEnded::HeaderType SplashLevelEnded::GameStateToHeaderType(CoreData::GameState state) {
  switch (state) {
    case GS::fuelEmpty: return HeaderType::outOfEnergy;
    case GS::timeIsOwer: return HeaderType::timeIsUp;
    default: return HeaderType::pilotDown;
  }
}

const char* SplashLevelEnded::HeaderKey(HeaderType type) {
  switch (type) {
    case HeaderType::levelComplete:
    case HeaderType::challengeComplete: return TextPresets::LEVEL_COMPLETE;
    case HeaderType::outOfEnergy: return "OUT_OF_ENERGY";
    case HeaderType::timeIsUp: return "TIME_IS_UP";
    // Leaves the switch for the final return, which also serves a value outside the enumeration.
    case HeaderType::pilotDown: break;
  }
  return "PILOT_DOWN";
}

void SplashLevelEnded::Awake() {
  // The dialog is built hidden; its Awake runs when it first opens, so it must not hide itself.
  SplashBase::Awake();
  // The offset is added to the present position, so it belongs in Awake, which runs once; in
  // OnEnable it would add up with every opening.
  if (Engine::GameObject* share = shareVideoContainer.get())
    share->transform().SetLocalPosition(share->transform().localPosition() + CameraConfig::GetDeviceOffset());
  // The kept configuration belongs to one ended run: the race going on in any way ends it.
  stateWatch_ = CoreData::GameStateChanged().Subscribe([this] {
    // States not listed, such as finish or fuelEmpty, keep the configuration, since the run is
    // still the ended one.
    switch (CoreData::gameState()) {
      case GS::startGame:
      case GS::gameRuning:
      case GS::restart:
      case GS::restartFromCheckpoint:
      case GS::returnToGame:
      case GS::mainMenu:
      case GS::carBuild: forgetRun(); break;
      default: break;
    }
  });
}

// Both fields are cleared together because OnEnable reuses the kept configuration only when it
// exists and its state matches. An open dialog keeps its own share in `configuration`.
void SplashLevelEnded::forgetRun() {
  runConfiguration_.reset();
  configuredState_ = GS::none;
}

void SplashLevelEnded::OnEnable() {
  // The base dialog's step is not run: the game time goes on behind this dialog.
  spashGameState = CoreData::gameState();
  // The panel is centred with its depth kept and starts hidden; showContent zooms it in when a
  // failed run has a checkpoint.
  if (CheckpointLevelEnd* panel = checkpointLevelEnd.get()) {
    panel->transform().SetLocalPosition({0, 0, panel->transform().localPosition().z});
    panel->gameObject().SetActive(false);
  }
  if (UI::SimpleBtn* replays = watchLevelReplaysButton.get())
    opened_ += replays->OnButtonClick.Subscribe([this](Engine::Object* s) { btnWatchLevelReplaysClick(s); });
  if (UI::SimpleBtn* restart = restartButton.get())
    opened_ += restart->OnButtonClick.Subscribe([this](Engine::Object* s) { restartBtnClick(s); });
  // Closes directly and not through tryClose, which would refuse: buttonIsActive is still false
  // while the panel's countdown runs.
  opened_ += CheckpointLevelEnd::OnReset().Subscribe([this] { CloseSplash(); });

  if (CoreData::CurrentLevelIsNull()) {
    // Nothing to show a result of: the race cannot go on, so the player goes back to the menu.
    Engine::Log::Error("SplashLevelEnded.OnEnable : no current level; back to the menu");
    forgetRun();
    CloseSplash();
    CoreData::setGameState(GS::mainMenu);
    // Leaving here is required, as the code below reads CurrentLevel().
    return;
  }
  GameMode* mode = CoreData::gameMode();
  // The state is compared too: a configuration kept for fuelEmpty is not shown when the dialog
  // opens for finish, and the hook runs again.
  if (runConfiguration_ && configuredState_ == spashGameState) {
    configuration = runConfiguration_;
  } else {
    // Without a mode the configuration stays null, and the dialog closes itself further down.
    configuration.reset();
    if (mode) {
      configuration = spashGameState == GS::finish ? mode->SplashLevelEnded_Finish() : mode->SplashLevelEnded_Failure();
      ++configurationsBuilt_;
    }
    // Shared, not handed over: OnDisable drops `configuration`, and this second owner keeps the
    // object for the next opening.
    runConfiguration_ = configuration;
    configuredState_ = spashGameState;
  }
  resizeBgFade();
  buttonIsActive = false;
  BaseLoot::EnableLoot() = false;  // the run has ended: nothing more is picked up behind the dialog
  // The longest flight of the run becomes the record (not after leaving the altitude bounds).
  LevelParam& run = CoreData::CurrentLevel();
  if (run.flightTime() > run.recordFlightTime() && spashGameState != GS::criticalAltitude)
    run.setRecordFlightTime(run.flightTime());
  // Stored after the mode's hook, so the records and the completion it wrote are kept.
  CoreDataSaver::SaveCurrentLevel();
  // Tested only after the save, so the flight record is stored even when there is nothing to show.
  if (!configuration) {
    CloseSplash();
    return;
  }
  // Must run before showContent, which relies on the resultContainer and the reward text set here.
  updateView();
  EndShow(shareVideoContainer, false);  // no video is ever recorded here
  StartCoroutine(showContent());
  if (spashGameState == GS::finish) AudioManager::PlayFx(AudioManager::ClipNameID::UI_LevelEndFinish);
  const ZQ::Channel channel = ZQ::Sdk::getChannel();
  // ERROR counts like CLOSE, so the banner also returns after an ad that failed. The lambda
  // captures nothing and does not depend on the dialog still existing.
  auto bannerAgain = [](ZQ::AdState state) {
    if (state == ZQ::AdState::CLOSE || state == ZQ::AdState::ERROR) ZQ::Sdk::showBanner();
  };
  // OPPO gets the video form, MI and VIVO the plain one, and on other channels no interstitial is
  // requested.
  if (channel == ZQ::Channel::OPPO)
    ZQ::Sdk::showInterVideo(bannerAgain);
  else if (channel == ZQ::Channel::MI || channel == ZQ::Channel::VIVO)
    ZQ::Sdk::showInter(bannerAgain);
}

// Undoes what OnEnable switched. The base step is left out here as it is there, so the two remain
// a pair.
void SplashLevelEnded::OnDisable() {
  ZQ::Sdk::hideInter();
  BaseLoot::EnableLoot() = true;
  // Only this opening's share goes; runConfiguration_ is left so that reopening can reuse it.
  configuration.reset();
  setAdEnable(false);
  opened_.clear();
  buttonIsActive = false;
}

// Clears marks that only some results show, such as the record icons and the time difference, so
// that nothing from an earlier opening carries over.
void SplashLevelEnded::hideAll() {
  if (fadeSlicedSprite) fadeSlicedSprite->gameObject().SetActive(false);
  // The braced list needs a single element type, so it holds only GameObject references; the text
  // meshes are hidden separately below.
  for (auto* block : {&lowerCenterAnchor, &middleLeftAnchorOffset, &middleRightAnchorOffset, &adButtonContainer,
                      &rewardCointainer, &headerSprite, &distanceContaner, &bestDistanceIcon, &timeContaner,
                      &newRecordIcon})
    EndShow(*block, false);
  EndShow(hintText.get(), false);
  EndShow(tapPrompt, false);
  EndShow(deltaTimeText.get(), false);
}

// Dereferences the configuration without a test, so the caller must have made sure it is not null.
void SplashLevelEnded::updateView() {
  const LevelEndedConfiguration& c = *configuration;
  hideAll();
  EndSetText(headerText, TextPresets::Get(HeaderKey(c.headerSprite)));
  // A negative time marks a result measured by distance; a time of exactly 0 still counts as a
  // time result.
  if (c.time < 0) {
    resultContainer = distanceContaner;
    EndSetText(distanceText, TextFormatter::FormatNumber(c.distance) + TextFormatter::Metres);
    EndShow(bestDistanceIcon, c.isDistanceBest);
  } else {
    resultContainer = timeContaner;
    std::string line = TextPresets::Get("TIME_N");
    // The mark is three characters long; a text without it is shown unchanged, with no time in it.
    if (const size_t at = line.find("#n#"); at != std::string::npos)
      line.replace(at, 3, TextFormatter::FormatTimeForStopwatcher(c.time));
    EndSetText(timeText, line, ColorPresets::NORMAL);
    // A positive difference is shown with a plus in magenta, a negative one in green together with
    // the record icon, and zero shows neither.
    if (c.deltaTime > 0) {
      EndSetText(deltaTimeText, "+" + TextFormatter::FormatTimeForStopwatcher(c.deltaTime), ColorPresets::MAGENTA);
      EndShow(deltaTimeText.get(), true);
    } else if (c.deltaTime < 0) {
      // The sign is written by hand, so the formatter gets the absolute value: -1.5 becomes "-"
      // followed by the text for 1.5.
      EndSetText(deltaTimeText, "-" + TextFormatter::FormatTimeForStopwatcher(std::fabs(c.deltaTime)),
              ColorPresets::LIGHT_GREEN);
      EndShow(deltaTimeText.get(), true);
      EndShow(newRecordIcon, true);
    }
  }
  // Stays empty when neither coins nor xp are positive, and showContent then leaves the reward
  // block hidden. With 50 coins and 20 xp there are two lines, the second being "+20xp".
  std::string reward;
  const std::string n = TextFormatter::FormatNumber(c.coins), x = TextFormatter::FormatNumber(c.xp);
  if (c.coins > 0 && c.xp > 0)
    reward = "+" + n + TextPresets::COINS + "\n+" + x + "xp";
  else if (c.coins > 0)
    reward = "+" + n + TextPresets::COINS;
  else if (c.xp > 0)
    reward = "+" + x + "xp";
  EndSetText(rewardText, reward);
  EndSetText(hintText, c.hintText);
  if (c.enableAdButton) {
    EndSetText(adText, c.adButtonText);
    EndShow(adButtonContainer, true);
    EndSetText(adButtonText, TextPresets::Get(TextPresets::WATCH_VIDEO));
    // Comes after the label's text is committed, because icon and label are placed together around
    // that text.
    if (Engine::TextMesh* label = adButtonText.get())
      DH2Utill::PositionIconAndText(adButtonTextIcon.get(), label, DH2Utill::Anchor::Middle, 0.1f, true, true);
  }
  if (UI::SimpleBtn* replays = watchLevelReplaysButton.get()) {
    // Offered only after a failure, and only when the current mode allows it.
    GameMode* mode = CoreData::gameMode();
    replays->gameObject().SetActive(spashGameState != GS::finish && mode && mode->SplashLevelEnd_WatchReplayBtn());
  }
}

Engine::Routine SplashLevelEnded::showContent() {
  co_await Engine::NextFrame{};
  // Fetched after the wait, as the dialog may have been disabled during that frame and its
  // configuration dropped.
  const LevelEndedConfiguration* c = configuration.get();
  if (!c) co_return;
  // The header rises from below the screen, grows a little and settles.
  if (Engine::GameObject* header = headerSprite.get()) {
    // Read before the header is moved, since it is the goal of the move below. A screen 10 units
    // high starts the header at y -5.
    const Engine::Vector3 home = header->transform().localPosition();
    header->transform().SetLocalPosition({home.x, -CameraConfig::ScreenHeightPerUnits() / 2, home.z});
    header->transform().SetLocalScale(ScalePresets::ZOOM_0_5);
    header->SetActive(true);
    co_await EndScaleTo(headerSprite, {1.5f, 1.5f, 1.5f}, 0.1f);
    co_await EndScaleTo(headerSprite, {1, 1, 1}, 0.2f);
    Engine::Routine fade = EndFadeIn(fadeSlicedSprite.get(), Engine::Ref<Engine::GameObject>(&gameObject()), 0.3f);
    // Started on its own while the fade is awaited, so both run during the same 0.3 seconds.
    StartCoroutine(EndMoveTo(headerSprite, home, 0.3f));
    co_await std::move(fade);
  } else {
    co_await EndFadeIn(fadeSlicedSprite.get(), Engine::Ref<Engine::GameObject>(&gameObject()), 0.3f);
  }
  if (!c->hintText.empty()) {
    if (Engine::TextMesh* hint = hintText.get()) {
      hint->gameObject().SetActive(true);
      Engine::Color col = hint->color();
      const float alpha = col.a;
      // A quarter of the way, at 0.05 seconds, the hint has a quarter of its own alpha; the exact
      // value is restored after the loop.
      for (float t = 0; t < 0.2f; t += Engine::Time::deltaTime()) {
        col.a = alpha * t / 0.2f;
        hint->SetColor(col);
        co_await Engine::NextFrame{};
      }
      col.a = alpha;
      hint->SetColor(col);
    }
  }
  CheckpointLevelEnd* panel = checkpointLevelEnd.get();
  // The continue panel needs a failed run, a taken checkpoint and a panel in the layout.
  if (spashGameState != GS::finish && CheckPoint::LastTakenCheckpoint() && panel) {
    Engine::Ref<Engine::GameObject> panelObject(&panel->gameObject());
    co_await EndZoomIn(panelObject, 0.2f);
    // The countdown is awaited, so the reward and result blocks do not appear until it has ended.
    if ((panel = checkpointLevelEnd.get())) co_await panel->CountdownAnimation();
    co_await EndZoomOut(panelObject, 0.2f);
  }
  if (rewardText && !rewardText->text().empty()) co_await EndZoomIn(rewardCointainer, 0.2f);
  // Points to the distance or the time block, whichever updateView chose; without one the sequence
  // logs a warning and goes on.
  if (resultContainer)
    co_await EndZoomIn(resultContainer, 0.2f);
  else
    Engine::Log::Warning("SplashLevelEnded.showContent (951654) : name:" + gameObject().name() + " gameMode.Id:" +
                         std::to_string(CoreData::gameMode() ? static_cast<int>(CoreData::gameMode()->Id()) : 0));
  // The right block enters from x 8 and the left one from -8. Without an offer the right one stays
  // as hideAll left it, hidden.
  if (c->enableAdButton) co_await EndSlideIn(middleRightAnchorOffset, 8, 0.2f);
  if (Engine::GameObject* left = middleLeftAnchorOffset.get()) {
    // Alone, the left block takes the middle instead of leaving the right half empty.
    Engine::Transform& t = left->transform();
    // Remembered once, before the first change of x. With a home of -2, a run without an offer
    // sets 0, and reading x again later would take that 0 for the home.
    if (!middleLeftHomeX_) middleLeftHomeX_ = t.localPosition().x;
    t.SetLocalPosition({c->enableAdButton ? *middleLeftHomeX_ : 0.f, t.localPosition().y, t.localPosition().z});
  }
  // Follows the placement above because EndSlideIn takes the current position as its destination.
  co_await EndSlideIn(middleLeftAnchorOffset, -8, 0.2f);
  // The video button starts to react here, after its block has come in.
  setAdEnable(true);
  co_await EndZoomIn(lowerCenterAnchor, 0.2f);
  EveryplaySDK::PauseRecording();
  // From this point tryClose accepts a tap or the back key.
  buttonIsActive = true;
  EndShow(tapPrompt, true);
}

// Repeating the same value does nothing, so the handlers are not subscribed twice. OnDisable can
// pass false even if the sequence never got as far as enabling them.
void SplashLevelEnded::setAdEnable(bool value) {
  if (value == adEnableCache) return;
  adEnableCache = value;
  ads_.clear();
  if (!value) return;
  ads_ += KesMediationSDK::OnAdRewardedSuccess().Subscribe([this] { onAdRewardedVideoResultSuccess(); });
  if (UI::SimpleBtn* video = adButton.get())
    ads_ += video->OnButtonClick.Subscribe([this](Engine::Object* s) { watchVideoBtnClick(s); });
}

void SplashLevelEnded::watchVideoBtnClick(Engine::Object*) {
  // The callback can arrive after the dialog is gone or hidden, so it holds a reference and tests
  // it instead of relying on `this`.
  Engine::Ref<SplashLevelEnded> self(this);
  ZQ::Sdk::showVideo([self](ZQ::AdState state) {
    if (SplashLevelEnded* d = self.get(); d && d->isActiveAndEnabled())
      d->StartCoroutine(d->onPressedRetryButton_WithW(state == ZQ::AdState::SUCC));
  });
}

// Goes on only after a SUCC result, and tests the configuration after the wait because closing the
// dialog drops it. The reward itself arrives through the OnAdRewardedSuccess subscription.
Engine::Routine SplashLevelEnded::onPressedRetryButton_WithW(bool succ) {
  co_await Engine::WaitForSeconds{0.1f};
  if (succ && configuration)
    KesMediationSDK::ShowRewardedVideo(configuration->adZone, SplashController::NameOf(SplashNames::SplashLevelEnded));
}

void SplashLevelEnded::onAdRewardedVideoResultSuccess() {
  // Held here: the reward action may close the dialog, which drops the configuration.
  std::shared_ptr<LevelEndedConfiguration> c = configuration;
  if (c && c->onAdRewardedVideoResultSuccess) {
    // Taken out before it is called, so a second success signal raised during the payment finds
    // nothing to run. The object is shared with runConfiguration_, so the action stays spent when
    // the dialog is reopened.
    auto pay = std::move(c->onAdRewardedVideoResultSuccess);
    c->onAdRewardedVideoResultSuccess = nullptr;  // one video pays once
    pay();
  }
  EndShow(adButtonContainer, false);
}

void SplashLevelEnded::btnWatchLevelReplaysClick(Engine::Object*) {
  GameMode* mode = CoreData::gameMode();
  // The level is tested before its id is read for the link below.
  if (!mode || CoreData::CurrentLevelIsNull()) return;
  std::string link = URLPresets::EveryplayLevelRequest();
  if (const size_t at = link.find("#txt#"); at != std::string::npos)
    link.replace(at, 5, mode->GetLevelNameForShareVideo(CoreData::CurrentLevel().levelID()));
  Engine::ExternalLinks::Open(link);
}

// The mode is told before the state changes; the restart state then makes the watch from Awake
// forget the ended run.
void SplashLevelEnded::restartBtnClick(Engine::Object*) {
  if (GameMode* mode = CoreData::gameMode()) mode->TryRestartGame();
  CoreData::setGameState(GS::restart);
}

bool SplashLevelEnded::tryClose() {
  if (!buttonIsActive) return false;
  // Lowered before the mode is called, so a second tap is refused and SplashLevelEnded_Click runs
  // once for each showing.
  buttonIsActive = false;
  if (GameMode* mode = CoreData::gameMode()) mode->SplashLevelEnded_Click();
  CloseSplash();
  return true;
}

}  // namespace DH
