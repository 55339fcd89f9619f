/*
 * Keeps one queue component whose Awake records the thread it runs on. BeginInvokeOnMainThread
 * compares its caller with that thread, then runs the action immediately or posts it to the inbox,
 * so Awake has to come first.
 */
#include "core/time/MainThreadQueue.h"

#include <stdexcept>

#include "platform/inbox.h"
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
  Instance() = Engine::Ref(this);
  mainThreadId = std::this_thread::get_id();
}

void MainThreadQueue::OnDestroy() {
  // Destroying a refused duplicate leaves the registered queue in place.
  if (Instance().get() == this) Instance().reset();
}

void MainThreadQueue::BeginInvokeOnMainThread(std::function<void()> action) {
  if (!action) return;
  if (std::this_thread::get_id() == mainThreadId) {
    action();
    return;
  }
  // An action that throws is logged by the inbox and the rest still run.
  Engine::Inbox::Post(std::move(action));
}

}  // namespace DH
