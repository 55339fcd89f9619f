/*
 * Drives the trophy dialogs from the shared tables of CoreDataShop, with a trophy id as the value
 * handed between them. SplashTrophies fills its task list from an id, and its offer button passes
 * that id to SplashTrophiesComplete, which opens once the list has closed. That dialog pays
 * through CurrencyManager and provides the trophy when the purchase succeeds. SetContent must run
 * before the reward dialog is enabled, because OnEnable draws from the fields it leaves behind.
 * The widgets with buttons subscribe in OnEnable and let go in OnDisable, so reopening does not
 * stack handlers.
 */
#include "progression/trophies/TrophyDialogs.h"

#include <algorithm>

#include "economy/currency/CurrencyManager.h"
#include "platform/log.h"
#include "ui/text/TextFormatter.h"
#include "ui/text/TextPresets.h"

// --- a task line ---------------------------------------------------------------------------------
void ElementOfTrophies::setIsCompleted(bool value) {
  isCompletedCache = value;
  if (Engine::TextMesh* t = taskText.get()) t->SetColor(value ? taskIsCompletedColor : taskIsNotCompletedColor);
  if (Engine::SpriteRenderer* tick = complateIcon.get()) tick->gameObject().SetActive(value);
}

void ElementOfTrophies::SetContent(bool isCompleted, const std::string& text) {
  setIsCompleted(isCompleted);
  Engine::TextMesh* t = taskText.get();
  if (t) {
    t->SetText(text);
    t->Commit();
    const float one = t->GetEstimatedMeshBoundsForString("A").size.y;
    const float two = t->GetEstimatedMeshBoundsForString("A\nB").size.y;
    const float own = t->GetEstimatedMeshBoundsForString(text).size.y;
    // The slot is at least two lines high, so short tasks keep an even spacing. With a line height
    // of 0.3 and a two-line height of 0.6, a one-line text gets a slot of 0.6 and a three-line
    // text of 0.9 keeps its own height.
    heightOfText = std::max(own, two);
    if (Engine::SpriteRenderer* tick = complateIcon.get()) {
      Engine::Vector3 p = tick->transform().localPosition();
      // The line's origin is the lower edge of its slot, as SplashTrophies places it after
      // subtracting the height, so half the height centres the tick.
      tick->transform().SetLocalPosition({p.x, heightOfText * 0.5f, p.z});
    }
    // A one-line text sits one line up inside its two-line slot.
    Engine::Vector3 p = t->transform().localPosition();
    t->transform().SetLocalPosition({p.x, own < two ? one : 0.f, p.z});
  }
  transform().SetLocalScale(1.f);
  // SplashTrophies hides its whole pool before filling it; this call brings back just the lines
  // that have a task.
  gameObject().SetActive(true);
}

namespace DH {

// --- the task list -------------------------------------------------------------------------------
void SplashTrophies::Awake() {
  SplashBase::Awake();
  // Set again at run time, so a value given to the field before Awake does not last.
  spaceBetspaceBetweenElements = 0.2f;
  trophyID = -1;
}

void SplashTrophies::Start() {
  SplashBase::Start();
  gameObject().SetActive(false);
}

void SplashTrophies::OnEnable() {
  SplashBase::OnEnable();
  if (UI::SimpleBtn* b = closeButton.get()) buttons_ += b->OnButtonClick.Subscribe([this](Engine::Object*) { CloseSplash(); });
  if (UI::SimpleBtn* b = getItNowBtn.get()) {
    buttons_ += b->OnButtonClick.Subscribe([this](Engine::Object*) { getItNowBtnClick(); });
    b->SetText(TextPresets::Get(TextPresets::GET_IT_NOW), 0.65f);
  }
}

void SplashTrophies::OnDisable() {
  SplashBase::OnDisable();
  // Minus one means that no trophy is shown. Closing the dialog forgets the id, so whoever still
  // needs it must read it before the close.
  trophyID = -1;
  taskList.clear();
  if (ElementOfTrophies* e = elementPref.get()) e->gameObject().SetActive(true);
  for (auto& e : elements)
    if (ElementOfTrophies* line = e.get()) line->gameObject().SetActive(false);
  buttons_.clear();
}

// An unknown id, or one with an empty record, leaves the dialog as it was and only logs a warning.
void SplashTrophies::SetContent(int id) {
  auto it = CoreDataShop::AllTrophies().find(id);
  if (it == CoreDataShop::AllTrophies().end() || !it->second) {
    Engine::Log::Warning("SplashTrophies.SetContent : Splash trophies cannot set content by ID: " + std::to_string(id));
    return;
  }
  const TrophyData& trophy = *it->second;
  trophyID = id;
  if (ShadowTextMesh* t = titleText.get()) t->setText(TextPresets::Get(trophy.LocalizationCodeName));
  if (Engine::TextMesh* t = infoText.get()) {
    t->SetText(TextPresets::Get(trophy.LocalizationCodeAnnotation));
    t->Commit();
  }
  if (UI::SimpleBtn* b = getItNowBtn.get()) b->gameObject().SetActive(trophy.PurchaseType != CoreDataShop::PurchaseType::NONE);

  taskList = trophy.TaskList;
  ElementOfTrophies* pref = elementPref.get();
  // The pool of lines only grows: with two lines made and five tasks, three copies are added; with
  // five made and three tasks, none. If a copy cannot be made the loop stops, and the fill below
  // is bounded by the lines that exist.
  while (pref && elements.size() < taskList.size()) {
    Engine::GameObject* copy = elementTemplate ? Engine::Instantiate(elementTemplate) : nullptr;
    ElementOfTrophies* line = copy ? copy->GetComponent<ElementOfTrophies>() : nullptr;
    if (!line) break;
    copy->transform().SetParent(pref->transform().parent(), false);
    elements.emplace_back(line);
  }
  // Lines left from a longer task list would stay visible without this.
  for (auto& e : elements)
    if (ElementOfTrophies* line = e.get()) line->gameObject().SetActive(false);
  // Runs downwards from the top of the list, so it is zero or negative. Heights of 0.6 and 0.9
  // with a gap of 0.2 put the lines at -0.8 and -1.9, for a total length of 1.9. A task that is
  // skipped leaves the sum alone and therefore no hole.
  float sum = 0;
  for (std::size_t i = 0; i < taskList.size() && i < elements.size(); ++i) {
    auto task = CoreDataShop::AllTrophyTask().find(taskList[i]);
    if (task == CoreDataShop::AllTrophyTask().end() || !task->second) {
      Engine::Log::Warning("SplashTrophies.SetContent : Trophy tasks not contains task: " + TrophyTaskName(taskList[i]));
      continue;
    }
    ElementOfTrophies* line = elements[i].get();
    if (!line) continue;
    line->SetContent(task->second->State == BaseTrophyTask::TrophyTaskState::COMPLETE,
                     TextPresets::Get(task->second->LocalizationCodeDescription()));
    sum -= line->HeightOfText() + spaceBetspaceBetweenElements;
    line->transform().SetLocalPosition({0, sum, 0});
  }
  const float total = -sum;
  if (Engine::ScrollableArea* area = scroll.get()) {
    area->SetContentLength(total);
    // The masks cover what scrolls out of the view. For a unit-high mask centred on its origin, a
    // total of 1.9 and a visible length of 1.5 make the upper one span 0 to 1.9 and the lower one
    // -1.5 to -3.4, each as long as the whole list.
    if (Engine::Transform* top = maskTop.get()) {
      top->SetLocalScale(Engine::Vector3{1, total, 1});
      top->SetLocalPosition({0, total * 0.5f, top->localPosition().z});
    }
    if (Engine::Transform* bottom = maskBottom.get()) {
      bottom->SetLocalScale(Engine::Vector3{1, total, 1});
      bottom->SetLocalPosition({0, -(area->VisibleAreaLength() + total * 0.5f), bottom->localPosition().z});
    }
  }
  if (pref) pref->gameObject().SetActive(false);
}

void SplashTrophies::getItNowBtnClick() {
  if (trophyID >= 0) {
    if (SplashController* registry = SplashController::Instance())
      if (SplashTrophiesComplete* reward = registry->splashTrophiesComplete.get()) {
        // The reward dialog is filled before CloseSplash, since OnDisable resets trophyID.
        reward->SetContent(trophyID);
        Engine::Ref<SplashTrophiesComplete> target(reward);
        // The handler holds a Ref and looks it up again when it runs, so it does nothing if the
        // reward dialog is gone by then.
        OnClose = [target] {
          if (SplashTrophiesComplete* r = target.get()) r->OpenSplash();
        };
      }
  }
  CloseSplash();
}

// --- the reward dialog ---------------------------------------------------------------------------
void SplashTrophiesComplete::Awake() {
  SplashBase::Awake();
  gameObject().SetActive(false);
}

void SplashTrophiesComplete::SetContent(int id) {
  if (Engine::SpriteRenderer* s = trophiesSprite.get()) s->SetSprite(s->collection(), id);
  auto it = CoreDataShop::AllTrophies().find(id);
  if (it == CoreDataShop::AllTrophies().end() || !it->second) return;
  // Shared ownership keeps the record for completeReaction, which can run after this dialog has
  // closed.
  data = it->second;
  // Only a trophy that is not complete yet keeps its price; for the others NONE makes updateView
  // show the claimed form without a buy button.
  purchaseType = data->State() == TrophyData::TrophyState::NOT_COMPLETE ? data->PurchaseType : CoreDataShop::PurchaseType::NONE;
  if (ShadowTextMesh* t = titleText.get()) t->setText(TextPresets::Get(data->LocalizationCodeName));
  purchaseAnnotation = TextPresets::Get(data->LocalizationCodePurchaseAnnotation);
}

void SplashTrophiesComplete::OnEnable() {
  SplashBase::OnEnable();
  if (UI::SimpleBtn* b = buyBtn.get()) buy_ = b->OnButtonClick.Subscribe([this](Engine::Object*) { buyBtnClick(); });
  updateView();
}

// Both branches set the picture's place, the text and the button's visibility, because the same
// dialog is reused and may still show the other form.
void SplashTrophiesComplete::updateView() {
  Engine::SpriteRenderer* picture = trophiesSprite.get();
  Engine::TextMesh* annotation = annotationText.get();
  UI::SimpleBtn* buy = buyBtn.get();
  if (purchaseType != CoreDataShop::PurchaseType::NONE) {
    if (picture) picture->transform().SetLocalPosition(trophiesSpriteOffsetWithPurchases);
    if (annotation) annotation->SetText(purchaseAnnotation);
    if (buy) {
      buy->gameObject().SetActive(true);
      buy->SetText(TextFormatter::FormatCurrency(CoreDataShop::GetGameCurrencyByPurchaseType(purchaseType)), 0.65f);
    }
  } else {
    if (annotation) annotation->SetText(TextPresets::Get(TextPresets::Items_added_to_the_constructor));
    if (buy) buy->gameObject().SetActive(false);
    if (picture) picture->transform().SetLocalPosition(trophiesSpriteOffsetWithoutPurchases);
  }
  if (annotation) annotation->Commit();
}

void SplashTrophiesComplete::buyBtnClick() {
  if (purchaseType == CoreDataShop::PurchaseType::NONE) return;
  // The price is read before CloseSplash, as OnDisable sets purchaseType back to NONE. That reset
  // also makes a further click return at the check above.
  const CurrencyItem price = CoreDataShop::GetGameCurrencyByPurchaseType(purchaseType);
  CloseSplash();
  Engine::Ref<SplashTrophiesComplete> self(this);
  CurrencyManager::TryBuy(price, CurrencyManager::REASON_OF_CHANGE::provide_trophy, std::any(self),
                          [self](std::any) {
                            if (SplashTrophiesComplete* s = self.get()) s->completeReaction();
                          },
                          nullptr);
}

void SplashTrophiesComplete::completeReaction() {
  // OnDisable leaves data in place on purpose of this call, which comes after the dialog was
  // closed by buyBtnClick.
  if (data) CoreDataShop::TrophyProvide(data->ID);
}

void SplashTrophiesComplete::OnDisable() {
  SplashBase::OnDisable();
  buy_.reset();
  purchaseType = CoreDataShop::PurchaseType::NONE;
}

namespace UI {

// --- the task notification -------------------------------------------------------------------------
void TrophyTskNotification::Awake() {
  BaseWindow::Awake();
  gameObject().SetActive(false);
}

// Nothing here remembers earlier calls, so each call adds the task's XP again; call it once per
// completed task.
void TrophyTskNotification::ShowNotificationBox(const TrophyData& trophyData, const BaseTrophyTask& trophyTask) {
  auto set = [](const Engine::Ref<Engine::TextMesh>& mesh, const std::string& text) {
    if (Engine::TextMesh* m = mesh.get()) {
      m->SetText(text);
      m->Commit();
    }
  };
  set(messageTitle, TextPresets::Get(trophyData.LocalizationCodeName));
  set(messageText, TextPresets::GetFormat("\"{0}\"", trophyTask.LocalizationCodeDescription()));
  set(completedText, TextPresets::Get(TextPresets::TASK_COMPLETED));
  // The task's XP comes with its notification, not with its completion.
  ExperienceManager::AddExperience(trophyTask.Experience(), ExperienceManager::ReasonName(ExperienceManager::REASON_OF_CHANGE::trophy));
  OpenSplash();
}

// --- the developer widget -------------------------------------------------------------------------
void TrophyProvider::OnEnable() {
  // Loaded anew on each enable, because updateData removes entries from this list as it meets
  // them.
  trophiesId = TrophyData::IdsInPageOrder();
  buttons_.clear();
  if (SimpleBtn* b = idPrevButton.get()) buttons_ += b->OnButtonClick.Subscribe([this](Engine::Object*) { prev(); });
  if (SimpleBtn* b = idNextButton.get()) buttons_ += b->OnButtonClick.Subscribe([this](Engine::Object*) { next(); });
  if (SimpleBtn* b = provideButton.get()) buttons_ += b->OnButtonClick.Subscribe([this](Engine::Object*) { provide(); });
  updateData();
}

void TrophyProvider::OnDisable() { buttons_.clear(); }

// Settles on an open trophy at or after the current index and shows its name. Each pass either
// returns or removes one closed or unknown entry, so the loop ends at the latest with an empty
// list.
void TrophyProvider::updateData() {
  auto label = [this](const std::string& text) {
    if (Engine::TextMesh* t = trophyIDText.get()) {
      t->SetText(text);
      t->Commit();
    }
  };
  while (!trophiesId.empty()) {
    const int count = static_cast<int>(trophiesId.size());
    // Wraps in both directions, since % keeps the sign in C++: with five entries, -1 becomes 4 and
    // 5 becomes 0.
    currentTrophyIdIndex = ((currentTrophyIdIndex % count) + count) % count;
    const int id = trophiesId[static_cast<std::size_t>(currentTrophyIdIndex)];
    auto it = CoreDataShop::AllTrophies().find(id);
    const bool open = it != CoreDataShop::AllTrophies().end() && it->second &&
                      it->second->State() != TrophyData::TrophyState::COMPLETE &&
                      it->second->State() != TrophyData::TrophyState::EMPTY;
    if (open) {
      currentTrophyID = it->second->Name;
      label(currentTrophyID.empty() ? "[Nothing]" : currentTrophyID);
      return;
    }
    // The index now names the entry that followed; if the last one was removed, the wrap on the
    // next pass leads to the first.
    trophiesId.erase(trophiesId.begin() + currentTrophyIdIndex);
  }
  currentTrophyIdIndex = 0;
  currentTrophyID.clear();
  label("[Nothing]");
}

void TrophyProvider::prev() {
  --currentTrophyIdIndex;
  updateData();
}

void TrophyProvider::next() {
  ++currentTrophyIdIndex;
  updateData();
}

void TrophyProvider::provide() {
  if (trophiesId.empty()) return;
  // The index is in range here because OnEnable, prev and next each end in updateData, which wraps
  // it.
  auto it = CoreDataShop::AllTrophies().find(trophiesId[static_cast<std::size_t>(currentTrophyIdIndex)]);
  if (it != CoreDataShop::AllTrophies().end() && it->second) {
    it->second->SetState(TrophyData::TrophyState::COMPLETE);
    it->second->GetAllPartsAndEquips();
  }
  // The trophy just given away is dropped from the list once its state reads COMPLETE, and the
  // next open one is shown.
  updateData();
}

}  // namespace UI
}  // namespace DH
