/*
 * Builds the menu's row of level cards, keeps texts, arrows, Play button and badges in step with
 * the selected card, and plays the unlocks of newly opened planets. Generation runs first: the
 * sorted level list gives each card its index, and from then on that index links list, card pool
 * and scroll manager. A change of the current card reaches CurrentPlaneChangedAction, which
 * refreshes whatever depends on the selection. Enabling subscribes to buttons and events, and
 * disabling drops those subscriptions and the routines. The unlock routines share isAnyUnlocking,
 * so they take turns, and they hold scrolling back while they wait.
 */
#include "menu/MainMenuCarousel.h"

#include <algorithm>

#include "core/profile/PrefsPresets.h"
#include "core/state/CoreData.h"
#include "gameplay/modes/GameMode.h"
#include "menu/MainMenuController.h"
#include "menu/MenuLinks.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "progression/experience/ExperienceManager.h"
#include "progression/modes/GameModeChallenges.h"
#include "progression/trophies/TrophyData.h"
#include "services/Sdk.h"
#include "ui/dialogs/SplashController.h"
#include "economy/bars/BarController.h"
#include "economy/bars/KTplayButtonController.h"
#include "ui/text/TextPresets.h"
#include "ui/presets/Presets.h"
#include "ui/util/DH2Utill.h"

namespace DH2 {

using DH::CoreData;

NewMainMenuPlaneGenerator* NewMainMenuPlaneGenerator::Instance() { return DH2Utill::GetInstance(S().instance); }

// Answers false until generation has finished, because the scroll manager is not asked for before
// that.
bool NewMainMenuPlaneGenerator::scrollAllowed() const {
  ScrollManager<NewMainMenuPlane>* m = postGenerationComplate() ? scrollManager() : nullptr;
  return m && m->isScrollingAllowed();
}

// Returns null before generation and for an index outside the pool, so callers can pass a
// neighbour or a stored index unchecked and test only the result.
NewMainMenuPlane* NewMainMenuPlaneGenerator::Card(int i) const {
  if (!postGenerationComplate()) return nullptr;
  Pool<NewMainMenuPlane>* pool = planes();
  return pool && i >= 0 && i < pool->Count() ? pool->Item(i) : nullptr;
}

void NewMainMenuPlaneGenerator::Awake() {
  PlaneGenerator::Awake();
  // The arrows keep clear of the device's safe area (none on a desktop).
  const Engine::Vector3 offset{0, 0, 0};
  if (DH::UI::SimpleBtn* b = ScrollLeftBtn.get()) b->transform().SetLocalPosition(b->transform().localPosition() + offset);
  if (DH::UI::SimpleBtn* b = ScrollRightBtn.get())
    b->transform().SetLocalPosition(b->transform().localPosition() - offset);
}

// ---- generation ------------------------------------------------------------------------------------
void NewMainMenuPlaneGenerator::preGenerationInitialize() {
  // Taken here, before any card exists, so that Instance() already finds this carousel while its
  // cards are being built.
  S().instance = Engine::Ref<NewMainMenuPlaneGenerator>(this);
  levelsInfo.clear();
  // The list holds copies of the level records taken at this moment. CheckForUnlockAnimations
  // therefore goes back to the table itself when it needs the current state of a level.
  for (const auto& [id, info] : DH::CoreDataShop::AllLevelsInfo())
    if (info) levelsInfo.push_back(*info);
  // The order set here is the card order: index i in levelsInfo is card i. Levels with equal menu
  // positions keep the order of the table, since the sort is stable.
  std::stable_sort(levelsInfo.begin(), levelsInfo.end(), [](const DH::LevelInfo& a, const DH::LevelInfo& b) {
    return a.LevelPositionInMenu < b.LevelPositionInMenu;
  });
  setNumberOfPlanes(static_cast<int>(levelsInfo.size()));
  setNumberOfDotPage(0);
  setVisibleAreaLength(0);
  // The position is read from and written back to the process-wide state, so a carousel built
  // after a race starts where the former one stood.
  saveScrollPosition(S().oldScollPosition, [](float v) { S().oldScollPosition = v; });
  if (Page* p = page.get()) {
    Engine::Ref<NewMainMenuPlaneGenerator> self(this);
    // The page's earlier callback is kept and run first. The carousel is captured as a Ref and
    // looked up again at the call, because the callback belongs to the page and may be run when
    // the carousel is gone.
    std::function<void()> before = p->OnComeInStart;
    p->OnComeInStart = [before, self] {
      if (before) before();
      if (NewMainMenuPlaneGenerator* g = self.get()) g->ComeIn();
    };
    p->OnComeInEnd = [] {};
    // The carousel's cards stay as they are when the page is left.
    p->OnGoOutStart = [] {};
  }
}

// An index without a level leaves the card untouched. The object name set here is more than a
// label: ScrollToPlanet compares these names to find out which card was meant.
void NewMainMenuPlaneGenerator::setContentOfPlane(NewMainMenuPlane* plane, int index) {
  if (!plane || index < 0 || index >= static_cast<int>(levelsInfo.size())) return;
  plane->gameObject().SetName(DH::LevelNameText(static_cast<int>(levelsInfo[index].LevelName)));
  plane->SetContent(levelsInfo[index]);
}

void NewMainMenuPlaneGenerator::postGenerationInitialize() {
  Pool<NewMainMenuPlane>* pool = planes();
  ScrollManager<NewMainMenuPlane>* m = scrollManager();
  if (!pool || !m) return;
  // A new run of the game opens on the planet the player left the carousel on last time.
  if (!S().storedPlanetRestored) {
    // Marked before the lookup, so the attempt is made once per run even when no planet is stored.
    // Later carousels then keep the saved scroll position.
    S().storedPlanetRestored = true;
    const int stored = StoredPlanetIndex();
    // A result of -1 means nothing usable is stored. When the stored planet is already the current
    // one there is nothing to move.
    if (stored >= 0 && stored != m->CurrentPlane) {
      m->FindeCurrentPlane(stored, false, 0.0f, true);
      m->UpdateVisiblePlanes(false, sensitivity, false, 10);
    }
  }
  // All cards are hidden first and then only the range from LeftVisiblePlane to RightVisiblePlane
  // is shown, both ends included. This has to follow the jump to the stored planet, which can
  // change that range.
  pool->ForEach([](NewMainMenuPlane* c, int) { c->gameObject().SetActive(false); });
  for (int i = m->LeftVisiblePlane; i <= m->RightVisiblePlane; ++i)
    if (NewMainMenuPlane* c = Card(i)) c->gameObject().SetActive(true);
  m->UpdateVisiblePlanes(enterAndExitAnimation, sensitivity, snapping, 10);
  // The list was generated after the enable step; hook what needs the scroll manager now.
  if (gameObject().activeInHierarchy()) {
    // On the first enable OnEnable finds no scroll manager and skips these three steps, so they
    // are made up for here. If the object is inactive now, the next OnEnable does them instead.
    subscriptions_ += m->CurrentPlaneChanged.Subscribe([this](int i) { CurrentPlaneChangedAction(i); });
    CurrentPlaneChangedAction(m->CurrentPlane);
    CheckForUnlockAnimations();
  }
}

// ---- enable and disable ---------------------------------------------------------------------------
void NewMainMenuPlaneGenerator::OnEnable() {
  PlaneGenerator::OnEnable();
  // Null while the cards are not generated yet. The steps below that need the scroll manager are
  // then left to postGenerationInitialize.
  ScrollManager<NewMainMenuPlane>* m = postGenerationComplate() ? scrollManager() : nullptr;
  // Unlock routines forbid scrolling and may have been cut off by a disable before allowing it
  // again, so each enable starts with scrolling allowed.
  if (m) m->setIsScrollingAllowed(true);
  if (DH::MainMenuController::Instance()) DH::MainMenuController::ShowOffers();
  if (Engine::GameObject* logo = xmasLogo.get()) logo->SetActive(CoreData::EventActive("Xmas2016"));
  // Skips buttons that are not set. The subscriptions go into subscriptions_, which OnDisable
  // clears, so enabling again does not make a button answer twice.
  auto hook = [this](const Engine::Ref<DH::UI::SimpleBtn>& b, std::function<void()> f) {
    if (DH::UI::SimpleBtn* btn = b.get()) subscriptions_ += btn->OnButtonClick.Subscribe([f](Engine::Object*) { f(); });
  };
  // The buttons that lead off the carousel answer at once, also while an unlock holds the cards:
  // an unlock not yet begun waits for the player to come back to this page, and a lit button
  // that does nothing for seconds reads as a broken one. Only what moves or starts the cards (the
  // play button, the arrows, the cards themselves) waits for the carousel.
  hook(ChallengesBtn, [] {
    if (DH::SplashController* r = DH::SplashController::Instance())
      r->RegisterOpenedSplash(DH::SplashController::SplashNames::DailyChallengeOffer);
  });
  hook(DailyChallengesBtn, [this] {
    // Opening the challenges page uses up the permission for this badge. It stays hidden until a
    // level change or a full set of attempts grants the permission again.
    if (S().needShoowDailyChallengesNotifications) {
      if (Engine::SpriteRenderer* s = DailyChallengesNotification.get()) s->gameObject().SetActive(false);
      S().needShoowDailyChallengesNotifications = false;
    }
    PageController::MoveToPageFunc(Pages::Get(Pages::Id::TiersOfChallengesMenu));
    ZQ::Sdk::showInter(ZQ::Sdk::BannerAfterInter());
  });
  // The stored mark must go together with the badge. TrophiesBadge also reads that key and would
  // light the badge again at the next enable.
  hook(TrophiesBtn, [this] {
    if (Engine::Prefs::HasKey(DH::PrefsPresets::SomeTrophyTaskCompleted))
      Engine::Prefs::DeleteKey(DH::PrefsPresets::SomeTrophyTaskCompleted);
    if (Engine::SpriteRenderer* s = TrophiesNotification.get()) s->gameObject().SetActive(false);
    PageController::MoveToPageFunc(Pages::Get(Pages::Id::TrophyMenu));
  });
  hook(MinigamesBtn, [] { PageController::MoveToPageFunc(Pages::Get(Pages::Id::MiniGamesRoulette)); });
  hook(ScrollLeftBtn, [this] {
    if (scrollAllowed()) ScrollLeft();
  });
  hook(ScrollRightBtn, [this] {
    if (scrollAllowed()) ScrollRight();
  });
  hook(SettingsBtn, [] { PageController::MoveToPageFunc(Pages::Get(Pages::Id::Settings)); });
  hook(PrivacyBtn, [] { ZQ::Sdk::showPrivacy(); });
  if (m) {
    subscriptions_ += m->CurrentPlaneChanged.Subscribe([this](int i) { CurrentPlaneChangedAction(i); });
    // The subscription reports only later changes, so the texts, arrows and Play button are filled
    // once by hand for the card that is current now.
    CurrentPlaneChangedAction(m->CurrentPlane);
  }
  subscriptions_ += CoreData::OnSpinsAvailableChanged().Subscribe([this] { MinigamesBadge(); });
  hook(PlayBtn, [this] {
    if (!scrollAllowed()) return;
    // Play raises the selected card's own click action, so the button and a tap on the planet
    // share one path.
    if (NewMainMenuPlane* c = selectedPlane.get()) c->OnPlanetClickAction.Raise();
  });
  subscriptions_ += DH::CoreData::GameModes::Moon().ChallengeData().LivesWasChanged.Subscribe(
      [this] { TiersBadgeOnAttempts(); });
  // A level gained while the menu is open (a trophy task's experience) opens its planets here.
  subscriptions_ += DH::ExperienceManager::OnLevelChanged().Subscribe([this] { LevelChanged(); });
  HookDailyTimer();
  UpdateBadges();
  // Comes after the selection and badges are set, since it may start routines that forbid
  // scrolling and later change the selection.
  if (m) CheckForUnlockAnimations();
  ZQ::Sdk::showBanner();
}

void NewMainMenuPlaneGenerator::OnDisable() {
  PlaneGenerator::OnDisable();
  subscriptions_.clear();
  UnhookDailyTimer();
  // Timed routines end with their object; an unlock cut short must not leave the turn taken.
  routines_.clear();
  isAnyUnlocking = false;
}

// TrophiesBadge only ever switches its badge on, so the badge is hidden first and then lit again
// if there is a reason.
void NewMainMenuPlaneGenerator::Start() {
  TiersBadgeOnAttempts();
  if (Engine::SpriteRenderer* s = TrophiesNotification.get()) s->gameObject().SetActive(false);
  TrophiesBadge();
}

// ---- the page ------------------------------------------------------------------------------------
void NewMainMenuPlaneGenerator::ComeIn() {
  if (Page* p = page.get()) BarController::Show(p);
  if (Page* p = page.get()) KTplayButtonController::Show(p);
  Open();
}

void NewMainMenuPlaneGenerator::Open() {
  // The routine is started only on an active object; a page that comes in while the carousel is
  // inactive leaves the cards as they are.
  if (!gameObject().activeInHierarchy()) return;
  routines_.push_back(StartCoroutine(OpenRoutine()));
}

Engine::Routine NewMainMenuPlaneGenerator::OpenRoutine() {
  ScrollManager<NewMainMenuPlane>* m = postGenerationComplate() ? scrollManager() : nullptr;
  if (!m) co_return;
  selectedPlane = Engine::Ref<NewMainMenuPlane>(Card(m->CurrentPlane));
  for (int i = m->LeftVisiblePlane; i <= m->RightVisiblePlane; ++i) {
    if (NewMainMenuPlane* c = Card(i)) {
      c->gameObject().SetActive(true);
      // The visible cards are all deselected first; CurrentPlaneChangedAction below then selects
      // the current one.
      c->SetSelected(false);
    }
  }
  CurrentPlaneChangedAction(m->CurrentPlane);
  m->UpdateVisiblePlanes(enterAndExitAnimation, sensitivity, snapping, 10);
  co_await Engine::WaitForSeconds{startPauseTime};
}

// Brings everything that depends on the selection in line with one card. It is called by the
// scroll manager's event, by hand after subscribing, on opening and after an unlock, so it must
// give the same result when repeated for the same index.
void NewMainMenuPlaneGenerator::CurrentPlaneChangedAction(int index) {
  NewMainMenuPlane* card = Card(index);
  if (!card) {
    Engine::Log::Error("NewMainMenuPlaneGenerator.CurrentPlaneChangedAction : no card of index " +
                       std::to_string(index));
    return;
  }
  selectedPlane = Engine::Ref<NewMainMenuPlane>(card);
  if (index >= 0 && index < static_cast<int>(levelsInfo.size())) {
    const DH::LevelInfo& info = levelsInfo[index];
    const std::string name = PlanetCardText::MenuName(info);
    if (Engine::TextMesh* t = planetTitleText.get()) {
      t->SetText(name);
      t->SetColor(info.TextColor);
    }
    if (Engine::TextMesh* t = planetTitleContourText.get()) {
      t->SetText(name);
      t->SetColor(info.TextOutlineColor);
    }
  }
  // Every pooled card is deselected, not just the former one, so exactly one stays selected
  // whichever card was current before.
  if (Pool<NewMainMenuPlane>* pool = planes()) pool->ForEach([](NewMainMenuPlane* c, int) { c->SetSelected(false); });
  card->SetSelected(true);
  if (card->isPanelAvalible()) {
    if (::ShadowTextMesh* t = planetInfoText.get()) t->setText(card->infoTextValue);
    if (::ShadowTextMesh* t = planetUnlockedOnText.get()) t->setText("");
  } else {
    if (::ShadowTextMesh* t = planetInfoText.get()) t->setText(::TextPresets::Get("LOCKED"));
    if (::ShadowTextMesh* t = planetUnlockedOnText.get()) t->setText(card->unlockedOnTextValue);
  }
  // An arrow is hidden where there is no card to go to. With 5 cards, index 0 hides the left
  // arrow, index 4 hides the right one, and 1 to 3 show both.
  if (DH::UI::SimpleBtn* b = ScrollLeftBtn.get()) b->gameObject().SetActive(index > 0);
  if (DH::UI::SimpleBtn* b = ScrollRightBtn.get()) b->gameObject().SetActive(index < numberOfPlanes() - 1);
  ShowPlayButtonFor(*card);
  // Kept for the next run of the game (written with the game's next save).
  if (index >= 0 && index < static_cast<int>(levelsInfo.size())) {
    // The level id is stored rather than the index, because the index depends on the menu order.
    // The value is written only if it differs from the stored one.
    const int id = static_cast<int>(levelsInfo[index].LevelName);
    if (!Engine::Prefs::HasKey(kStoredPlanetKey) || Engine::Prefs::GetInt(kStoredPlanetKey) != id)
      Engine::Prefs::SetInt(kStoredPlanetKey, id);
  }
}

// Turns the stored level id back into an index of the sorted list. With ids 1, 4, 2 in menu order
// and 4 stored, the result is 1.
int NewMainMenuPlaneGenerator::StoredPlanetIndex() const {
  if (!Engine::Prefs::HasKey(kStoredPlanetKey)) return -1;
  const int id = Engine::Prefs::GetInt(kStoredPlanetKey);
  for (size_t i = 0; i < levelsInfo.size(); ++i)
    if (static_cast<int>(levelsInfo[i].LevelName) == id) return static_cast<int>(i);
  return -1;  // a planet this version does not show: the carousel starts at its first card
}

void NewMainMenuPlaneGenerator::ShowPlayButtonFor(const NewMainMenuPlane& card) {
  DH::UI::SimpleBtn* b = PlayBtn.get();
  if (!b) return;
  const bool open = card.isPanelAvalible();
  // The button's own sprite and label scale are remembered on the first call, before anything here
  // changes them. Reading them later could pick up the grey sprite or the shrunken label as the
  // normal look.
  if (playSprite_.empty()) playSprite_ = b->btnFirstSpriteName();
  const std::string sprite = open ? playSprite_ : std::string("btn_off");
  if (b->btnFirstSpriteName() != sprite) b->setBtnFirstSpriteName(sprite);
  Engine::TextMesh* label = b->btnTextMesh();
  if (!label) return;
  if (!playLabelScale_) playLabelScale_ = label->scale();
  if (open) {
    label->SetTextKey("BTN_PLAY");
    // The locked text may have changed wrapping, scale and colour, so all of them are put back and
    // not just the text.
    label->SetWordWrapWidth(0);
    label->SetScale(*playLabelScale_);
    label->SetColor({1, 1, 1, 1});
    return;
  }
  const std::string text = ::TextPresets::Get("LOCKED") + "\n" + card.unlockedOnTextValue;
  // The two-line text is fitted to 85% of the button's width, starting from 75% of the remembered
  // scale. Using the remembered scale keeps the label from shrinking further with each locked
  // card.
  DH2Utill::SetTextWithScaling(label, 0.85f * b->Width(), text, playLabelScale_->x * 0.75f);
  label->SetColor({0.85f, 0.87f, 0.9f, 1});
}

void NewMainMenuPlaneGenerator::HookDailyTimer() {
  // A second hook without an unhook would store the carousel's own callback as the earlier one,
  // and the original could no longer be given back.
  if (dailyHooked_) return;
  DH::GlobalTimeCounter::Timer& timer = DH::GameModeDailyChallenges::Timer();
  dailyBefore_ = timer.OnTimeHasComeAction;
  Engine::Ref<NewMainMenuPlaneGenerator> self(this);
  timer.OnTimeHasComeAction = [self, before = dailyBefore_](DH::GlobalTimeCounter::Timer& t) {
    if (before) before(t);
    // Today's daily challenge is open again: its badge comes back while the menu stays open.
    if (NewMainMenuPlaneGenerator* g = self.get()) g->DailyBadge();
  };
  dailyHooked_ = true;
}

void NewMainMenuPlaneGenerator::UnhookDailyTimer() {
  if (!dailyHooked_) return;
  dailyHooked_ = false;
  // Hands the timer its earlier callback back. Being moved from, dailyBefore_ is then emptied
  // explicitly.
  DH::GameModeDailyChallenges::Timer().OnTimeHasComeAction = std::move(dailyBefore_);
  dailyBefore_ = nullptr;
}

// The index is not checked against the ends here; for taps, the hidden arrow at each end keeps the
// request inside the list.
void NewMainMenuPlaneGenerator::ScrollLeft() {
  if (ScrollManager<NewMainMenuPlane>* m = postGenerationComplate() ? scrollManager() : nullptr)
    m->FindeCurrentPlane(m->CurrentPlane - 1, true, 0.0f, true);
}

void NewMainMenuPlaneGenerator::ScrollRight() {
  if (ScrollManager<NewMainMenuPlane>* m = postGenerationComplate() ? scrollManager() : nullptr)
    m->FindeCurrentPlane(m->CurrentPlane + 1, true, 0.0f, true);
}

// Moves only to the leftmost or rightmost visible card, recognised by its object name. Any other
// card, such as one in the middle, causes no scroll.
void NewMainMenuPlaneGenerator::ScrollToPlanet(NewMainMenuPlane* card) {
  ScrollManager<NewMainMenuPlane>* m = postGenerationComplate() ? scrollManager() : nullptr;
  if (!card || !m || !m->isScrollingAllowed()) return;
  NewMainMenuPlane* left = Card(m->LeftVisiblePlane);
  NewMainMenuPlane* right = Card(m->RightVisiblePlane);
  if (left && left->gameObject().name() == card->gameObject().name())
    m->FindeCurrentPlane(m->LeftVisiblePlane, true, 0.0f, true);
  else if (right && right->gameObject().name() == card->gameObject().name())
    m->FindeCurrentPlane(m->RightVisiblePlane, true, 0.0f, true);
}

// ---- badges --------------------------------------------------------------------------------------
void NewMainMenuPlaneGenerator::UpdateBadges() {
  MinigamesBadge();
  DailyBadge();
  TiersBadgeFull();
  TrophiesBadge();
}

void NewMainMenuPlaneGenerator::MinigamesBadge() {
  Engine::SpriteRenderer* s = MinigamesNotification.get();
  if (!s) return;
  if (CoreData::SpinsAvailable() <= 0) {
    s->gameObject().SetActive(false);
    return;
  }
  s->gameObject().SetActive(true);
  s->transform().SetLocalScale(0.0f);
  // A former tween may still be running when the spin count changes again; it is stopped so that
  // two tweens do not drive the same scale. The badge then grows from 0 to 1.5 in half a second.
  if (minigamesTween_) minigamesTween_->Kill();
  minigamesTween_ = Engine::DOScale(s->transform(), 1.5f, 0.5f)->SetLink(s);
}

void NewMainMenuPlaneGenerator::DailyBadge() {
  if (Engine::SpriteRenderer* s = ChallengesNotification.get())
    s->gameObject().SetActive(!DH::MenuLinks::DailyChallengeTimerRuns());
}

// Only switches the badge on: with 3 of 3 attempts it renews the permission and shows the badge,
// with 2 of 3 it changes nothing. Hiding is left to TiersBadgeFull and the button.
void NewMainMenuPlaneGenerator::TiersBadgeOnAttempts() {
  DH::ChallengeData& data = DH::CoreData::GameModes::Moon().ChallengeData();
  if (data.Attempts() >= data.MaxAttempts()) {
    S().needShoowDailyChallengesNotifications = true;
    if (Engine::SpriteRenderer* s = DailyChallengesNotification.get()) s->gameObject().SetActive(true);
  }
}

void NewMainMenuPlaneGenerator::TiersBadgeFull() {
  DH::ChallengeData& data = DH::CoreData::GameModes::Moon().ChallengeData();
  // The permission is required in either case; full attempts or a ready tier alone do not show a
  // badge the player has already dismissed.
  const bool show = S().needShoowDailyChallengesNotifications &&
                    (data.Attempts() >= data.MaxAttempts() || DH::MenuLinks::SomeChallengeTierReady());
  if (Engine::SpriteRenderer* s = DailyChallengesNotification.get()) s->gameObject().SetActive(show);
}

void NewMainMenuPlaneGenerator::TrophiesBadge() {
  bool show = false;
  for (const auto& [id, trophy] : DH::CoreDataShop::AllTrophies())
    if (trophy && trophy->State() == DH::TrophyData::TrophyState::COMPLETE) show = true;
  // The stored mark is consulted only if no trophy is complete at present. Without either reason
  // the badge is left as it is, not hidden.
  if (!show) show = Engine::Prefs::HasKey(DH::PrefsPresets::SomeTrophyTaskCompleted);
  if (show)
    if (Engine::SpriteRenderer* s = TrophiesNotification.get()) s->gameObject().SetActive(true);
}

// ---- unlocks -------------------------------------------------------------------------------------
void NewMainMenuPlaneGenerator::LevelChanged() {
  S().needShoowDailyChallengesNotifications = true;
  TiersBadgeFull();
  // Running unlocks are stopped before the new check, otherwise a card still waiting for its turn
  // would get a second routine.
  StopRoutines();
  CheckForUnlockAnimations();
}

void NewMainMenuPlaneGenerator::StopRoutines() {
  StopAllCoroutines();
  routines_.clear();
  // A routine stopped between taking its turn and giving it back leaves the turn free.
  isAnyUnlocking = false;
  if (ScrollManager<NewMainMenuPlane>* m = postGenerationComplate() ? scrollManager() : nullptr)
    m->setIsScrollingAllowed(true);
}

void NewMainMenuPlaneGenerator::CheckForUnlockAnimations() {
  Pool<NewMainMenuPlane>* pool = postGenerationComplate() ? planes() : nullptr;
  if (!pool) return;
  std::vector<int> toUnlock;
  pool->ForEach([&](NewMainMenuPlane* c, int i) {
    // The pool may hold more cards than there are levels; the surplus ones are skipped.
    if (i >= static_cast<int>(levelsInfo.size())) return;
    auto& table = DH::CoreDataShop::AllLevelsInfo();
    auto it = table.find(c->levelName);
    if (it == table.end() || !it->second) return;
    // Refreshing the content comes before reading needAnimationUnlocking, so the decision rests on
    // the level's current record.
    c->SetContent(*it->second);
    if (c->needAnimationUnlocking) toUnlock.push_back(i);
  });
  for (int i : toUnlock) {
    // Every card to be unlocked is put into its starting look at once, although its animation may
    // have to wait for those before it.
    if (NewMainMenuPlane* c = Card(i)) c->PrepareAnimationState();
    routines_.push_back(StartCoroutine(UnlockRoutine(i)));
  }
}

// An unlock waits while another has the turn, while a page other than the main menu is current, or
// while a dialog is open, so that the player gets to see it.
bool NewMainMenuPlaneGenerator::UnlockMustWait() const {
  DH::SplashController* r = DH::SplashController::Instance();
  return isAnyUnlocking || PageController::CurrentPage() != Pages::Id::MainMenu || (r && r->HasOpenedSplases());
}

Engine::Routine NewMainMenuPlaneGenerator::UnlockRoutine(int index) {
  auto forbid = [this] {
    if (ScrollManager<NewMainMenuPlane>* m = scrollManager()) m->setIsScrollingAllowed(false);
  };
  forbid();
  co_await Engine::WaitForSeconds{0.5f};
  // Scrolling is forbidden again on each waiting frame, because another routine that ends
  // meanwhile allows it.
  while (UnlockMustWait()) {
    forbid();
    co_await Engine::NextFrame{};
  }
  co_await Engine::WaitForSeconds{0.5f};
  // The conditions are checked again after the pause, since a dialog or another unlock may have
  // started in that half second.
  while (UnlockMustWait()) {
    forbid();
    co_await Engine::NextFrame{};
  }
  // Nothing suspends between the last check and this line, so two routines cannot both take the
  // turn. Without waiting, the turn is taken 1.0 s after the start and given back 2.1 s later.
  isAnyUnlocking = true;
  if (ScrollManager<NewMainMenuPlane>* m = scrollManager()) m->FindeCurrentPlane(index, true, 0.0f, true);
  if (NewMainMenuPlane* c = Card(index)) c->AnimateUnlocking();
  co_await Engine::WaitForSeconds{1.6f};
  if (NewMainMenuPlane* c = Card(index)) {
    // The card must count as open before the refresh, which reads that state for the info text and
    // the Play button. The flag is lowered last, so an unlock cut off earlier does not lower it.
    c->setIsPanelAvalible(true);
    CurrentPlaneChangedAction(index);
    c->needAnimationUnlocking = false;
  }
  co_await Engine::WaitForSeconds{0.5f};
  if (ScrollManager<NewMainMenuPlane>* m = scrollManager())
    m->UpdateVisiblePlanes(enterAndExitAnimation, sensitivity, snapping, 10);
  // The turn is free now for the next waiting card, while this routine gives scrolling back only
  // two seconds later.
  isAnyUnlocking = false;
  co_await Engine::WaitForSeconds{2.0f};
  if (ScrollManager<NewMainMenuPlane>* m = scrollManager()) m->setIsScrollingAllowed(true);
}

}  // namespace DH2
