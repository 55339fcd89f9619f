/*
 * Assembles the event menu under a given page and hooks it to the page's come-in. Texts start
 * empty and the menu component receives references to them, to the hint icon and to six level
 * entries. When the page comes in, the hook runs the earlier handler, shows the two bars for the
 * page and switches the menu on.
 */
#include "content/scenes/XmasEventPage.h"

#include <string>

#include "content/dialogs/Dialogs.h"
#include "content/loot/LootContent.h"
#include "content/scenes/Scenes.h"
#include "economy/bars/BarController.h"
#include "economy/bars/KTplayButtonController.h"
#include "platform/engine.h"
#include "platform/text.h"
#include "progression/events/XmasEvenetMenu.h"

namespace DH::Content {

using namespace Engine;

namespace {
constexpr int kTokenSprite = 108;  // the loot table's token
}  // namespace

// A null page is turned away before BeginBuild, so every BeginBuild here is matched by the
// EndBuild at the end.
void BuildXmasEventPage(DH2::Page* page) {
  if (!page) return;
  Runtime::Get().BeginBuild();
  GameObject* root = CreateGameObject("XmasEventMenu", &page->transform());
  root->transform().SetLocalPosition({0, 0, -0.2f});
  auto* menu = root->AddComponent<XmasEvenetMenu>();
  menu->page = Ref(page);

  TextMesh* timer = MakeText("TimerText", &root->transform(), "", {0, 3.2f, -0.1f}, 0.62f);
  menu->timerText = Ref(timer);
  TextMesh* hint = MakeText("CompleteToGetText", &root->transform(), "", {0, 2.2f, -0.1f}, 0.55f);
  menu->completeToGetText = Ref(hint);
  menu->completeToGetIcon = Ref(MakeSheetSprite("CompleteToGetIcon", &root->transform(), LootSprites(), kTokenSprite,
                                                {0, 2.2f, -0.1f}));
  if (SpriteRenderer* icon = menu->completeToGetIcon.get()) icon->transform().SetLocalScale({0.6f, 0.6f, 1});

  // The buttons' grid is 2.2 units a step; the group is drawn half as large again.
  GameObject* grid = CreateGameObject("Levels", &root->transform());
  grid->transform().SetLocalPosition({0, 0.2f, 0});
  // The scale applies to everything below the grid: a step of 2.2 becomes 3.3 units on the page,
  // and a button scaled 1.1 is drawn at 1.65.
  grid->transform().SetLocalScale({1.5f, 1.5f, 1});
  for (int i = 0; i < 6; ++i) {
    GameObject* holder = CreateGameObject("Level" + std::to_string(i + 1), &grid->transform());
    auto* level = holder->AddComponent<XmasLevel>();
    UI::SimpleBtn* btn = MakeButton<UI::SimpleBtn>("Level" + std::to_string(i + 1), &holder->transform(), "btn_round_off",
                                                   {0, 0, 0}, "");
    // The reward, token and tick are siblings of the button under the holder, so this scale leaves
    // them alone.
    btn->transform().SetLocalScale({1.1f, 1.1f, 1});
    level->item = Ref(btn);
    TextMesh* reward = MakeText("Reward", &holder->transform(), "", {-0.2f, -0.05f, -0.2f}, 0.42f);
    level->text = Ref(reward);
    SpriteRenderer* token = MakeSheetSprite("Token", &holder->transform(), LootSprites(), kTokenSprite, {0.5f, -0.05f, -0.2f});
    token->transform().SetLocalScale({0.35f, 0.35f, 1});
    SpriteRenderer* done = MakeSprite("Done", &holder->transform(), "task_tick", {0.55f, 0.5f, -0.3f});
    done->transform().SetLocalScale({0.6f, 0.6f, 1});
    level->completeIcon = Ref(&done->gameObject());
    done->gameObject().SetActive(false);
    // Entries are added in building order, so index 0 is "Level1" and index 5 is "Level6".
    menu->lvlBtn.push_back(Ref(level));
  }
  // The page's own come-in shows it; until then it waits switched off (it hides itself when made).
  Ref<XmasEvenetMenu> ref(menu);
  // The current handler is copied before the assignment below replaces it; without the copy,
  // whatever was already hooked to the come-in would be lost.
  std::function<void()> before = page->OnComeInStart;
  Ref<DH2::Page> self(page);
  page->OnComeInStart = [before, ref, self] {
    if (before) before();
    DH2::BarController::Show(self.get());
    DH2::KTplayButtonController::Show(self.get());
    // The menu is held through a Ref and tested on each call, because the handler belongs to the
    // page and may run when the menu is gone.
    if (XmasEvenetMenu* m = ref.get()) m->gameObject().SetActive(true);
  };
  Runtime::Get().EndBuild();
}

}  // namespace DH::Content
