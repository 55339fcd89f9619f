#pragma once
// The menu's plane of pages as an editor would have laid it out: one page per screen on the
// grid, each with its backdrop and header (and a back button on all but the main menu), the
// navigator driving the menu camera, and the currency bar that travels onto the main menu.
#include <functional>
#include <string>

#include "platform/object.h"
#include "platform/events.h"
#include "economy/bars/BarController.h"
#include "ui/pages/PageController.h"
#include "ui/util/CurrencyItem.h"
#include "ui/widgets/Buttons.h"

class MoneyBar;

namespace DH::Content {

// Content glue: runs `fit` on its first frame and again whenever the screen's size or the zoom
// changes, so what it lays out keeps to the screen.
class FitToScreen : public Engine::Component {
 public:
  std::function<void()> fit;

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  Engine::SubscriptionSet subscriptions_;
};

// Calls `action` on every click of the button while the button lives.
class ClickBinding : public Engine::Component {
 public:
  Engine::Ref<UI::BaseButton> button;
  std::function<void()> action;

 protected:
  void OnEnable() override;
  void OnDisable() override { click_.reset(); }

 private:
  Engine::Subscription click_;
};

struct MenuPagesBuilt {
  Engine::Ref<DH2::Pages> pages;
  Engine::Ref<DH2::PageController> controller;
  Engine::Ref<DH2::BarController> bar;
};

// The pages, navigator and currency bar of the menu scene, driving `menuCamera`.
MenuPagesBuilt BuildMenuPages(Engine::Transform* menuCamera);

// One bar of the currency bar (back, icon, animated number, optional plus icon, touch area), as
// the currency bar has them.
MoneyBar* BuildMoneyBar(Engine::Transform* parent, const std::string& name, CurrencyType type, bool plus);

// The colour of each page's backdrop, by the page's name ("MainMenu", "PlayMenu", ...).
Engine::Color PageColour(const std::string& name);

}  // namespace DH::Content
