#pragma once
// Dialog content built by code (what an editor would have made): the money box, the question box,
// the coin shop and the update screen, bound into a scene's dialog registry.
#include <string>

#include "platform/object.h"
#include "platform/text.h"
#include "ui/dialogs/SplashController.h"

namespace DH::Content {

// The z of dialog roots: in front of the scene, behind the scene switcher's cover.
constexpr float kDialogZ = -5.f;

// Builds the shared dialogs under the registry's scene and binds them into it.
void BuildSceneDialogs(SplashController* registry);

// Parts of a dialog, shared by the dialog builders and tests.
Engine::GameObject* MakeDialogRoot(const std::string& name, bool active);
// A button object: sprite `spriteName`, touch item, press feedback and a label; T is the button class.
template <class T>
T* MakeButton(const std::string& name, Engine::Transform* parent, const char* spriteName, Engine::Vector3 localPosition,
              const std::string& label);
// The same with the label shown by localization key (it follows language switches).
template <class T>
T* MakeKeyButton(const std::string& name, Engine::Transform* parent, const char* spriteName,
                 Engine::Vector3 localPosition, const std::string& labelKey) {
  T* btn = MakeButton<T>(name, parent, spriteName, localPosition, "");
  if (btn && btn->btnTextMeshInspector) btn->btnTextMeshInspector->SetTextKey(labelKey);
  return btn;
}
// Adds the standard zoom open and close animation under `content` to the dialog root.
void AddOpenCloseAnimation(Engine::GameObject* root, Engine::GameObject* content);

}  // namespace DH::Content
