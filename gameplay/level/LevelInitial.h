#pragma once
// The level scene's set-up: when the level's objects come alive it publishes the backdrop
// description, sets the run's critical altitudes and the planet's gravity, and announces that
// the level map is ready.
#include "platform/object.h"

namespace DH {

class LevelConfig;

class LevelInitial : public Engine::Component {
 public:
  static constexpr float DEFAULT_GRAVITATION = 9.8f;
  // Raised once per level scene with its initialiser.
  static Engine::Event<LevelInitial*>& LevelMapWasInit();
  // The initialiser of the loaded level scene, or none.
  static LevelInitial* Instance();
  // True between the end of the set-up and the initialiser's disabling.
  static bool WasInit();

  Engine::Ref<LevelConfig> config;
  LevelConfig* Config() const { return config.get(); }
  bool wasInit = false;

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Forget();
};

}  // namespace DH
