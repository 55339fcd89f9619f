#pragma once
// Hands actions from other threads to the main thread, run in order once per frame.
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "core/context/GameContext.h"
#include "platform/engine.h"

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
  void Update() override;
  void OnDestroy() override;

 private:
  std::thread::id mainThreadId;
  std::deque<std::function<void()>> mainThreadActions;
  std::mutex lock_;
  bool refused_ = false;
};

}  // namespace DH
