#pragma once
// Scenes: scenes built by code, registered by name (and build index), loaded and unloaded at the
// start of the next frame, with the active scene and the notice of each load. The runtime that
// carries out the loads is platform/engine.h; a file that only loads scenes or asks which one is
// active reads this header.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/events.h"

namespace Engine {

class GameObject;
class Runtime;

// A loaded scene.
class Scene {
 public:
  Scene(std::string name, int buildIndex, std::uint64_t handle)
      : name_(std::move(name)), buildIndex_(buildIndex), handle_(handle) {}
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return loaded_; }
  std::uint64_t handle() const { return handle_; }
  std::vector<GameObject*> GetRootGameObjects() const;

 private:
  friend class Runtime;
  friend class SceneManager;
  std::string name_;
  int buildIndex_;
  std::uint64_t handle_;
  bool loaded_ = false;
};

enum class LoadSceneMode { Single, Additive };

// The progress of an asynchronous scene load.
class AsyncOperation {
 public:
  float progress() const { return progress_; }
  bool isDone() const { return done_; }
  Event<AsyncOperation&> completed;

 private:
  friend class Runtime;
  float progress_ = 0;
  bool done_ = false;
};

class SceneManager {
 public:
  using Builder = std::function<void()>;
  // Registers a scene built by code; buildIndex -1 for scenes loaded by name only.
  static void Register(const std::string& name, int buildIndex, Builder build);
  static bool SceneExists(const std::string& name);
  static std::string NameOfBuildIndex(int buildIndex);
  // Loads at the start of the next frame, replacing the current scene (or added to it).
  static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  static void UnloadScene(const std::string& name);
  static Scene* GetActiveScene();
  static Scene* GetSceneByName(const std::string& name);
  static std::vector<Scene*> LoadedScenes();
  static Event<Scene*, LoadSceneMode>& sceneLoaded();
};

}  // namespace Engine
