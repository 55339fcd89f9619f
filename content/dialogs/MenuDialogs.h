#pragma once
// The menu's own dialogs as an editor would have laid them out: the language picker, the help
// dialog, the consent withdrawal and the offer windows (stop-ads video, bigfoot, daily
// challenge). They ride on the menu camera, so they show over whichever page is in view.
#include <string>

#include "platform/object.h"
#include "ui/dialogs/SplashController.h"

namespace DH {
class SplashPrivacy;
}

namespace DH::Content {

// Where a dialog riding on `camera` sits: in front of it at the usual dialog depth.
Engine::Vector3 DialogPlace(Engine::Transform* camera);

// The frame every menu dialog shares: its root (on the camera when given) with the dialog
// component T, the dimming backdrop that catches taps, the panel with its header band and, for a
// window, the close button. `content` receives the panel's object, which the dialog's open and
// close animation scales. Children go under `content`; the caller adds the animation last.
struct MenuDialogFrame {
  Engine::GameObject* root = nullptr;
  Engine::Transform* content = nullptr;
  Engine::Vector2 panel;
  // The y of the header band's middle (local to content).
  float HeaderY() const { return panel.y / 100.f - 0.95f; }
};
template <class T>
T* MakeMenuDialog(const std::string& name, SplashController::SplashNames id, Engine::Transform* camera,
                  Engine::Vector2 panelPixels, bool active, MenuDialogFrame& frame);

// The language picker (one button per language with a text sheet), the help dialog, the consent
// withdrawal and the offer windows, bound into the registry.
void BuildMenuDialogs(SplashController* registry, Engine::Transform* menuCamera);

// The two pack offers alone, for the race scene, whose shop tiles lead to them.
void BuildPackOfferDialogs(SplashController* registry, Engine::Transform* camera);

// The consent dialog, made hidden, for the boot screen, which shows it while it asks the player.
SplashPrivacy* BuildPrivacyDialog(Engine::Transform* camera);

// The stop-ads offer alone, for the race scene, whose build screen opens it after interstitials.
void BuildStopAdsOfferDialog(SplashController* registry, Engine::Transform* camera);

}  // namespace DH::Content
