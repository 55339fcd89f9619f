#include "core/time/MainThreadQueue.h"

#include <stdexcept>

#include "platform/log.h"

namespace DH {

void MainThreadQueue::Init() {
  if (Instance()) return;
  Engine::GameObject* go = Engine::CreateGameObject("MainThreadQueue");
  go->AddComponent<MainThreadQueue>();
  Engine::DontDestroyOnLoad(go);
}

void MainThreadQueue::Awake() {
  if (Instance() && Instance().get() != this) {
    refused_ = true;
    throw std::logic_error("MainThreadQueue.Awake : only one MainThreadQueue may exist");
  }
  Instance() = this;
  mainThreadId = std::this_thread::get_id();
}

void MainThreadQueue::OnDestroy() {
  if (Instance().get() == this) Instance().reset();
}

void MainThreadQueue::BeginInvokeOnMainThread(std::function<void()> action) {
  if (!action) return;
  if (std::this_thread::get_id() == mainThreadId) {
    action();
    return;
  }
  std::lock_guard<std::mutex> l(lock_);
  mainThreadActions.push_back(std::move(action));
}

void MainThreadQueue::Update() {
  if (refused_) return;
  std::unique_lock<std::mutex> l(lock_);
  while (!mainThreadActions.empty()) {
    auto action = std::move(mainThreadActions.front());
    mainThreadActions.pop_front();
    action();  // an error leaves the rest for the next frame (the engine logs it)
  }
}

}  // namespace DH
