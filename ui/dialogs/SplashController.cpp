/*
 * Holds a scene's dialogs in a table by name and the open ones in a stack, and decides which of
 * them is visible. Awake fills the table through init; a dialog's OpenSplash and CloseSplash then
 * come here with its name, and the registry changes the stack and calls back the dialog's show and
 * hide service methods. A covered dialog stays in the stack, so closing the one above can show it
 * again.
 */
#include "ui/dialogs/SplashController.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/util/DebugLog.h"

namespace DH {

namespace {
// The dialogs of the subsystems above the framework, by name; kept for the program, so every
// scene's registry and every fresh game finds them.
Engine::Registry<SplashNames, SplashController::DialogField>& AboveDialogs() {
  // Built on the first call, so a registration made during static initialization finds the table
  // ready whatever the order of the source files.
  static Engine::Registry<SplashNames, SplashController::DialogField> table("dialog");
  return table;
}
}  // namespace

bool SplashController::RegisterDialog(SplashNames name, const std::string& owner, DialogField field) {
  return AboveDialogs().Add(name, owner, field);
}

SplashController::SplashController()
    : noClosedSplashes{SplashNames::SplashLockScreen, SplashNames::SplashUpdateScreen} {}

// Null while no registry is enabled; dialogs then show and hide themselves without a stack.
SplashController* SplashController::Instance() { return Engine::Runtime::Get().Service<SplashController>(); }

void SplashController::OnEnable() { Engine::Runtime::Get().RegisterService(this); }
void SplashController::OnDisable() { Engine::Runtime::Get().UnregisterService(this); }

const char* SplashController::NameOf(SplashNames name) {
  switch (name) {
#define DH_SPLASH(value, member, registered, field, cls, held) \
  case SplashNames::member:                                    \
    return #member;
#include "ui/dialogs/SplashNames.inc"
#undef DH_SPLASH
  }
  // Reached only by a value outside the enumeration.
  return "";
}

const std::vector<SplashNames>& SplashController::AllNames() {
  static const std::vector<SplashNames> names = {
#define DH_SPLASH(value, member, registered, field, cls, held) SplashNames::member,
#include "ui/dialogs/SplashNames.inc"
#undef DH_SPLASH
  };
  return names;
}

void SplashController::init() {
  AllSplashes.clear();
  // The `held` column picks the macro by token pasting: `here` reads this object's own field,
  // `above` asks the registered function, and an empty one makes no case, so the default gives
  // null.
  auto field = [this](int value) -> SplashBase* {
    switch (static_cast<SplashNames>(value)) {
#define DH_SPLASH_CASE_here(member, field) \
  case SplashNames::member:                \
    return field.get();
#define DH_SPLASH_CASE_above(member, field)                              \
  case SplashNames::member: {                                            \
    const DialogField* reach = AboveDialogs().Find(SplashNames::member); \
    return reach && *reach ? (*reach)(*this) : nullptr;                  \
  }
#define DH_SPLASH_CASE__(member, field)
#define DH_SPLASH(value, member, registered, field, cls, held) DH_SPLASH_CASE_##held(member, field)
#include "ui/dialogs/SplashNames.inc"
#undef DH_SPLASH
#undef DH_SPLASH_CASE__
#undef DH_SPLASH_CASE_above
#undef DH_SPLASH_CASE_here
      default:
        return nullptr;
    }
  };
  // Values of SplashNames. One left out, such as 2 or 7, gets no entry here, while a listed one
  // without a dialog gets a null entry; opening by name warns differently for the two.
  static const int order[] = {0,  1,  3,  4,  5,  6,  8,  9,  10, 20, 21, 22, 23, 24, 30, 11, 12, 13, 14, 15, 16, 17, 18,
                              19, 25, 27, 28, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49};
  for (int v : order) add(static_cast<SplashNames>(v), field(v));
}

void SplashController::add(SplashNames splashNames, SplashBase* splashBase) {
  AllSplashes[splashNames] = Engine::Ref(splashBase);
  // The dialog passes this name back when it opens or closes, and closing by name compares it, so
  // it must match the table's key.
  if (splashBase) splashBase->splashName = splashNames;
}

namespace {
// Puts an opened dialog on top of the stack and shows it; one that hides the others hides them
// first, from the top down. A copy of the stack is walked: a hidden dialog's handlers may change it.
void ShowOnTop(std::vector<Engine::Ref<SplashBase>>& stack, SplashBase* splash) {
  if (splash->hidePrevious) {
    auto below = stack;
    // False marks these as covered, not closed, so their OnClose stays pending.
    for (auto i = below.rbegin(); i != below.rend(); ++i)
      if (auto* s = i->get()) s->hide_thisIsServiceMethod(false);
  }
  // Pushed before it is shown, so handlers that run during the show already find it on top.
  stack.push_back(Engine::Ref(splash));
  splash->show_thisIsServiceMethod();
}
}  // namespace

bool SplashController::TopRefusesCover() const {
  SplashBase* top = GetTopSplash();
  return top && std::find(noClosedSplashes.begin(), noClosedSplashes.end(), top->splashName) != noClosedSplashes.end();
}

void SplashController::RegisterOpenedSplash(SplashNames splashName) {
  auto it = AllSplashes.find(splashName);
  if (it == AllSplashes.end()) {
    Engine::Log::Warning(std::string("SplashController.RegisterSplash : Allsplashes doesnt contain ") + NameOf(splashName));
    return;
  }
  // The request is dropped, not queued.
  if (TopRefusesCover()) return;
  SplashBase* splash = it->second.get();
  if (!splash) {
    Engine::Log::Warning(std::string("SplashController.RegisterSplash : Allsplashes attempt to display null splash ") +
                         NameOf(splashName));
    return;
  }
  ShowOnTop(SplashesStack, splash);
}

void SplashController::RegisterOpenedSplash(SplashBase* splash) {
  if (!splash) return;
  if (TopRefusesCover()) return;
  // Replaces whatever the table held under the dialog's own name.
  AllSplashes[splash->splashName] = Engine::Ref(splash);
  ShowOnTop(SplashesStack, splash);
}

SplashBase* SplashController::GetTopSplash() const {
  // Entries whose dialog was destroyed are skipped.
  for (auto i = SplashesStack.rbegin(); i != SplashesStack.rend(); ++i)
    if (auto* s = i->get()) return s;
  return nullptr;
}

void SplashController::CloseSplash() {
  while (!SplashesStack.empty() && !SplashesStack.back()) SplashesStack.pop_back();
  if (SplashesStack.empty()) return;
  SplashBase* closed = SplashesStack.back().get();
  // Off the stack before hiding, because hiding may run OnClose at once, and that callback should
  // no longer find this dialog on top.
  SplashesStack.pop_back();
  closed->hide_thisIsServiceMethod();
  if (closed->hidePrevious)
    if (SplashBase* top = GetTopSplash()) top->show_thisIsServiceMethod();
}

void SplashController::CloseSplash(SplashNames splashName) {
  // Closes every entry of that name at any depth and drops destroyed ones, keeping the order of
  // the rest: from A, B, C, closing B leaves A, C.
  std::vector<Engine::Ref<SplashBase>> kept;
  bool closedAny = false, hidePrevious = false;
  auto stack = std::move(SplashesStack);
  SplashesStack.clear();
  for (auto& entry : stack) {
    SplashBase* s = entry.get();
    if (!s) continue;
    if (s->splashName == splashName) {
      closedAny = true;
      hidePrevious = s->hidePrevious;
      s->hide_thisIsServiceMethod();
    } else {
      kept.push_back(entry);
    }
  }
  SplashesStack = std::move(kept);
  if (DebugLog::Enabled() && !closedAny)
    LogDebug(std::string("SplashController.CloseSplash : not open ") + NameOf(splashName));
  if (closedAny && hidePrevious)
    if (SplashBase* top = GetTopSplash()) top->show_thisIsServiceMethod();
}

SplashBase* SplashController::GetSplash(SplashNames name) const {
  if (name == SplashNames::Null) return nullptr;
  auto it = AllSplashes.find(name);
  return it == AllSplashes.end() ? nullptr : it->second.get();
}

bool SplashController::HideTopSplash() {
  SplashBase* top = GetTopSplash();
  // A top dialog that refuses the key ends the search; the ones below it are not tried.
  if (top && top->canBeClosedByBackButton) return top->AndroindBackButtonPress();
  return false;
}

}  // namespace DH
