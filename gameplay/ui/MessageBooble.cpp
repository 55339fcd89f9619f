/*
 * Shows the race's text pop-ups and pays out the coins that two of them announce. Each pop-up
 * writes its text in an opaque colour and hands the way out to a tween towards a transparent one.
 * The message and the level line also switch their text object on and off, while the two rewards
 * hide by colour alone. The rewards run on CarBlackBox events, subscribed in OnEnable and dropped
 * in OnDisable: flight time builds up a pending amount that a collision or a timer pays, and tilt
 * changes add up to a turn that pays as soon as it is large enough. Both pay into
 * CoreData::CurrentLevel().
 */
#include "gameplay/ui/MessageBooble.h"
#include "gameplay/ui/FlipBooble.h"

#include <cmath>

#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"
#include "vehicle/car/CarBlackBox.h"
#include "vehicle/common/RaceMath.h"
#include "core/state/LevelParam.h"
#include "services/AudioManager.h"
#include "ui/presets/Presets.h"
#include "ui/text/TextPresets.h"

namespace DH {

namespace {
// The loot kinds whose pick-up sounds the rewards play (their values as the loot table numbers them).
constexpr int kLootSmallCoin = 176;
constexpr int kLootDropBox = 68;

// Fills in the first number marker of the text; a text without the marker comes back unchanged.
std::string WithNumber(const std::string& key, int n) {
  std::string text = TextPresets::Get(key);
  const size_t at = text.find(TextPresets::NUM);
  if (at != std::string::npos) text.replace(at, std::string(TextPresets::NUM).size(), std::to_string(n));
  return text;
}

void Commit(Engine::TextMesh* t, const std::string& text, Engine::Color c) {
  t->SetText(text);
  t->SetColor(c);
  t->Commit();
}

// A fade of a text's or sprite's colour to a colour, linear, tied to the object.
Engine::TweenPtr FadeTo(Engine::IColorTarget& target, Engine::Color to, float seconds) {
  return Engine::DOColor(target, to, seconds)->SetEase(Engine::Ease::Linear);
}
}  // namespace

// --- message -----------------------------------------------------------------------------------------
void MessageBooble::Awake() {
  if (auto* t = textMesh.get()) t->gameObject().SetActive(false);
}

// A message counts as shown through its whole fade, because the object is switched off when the
// tween completes.
bool MessageBooble::isShown() const {
  const Engine::TextMesh* t = textMesh.get();
  return t && t->gameObject().activeSelf();
}

void MessageBooble::ShowBooble(const std::string& message, float showTime) {
  // Stored ahead of the null check and kept after the fade, so shownText() gives the last message
  // even when there is no text to draw it.
  shown_ = message;
  Engine::TextMesh* t = textMesh.get();
  if (!t) return;
  t->gameObject().SetActive(true);
  Commit(t, message, ColorPresets::MAGENTA);
  // The callback runs later, when the text may be gone, so it holds a Ref and checks it again
  // instead of keeping the raw pointer.
  Engine::Ref<Engine::TextMesh> ref(t);
  // The setter replaces the fade of an earlier message, which would otherwise hide this one too
  // soon. InQuint follows the fifth power of time, so the message stays readable for long: halfway
  // through showTime it has faded by about 3 percent, at 80 percent by about a third.
  setHotWeenAnimationBooble(Engine::DOColor(*t, ColorPresets::MAGENTA_TRANSPARENT, showTime)
                                ->SetEase(Engine::Ease::InQuint)
                                ->OnComplete([ref] {
                                  if (Engine::TextMesh* m = ref.get()) {
                                    m->gameObject().SetActive(false);
                                    m->SetColor(ColorPresets::MAGENTA);
                                  }
                                }));
}

// --- level completed -------------------------------------------------------------------------------
void NewLevelBooble::showBooble() {
  Engine::TextMesh* t = textMesh.get();
  if (!t) return;
  t->gameObject().SetActive(true);
  // The level number is read at the moment of the call, so the current level must already hold the
  // value to announce.
  Commit(t, WithNumber(TextPresets::LVL_N_COMPLETE, CoreData::CurrentLevel().userLevel()), ColorPresets::NORMAL);
  Engine::Ref<Engine::TextMesh> ref(t);
  Engine::ReplaceTween(fade_, Engine::DOColor(*t, ColorPresets::TRANSPARENT, 0.5f)
                                  ->SetEase(Engine::Ease::InQuint)
                                  ->OnComplete([ref] {
                                    if (Engine::TextMesh* m = ref.get()) {
                                      m->gameObject().SetActive(false);
                                      m->SetColor(ColorPresets::NORMAL);
                                    }
                                  }));
}

// --- air time --------------------------------------------------------------------------------------
void FlightTimeBooble::OnEnable() {
  subscriptions_ += CarBlackBox::flightTimeWasChanged().Subscribe([this] { updateText(); });
  subscriptions_ += CarBlackBox::NewCollizionStarted().Subscribe([this] { getMoney(); });
  if (auto* t = textMesh.get()) t->SetColor(ColorPresets::TRANSPARENT);
  if (auto* i = coinsIcon.get()) i->SetColor(ColorPresets::TRANSPARENT);
}

// The handlers capture this, so they must not stay subscribed while the component is off. A
// pending countOfCoins is left alone and is not paid here.
void FlightTimeBooble::OnDisable() { subscriptions_.clear(); }

// Drops both fades; a running one would go on pulling the colour to transparent while updateText
// sets it opaque.
void FlightTimeBooble::stopHotweens() {
  Engine::ReplaceTween(textMeshAnimationCache, nullptr);
  Engine::ReplaceTween(coinsIconAnimationCache, nullptr);
}

// Measures the text the mesh holds now, so the new text has to be set before this is called. Gives
// 0 without a text.
float FlightTimeBooble::calculateWidthOfBloc() const {
  const Engine::TextMesh* t = textMesh.get();
  return t ? t->GetEstimatedMeshBoundsForString(t->text()).size.x : 0;
}

void FlightTimeBooble::updateText() {
  // Each change of the flight time restarts the wait, so Update does not pay while the flight is
  // still being counted.
  turnOffTimer = 0;
  stopHotweens();
  Engine::TextMesh* t = textMesh.get();
  if (auto* i = coinsIcon.get()) i->SetColor(ColorPresets::NORMAL);
  const float delay = CarBlackBox::FlyRewardDelay();
  // Whole steps are rewarded: with a delay of 0.5 and a flight time of 1.7 the quotient 3.4 gives
  // 3 steps, and at 5 coins a step that makes 15 coins. A delay of zero gives no steps instead of
  // a division by zero.
  const int steps = delay > 0 ? static_cast<int>(std::floor(CarBlackBox::flightTime() / delay)) : 0;
  const int coins = CoreDataShop::CountOfCoinsPerTime() * steps;
  // A flight time back below one step yields 0 and must not wipe the amount still waiting for
  // getMoney.
  if (coins != 0) countOfCoins = coins;
  if (t) Commit(t, WithNumber(TextPresets::FLIGHT_TIME_N_S, countOfCoins), ColorPresets::NORMAL);
  // The event can come more often than the amount grows, so the sounds are tied to a change of the
  // amount.
  if (countOfCoins != oldCountCoins) {
    AudioManager::PlayLootFx(kLootSmallCoin);
    AudioManager::PlaySpecialFx(AudioManager::SpecialAudioEffect::FlightFx);
    oldCountCoins = countOfCoins;
  }
  if (Engine::GameObject* icon = coinsIconTr.get()) {
    const Engine::Vector3 p = icon->transform().localPosition();
    // Keeps the icon beside the text as the number gains digits: a text 4 units wide puts it at x
    // = 2.8.
    icon->transform().SetLocalPosition({calculateWidthOfBloc() / 2 + 0.8f, p.y, p.z});
  }
}

void FlightTimeBooble::Update() {
  // With nothing pending, getMoney returns without resetting the timer, which then stays at its
  // limit until the next updateText.
  if (turnOffTimer >= turnOffTime)
    getMoney();
  else
    turnOffTimer += Engine::Time::deltaTime();
}

void FlightTimeBooble::getMoney() {
  // Landing and the timer both end up here. The amount is zeroed below, so whichever comes second
  // finds nothing and the coins are paid once.
  if (countOfCoins == 0) return;
  if (auto* t = textMesh.get()) Engine::ReplaceTween(textMeshAnimationCache, FadeTo(*t, ColorPresets::TRANSPARENT, turnOffAnimationTime));
  if (auto* i = coinsIcon.get()) Engine::ReplaceTween(coinsIconAnimationCache, FadeTo(*i, ColorPresets::TRANSPARENT, turnOffAnimationTime));
  turnOffTimer = 0;
  CoreData::CurrentLevel().addCoin(countOfCoins);
  AudioManager::StopSpecialFx(AudioManager::SpecialAudioEffect::FlightFx);
  countOfCoins = 0;
  // Without this reset, a next flight earning the same amount would look unchanged to updateText
  // and play no sound.
  oldCountCoins = 0;
}

// --- flips -----------------------------------------------------------------------------------------
void FlipBooble::OnEnable() {
  subscriptions_ += CarBlackBox::flightTimeWasChanged().Subscribe([this] { onStartFlightHandle(); });
  subscriptions_ += CarBlackBox::NewCollizionStarted().Subscribe([this] { onEndFlight(); });
  subscriptions_ += CarBlackBox::tiltWasChanged().Subscribe([this] { onTiltChangedHandle(); });
  // Starts from the present tilt, so the first tilt event adds just the turn made since then and
  // not the whole angle from zero.
  lastDegress = RaceMath::ZAngle(CarBlackBox::tilt());
  if (auto* t = textMesh.get()) t->SetColor(ColorPresets::TRANSPARENT);
  if (auto* i = coinsIcon.get()) i->SetColor(ColorPresets::TRANSPARENT);
  // The allowances are refilled here and not on landing, so a second flip in the same direction
  // pays nothing until the component is enabled again.
  possibleCountBackFlips = 1;
  possibleCountFronFlips = 1;
}

void FlipBooble::OnDisable() { subscriptions_.clear(); }

void FlipBooble::stopHotweens() {
  Engine::ReplaceTween(textMeshAnimationCache, nullptr);
  Engine::ReplaceTween(coinsIconAnimationCache, nullptr);
}

float FlipBooble::calculateWidthOfBloc() const {
  const Engine::TextMesh* t = textMesh.get();
  return t ? t->GetEstimatedMeshBoundsForString(t->text()).size.x : 0;
}

void FlipBooble::onStartFlightHandle() { isFlightNow = true; }

void FlipBooble::onEndFlight() {
  isFlightNow = false;
  if (auto* t = textMesh.get()) t->SetColor(ColorPresets::TRANSPARENT);
  if (auto* i = coinsIcon.get()) i->SetColor(ColorPresets::TRANSPARENT);
  // Part turns do not carry over a landing: 200 degrees in one jump and 150 in the next make no
  // flip.
  sumDegress = 0;
  lastDegress = RaceMath::ZAngle(CarBlackBox::tilt());
}

// The turn is counted by the contact state at the time of the tilt event, not by isFlightNow.
bool FlipBooble::canApplyTiltChanged() const { return CarBlackBox::noCollisions(); }

void FlipBooble::onTiltChangedHandle() {
  if (!canApplyTiltChanged()) return;
  // DeltaAngle takes the short way round, so crossing the 0/360 mark is a small step: going from
  // 10 to 350 degrees adds 20, not -340.
  const float now = RaceMath::ZAngle(CarBlackBox::tilt());
  // Positive while the rover turns clockwise (its angle falls).
  sumDegress += Engine::Mathf::DeltaAngle(now, lastDegress);
  lastDegress = now;
  // The sum is signed, so rocking back and forth cancels out, and past this line it is either at
  // least 320 (front) or at most -320 (back).
  if (std::fabs(sumDegress) < oneFlipDegress) return;
  stopHotweens();
  const bool front = sumDegress >= oneFlipDegress;
  // A reference, so that the decrement below reaches the member itself.
  int& allowance = front ? possibleCountFronFlips : possibleCountBackFlips;
  if (allowance <= 0) return;
  const int coins = CoreDataShop::CountOfCoinsForFlip();
  Engine::TextMesh* t = textMesh.get();
  if (t) t->SetText(WithNumber(front ? TextPresets::FRONTFLIP_N_COINS : TextPresets::BACKFLIP_N_COINS, coins));
  // Takes off one flip instead of zeroing the sum, which keeps the overshoot: 330 leaves 10, and
  // -330 leaves -10.
  sumDegress += front ? -oneFlipDegress : oneFlipDegress;
  --allowance;
  // Outside the running race the flip is used up without being shown or paid.
  if (CoreData::gameState() != CoreData::GameState::gameRuning) return;
  if (t) Commit(t, t->text(), ColorPresets::NORMAL);
  if (auto* i = coinsIcon.get()) i->SetColor(ColorPresets::NORMAL);
  AudioManager::PlayLootFx(kLootDropBox);
  // Has to follow the text change, since the offset is worked out from the new text's width.
  if (Engine::GameObject* icon = coinsIconTr.get()) {
    const Engine::Vector3 p = icon->transform().localPosition();
    icon->transform().SetLocalPosition({calculateWidthOfBloc() / 2 + 0.8f, p.y, p.z});
  }
  if (t) Engine::ReplaceTween(textMeshAnimationCache, FadeTo(*t, ColorPresets::TRANSPARENT, turnOffAnimationTime));
  if (auto* i = coinsIcon.get()) Engine::ReplaceTween(coinsIconAnimationCache, FadeTo(*i, ColorPresets::TRANSPARENT, turnOffAnimationTime));
  CoreData::CurrentLevel().addCoin(coins);
  // Raised after the payment, so listeners already find the coins added to the level.
  RoverFlipAction().Raise();
}

}  // namespace DH
