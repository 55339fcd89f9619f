#pragma once
// The garage: a dialog with three stored-rover slots. A slot is bought once for coins; then the
// current design can be saved into it and loaded back from it, and it shows a miniature of the
// design it holds. Also the carbon-parts pack dialog, which leads to the carbon pack offer.
#include <string>

#include "platform/context.h"
#include "platform/events.h"
#include "platform/object.h"
#include "platform/text.h"
#include "ui/dialogs/SplashBase.h"
#include "ui/widgets/Buttons.h"

namespace DH {

class YesNoMessageBox;
class ViewOfRover;
class GarageSlot;

class GarageController : public Engine::Component {
 public:
  struct Tuning;  // values the configuration may replace, with their built-in defaults
  struct Live;    // what changes while the game runs
  static int& GarageSlot1Price();
  static int& GarageSlot2Price();
  static int& GarageSlot3Price();

  Engine::Ref<GarageSlot> slot1, slot2, slot3;
  // The garage's own question box, made on its first frame.
  Engine::Ref<YesNoMessageBox> yesNoMessageBox;

  // The garage of the loaded scenes, found on first use.
  static GarageController* Instance();
  // Each slot takes its price from the table and shows it.
  void UpdateSlotPrices();

 protected:
  void OnEnable() override { UpdateSlotPrices(); }
  void Start() override;
};

struct GarageController::Tuning {
  int GarageSlot1Price = 1500;
  int GarageSlot2Price = 4000;
  int GarageSlot3Price = 10000;
};

struct GarageController::Live {
  Engine::Ref<GarageController> instance;
};

inline auto GarageController::GarageSlot1Price() -> int& { return DH::Ctx<Tuning>().GarageSlot1Price; }
inline auto GarageController::GarageSlot2Price() -> int& { return DH::Ctx<Tuning>().GarageSlot2Price; }
inline auto GarageController::GarageSlot3Price() -> int& { return DH::Ctx<Tuning>().GarageSlot3Price; }

class GarageSlot : public Engine::Component {
 public:
  enum class SlotState : int { NotBuyed = 0, Empty = 1, Full = 2 };

  int SlotNumber = 1;  // 1, 2 or 3
  Engine::Ref<UI::SimpleBtn> SaveButton, LoadButton, BuyButton;
  Engine::Ref<Engine::Transform> buildZoneAnchor;
  Engine::Ref<Engine::TextMesh> slotCostTextmesh;
  Engine::Ref<ViewOfRover> view;
  int slotPrice = 0;
  Engine::Event<> SlotStateChanged;

  // Kept only in stored settings, "GarageSlotState" + the slot number (0 when absent); writing it
  // raises SlotStateChanged.
  SlotState slotState() const;
  void setSlotState(SlotState state);
  // The stored key of the slot's design.
  std::string DesignKey() const;

  void UpdateSlotPrice(int price);
  // Shows the buttons of the state (and the miniature of a full slot).
  void UpdateSlot();
  void onBuyButtonClick();
  void onButtonSaveClick();
  void onButtonLoadClick();
  // The answers of the question box.
  void saveAction();
  void loadAction();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  YesNoMessageBox* questionBox() const;
  void ask(const char* messageKey, const char* headerKey, bool save);
  Engine::SubscriptionSet subs_;
  Engine::Subscription yesSub_;
};

// The garage dialog; its close button, a slot's save or a slot's load close it.
class SplashGarage : public SplashBase {
 public:
  Engine::Ref<UI::SimpleBtn> closeButton;
  void SetContent(const void* /*specialEventOrGameEvent*/) {}

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::Subscription closeSub_;
};

// The carbon parts pack dialog: it can lead to the carbon pack offer. Nothing in the game opens
// it by itself.
class SplashCarbonPartDlg : public SplashBase {
 public:
  Engine::Ref<UI::SimpleBtn> btnClose;
  Engine::Ref<UI::SimpleBtn> btnSeeFullSet;
  bool EnableOpenAnimation = true;
  bool EnableColseAnimation = true;

  // Marks the pack's cards as owned; the carbon pack offer closes too.
  void ResetSubWinOfPlanes();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void closeSelf();
  Engine::SubscriptionSet subs_;
};

}  // namespace DH
