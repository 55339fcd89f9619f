/*
 * Turns the stored level statuses into a scrolling list of cards and opens tiers as the player
 * level rises. The generator picks the challenge data, gives each card its slice of ten levels,
 * then lets ScrollUpdate decide which tiers to unlock and which card to show. A card writes its
 * unlocks to the shared ChallengeData first and lets its buttons catch up through an animation, so
 * the data holds even when the animation is cut short. Content can be filled in after the cards
 * are generated, hence the checks for that.
 */
#include "progression/modes/ChallengeTierPage.h"

#include <algorithm>
#include <cmath>

#include "core/state/CoreData.h"
#include "economy/bars/BarController.h"
#include "economy/bars/KTplayButtonController.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "progression/experience/ExperienceManager.h"
#include "progression/modes/GameModeChallenges.h"
#include "ui/dialogs/SplashController.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"
#include "ui/util/CameraConfig.h"
#include "ui/util/DH2Utill.h"

namespace DH2 {

using DH::ChallengeStatus;
using BtnStatus = ChallengeLevelButton::LevelButtonStatus;

// ---- level button ---------------------------------------------------------------------------------
void ChallengeLevelButton::look(BtnStatus value) {
  // While UNLOCKING, the lock and fade stay up but the number already shows.
  const bool open = value == BtnStatus::UNLOCKED;
  if (Engine::SpriteRenderer* s = lockIcon.get()) s->gameObject().SetActive(!open);
  if (Engine::SpriteRenderer* s = fade.get()) s->gameObject().SetActive(!open);
  if (::ShadowTextMesh* t = levelText.get()) t->gameObject().SetActive(value != BtnStatus::LOCKED);
  if (value == BtnStatus::LOCKED)
    if (Engine::SpriteRenderer* s = completeIcon.get()) s->gameObject().SetActive(false);
}

void ChallengeLevelButton::setStatusOfLevelButton(BtnStatus value) {
  // Runs even when the status is unchanged, because SetContent has just switched levelText on and
  // a locked button must hide it again. The early return then keeps an open button from
  // subscribing its touch handlers twice.
  look(value);
  if (value == status_) return;
  if (status_ == BtnStatus::UNLOCKED) touch_.clear();
  // When the button is locked in the middle of its unlock, the tween must be stopped, or its
  // OnComplete would open the button again.
  if (status_ == BtnStatus::UNLOCKING) {
    if (unlockTween_) unlockTween_->Kill();
    unlockTween_.reset();
    transform().SetLocalScale(1.0f);
    Reset();
  }
  status_ = value;
  if (value == BtnStatus::UNLOCKED) {
    Engine::UICollider* it = item ? item.get() : GetComponent<Engine::UICollider>();
    if (!it) return;
    touch_ += it->onDown.Subscribe([this](const Engine::TouchInfo&) {
      Down();
      if (pressTween_) pressTween_->Kill();
      pressTween_ = Engine::DOScale(transform(), 0.92f, 0.08f)->SetLink(this);
    });
    touch_ += it->onUp.Subscribe([this](const Engine::TouchInfo&) {
      Up();
      if (pressTween_) pressTween_->Kill();
      pressTween_ = Engine::DOScale(transform(), 1.0f, 0.08f)->SetLink(this);
    });
    touch_ += it->onClick.Subscribe([this](const Engine::TouchInfo&) { Click(); });
  } else if (value == BtnStatus::UNLOCKING) {
    Unlock();
    // The lock pops off: the button swells and settles, then it is open.
    transform().SetLocalScale(1.0f);
    if (unlockTween_) unlockTween_->Kill();
    // Two yoyo loops of 0.15 s each, up to 1.2 and back to 1.0, fill the 0.3 s of UNLOCK_DURATION.
    unlockTween_ = Engine::DOScale(transform(), 1.2f, UNLOCK_DURATION / 2)
                       ->SetLoops(2, Engine::LoopType::Yoyo)
                       ->SetLink(this)
                       ->OnComplete([this] {
                         // The handle is dropped first so that the status change does not kill the
                         // tween that is just completing.
                         unlockTween_.reset();
                         setStatusOfLevelButton(BtnStatus::UNLOCKED);
                       });
  }
}

void ChallengeLevelButton::SetContent(int levelNumber, ChallengeStatus status) {
  gameObject().SetActive(true);
  levelId_ = levelNumber;
  if (::ShadowTextMesh* t = levelText.get()) {
    t->gameObject().SetActive(true);
    t->setText(std::to_string(levelNumber));
  }
  // COMPLETED and UNLOCKED both give an open button, so a finished level can be started again. The
  // complete icon is set afterwards, since the status change can hide it but does not show it.
  setStatusOfLevelButton(status != ChallengeStatus::LOCKED ? BtnStatus::UNLOCKED : BtnStatus::LOCKED);
  if (Engine::SpriteRenderer* s = completeIcon.get()) s->gameObject().SetActive(status == ChallengeStatus::COMPLETED);
}

void ChallengeLevelButton::OnDisable() {
  if (pressTween_) pressTween_->Kill();
  pressTween_.reset();
  transform().SetLocalScale(1.0f);
  // Going back to LOCKED drops the touch handlers and any running unlock, so the next SetContent
  // starts from a known state and subscribes afresh.
  setStatusOfLevelButton(BtnStatus::LOCKED);
}

void ChallengeLevelButton::Click() {
  if (status_ != BtnStatus::UNLOCKED) return;
  ChallengeTierGenerator* page = ChallengeTierGenerator::Instance();
  DH::GameModeChallenges* mode = page && page->gameMode ? page->gameMode : &DH::CoreData::GameModes::Moon();
  DH::GameModeChallenges::StartRun(*mode, levelId_, this);
}

// ---- tier card ------------------------------------------------------------------------------------
void ChallengeTierPlane::Awake() {
  TakeScreenSize();
  zoom_ = DH::CameraConfig::OnCameraZoomFactorChanged().Subscribe([this] { TakeScreenSize(); });
}

void ChallengeTierPlane::TakeScreenSize() {
  width_ = DH::CameraConfig::ScreenWidthPerUnits();
  height_ = DH::CameraConfig::ScreenHeightPerUnits();
}

void ChallengeTierPlane::LayoutButtons() {
  for (int i = 0; i < BUTTONS; ++i) {
    ChallengeLevelButton* b = buttons[static_cast<std::size_t>(i)].get();
    if (!b) continue;
    if (Engine::Transform* c = container.get()) b->transform().SetParent(c, false);
    b->gameObject().SetName("Level " + std::to_string(i));
    // Columns 0 to 4 become -2 to 2, so x runs from -3.2 to 3.2 at the default width of 1.6. The
    // integer division below gives row 0 or 1, hence y is 0.8 or -0.8 at the default height.
    const float x = static_cast<float>(i % DH::ChallengeData::COLUMS_IN_TIER - 2) * b->width;
    const float y = (0.5f - static_cast<float>(i / DH::ChallengeData::COLUMS_IN_TIER)) * b->height;
    b->transform().SetLocalPosition({x, y, 0});
  }
}

void ChallengeTierPlane::SetContent(DH::ChallengeData* data, int s) {
  data_ = data;
  const int n = data ? static_cast<int>(data->LevelsStatus().size()) : 0;
  // The last card may be partly filled: with 25 levels, s = 20 gives 5 active buttons and tier 3.
  // A start past the end, or no data, gives an empty card that falls back to tier 1.
  if (s < n) {
    firstLevelIndex_ = s;
    activeButtons_ = std::min(n - s, BUTTONS);
    tierNumber_ = s / BUTTONS + 1;
  } else {
    firstLevelIndex_ = 0;
    activeButtons_ = 0;
    tierNumber_ = 1;
  }
}

void ChallengeTierPlane::UpdateView() {
  const std::vector<ChallengeStatus> none;
  const std::vector<ChallengeStatus>& states = data_ ? data_->LevelsStatus() : none;
  for (int j = 0; j < BUTTONS; ++j) {
    ChallengeLevelButton* b = buttons[static_cast<std::size_t>(j)].get();
    if (!b) continue;
    const int index = firstLevelIndex_ + j;
    if (j < activeButtons_ && index < static_cast<int>(states.size())) {
      b->SetContent(index + 1, states[static_cast<std::size_t>(index)]);
    } else {
      b->gameObject().SetActive(false);
    }
  }
  UpdateInfo();
  if (::ShadowTextMesh* t = numberTierText.get())
    t->setText(::TextPresets::GetFormat("{0} " + std::to_string(tierNumber_), "Tier"));
}

void ChallengeTierPlane::UpdateInfo() {
  if (!data_) return;
  const bool locked = data_->GetTierStatus(tierNumber_) == ChallengeStatus::LOCKED;
  Engine::TextMesh* open = unlockTierInfoText.get();
  Engine::TextMesh* shut = lockTierInfoText.get();
  if (open) open->gameObject().SetActive(!locked);
  if (shut) shut->gameObject().SetActive(locked);
  std::string text;
  // The text goes to the visible line; the hidden one keeps its old text until the tier's state
  // changes and this runs again.
  Engine::TextMesh* shown = locked ? shut : open;
  if (locked) {
    text = ::TextPresets::Get("ReachLevelToUnlockTier");
    const std::string level = std::to_string(DH::GameModeChallenges::GetLevelToUnlockTier(tierNumber_));
    for (std::size_t at; (at = text.find(::TextPresets::NUM)) != std::string::npos;)
      text.replace(at, std::string(::TextPresets::NUM).size(), level);
  } else {
    text = ::TextPresets::Get("Each_completed_level_gives");
    const std::string coins = ::TextFormatter::FormatCoins(data_->GetRewardOfTier(tierNumber_));
    for (std::size_t at; (at = text.find("{1}")) != std::string::npos;) text.replace(at, 3, coins);
  }
  if (shown && shown->text() != text) {
    shown->SetText(text);
    shown->Commit();
  }
}

void ChallengeTierPlane::UnlockWithAnimation() {
  // The data is unlocked and recounted before anything moves, so GetTierStatus reports the tier as
  // open at once and a repeated ScrollUpdate does not unlock it again. The buttons keep their
  // locks until showAnimation reaches them.
  if (data_) data_->UnlockLevels(firstLevelIndex_, activeButtons_, true);
  UpdateInfo();
  if (show_) StopCoroutine(show_);
  show_ = StartCoroutine(showAnimation());
}

Engine::Routine ChallengeTierPlane::showAnimation() {
  // Column by column: the two buttons of each column start their unlock together.
  for (int k = 0; k < DH::ChallengeData::COLUMS_IN_TIER; ++k) {
    for (int j : {k, k + DH::ChallengeData::COLUMS_IN_TIER}) {
      // A short last tier has gaps: with 7 levels the upper row is full, but just the first two
      // columns have a lower button.
      if (j >= activeButtons_) continue;
      if (ChallengeLevelButton* b = buttons[static_cast<std::size_t>(j)].get())
        if (b->gameObject().activeInHierarchy()) b->setStatusOfLevelButton(BtnStatus::UNLOCKING);
    }
    // The step is shorter than a button's 0.3 s unlock, so the columns overlap: the fifth starts
    // after about 0.2 s and settles near 0.5 s.
    co_await Engine::WaitForSeconds{COLUMN_STEP};
  }
}

void ChallengeTierPlane::UnlockTier() {
  if (data_) data_->UnlockLevels(firstLevelIndex_, activeButtons_, true);
  UpdateView();
}

void ChallengeTierPlane::LockTier() {
  if (data_) data_->LockLevels(firstLevelIndex_, activeButtons_);
  UpdateView();
}

void ChallengeTierPlane::OnDisable() {
  // A stopped sweep is not resumed; the next UpdateView draws the buttons from the stored
  // statuses.
  if (show_) StopCoroutine(show_);
  show_ = {};
}

// ---- tier page ------------------------------------------------------------------------------------
ChallengeTierGenerator* ChallengeTierGenerator::Instance() { return DH::DH2Utill::GetInstance(DH::Ctx<Live>().instance); }

void ChallengeTierGenerator::preGenerationInitialize() {
  DH::Ctx<Live>().instance = Engine::Ref(this);
  // Ten is a starting count for cards and dots; UpdateContent replaces both with the number of
  // tiers.
  setNumberOfPlanes(ChallengeTierPlane::BUTTONS);
  setNumberOfDotPage(ChallengeTierPlane::BUTTONS);
  setVisibleAreaLength(0);
  if (ChallengeTierPlane* pref = planePref.get()) pref->LayoutButtons();
  DH::GameMode* current = DH::CoreData::gameMode();
  // Null when the current mode is not a challenge mode; ScrollUpdate then does nothing until
  // UpdateContent has picked one.
  gameMode = dynamic_cast<DH::GameModeChallenges*>(current);
}

void ChallengeTierGenerator::postGenerationInitialize() {
  // The list waits outside its page until it is generated; from now on it lives on the page.
  Page* p = page.get();
  if (!p) return;
  transform().SetParent(&p->transform(), false);
  // The page keeps the callbacks below, so they go through a checked reference in case the list is
  // gone when they run.
  Engine::Ref<ChallengeTierGenerator> self(this);
  p->OnComeInStart = [self] {
    if (ChallengeTierGenerator* g = self.get()) g->comeIn();
  };
  p->OnGoOutEnd = [self] {
    if (ChallengeTierGenerator* g = self.get()) g->gameObject().SetActive(false);
  };
  // Reopened on this page (back from a race): the page is current before anything came in.
  if (PageController::CurrentPage() == Pages::Id::TiersOfChallengesMenu) comeIn();
}

void ChallengeTierGenerator::comeIn() {
  // Activation comes first because showAnimation skips buttons that are not active in the
  // hierarchy.
  gameObject().SetActive(true);
  if (Page* p = page.get()) BarController::Show(p);
  KTplayButtonController::Hide();
  UpdateContent(nullptr);
}

void ChallengeTierGenerator::OnEnable() {
  PlaneGenerator::OnEnable();
  live_ += DH::CameraConfig::OnCameraZoomFactorChanged().Subscribe([this] { updateSize(); });
  // A level gained while the page is open goes straight to the unlock check, without refilling the
  // cards.
  live_ += DH::ExperienceManager::OnLevelChanged().Subscribe([this] { ScrollUpdate(); });
  updateSize();
}

void ChallengeTierGenerator::OnDisable() {
  live_.clear();
  PlaneGenerator::OnDisable();
}

void ChallengeTierGenerator::updateSize() {
  if (!postGenerationComplate()) {
    Engine::Log::Warning("ChallengeTierGenerator.updateSize (8291eb) : postGeneration not complate");
    return;
  }
  Pool<ChallengeTierPlane>* pool = planes();
  if (!pool) return;
  // The cards also listen for the zoom themselves, but taking the sizes here keeps the positions
  // below independent of which subscriber ran first.
  if (ChallengeTierPlane* pref = planePref.get()) pref->TakeScreenSize();
  pool->ForEach([](ChallengeTierPlane* c, int) { c->TakeScreenSize(); });
  // The pitch changed with the screen: the content is as long again and every card moves.
  setNumberOfPlanes(numberOfPlanes());
  pool->ForEach([this](ChallengeTierPlane* c, int i) { setPositiontOfPlane(c, i); });
}

int ChallengeTierGenerator::cardCount() const {
  Pool<ChallengeTierPlane>* pool = postGenerationComplate() ? planes() : nullptr;
  return pool ? pool->Count() : 0;
}

ChallengeTierPlane* ChallengeTierGenerator::GetPlane(int index) const {
  if (index < 0 || index >= cardCount()) return nullptr;
  return planes()->Item(index);
}

float ChallengeTierGenerator::positionOf(int card) const {
  ScrollManager<ChallengeTierPlane>* sm = scrollManager();
  return sm ? sm->GetPositionOfPlane(card) : 0.0f;
}

void ChallengeTierGenerator::UpdateContent(DH::GameModeChallenges* mode) {
  gameMode = mode ? mode : &DH::CoreData::GameModes::Moon();
  DH::ChallengeData& data = gameMode->ChallengeData();
  const int n = static_cast<int>(data.LevelsStatus().size());
  // Asked after LevelsStatus, since reading the list is what builds it the first time.
  if (!data.HasLevelsStatus()) {
    Engine::Log::Warning("ChallengeTierGenerator.UpdateContent (fd337) : LevelsStatus is null");
    return;
  }
  if (n == 0) {
    Engine::Log::Warning("ChallengeTierGenerator.UpdateContent (fd337) : LevelsStatus.Length == 0");
    return;
  }
  if (!postGenerationComplate()) return;
  // Rounds up: 25 levels give (25 + 9) / 10 = 3 cards.
  const int cards = (n + ChallengeTierPlane::BUTTONS - 1) / ChallengeTierPlane::BUTTONS;
  setNumberOfPlanes(cards);
  setNumberOfDotPage(cards);
  for (int i = 0; i < cards; ++i)
    if (ChallengeTierPlane* c = GetPlane(i)) {
      c->SetContent(&data, ChallengeTierPlane::BUTTONS * i);
      c->UpdateView();
    }
  // The order matters: the cards are drawn with their old statuses first, so an unlock can animate
  // from closed buttons, and ScrollUpdate settles the remembered position before it is handed on
  // to the list and the dots.
  ScrollUpdate();
  saveScrollPosition(RememberedScroll(), [](float v) { RememberedScroll() = v; });
  scrollDots.UpdateScrollDots(RememberedScroll());
}

void ChallengeTierGenerator::ScrollUpdate() {
  if (!gameMode || !postGenerationComplate()) return;
  DH::ChallengeData& data = gameMode->ChallengeData();
  const int tiers = std::min(data.CountOfTiers(), cardCount());
  if (tiers <= 0) return;
  // Ends as the first locked tier, or as the last tier when none is locked; the status test
  // further down tells the two cases apart.
  int a = tiers;
  for (int t = 1; t <= tiers; ++t)
    if (data.GetTierStatus(t) == ChallengeStatus::LOCKED) {
      a = t;
      break;
    }
  const int level = DH::ExperienceManager::Level();
  ScrollManager<ChallengeTierPlane>* sm = scrollManager();
  if (level < DH::GameModeChallenges::GetLevelToUnlockTier(a) || data.GetTierStatus(a) != ChallengeStatus::LOCKED) {
    // Nothing opens: the list stays on an open tier, or moves off a locked one.
    const int p = sm ? sm->GetPlanesIndexByScrollPosition(RememberedScroll()) : 0;
    // Cards count from 0 and tiers from 1, so p + 1 is the tier in view.
    if (p + 1 <= tiers && data.GetTierStatus(p + 1) != ChallengeStatus::LOCKED) return;
    int target = -1;
    // Tries the next unlocked tier after the one in view, then the first open tier from the start,
    // then tier 1. With three tiers that are completed, unlocked and locked, and p = 2, no later
    // tier is left, so the list goes to tier 1.
    for (int t = p + 2; t <= tiers && target < 0; ++t)
      if (data.GetTierStatus(t) == ChallengeStatus::UNLOCKED) target = t;
    for (int t = 1; t <= tiers && target < 0; ++t)
      if (data.GetTierStatus(t) != ChallengeStatus::LOCKED) target = t;
    if (target < 0) target = 1;
    RememberedScroll() = positionOf(target - 1);
    return;
  }
  // The list goes to the first tier that opens, even when the loop below opens more.
  RememberedScroll() = positionOf(a - 1);
  if (sm) sm->FindeCurrentPlane(a - 1, true, 0, true);
  for (;;) {
    if (ChallengeTierPlane* card = GetPlane(a - 1)) card->UnlockWithAnimation();
    // One level gain may open several tiers. GetPlane(a) is the card of tier a + 1, so the loop
    // ends at the last card. If the level allows tiers 3 and 4 but not 5, a goes from 3 to 4 and
    // stops.
    if (a + 1 > DH::GameModeChallenges::LevelToUnlockTierCount() || !GetPlane(a)) break;
    if (level >= DH::GameModeChallenges::GetLevelToUnlockTier(a + 1) && data.GetTierStatus(a + 1) == ChallengeStatus::LOCKED)
      ++a;
    else
      break;
  }
}

void ChallengeTierGenerator::StartDailyChallenge() {
  if (DH::GameModeDailyChallenges::TimerIsActive()) return;
  DH::SplashController* registry = DH::SplashController::Instance();
  if (!registry) return;
  // Set after the registry check, so the session is not marked when no offer can be registered.
  Engine::Prefs::SetInt("DailyChallengeOfferInCurrentSession", 1);
  registry->RegisterOpenedSplash(DH::SplashController::SplashNames::DailyChallengeOffer);
}

}  // namespace DH2
