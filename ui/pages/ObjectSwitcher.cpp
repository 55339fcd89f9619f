/*
 * Keeps one object of a list active and changes it while their shared container is hidden. Switch
 * records the new index at once, then hides the container, swaps the objects in the callback and
 * shows it again. Its animations share one tween handle, which OnDisable kills.
 */
#include "ui/pages/ObjectSwitcher.h"

#include <algorithm>

#include "ui/presets/AnimationPresets.h"

namespace DH2 {

int ObjectSwitcher::AddObject(Engine::GameObject* object) {
  objects.emplace_back(object);
  return Count() - 1;
}

void ObjectSwitcher::SetObjectActive(int index, bool on) {
  if (index < 0 || index >= Count()) return;
  if (Engine::GameObject* go = objects[static_cast<size_t>(index)].get()) go->SetActive(on);
}

void ObjectSwitcher::OnEnable() {
  if (Engine::Transform* c = container.get()) {
    c->gameObject().SetActive(true);
    // Back to full size, whatever scale the container had when it was switched off.
    c->SetLocalScale({1, 1, 1});
  }
  for (int i = 0; i < Count(); ++i) SetObjectActive(i, false);
  // An empty list gives -1, meaning no object, which SetObjectActive ignores.
  currentObject = std::min(currentObject, Count() - 1);
  SetObjectActive(currentObject, true);
}

void ObjectSwitcher::OnDisable() {
  if (tween) tween->Kill();
  tween.reset();
  if (Engine::Transform* c = container.get()) c->gameObject().SetActive(false);
}

void ObjectSwitcher::Switch(int target) {
  target = std::min(target, Count() - 1);
  if (target < 0 || target == currentObject) return;
  const int old = currentObject;
  currentObject = target;
  Engine::Transform* c = container.get();
  DH::AnimationPresets* presets = DH::AnimationPresets::instanceCache();
  // With nothing visible to animate, or no presets, the objects are swapped at once.
  if (!c || !c->gameObject().activeInHierarchy() || !presets) {
    SetObjectActive(old, false);
    SetObjectActive(target, true);
    return;
  }
  // No object was shown before, so there is nothing to hide first.
  if (old < 0) {
    SetObjectActive(target, true);
    tween = presets->Show(*c, tween, nullptr);
    return;
  }
  Engine::Ref<Engine::Transform> ref(c);
  tween = presets->Hide(*c, tween, [this, old, ref] {
    SetObjectActive(old, false);
    // Reads currentObject when hiding ends, not the target from the start, so the latest choice is
    // the one shown.
    SetObjectActive(currentObject, true);
    Engine::Transform* t = ref.get();
    DH::AnimationPresets* p = DH::AnimationPresets::instanceCache();
    if (!t || !p) return;
    t->gameObject().SetActive(true);
    tween = p->Show(*t, tween, nullptr);
  });
}

void ObjectSwitcher::Reopen() {
  Engine::Transform* c = container.get();
  DH::AnimationPresets* presets = DH::AnimationPresets::instanceCache();
  if (!c || !presets) return;
  Engine::Ref<Engine::Transform> ref(c);
  // The active object stays the same; only the container is animated.
  tween = presets->Hide(*c, tween, [this, ref] {
    Engine::Transform* t = ref.get();
    DH::AnimationPresets* p = DH::AnimationPresets::instanceCache();
    if (!t || !p) return;
    tween = p->Show(*t, tween, nullptr);
  });
}

}  // namespace DH2
