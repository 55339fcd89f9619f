/*
 * Pages through a row of full-screen pages by moving their common area so that the current page's
 * x lands on the origin, with a row of dots kept in step. SetPagesAreaContent has to run first: it
 * creates the dots, and the current index can only move to a page that has one. A pan shifts the
 * area directly and Settle picks the page when it ends, while a flick repeats the next or previous
 * button handler. Page changes end in SlideToCurrent, whose tween replaces the one before it.
 * While that tween plays, flicks and the end of a pan are ignored.
 */
#include "gameplay/ui/PageViewController.h"

#include <algorithm>
#include <cmath>

#include "core/state/CoreData.h"
#include "ui/util/CameraConfig.h"
#include "gameplay/modes/GameMode.h"

namespace DH {

// Converts screen pixels to world units: 1200 pixels at a zoom of 1.5 and 100 pixels per meter are
// 8 units.
float PageViewController::ScreenWidthUnits() {
  return CameraConfig::ScreenWidth() / (CameraConfig::CameraZoomFactor() * CameraConfig::PixelsPerMeter());
}

void PageViewController::Awake() { Engine::Tweens::Init(); }

Engine::PanGesture* PageViewController::panGesture() {
  // The lookup is repeated on each call until a gesture is found, so one added later is still
  // picked up; callers must handle null.
  if (!panGestureCache) panGestureCache = Engine::Ref(GetComponent<Engine::PanGesture>());
  return panGestureCache.get();
}

Engine::FlickGesture* PageViewController::flickGesture() {
  if (!flickGestureCache) flickGestureCache = Engine::Ref(GetComponent<Engine::FlickGesture>());
  return flickGestureCache.get();
}

void PageViewController::OnEnable() {
  if (Engine::PanGesture* pan = panGesture())
    subscriptions_ += pan->StateChanged.Subscribe([this](Engine::Gesture& g) { OnPan(g); });
  if (Engine::FlickGesture* flick = flickGesture())
    subscriptions_ += flick->StateChanged.Subscribe([this](Engine::Gesture& g) { OnFlick(g); });
  const float w = ScreenWidthUnits();
  const float h = CameraConfig::ScreenHeight() / (CameraConfig::CameraZoomFactor() * CameraConfig::PixelsPerMeter());
  for (Engine::ClipMask* mask : {rightMask.get(), leftMask.get()})
    if (mask) mask->SetSize({w, h});
  // Gives Settle a valid starting point before the first pan has stored one.
  if (Engine::Transform* area = pagesAreaTransform.get()) prevPagesAreaPosition = area->localPosition();
}

void PageViewController::OnDisable() {
  subscriptions_.clear();
  // Drops a running slide, so that it does not go on moving the area while the pager is off.
  setPagesMoveAnimation(nullptr);
}

float PageViewController::PageX(int k) const {
  // An index outside the row gives 0, which is also a valid page position, so callers check the
  // range themselves.
  if (k < 0 || k >= PageCount()) return 0;
  Engine::Transform* t = pagesAreaObjects[static_cast<size_t>(k)].get();
  return t ? t->localPosition().x : 0.0f;
}

bool PageViewController::Sliding() const {
  // The pointer stays in the cache after the tween has ended, so being non-null does not yet mean
  // that the row is moving.
  return pagesMoveAnimationCache && pagesMoveAnimationCache->IsActive() && pagesMoveAnimationCache->IsPlaying();
}

void PageViewController::setPagesAreaObjectsPointer(int value) {
  const int dots = static_cast<int>(pageDots.size());
  // Only indexes of existing dots are ever stored.
  if (pagesAreaObjectsPointerCache >= dots || value >= dots || value < 0) return;
  // The old dot is switched off before the new one goes on; in this order, setting the current
  // index again leaves its dot lit.
  if (Engine::SpriteRenderer* old = pageDots[static_cast<size_t>(pagesAreaObjectsPointerCache)].get())
    old->SetSpriteId(PAGE_DOT_DISABLE);
  if (Engine::SpriteRenderer* now = pageDots[static_cast<size_t>(value)].get()) now->SetSpriteId(PAGE_DOT_ENABLE);
  pagesAreaObjectsPointerCache = value;
}

void PageViewController::SetPagesAreaContent(const std::vector<Engine::Ref<Engine::Transform>>& pages,
                                             const std::map<Level::LevelName, int>& levelPerPosition) {
  gameObject().SetActive(true);
  pagesAreaObjects = pages;
  nameLevelPerPosition = levelPerPosition;
  const int n = PageCount();
  Engine::SpriteRenderer* pref = pageDotPref.get();
  Engine::Transform* row = pagesButtonsTransform.get();
  // Dots are appended, so pageDots has to be empty here; UpdatePagesAreaContent clears it when
  // pages are replaced. Without a template or a row no dots are made, and the index then stays at
  // 0.
  for (int i = 0; i < n && pref && row; ++i) {
    Engine::GameObject* go = Engine::CreateGameObject("PageDot" + std::to_string(i), row);
    go->SetLayer(pref->gameObject().layer());
    // The halving is an integer division: 5 dots stand at -2 to 2, 4 dots at -2 to 1.
    go->transform().SetLocalPosition({static_cast<float>(i - n / 2), 0, 0});
    auto* dot = go->AddComponent<Engine::SpriteRenderer>();
    dot->SetSprite(pref->collection(), PAGE_DOT_DISABLE);
    dot->SetColor(pref->color());
    pageDots.emplace_back(dot);
  }
  // Set directly and not through the setter, which would refuse to leave an old index lying beyond
  // the new number of dots.
  pagesAreaObjectsPointerCache = 0;
  if (!pageDots.empty())
    if (Engine::SpriteRenderer* first = pageDots.front().get()) first->SetSpriteId(PAGE_DOT_ENABLE);
  if (Engine::UICollider* box = pagesAreaBoxCollider.get()) {
    Engine::Vector3 size = box->size();
    box->SetSize({ScreenWidthUnits(), size.y, size.z});
  }
  int page = pagesAreaObjectsPointerCache;
  // The game mode may choose the opening page from the level map; without a mode it is the first
  // page. A choice without a dot is ignored by the setter.
  if (GameMode* mode = CoreData::gameMode()) page = mode->SetActivePointerOfPage(nameLevelPerPosition, page);
  setPagesAreaObjectsPointer(page);
  SlideToCurrent();
}

void PageViewController::UpdatePagesAreaContent(const std::vector<Engine::Ref<Engine::Transform>>& pages) {
  gameObject().SetActive(true);
  for (auto& dot : pageDots)
    if (Engine::SpriteRenderer* d = dot.get()) Engine::Destroy(&d->gameObject());
  pageDots.clear();
  // The stored map is passed by reference and so gets assigned to itself, which leaves a std::map
  // unchanged.
  SetPagesAreaContent(pages, nameLevelPerPosition);
}

void PageViewController::btnNextPageClick() {
  // At the last page nothing happens, not even a slide; OnFlick relies on this when it asks for
  // more pages than are left.
  if (pagesAreaObjectsPointerCache + 1 >= PageCount()) return;
  setPagesAreaObjectsPointer(pagesAreaObjectsPointerCache + 1);
  SlideToCurrent();
}

void PageViewController::btnPrevPageClick() {
  if (pagesAreaObjectsPointerCache <= 0) return;
  setPagesAreaObjectsPointer(pagesAreaObjectsPointerCache - 1);
  SlideToCurrent();
}

void PageViewController::OpenPage() {
  // Only the two neighbours are switched, never the current page. At either end of the row one of
  // the indexes falls outside and is skipped.
  for (int k : {pagesAreaObjectsPointerCache - 1, pagesAreaObjectsPointerCache + 1})
    if (k >= 0 && k < PageCount())
      if (Engine::Transform* t = pagesAreaObjects[static_cast<size_t>(k)].get()) t->gameObject().SetActive(true);
}

void PageViewController::ClosePage() {
  for (int k : {pagesAreaObjectsPointerCache - 1, pagesAreaObjectsPointerCache + 1})
    if (k >= 0 && k < PageCount())
      if (Engine::Transform* t = pagesAreaObjects[static_cast<size_t>(k)].get()) t->gameObject().SetActive(false);
}

void PageViewController::defaultPagePositionLeft() {
  const int k = pagesAreaObjectsPointerCache - 1;
  if (k < 0 || k >= PageCount()) return;
  if (Engine::Transform* t = pagesAreaObjects[static_cast<size_t>(k)].get()) {
    t->gameObject().SetActive(false);
    Engine::Vector3 p = t->localPosition();
    // Brings the hidden previous page half a screen closer to the current one. The shift is
    // relative, so calling this twice moves the page by a whole screen.
    t->SetLocalPosition({p.x + ScreenWidthUnits() / 2, p.y, p.z});
  }
}

void PageViewController::defaultPagePositionRight() {
  const int k = pagesAreaObjectsPointerCache + 1;
  if (k < 0 || k >= PageCount()) return;
  if (Engine::Transform* t = pagesAreaObjects[static_cast<size_t>(k)].get()) {
    t->gameObject().SetActive(false);
    Engine::Vector3 p = t->localPosition();
    // The mirror case: the next page moves left, again relative to where it stands.
    t->SetLocalPosition({p.x - ScreenWidthUnits() / 2, p.y, p.z});
  }
}

void PageViewController::SlideToCurrent() {
  Engine::Transform* area = pagesAreaTransform.get();
  const int p = pagesAreaObjectsPointerCache;
  if (!area || p < 0 || p >= PageCount()) return;
  Engine::Transform* page = pagesAreaObjects[static_cast<size_t>(p)].get();
  if (!page) return;
  const Engine::Vector3 at = page->localPosition();
  // The area moves opposite to the page: a page at x = 8 needs the area at -8. The tween starts
  // from wherever a drag has left the area.
  setPagesMoveAnimation(Engine::DOLocalMove(*area, {-at.x, at.y, at.z}, 0.5f)->SetEase(Engine::Ease::OutExpo));
}

void PageViewController::OnPan(Engine::Gesture& g) {
  Engine::Transform* area = pagesAreaTransform.get();
  auto* pan = panGesture();
  if (!area || !pan) return;
  if (g.State() == Engine::GestureState::Began) prevPagesAreaPosition = area->localPosition();
  if (g.State() == Engine::GestureState::Began || g.State() == Engine::GestureState::Changed) {
    Engine::Vector3 p = area->localPosition();
    area->SetLocalPosition({p.x + pan->LocalDeltaPosition().x, p.y, p.z});
    return;
  }
  // If a flick has already started a slide, the row is left to it; settling here would replace
  // that slide.
  if (g.State() == Engine::GestureState::Ended && !Sliding()) {
    Settle();
    prevPagesAreaPosition = area->localPosition();
  }
}

void PageViewController::Settle() {
  Engine::Transform* area = pagesAreaTransform.get();
  if (!area) return;
  const float X = area->localPosition().x, X0 = prevPagesAreaPosition.x;
  const int p = pagesAreaObjectsPointerCache, n = PageCount();
  // A drag back to where it began (the summed moves may leave a rounding crumb) moves nothing.
  if (std::fabs(X - X0) < 1e-4f) return;
  if (X > X0) {
    // The page changes once the drag passes the midpoint between two pages. With pages at 0, 8 and
    // 16 and the middle one current, the area rests at -8 and the limit is -4: a drag to -3 goes
    // to the first page, a drag to -5 slides back.
    if (p > 0 && X > (-PageX(p - 1) - PageX(p)) / 2) setPagesAreaObjectsPointer(p - 1);
    SlideToCurrent();
  } else if (X < X0) {
    // The same test to the other side: in that example the limit is (-16 - 8) / 2 = -12. A drag
    // moves on by one page at most.
    if (p < n - 1 && X < (-PageX(p + 1) - PageX(p)) / 2) setPagesAreaObjectsPointer(p + 1);
    SlideToCurrent();
  }
}

void PageViewController::OnFlick(Engine::Gesture& g) {
  auto* flick = flickGesture();
  if (!flick || g.State() != Engine::GestureState::Recognized || Sliding()) return;
  const float time = flick->ScreenFlickTime();
  // Written as a negation so that NaN is turned away as well as zero, before the division below.
  if (!(time > 0)) return;
  const Engine::Vector2 v = flick->ScreenFlickVector();
  const float speed = std::fabs(v.x / time);
  const int n = PageCount();
  // Speeds below 4400 turn one page, and each further 600 adds another: 5000 gives (5000 - 3200) /
  // 600 = 3. The inner max keeps the upper bound at 1 or more when there are no pages, as
  // std::clamp is undefined with crossed bounds.
  const int k = std::clamp(static_cast<int>(std::floor((speed - 3200.0f) / 600.0f)), 1, std::max(1, n));
  // Each step replaces the slide of the step before, so the row makes one movement straight to the
  // last page reached.
  for (int i = 0; i < k; ++i) {
    if (v.x < 0) btnNextPageClick();
    else btnPrevPageClick();
  }
}

}  // namespace DH
