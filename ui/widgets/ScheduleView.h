#pragma once
// A calendar of daily challenges: a grid of numbered day cells, the days before the current one
// marked complete, the current one marked selected while the daily state is normal, later days
// blank; a tap on a cell reports its number. Whoever shows it gives it the day state.
#include <vector>

#include "platform/events.h"
#include "platform/object.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "ui/widgets/Buttons.h"

namespace DH::UI {

class ScheduleCell : public BaseButton {
 public:
  static constexpr float CELL_SIZE = 54;
  // The values of the visible states are the sprite ids of their marks.
  enum class CellState : int { Hidden = 0, Selected = 28, Complete = 29 };

  Engine::Ref<Engine::SpriteRenderer> currentCellSprite;  // the frame
  Engine::Ref<Engine::SpriteRenderer> imageSprite;        // the mark
  Engine::Ref<Engine::TextMesh> indexMesh;                // the day number

  float Border() const override { return 0.07f; }
  CellState State() const { return state_; }
  void setState(CellState value);
  int CellIndex() const { return cellIndex_; }
  void setCellIndex(int value);
  // The number and the state; a round number (0 included) takes a double-width frame.
  void SetContent(int number, CellState state);

 protected:
  void OnDestroy() override;
  void onBtnDown(const Engine::TouchInfo&) override {}
  void onBtnClick(const Engine::TouchInfo&) override { sendOnButtonClickEvent(this); }

 private:
  CellState state_ = CellState::Hidden;
  int cellIndex_ = -1;
};

class ScheduleViewController : public Engine::Component {
 public:
  static constexpr float CELL_OFFSET_OX = -5.64f;
  static constexpr float CELL_OFFSET_OY = 2.54f;
  enum class DailyState : int { Normal = 0, NotAwalible = 1, NotLoaded = 2 };

  int rowCount = 0, columnCount = 0;
  Engine::Template scheduleCellPref;
  Engine::Ref<Engine::Transform> contentObj;
  Engine::Ref<Engine::GameObject> materialContentObj;
  Engine::Ref<Engine::Transform> textMeshRoot;
  Engine::Event<int> ClickOnShedule;

  int RowCount() const { return rowCount; }
  int ColumnCount() const { return columnCount; }
  const std::vector<std::vector<Engine::Ref<ScheduleCell>>>& ScheduleCells() const { return scheduleCells_; }
  // Numbers from `startIndex`, row by row: below `dayIndex` complete, `dayIndex` selected while
  // the state is normal, the rest blank.
  void UpdateShedule(int dayIndex, DailyState state, int startIndex);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::vector<std::vector<Engine::Ref<ScheduleCell>>> scheduleCells_;
  Engine::SubscriptionSet clicks_;
};

}  // namespace DH::UI
