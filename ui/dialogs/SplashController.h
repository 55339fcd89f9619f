#pragma once
// The dialog registry of a scene: every dialog of the scene by name, and the stack of open
// dialogs, so that a dialog opened over others can hide them and show the one below again when it
// closes, and so that the back key closes the top dialog first.
#include <map>
#include <string>
#include <vector>

#include "platform/object.h"

namespace DH {

class SplashBase;
class MessageBox;
class YesNoMessageBox;
class SplashCoinsShop;
class SplashLevelUp;
class SplashTrophies;
class SplashTrophiesComplete;
namespace UI {
class TrophyTskNotification;
class SplashSpecialEventInfo;
}  // namespace UI

class SplashController : public Engine::Component {
 public:
  enum class SplashNames : int {
#define DH_SPLASH(value, member, registered, field, cls, held) member = value,
#include "ui/dialogs/SplashNames.inc"
#undef DH_SPLASH
  };

  // The dialogs of the scene, bound by the scene builder; a scene binds only the dialogs it has.
#define DH_SPLASH_FIELD_1(field, cls) Engine::Ref<cls> field;
#define DH_SPLASH_FIELD_0(field, cls)
#define DH_SPLASH(value, member, registered, field, cls, held) DH_SPLASH_FIELD_##registered(field, cls)
#include "ui/dialogs/SplashNames.inc"
#undef DH_SPLASH
#undef DH_SPLASH_FIELD_0
#undef DH_SPLASH_FIELD_1

  std::map<SplashNames, Engine::Ref<SplashBase>> AllSplashes;
  std::vector<Engine::Ref<SplashBase>> SplashesStack;  // back() is the top
  std::vector<SplashNames> noClosedSplashes;

  SplashController();

  // The registry of the loaded scenes (it registers itself while enabled); none when the scene
  // has none.
  static SplashController* Instance();

  int CountOfOpenedSplases() const { return static_cast<int>(SplashesStack.size()); }
  bool HasOpenedSplases() const { return CountOfOpenedSplases() > 0; }
  void RegisterOpenedSplash(SplashNames splashName);
  void RegisterOpenedSplash(SplashBase* splash);
  SplashBase* GetTopSplash() const;
  void CloseSplash();
  void CloseSplash(SplashNames splashName);
  SplashBase* GetSplash(SplashNames name) const;
  // The back key: the top dialog's answer when it takes the key, else false.
  bool HideTopSplash();

  void init();
  void add(SplashNames splashNames, SplashBase* splashBase);

  // The field of a dialog whose class belongs to a subsystem above the framework, as its base
  // dialog: the subsystem registers it at start by the dialog's name, so that `init` enters that
  // dialog without knowing its class. Without a registration the name is entered empty, and opening
  // it writes the warning for a null dialog. A name registered twice is refused.
  using DialogField = SplashBase* (*)(const SplashController& registry);
  static bool RegisterDialog(SplashNames name, const std::string& owner, DialogField field);

  // The name as written in log lines ("SplashPause").
  static const char* NameOf(SplashNames name);
  // Every member of SplashNames in value order.
  static const std::vector<SplashNames>& AllNames();

 protected:
  void Awake() override { init(); }
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool TopRefusesCover() const;
};

using SplashNames = SplashController::SplashNames;

}  // namespace DH
