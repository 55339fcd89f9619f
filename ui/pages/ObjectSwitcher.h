#pragma once
// Shows one of several child objects of a screen, with the standard hide and show animation of
// their container between two of them. A plain object owned by a screen component, which
// forwards its own enable and disable steps.
#include <vector>

#include "platform/object.h"
#include "platform/tween.h"

namespace DH2 {

class ObjectSwitcher {
 public:
  Engine::Ref<Engine::Transform> container;
  std::vector<Engine::Ref<Engine::GameObject>> objects;
  int currentObject = -1;
  Engine::TweenPtr tween;

  // Appends and returns the new index.
  int AddObject(Engine::GameObject* object);
  // Shows object `target` (at most the last one); nothing for a negative or the current index.
  void Switch(int target);
  // Hides and shows the container again.
  void Reopen();
  void OnEnable();
  void OnDisable();

 private:
  int Count() const { return static_cast<int>(objects.size()); }
  void SetObjectActive(int index, bool on);
};

}  // namespace DH2
