#include "app/MenuReport.h"

#include <vector>

#include "menu/MainMenuList.h"
#include "platform/context.h"
#include "platform/object.h"
#include "platform/scenes.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/dialogs/SplashController.h"
#include "ui/pages/PageController.h"

namespace DH::App {

namespace {

struct MenuShot {
  std::string file, scene, page, dialog;
  int content = 0;
};

struct MenuReportLive {
  std::vector<MenuShot> shots;
};

// What every page has whatever it holds: its backdrop, its header, its back button, and the
// currency bar and the community button that travel from page to page.
bool IsPageFrame(const Engine::GameObject& go, const std::string& pageName) {
  const std::string& n = go.name();
  return n == "Backdrop" || n == "HeaderBack" || n == "BtnBack_" + pageName || n == "CurrencyBar" ||
         n == "KTplayButton";
}

// The sprites and the texts with something written that are drawn under `go`, the page's frame
// left out.
int DrawnOnPage(const Engine::GameObject& go, const std::string& pageName) {
  if (!go.activeInHierarchy() || IsPageFrame(go, pageName)) return 0;
  int n = 0;
  for (Engine::SpriteRenderer* s : go.GetComponents<Engine::SpriteRenderer>())
    if (s->enabled()) ++n;
  for (Engine::TextMesh* t : go.GetComponents<Engine::TextMesh>())
    if (t->enabled() && !t->text().empty()) ++n;
  for (Engine::Transform* child : go.transform().children()) n += DrawnOnPage(child->gameObject(), pageName);
  return n;
}

std::string MenuSceneName() {
  Engine::Scene* s = Engine::SceneManager::GetActiveScene();
  return s ? s->name() : "";
}

}  // namespace

void NoteScreenshot(const std::string& path) {
  MenuShot shot;
  shot.file = path;
  shot.scene = MenuSceneName();
  if (shot.scene == "MenuNew") {
    if (DH2::Page* page = DH2::PageController::CurrentPageObject()) {
      shot.page = page->gameObject().name();
      shot.content = DrawnOnPage(page->gameObject(), shot.page);
    }
  }
  SplashController* registry = SplashController::Instance();
  SplashBase* top = registry ? registry->GetTopSplash() : nullptr;
  shot.dialog = top ? top->NameText() : "";
  DH::Ctx<MenuReportLive>().shots.push_back(std::move(shot));
}

nlohmann::ordered_json MenuReport() {
  nlohmann::ordered_json menu = nlohmann::ordered_json::object();
  DH2::Page* page = MenuSceneName() == "MenuNew" ? DH2::PageController::CurrentPageObject() : nullptr;
  menu["page"] = page ? page->gameObject().name() : "";
  // The main page the scene has, and the older list's cards in their order (what each shows).
  DH2::MainMenuPlaneGenerator* list = MenuSceneName() == "MenuNew" ? DH2::MainMenuPlaneGenerator::Instance() : nullptr;
  menu["main_page"] = MenuSceneName() == "MenuNew" ? (list ? "list" : "carousel") : "";
  nlohmann::ordered_json cards = nlohmann::ordered_json::array();
  if (list)
    for (const auto& info : list->infoOfButtos) {
      std::string shown;
      for (int i = 0; list->postGenerationComplate() && i < list->numberOfPlanes(); ++i)
        if (DH2::MainMenuPlane* c = list->Card(i); c && c->gameObject().name() == info->NameOfGame && c->InfoText)
          shown = c->InfoText->MainMesh() ? c->InfoText->MainMesh()->text() : "";
      cards.push_back({{"name", info->NameOfGame}, {"position", info->Position}, {"info", shown}});
    }
  menu["list_cards"] = cards;
  nlohmann::ordered_json shots = nlohmann::ordered_json::array();
  for (const MenuShot& s : DH::Ctx<MenuReportLive>().shots)
    shots.push_back({{"file", s.file}, {"scene", s.scene}, {"page", s.page}, {"dialog", s.dialog}, {"content", s.content}});
  menu["shots"] = shots;
  return menu;
}

}  // namespace DH::App
