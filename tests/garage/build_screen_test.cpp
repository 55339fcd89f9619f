// The build screen driven by touches where its buttons are drawn: drags from the strip and from
// the grid, the drops the rover model refuses, taps that turn a part, the upgrade pop-up on the
// buy path, the hint arrow and the strip's scrolling, and a drag that the window takes away.
#include <gtest/gtest.h>

#include <cstdlib>

#include "economy/CoreDataShop.h"
#include "economy/currency/CurrencyManager.h"
#include "platform/image.h"
#include "gameplay/pilot/Hero.h"
#include "platform/frame_loop.h"
#include "platform/log.h"
#include "platform/text.h"
#include "tests/garage/BuildScreenFixture.h"
#include "ui/dialogs/SplashController.h"
#include "vehicle/builder/RoverBuilder.h"
#include "gameplay/garage/UpgradeMenuSplash.h"
#include "vehicle/parts/GamePartData.h"

namespace DH::Testing {
namespace {

using Zone = CoreData::CarConstructor::Zone;

// The first rover: cabin at row 2, columns 4-5 (its upper half covers row 3), the battery left of
// it, the box right of it, wheels under battery and box.
constexpr int kCabinI = 2, kCabinJ = 4;

class BuildScreen : public BuildScreenTest {
 protected:
  // A new player's parts plus what a test asks for on top.
  void Open(std::map<PT, int> extra = {}) {
    LoadProfile();
    for (auto [type, n] : extra) {
      GamePartData::UserParts()[type] += n;
      GamePartData::PartsLevels().emplace(type, 0);
    }
    OpenBuildScreen();
  }
  static Zone Design() { return CoreData::CarConstructor::ConstructionZone(); }
  static bool Same(const Zone& a, const Zone& b) {
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 10; ++j) {
        const auto& x = a[static_cast<size_t>(i)][static_cast<size_t>(j)];
        const auto& y = b[static_cast<size_t>(i)][static_cast<size_t>(j)];
        const PT tx = x ? x->ObjectType : PT::None, ty = y ? y->ObjectType : PT::None;
        const float rx = x ? x->RotatePosition : 0, ry = y ? y->RotatePosition : 0;
        if (tx != ty || rx != ry) return false;
      }
    return true;
  }
  static bool Flying() {
    PartDnd* f = Screen()->dndFlightObject.get();
    PartDnd* d = Screen()->dndObject.get();
    return (f && f->IsShown()) || (d && d->IsShown());
  }
};

TEST_F(BuildScreen, ShowsTheFirstRoverAndWhatIsLeftOnTheStrip) {
  Open({{PT::battery_base, 2}});
  EXPECT_EQ(Screen()->SlotButton(kCabinI, kCabinJ)->CurrentPartType(), PT::cabin);
  EXPECT_EQ(Screen()->SlotButton(2, 3)->CurrentPartType(), PT::battery_base);
  EXPECT_EQ(Screen()->SlotButton(1, 6)->CurrentPartType(), PT::wheel_base);
  // Owned minus laid on the grid; a kind with none left shows no count and a faded icon.
  EXPECT_EQ(StripCount(PT::battery_base), 2);
  EXPECT_EQ(StripCount(PT::wheel_base), 0);
  BtnPart* wheels = Screen()->PartButton(PT::wheel_base);
  EXPECT_FALSE(wheels->countMeth->gameObject().activeSelf());
  EXPECT_LT(wheels->icon->color().a, 1.f);
  EXPECT_TRUE(Screen()->PartButton(PT::battery_base)->countMeth->gameObject().activeSelf());
  // The pilot sits in the cabin.
  ASSERT_TRUE(Screen()->heroIcon);
  EXPECT_TRUE(Screen()->heroIcon->gameObject().activeInHierarchy());
}

TEST_F(BuildScreen, DraggingABatteryFromTheStripOntoAFreeCellNextToTheCabinLaysIt) {
  Open({{PT::battery_base, 1}});
  const Engine::Vector3 comBefore = Screen()->centerOfMass;
  const float arrowBefore = Screen()->centerOfMassY->arrowPosition;
  Drag(StripPixel(PT::battery_base), CellPixel(kCabinI - 1, kCabinJ));
  EXPECT_EQ(TypeAt(kCabinI - 1, kCabinJ), PT::battery_base);
  EXPECT_EQ(StripCount(PT::battery_base), 0);
  EXPECT_EQ(Model()->GetCountOfUsedPart(PT::battery_base), 2);
  // The design the race and the profile read follows the grid.
  const Zone design = Design();
  const auto& cell = design[kCabinI - 1][kCabinJ];
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->ObjectType, PT::battery_base);
  // A part low under the cabin pulls the centre of mass down, and the arrow follows.
  EXPECT_LT(Screen()->centerOfMass.y, comBefore.y);
  EXPECT_LT(Screen()->centerOfMassY->arrowPosition, arrowBefore);
  EXPECT_FALSE(Flying());
  EXPECT_FALSE(Screen()->dnd);
}

TEST_F(BuildScreen, DraggingAWheelOffTheGridToTheStripReturnsIt) {
  Open();
  const Engine::Vector2 strip = StripPixel(PT::wheel_base);
  Drag(CellPixel(1, 3), strip, 12, false);
  // Under the finger the part is lifted off the grid and drawn above the finger.
  EXPECT_TRUE(Screen()->dnd);
  EXPECT_EQ(TypeAt(1, 3), PT::None);
  EXPECT_TRUE(Screen()->dndObject->IsShown());
  Engine::Input::PushTouchUp(strip);
  Frames(2);
  EXPECT_TRUE(Flying()) << "the part flies back to its strip button";
  Frames(30);
  EXPECT_FALSE(Flying());
  EXPECT_EQ(TypeAt(1, 3), PT::None);
  EXPECT_EQ(StripCount(PT::wheel_base), 1);
  const Zone design = Design();
  EXPECT_FALSE(design[1][3] && design[1][3]->ObjectType == PT::wheel_base);
  // ... and it goes back on from the strip.
  Drag(StripPixel(PT::wheel_base), CellPixel(1, 3));
  EXPECT_EQ(TypeAt(1, 3), PT::wheel_base);
  EXPECT_EQ(StripCount(PT::wheel_base), 0);
}

TEST_F(BuildScreen, ATapTurnsAPartAndASmallWobbleStaysATap) {
  Open();
  const Engine::Vector2 box = CellPixel(2, 6);
  TapAt(box);
  EXPECT_EQ(TypeAt(2, 6), PT::box_base);
  EXPECT_FLOAT_EQ(RotationAt(2, 6), 90);
  const Zone design = Design();
  const auto& cell = design[2][6];
  ASSERT_TRUE(cell);
  EXPECT_FLOAT_EQ(cell->RotatePosition, 90);
  // A finger that moves less than half a cell and lifts is a tap too.
  const float quarter = (CellPixel(2, 7).x - box.x) / 4;
  Drag(box, {box.x + quarter, box.y}, 4);
  EXPECT_FLOAT_EQ(RotationAt(2, 6), 180);
  EXPECT_EQ(TypeAt(2, 6), PT::box_base);
  // Farther than half a cell it is a drag: the box moves to the free cell beside it.
  Drag(box, CellPixel(2, 7), 8);
  EXPECT_EQ(TypeAt(2, 6), PT::None);
  EXPECT_EQ(TypeAt(2, 7), PT::box_base);
  EXPECT_FLOAT_EQ(RotationAt(2, 7), 180) << "a moved part keeps its turn";
}

// Every drop that breaks a rule changes nothing: the design, the counts and the balance stay,
// and the part flies back to the strip.
TEST_F(BuildScreen, DropsThatBreakARuleChangeNothing) {
  struct Case {
    const char* what;
    PT part;
    std::function<Engine::Vector2()> target;
    bool starts;  // whether a drag starts at all
  };
  const Case cases[] = {
      {"outside the grid", PT::battery_base, [] { return Engine::Vector2{1150, 300}; }, true},
      {"onto the cabin", PT::battery_base, [] { return CellPixel(kCabinI, kCabinJ); }, true},
      {"onto the cabin's covered half", PT::battery_base, [] { return CellPixel(kCabinI + 1, kCabinJ + 1); }, true},
      {"a part the player has none left of", PT::wheel_base, [] { return CellPixel(0, 0); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetGame();
    StartRaceServices();
    Open({{PT::battery_base, 1}});
    const Zone before = Design();
    const int battery = StripCount(PT::battery_base), wheel = StripCount(PT::wheel_base);
    const int coins = CurrencyManager::GetMoney(CurrencyType::COINS);
    const Engine::Vector2 to = c.target();
    Drag(StripPixel(c.part), to, 12, false);
    EXPECT_EQ(Screen()->dnd, c.starts);
    Engine::Input::PushTouchUp(to);
    Frames(2);
    EXPECT_EQ(Flying(), c.starts);
    Frames(30);
    EXPECT_FALSE(Flying());
    EXPECT_TRUE(Same(before, Design()));
    EXPECT_EQ(StripCount(PT::battery_base), battery);
    EXPECT_EQ(StripCount(PT::wheel_base), wheel);
    EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), coins);
    EXPECT_EQ(TypeAt(kCabinI, kCabinJ), PT::cabin);
    Engine::FrameLoop::Reset();
  }
}

TEST_F(BuildScreen, APartDroppedOnAnotherSwapsItOutToTheStrip) {
  Open({{PT::battery_base, 1}});
  Drag(StripPixel(PT::battery_base), CellPixel(2, 6), 12);  // onto the box
  EXPECT_EQ(TypeAt(2, 6), PT::battery_base);
  EXPECT_EQ(StripCount(PT::box_base), 1);
  EXPECT_EQ(StripCount(PT::battery_base), 0);
}

TEST_F(BuildScreen, TheCabinDroppedOutsideTheGridGoesBackWhereItStood) {
  Open();
  Drag(CellPixel(kCabinI, kCabinJ), {1150, 300});
  EXPECT_EQ(TypeAt(kCabinI, kCabinJ), PT::cabin);
  EXPECT_EQ(TypeAt(kCabinI, kCabinJ + 1), PT::cabin);
  EXPECT_FALSE(Flying());
  // It moves to a free place of the grid.
  Drag(CellPixel(kCabinI, kCabinJ), CellPixel(3, 1));
  EXPECT_EQ(TypeAt(3, 1), PT::cabin);
  EXPECT_EQ(TypeAt(kCabinI, kCabinJ), PT::None);
  EXPECT_TRUE(Screen()->heroIcon->gameObject().activeInHierarchy());
}

// A finger lifted outside the window, a cancelled touch or a window that loses focus mid-drag:
// the part goes back to where it came from.
TEST_F(BuildScreen, ADragTheWindowTakesAwayReturnsThePart) {
  Open({{PT::battery_base, 1}});
  // From the grid, lifted outside the window: back on its cell.
  Drag(CellPixel(2, 6), CellPixel(4, 9), 8, false);
  Engine::Input::PushTouchUp({-40, 900});
  Frames(30);
  EXPECT_EQ(TypeAt(2, 6), PT::box_base);
  EXPECT_EQ(StripCount(PT::box_base), 0);
  // From the strip, the window loses focus: back on the strip.
  Drag(StripPixel(PT::battery_base), CellPixel(4, 4), 8, false);
  ASSERT_TRUE(Screen()->dnd);
  rt().SendApplicationFocus(false);
  Frames(30);
  EXPECT_FALSE(Screen()->dnd);
  EXPECT_EQ(TypeAt(4, 4), PT::None);
  EXPECT_EQ(StripCount(PT::battery_base), 1);
  Engine::Input::PushTouchUp(CellPixel(4, 4));
  Frames(5);
  EXPECT_EQ(TypeAt(4, 4), PT::None) << "the lifted finger drops nothing";
  // From the grid, the touch is cancelled.
  Drag(CellPixel(1, 6), CellPixel(0, 9), 8, false);
  Engine::Input::PushTouchCancel();
  Frames(30);
  EXPECT_EQ(TypeAt(1, 6), PT::wheel_base);
  EXPECT_EQ(StripCount(PT::wheel_base), 0);
}

// What the window's left mouse button does is what a finger does.
TEST_F(BuildScreen, AMouseDragInTheWindowLaysAPart) {
  Open({{PT::battery_base, 1}});
  auto window = [](Engine::Vector2 p) { return std::pair<int, int>{static_cast<int>(p.x), static_cast<int>(720 - p.y)}; };
  const auto [x1, y1] = window(StripPixel(PT::battery_base));
  const auto [x2, y2] = window(CellPixel(4, 5));
  Engine::Input::PushWindowMouse(Engine::MouseAction::Down, x1, y1);
  Frames(1);
  for (int k = 1; k <= 10; ++k) {
    Engine::Input::PushWindowMouse(Engine::MouseAction::Move, x1 + (x2 - x1) * k / 10, y1 + (y2 - y1) * k / 10);
    Frames(1);
  }
  Engine::Input::PushWindowMouse(Engine::MouseAction::Up, x2, y2);
  Frames(30);
  EXPECT_EQ(TypeAt(4, 5), PT::battery_base);
}

TEST_F(BuildScreen, TheUpgradePopUpBuysTheNextLevelThroughTheBuyPath) {
  Open();
  CurrencyManager::SetMoney(500, CurrencyType::COINS);
  Frames(2);
  BtnPart* wheels = Screen()->PartButton(PT::wheel_base);
  UpgradeMenuSplash* popup = Screen()->upgradeMenuSplash.get();
  ASSERT_TRUE(wheels && popup);
  EXPECT_TRUE(wheels->iconPartState->gameObject().activeSelf()) << "the player can pay the next level";
  TapAt(StripPixel(PT::wheel_base));
  ASSERT_TRUE(popup->IsActive());
  EXPECT_EQ(popup->typeForUpgrade, PT::wheel_base);
  EXPECT_GT(popup->transform().position().y, wheels->transform().position().y) << "above its button";
  EXPECT_EQ(popup->partName->text(), "Wheel");
  EXPECT_EQ(popup->cost.Money, 200);
  EXPECT_NE(popup->upgradeRange->text().find("0/5"), std::string::npos) << popup->upgradeRange->text();
  EXPECT_TRUE(popup->btnUpgradeGo->activeSelf());
  TapAt(Pixel(popup->btnUpgrade->transform().position()));
  EXPECT_EQ(GamePartData::GetPartLevel(PT::wheel_base), 1);
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), 300);
  EXPECT_TRUE(popup->IsActive()) << "a tap on the pop-up keeps it open";
  EXPECT_EQ(popup->cost.Money, 400);
  EXPECT_NE(popup->upgradeRange->text().find("1/5"), std::string::npos) << popup->upgradeRange->text();
  // Not enough for the next one: the buy path asks, nothing is charged or raised.
  EXPECT_FALSE(wheels->iconPartState->gameObject().activeSelf());
  TapAt(Pixel(popup->btnUpgrade->transform().position()));
  EXPECT_EQ(GamePartData::GetPartLevel(PT::wheel_base), 1);
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), 300);
  // A touch elsewhere closes it (once the money box is gone).
  if (SplashController* r = SplashController::Instance())
    while (r->HasOpenedSplases() && r->GetTopSplash()) {
      r->HideTopSplash();
      Frames(30);
    }
  TapAt({1150, 600});
  EXPECT_FALSE(popup->IsActive());
}

TEST_F(BuildScreen, TheHintArrowStandsOverAPartButtonUntilADragStarts) {
  Open({{PT::battery_base, 1}});
  Engine::SpriteRenderer* arrow = Screen()->arrowRed.get();
  ASSERT_TRUE(arrow);
  EXPECT_FALSE(arrow->gameObject().activeSelf());
  Screen()->SetArrowToPartButton(PT::gyroscope);  // no button: nothing
  EXPECT_FALSE(arrow->gameObject().activeSelf());
  Screen()->SetArrowToPartButton(PT::battery_base);
  ASSERT_TRUE(arrow->gameObject().activeSelf());
  const Engine::Vector3 b = Screen()->PartButton(PT::battery_base)->transform().position();
  EXPECT_NEAR(arrow->transform().position().x, b.x, 1e-4);
  EXPECT_NEAR(arrow->transform().position().y, b.y + 1.7f, 1e-4);
  Drag(StripPixel(PT::battery_base), CellPixel(4, 4));
  EXPECT_FALSE(arrow->gameObject().activeSelf());
}

// A strip that fits stands centred under the camera; one longer than the screen scrolls.
TEST_F(BuildScreen, AStripLongerThanTheScreenScrolls) {
  Open();
  EXPECT_FALSE(Screen()->ScrollingOn());
  const float camX = Engine::Camera::main()->transform().position().x;
  float left = 1e9f, right = -1e9f;
  for (auto& [t, b] : Screen()->partButtons) {
    left = std::min(left, b->transform().position().x);
    right = std::max(right, b->transform().position().x);
  }
  EXPECT_NEAR((left + right) / 2, camX, 0.6f);
  // Many kinds on offer.
  for (PT t : {PT::gyroscope, PT::wheel_sport, PT::wheel_steel, PT::wheel_roller, PT::box_base,
               PT::wheel_nofriction, PT::wheel_carbon, PT::wheel_moto, PT::wheel_xmas, PT::wheel_starterpack})
    GamePartData::UserParts()[t] += 1;
  Screen()->StartAction();
  Frames(2);
  ASSERT_GE(Screen()->partButtons.size(), 12u);
  EXPECT_TRUE(Screen()->ScrollingOn());
  Engine::ScrollableArea* scroll = Screen()->scrollablePartZoneController.get();
  ASSERT_TRUE(scroll);
  EXPECT_GT(scroll->MaxOffset(), 0);
  // A swipe along the strip moves the buttons.
  BtnPart* last = nullptr;
  for (auto& [t, b] : Screen()->partButtons)
    if (!last || b->transform().position().x > last->transform().position().x) last = b.get();
  const float before = last->transform().position().x;
  // On a button with none left (a press on one with parts lifts a part out instead).
  const Engine::Vector2 from = StripPixel(PT::battery_base);
  ASSERT_EQ(StripCount(PT::battery_base), 0);
  Drag(from, {from.x - 400, from.y}, 20);
  EXPECT_FALSE(Screen()->dnd);
  Frames(60);
  EXPECT_LT(last->transform().position().x, before - 1);
}

TEST_F(BuildScreen, TheRaceIsBuiltFromTheDesignOnTheGrid) {
  Open({{PT::battery_base, 1}});
  Drag(StripPixel(PT::battery_base), CellPixel(kCabinI - 1, kCabinJ));
  Drag(CellPixel(1, 3), StripPixel(PT::wheel_base));
  Drag(StripPixel(PT::wheel_base), CellPixel(1, 2));
  ASSERT_EQ(TypeAt(1, 2), PT::wheel_base);
  GameController::Instance()->playBtnClick(nullptr);
  ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
  // The rover's parts stand where the grid has them, one part size apart.
  auto* builder = rt().FindObjectOfType<CarElement::RoverBuilder>(true);
  ASSERT_TRUE(builder);
  const auto& m = builder->matrixOfPartPositions;
  EXPECT_FLOAT_EQ(m[1][2].x - m[1][0].x, 2 * Part::PartSize);
  EXPECT_FLOAT_EQ(m[3][0].y - m[1][0].y, 2 * Part::PartSize);
  // A built part's id is its column + row x 10.
  auto built = [&](int id) {
    for (Part* p : rt().FindObjectsOfType<Part>(false))
      if (p->Id() == id) return p->Info().Type();
    return PT::None;
  };
  EXPECT_EQ(built(1 * 10 + kCabinJ), PT::battery_base);
  EXPECT_EQ(built(1 * 10 + 2), PT::wheel_base);
  EXPECT_EQ(built(1 * 10 + 3), PT::None);
}

}  // namespace
}  // namespace DH::Testing

namespace DH::Testing {
namespace {

// Another helmet put on while the build screen is up (the shop raises the change) dresses the
// seated pilot at once, as the race pilot will wear it.
TEST_F(BuildScreen, TheSeatedPilotPutsOnTheItemJustMadeActive) {
  LoadProfile();
  OpenBuildScreen();
  Hero* hero = Screen()->heroIcon.get();
  ASSERT_NE(hero, nullptr);
  ASSERT_TRUE(hero->gameObject().activeInHierarchy());
  ASSERT_NE(hero->headSprite.get(), nullptr);
  const int before = hero->headSprite->spriteId();
  ASSERT_TRUE(CoreDataShop::PurchaseEquipment(121));
  CoreDataShop::ActivateEquipmentPack(CoreDataShop::EquipmentPackType::helmet, 121);
  Frames(2);
  EXPECT_NE(before, 121);
  EXPECT_EQ(hero->headSprite->spriteId(), 121) << "the hi-tech helmet";
  // And it is drawn: the helmet's colour where the cabin stands.
  const Engine::RgbaImage screen = renderer()->ReadPixels();
  const Engine::Vector2 cabin = CellPixel(kCabinI, kCabinJ);
  int helmet = 0;
  for (int y = 0; y < screen.height(); ++y)
    for (int x = 0; x < screen.width(); ++x) {
      if (std::abs(x - static_cast<int>(cabin.x) - 36) > 90 || std::abs(screen.height() - y - static_cast<int>(cabin.y) - 36) > 90)
        continue;
      const Engine::Rgba8 p = screen.At(x, y);
      if (std::abs(p.r - 0x4A) <= 6 && std::abs(p.g - 0xD2) <= 6 && std::abs(p.b - 0xF0) <= 6) ++helmet;
    }
  EXPECT_GT(helmet, 40);
}

}  // namespace
}  // namespace DH::Testing
