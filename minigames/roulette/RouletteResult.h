#pragma once
// The panel on the roulette page that shows the drawn prize until the player collects it.
#include <functional>

#include "platform/input.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/anim/DOEOpeningClosing.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/widgets/Buttons.h"

namespace DH::MiniGame {

class RouletteSector;

class RouletteResult : public Engine::Component {
 public:
  enum class IconKind : int { Attempts = 0, Part = 1, Equipment = 2 };

  Engine::Ref<DOE::DOEOpeningClosing> animationManager;
  Engine::Ref<Engine::UICollider> backgroundCollider;
  Engine::Ref<Engine::GameObject> planePartContainer;
  Engine::Ref<::ShadowTextMesh> titleText;
  float titleTextWidth = 8;
  Engine::Ref<::ShadowTextMesh> upgradeText;
  Engine::Ref<Engine::SpriteRenderer> partIcon;
  Engine::Ref<::ShadowTextMesh> infoText;
  Engine::Ref<UI::SimpleBtn> okBtn;
  // Shown while the panel collects on a tap anywhere (no OK button).
  Engine::Ref<Engine::TextMesh> collectHint;
  Engine::Ref<::ShadowTextMesh> moneyText;
  Engine::Ref<Engine::TextMesh> jackpotText;
  Engine::Ref<::ShadowTextMesh> jackpotContourText;
  // How the scene shows a prize's picture (the pictures are the scene's); -1 hides nothing.
  std::function<void(Engine::SpriteRenderer&, IconKind, int id)> showIcon;
  // Raised once the panel has closed.
  std::function<void()> OnComplete;
  RouletteSector* currentSectorType = nullptr;

  void Show();
  void Hide();
  void ResetAndHide();
  // Shows the part container with the icon of `kind` and the title fitted to the panel.
  void ShowItem(IconKind kind, int id, const std::string& title);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void endStep();
  Engine::Subscription closed_;
};

}  // namespace DH::MiniGame
