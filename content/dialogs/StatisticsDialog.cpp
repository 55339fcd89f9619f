/*
 * Builds the statistics dialog's object tree in one call and returns its wired component. A
 * backdrop with a collider lies deepest, the list's panel stands in front of it, and inside the
 * panel a masked window holds the root that the scroll area moves. No rows are made here: the
 * dialog receives two templates, one for titles and one for label and value lines, whose texts
 * start empty. Depth runs from 0.9 at the backdrop to 0.2 at the texts, so a new piece needs a
 * depth between its neighbours.
 */
#include "content/dialogs/StatisticsDialog.h"

#include "content/dialogs/Dialogs.h"
#include "content/dialogs/MenuDialogs.h"
#include "content/scenes/Scenes.h"
#include "gameplay/levelend/SplashStatistics.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/scroll.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/widgets/Buttons.h"

namespace DH::Content {

using namespace Engine;

SplashStatistics* BuildStatisticsDialog(SplashController* registry, Transform* menuCamera) {
  GameObject* root = MakeDialogRoot("SplashStatistics", false);
  if (menuCamera) root->transform().SetParent(menuCamera, false);
  auto* dialog = root->AddComponent<SplashStatistics>();
  dialog->splashName = SplashNames::SplashStatistics;
  dialog->positionOnScene = DialogPlace(menuCamera);
  dialog->moveSplashToDefPosition();
  Transform* rt = &root->transform();
  // The backdrop: a tap beside the list closes the dialog.
  SpriteRenderer* fade = MakeSprite("Fade", rt, "dialog_fade", {0, 0, 0.9f}, Color{}, {64, 64});
  auto* fadeCollider = fade->gameObject().AddComponent<UICollider>();
  dialog->fadeSlicedSprite = Engine::Ref(fade);
  dialog->menuCollider = Engine::Ref(fadeCollider);
  dialog->menuUIItem = Engine::Ref(fadeCollider);
  // The list's panel: the top of the screen is the list's top.
  GameObject* list = CreateGameObject("List", rt);
  // The panel is 720 pixels high at 50 pixels to the unit, which makes 14.4 units. Raising the
  // list by half of that and lowering the background by the same 7.2 centres the panel on the
  // dialog, while the list's own origin lies on the panel's top edge.
  list->transform().SetLocalPosition({0, 7.2f, 0});
  SpriteRenderer* back = MakeSprite("Background", &list->transform(), "dialog_panel", {0, -7.2f, 0.5f}, Color{}, {760, 720});
  dialog->background = back;
  auto* backCollider = list->AddComponent<UICollider>();
  backCollider->SetSize({15.2f, 14.4f, 0.05f});
  dialog->backgroundCollider = Engine::Ref(backCollider);
  // The rows scroll inside a window of the panel, so that none is drawn beyond its rounded ends.
  GameObject* viewport = CreateGameObject("Rows", &list->transform());
  auto* mask = viewport->AddComponent<ClipMask>();
  // The window is 13.8 high against the panel's 14.4, which keeps rows 0.3 away from each end. If
  // the panel's height changes, this size and the centre below must follow.
  mask->SetSize({15.2f, 13.8f});
  mask->SetCenter({0, -7.2f});
  dialog->rowsMask = Engine::Ref(mask);
  GameObject* rows = CreateGameObject("TextRoot", &viewport->transform());
  dialog->textRoot = Engine::Ref(rows);
  auto* area = list->AddComponent<ScrollableArea>();
  area->contentContainer = Engine::Ref(&rows->transform());
  area->backgroundUIItem = Engine::Ref(backCollider);
  area->scrollAxes = ScrollAxes::YAxis;
  dialog->scrollableArea = Engine::Ref(area);
  dialog->titleTemplate = Template{"StatisticsTitle", [] {
                                     GameObject* go = CreateGameObject("StatisticsTitle");
                                     MakeText("Text", &go->transform(), "", {0, 0, 0.2f}, 1.0f);
                                     return go;
                                   }};
  dialog->lineTemplate = Template{"StatisticsLine", [] {
                                    GameObject* go = CreateGameObject("StatisticsLine");
                                    // Label and value are anchored at their outer edges, -6.8 and
                                    // 6.8, so longer texts grow towards the middle and the columns
                                    // stay aligned from row to row.
                                    TextMesh* label = MakeText("Label", &go->transform(), "", {-6.8f, 0, 0.2f}, 0.6f);
                                    label->SetAnchor(Anchor::MiddleLeft);
                                    TextMesh* value = MakeText("Value", &go->transform(), "", {6.8f, 0, 0.2f}, 0.6f);
                                    value->SetAnchor(Anchor::MiddleRight);
                                    MakeSprite("Lighting", &go->transform(), "white_box", {0, 0, 0.3f},
                                               Color{1, 1, 1, 0.08f}, {720, 40});
                                    return go;
                                  }};
  // A null registry only skips the binding; the caller still gets the dialog.
  if (registry) registry->splashStatistics = Engine::Ref<SplashBase>(dialog);
  return dialog;
}

}  // namespace DH::Content
