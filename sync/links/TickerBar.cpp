/*
 * Scrolls the stored ticker text with a tween that renews itself. Showing the bar asks the server
 * for a text and listens for the outcome; updateBar puts the bar back, reads the stored text and
 * starts a pass, whose end calls updateBar again. Hiding the bar or a failed load ends that chain.
 */
#include "sync/links/TickerBar.h"

#include "core/state/CoreData.h"
#include "platform/context.h"
#include "sync/SyncManager.h"
#include "ui/util/CameraConfig.h"

namespace DH {

float& TickerBar::AnimationTime() { return Ctx<Tuning>().AnimationTime; }

float TickerBar::PassTarget() const {
  float textWidth = 0;
  if (Engine::TextMesh* t = textMesh.get()) {
    textWidth = t->GetEstimatedMeshBoundsForString(t->text()).size.x * t->transform().localScale().x;
  }
  // The screen's width in world units; 8 for the screen and 12 for the text give a target of -20.
  const float screen = CameraConfig::ScreenWidth() / (CameraConfig::CameraZoomFactor() * CameraConfig::PixelsPerMeter());
  return -(screen + textWidth);
}

void TickerBar::OnEnable() {
  SyncManager::GetTickerData();
  subscriptions_ += SyncManager::TickerDataLoaded().Subscribe([this] { updateBar(); });
  subscriptions_ += SyncManager::TickerDataLoadFailed().Subscribe([this] { loadFailed(); });
  // Starts with the text already stored; a later load event starts the pass over at once.
  updateBar();
}

void TickerBar::OnDisable() {
  subscriptions_.clear();
  // The pass stops with the bar; the next showing starts a new one.
  if (localMoveAnimation_) localMoveAnimation_->Kill();
  localMoveAnimation_.reset();
}

void TickerBar::OnDestroy() {
  subscriptions_.clear();
  if (localMoveAnimation_) localMoveAnimation_->Kill();
}

void TickerBar::updateBar() {
  // The old tween must go first, or two would move the same bar when a load arrives in mid-pass.
  if (localMoveAnimation_) localMoveAnimation_->Kill();
  localMoveAnimation_.reset();
  Engine::Transform* t = thisTransform();
  Engine::Vector3 p = t->localPosition();
  p.x = 0;
  t->SetLocalPosition(p);
  const std::string& text = CoreDataSocial::TickerData();
  if (Engine::TextMesh* mesh = textMesh.get()) mesh->SetText(text);
  // Without a text no tween starts, so the bar rests until a load event or the next showing.
  if (text.empty()) return;
  localMoveAnimation_ = Engine::DOLocalMoveX(*t, PassTarget(), AnimationTime())
                            ->SetEase(Engine::Ease::Linear)
                            ->SetLink(&gameObject())
                            ->OnComplete([this] { updateBar(); });
}

void TickerBar::loadFailed() {
  if (localMoveAnimation_) localMoveAnimation_->Kill();
  localMoveAnimation_.reset();
  if (Engine::TextMesh* mesh = textMesh.get()) mesh->SetText("");
}

}  // namespace DH
