#pragma once
// Driving the headless frame loop from outside the game: tests, benchmarks and tools run frames
// (a count, one frame, or until a condition holds), reset the runtime, make objects in a build
// batch, send the application's reports and find objects and services, without reading the
// runtime itself (platform/engine.h), so a change inside the runtime does not rebuild them.
// Every call goes straight to the one Runtime; FrameLoop holds nothing, so a value of it can
// stand where a driver used to keep the runtime (`FrameLoop{}.RunFrames(60)`).
#include <functional>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/object.h"

namespace Engine {

class FrameLoop {
 public:
  // One frame with the given real frame time (seconds).
  static void Frame(float unscaledDelta);
  static void RunFrames(int count, float frameTime = 1.f / 60.f);
  // Runs frames until the condition holds; false when maxFrames passed first.
  static bool RunUntil(const std::function<bool()>& condition, int maxFrames,
                       float frameTime = 1.f / 60.f);
  // Destroys every object and scene and starts time afresh (Runtime::Reset).
  static void Reset();

  // Build batches: objects made inside get Awake/OnEnable when the outermost batch ends.
  static void BeginBuild();
  static void EndBuild();

  // Application reports, as the host platform sends them.
  static void SendApplicationPause(bool paused);
  static void SendApplicationFocus(bool focused);
  static void SendApplicationQuit();

  static size_t ObjectCount();

  template <class T>
  static T* FindObjectOfType(bool includeInactive = false) {
    return Engine::FindObjectOfType<T>(includeInactive);
  }
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Engine::FindObjectsOfType<T>(includeInactive);
  }
  // The registered service of type T (Runtime::Service), or null.
  template <class T>
  static T* Service() {
    return static_cast<T*>(ServiceOf(typeid(T)));
  }

 private:
  static Component* ServiceOf(std::type_index type);
};

}  // namespace Engine
