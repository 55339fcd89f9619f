#include "content/dialogs/RaceDialogs.h"

#include "content/dialogs/Dialogs.h"
#include "content/scenes/Scenes.h"
#include "gameplay/levelend/SplashLevelEnded.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/text/TextPresets.h"
#include "ui/widgets/Buttons.h"

namespace DH::Content {

using namespace Engine;

SplashLevelEnded* BuildLevelEndedDialog(SplashController* registry) {
  GameObject* root = MakeDialogRoot("SplashLevelEnded", false);
  auto* dialog = root->AddComponent<SplashLevelEnded>();
  dialog->splashName = SplashNames::SplashLevelEnded;
  dialog->positionOnScene = {0, 0, kDialogZ};
  Transform* rt = &root->transform();
  // A tap anywhere closes the dialog once it has shown itself.
  SpriteRenderer* fade = MakeSprite("Fade", rt, "dialog_fade", {0, 0, 0.9f}, Color{}, {64, 64});
  auto* collider = fade->gameObject().AddComponent<UICollider>();
  dialog->fadeSlicedSprite = Engine::Ref(fade);
  dialog->menuCollider = Engine::Ref(collider);
  dialog->menuUIItem = Engine::Ref(collider);
  GameObject* content = CreateGameObject("Content", rt);
  Transform* ct = &content->transform();
  MakeSprite("Panel", ct, "dialog_panel", {0, 0, 0.5f}, Color{}, {760, 460});
  MakeSprite("HeaderBack", ct, "dialog_header", {0, 3.65f, 0.4f}, Color{}, {700, 64});
  dialog->headerText = Engine::Ref(MakeText("Header", ct, "", {0, 3.65f, 0.2f}, 1.0f));
  dialog->hintText = Engine::Ref(MakeText("Hint", ct, "", {0, 2.2f, 0.2f}, 0.7f, 700));
  dialog->resultText = Engine::Ref(MakeText("Result", ct, "", {0, 0.6f, 0.2f}, 1.6f));
  dialog->rewardText = Engine::Ref(MakeText("Reward", ct, "", {0, -1.4f, 0.2f}, 1.0f));
  MakeText("TapToGoOn", ct, TextPresets::Get("TAP_TO_CONTINUE"), {0, -3.5f, 0.2f}, 0.6f);
  if (registry) registry->splashLevelEnded = Engine::Ref(dialog);
  return dialog;
}

}  // namespace DH::Content
