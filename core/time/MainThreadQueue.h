#pragma once
// Hands actions from other threads to the main thread, run in order once per frame: they go
// through the engine's main-thread inbox, drained at its one place in the frame.
#include <functional>
#include <thread>

#include "platform/context.h"
#include "platform/object.h"

namespace DH {

class MainThreadQueue : public Engine::Component {
 public:
  struct Live {
    Engine::Ref<MainThreadQueue> Instance;
  };
  static Engine::Ref<MainThreadQueue>& Instance() { return Ctx<Live>().Instance; }
  // Makes the queue object once.
  static void Init();
  // Runs the action at once on the main thread; from any other thread it waits for the next frame.
  void BeginInvokeOnMainThread(std::function<void()> action);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::thread::id mainThreadId;
  bool refused_ = false;
};

}  // namespace DH
