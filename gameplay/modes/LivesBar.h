#pragma once
// The attempts bar: how many attempts a mode has left and, while they refill, the time to the
// next one. It binds itself to the mode of `gameModeId` whenever it is enabled; a mode with
// widgets of its own binds them itself (SetDateOfGameMode).
#include "core/state/CoreData.h"
#include "gameplay/modes/GameMode.h"
#include "platform/events.h"
#include "platform/object.h"
#include "platform/sprites.h"
#include "ui/text/ShadowTextMesh.h"

namespace DH {

class LivesBar : public Engine::Component {
 public:
  static constexpr float UPDATE_TIMER_LIMIT = 1.0f;

  Engine::Ref<ShadowTextMesh> textMesh;
  CoreData::GameModeId gameModeId = CoreData::GameModeId::Moon;
  Engine::Ref<ShadowTextMesh> nextLiveInText;       // optional
  Engine::Ref<Engine::GameObject> clockContainer;   // the countdown text's object when not set
  Engine::Ref<Engine::SpriteRenderer> iconOfAttempts;  // optional

  // Binds to the mode's attempts; no mode does nothing.
  void SetDateOfGameMode(GameMode* mode);
  // The attempts as a number.
  void UpdateMesh();
  GameMode::IDataOfGameMode* Data() const { return data_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void updateTimer();
  GameMode::IDataOfGameMode* data_ = nullptr;
  Engine::Subscription changed_;
  float accumulator_ = 0;
};

}  // namespace DH
