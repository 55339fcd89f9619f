#pragma once
// Overlays that other parts of the game raise over the current screen: the sync lock, which
// asks the player to wait while the profile is replaced (its ring turns meanwhile, and a tap
// cannot take it away), and the unavailable panel that the network pages place inside
// themselves when the network or the games service is not there.
#include <string>

#include "platform/context.h"
#include "platform/object.h"
#include "platform/text.h"
#include "platform/tween.h"
#include "ui/anim/DOEOpeningClosing.h"
#include "ui/dialogs/SplashTurningRing.h"
#include "ui/text/ShadowTextMesh.h"

namespace DH::UI {

class SplashLockScreen : public SplashTurningRing {
 public:
  Engine::Ref<::ShadowTextMesh> titleMesh, subTitleMesh;

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  void SetTexts();
};

}  // namespace DH::UI

namespace DH {

class UnavailableScreen : public Engine::Component {
 public:
  struct Live {
    Engine::Ref<UnavailableScreen> instance;
  };
  Engine::Ref<DOE::DOEOpeningClosing> animationManager;
  Engine::Ref<Engine::TextMesh> unavailableNetwork, unavailableGameService;

  static UnavailableScreen* Instance();
  // Moves the panel into the owner at its local origin (depth kept) and opens it.
  static void Open(Engine::Component* owner);
  static void Close();
  static void FillText(const std::string& networkKey, const std::string& gameServiceKey);

 protected:
  void Awake() override;
};

}  // namespace DH
