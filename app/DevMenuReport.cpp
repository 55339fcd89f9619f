/*
 * Reads the developer menu's live widgets into one JSON object for the run report, changing
 * nothing itself. The menu is looked up through SplashController, and when there is none the
 * object holds only "open": false. A menu that exists but is hidden still has its other fields
 * filled in.
 */
#include "app/DevMenuReport.h"

#include "menu/SplashDevMenu.h"
#include "platform/text.h"
#include "ui/dialogs/SplashController.h"

namespace DH::App {

namespace {
// An unset reference gives an empty text, so callers need no null check.
std::string TextOf(const Engine::Ref<Engine::TextMesh>& mesh) {
  const Engine::TextMesh* t = mesh.get();
  return t ? t->text() : "";
}
}  // namespace

nlohmann::ordered_json DevMenuReport() {
  nlohmann::ordered_json r = nlohmann::ordered_json::object();
  SplashController* registry = SplashController::Instance();
  auto* menu = registry ? dynamic_cast<UI::SplashDevMenu*>(registry->GetSplash(SplashNames::SplashDevMenu)) : nullptr;
  r["open"] = menu && menu->gameObject().activeInHierarchy();
  if (!menu) return r;
  r["keypad"] = TextOf(menu->setter.valueText);
  r["time_scale"] = TextOf(menu->timeScale.TimeScaleText);
  r["next_spin"] = UI::DevRoulette::nextSpin();
  r["next_spin_text"] = TextOf(menu->roulette.nextSpinText);
  r["notification"] = TextOf(menu->notification.text);
  const Engine::ScrollableArea* area = menu->scrollBar.scrollableArea.get();
  r["scroll"] = area ? area->Value() : 0.f;
  nlohmann::ordered_json on = nlohmann::ordered_json::array();
  // Holds pointers to the menu's own references, so none is copied; the names are what the report
  // lists.
  const std::pair<const char*, const Engine::Ref<UI::BtnOnOff>*> toggles[] = {
      {"logDebugInfo", &menu->logDebugInfo},     {"godMode", &menu->godMode},
      {"undestructMode", &menu->undestructMode}, {"unlimitedFuel", &menu->unlimitedFuel},
      {"flatTitan", &menu->flatTitan},           {"saveTimeScale", &menu->saveTimeScale},
      {"ntpTimeCheat", &menu->ntpTimeCheat},     {"enableShortDailyTime", &menu->enableShortDailyTime},
      {"usRegionEnable", &menu->usRegionEnable}};
  // An unset toggle is left out just like one that is off. With only flatTitan and godMode on, the
  // list is ["godMode", "flatTitan"], in table order.
  for (const auto& [name, ref] : toggles)
    if (const UI::BtnOnOff* t = ref->get(); t && t->stateOn()) on.push_back(name);
  r["toggles_on"] = on;
  // These defaults stand when there is no counter; "colour" is added only together with a text.
  nlohmann::ordered_json fps = {{"shown", false}, {"text", ""}};
  if (Engine::GameObject* go = menu->fpsCounter.get()) {
    fps["shown"] = go->activeInHierarchy();
    if (const FPSCounter* counter = go->GetComponent<FPSCounter>(); counter && counter->txt.get()) {
      fps["text"] = counter->txt.get()->text();
      const Engine::Color c = counter->txt.get()->color();
      fps["colour"] = {c.r, c.g, c.b};
    }
  }
  r["fps"] = fps;
  return r;
}

}  // namespace DH::App
