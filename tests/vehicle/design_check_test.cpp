// Designs from outside: the check that makes any design safe for the grid, the starter rover of
// a new player, and stored designs laid back on the grid.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "gameplay/controller/GameController.h"
#include "gameplay/modes/GameMode.h"
#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataSaver.h"
#include "platform/prefs.h"
#include "vehicle/model/RoverDesignCheck.h"
#include "VehicleFixture.h"

namespace DH::Testing {
namespace {

using Zone = CoreData::CarConstructor::Zone;
using Info = CoreData::CarConstructor::PartShortInfo;

// A sound base design for the tests to damage. A new Zone has no records in its cells, so each one
// first gets an explicit None. Rows count upwards: the cabin takes (2,4) and (2,5), and the Locked
// pair on row 3 marks the cells above it as covered.
Zone EmptyWithCabin() {
  Zone z;
  for (auto& row : z)
    for (auto& c : row) c = Info(PT::None, 0);
  z[2][4] = z[2][5] = Info(PT::cabin, 0);
  z[3][4] = z[3][5] = Info(PT::Locked, 0);
  return z;
}

class DesignCheckTest : public VehicleTest {
 protected:
  // Shapes come from the templates registered in pm, so this works only after SetUp has created
  // it. A type without a template has no shape here and is not placeable.
  RoverDesignCheck::ShapeLookup shapes() const { return RoverDesignCheck::ShapesOf(*pm); }

  // Every grid invariant a builder relies on.
  void ExpectSound(RoverDataModel* m) {
    int cabins = 0;
    // Both maps are filled by the first pass over the grid and judged afterwards: how many child
    // lists name a cell, and how many parts of a type stand on the grid.
    std::map<PartSlot*, int> inLists;
    std::map<PT, int> anchors;
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 10; ++j) {
        PartSlot* s = m->GetPartSlot(i, j);
        // A failed ASSERT leaves only this helper, not the test that called it. A caller that must
        // stop has to ask HasFatalFailure itself.
        ASSERT_TRUE(s);
        ASSERT_EQ(s->PosI, i);
        ASSERT_EQ(s->PosJ, j);
        PT t = s->CurrentPartType();
        if (t == PT::cabin) ++cabins;
        // The cabin is left out because it fills two cells with its own type, so it would count as
        // two parts. It has its own check below.
        if (s->HoldsPart() && t != PT::cabin) ++anchors[t];
        for (PartSlot* c : s->allChildSlots) {
          ++inLists[c];
          EXPECT_EQ(c->CurrentPartType(), PT::Locked);
        }
        // The offsets name only the extra cells of a part, not the one it is anchored in, so their
        // number must equal that of the child slots. Single-cell parts have no offsets and skip
        // this.
        if (const auto* cells = m->MatrixOffsets(t); s->HoldsPart() && cells && !cells->empty()) {
          EXPECT_EQ(s->allChildSlots.size(), cells->size()) << CoreDataShop::PartTypeName(t);
          for (const auto& off : *cells) {
            // Offsets are stored unturned; X is the column and Y the row. A tank_bigfoot at (0,3)
            // turned by 90 has its offset (row 0, column 1) become (1,0), so its child must be
            // (1,3).
            auto turned = off.GetCellByRotation(s->GetRotatePosition());
            PartSlot* k = m->GetPartSlot(i + turned.Yoffset, j + turned.Xoffset);
            EXPECT_TRUE(k && std::find(s->allChildSlots.begin(), s->allChildSlots.end(), k) != s->allChildSlots.end());
          }
        }
      }
    EXPECT_EQ(cabins, 2);
    // The cabin slot has to be the left of the two cabin cells, since the right one is looked up
    // at PosJ + 1.
    PartSlot* cab = m->GetCabinSlot();
    ASSERT_TRUE(cab);
    EXPECT_EQ(cab->CurrentPartType(), PT::cabin);
    EXPECT_EQ(m->GetPartSlot(cab->PosI, cab->PosJ + 1)->CurrentPartType(), PT::cabin);
    for (auto [cell, n] : inLists) EXPECT_EQ(n, 1);  // a cell is in at most one child list
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 10; ++j) {
        PartSlot* s = m->GetPartSlot(i, j);
        // A Locked cell needs an owner: either a part lists it as a child, or it is above the
        // cabin, which for a cabin at (2,4) means (3,4) and (3,5). This needs a second pass,
        // because inLists is complete only after the first.
        bool cabinTop = i == cab->PosI + 1 && (j == cab->PosJ || j == cab->PosJ + 1);
        if (s->CurrentPartType() == PT::Locked) {
          EXPECT_TRUE(cabinTop || inLists.count(s)) << i << "," << j;
        }
      }
    // Only types found on the grid are compared here, so a count left over for a type that no
    // longer stands anywhere goes unnoticed by this loop.
    for (auto [type, n] : anchors) EXPECT_EQ(m->GetCountOfUsedPart(type), n) << CoreDataShop::PartTypeName(type);
  }
};

TEST_F(DesignCheckTest, RotationsBecomeWholeQuarterTurns) {
  // Angles are wrapped into one turn and then cut down to the quarter below, not rounded: 89.99
  // gives 0, 450 gives 90 and -90 gives 270. Values that are not finite, or far too large to wrap
  // usefully, give 0.
  const std::pair<float, float> cases[] = {{0, 0},     {90, 90},  {90.5f, 90}, {89.99f, 0}, {45, 0},
                                           {450, 90},  {-90, 270}, {720, 0},   {1e30f, 0},  {NAN, 0},
                                           {INFINITY, 0}};
  for (auto [in, out] : cases) EXPECT_EQ(RoverDesignCheck::NormalizeRotation(in), out) << in;
}

TEST_F(DesignCheckTest, FootprintsTurnWithTheRule) {
  auto s = shapes();
  using Cells = std::vector<std::pair<int, int>>;  // (row, column)
  // The anchor comes first in the list and the order is compared too. Each quarter turn moves the
  // second cell from right to up, left and down, with rows counting upwards.
  EXPECT_EQ(RoverDesignCheck::Footprint(PT::tank_bigfoot, 0, s), (Cells{{0, 0}, {0, 1}}));
  EXPECT_EQ(RoverDesignCheck::Footprint(PT::tank_bigfoot, 90, s), (Cells{{0, 0}, {1, 0}}));
  EXPECT_EQ(RoverDesignCheck::Footprint(PT::tank_bigfoot, 180, s), (Cells{{0, 0}, {0, -1}}));
  EXPECT_EQ(RoverDesignCheck::Footprint(PT::tank_bigfoot, 270, s), (Cells{{0, 0}, {-1, 0}}));
  EXPECT_EQ(RoverDesignCheck::Footprint(PT::box_base, 90, s), (Cells{{0, 0}}));
  RoverDesignCheck::Occupancy taken{};
  // The monster wheel reaches one row up and one column right. From (3,8) it ends exactly at the
  // corner (4,9); from (4,8) it would need row 5, and turned by 180 at (0,0) it would need row and
  // column -1.
  EXPECT_TRUE(RoverDesignCheck::FootprintFits(taken, 3, 8, PT::wheel_monster, 0, s));
  EXPECT_FALSE(RoverDesignCheck::FootprintFits(taken, 4, 8, PT::wheel_monster, 0, s));
  EXPECT_FALSE(RoverDesignCheck::FootprintFits(taken, 0, 0, PT::wheel_monster, 180, s));
  // One taken cell under any part of the shape is enough to refuse it, even though the anchor
  // (3,8) is still free.
  taken[3][9] = true;
  EXPECT_FALSE(RoverDesignCheck::FootprintFits(taken, 3, 8, PT::wheel_monster, 0, s));
  // The type is passed as a plain int, so a stored number can be tested before it is used as a
  // PartType.
  EXPECT_FALSE(RoverDesignCheck::IsPlaceableType(999, s));
  EXPECT_FALSE(RoverDesignCheck::IsPlaceableType(static_cast<int>(PT::L0_TEST), s));
  EXPECT_TRUE(RoverDesignCheck::IsPlaceableType(static_cast<int>(PT::cabin), s));
}

// One row of the repair table: make damages a sound design, and expect looks at the cells after
// the repair.
struct BadDesign {
  const char* what;
  std::function<void(Zone&)> make;
  std::function<void(const Zone&)> expect;
};

TEST_F(DesignCheckTest, BadDesignsAreRepaired) {
  // Reads the record without testing that there is one, so it relies on the repair having given
  // every cell a record.
  auto type = [](const Zone& z, int i, int j) { return z[i][j]->ObjectType; };
  const BadDesign cases[] = {
      {"unknown type", [](Zone& z) { z[0][0] = Info(static_cast<PT>(999), 0); },
       [&](const Zone& z) { EXPECT_EQ(type(z, 0, 0), PT::None); }},
      {"part without a template", [](Zone& z) { z[0][0] = Info(PT::L0_TEST, 0); },
       [&](const Zone& z) { EXPECT_EQ(type(z, 0, 0), PT::None); }},
      {"bad rotation", [](Zone& z) { z[1][1] = Info(PT::box_base, 135); },
       [&](const Zone& z) { EXPECT_EQ(z[1][1]->RotatePosition, 90); }},
      {"shape leaves the grid", [](Zone& z) { z[0][9] = Info(PT::tank_bigfoot, 0); },
       [&](const Zone& z) { EXPECT_EQ(type(z, 0, 9), PT::None); }},
      {"shape leaves the grid downwards", [](Zone& z) { z[0][0] = Info(PT::tank_bigfoot, 270); },
       [&](const Zone& z) { EXPECT_EQ(type(z, 0, 0), PT::None); }},
      {"overlapping multi-cell parts",
       [](Zone& z) {
         // The tank covers (0,1), the very cell the wheel is anchored in. The part in the earlier
         // cell wins, and its Locked mark replaces the wheel.
         z[0][0] = Info(PT::tank_bigfoot, 0);
         z[0][1] = Info(PT::wheel_monster, 0);
       },
       [&](const Zone& z) {
         EXPECT_EQ(type(z, 0, 0), PT::tank_bigfoot);
         EXPECT_EQ(type(z, 0, 1), PT::Locked);
         EXPECT_EQ(type(z, 1, 1), PT::None);  // the monster wheel was dropped whole
       }},
      {"shape over the cabin", [](Zone& z) { z[1][4] = Info(PT::wheel_monster, 0); },
       [&](const Zone& z) {
         // The wheel stands in an earlier row than the cabin and still loses: the cabin takes
         // precedence over the order of cells.
         EXPECT_EQ(type(z, 1, 4), PT::None);
         EXPECT_EQ(type(z, 2, 4), PT::cabin);
       }},
      {"missing covered cell marks",
       [](Zone& z) { z[0][0] = Info(PT::wheel_monster, 0); },
       [&](const Zone& z) {
         // The design held only the anchor, so the Locked marks must be derived from the shape and
         // not taken from the input.
         EXPECT_EQ(type(z, 1, 1), PT::Locked);
         EXPECT_EQ(type(z, 0, 1), PT::Locked);
       }},
      {"stray covered cell", [](Zone& z) { z[4][9] = Info(PT::Locked, 90); },
       [&](const Zone& z) { EXPECT_EQ(type(z, 4, 9), PT::None); }},
      {"no cabin",
       [](Zone& z) {
         z[2][4] = z[2][5] = z[3][4] = z[3][5] = Info(PT::None, 0);
         // The box sits where the default cabin belongs, so putting the cabin back has to displace
         // it.
         z[2][4] = Info(PT::box_base, 0);
       },
       [&](const Zone& z) {
         EXPECT_EQ(type(z, 2, 4), PT::cabin);
         EXPECT_EQ(type(z, 3, 5), PT::Locked);
       }},
      {"second cabin", [](Zone& z) { z[3][0] = z[3][1] = Info(PT::cabin, 0); },
       [&](const Zone& z) {
         EXPECT_EQ(type(z, 3, 0), PT::None);
         EXPECT_EQ(type(z, 2, 4), PT::cabin);
       }},
      {"half a cabin at the edge",
       [](Zone& z) {
         z[2][4] = z[2][5] = z[3][4] = z[3][5] = Info(PT::None, 0);
         // A cabin at (4,9) would need column 10 and row 5. It does not count as a cabin, and the
         // default place is used instead.
         z[4][9] = Info(PT::cabin, 0);
       },
       [&](const Zone& z) {
         EXPECT_EQ(type(z, 4, 9), PT::None);
         EXPECT_EQ(type(z, 2, 4), PT::cabin);
       }},
      {"missing records", [](Zone& z) { z[0][3].reset(); },
       [&](const Zone& z) { EXPECT_EQ(type(z, 0, 3), PT::None); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Zone z = EmptyWithCabin();
    c.make(z);
    // The repair works on z in place and returns what it found. A missing record may be mended
    // without being reported, hence the exception below.
    auto issues = RoverDesignCheck::Sanitize(z, shapes());
    if (std::string(c.what) != "missing records") {
      EXPECT_FALSE(issues.empty());
    }
    c.expect(z);
    // A repaired design must pass the check with the same shapes, or the two would disagree on
    // what is valid.
    EXPECT_TRUE(RoverDesignCheck::IsValid(z, shapes()));
  }
}

TEST_F(DesignCheckTest, PartsBeyondTheOwnedCountAreDropped) {
  Zone z = EmptyWithCabin();
  // With two wheels owned, the cells are served from left to right: columns 0 and 2 keep theirs
  // and column 7 loses its wheel.
  for (int j : {0, 2, 7}) z[1][j] = Info(PT::wheel_base, 0);
  RoverDesignCheck::CountLookup owned = [](PT t) { return t == PT::wheel_base ? 2 : 0; };
  EXPECT_FALSE(RoverDesignCheck::IsValid(z, shapes(), owned));
  RoverDesignCheck::Sanitize(z, shapes(), owned);
  EXPECT_EQ(z[1][0]->ObjectType, PT::wheel_base);
  EXPECT_EQ(z[1][2]->ObjectType, PT::wheel_base);
  EXPECT_EQ(z[1][7]->ObjectType, PT::None);
}

TEST_F(DesignCheckTest, TheStarterRoverIsSoundAndConnected) {
  CoreData::setGameMode(&CoreData::GameModes::Normal());
  CoreDataLoader::loadUserParts();  // a new player: the default parts
  // Built by hand because MakeModel would create the cells and the cabin itself, while here the
  // first frame has to do it.
  auto* go = Engine::CreateGameObject("RoverDataModel");
  auto* m = go->AddComponent<RoverDataModel>();
  m->partManager = Engine::Ref(pm);
  rt().RunFrames(1);  // the first frame fills the grid

  EXPECT_EQ(Engine::Prefs::GetInt("FirstRover", 0), 1);
  EXPECT_EQ(At(m, 2, 6), PT::box_base);
  EXPECT_EQ(At(m, 2, 3), PT::battery_base);
  EXPECT_EQ(At(m, 1, 6), PT::wheel_base);
  EXPECT_EQ(At(m, 1, 3), PT::wheel_base);
  ExpectSound(m);
  for (auto [i, j] : {std::pair{2, 6}, {2, 3}, {1, 6}, {1, 3}})
    EXPECT_TRUE(m->FindCabin(m->GetPartSlot(i, j))) << i << "," << j;
  for (PT t : {PT::box_base, PT::battery_base, PT::wheel_base})
    EXPECT_LE(m->GetCountOfUsedPart(t), GamePartData::GetCountOfPart(t));
  // Box 1.0, battery 1.2 and two wheels of 0.8 make 3.8; the cabin adds nothing to this sum.
  EXPECT_FLOAT_EQ(m->RoverMass(), 1.0f + 1.2f + 2 * 0.8f);
  RoverDesignCheck::CountLookup owned = [](PT t) { return GamePartData::GetCountOfPart(t); };
  EXPECT_TRUE(RoverDesignCheck::IsValid(CoreData::CarConstructor::ConstructionZone(), shapes(), owned));
  EXPECT_TRUE(RoverDesignCheck::IsValid(CoreData::CarConstructor::ConstructionZone(), PartContent::ShapeLookup(), owned));

  // The stored design comes back the same in the next race scene.
  auto stored = CoreData::CarConstructor::ConstructionZone();
  auto* m2 = Engine::CreateGameObject("RoverDataModel2")->AddComponent<RoverDataModel>();
  m2->partManager = Engine::Ref(pm);
  // Leaves m2 as the only enabled model for the frame in which it lays the stored design.
  m->SetEnabled(false);
  rt().RunFrames(1);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 10; ++j) {
      EXPECT_EQ(At(m2, i, j), stored[i][j]->ObjectType);
      EXPECT_EQ(Rot(m2, i, j), stored[i][j]->RotatePosition);
    }
  EXPECT_FLOAT_EQ(m2->RoverMass(), m->RoverMass());
}

TEST_F(DesignCheckTest, TheSceneSetUpFillsTheGridOnTheFirstFrame) {
  CoreData::setGameMode(&CoreData::GameModes::Normal());
  Engine::Prefs::SetInt("FirstRover", 1);  // a returning player with a clear design
  RoverDataModel* m = PartContent::AddVehicleToScene();
  ASSERT_TRUE(GameController::Instance());
  EXPECT_EQ(GameController::Instance()->roverDataModel, m);
  EXPECT_EQ(GameController::Instance()->partManager, m->partManager);
  rt().RunFrames(1);
  ExpectSound(m);
  EXPECT_EQ(At(m, 2, 6), PT::None);  // no first rover this time
  // The position is given as (row, column), not as x and y on the screen.
  EXPECT_EQ(m->GetCabinPosition(), (Engine::Vector2{2, 4}));
}

TEST_F(DesignCheckTest, AStoredDesignWithMorePartsThanOwnedIsKeptWhole) {
  CoreData::setGameMode(&CoreData::GameModes::Normal());
  CoreDataLoader::loadUserParts();
  // The owned count limits a design only when a check is given it. Laying a stored design must not
  // trim it, or a player would lose parts of a saved rover.
  GamePartData::UserParts()[PT::wheel_base] = 2;  // the design below uses three
  Zone z = EmptyWithCabin();
  for (int j : {1, 4, 7}) z[1][j] = Info(PT::wheel_base, 0);
  z[2][3] = Info(PT::box_base, 0);
  CoreData::CarConstructor::ConstructionZone() = z;
  CoreData::CarConstructor::setPreloadedRoverZoneIsClear(false);
  CoreDataSaver::SaveConstructionZone();

  RoverDataModel* m = MakeModel(false);
  rt().RunFrames(1);  // the planet mode lays the stored design
  for (int j : {1, 4, 7}) EXPECT_EQ(At(m, 1, j), PT::wheel_base) << "column " << j;
  EXPECT_EQ(At(m, 2, 3), PT::box_base);
  EXPECT_EQ(m->GetCountOfUsedPart(PT::wheel_base), 3);
  EXPECT_FLOAT_EQ(m->RoverMass(), 3 * 0.8f + 1.0f);
  // Nothing of it is lost in what is kept and stored.
  for (int j : {1, 4, 7}) EXPECT_EQ(CoreData::CarConstructor::ConstructionZone()[1][j]->ObjectType, PT::wheel_base);
  CoreDataSaver::SaveConstructionZone();
  RestartGame();  // the next start reads the stored design
  CoreDataLoader::LoadConstructionZone();
  for (int j : {1, 4, 7}) EXPECT_EQ(CoreData::CarConstructor::ConstructionZone()[1][j]->ObjectType, PT::wheel_base);
}

TEST_F(DesignCheckTest, AnyDesignTextLandsInsideTheGrid) {
  CoreData::setGameMode(&CoreData::GameModes::Normal());
  PartContent::FillCatalogue();
  for (auto& [type, data] : CoreDataShop::AllParts()) GamePartData::UserParts()[type] = 3;
  // The fixed seed gives the same sequence of numbers on every run, so the round named in a
  // failure can be repeated.
  std::mt19937 rng(20261227);
  // Repeated entries are drawn more often. The real kinds are added below, so sound parts and
  // nonsense end up side by side in one design.
  std::vector<int> values{0, 0, 0, 0, -1, -1, 49, 999, -7, static_cast<int>(PT::L0_TEST)};
  for (const auto& k : PartContent::Kinds()) values.push_back(static_cast<int>(k.type));
  const float rotations[] = {0, 90, 180, 270, 45, -90, 360, 1e9f, NAN, 90.5f};
  for (int round = 0; round < 150; ++round) {
    SCOPED_TRACE(round);
    Zone z;
    for (auto& row : z)
      for (auto& c : row) {
        if (rng() % 10 == 0) continue;  // no record
        c = Info(static_cast<PT>(values[rng() % values.size()]), rotations[rng() % std::size(rotations)]);
      }
    auto* m = MakeModel(false);
    m->ApplyDesign(z, true);
    // ExpectSound reads the child lists, so they have to be rebuilt from the laid cells first.
    m->RebuildChildSlots();
    ExpectSound(m);
    // Every part that stands on the grid is counted as used, and nothing else.
    std::map<PT, int> standing;
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 10; ++j)
        if (PT t = At(m, i, j); t != PT::None && t != PT::Locked && t != PT::cabin) ++standing[t];
    // Walking usedParts also catches counts left behind by dropped parts: a type that does not
    // stand on the grid reads as 0 in standing.
    for (auto& [type, n] : m->usedParts) EXPECT_EQ(n, standing[type]) << CoreDataShop::PartTypeName(type);
    Engine::Destroy(&m->gameObject());
    // Lets the destruction take effect before the next round makes its own model.
    rt().RunFrames(1);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace DH::Testing
