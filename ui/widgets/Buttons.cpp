/*
 * Runs the interface's buttons. Their parts are looked up on demand, configured in Awake and tied
 * to touches in Start; from then on a touch goes from the collider through the virtual onBtn
 * methods to the button's events. A two-state button changes its state before it reports the
 * click, and a multi-button listens to its own state event to fan its children out or fold them in
 * with tweens. Tooltips on such children open once the child has arrived. The layout helpers turn
 * element sizes into positions for both the fan and the stack panel.
 */
#include "ui/widgets/Buttons.h"

#include <algorithm>

#include "ui/util/CameraConfig.h"
#include "platform/log.h"
#include "ui/presets/Presets.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/text/TextPresets.h"
#include "ui/util/DH2Utill.h"
#include "ui/widgets/ClickSound.h"

namespace DH::UI {

namespace {
// Both lambdas keep the bare sprite pointer, so the tween depends on the link to the sprite:
// without it a step could touch a destroyed one.
Engine::TweenPtr FadeSprite(Engine::SpriteRenderer* s, float alpha, float duration) {
  auto t = Engine::Tweens::To([s] { return s->alpha(); }, [s](float a) { s->SetAlpha(a); }, alpha, duration);
  t->SetLink(s);
  t->SetTarget(s);
  return t;
}
}  // namespace

// ---- PressScaleItem ---------------------------------------------------------------------------
void PressScaleItem::Start() {
  // A bound item wins over the collider on this object; with neither the button simply does not
  // scale.
  Engine::UICollider* c = item ? item.get() : GetComponent<Engine::UICollider>();
  if (!c) return;
  ForLife(c->onDown.Subscribe([this](const Engine::TouchInfo&) {
        // The rest scale is read anew at each press that finds the button at rest, so a layout
        // that rescaled the button (a resized window) is kept after the press.
        if (!hasRest_ || !tween_ || !tween_->IsPlaying()) {
          // While a tween plays, the scale is somewhere between rest and pressed. Taken as rest
          // there, say 0.95 on the way back to 1, it would leave the button a little smaller after
          // each quick tap.
          rest_ = transform().localScale();
          hasRest_ = true;
        }
        Engine::ReplaceTween(tween_, Engine::DOScale(transform(), Engine::Vector3{rest_.x * pressScale.x,
                                                                                 rest_.y * pressScale.y,
                                                                                 rest_.z * pressScale.z},
                                                     tweenDuration));
  }));
  ForLife(c->onUp.Subscribe([this](const Engine::TouchInfo&) {
    // The release replaces the press tween even when that has not finished, so a short tap turns
    // back from wherever the scale has got to.
    if (hasRest_) Engine::ReplaceTween(tween_, Engine::DOScale(transform(), rest_, tweenDuration));
  }));
}

// A button switched off while pressed gets no release to undo the press, so the rest scale is put
// back here at once and the button comes back at full size.
void PressScaleItem::OnDisable() {
  if (tween_) tween_->Kill();
  tween_.reset();
  if (hasRest_) transform().SetLocalScale(rest_);
}

// ---- BaseButton: parts ------------------------------------------------------------------------
namespace {
// The bound part fills an empty cache; an empty cache then takes the object's own component; a
// found cache fills an empty bound part.
template <class T>
T* Lookup(Engine::Ref<T>& bound, Engine::Ref<T>& cache, Engine::GameObject& go) {
  // A filled cache wins: binding another part afterwards changes nothing for the getters while the
  // cached one is there.
  if (bound && !cache) cache = bound;
  if (!cache) cache = Engine::Ref(go.GetComponent<T>());
  if (cache && !bound) bound = cache;
  return cache.get();
}
}  // namespace

Engine::UICollider* BaseButton::btnUIItem() { return Lookup(btnUIItemInspector, btnUIItemCache, gameObject()); }
Engine::SpriteRenderer* BaseButton::btnFirstSprite() {
  return Lookup(btnFirstSpriteInspector, btnFirstSpriteCache, gameObject());
}
Engine::SpriteRenderer* BaseButton::btnBaseSprite() {
  return Lookup(btnBaseSpriteInspector, btnBaseSpriteCache, gameObject());
}
Engine::UICollider* BaseButton::btnBoxCollider() {
  return Lookup(btnBoxColliderInspector, btnBoxColliderCache, gameObject());
}
PressScaleItem* BaseButton::btnUITweenItem() {
  return Lookup(btnUITweenItemInspector, btnUITweenItemCache, gameObject());
}
Engine::SpriteRenderer* BaseButton::btnSecondSprite() {
  // No fallback to the object's own renderer here, since that one already serves as the first
  // sprite; an unbound second sprite stays null and the callers check for it.
  if (btnSecondSpriteInspector && !btnSecondSpriteCache) btnSecondSpriteCache = Engine::Ref(btnSecondSpriteInspector);
  return btnSecondSpriteCache.get();
}
Engine::Transform* BaseButton::btnTransform() {
  if (btnTransformInspector && !btnTransformCache) btnTransformCache = btnTransformInspector;
  // The button's own transform is the last resort, so callers get a transform without any binding.
  if (!btnTransformCache) btnTransformCache = Engine::Ref(&transform());
  if (!btnTransformInspector) btnTransformInspector = btnTransformCache;
  return btnTransformCache.get();
}

float BaseButton::Width() const {
  // The lookups fill their caches and so are not const; the cast lets the const size getters use
  // them. The first sprite gives the size, the base sprite stands in for it, and with neither the
  // size is 0.
  auto* self = const_cast<BaseButton*>(this);
  Engine::SpriteRenderer* s = self->btnFirstSprite();
  if (!s) s = self->btnBaseSprite();
  return s ? s->GetBounds().size.x : 0.f;
}

float BaseButton::Height() const {
  auto* self = const_cast<BaseButton*>(this);
  Engine::SpriteRenderer* s = self->btnFirstSprite();
  if (!s) s = self->btnBaseSprite();
  return s ? s->GetBounds().size.y : 0.f;
}

std::string BaseButton::btnFirstSpriteName() {
  auto* s = btnFirstSprite();
  return s ? s->spriteName() : std::string();
}
void BaseButton::setBtnFirstSpriteName(const std::string& name) {
  if (auto* s = btnFirstSprite()) s->SetSpriteName(name);
}
std::string BaseButton::btnSecondSpriteName() {
  auto* s = btnSecondSprite();
  return s ? s->spriteName() : std::string();
}
void BaseButton::setBtnSecondSpriteName(const std::string& name) {
  if (auto* s = btnSecondSprite()) s->SetSpriteName(name);
}
int BaseButton::btnFirstSpriteID() {
  auto* s = btnFirstSprite();
  // Without a sprite the id reads as -1, and the setter below does nothing.
  return s ? s->spriteId() : -1;
}
void BaseButton::setBtnFirstSpriteID(int id) {
  if (auto* s = btnFirstSprite()) s->SetSpriteId(id);
}
int BaseButton::bbtnSecondSpriteID() {
  auto* s = btnSecondSprite();
  return s ? s->spriteId() : -1;
}
void BaseButton::setBbtnSecondSpriteID(int id) {
  if (auto* s = btnSecondSprite()) s->SetSpriteId(id);
}
void BaseButton::setFirstSprite(Engine::SpriteRenderer* s) {
  if (btnFirstSpriteInspector) btnFirstSpriteInspector = Engine::Ref(s);
}
void BaseButton::setBtnTextMesh(Engine::TextMesh* t) {
  if (btnTextMeshInspector) btnTextMeshInspector = Engine::Ref(t);
}

void BaseButton::SetText(const std::string& text, float maxScale) {
  Engine::TextMesh* label = btnTextMesh();
  if (!label) return;
  // The text may fill nine tenths of the button: a sprite 2 units wide leaves it 1.8. The width
  // comes from the sprite, so the sprite has to be set before the text.
  float width = 0.9f * Width();
  if (auto* shadow = label->gameObject().GetComponent<ShadowTextMesh>())
    DH2::DH2Utill::SetTextWithScaling(shadow, width, text, maxScale);
  else
    DH2::DH2Utill::SetTextWithScaling(label, width, text, maxScale);
}

// ---- BaseButton: lifecycle and touches --------------------------------------------------------
void BaseButton::Awake() { setDefaultConfig(); }

// Copies the class's press constants into the press item, overriding what was set there, and fits
// the touch box to the sprite. A 2 by 2 box on a 3 by 1 sprite becomes 3 by 2 with Width, 2 by 1
// with Height and 3 by 1 with WidthHeight; these three also set the depth, while None leaves the
// box alone. The sprite is measured once, so a later sprite change needs another call.
void BaseButton::setDefaultConfig() {
  if (PressScaleItem* press = btnUITweenItem()) {
    press->canBeHoldDown = CAN_BE_HOLD_DOWN;
    press->pressScale = ON_DOWN_SCALE;
    press->tweenDuration = TWEEN_DURATION;
  }
  if (Engine::UICollider* box = btnBoxCollider()) {
    Engine::Vector3 size = box->size();
    switch (typeOfResizeCollider) {
      case TypeOfResizeCollider::Width:
        box->SetSize({Width(), size.y, COLLIDER_DEPTH});
        break;
      case TypeOfResizeCollider::Height:
        box->SetSize({size.x, Height(), COLLIDER_DEPTH});
        break;
      case TypeOfResizeCollider::WidthHeight:
        box->SetSize({Width(), Height(), COLLIDER_DEPTH});
        break;
      case TypeOfResizeCollider::None:
        break;
    }
  }
}

void BaseButton::Start() { SubscribeTouchItem(); }

void BaseButton::SubscribeTouchItem() {
  Engine::UICollider* item = btnUIItem();
  // Subscribing a second time would report each touch twice, so a call after the first successful
  // one does nothing. Derived classes may therefore call this from their own Start.
  if (!item || subscribedItem_) return;
  subscribedItem_ = Engine::Ref(item);
  ForLife(item->onDown.Subscribe([this](const Engine::TouchInfo& t) { onBtnDown(t); }));
  ForLife(item->onUp.Subscribe([this](const Engine::TouchInfo& t) { onBtnUp(t); }));
  ForLife(item->onClick.Subscribe([this](const Engine::TouchInfo& t) { onBtnClick(t); }));
}

void BaseButton::OnDestroy() { subscribedItem_.reset(); }

void BaseButton::onBtnDown(const Engine::TouchInfo&) { OnButtonDown.Raise(this); }
void BaseButton::onBtnUp(const Engine::TouchInfo&) { OnButtonUp.Raise(this); }
void BaseButton::onBtnRelease(const Engine::TouchInfo&) {}
// A plain button raises no click event: derived buttons override this and call
// sendOnButtonClickEvent when their own work is done.
void BaseButton::onBtnClick(const Engine::TouchInfo&) {}

void BaseButton::sendOnButtonClickEvent(Engine::Object* sender) {
  // The sound comes before the listeners, so it does not depend on what they do to the button.
  if (useDefSound) ClickSound::Play(clickType());
  OnButtonClick.Raise(sender);
}

void SimpleBtn::onBtnClick(const Engine::TouchInfo&) { sendOnButtonClickEvent(this); }

// ---- TooltipBtn, BtnOnOff ---------------------------------------------------------------------
void TooltipBtn::ShowTooltip() {
  if (tooltip) tooltip->ShowTooltip(&transform());
}
void TooltipBtn::HideTooltip() {
  if (tooltip) tooltip->HideTooltip(&transform());
}

// Shows the first sprite when on and the second when off. Each needs an object of its own: a first
// sprite on the button's own object would switch the whole button off with it.
void BtnOnOff::ShowStateSprites() {
  if (auto* first = btnFirstSprite()) first->gameObject().SetActive(stateOnCache);
  if (auto* second = btnSecondSprite()) second->gameObject().SetActive(!stateOnCache);
}

// Raises the event even when the value stays the same. The sprites are switched first, so
// listeners find the button already showing the new state.
void BtnOnOff::setStateOn(bool value) {
  stateOnCache = value;
  ShowStateSprites();
  OnStateChanged.Raise(value);
}

void BtnOnOff::Start() {
  // Stands in for BaseButton::Start, which this override does not call; without it no touch would
  // arrive.
  SubscribeTouchItem();
  ShowStateSprites();
}

void BtnOnOff::onBtnClick(const Engine::TouchInfo&) {
  // The state flips before the click is reported, so click listeners read the new state. The
  // sender here is the game object, whereas SimpleBtn sends itself.
  setStateOn(!stateOn());
  sendOnButtonClickEvent(&gameObject());
}

// ---- MultiBtn ----------------------------------------------------------------------------------
void MultiBtn::InitChildren() {
  for (auto& t : allPositionTweens)
    if (t) t->Kill();
  for (auto& t : allScaleTweens)
    if (t) t->Kill();
  allPositionTweens.assign(buttons.size(), nullptr);
  allScaleTweens.assign(buttons.size(), nullptr);
  for (SimpleBtn* child : Engine::Live(buttons)) {
    if (!child) continue;
    child->transform().SetParent(anchorTransform ? anchorTransform.get() : &transform(), false);
    child->transform().SetLocalPosition(offset);
    child->transform().SetLocalScale(ScalePresets::ZERO);
    child->gameObject().SetActive(false);
  }
}

void MultiBtn::Start() {
  BtnOnOff::Start();
  InitChildren();
  allElements.clear();
  // This button comes first, so the layout starts from it and the children's positions begin at
  // index 1.
  allElements.push_back(Engine::Ref(this));
  for (SimpleBtn* child : Engine::Live(buttons)) allElements.push_back(Engine::Ref(child));
  // Set before the subscription below, so the starting state does not run HideButtons on children
  // that InitChildren has just folded.
  setStateOn(false);
  ForLife(OnStateChanged.Subscribe([this](bool on) {
    if (on)
      ShowButtons();
    else
      HideButtons();
  }));
}

void MultiBtn::OnDestroy() {
  // The completion callbacks hold a bare pointer to this object, so no tween may be left to finish
  // after it.
  for (auto& t : allPositionTweens)
    if (t) t->Kill();
  for (auto& t : allScaleTweens)
    if (t) t->Kill();
  BtnOnOff::OnDestroy();
}

void MultiBtn::AddSimpleBtn(SimpleBtn* btn) {
  buttons.push_back(Engine::Ref(btn));
  InitChildren();
  // Added before Start, the button still ends up in the list only once, as Start clears and
  // rebuilds it.
  allElements.push_back(Engine::Ref(btn));
}

void MultiBtn::ShowButtons() {
  // Positions are relative to this button. For two buttons 1 wide growing right with a margin of
  // 0.2, the centres are 0.5 and 1.7, so the child moves to 1.2 plus the offset.
  std::vector<Engine::Vector3> positions =
      UIDirection::NormalizePositions(UIDirection::CalculateChildrenPositions(Engine::Live(allElements), growthDirection, margin));
  for (size_t k = 0; k < buttons.size(); ++k) {
    SimpleBtn* child = buttons[k].get();
    if (!child) continue;
    // Inactive since InitChildren or the last fold, so it is switched on before its tweens begin.
    child->gameObject().SetActive(true);
    // A child without a computed position goes to the bare offset.
    Engine::Vector3 target = (k + 1 < positions.size() ? positions[k + 1] : Engine::Vector3{}) + offset;
    Engine::Ref<SimpleBtn> ref(child);
    Engine::ReplaceTween(allPositionTweens[k], Engine::DOLocalMove(child->transform(), target, tweenDuration)
                                                   ->OnComplete([this, ref] {
                                                     if (auto* c = ref.get()) OnButtonVisibleAction(c);
                                                   }));
    Engine::ReplaceTween(allScaleTweens[k],
                         Engine::DOScale(child->transform(), 1.f, tweenDuration)->SetEase(Engine::Ease::Linear));
  }
}

void MultiBtn::HideButtons() {
  for (size_t k = 0; k < buttons.size(); ++k) {
    SimpleBtn* child = buttons[k].get();
    if (!child) continue;
    Engine::Ref<SimpleBtn> ref(child);
    // Takes the slot of the opening tween, so a toggle halfway turns the child back from where it
    // is. The child stays active until this move ends, or it would vanish before the fold could be
    // seen.
    Engine::ReplaceTween(allPositionTweens[k], Engine::DOLocalMove(child->transform(), offset, tweenDuration)
                                                   ->SetEase(Engine::Ease::Linear)
                                                   ->OnComplete([this, ref] {
                                                     if (auto* c = ref.get()) OnButtonInvisibleAction(c);
                                                   }));
    Engine::ReplaceTween(allScaleTweens[k],
                         Engine::DOScale(child->transform(), 0.f, tweenDuration)->SetEase(Engine::Ease::Linear));
  }
}

void MultiBtn::OnButtonInvisibleAction(SimpleBtn* button) {
  if (button) button->gameObject().SetActive(false);
}

// ---- TooltipMultiBtn ---------------------------------------------------------------------------
void TooltipMultiBtn::Start() {
  MultiBtn::Start();
  // MultiBtn::Start has set the state to off by now, so the fader begins inactive, and its zero
  // alpha is where the first fade starts.
  if (!buttonFader) return;
  buttonFader->SetDimensions({0.5f * CameraConfig::ScreenWidth(), CameraConfig::ScreenHeight()});
  buttonFader->gameObject().SetActive(stateOn());
  buttonFader->SetAlpha(0);
}

void TooltipMultiBtn::ShowButtons() {
  if (buttonFader) {
    buttonFader->gameObject().SetActive(true);
    Engine::ReplaceTween(buttonFaderTweenCache, FadeSprite(buttonFader.get(), 0.5f, tweenDuration));
  }
  MultiBtn::ShowButtons();
}

void TooltipMultiBtn::HideButtons() {
  // Tooltips close before the buttons move, so none rides along with a shrinking child.
  for (SimpleBtn* child : Engine::Live(buttons))
    if (auto* t = dynamic_cast<TooltipBtn*>(child)) t->HideTooltip();
  MultiBtn::HideButtons();
  if (buttonFader) {
    Engine::Ref<Engine::SpriteRenderer> fader(buttonFader);
    // The fader is switched off only when the fade has ended. The callback keeps a checked
    // reference to the sprite and does not use this object.
    Engine::ReplaceTween(buttonFaderTweenCache, FadeSprite(buttonFader.get(), 0.f, tweenDuration)->OnComplete([fader] {
      if (auto* f = fader.get()) f->gameObject().SetActive(false);
    }));
  }
}

void TooltipMultiBtn::OnButtonVisibleAction(SimpleBtn* button) {
  // Called when the child's move is complete, so the tooltip opens at the final place; children of
  // other button types are passed over.
  if (auto* t = dynamic_cast<TooltipBtn*>(button)) t->ShowTooltip();
}

// ---- tooltips ---------------------------------------------------------------------------------
void BaseTooltip::Start() { TooltipObject().gameObject().SetActive(visible); }

void BaseTooltip::ShowTooltip(Engine::Transform* parentTransform) {
  // Repeated calls while shown are ignored, so the show tweens are not started again. The object
  // is switched on before the action, which animates it.
  if (visible) return;
  TooltipObject().gameObject().SetActive(true);
  visible = true;
  ShowTooltipAction(parentTransform);
}

void BaseTooltip::HideTooltip(Engine::Transform* parentTransform) {
  if (!visible) return;
  TooltipObject().gameObject().SetActive(false);
  visible = false;
  HideTooltipAction(parentTransform);
}

std::string TextTooltip::TooltipText() {
  if (LocalizationKey == DEFAULT_KEY) {
    Engine::Log::Error("TextTooltip.TooltipText : Error with tooltip " + gameObject().name() +
                       "Enter correct translation key!");
  } else if (needToTranslate) {
    // Looked up again at each call, so a language change shows; it also replaces a text given
    // through setTooltipText while translation is on.
    cachedText = TextPresets::Get(LocalizationKey);
  }
  if (!cachedText.empty()) return cachedText;
  // With no text from a translation or a setter, the label's own text is taken and kept for later
  // calls.
  cachedText = tooltipMesh ? tooltipMesh->text() : std::string();
  return cachedText;
}

void TextTooltip::setTooltipText(const std::string& value) {
  cachedText = value;
  if (tooltipMesh) {
    tooltipMesh->SetText(value);
    tooltipMesh->Commit();
  }
}

void TextTooltip::ChangedLanguage(Engine::LanguageCode) {
  if (tooltipMesh) {
    tooltipMesh->SetText(TooltipText());
    tooltipMesh->Commit();
  }
}

void TextTooltip::RunShowTweens() {
  Engine::Transform& t = TooltipObject();
  // The present position and scale become the end values, and both tweens start from zero: the
  // tooltip grows out of its parent's origin to the place it was laid out at.
  Engine::Vector3 at = t.localPosition();
  Engine::Vector3 scale = t.localScale();
  auto move = Engine::DOLocalMove(t, at, tweenDuration);
  move->FromValue(Engine::Vector3{0, 0, 0});
  Engine::ReplaceTween(moveTween_, move);
  auto grow = Engine::DOScale(t, scale, tweenDuration);
  grow->FromValue(Engine::Vector3{0, 0, 0});
  Engine::ReplaceTween(scaleTween_, grow);
}

void TextTooltip::ShowTooltipAction(Engine::Transform*) {
  if (tooltipMesh) {
    tooltipMesh->SetText(TooltipText());
    tooltipMesh->Commit();
  }
  RunShowTweens();
}

void TextOnOffTooltip::WriteText() {
  if (!tooltipMesh) return;
  std::string text = TextPresets::GetFormat(TooltipText() + " {0}", cachedEnabled ? TextPresets::ON : TextPresets::OFF);
  tooltipMesh->SetText(text);
  tooltipMesh->Commit();
}

void TextOnOffTooltip::Start() {
  TextTooltip::Start();
  if (!buttonOnOff) return;
  cachedEnabled = buttonOnOff->stateOn();
  // Written directly, because setEnabled ignores a state equal to the cached one and the first
  // text would be left out.
  WriteText();
  ForLife(buttonOnOff->OnStateChanged.Subscribe([this](bool on) { setEnabled(on); }));
}

void TextOnOffTooltip::setEnabled(bool value) {
  if (value == cachedEnabled) return;
  cachedEnabled = value;
  WriteText();
}

void TextOnOffTooltip::setTooltipText(const std::string& value) {
  cachedText = value;
  WriteText();
}

void TextOnOffTooltip::ShowTooltipAction(Engine::Transform*) {
  if (tooltipMesh) {
    tooltipMesh->SetText(TooltipText() + " " + TextPresets::Get(cachedEnabled ? TextPresets::ON : TextPresets::OFF));
    tooltipMesh->Commit();
  }
  RunShowTweens();
}

// ---- layout ------------------------------------------------------------------------------------
const std::map<UIGrowthDirection, Engine::Vector3>& UIDirection::DirectionDelta() {
  static const std::map<UIGrowthDirection, Engine::Vector3> m = {
      {UIGrowthDirection::Right, {1, 0, 0}},
      {UIGrowthDirection::Left, {-1, 0, 0}},
      {UIGrowthDirection::Down, {0, -1, 0}},
      {UIGrowthDirection::Up, {0, 1, 0}},
  };
  return m;
}

const std::map<Engine::Anchor, Engine::Vector3>& UIDirection::AnchorDelta() {
  using A = Engine::Anchor;
  static const std::map<A, Engine::Vector3> m = {
      {A::UpperLeft, {0, 0, 0}},        {A::UpperCenter, {-0.5f, 0, 0}},     {A::UpperRight, {-1, 0, 0}},
      {A::MiddleLeft, {0, -0.5f, 0}},   {A::MiddleCenter, {-0.5f, -0.5f, 0}}, {A::MiddleRight, {-1, -0.5f, 0}},
      {A::LowerLeft, {0, -1, 0}},       {A::LowerCenter, {-0.5f, -1, 0}},    {A::LowerRight, {-1, -1, 0}},
  };
  return m;
}

namespace {
bool Horizontal(UIGrowthDirection d) { return d == UIGrowthDirection::Left || d == UIGrowthDirection::Right; }

// Walks the children, giving each centre and the running extents.
template <class F>
Engine::Vector3 Walk(const std::vector<IUIElement*>& children, UIGrowthDirection dir, float margin, F&& each) {
  float a = 0, b = 0;
  for (size_t i = 0; i < children.size(); ++i) {
    IUIElement* c = children[i];
    // A null child has no size but still takes its margin and its call, so results keep the same
    // indexes as the input.
    float w = c ? c->Width() : 0, h = c ? c->Height() : 0;
    // The margin goes between elements only. Growing right with a margin of 0.5, sizes 1 by 1 and
    // 2 by 3 give centres at x 0.5 and 2.5 and an extent of 3.5 by 3.
    if (i > 0) (Horizontal(dir) ? a : b) += margin;
    each(Engine::Vector3{a + w / 2, b + h / 2, 0});
    if (Horizontal(dir)) {
      b = std::max(b, h);
      a += w;
    } else {
      a = std::max(a, w);
      b += h;
    }
  }
  return {a, b, 0};
}

Engine::Vector3 Mul(Engine::Vector3 p, Engine::Vector3 f) { return {p.x * f.x, p.y * f.y, p.z * f.z}; }
}  // namespace

std::vector<Engine::Vector3> UIDirection::CalculateChildrenPositions(const std::vector<IUIElement*>& children,
                                                                    UIGrowthDirection growthDirection, float margin) {
  std::vector<Engine::Vector3> out;
  Engine::Vector3 delta = DirectionDelta().at(growthDirection);
  // Walk counts upwards in every direction; the factor then turns a centre at x 2.5 into -2.5 for
  // Left and drops its y.
  Walk(children, growthDirection, margin, [&](Engine::Vector3 centre) { out.push_back(Mul(centre, delta)); });
  return out;
}

Engine::Vector3 UIDirection::CalculateAnchorPosition(const std::vector<IUIElement*>& children,
                                                     UIGrowthDirection growthDirection, Engine::Anchor anchorPoint,
                                                     float margin) {
  Engine::Vector3 extent = Walk(children, growthDirection, margin, [](Engine::Vector3) {});
  // An extent of 4 by 2 with MiddleCenter gives (-2, -1); an empty list gives zero.
  return Mul(extent, AnchorDelta().at(anchorPoint));
}

std::vector<Engine::Vector3> UIDirection::NormalizePositions(std::vector<Engine::Vector3> source) {
  // Starts at 1 and leaves the first entry as it was, since the others are measured against it;
  // callers must not read it as zero. An empty list passes through.
  for (size_t i = 1; i < source.size(); ++i) {
    source[i].x -= source[0].x;
    source[i].y -= source[0].y;
  }
  return source;
}

void UIStackPanel::BuildPanel() {
  std::vector<IUIElement*> elements;
  std::vector<BaseButton*> live;
  for (auto& b : buttons)
    if (auto* p = b.get()) {
      // Both lists are filled together, so positions[i] belongs to live[i] even when destroyed
      // buttons were skipped.
      elements.push_back(p);
      live.push_back(p);
    }
  std::vector<Engine::Vector3> positions = UIDirection::CalculateChildrenPositions(elements, growthDirection, margin);
  Engine::Transform* anchor = anchorTransform ? anchorTransform.get() : &transform();
  for (size_t i = 0; i < live.size(); ++i) {
    live[i]->transform().SetParent(anchor, false);
    live[i]->transform().SetLocalPosition(positions[i]);
  }
  // Without an anchor transform this moves the panel itself, replacing any local position it was
  // given.
  anchor->SetLocalPosition(UIDirection::CalculateAnchorPosition(elements, growthDirection, anchorPoint, margin));
}

void UIStackPanel::Update() {
  // Looks first and rebuilds only in a frame where a button is gone or switched off.
  bool anyInactive = false;
  for (auto& b : buttons)
    if (!b || !b->gameObject().activeSelf()) anyInactive = true;
  if (!anyInactive) return;
  // The removal is lasting: a button switched on again later is not put back here and has to be
  // added to the list anew.
  buttons.erase(std::remove_if(buttons.begin(), buttons.end(),
                               [](const Engine::Ref<BaseButton>& b) { return !b || !b->gameObject().activeSelf(); }),
                buttons.end());
  BuildPanel();
}

}  // namespace DH::UI
