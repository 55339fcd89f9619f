#pragma once
// Services that exist once per game: made from their template by Init, kept across scene
// changes, and a second copy removes itself. The handle of the one instance is kept in the game
// context, so a new context knows no service until it makes its own.
#include "platform/context.h"
#include "platform/object.h"

namespace DH {

template <class T>
class PersistentService : public Engine::Component {
 public:
  struct Live {
    Engine::Ref<T> Instance;
  };
  static Engine::Ref<T>& Instance() { return Ctx<Live>().Instance; }

  // Makes the service from its template once; does nothing without a template or when it exists.
  static void Init(const Engine::Template& t) {
    if (Instance() || !t) return;
    Engine::GameObject* go = Engine::Instantiate(t);
    if (go) Engine::DontDestroyOnLoad(go);
  }

 protected:
  void Awake() override {
    if (Instance() && Instance().get() != this) {
      Engine::Destroy(&gameObject());
      return;
    }
    Instance() = Engine::Ref(static_cast<T*>(this));
    Engine::DontDestroyOnLoad(&gameObject());
    AwakeService();
  }
  void OnDestroy() override {
    if (Instance().get() == this) Instance().reset();
  }
  virtual void AwakeService() {}
};

}  // namespace DH
