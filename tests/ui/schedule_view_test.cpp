// The calendar widget of daily challenges: its grid of day cells laid out from the cell template,
// the marks of the days before, on and after the current day, the double-width cell of a round
// number, and the number a tapped cell reports. No screen of the game places it yet, so the test
// gives it its cell template as a scene would.
#include <gtest/gtest.h>

#include "content/scenes/Scenes.h"
#include "platform/text.h"
#include "tests/support/GameFixture.h"
#include "ui/widgets/ScheduleView.h"

namespace DH::Testing {
namespace {

using UI::ScheduleCell;
using UI::ScheduleViewController;
using CellState = ScheduleCell::CellState;

// Builds a calendar grid from a hand-made cell template and checks its layout, cell states, widths
// and click events. Grid wires the controller to its containers and to a template that calls Cell,
// then runs one frame, after which the tests read the cells. From there a test drives the whole
// grid through UpdateShedule or one cell through SetContent, and reads back sprites, text and
// active flags. A click raised on a cell comes out of the controller's ClickOnShedule as that
// cell's number.
class ScheduleView : public GameTest {
 protected:
  static Engine::GameObject* Cell() {
    Engine::GameObject* go = Engine::CreateGameObject("Cell");
    // The width checks below count on this 54 by 54 size: a single cell stays at 54 and a double
    // one becomes 108.
    auto* frame = Content::MakeSprite("Frame", &go->transform(), "tooltip_back", {0, 0, 0.1f}, Engine::Color{}, {54, 54});
    auto* mark = Content::MakeSprite("Mark", &go->transform(), "white_box", {0, 0, 0});
    Engine::TextMesh* index = Content::MakeText("Index", &go->transform(), "", {0, 0, -0.1f}, 0.5f);
    go->AddComponent<Engine::UICollider>();
    auto* cell = go->AddComponent<ScheduleCell>();
    cell->btnFirstSpriteInspector = Engine::Ref(frame);
    cell->currentCellSprite = Engine::Ref(frame);
    cell->imageSprite = Engine::Ref(mark);
    cell->indexMesh = Engine::Ref(index);
    return go;
  }
  ScheduleViewController* Grid(int rows, int columns) {
    // The counts, the template and the containers are all set before EndBuild, so the controller
    // has them by the time the frame below runs.
    rt().BeginBuild();
    Engine::GameObject* root = Engine::CreateGameObject("Schedule");
    Engine::GameObject* content = Engine::CreateGameObject("Content", &root->transform());
    Engine::GameObject* numbers = Engine::CreateGameObject("Numbers", &root->transform());
    Engine::GameObject* material = Engine::CreateGameObject("Material", &root->transform());
    auto* grid = root->AddComponent<ScheduleViewController>();
    grid->rowCount = rows;
    grid->columnCount = columns;
    grid->scheduleCellPref = Engine::Template{"Cell", [] { return Cell(); }};
    grid->contentObj = Engine::Ref(&content->transform());
    grid->textMeshRoot = Engine::Ref(&numbers->transform());
    grid->materialContentObj = Engine::Ref(material);
    rt().EndBuild();
    rt().RunFrames(1, 1.f / 60);
    return grid;
  }
};

TEST_F(ScheduleView, DaysBeforeAreCompleteTheCurrentOneSelectedWhenNormalAndTheRestBlank) {
  ScheduleViewController* grid = Grid(3, 10);
  ASSERT_EQ(grid->ScheduleCells().size(), 3u);
  for (const auto& row : grid->ScheduleCells()) ASSERT_EQ(row.size(), 10u);
  ScheduleCell* first = grid->ScheduleCells()[0][0].get();
  // The diagonal neighbour differs from the first cell by one column and one row, so it alone
  // shows both steps.
  ScheduleCell* next = grid->ScheduleCells()[1][1].get();
  // Cells are spaced by their size less the border, so neighbours share a border instead of
  // doubling it.
  const float w = first->Width() - first->Border(), h = first->Height() - first->Border();
  EXPECT_NEAR(first->transform().localPosition().x, ScheduleViewController::CELL_OFFSET_OX, 1e-4);
  EXPECT_NEAR(next->transform().localPosition().x, ScheduleViewController::CELL_OFFSET_OX + w, 1e-4);
  EXPECT_NEAR(next->transform().localPosition().y, ScheduleViewController::CELL_OFFSET_OY - h, 1e-4);
  EXPECT_FALSE(grid->materialContentObj->activeSelf());
  EXPECT_EQ(first->indexMesh->transform().parent(), grid->textMeshRoot.get()) << "the numbers are drawn together";

  // Only the mark of the current day depends on the loading state; the days before and after look
  // the same in all three cases.
  struct Case {
    ScheduleViewController::DailyState state;
    CellState today;
  } cases[] = {{ScheduleViewController::DailyState::Normal, CellState::Selected},
               {ScheduleViewController::DailyState::NotLoaded, CellState::Hidden},
               {ScheduleViewController::DailyState::NotAwalible, CellState::Hidden}};
  // One grid serves all the cases, so each update must also undo the last: cell 12 goes from
  // Selected to Hidden in the second case.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.state));
    // Day 12 is the current one and numbering starts at 1, so with ten columns it falls on the
    // second cell of the second row.
    grid->UpdateShedule(12, c.state, 1);
    int number = 1;
    for (const auto& row : grid->ScheduleCells())
      for (const auto& ref : row) {
        ScheduleCell* cell = ref.get();
        EXPECT_EQ(cell->CellIndex(), number);
        EXPECT_EQ(cell->indexMesh->text(), std::to_string(number));
        const CellState want = number < 12 ? CellState::Complete : number == 12 ? c.today : CellState::Hidden;
        EXPECT_EQ(cell->State(), want) << number;
        EXPECT_EQ(cell->imageSprite->gameObject().activeSelf(), want != CellState::Hidden) << number;
        // The sprite id is the numeric value of the state, so renumbering CellState changes the
        // pictures. A hidden cell has its mark switched off, and its sprite is not checked.
        if (want != CellState::Hidden) {
          EXPECT_EQ(cell->imageSprite->spriteId(), static_cast<int>(want));
        }
        // The grid holds 10, 20 and 30, yet these stay at 54: the double width comes from
        // SetContent, not from UpdateShedule.
        EXPECT_EQ(cell->currentCellSprite->dimensions().x, 54) << "an update leaves the frames as they are";
        ++number;
      }
  }
}

TEST_F(ScheduleView, ARoundNumberTakesADoubleCellAndATappedCellReportsItsNumber) {
  ScheduleViewController* grid = Grid(1, 3);
  ScheduleCell* cell = grid->ScheduleCells()[0][1].get();
  struct Case {
    int number;
    float width;
  } cases[] = {{20, 108}, {21, 54}, {0, 108}, {7, 54}};
  for (const Case& c : cases) {
    cell->SetContent(c.number, CellState::Complete);
    EXPECT_EQ(cell->currentCellSprite->dimensions().x, c.width) << c.number;
    EXPECT_EQ(cell->currentCellSprite->dimensions().y, 54);
  }
  // The same number again leaves the text alone.
  cell->indexMesh->SetText("kept");
  // The last case above left 7 in this cell, which is what makes this a repeat; reordering the
  // table would break the check.
  cell->setCellIndex(7);
  EXPECT_EQ(cell->indexMesh->text(), "kept");

  std::vector<int> clicks;
  auto sub = grid->ClickOnShedule.Subscribe([&](int n) { clicks.push_back(n); });
  // Numbering from 4 gives the three cells 4, 5 and 6, so the cell at index 2 must report 6: its
  // number, not its place in the row.
  grid->UpdateShedule(5, ScheduleViewController::DailyState::Normal, 4);
  // The event is raised directly with the cell as its argument, so no touch input or collider
  // takes part.
  grid->ScheduleCells()[0][2]->OnButtonClick.Raise(grid->ScheduleCells()[0][2].get());
  EXPECT_EQ(clicks, std::vector<int>{6});
}

}  // namespace
}  // namespace DH::Testing
