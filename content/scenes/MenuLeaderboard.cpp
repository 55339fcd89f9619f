// The planet leaderboard page as an editor would lay it out: the planet's name and picture with
// the play button on the left; the list of six lines (three leaders, then the player between
// the neighbours), the two not-ranked lines and the first place with its rover on the right.
#include "content/dialogs/Dialogs.h"
#include "content/lists/CardLists.h"
#include "content/scenes/BuildScreen.h"
#include "content/scenes/MenuPages.h"
#include "content/scenes/MenuScreens.h"
#include "content/scenes/Scenes.h"
#include "gameplay/garage/ViewOfRover.h"
#include "menu/PlanetsLeaderboard.h"
#include "platform/context.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/pages/PageController.h"
#include "ui/util/CameraConfig.h"

namespace DH::Content {

using namespace Engine;

// Builds one line as an empty root with three text children and returns references to them by
// value; no component ties them together, so the panel's Line is the only handle to the pieces.
// All three texts start at the root's origin and differ only in their anchors. The line carries
// its width along for whoever sets them out.
DH2::PlanetsLeaderboard::Line MakeLeaderboardLine(Transform* parent, const std::string& name) {
  DH2::PlanetsLeaderboard::Line line;
  GameObject* root = CreateGameObject(name, parent);
  auto text = [root](const char* name, Anchor anchor) {
    TextMesh* t = MakeText(name, &root->transform(), "", {0, 0, -0.05f}, 0.55f);
    t->SetAnchor(anchor);
    return Ref(t);
  };
  line.root = Ref(root);
  line.place = text("Place", Anchor::LowerLeft);
  line.name = text("Name", Anchor::LowerLeft);
  line.value = text("Value", Anchor::LowerRight);
  line.width = kLeaderboardLineWidth;
  // A new line is hidden and its texts are empty, so whoever fills it must also activate its root.
  root->SetActive(false);
  return line;
}

// Lays out the pieces first, then adds the panel component and hands it references to them.
// Nothing here fills in a planet's data: the name, the results and the lines are left empty.
void BuildPlanetLeaderboardPage(DH2::Page* page) {
  if (!page) return;
  // The null check stands before this call so that BeginBuild and EndBuild stay paired; a return
  // added further down would have to call EndBuild first.
  Runtime::Get().BeginBuild();
  GameObject* go = CreateGameObject("PlanetsLeaderboard", &page->transform());
  go->transform().SetLocalPosition({0, 0, -0.2f});
  Transform* t = &go->transform();
  auto sprites = MenuSprites();

  // The left column.
  TextMesh* name = MakeText("LeaderboardPlanetName", t, "", {-7.2f, 4.1f, -0.1f}, 1.1f);
  // The renderer starts with planet_1, and the panel receives it as planetBackground.
  SpriteRenderer* picture = MakeSheetSprite("LeaderboardPlanet", t, sprites,
                                            SheetSpriteId(*sprites, "planet_1", "Content.BuildPlanetLeaderboardPage"),
                                            {-7.2f, 0.9f, 0});
  picture->transform().SetLocalScale({0.8f, 0.8f, 1});
  auto* play = MakeKeyButton<UI::SimpleBtn>("LeaderboardPlayBtn", t, "btn_green", {-7.2f, -3.6f, -0.3f}, "BTN_PLAY");
  play->transform().SetLocalScale({0.8f, 0.8f, 1});

  // The list on the right.
  GameObject* list = CreateGameObject("LeaderboardLines", t);
  list->transform().SetLocalPosition({-1.0f, 3.7f, -0.1f});
  TextMesh* wait = MakeKeyText("LeaderboardPleaseWait", t, "PLEASE_WAIT", {3.5f, 1.2f, -0.1f}, 0.7f);
  TextMesh* notInTop = MakeText("LeaderboardNotInTop", t, "", {3.5f, -0.6f, -0.1f}, 0.5f, 600);
  TextMesh* better = MakeText("LeaderboardGetBetter", t, "", {3.5f, -1.2f, -0.1f}, 0.45f, 600);
  TextMesh* firstName = MakeText("LeaderboardFirstName", t, "", {-1.0f, -3.1f, -0.1f}, 0.6f);
  firstName->SetAnchor(Anchor::LowerLeft);
  // The label shows and hides with the first place's name.
  TextMesh* firstLabel = MakeKeyText("LeaderboardFirstPlace", &firstName->transform(), "LEADERBOARD_first_place", {0, 1.0f, 0}, 0.8f);
  firstLabel->SetAnchor(Anchor::LowerLeft);
  TextMesh* firstResult = MakeText("LeaderboardFirstResult", t, "", {3.6f, -3.1f, -0.1f}, 0.6f);
  firstResult->SetAnchor(Anchor::LowerLeft);
  ViewOfRover* miniature = MakeMiniature(t, {8.6f, -3.0f, -0.1f}, {4.0f, 2.0f});

  auto* panel = go->AddComponent<DH2::PlanetsLeaderboard>();
  panel->page = Ref(page);
  panel->planetName = Ref(name);
  panel->planetBackground = Ref(picture);
  panel->playButton = Ref(play);
  panel->pleasWaitText = Ref(wait);
  panel->notInTopText = Ref(notInTop);
  panel->getBetterResultText = Ref(better);
  panel->firstPlaceNameText = Ref(firstName);
  panel->firstPlaceResultText = Ref(firstResult);
  panel->firstPlaceLineWidth = 4.4f;
  panel->rover = Ref(miniature);
  // The same constant places the lines in the loop below; a change to only one of the two would
  // leave the panel with a spacing the lines don't have.
  panel->spaceBetweenLines = kLeaderboardLineSpace;
  for (int i = 0; i < DH2::PlanetsLeaderboard::kLines; ++i) {
    panel->lines[static_cast<std::size_t>(i)] = MakeLeaderboardLine(&list->transform(), "LeaderboardLine" + std::to_string(i));
    panel->lines[static_cast<std::size_t>(i)].root->transform().SetLocalPosition({0, -i * kLeaderboardLineSpace, 0});
  }
  // Hidden separately from the panel, so activating the panel alone does not bring the button up.
  play->gameObject().SetActive(false);
  // The panel waits, deactivated, until a card fills it.
  go->SetActive(false);
  // The panel can be reached through this context entry although its object is inactive. Building
  // the page again replaces the entry with the newer panel.
  DH::Ctx<DH2::PlanetsLeaderboard::Live>().instance = Ref(panel);
  Runtime::Get().EndBuild();
}

}  // namespace DH::Content
