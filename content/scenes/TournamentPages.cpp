// The two tournament pages as an editor would lay them out. The type page: one card in the middle
// with the planet's picture, its title and the clock with the time left. The launcher page: on the
// left the gravity and the time left, yesterday's winner with the rover and the play button; on
// the right the list of six lines (three leaders, then the player between the neighbours) and the
// two not-ranked lines.
#include "content/dialogs/Dialogs.h"
#include "content/lists/CardLists.h"
#include "content/scenes/BuildScreen.h"
#include "content/scenes/MenuPages.h"
#include "content/scenes/MenuScreens.h"
#include "content/scenes/Scenes.h"
#include "gameplay/garage/ViewOfRover.h"
#include "menu/TournamentsLauncherMenu.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/pages/PageController.h"
#include "ui/text/ShadowTextMesh.h"

namespace DH::Content {

using namespace Engine;

namespace {

void BuildTypePage(DH2::Page* page) {
  auto sprites = MenuSprites();
  GameObject* generatorObject = CreateGameObject("TournamentsTypePlaneGenerator", &page->transform());
  GameObject* go = CreateGameObject("TournamentTypePlane", &page->transform());
  go->transform().SetLocalPosition({0, -0.3f, -0.2f});
  Transform* t = &go->transform();
  SpriteRenderer* back = MakeSheetSprite("Back", t, sprites, SheetSpriteId(*sprites, "background_8000", "Content.BuildTournamentPages"),
                                         {0, 0, 0.2f});
  back->SetDimensions({340, 380});
  SpriteRenderer* planet = MakeSheetSprite("Planet", t, sprites, SheetSpriteId(*sprites, "planet_8000", "Content.BuildTournamentPages"),
                                           {0, 1.0f, 0.1f});
  planet->transform().SetLocalScale({1.2f, 1.2f, 1});
  AddShadow(MakeKeyText("Title", t, "TOURNAMENT_CARD_title", {0, -1.6f, -0.05f}, 0.7f, 320));
  GameObject* timerRow = CreateGameObject("Timer", t);
  timerRow->transform().SetLocalPosition({0, -2.6f, -0.05f});
  SpriteRenderer* icon = MakeSheetSprite("Clock", &timerRow->transform(), sprites,
                                         SheetSpriteId(*sprites, "clock_icon", "Content.BuildTournamentPages"), {-1.2f, 0, 0});
  icon->transform().SetLocalScale({0.6f, 0.6f, 1});
  TextMesh* time = MakeText("TimerText", &timerRow->transform(), "", {0, 0, 0}, 0.6f);
  auto* item = go->AddComponent<UICollider>();
  item->SetSize({6.8f, 7.6f, 0.1f});
  auto* card = go->AddComponent<DH2::TournamentTypePlane>();
  card->item = Ref(item);
  card->icon = Ref(icon);
  card->timer = Ref(AddShadow(time));
  auto* generator = generatorObject->AddComponent<DH2::TournamentsTypePlaneGenerator>();
  generator->page = Ref(page);
  generator->plane = Ref(card);
}

void BuildLauncherPage(DH2::Page* page) {
  GameObject* go = CreateGameObject("TournamentsLauncherMenu", &page->transform());
  go->transform().SetLocalPosition({0, 0, -0.2f});
  Transform* t = &go->transform();

  // The left column: the gravity (from its left edge) and the time left (to its right edge) on
  // one row, yesterday's winner with the rover, the play button.
  GameObject* gravityRow = CreateGameObject("GravityRow", t);
  gravityRow->transform().SetLocalPosition({-10.8f, 3.5f, -0.1f});
  TextMesh* gravityLabel = MakeText("GravityLabel", &gravityRow->transform(), "", {0, 0, 0}, 0.65f);
  TextMesh* gravityValue = MakeText("GravityValue", &gravityRow->transform(), "", {0, 0, 0}, 0.65f);
  gravityValue->SetColor(Color::FromRGBA(0xF2C14EFF));
  GameObject* timerRow = CreateGameObject("TimerRow", t);
  timerRow->transform().SetLocalPosition({-4.2f, 3.5f, -0.1f});
  auto sprites = MenuSprites();
  SpriteRenderer* clock = MakeSheetSprite("TimerIcon", &timerRow->transform(), sprites,
                                          SheetSpriteId(*sprites, "clock_icon", "Content.BuildTournamentPages"), {0, 0, 0});
  clock->transform().SetLocalScale({0.55f, 0.55f, 1});
  TextMesh* timer = MakeText("TimerValue", &timerRow->transform(), "", {0, 0, 0}, 0.65f);
  TextMesh* winnerLabel = MakeKeyText("LastWinnerLabel", t, "TOURNAMENT_yesterday_winner", {-7.5f, 2.0f, -0.1f}, 0.55f, 320);
  TextMesh* winnerName = MakeText("LastWinnerName", t, "", {-10.3f, 0.9f, -0.1f}, 0.6f);
  winnerName->SetAnchor(Anchor::LowerLeft);
  TextMesh* winnerResult = MakeText("LastWinnerResult", t, "", {-4.7f, 0.9f, -0.1f}, 0.6f);
  winnerResult->SetAnchor(Anchor::LowerRight);
  ViewOfRover* miniature = MakeMiniature(t, {-7.5f, -1.2f, -0.1f}, {4.0f, 2.0f});
  auto* play = MakeKeyButton<UI::SimpleBtn>("TournamentPlayBtn", t, "btn_green", {-7.5f, -4.3f, -0.3f}, "BTN_PLAY");
  play->transform().SetLocalScale({0.8f, 0.8f, 1});

  // The list on the right.
  GameObject* list = CreateGameObject("TournamentLines", t);
  list->transform().SetLocalPosition({-1.0f, 3.7f, -0.1f});
  TextMesh* wait = MakeKeyText("TournamentPleaseWait", t, "PLEASE_WAIT", {0, 0.4f, -0.1f}, 0.7f);
  TextMesh* notInTop = MakeText("TournamentNotInTop", t, "", {3.5f, -1.4f, -0.1f}, 0.5f, 600);
  TextMesh* better = MakeText("TournamentGetBetter", t, "", {3.5f, -2.0f, -0.1f}, 0.45f, 600);

  auto* launcher = go->AddComponent<DH2::TournamentsLauncherMenu>();
  launcher->page = Ref(page);
  launcher->gravityLabelText = Ref(gravityLabel);
  launcher->gravityValueText = Ref(gravityValue);
  launcher->timerIcon = Ref(clock);
  launcher->timerValueText = Ref(timer);
  launcher->lastWinnerLabelText = Ref(winnerLabel);
  launcher->lastWinnerNameText = Ref(winnerName);
  launcher->lastWinnerResultText = Ref(winnerResult);
  launcher->lastWinnerLineWidth = 5.6f;
  launcher->view = Ref(miniature);
  launcher->playButton = Ref(play);
  launcher->pleasWaitText = Ref(wait);
  launcher->notInTopText = Ref(notInTop);
  launcher->getBetterResultText = Ref(better);
  launcher->spaceBetweenLines = kLeaderboardLineSpace;
  // The first line is the template the editor lays out; the other five are its copies.
  for (int i = 0; i < DH2::TournamentsLauncherMenu::kLines; ++i)
    launcher->lines[static_cast<std::size_t>(i)] = MakeLeaderboardLine(&list->transform(), "TournamentLine" + std::to_string(i));
  play->gameObject().SetActive(false);
}

}  // namespace

void BuildTournamentPages(DH2::Page* type, DH2::Page* launcher) {
  Runtime::Get().BeginBuild();
  if (type) BuildTypePage(type);
  if (launcher) BuildLauncherPage(launcher);
  Runtime::Get().EndBuild();
}

}  // namespace DH::Content
