/*
 * Shows a row of cards, one per kind of challenge, and leads from an open card to its tier page.
 * The page makes its cards in Awake, places and types them in Start, and each time it comes in
 * runs a coroutine that reveals them one at a time and asks each for its status. A card goes from
 * locked to ready, unlocking and unlocked, and setStatus swaps its tap handlers and scale tween to
 * fit each step. That a kind has been opened is kept in the prefs, so it outlasts the page.
 */
#include "progression/modes/ChallengeTypePage.h"

#include "core/state/CoreData.h"
#include "economy/bars/BarController.h"
#include "economy/bars/KTplayButtonController.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "progression/experience/ExperienceManager.h"
#include "progression/modes/ChallengeTierPage.h"
#include "progression/modes/GameModeChallenges.h"
#include "ui/text/TextPresets.h"
#include "ui/util/DH2Utill.h"

namespace DH2 {

namespace {
ChallengeTypeGenerator::Live& TypeLive() { return DH::Ctx<ChallengeTypeGenerator::Live>(); }

// A sprite of the sheet the card's sprite already uses, by name.
void ShowTypeSprite(Engine::SpriteRenderer* s, const std::string& name) {
  if (s) s->SetSpriteName(name);
}
}  // namespace

// ---- a card ---------------------------------------------------------------------------------------
ChallengeTypePlane* ChallengeTypePlane::Instance() { return TypeLive().lastCard.get(); }

void ChallengeTypePlane::Awake() { TypeLive().lastCard = Engine::Ref<ChallengeTypePlane>(this); }

void ChallengeTypePlane::OnEnter() {
  gameObject().SetActive(true);
  if (DOE::DOEOpeningClosing* a = openCloseAnimation.get()) a->Open();
}

void ChallengeTypePlane::OnExit() {
  if (DOE::DOEOpeningClosing* a = openCloseAnimation.get()) a->Close();
}

void ChallengeTypePlane::SetType(DH::Level::LevelType type) {
  // Just Moons picks a mode here. With another type the card keeps the mode it had, and with none
  // it stays blank and UpdateStatus holds it locked.
  if (type == DH::Level::LevelType::Moons) mode_ = &DH::CoreData::GameModes::Moon();
  if (!mode_) return;
  const std::string name = mode_->ChallengeName();
  ShowTypeSprite(backgroundSprite.get(), "background_" + name);
  ShowTypeSprite(icon.get(), "planet_" + name);
  ShowTypeSprite(title.get(), "title_" + name);
  if (::ShadowTextMesh* t = infoText.get()) t->setText(::TextPresets::Get("Description_of_" + name));
  look();
}

void ChallengeTypePlane::look() {
  // The lock and the fade cover the card in each state but UNLOCKED, so a ready card still looks
  // shut until its animation ends. The text differs: the needed rank while LOCKED, the progress
  // count in the other states, and 0/0 without a mode.
  const bool locked = status_ == Status::LOCKED;
  const bool open = status_ == Status::UNLOCKED;
  if (Engine::SpriteRenderer* s = lockIcon.get()) s->gameObject().SetActive(!open);
  if (Engine::SpriteRenderer* s = fade.get()) s->gameObject().SetActive(!open);
  ::ShadowTextMesh* t = progressText.get();
  if (!t) return;
  if (locked) {
    std::string text = ::TextPresets::Get("Unlocked_on_rank");
    const std::string num = ::TextPresets::NUM;
    // Swaps the first placeholder for the rank; a text without one is shown unchanged.
    if (auto at = text.find(num); at != std::string::npos) text.replace(at, num.size(), std::to_string(rankToUnlock));
    t->setText(text);
    return;
  }
  int completed = 0, n = 0;
  if (mode_) {
    DH::ChallengeData& data = mode_->ChallengeData();
    completed = data.CountOfCompletedLevels();
    n = static_cast<int>(data.LevelsStatus().size());
  }
  t->setText(::TextPresets::GetFormat("{0}: " + std::to_string(completed) + "/" + std::to_string(n), {"Progress"}));
}

void ChallengeTypePlane::setStatus(Status value) {
  // The same status again just redraws, so the progress count is refreshed without a second set of
  // handlers or a restarted tween.
  if (value == status_) {
    look();
    return;
  }
  // Old handlers must go before new ones are added, or a tap would still do what the last status
  // asked for.
  touch_.clear();
  // These two statuses own a scale tween. Killing it midway would leave the card at an odd size,
  // so the scale goes back to 1.
  if (status_ == Status::READY_TO_BE_UNLOCKED || status_ == Status::UNLOCKING) {
    if (tween_) tween_->Kill();
    tween_.reset();
    transform().SetLocalScale(1.0f);
    if (PlaneAnimation* a = planeAnimation.get()) a->Reset();
  }
  status_ = value;
  look();
  // Without a set item the card's own collider is used; with neither, the card shows its status
  // but takes no taps.
  Engine::UICollider* it = item ? item.get() : GetComponent<Engine::UICollider>();
  switch (value) {
    case Status::LOCKED: break;
    case Status::READY_TO_BE_UNLOCKED:
      if (PlaneAnimation* a = planeAnimation.get()) a->ReadySync();
      // The card breathes until a tap opens it.
      tween_ = Engine::DOScale(transform(), 1.04f, 0.6f)->SetLoops(-1, Engine::LoopType::Yoyo)->SetLink(this);
      if (it) touch_ += it->onClick.Subscribe([this](const Engine::TouchInfo&) { setStatus(Status::UNLOCKING); });
      break;
    case Status::UNLOCKING:
      if (PlaneAnimation* a = planeAnimation.get()) a->Unlock();
      // Two yoyo loops of half UNLOCK_DURATION: 0.2 s up to 1.15 and 0.2 s back, 0.4 s in all.
      tween_ = Engine::DOScale(transform(), 1.15f, UNLOCK_DURATION / 2)
                   ->SetLoops(2, Engine::LoopType::Yoyo)
                   ->SetLink(this)
                   ->OnComplete([this] {
                     // Dropped first, so that setStatus does not kill the tween whose completion
                     // is still running.
                     tween_.reset();
                     setStatus(Status::UNLOCKED);
                   });
      break;
    case Status::UNLOCKED:
      if (it) {
        touch_ += it->onDown.Subscribe([this](const Engine::TouchInfo&) {
          if (PlaneAnimation* a = planeAnimation.get()) a->Down();
        });
        touch_ += it->onUp.Subscribe([this](const Engine::TouchInfo&) {
          if (PlaneAnimation* a = planeAnimation.get()) a->Up();
        });
        touch_ += it->onClick.Subscribe([this](const Engine::TouchInfo&) { Click(); });
      }
      // Stored when the animation has ended, not at the tap: a card disabled midway is offered as
      // ready again next time.
      if (mode_) Engine::Prefs::SetInt(std::string(UNLOCKED_KEY) + mode_->ChallengeName(), 1);
      break;
  }
}

void ChallengeTypePlane::UpdateStatus() {
  if (!mode_) {
    setStatus(Status::LOCKED);
    return;
  }
  // The stored flag is asked before the rank, so an opened kind stays open even if its rank is
  // raised later. Without it, rank 5 gives ready at level 5 and locked at level 4.
  if (Engine::Prefs::GetInt(std::string(UNLOCKED_KEY) + mode_->ChallengeName(), 0) == 1)
    setStatus(Status::UNLOCKED);
  else if (DH::ExperienceManager::Level() >= rankToUnlock)
    setStatus(Status::READY_TO_BE_UNLOCKED);
  else
    setStatus(Status::LOCKED);
}

void ChallengeTypePlane::Click() {
  if (status_ != Status::UNLOCKED || !mode_) return;
  Pages* pages = Pages::Instance();
  Page* tiers = pages ? pages->TiersOfChallengesMenu.get() : nullptr;
  PageController::MoveToPageFunc(tiers);
  // Filled once the page has come in (its cards live only while it is shown), for this kind.
  if (PageController::CurrentPage() != Pages::Id::TiersOfChallengesMenu) return;
  if (ChallengeTierGenerator* g = ChallengeTierGenerator::Instance()) g->UpdateContent(mode_);
}

void ChallengeTypePlane::OnDisable() {
  touch_.clear();
  if (tween_) tween_->Kill();
  tween_.reset();
  transform().SetLocalScale(1.0f);
  // Set directly, since the handlers are already gone. If UNLOCKED were kept, the next
  // UpdateStatus would take the same-status exit in setStatus and the card would never get its
  // handlers back.
  status_ = Status::LOCKED;
  look();
}

// ---- the page -------------------------------------------------------------------------------------
ChallengeTypeGenerator* ChallengeTypeGenerator::Instance() { return DH2Utill::GetInstance(TypeLive().instance); }

void ChallengeTypeGenerator::Awake() {
  TypeLive().instance = Engine::Ref<ChallengeTypeGenerator>(this);
  // The template itself serves as the first card and makeCard supplies the rest. Cards that could
  // not be made are left out, so cards_ can be shorter than containers.
  for (size_t i = 0; i < containers.size(); ++i) {
    ChallengeTypePlane* card = i == 0 ? pref.get() : (makeCard ? makeCard() : nullptr);
    if (card) cards_.emplace_back(card);
  }
  if (Page* p = pagePositionManager.get()) {
    // The handlers hold references and look them up when they run, in place of a bare this.
    Engine::Ref<ChallengeTypeGenerator> self(this);
    Engine::Ref<Page> here(p);
    p->OnComeInStart = [self, here] {
      BarController::Show(here.get());
      KTplayButtonController::Show(here.get());
      if (ChallengeTypeGenerator* g = self.get()) g->Open();
    };
    p->OnGoOutStart = [self] {
      ChallengeTypeGenerator* g = self.get();
      if (!g) return;
      if (g->openMainPage) g->openMainPage();
      g->Close();
    };
  }
}

void ChallengeTypeGenerator::Start() {
  // Cards, containers and types are matched by index. A card past the end of types gets no type
  // here.
  for (size_t i = 0; i < cards_.size() && i < containers.size(); ++i) {
    ChallengeTypePlane* card = cards_[i].get();
    Engine::Transform* at = containers[i].get();
    if (!card || !at) continue;
    card->transform().SetParent(at, false);
    card->transform().SetLocalPosition({0, 0, 0});
    if (i < types.size()) card->SetType(types[i]);
  }
}

void ChallengeTypeGenerator::Open(bool fromTheEnd) {
  if (!gameObject().activeInHierarchy()) return;
  // A second opening stops the first, or two routines would hide and show the same cards at once.
  if (opening_) StopCoroutine(opening_);
  opening_ = StartCoroutine(OpenRoutine(fromTheEnd));
}

Engine::Routine ChallengeTypeGenerator::OpenRoutine(bool fromTheEnd) {
  for (const auto& c : cards_)
    if (ChallengeTypePlane* card = c.get()) card->gameObject().SetActive(false);
  // With the default times the first card appears after 0.1 s, the second after 0.22 s and the
  // third after 0.34 s.
  co_await Engine::WaitForSeconds{startPauseTime};
  const int n = static_cast<int>(cards_.size());
  for (int k = 0; k < n; ++k) {
    ChallengeTypePlane* card = cards_[static_cast<size_t>(fromTheEnd ? n - 1 - k : k)].get();
    if (!card) continue;
    // OnEnter comes first because it activates the card; UpdateStatus may then start a tween on
    // it.
    card->OnEnter();
    card->UpdateStatus();
    co_await Engine::WaitForSeconds{intervalTime};
  }
  opening_ = {};
}

void ChallengeTypeGenerator::Close() {
  for (const auto& c : cards_)
    if (ChallengeTypePlane* card = c.get()) card->OnExit();
}

}  // namespace DH2
