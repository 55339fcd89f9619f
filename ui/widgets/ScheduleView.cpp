/*
 * Builds a grid of cells from a template and repaints it from a day number. Awake creates and
 * places the cells and links their clicks; UpdateShedule then numbers them and sets their states,
 * and a tap raises the number the cell holds at that moment. Before Awake there are no cells, so
 * UpdateShedule changes nothing.
 */
#include "ui/widgets/ScheduleView.h"

#include "ui/presets/Presets.h"

namespace DH::UI {

void ScheduleCell::setState(CellState value) {
  state_ = value;
  Engine::SpriteRenderer* mark = imageSprite.get();
  // A cell without a mark still keeps its state for State().
  if (!mark) return;
  switch (value) {
    case CellState::Hidden: mark->gameObject().SetActive(false); break;
    case CellState::Selected:
    case CellState::Complete:
      mark->SetSpriteId(static_cast<int>(value));
      mark->gameObject().SetActive(true);
      break;
    default: break;  // only kept
  }
}

void ScheduleCell::setCellIndex(int value) {
  // The index starts at -1, so a first number of 0 is still drawn; a repeated number skips the
  // text rebuild.
  if (value == cellIndex_) return;
  cellIndex_ = value;
  if (Engine::TextMesh* t = indexMesh.get()) {
    t->SetText(std::to_string(value));
    t->Commit();
  }
}

void ScheduleCell::SetContent(int number, CellState state) {
  setCellIndex(number);
  setState(state);
  if (Engine::SpriteRenderer* frame = currentCellSprite.get())
    frame->SetDimensions({number % 10 == 0 ? CELL_SIZE * 2 : CELL_SIZE, CELL_SIZE});
}

void ScheduleCell::OnDestroy() {
  BaseButton::OnDestroy();
  setState(CellState::Hidden);
  if (Engine::TextMesh* t = indexMesh.get()) t->SetColor(ColorPresets::SCHEDULE_CELL_FONT_COLOR);
}

void ScheduleViewController::Awake() {
  if (Engine::GameObject* m = materialContentObj.get()) m->SetActive(false);
  scheduleCells_.clear();
  if (!scheduleCellPref) return;
  for (int r = 0; r < rowCount; ++r) {
    std::vector<Engine::Ref<ScheduleCell>> row;
    for (int c = 0; c < columnCount; ++c) {
      Engine::GameObject* go = scheduleCellPref.build();
      ScheduleCell* cell = go ? go->GetComponent<ScheduleCell>() : nullptr;
      if (!cell) continue;
      // The handler holds bare pointers, so OnDestroy drops the subscriptions in clicks_.
      clicks_ += cell->OnButtonClick.Subscribe([this, cell](Engine::Object*) { ClickOnShedule.Raise(cell->CellIndex()); });
      if (Engine::Transform* parent = contentObj.get()) go->transform().SetParent(parent, false);
      // Neighbours overlap by one border: at a width of 1, column 2 lands at 0.93 * 2 - 5.64 =
      // -3.78.
      const float x = (cell->Width() - cell->Border()) * static_cast<float>(c) + CELL_OFFSET_OX;
      const float y = CELL_OFFSET_OY - (cell->Height() - cell->Border()) * static_cast<float>(r);
      go->transform().SetLocalPosition({x, y, 0});
      row.emplace_back(cell);
      if (Engine::Transform* index = go->transform().Find("Index"); index && textMeshRoot)
        index->SetParent(textMeshRoot.get(), true);
    }
    scheduleCells_.push_back(std::move(row));
  }
}

void ScheduleViewController::OnDestroy() { clicks_.clear(); }

void ScheduleViewController::UpdateShedule(int dayIndex, DailyState state, int startIndex) {
  int number = startIndex;
  for (auto& row : scheduleCells_)
    for (auto& ref : row) {
      ScheduleCell* cell = ref.get();
      // A cell that is gone still uses up its number, so the ones after it keep theirs.
      if (!cell) {
        ++number;
        continue;
      }
      ScheduleCell::CellState s = ScheduleCell::CellState::Hidden;
      // With dayIndex 3 and numbers from 1, cells 1 and 2 are Complete, 3 is Selected or, outside
      // Normal, Hidden, and 4 is Hidden.
      if (number < dayIndex) s = ScheduleCell::CellState::Complete;
      else if (number == dayIndex && state == DailyState::Normal) s = ScheduleCell::CellState::Selected;
      cell->setCellIndex(number);
      cell->setState(s);
      ++number;
    }
}

}  // namespace DH::UI
