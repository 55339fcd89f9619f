/*
 * Runs the garage dialog, whose three slots are each bought once and then hold one saved rover
 * design. A slot keeps its state and design in stored settings; setSlotState writes the state and
 * raises an event, and UpdateSlot redraws the buttons and the miniature from what is stored. Save
 * and load first go through one question box, made by the controller in Start and shared by the
 * slots, so the yes handler is replaced for every question. The two dialog classes at the end
 * connect their buttons in OnEnable and drop them in OnDisable.
 */
#include "gameplay/garage/GarageController.h"

#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataSaver.h"
#include "core/profile/PrefsPresets.h"
#include "economy/currency/CurrencyManager.h"
#include "gameplay/controller/GameController.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "services/Sdk.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/SplashController.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"
#include "gameplay/garage/BuildAreaUIView.h"
#include "gameplay/garage/ViewOfRover.h"
#include "vehicle/model/RoverDataModel.h"

namespace DH {

// ---- GarageController -----------------------------------------------------------------------------
GarageController* GarageController::Instance() {
  auto& cached = Ctx<Live>().instance;
  if (!cached) cached = Engine::Ref(Engine::FindObjectOfType<GarageController>(true));
  return cached.get();
}

// Each slot keeps a copy of its price, and that copy is what a purchase charges. A changed price
// reaches the slots only when this runs, as it does whenever the garage is enabled.
void GarageController::UpdateSlotPrices() {
  if (GarageSlot* s = slot1.get()) s->UpdateSlotPrice(GarageSlot1Price());
  if (GarageSlot* s = slot2.get()) s->UpdateSlotPrice(GarageSlot2Price());
  if (GarageSlot* s = slot3.get()) s->UpdateSlotPrice(GarageSlot3Price());
}

// Until this has run, questionBox returns null and the save and load buttons do nothing.
void GarageController::Start() {
  if (YesNoMessageBox* box = YesNoMessageBox::Instantiate({0, 1, -21}, &transform())) {
    box->transform().SetPosition({0, 1, -21});
    // The question is about the garage, which stays open beneath it (the box lives inside it,
    // and the slots keep their answer handlers only while they are shown).
    box->hidePrevious = false;
    yesNoMessageBox = Engine::Ref(box);
  }
}

// ---- GarageSlot -----------------------------------------------------------------------------------
std::string GarageSlot::DesignKey() const { return PrefsPresets::ConstructionZoneSlotPrefix + std::to_string(SlotNumber); }

// Only 1 and 2 are recognised; an absent key or another number, say 7, reads as NotBuyed.
GarageSlot::SlotState GarageSlot::slotState() const {
  const int v = Engine::Prefs::GetInt(PrefsPresets::GarageSlotStatePrefix + std::to_string(SlotNumber), 0);
  if (v == 1) return SlotState::Empty;
  if (v == 2) return SlotState::Full;
  return SlotState::NotBuyed;
}

// The value is stored before the event is raised, because UpdateSlot reads it back through
// slotState.
void GarageSlot::setSlotState(SlotState state) {
  Engine::Prefs::SetInt(PrefsPresets::GarageSlotStatePrefix + std::to_string(SlotNumber), static_cast<int>(state));
  SlotStateChanged.Raise();
}

void GarageSlot::UpdateSlotPrice(int price) {
  slotPrice = price;
  if (Engine::TextMesh* t = slotCostTextmesh.get()) t->SetText(TextFormatter::FormatCoins(price));
}

void GarageSlot::Start() {
  if (ViewOfRover* v = view.get()) v->gameObject().SetActive(false);
  UpdateSlot();
}

void GarageSlot::OnEnable() {
  UpdateSlot();
  subs_ += SlotStateChanged.Subscribe([this] { UpdateSlot(); });
  // Ties a button to a member function and keeps the subscription in subs_, so OnDisable drops
  // them together; an unset button is skipped.
  auto click = [this](const Engine::Ref<UI::SimpleBtn>& b, void (GarageSlot::*handler)()) {
    if (UI::SimpleBtn* button = b.get())
      subs_ += button->OnButtonClick.Subscribe([this, handler](Engine::Object*) { (this->*handler)(); });
  };
  click(BuyButton, &GarageSlot::onBuyButtonClick);
  click(SaveButton, &GarageSlot::onButtonSaveClick);
  click(LoadButton, &GarageSlot::onButtonLoadClick);
}

void GarageSlot::OnDisable() {
  subs_.clear();
  // The yes handler holds a bare pointer to this slot, so it must not stay on the shared box once
  // the slot is disabled.
  yesSub_.reset();
  if (YesNoMessageBox* box = questionBox()) box->onYesButtonClick.Clear();
}

void GarageSlot::UpdateSlot() {
  auto show = [](const Engine::Ref<UI::SimpleBtn>& b, bool on) {
    if (UI::SimpleBtn* button = b.get()) button->gameObject().SetActive(on);
  };
  switch (slotState()) {
    case SlotState::NotBuyed:
      show(BuyButton, true);
      show(SaveButton, false);
      show(LoadButton, false);
      if (ViewOfRover* v = view.get()) v->gameObject().SetActive(false);
      break;
    case SlotState::Empty:
      show(SaveButton, true);
      show(LoadButton, false);
      show(BuyButton, false);
      if (ViewOfRover* v = view.get()) v->gameObject().SetActive(false);
      break;
    case SlotState::Full: {
      show(SaveButton, true);
      show(LoadButton, true);
      show(BuyButton, false);
      if (!Engine::Prefs::HasKey(DesignKey())) {
        setSlotState(SlotState::Empty);  // shows the state again
        return;
      }
      if (ViewOfRover* v = view.get()) {
        v->gameObject().SetActive(true);
        // A design that cannot be read is logged and replaced by an empty list, so BuildView still
        // runs.
        std::string failure;
        auto rows = Engine::PrefsArray::TryGetStringArray(DesignKey(), &failure);
        if (!rows) {
          Engine::Log::Error("GarageSlot.UpdateSlot : " + DesignKey() + ": " + failure);
          rows = std::vector<std::string>{};
        }
        v->BuildView(*rows);
      }
      break;
    }
  }
}

YesNoMessageBox* GarageSlot::questionBox() const {
  GarageController* garage = GarageController::Instance();
  return garage ? garage->yesNoMessageBox.get() : nullptr;
}

void GarageSlot::onBuyButtonClick() {
  // The slot becomes Empty only in the success callback, which may come after this call has
  // returned; the reference is checked there in case the slot is gone by then.
  Engine::Ref<GarageSlot> self(this);
  CurrencyManager::TryBuy(
      CurrencyItem(slotPrice, CurrencyType::COINS), CurrencyManager::REASON_OF_CHANGE::buy_garage_slot, {},
      [self](std::any) {
        if (GarageSlot* s = self.get()) s->setSlotState(SlotState::Empty);
      },
      {});
}

void GarageSlot::ask(const char* messageKey, const char* headerKey, bool save) {
  YesNoMessageBox* box = questionBox();
  if (!box) return;
  using B = YesNoMessageBox::ButtonType;
  // The box is shared, so old handlers go first. Otherwise, after slot 1's save was declined, a
  // yes to slot 2's load would also overwrite the design in slot 1.
  box->onYesButtonClick.Clear();
  yesSub_ = box->onYesButtonClick.Subscribe([this, save] { save ? saveAction() : loadAction(); });
  // The answers are in the player's language, as the question is.
  box->ShowMessageBox(TextPresets::Get(messageKey), static_cast<int>(B::YesNo),
                      std::map<B, std::string>{{B::Yes, TextPresets::Get(TextPresets::YES)},
                                               {B::No, TextPresets::Get(TextPresets::NO)}},
                      TextPresets::Get(headerKey),
                      TextMeshConfigurator::TextSize::Per65, 570);
}

void GarageSlot::onButtonSaveClick() {
  ask(TextPresets::GARAGE_SLOT_SAVE_MESSAGE, TextPresets::GARAGE_SLOT_SAVE_HEADER, true);
}

void GarageSlot::onButtonLoadClick() {
  ask(TextPresets::GARAGE_SLOT_LOAD_Message, TextPresets::GARAGE_SLOT_LOAD_HEADER, false);
}

void GarageSlot::saveAction() {
  // The design is stored before the state turns Full: the event makes UpdateSlot look for the
  // design key, and a full slot without one is put back to Empty.
  CoreDataSaver::SaveConstructionZone(DesignKey());
  setSlotState(SlotState::Full);
  if (SplashController* registry = SplashController::Instance()) registry->CloseSplash(SplashNames::SplashGarage);
}

void GarageSlot::loadAction() {
  // The order matters: the grid is cleared, the stored design read, the model set up again, and
  // only then is the screen refreshed. Without a controller the design is still read, but the
  // model and screen steps are skipped.
  GameController* controller = GameController::Instance();
  if (controller) controller->clearConstructorZone();
  // A stored design that does not read leaves the cleared grid (the default cabin); the loader
  // says why.
  CoreDataLoader::LoadConstructionZone(DesignKey());
  RoverDataModel* model = controller ? controller->roverDataModel.get() : nullptr;
  if (model) {
    model->NullConstructionZone();
    model->RunFirstFrameSetUp();
    model->SetCabinPosition(model->cabinPositionI, model->cabinPositionJ);
  }
  if (BuildAreaUIView* screen = controller ? controller->buildAreaUIView.get() : nullptr) {
    screen->ShowModelGrid();
    screen->UpdateCenterOfMass();
  }
  if (SplashController* registry = SplashController::Instance()) registry->CloseSplash(SplashNames::SplashGarage);
}

// ---- SplashGarage ---------------------------------------------------------------------------------
void SplashGarage::OnEnable() {
  if (UI::SimpleBtn* b = closeButton.get())
    closeSub_ = b->OnButtonClick.Subscribe([this](Engine::Object*) { CloseSplash(); });
  // The banner waits until the ad started here reports CLOSE or ERROR, so a failed ad leads to the
  // banner too.
  ZQ::Sdk::showInter([](ZQ::AdState state) {
    if (state == ZQ::AdState::CLOSE || state == ZQ::AdState::ERROR) ZQ::Sdk::showBanner();
  });
}

void SplashGarage::OnDisable() {
  ZQ::Sdk::hideInter();
  ZQ::Sdk::hideBanner();
  closeSub_.reset();
}

// ---- SplashCarbonPartDlg ----------------------------------------------------------------------------
void SplashCarbonPartDlg::OnEnable() {
  if (EnableOpenAnimation)
    if (DOE::DOEOpeningClosing* anim = tweenManager()) anim->Open();
  // Set again on each opening, since the way to the full set switches it off.
  EnableColseAnimation = true;
  if (UI::SimpleBtn* b = btnClose.get())
    subs_ += b->OnButtonClick.Subscribe([this](Engine::Object*) { closeSelf(); });
  if (UI::SimpleBtn* b = btnSeeFullSet.get())
    subs_ += b->OnButtonClick.Subscribe([this](Engine::Object*) {
      // Switched off first, so the flag is already down while the dialog closes; the offer is
      // registered only after that.
      EnableColseAnimation = false;
      closeSelf();
      if (SplashController* registry = SplashController::Instance())
        registry->RegisterOpenedSplash(SplashNames::SplashCarbonPack);
    });
}

void SplashCarbonPartDlg::OnDisable() { subs_.clear(); }

void SplashCarbonPartDlg::closeSelf() {
  if (SplashController* registry = SplashController::Instance())
    registry->CloseSplash(SplashNames::SplashCarbonPartDlg);
  else
    gameObject().SetActive(false);
}

void SplashCarbonPartDlg::ResetSubWinOfPlanes() {
  if (SplashController* registry = SplashController::Instance())
    if (registry->GetSplash(SplashNames::SplashCarbonPack)) registry->CloseSplash(SplashNames::SplashCarbonPack);
}

}  // namespace DH
