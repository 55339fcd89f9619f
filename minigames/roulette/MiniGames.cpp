/*
 * Runs the roulette page as a state machine whose transitions go through setStatus. Start passes
 * at once to Ready or Unavailable, depending on the spins left; a pulled lever leads to Spin, the
 * end of the wheel's turn to ShowResult, and the closed result back to Start. Changes of the spin
 * count come back through onSpinsAvailableChanged, which grants due spins, refreshes the texts and
 * wakes the page from Unavailable. The buy button follows the status, so updateBuyButton has to
 * run after a change of status, ad count or sold-out flag.
 */
#include "minigames/roulette/MiniGames.h"

#include <algorithm>
#include <cmath>

#include "core/state/CoreData.h"
#include "core/time/GlobalTimeCounter.h"
#include "core/time/NTP.h"
#include "economy/CoreDataShop.h"
#include "economy/bars/BarController.h"
#include "economy/bars/KTplayButtonController.h"
#include "economy/currency/CurrencyManager.h"
#include "economy/events/GameEventsData.h"
#include "minigames/roulette/RouletteResult.h"
#include "minigames/roulette/Sectors.h"
#include "minigames/roulette/SpinTime.h"
#include "platform/context.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "services/AudioManager.h"
#include "services/KesMediationSDK.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"
#include "ui/util/DH2Utill.h"

namespace DH::MiniGame {

namespace {

// Kept in the context rather than in globals, and reached through soldOut() and instance().
struct RouletteStatics {
  bool soldOut = false;
  Engine::Ref<MiniGames> instance;
};

const char* StatusName(MiniGames::Statuses s) {
  switch (s) {
    case MiniGames::Statuses::Start: return "Start";
    case MiniGames::Statuses::Unavailable: return "Unavailable";
    case MiniGames::Statuses::Ready: return "Ready";
    case MiniGames::Statuses::Spin: return "Spin";
    case MiniGames::Statuses::ShowResult: return "ShowResult";
  }
  return "?";
}

const char* ButtonName(MiniGames::ButtonStatus s) {
  switch (s) {
    case MiniGames::ButtonStatus::None: return "None";
    case MiniGames::ButtonStatus::WatchAd: return "WatchAd";
    case MiniGames::ButtonStatus::Buy: return "Buy";
    case MiniGames::ButtonStatus::Nothing: return "Nothing";
    case MiniGames::ButtonStatus::SoldOut: return "SoldOut";
  }
  return "?";
}

bool hasSpinPack() { return CoreDataShop::Purchases().count(CoreDataShop::PurchaseType::SPINSPACK1) > 0; }

// The countdown subtracts this from the next spin's time, so the spin clock's offset has to be
// part of it.
Engine::DateTime clockNow() { return Engine::DateTime(NTP::DateNowTicks()) + SpinTime::PrevFreeSpinTimeOffset(); }

}  // namespace

bool& MiniGames::soldOut() { return Ctx<RouletteStatics>().soldOut; }
MiniGames* MiniGames::instance() { return Ctx<RouletteStatics>().instance.get(); }

void MiniGames::Awake() {
  Ctx<RouletteStatics>().instance = Engine::Ref<MiniGames>(this);
  lampsAroundSpinsCount.Init(this);
  arrowIndicators.Init(this);
  Sectors::InitSectors(rouletteResult.get(), spinningPart.get());
  if (DH2::Page* p = page.get()) {
    // The page's callback holds a Ref and checks it, so it does nothing once this component is
    // gone.
    Engine::Ref<MiniGames> self(this);
    p->OnComeInStart = [self] {
      if (MiniGames* m = self.get()) m->comeInThisPage();
    };
  }
}

void MiniGames::OnDestroy() {
  // Cleared only while it still points here, so a roulette that registered later keeps its place.
  if (Ctx<RouletteStatics>().instance.get() == this) Ctx<RouletteStatics>().instance = {};
}

void MiniGames::comeInThisPage() {
  DH2::BarController::Show(page.get());
  DH2::KTplayButtonController::Hide();
}

void MiniGames::OnEnable() {
  subscriptions_ += GlobalTimeCounter::OnApplicationActive().Subscribe([this](int stat) { onApplicationActive(stat); });
  subscriptions_ += KesMediationSDK::OnAdRewardedSuccess().Subscribe([this] { onAdRewardedVideoResultSuccess(); });
  subscriptions_ += NTP::DateChanged().Subscribe([this](Engine::DateTime) { onDateChanged(); });
  subscriptions_ += CoreData::OnSpinsAvailableChanged().Subscribe([this] { onSpinsAvailableChanged(); });
  subscriptions_ += CoreDataShop::PurchasesWasUpdated().Subscribe([] { resetBuyButton(); });
  // The page is Unavailable at this point, so this call takes it through Start and sets the lamps,
  // the lever and the count for the spins at hand.
  onSpinsAvailableChanged();
  updateBuyButton();
  // A sector that loads here goes straight to its result. The wheel is set to the sector's angle
  // without a turn, and this comes after the normal start so that ShowResult is the state that
  // remains.
  if (Sectors::TryLoad()) {
    setStatus(Statuses::ShowResult);
    if (Engine::Transform* w = spinningPart.get()) w->SetLocalRotation(Sectors::CurrentSectorAngle());
  }
}

void MiniGames::OnDisable() {
  // Leaving ends in Unavailable whatever the page was doing, which also stops a turning wheel. The
  // next OnEnable relies on it, because onSpinsAvailableChanged enters Start only from
  // Unavailable.
  setStatus(Statuses::Unavailable);
  setButtonStatus(ButtonStatus::Nothing);
  subscriptions_.clear();
  buyClick_ = {};
}

void MiniGames::setStatus(Statuses value) {
  if (value == statusCache) return;
  // Stored before the switch, because cases call setStatus again and the handlers they set off
  // read the new status.
  statusCache = value;
  Engine::Log::Info(std::string("MiniGames.status : ") + StatusName(value));
  switch (value) {
    case Statuses::Start:
      setShowBackButton(true);
      // Start does not last: with 0 spins it becomes Unavailable, with 2 it becomes Ready. The
      // button is updated after this nested change, so it is chosen for the final status.
      setStatus(CoreData::SpinsAvailable() <= 0 ? Statuses::Unavailable : Statuses::Ready);
      updateBuyButton();
      break;
    case Statuses::Unavailable:
      // Released directly, since a page left in mid-spin still has the lock that
      // setShowBackButton(false) took.
      if (DH2::Page* p = page.get()) p->LockBack = false;
      // The run-out is a coroutine and needs an active object; on an inactive page the arrows are
      // just stopped.
      if (gameObject().activeInHierarchy())
        arrowIndicators.FinishLoopAnimation();
      else
        arrowIndicators.KillAnimation();
      // The routine is stopped before the lamps are painted dark, or its next step would light
      // some of them again.
      lampsAroundSpinsCount.KillAnimation().SetAllBySpriteId(LIGHT_OFF_SPRITE_ID);
      lever.SetEnable(false);
      if (spinningAnimationCache) {
        // A turn cut short (the page left mid-spin) takes its ticking with it.
        spinningAnimationCache->Kill();
        AudioManager::StopFx(AudioManager::ClipNameID::UI_RouletteSpin);
      }
      spinningAnimationCache.reset();
      break;
    case Statuses::Ready:
      setShowBackButton(true);
      // ResetLooping comes before the start because a finished run-out leaves current beyond the
      // ring. From 0 the trail grows afresh.
      lampsAroundSpinsCount.ResetLooping().SetDuration(normalLampsSpeed).StartLoopAnimation();
      arrowIndicators.ResetLooping().SetDuration(1).StartLoopAnimation();
      // The back button goes as soon as the lever is clicked, while the spin starts later, at the
      // bottom of the pull. Both callbacks are set before the lever is enabled.
      lever.OnUp = [this] { setShowBackButton(false); };
      lever.OnPull = [this] { setStatus(Statuses::Spin); };
      lever.SetEnable(true);
      break;
    case Statuses::Spin:
      setShowBackButton(false);
      // The sector has to be drawn before turnWheel, which reads its angle as the target.
      Sectors::FindeNewSector();
      lever.OnPull = nullptr;
      // Just the duration changes here: the running loop reads it at each step and speeds up from
      // where it is. The arrows get their run-out instead.
      lampsAroundSpinsCount.SetDuration(fastLampSpeed);
      arrowIndicators.SetDuration(fastLampSpeed).FinishLoopAnimation();
      turnWheel();
      // The status has already left Unavailable, so the count's handler does not restart the
      // machine, even when this was the last spin. The page finds out that none are left when it
      // next passes Start.
      CoreData::setSpinsAvailable(CoreData::SpinsAvailable() - 1);
      break;
    case Statuses::ShowResult:
      setShowBackButton(false);
      lampsAroundSpinsCount.StartBlinkAnimation();
      if (RouletteResult* r = rouletteResult.get()) {
        // Set before Show so that the panel has its way back. The handler clears itself first, so
        // one result leads to Start once.
        r->OnComplete = [this] {
          if (RouletteResult* rr = rouletteResult.get()) rr->OnComplete = nullptr;
          setStatus(Statuses::Start);
        };
        r->Show();
      }
      break;
  }
}

void MiniGames::turnWheel() {
  Engine::Transform* wheel = spinningPart.get();
  if (!wheel) {
    setStatus(Statuses::ShowResult);
    return;
  }
  // More than four turns on the way to the drawn sector, the pointer ticking over the sectors.
  AudioManager::PlayFx(AudioManager::ClipNameID::UI_RouletteSpin);
  // Taking 1800 degrees off adds five whole turns and leaves the resting place unchanged: a sector
  // at 90 gives a target of -1710, which points the same way. FastBeyond360 is needed so that the
  // whole turns are travelled rather than cut to the short way round.
  Engine::ReplaceTween(spinningAnimationCache,
                       Engine::DOLocalRotate(*wheel, Sectors::CurrentSectorAngle() - 1800.f, spinDuration,
                                             Engine::RotateMode::FastBeyond360)
                           ->SetEase(spinningAnimationCurve)
                           ->OnComplete([this] {
                             // Dropped before the status changes, so that later pauses and the
                             // Unavailable case do not touch a finished turn.
                             spinningAnimationCache.reset();
                             setStatus(Statuses::ShowResult);
                           })
                           ->SetLink(&wheel->gameObject()));
}

// Works in two steps. The switch fills in the texts and the click handler and decides whether the
// button is shown; the code after it then grows, shrinks or just enables the container to match.
void MiniGames::setButtonStatus(ButtonStatus value) {
  if (value == buttonStatusCache) return;
  Engine::Log::Info(std::string("MiniGames.buttonStatus : ") + ButtonName(value));
  buttonStatusCache = value;
  // The old click handler goes first, so a button that changes from an ad to a purchase does not
  // do both.
  buyClick_ = {};
  if (::ShadowTextMesh* t = buyButtonTitleText.get()) t->gameObject().SetActive(false);
  if (Engine::GameObject* s = soldOutButton.get()) s->SetActive(false);
  // Stays false for None, Nothing and SoldOut, and also for Buy when the shop has no spin pack, so
  // in these cases the container is hidden.
  bool shown = false;
  UI::SimpleBtn* b = buyButton.get();
  switch (value) {
    case ButtonStatus::WatchAd:
      if (::ShadowTextMesh* t = buyButtonTitleText.get()) {
        t->gameObject().SetActive(true);
        t->setText(TextPresets::Get(TextPresets::ROULETTE_ONE_MORE_TIME));
      }
      if (b) {
        b->SetText(TextPresets::Get(TextPresets::WATCH_VIDEO), 0.6f);
        buyClick_ = b->OnButtonClick.Subscribe([this](Engine::Object* s) { watchAd(s); });
      }
      shown = true;
      break;
    case ButtonStatus::Buy:
      if (hasSpinPack()) {
        if (::ShadowTextMesh* t = buyButtonTitleText.get()) {
          t->gameObject().SetActive(true);
          t->setText(TextPresets::Get(TextPresets::Buy_spins));
        }
        if (b) {
          b->SetText(TextFormatter::FormatCurrency(CoreDataShop::GetGameCurrencyByPurchaseType(CoreDataShop::PurchaseType::SPINSPACK1)), 0.7f);
          buyClick_ = b->OnButtonClick.Subscribe([this](Engine::Object* s) { buySpin(s); });
        }
        shown = true;
      }
      break;
    case ButtonStatus::SoldOut:
      if (Engine::GameObject* s = soldOutButton.get()) s->SetActive(true);
      break;
    default: break;
  }
  Engine::GameObject* container = buyButtonCotainer.get();
  if (!container) return;
  if (container->activeSelf() && !shown) {
    // Disabled before the shrinking starts, so a click during the animation has no effect. The
    // container is deactivated at the end of the tween, or at once when the page is inactive.
    if (b) b->SetEnabled(false);
    Engine::Ref<Engine::GameObject> c(container);
    if (gameObject().activeInHierarchy())
      Engine::ReplaceTween(buyButtonTweenCache, Engine::DOScale(container->transform(), 0.f, backButtonAnimationDuration)
                                                    ->OnComplete([c] {
                                                      if (Engine::GameObject* g = c.get()) g->SetActive(false);
                                                    })
                                                    ->SetLink(container));
    else
      container->SetActive(false);
  } else if (!container->activeSelf() && shown) {
    container->SetActive(true);
    // The scale starts from zero so that the tween has something to grow, and the button accepts
    // clicks once it has reached full size.
    container->transform().SetLocalScale(0.f);
    Engine::Ref<UI::SimpleBtn> bb(b);
    Engine::ReplaceTween(buyButtonTweenCache, Engine::DOScale(container->transform(), 1.f, backButtonAnimationDuration)
                                                  ->SetEase(backButtonAnimation)
                                                  ->OnComplete([bb] {
                                                    if (UI::SimpleBtn* x = bb.get()) x->SetEnabled(true);
                                                  })
                                                  ->SetLink(container));
  } else if (shown && b) {
    b->SetEnabled(true);
  }
}

void MiniGames::setShowBackButton(bool value) {
  if (value == showBackButtonCache) return;
  showBackButtonCache = value;
  UI::SimpleBtn* back = backButton.get();
  UI::SimpleBtn* lottery = goToLotteryBtn.get();
  DH2::Page* p = page.get();
  // On an inactive page, or without a back button, the end state is applied directly. The scale
  // goes back to 1 because an earlier hide may have left the button shrunk.
  if (!gameObject().activeInHierarchy() || !back) {
    if (back) back->transform().SetLocalScale(1.f);
    for (UI::SimpleBtn* b : {back, lottery})
      if (b) {
        b->gameObject().SetActive(value);
        b->SetEnabled(value);
      }
    if (p) p->LockBack = !value;
    return;
  }
  if (value) {
    back->gameObject().SetActive(true);
    if (lottery) lottery->gameObject().SetActive(true);
    Engine::Ref<UI::SimpleBtn> b(back), l(lottery);
    Engine::Ref<DH2::Page> pr(p);
    // Both buttons and the page's lock are released when the growing ends, so the player cannot go
    // back halfway through it.
    Engine::ReplaceTween(backButtonTweenCache, Engine::DOScale(back->transform(), 1.f, backButtonAnimationDuration)
                                                   ->SetEase(backButtonAnimation)
                                                   ->OnComplete([b, l, pr] {
                                                     if (UI::SimpleBtn* x = b.get()) x->SetEnabled(true);
                                                     if (UI::SimpleBtn* x = l.get()) x->SetEnabled(true);
                                                     if (DH2::Page* x = pr.get()) x->LockBack = false;
                                                   })
                                                   ->SetLink(&back->gameObject()));
  } else {
    // Hiding works the other way round: clicks and the page's back action are blocked first, and
    // the shrinking follows. The lottery button has no tween and disappears at once.
    back->SetEnabled(false);
    if (lottery) {
      lottery->SetEnabled(false);
      lottery->gameObject().SetActive(false);
    }
    if (p) p->LockBack = true;
    Engine::ReplaceTween(backButtonTweenCache,
                         Engine::DOScale(back->transform(), 0.f, backButtonAnimationDuration)->SetLink(&back->gameObject()));
  }
}

int MiniGames::adWatchesForSpinsAvailable() {
  // A negative cache means that the count has not been read yet. The key's spelling is part of the
  // saved data, and changing it would lose the stored counts.
  if (adWatchesForSpinsAvailableCache < 0) adWatchesForSpinsAvailableCache = Engine::Prefs::GetInt("AdWathesForSpinRemains", 0);
  return adWatchesForSpinsAvailableCache;
}

void MiniGames::setAdWatchesForSpinsAvailable(int value) {
  adWatchesForSpinsAvailableCache = value;
  Engine::Prefs::SetInt("AdWathesForSpinRemains", value);
  updateBuyButton();
}

float MiniGames::nextFreeSpinIn() {
  if (nextFreeSpinInCache <= 0) updateFreeSpinTimer();
  return nextFreeSpinInCache;
}

void MiniGames::setNextFreeSpinIn(float seconds) {
  // The cache keeps the raw value while the text is held at zero or above. A value of zero or less
  // tells Update and nextFreeSpinIn to compute the time again.
  nextFreeSpinInCache = seconds;
  if (::ShadowTextMesh* t = freeSpinTimerText.get()) {
    t->setText(TextFormatter::FormatTimeHhmmss(std::max(0.f, seconds)));
    if (freeSpinTimerIcon && t->mainMesh) DH2Utill::PositionIconAndText(freeSpinTimerIcon.get(), t->mainMesh.get(), DH2Utill::Anchor::Middle, 0.1f, false, false);
  }
}

void MiniGames::setFreeSpinTimerEnable(bool value) {
  freeSpinTimerEnableCache = value;
  if (Engine::GameObject* c = freeSpinTimerContainer.get()) c->SetActive(value);
}

// An offer appears only while the page is Unavailable. A rewarded video comes before the pack:
// with a video ready and 2 watches left the button offers the ad, and with 0 left it falls to
// SoldOut or Buy.
void MiniGames::updateBuyButton() {
  if (statusCache != Statuses::Unavailable) {
    setButtonStatus(ButtonStatus::None);
  } else if (KesMediationSDK::IsRewardedVideoAvalible(KesMediationManager::ADZones::freeSpin) &&
             adWatchesForSpinsAvailable() > 0) {
    setButtonStatus(ButtonStatus::WatchAd);
  } else if (soldOut()) {
    setButtonStatus(ButtonStatus::SoldOut);
  } else {
    setButtonStatus(ButtonStatus::Buy);
  }
}

void MiniGames::updateFreeSpinTimer() {
  auto next = SpinTime::GetNextSpinTime();
  // The countdown needs room under the cap, a known next time and a valid clock. With a cap of 3
  // and 3 spins in hand it is hidden, and the time is set to -1.
  if (CoreData::SpinsAvailable() < MaxCountOfSpins() && next && NTP::IsOk()) {
    setFreeSpinTimerEnable(true);
    setNextFreeSpinIn(static_cast<float>((*next - clockNow()).TotalSeconds()));
  } else {
    setFreeSpinTimerEnable(false);
    setNextFreeSpinIn(-1);
  }
}

void MiniGames::Update() {
  if (!freeSpinTimerEnableCache) return;
  timer += Engine::Time::deltaTime();
  if (timer > 1) {
    if (nextFreeSpinInCache <= 0) updateFreeSpinTimer();
    // Subtracts the whole time gathered, not a flat second, so long frames do not slow the
    // countdown. With frames of 0.4 seconds, the third makes 1.2 and 60 becomes 58.8.
    setNextFreeSpinIn(nextFreeSpinInCache - timer);
    timer = 0;
  }
}

// Without a valid clock nothing is granted. With an earlier grant on record the due spins are
// counted from it; otherwise the schedule starts now, and the first visit's spin is added if its
// key is not stored yet.
void MiniGames::newSpinByTime() {
  if (!NTP::IsOk()) return;
  if (SpinTime::PrevFreeSpinTime()) {
    const int n = SpinTime::CountOfDateToGiveSpin();
    if (n > 0) addSpinAndSaveTime(n);
    return;
  }
  SpinTime::SaveSpinTime();
  if (!Engine::Prefs::HasKey("WereGivenSpin")) {
    // The key is stored before the count changes, because that change calls this method again
    // through onSpinsAvailableChanged.
    Engine::Prefs::SetInt("WereGivenSpin", 1);
    Engine::Log::Info("MiniGames.newSpinByTime : the first visit's spin is given");
    setAdWatchesForSpinsAvailable(CoreDataShop::AdWatchesForSpins());
    CoreData::setSpinsAvailable(CoreData::SpinsAvailable() + 1);
  }
}

void MiniGames::addSpinAndSaveTime(int newSpins) {
  Engine::Log::Info("MiniGames.addSpinAndSaveTime : " + std::to_string(newSpins) + " spins are due");
  // The ad watches are refilled with each scheduled grant, even when the spins themselves are at
  // the cap.
  setAdWatchesForSpinsAvailable(CoreDataShop::AdWatchesForSpins());
  // The grant moment first: adding the spins runs the grant check again, which must find none due.
  SpinTime::SaveSpinTime();
  // Scheduled spins fill up to the cap: with a cap of 3, 2 in hand and 4 due, 1 is passed on. A
  // player who holds more than the cap, after a purchase for instance, keeps them and gets none
  // here.
  if (CoreData::SpinsAvailable() <= MaxCountOfSpins())
    addSpin(std::min(newSpins, std::max(0, MaxCountOfSpins() - CoreData::SpinsAvailable())));
}

void MiniGames::addSpin(int newSpins) {
  // While an active event targets the roulette with a double count, the single spin of a rewarded
  // video becomes 2.
  if (GameEventsData::SomeGameEventIsActive())
    if (auto e = GameEventsData::ActiveGameEvent();
        e && e->CurrentEventTarget() == DataItem::GameEvent::EventTarget::Roulette && e->CurrentEventType() == DataItem::GameEvent::EventType::DoubleCount)
      newSpins = 2;
  CoreData::setSpinsAvailable(CoreData::SpinsAvailable() + newSpins);
}

void MiniGames::buySpin(std::any sender) {
  if (!hasSpinPack()) return;
  // The spins are handed over in the success callback, so a purchase that does not succeed adds
  // none.
  CurrencyManager::TryBuy(CoreDataShop::GetGameCurrencyByPurchaseType(CoreDataShop::PurchaseType::SPINSPACK1),
                          CurrencyManager::REASON_OF_CHANGE::buy_spins, sender,
                          [this](std::any s) { successReaction(s); }, {});
}

void MiniGames::successReaction(std::any) {
  soldOut() = true;
  setButtonStatus(ButtonStatus::SoldOut);
  provide();
}

void MiniGames::provide() {
  // Bought spins are added without regard to the cap, which limits the scheduled ones.
  CoreData::setSpinsAvailable(CoreData::SpinsAvailable() + 5);
  resetBuyButton();
}

// Static because the shop's update event calls it without an object; with no roulette in the scene
// it just clears the flag.
void MiniGames::resetBuyButton() {
  soldOut() = false;
  if (MiniGames* m = instance()) m->updateBuyButton();
}

void MiniGames::watchAd(std::any) {
  // Asked again at the click, as the video may have gone since the button was offered; the button
  // then changes to what is possible now. The spin itself comes with
  // onAdRewardedVideoResultSuccess.
  if (!KesMediationSDK::IsRewardedVideoAvalible(KesMediationManager::ADZones::freeSpin)) {
    updateBuyButton();
    return;
  }
  KesMediationSDK::ShowRewardedVideo(KesMediationManager::ADZones::freeSpin, "Roulette");
}

void MiniGames::onAdRewardedVideoResultSuccess() {
  addSpin(1);
  // Read after addSpin, whose grant check may refill the watches. The one just used is then taken
  // from the refilled count.
  setAdWatchesForSpinsAvailable(adWatchesForSpinsAvailable() - 1);
}

void MiniGames::onSpinsAvailableChanged() {
  // Due spins are granted first, so that the countdown, the text and the status below use the
  // final count. A grant changes the count and so enters this method again, which ends because the
  // grant moment is already saved.
  newSpinByTime();
  updateFreeSpinTimer();
  if (::ShadowTextMesh* t = countOfSpinsText.get()) t->setText(std::to_string(CoreData::SpinsAvailable()));
  if (statusCache == Statuses::Unavailable) setStatus(Statuses::Start);
  updateBuyButton();
}

void MiniGames::onDateChanged() {
  newSpinByTime();
  updateFreeSpinTimer();
}

void MiniGames::onApplicationActive(int stat) {
  Engine::Log::Info("MiniGames.onApplicationActive : " + std::to_string(stat));
  newSpinByTime();
  updateFreeSpinTimer();
  // Zero pauses a turning wheel and any other value resumes it, so the turn does not run on behind
  // the player's back.
  if (spinningAnimationCache) {
    if (stat != 0)
      spinningAnimationCache->Play();
    else
      spinningAnimationCache->Pause();
  }
}

}  // namespace DH::MiniGame
