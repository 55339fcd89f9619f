#pragma once
// The "Game" scene's level manager: at creation it asks the current mode for its level scene and
// loads it additively. A level that cannot be loaded (no such scene, or a level file that does not
// read) is reported, the player is told, and the game goes back to the menu without touching the
// level's record.
#include <functional>
#include <memory>
#include <string>

#include "platform/object.h"

namespace DH {

class BackgroundLoader;

class LevelManager : public Engine::Component {
 public:
  Engine::Ref<BackgroundLoader> bgLoader;

  // Starts the additive load of a level scene; throws std::runtime_error with the reason when the
  // scene does not exist or its check refuses it.
  static std::shared_ptr<Engine::AsyncOperation> LoadLevelScene(const std::string& sceneName);
  // Content registers the check of its level scenes here (a registration, like the scenes'):
  // false with the reason for a scene that cannot be built.
  using SceneCheck = std::function<bool(const std::string& sceneName, std::string& error)>;
  static void SetSceneCheck(SceneCheck check);
  // Whether the last load in this race scene failed.
  static bool LoadFailed();

 protected:
  void Awake() override;
  void Start() override;

 private:
  Engine::Routine loadLevelContent();
};

}  // namespace DH
