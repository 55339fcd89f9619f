/*
 * Turns numbers into the look of three bars. In the value bar a new value, at once or by tween
 * steps, goes through UpdateBar, which sets the fill and label and then derives the state that
 * ApplyState shows as colour and pointer sprite. The circular bar sends its angles to a material.
 * The scroll indicator measures its track in Borders, which has to come before Resize and Place as
 * both use the span between the borders; its subscriptions last only while it is enabled.
 */
#include "ui/widgets/Bars.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ui/util/CameraConfig.h"
#include "platform/render.h"
#include "ui/presets/Presets.h"

namespace DH::UI {

// ---- value bar ------------------------------------------------------------------------------------
std::string UIProgressBar::FormatValue(float value, int decimals) {
  decimals = std::clamp(decimals, 0, 7);
  const double k = std::pow(10.0, decimals);
  // The value as the float it is, rounded with ties to the even neighbour.
  double r = std::nearbyint(static_cast<double>(value) * k) / k;
  // At 0 decimals -0.4 rounds to negative zero, which compares equal to 0 and is replaced here by
  // the plain one.
  if (r == 0) r = 0;  // no "-0"
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
  std::string s = buf;
  // Only text with a point is trimmed, so "100" keeps its zeros. At 2 decimals 1.5 is printed as
  // "1.50" and becomes "1.5"; "2.00" loses its zeros and then its point.
  if (s.find('.') != std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  return s;
}

void UIProgressBar::Awake() {
  if (Engine::SpriteRenderer* icon = labelIcon.get()) icon->SetSpriteId(static_cast<int>(barIcon));
  // The map must be filled before ApplyState looks a colour up; later changes of the two colour
  // fields do not reach it.
  stateColors[ProgressBarState::Normal] = normalColor;
  stateColors[ProgressBarState::Overflow] = overflowColor;
  ApplyState();
  UpdateBar();
}

void UIProgressBar::OnDestroy() {
  if (progressTweener) progressTweener->Kill();
  if (pointerTweener) pointerTweener->Kill();
}

void UIProgressBar::ApplyState() {
  if (Engine::SpriteRenderer* fill = progressIndicator.get()) {
    auto it = stateColors.find(state);
    if (it != stateColors.end()) fill->SetColor(it->second);
  }
  if (Engine::SpriteRenderer* pointer = pointerSprite.get()) pointer->SetSpriteId(stateSprites[state]);
}

void UIProgressBar::SetBarState(ProgressBarState value) {
  // Spares the renderers during a tween. UpdateBar sets the state from the value, so one set from
  // outside lasts only until the next update.
  if (value == state) return;
  state = value;
  ApplyState();
}

void UIProgressBar::UpdateBar() {
  // With a maximum of 100, 25 gives 0.25 and 150 is held at 1. A maximum of zero or less is not
  // divided by: the bar is then full for a positive value, else empty.
  float fraction = MaxValue > 0 ? std::min(1.0f, currentValue / MaxValue) : (currentValue > 0 ? 1.0f : 0.0f);
  if (!(fraction > 0)) fraction = 0;
  Engine::SpriteRenderer* fill = progressIndicator.get();
  float fullHeight = 0;
  if (fill) {
    Engine::RectF clip = fill->clipRect();
    clip.height = fraction;
    fill->SetClipRect(clip);
    // The height is measured with an unclipped copy of the options, as the label needs the full
    // height to scale. At height 2 and half full the label sits at 1.1.
    Engine::RectF whole = clip;
    whole.y = 0;
    whole.height = 1;
    Engine::SpriteDrawOptions o = fill->options();
    o.clipRect = whole;
    if (fill->collection()) fullHeight = fill->collection()->GetBounds(fill->spriteId(), o).size.y;
  }
  // The label rides on the top of the fill.
  if (Engine::Transform* label = labelTransform.get()) {
    Engine::Vector3 p = label->localPosition();
    p.y = fraction * fullHeight + 0.1f;
    label->SetLocalPosition(p);
  }
  if (ShadowTextMesh* text = labelTextMesh.get()) text->setText(FormatValue(currentValue, roundDecimals));
  SetBarState(currentValue > MaxValue ? ProgressBarState::Overflow : ProgressBarState::Normal);
}

void UIProgressBar::SetValue(float value, float duration, Engine::Ease easyType) {
  // The old tween ends first, also before an immediate set, or it would go on overwriting
  // currentValue.
  if (progressTweener) progressTweener->Kill();
  progressTweener.reset();
  if (!(duration > 0)) {
    currentValue = value;
    UpdateBar();
    return;
  }
  Engine::Ref<UIProgressBar> self(this);
  progressTweener = Engine::Tweens::To(
                        [self] { return self ? self->currentValue : 0.0f; },
                        [self](float v) {
                          if (UIProgressBar* bar = self.get()) {
                            bar->currentValue = v;
                            bar->UpdateBar();
                          }
                        },
                        value, duration)
                        ->SetEase(easyType)
                        ->SetLink(this);
}

void UIProgressBar::SetMaxValue(float maxValue) {
  if (maxValue == MaxValue) return;
  MaxValue = maxValue;
  UpdateBar();
}

void UIProgressBar::IndicateOverflow() {
  // A pulse begun during another would take a half-grown scale as its rest. Four yoyo loops of 0.5
  // s swell and shrink twice, ending where they began after 2 s.
  if (pointerTweener && pointerTweener->IsActive() && !pointerTweener->IsComplete()) return;
  Engine::Transform* label = labelTransform.get();
  if (!label) return;
  pointerTweener = Engine::DOScale(*label, 1.15f, 0.5f)->SetEase(Engine::Ease::InOutQuart)->SetLoops(4, Engine::LoopType::Yoyo);
}

// ---- circular bar ---------------------------------------------------------------------------------
void CircleBar::SetAngleBegin(float value) {
  angleBegin = std::clamp(value, 0.0f, 360.0f);
  UpdateMaterial();
}

void CircleBar::SetAngleLength(float value) {
  angleLength = std::clamp(value, 0.0f, 360.0f);
  UpdateMaterial();
}

void CircleBar::UpdateMaterial() {
  auto* renderer = GetComponent<Engine::Renderable>();
  if (!renderer) return;
  if (!circleBarMaterial) {
    circleBarMaterial = renderer->sharedMaterial();
    const Engine::Shader* shader = Engine::Shader::Find("Custom/CircleBar");
    // Without the shader the angles go into the renderer's own material from the next update on.
    if (!shader) return;
    // A material of the bar's own keeps its angles off other renderers that use the shared one.
    circleBarMaterial = std::make_shared<Engine::Material>(shader);
    renderer->SetMaterial(circleBarMaterial);
  }
  circleBarMaterial->SetFloat("_AngleBegin", angleBegin);
  circleBarMaterial->SetFloat("_AngleLength", angleLength);
}

// ---- scroll indicator -----------------------------------------------------------------------------
Engine::Transform* SlicedScrollBar::slicedBaloonTransform() {
  if (!slicedBaloonTransformCache) {
    if (Engine::SpriteRenderer* s = slicedBaloon.get()) slicedBaloonTransformCache = Engine::Ref(&s->transform());
  }
  return slicedBaloonTransformCache.get();
}

float SlicedScrollBar::slicedBaloonWidth() const {
  Engine::SpriteRenderer* s = slicedBaloon.get();
  return s ? s->dimensions().x / CameraConfig::PixelsPerMeter() : 0.0f;
}

void SlicedScrollBar::setSlicedBaloonWidth(float value) {
  Engine::SpriteRenderer* s = slicedBaloon.get();
  if (!s) return;
  s->SetDimensions({value * CameraConfig::PixelsPerMeter(), s->dimensions().y});
}

void SlicedScrollBar::Borders() {
  leftBorder = PADDING;
  minBaloonSize = 15.0f / CameraConfig::PixelsPerMeter();
  Engine::ScrollableArea* area = scrollableArea.get();
  const bool vertical = area && area->scrollAxes == Engine::ScrollAxes::YAxis;
  const float screen = vertical ? CameraConfig::ScreenHeight() : CameraConfig::ScreenWidth();
  // With a screen length of 1000, 100 pixels per metre and a zoom of 1, the right border is 10 -
  // 0.3 = 9.7.
  rightBorder = screen / (CameraConfig::PixelsPerMeter() * CameraConfig::CameraZoomFactor()) - PADDING;
}

void SlicedScrollBar::Start() {
  Borders();
  Place();
  if (Engine::SpriteRenderer* s = slicedBaloon.get()) s->SetColor(ColorPresets::TRANSPARENT);
}

void SlicedScrollBar::OnEnable() {
  if (Engine::ScrollableArea* area = scrollableArea.get())
    subscriptions_ += area->OnScroll.Subscribe([this](Engine::ScrollableArea& a) { OnScroll(a); });
  if (Engine::UICollider* item = scrollingContentUIItem.get()) {
    subscriptions_ += item->onDown.Subscribe([this](const Engine::TouchInfo&) { Fade(true); });
    subscriptions_ += item->onUp.Subscribe([this](const Engine::TouchInfo&) { Fade(false); });
  }
  // A new screen size moves the track's right end.
  subscriptions_ += Engine::Screen::resized().Subscribe([this] {
    Borders();
    Resize(scrollAreaSizeCache);
    Place();
  });
}

void SlicedScrollBar::OnDisable() { subscriptions_.clear(); }

void SlicedScrollBar::OnScroll(Engine::ScrollableArea& area) {
  const float c = area.ContentLength();
  if (std::fabs(c - scrollAreaSizeCache) > EPSILON) {
    scrollAreaSizeCache = c;
    Resize(c);
  }
  Place();
}

void SlicedScrollBar::Resize(float contentLength) {
  // Also covers a screen change before the first scroll, when the cached length is still 0 and
  // would be divided by.
  if (std::fabs(contentLength) < EPSILON) return;
  const float track = rightBorder - leftBorder;
  // The track's own length stands for the view: a track of 9 and content of 18 give 9 * 9 / 18 =
  // 4.5, half the track.
  originalBaloonWidth = track * track / contentLength;
  setSlicedBaloonWidth(originalBaloonWidth);
}

void SlicedScrollBar::Place() {
  Engine::ScrollableArea* area = scrollableArea.get();
  Engine::Transform* t = slicedBaloonTransform();
  Engine::SpriteRenderer* s = slicedBaloon.get();
  if (!area || !t || !s) return;
  const float c = area->ContentLength(), v = area->VisibleAreaLength();
  // Content that fits has no place along the track: the indicator stays.
  if (c - v <= EPSILON) return;
  const float w = slicedBaloonWidth(), w0 = originalBaloonWidth, d = area->DestValue();
  // Scales the scroll offset to the track the indicator leaves free: with c - v of 10, 5 units
  // free and d of 4, the first term is 2.
  float x = d / ((c - v) / (rightBorder - leftBorder - w)) + w / 2;
  bool atEnd = true;
  if (x < leftBorder + w0 / 2) {
    // The anchor moves to the edge at the border, so a change of width there moves only the free
    // edge.
    s->SetAnchor(Engine::Anchor::MiddleLeft);
    x = leftBorder;
  } else if (x > rightBorder - w0 / 2) {
    s->SetAnchor(Engine::Anchor::MiddleRight);
    x = rightBorder;
  } else {
    s->SetAnchor(Engine::Anchor::MiddleCenter);
    atEnd = false;
  }
  Engine::Vector3 p = t->localPosition();
  t->SetLocalPosition({x, p.y, p.z});
  if (atEnd) {
    setSlicedBaloonWidth(std::max(minBaloonSize, w0 - w0 * area->DestCoeff()));
  } else if (std::fabs(c) >= EPSILON) {
    const float track = rightBorder - leftBorder;
    // Restores the width that the end case may have reduced.
    setSlicedBaloonWidth(track * track / c);
  }
}

bool SlicedScrollBar::Thin() const {
  Engine::UICollider* box = scrollBoxCollider.get();
  return box && std::fabs(box->size().x) < 0.1f;
}

void SlicedScrollBar::Fade(bool in) {
  // Both tweens drive the same colour, so neither may outlive a new press or release.
  if (hotWeenBarOffAnimationCache) hotWeenBarOffAnimationCache->Kill();
  hotWeenBarOffAnimationCache.reset();
  if (hotWeenBarOnAnimationCache) hotWeenBarOnAnimationCache->Kill();
  hotWeenBarOnAnimationCache.reset();
  Engine::SpriteRenderer* s = slicedBaloon.get();
  if (!s || Thin()) return;
  Engine::Ref<SlicedScrollBar> self(this);
  if (in) {
    auto t = Engine::DOColor(*s, ColorPresets::NORMAL, 0.1f);
    t->SetEase(Engine::Ease::Linear)->OnComplete([self] {
      if (self) self->hotWeenBarOnAnimationCache.reset();
    });
    hotWeenBarOnAnimationCache = t;
  } else {
    auto t = Engine::DOColor(*s, ColorPresets::TRANSPARENT, 0.4f);
    t->SetEase(Engine::Ease::Linear)->OnComplete([self] {
      if (self) self->hotWeenBarOffAnimationCache.reset();
    });
    hotWeenBarOffAnimationCache = t;
  }
}

}  // namespace DH::UI
