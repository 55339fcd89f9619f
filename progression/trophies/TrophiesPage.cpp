/*
 * Fills a scrolling list with trophy cards and keeps each card in step with its trophy's state.
 * The generator takes the ids in page order, gives them to the cards through SetContent and moves
 * under its page, whose come-in and go-out callbacks start the staggered entrance and the exit. A
 * card redraws through updateContent when it gets content, is enabled or hears that some trophy
 * changed, and that method also decides which taps are connected. A claim goes to the trophy and
 * comes back as such a change, which starts the fade to the done look.
 */
#include "progression/trophies/TrophiesPage.h"

#include <algorithm>

#include "core/state/CoreData.h"
#include "platform/routines.h"
#include "progression/trophies/ActivityManagers.h"
#include "progression/trophies/TrophyDialogs.h"
#include "services/GameCenterSDK.h"
#include "services/Sdk.h"
#include "ui/dialogs/SplashController.h"
#include "economy/bars/BarController.h"
#include "economy/bars/KTplayButtonController.h"
#include "ui/presets/Presets.h"
#include "ui/text/TextPresets.h"
#include "ui/util/DH2Utill.h"

namespace DH2 {

using DH::CoreDataShop;
using DH::TrophyData;
using State = DH::TrophyData::TrophyState;

namespace {
std::shared_ptr<TrophyData> Find(int id) {
  // -1 is the id of a card that has not been given a trophy yet.
  if (id == -1) return nullptr;
  auto it = CoreDataShop::AllTrophies().find(id);
  return it == CoreDataShop::AllTrophies().end() ? nullptr : it->second;
}

void Show(Engine::Component* c, bool on) {
  if (c) c->gameObject().SetActive(on);
}
}  // namespace

// --- a card ----------------------------------------------------------------------------------------
void TrophyPlane::OnEnter() {
  if (DOE::DOEOpeningClosing* a = showAndHideAnimation.get()) a->Open();
}

void TrophyPlane::OnExit() {
  if (DOE::DOEOpeningClosing* a = showAndHideAnimation.get()) a->Close();
}

void TrophyPlane::SetContent(const TrophyData& trophy) {
  trophyID = trophy.ID;
  // The state is evaluated again before the card is drawn from it at the end of this method.
  if (auto t = Find(trophyID)) t->CheckState();
  if (ShadowTextMesh* title = titleText.get()) title->setText(TextPresets::Get(trophy.LocalizationCodeName));
  if (Engine::SpriteRenderer* icon = iconSprite.get()) icon->SetSprite(icon->collection(), trophy.ID);
  updateContent();
}

void TrophyPlane::OnEnable() {
  // Every card refreshes on a change of any trophy.
  changed_ = DH::TrophyActivityManager::TrophyChangedState().Subscribe([this](int) { updateContent(); });
  // Changes that came while the card was inactive were not drawn, so it catches up here. Before
  // the first SetContent the id is -1 and the call does nothing.
  updateContent();
}

// Drops what OnEnable and updateContent connected and stops a running fade. The next OnEnable
// builds the connections again from the trophy's state.
void TrophyPlane::OnDisable() {
  changed_.reset();
  setIsClickEnable(false);
  setIsClaimButtonEnable(false);
  if (fade_) fade_->Kill();
  fade_.reset();
}

void TrophyPlane::setIsClickEnable(bool value) {
  // An unchanged value returns early, so repeated calls with true do not connect the handlers
  // twice.
  if (value == isClickEnableCache) return;
  isClickEnableCache = value;
  touch_.clear();
  if (!value) return;
  // The collider assigned in item goes first; without one the card's own collider is used, and
  // with neither the card takes no taps.
  Engine::UICollider* touch = item.get();
  if (!touch) touch = GetComponent<Engine::UICollider>();
  if (!touch) return;
  touch_ += touch->onDown.Subscribe([this](const Engine::TouchInfo&) { OnDown.Raise(); });
  touch_ += touch->onUp.Subscribe([this](const Engine::TouchInfo&) { OnUp.Raise(); });
  touch_ += touch->onClick.Subscribe([this](const Engine::TouchInfo&) { clickPanel(); });
}

void TrophyPlane::setIsClaimButtonEnable(bool value) {
  if (value != isClaimButtonEnableCache) {
    isClaimButtonEnableCache = value;
    claim_.reset();
    if (value)
      if (DH::UI::SimpleBtn* b = claimBtn.get()) claim_ = b->OnButtonClick.Subscribe([this](Engine::Object*) { claimBtnclick(); });
  }
  // A hidden card never keeps the connection.
  if (isClaimButtonEnableCache && !gameObject().activeInHierarchy()) {
    isClaimButtonEnableCache = false;
    claim_.reset();
  }
}

// Acts on the state at the time of the tap. COMPLETE and BLOCKED open no dialog, in line with
// updateContent, which leaves the panel tap off for both.
void TrophyPlane::clickPanel() {
  auto t = Find(trophyID);
  if (!t) return;
  DH::SplashController* registry = DH::SplashController::Instance();
  if (!registry) return;
  if (t->State() == State::EMPTY) {
    if (DH::SplashTrophiesComplete* d = registry->splashTrophiesComplete.get()) {
      d->SetContent(trophyID);
      d->OpenSplash();
    }
  } else if (t->State() == State::NOT_COMPLETE) {
    if (DH::SplashTrophies* d = registry->splashTrophies.get()) {
      d->SetContent(trophyID);
      d->OpenSplash();
    }
  }
}

void TrophyPlane::claimBtnclick() {
  setIsClickEnable(false);
  auto t = Find(trophyID);
  // An EMPTY trophy has already been claimed, so a late second tap gives nothing. The card is not
  // redrawn here; that follows when the trophy reports its new state through TrophyChangedState.
  if (t && t->State() != State::EMPTY) t->GetAllPartsAndEquips();
}

void TrophyPlane::HideInactiveBackground() { Show(bgInactive.get(), false); }

void TrophyPlane::updateContent() {
  auto t = Find(trophyID);
  // An inactive card is left as it is, oldState included, so a state change is still seen as new
  // when OnEnable draws the card.
  if (!t || !gameObject().activeInHierarchy()) return;
  Show(infoText.get(), false);
  Show(claimBtn.get(), false);
  Show(bgActive.get(), false);
  Show(bgInactive.get(), false);
  if (ShadowTextMesh* info = infoText.get()) info->transform().SetLocalScale(1.f);
  if (DH::UI::SimpleBtn* b = claimBtn.get()) b->transform().SetLocalScale(1.f);
  if (Engine::SpriteRenderer* bg = bgInactive.get()) bg->SetColor(DH::ColorPresets::NORMAL);
  // Both inputs go off before the switch and each case turns on what it needs, so BLOCKED and none
  // end with neither.
  setIsClaimButtonEnable(false);
  setIsClickEnable(false);
  const State state = t->State();
  switch (state) {
    case State::NOT_COMPLETE:
      Show(bgInactive.get(), true);
      Show(infoText.get(), true);
      if (ShadowTextMesh* info = infoText.get())
        info->setText(TextPresets::Get(TextPresets::Progress) + ": " + std::to_string(t->GetCountCompletedTask()) +
                      "/" + std::to_string(t->TaskList.size()));
      setIsClickEnable(true);
      break;
    case State::COMPLETE:
      Show(bgInactive.get(), true);
      Show(claimBtn.get(), true);
      if (DH::UI::SimpleBtn* b = claimBtn.get()) b->SetText(TextPresets::Get(TextPresets::Claim), 0.65f);
      setIsClaimButtonEnable(true);
      break;
    case State::BLOCKED:
      Show(infoText.get(), true);
      if (ShadowTextMesh* info = infoText.get()) info->setText(TextPresets::Get(TextPresets::Blocked));
      Show(bgActive.get(), true);
      break;
    case State::EMPTY:
      // oldState tells a fresh claim from an old one. A card that first meets its trophy as EMPTY
      // comes from none and gets the done look at once; one that was drawn as COMPLETE before
      // plays the claim animation.
      if (oldState != State::NOT_COMPLETE && oldState != State::COMPLETE) {
        Show(bgActive.get(), true);
        Show(infoText.get(), true);
        if (ShadowTextMesh* info = infoText.get()) info->setText(TextPresets::Get(TextPresets::Done));
        setIsClickEnable(true);
      } else {
        claimAnimation();
        // Sent on the change to EMPTY and not on later redraws, which take the branch above.
        if (trophyID == static_cast<int>(CoreDataShop::TrophyIDs::Bigfoot))
          DH::GameCenterSDK::SetAchievements(100, DH::CoreDataSocial::Achievements::ViewFromAbove);
      }
      break;
    case State::none:
      break;
  }
  // Stored after the switch, since the EMPTY case compares with the previous state. When the fade
  // ends and calls updateContent again, oldState is EMPTY, so the card settles in the done look
  // instead of animating once more.
  oldState = state;
}

// The open background stays visible underneath while the done background fades in over it, and is
// hidden when the fade ends.
void TrophyPlane::claimAnimation() {
  Show(bgInactive.get(), true);
  Show(infoText.get(), false);
  if (ShadowTextMesh* info = infoText.get()) {
    info->transform().SetLocalScale(1.f);
    if (Engine::TextMesh* main = info->MainMesh()) main->SetColor(DH::ColorPresets::NORMAL);
    info->setText(TextPresets::Get(TextPresets::Done));
  }
  Engine::SpriteRenderer* bg = bgActive.get();
  if (!bg) {
    HideInactiveBackground();
    updateContent();
    return;
  }
  Show(bg, true);
  bg->SetColor(DH::ColorPresets::TRANSPARENT);
  // The tween can outlive the card or its sprite, so its callbacks hold references that they check
  // instead of plain pointers.
  Engine::Ref<Engine::SpriteRenderer> target(bg);
  Engine::Ref<TrophyPlane> self(this);
  if (fade_) fade_->Kill();
  // Only the alpha is driven, from the transparent start to 1. With the default linear curve and
  // 0.4 s it is 0.5 after 0.2 s.
  fade_ = Engine::Tweens::To(
              [target] { return target ? target->GetColor().a : 1.f; },
              [target](float a) {
                if (Engine::SpriteRenderer* s = target.get()) {
                  Engine::Color c = s->GetColor();
                  c.a = a;
                  s->SetColor(c);
                }
              },
              1.f, durationBackground)
              ->SetEase(bgActiveCurve)
              ->OnComplete([self] {
                if (TrophyPlane* p = self.get()) {
                  p->HideInactiveBackground();
                  p->updateContent();
                }
              });
}

// --- the list ------------------------------------------------------------------------------------
TrophiesPlaneGenerator* TrophiesPlaneGenerator::Instance() { return DH::DH2Utill::GetInstance(DH::Ctx<Live>().instance); }

void TrophiesPlaneGenerator::preGenerationInitialize() {
  DH::Ctx<Live>().instance = Engine::Ref(this);
  // The ids come first because the plane and dot counts are taken from them, and setContentOfPlane
  // later uses a plane's index as the position in this list.
  trophiesId = TrophyData::IdsInPageOrder();
  setNumberOfPlanes(static_cast<int>(trophiesId.size()));
  setNumberOfDotPage(static_cast<int>(trophiesId.size()));
  calculateMaximumVisibleArea();
  // The scroll position starts from the value kept in the context and is written back there, so it
  // outlives this object.
  saveScrollPosition(oldScollPosition(), [](float v) { oldScollPosition() = v; });
}

void TrophiesPlaneGenerator::postGenerationInitialize() {
  // The list waits outside its page until it has been generated (an inactive page wakes none of
  // its objects); from now on it lives on the page.
  if (Page* p = page.get()) {
    transform().SetParent(&p->transform(), false);
    Engine::Ref<TrophiesPlaneGenerator> self(this);
    p->OnComeInStart = [self] {
      if (TrophiesPlaneGenerator* g = self.get()) g->comeInThisPage();
    };
    p->OnGoOutStart = [self] {
      if (TrophiesPlaneGenerator* g = self.get()) g->Close();
    };
  }
  // All cards go off before the visible ones go on; switching a card on runs its OnEnable, which
  // draws it.
  if (Pool<TrophyPlane>* pool = planes()) pool->ForEach([](TrophyPlane* c, int) { c->gameObject().SetActive(false); });
  forVisible([](TrophyPlane* c) { c->gameObject().SetActive(true); });
}

void TrophiesPlaneGenerator::setContentOfPlane(TrophyPlane* plane, int index) {
  if (!plane || index < 0 || index >= static_cast<int>(trophiesId.size())) return;
  auto it = CoreDataShop::AllTrophies().find(trophiesId[static_cast<std::size_t>(index)]);
  if (it == CoreDataShop::AllTrophies().end() || !it->second) return;
  it->second->CheckState();
  plane->gameObject().SetName(it->second->Name);
  plane->SetContent(*it->second);
}

template <class F>
void TrophiesPlaneGenerator::forVisible(F&& fn) {
  // Until one of the generation phases is complete there is no list to walk, and the call does
  // nothing.
  ScrollManager<TrophyPlane>* sm = postGenerationComplate() || preGenerationComplate() ? scrollManager() : nullptr;
  Pool<TrophyPlane>* pool = sm ? planes() : nullptr;
  if (!sm || !pool) return;
  // The range includes both ends and is cut to the pool: with left -1, right 3 and ten cards, the
  // cards 0 to 3 are visited.
  for (int i = std::max(0, sm->LeftVisiblePlane); i <= sm->RightVisiblePlane && i < pool->Count(); ++i)
    if (TrophyPlane* c = pool->Item(i)) fn(c);
}

void TrophiesPlaneGenerator::comeInThisPage() {
  gameObject().SetActive(true);
  if (Page* p = page.get()) BarController::Show(p);
  if (Page* p = page.get()) KTplayButtonController::Show(p);
  Open();
}

void TrophiesPlaneGenerator::Open() {
  // An entrance still running is stopped so that two of them do not reveal the same cards. Cards
  // it left hidden are picked up by the new one, since forVisible does not ask whether a card is
  // active.
  if (opening_) StopCoroutine(opening_);
  opening_ = StartCoroutine(opening());
  // The banner waits until the interstitial has closed or failed.
  ZQ::Sdk::showInter([](ZQ::AdState state) {
    if (state == ZQ::AdState::CLOSE || state == ZQ::AdState::ERROR) ZQ::Sdk::showBanner();
  });
}

void TrophiesPlaneGenerator::Close() {
  forVisible([](TrophyPlane* c) { c->OnExit(); });
  ZQ::Sdk::hideInter();
}

Engine::Routine TrophiesPlaneGenerator::opening() {
  // The visible cards are remembered up front, because the visible range can move and a card can
  // vanish during the waits below.
  std::vector<Engine::Ref<TrophyPlane>> cards;
  forVisible([&](TrophyPlane* c) {
    c->gameObject().SetActive(false);
    cards.emplace_back(c);
  });
  co_await Engine::WaitForSeconds{startPauseTime};
  // With the default times the first card appears after 0.15 s and the fourth after 0.15 + 3 *
  // 0.06 = 0.33 s. A card that is gone is skipped but still takes its interval.
  for (auto& ref : cards) {
    if (TrophyPlane* c = ref.get()) {
      c->gameObject().SetActive(true);
      c->OnEnter();
    }
    co_await Engine::WaitForSeconds{intervalTime};
  }
}

}  // namespace DH2
