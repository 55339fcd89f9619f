#pragma once
// The two halves by which every outside service is reached. A facade (`BaseSDK`) is a scene
// component that an owner starts with `Init` and that screens ask; its manager (`BaseSDKManager`)
// is the one copy, made from a template on the first start and kept across scenes, that alone
// talks to the service. The managers of a few of the game's own services use the manager half
// as their singleton base too.
#include <string>

#include "platform/context.h"
#include "platform/object.h"

namespace DH::SDK {

class BaseSDK : public Engine::Component {
 public:
  // Virtual, in the order of the facade's slots.
  virtual bool SDKWasInit() const { return wasInit; }
  virtual void Init() = 0;

  // Whether the facade has started its service. Setting it logs: a debug line for true, the
  // warning "BaseSDK.FailInitLog : ..." for false.
  bool WasInit() const { return wasInit; }
  void setWasInit(bool value);
  // The service's name for log lines: `sdkName`, or else the scene object's name (then kept).
  const std::string& SDKName();

  std::string sdkName;

 protected:
  bool wasInit = false;
  // Hooks of a facade's life; empty, and no facade of the game fills them.
  virtual void OnSDKAwake() {}
  virtual void OnSDKEnable() {}
  virtual void OnSDKStart() {}
  virtual void OnSDKUpdate() {}
  virtual void OnSDKDisable() {}
  virtual void OnSDKDestroy() {}

  void Awake() override { OnSDKAwake(); }
  void OnEnable() override { OnSDKEnable(); }
  void Start() override { OnSDKStart(); }
  void Update() override { OnSDKUpdate(); }
  void OnDisable() override { OnSDKDisable(); }
  void OnDestroy() override { OnSDKDestroy(); }
};

}  // namespace DH::SDK

class BaseSDKManager : public Engine::Component {
 public:
  // True only while the manager and its scene object are alive and the flag is set; otherwise
  // false with the warning "BaseSDKManager.InitWasSuccess : <flag> gameObject <alive>".
  bool InitWasSuccess() const;
  void setInitWasSuccess(bool value) { initWasSuccess = value; }

 protected:
  bool initWasSuccess = false;
};

namespace DH::SDK {

template <class T>
struct ManagerSlot {
  Engine::Ref<T> instance;
};

// The class-wide half of a manager: its one live copy (in the game context) and whether it is
// started. A manager class `M` derives from `SDKManagerOf<M>` (or `SDKManagerOf<M, B>` for a manager
// that is also a `B`, itself a BaseSDKManager).
template <class T, class Base = BaseSDKManager>
class SDKManagerOf : public Base {
 public:
  static Engine::Ref<T>& Instance() { return Ctx<ManagerSlot<T>>().instance; }
  // The manager lives and reports a successful start. A missing or destroyed manager answers
  // false without a word; a live one that is not started says so.
  static bool WasInit() {
    T* m = Instance().get();
    if (!m || m->IsDestroying() || m->gameObject().IsDestroying()) return false;
    return m->InitWasSuccess();
  }

 protected:
  // Copies the template once and keeps the copy as the instance; null when there was one
  // already or the template makes no such manager.
  static T* MakeInstance(const Engine::Template& t);
};

// Writes the error for a template that makes no manager of its kind.
void ReportTemplateWithoutManager(const std::string& templateName);

template <class T, class Base>
T* SDKManagerOf<T, Base>::MakeInstance(const Engine::Template& t) {
  if (Instance() || !t) return nullptr;
  Engine::GameObject* go = Engine::Instantiate(t);
  if (!go) return nullptr;
  T* m = go->GetComponentInChildren<T>(true);
  if (!m) {
    ReportTemplateWithoutManager(t.name);
    Engine::Destroy(go);
    return nullptr;
  }
  Instance() = Engine::Ref(m);
  return m;
}

}  // namespace DH::SDK

namespace DH {
using SDK::BaseSDK;
}
