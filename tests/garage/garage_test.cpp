// The garage behind the build screen's garage button: buying a slot, saving the design into it,
// loading it back onto the grid, three designs kept across a restart, each slot's miniature read
// back from its texture, and a stored design that does not read.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "economy/currency/CurrencyManager.h"
#include "platform/image.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "tests/garage/BuildScreenFixture.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/dialogs/SplashController.h"
#include "gameplay/garage/GarageController.h"
#include "gameplay/garage/ViewOfRover.h"
#include "vehicle/parts/GamePartData.h"

namespace DH::Testing {
namespace {

using State = GarageSlot::SlotState;

class Garage : public BuildScreenTest {
 protected:
  void Open() {
    LoadProfile();
    OpenBuildScreen();
  }
  // The profile in a settings file of the test's own, so a restart reads it back from disk.
  void UseSettingsFile() {
    file_ = std::filesystem::temp_directory_path() / ("dh_garage_" + std::to_string(::getpid()) + ".db");
    std::filesystem::remove(file_);
    ASSERT_TRUE(Engine::Prefs::Open(file_.string()));
  }
  void TearDown() override {
    BuildScreenTest::TearDown();
    if (!file_.empty()) {
      Engine::Prefs::OpenInMemory();
      std::filesystem::remove(file_);
    }
  }
  // The game quits and starts again on the same settings file, back to the build screen.
  void Restart() {
    rt().SendApplicationQuit();
    ASSERT_TRUE(Engine::Prefs::Close());
    Engine::Renderer::SetCurrent(nullptr);
    RestartGame();
    ASSERT_TRUE(Engine::Prefs::Open(file_.string()));
    StartRaceServices();
    renderer2_ = Engine::Renderer::CreateSoftware(1280, 720);
    Engine::Renderer::SetCurrent(renderer2_.get());
    Open();
  }
  Engine::Renderer* current() const { return Engine::Renderer::Current(); }

  static GarageController* Controller() { return GarageController::Instance(); }
  static GarageSlot* Slot(int n) {
    GarageController* g = Controller();
    if (!g) return nullptr;
    return (n == 1 ? g->slot1 : n == 2 ? g->slot2 : g->slot3).get();
  }
  static bool GarageOpen() {
    SplashController* r = SplashController::Instance();
    SplashBase* top = r ? r->GetTopSplash() : nullptr;
    return top && top->splashName == SplashNames::SplashGarage;
  }
  void OpenGarage() {
    TapAt(Pixel(GameController::Instance()->BtnGarage->transform().position()));
    Frames(40);
    ASSERT_TRUE(GarageOpen());
  }
  void Press(UI::BaseButton* b) {
    ASSERT_TRUE(b && b->gameObject().activeInHierarchy());
    TapAt(Pixel(b->transform().position()));
    Frames(30);
  }
  void AnswerYes() {
    YesNoMessageBox* box = Controller()->yesNoMessageBox.get();
    ASSERT_TRUE(box && box->btnYes);
    Press(box->btnYes.get());
  }
  void SaveInto(int n) {
    if (!GarageOpen()) OpenGarage();
    Press(Slot(n)->SaveButton.get());
    AnswerYes();
    Frames(30);
  }
  void LoadFrom(int n) {
    if (!GarageOpen()) OpenGarage();
    Press(Slot(n)->LoadButton.get());
    AnswerYes();
    Frames(30);
  }

  // The miniature's texture as the frames drew it (the garage's opening animation included),
  // read back.
  Engine::RgbaImage Picture(int n) {
    ViewOfRover* v = Slot(n)->view.get();
    EXPECT_TRUE(v->texture()) << "the miniature was drawn";
    if (!v->texture()) return {};
    current()->SetTarget(v->texture());
    Engine::RgbaImage img = current()->ReadPixels();
    current()->SetTarget(nullptr);
    return img;
  }
  // Whether the miniature shows a part over cell (i, j): its centre differs from the background.
  static bool Drawn(const Engine::RgbaImage& img, const ViewOfRover& v, int i, int j) {
    const int cw = img.width() / 10, ch = img.height() / 5;
    const Engine::Rgba8 p = img.At(cw * j + cw / 2, img.height() - (ch * i + ch / 2) - 1);
    const Engine::Color bg = v.background;
    auto near = [](uint8_t a, float b) { return std::abs(static_cast<int>(a) - static_cast<int>(b * 255)) <= 3; };
    return !(near(p.r, bg.r) && near(p.g, bg.g) && near(p.b, bg.b));
  }
  // Every part cell of the design is drawn, and every empty cell with no part beside it is not.
  static void ExpectMatches(const Engine::RgbaImage& img, const ViewOfRover& v) {
    using Z = CoreData::CarConstructor::Zone;
    const Z zone = CoreData::CarConstructor::ConstructionZone();
    auto type = [&](int i, int j) {
      if (i < 0 || i > 4 || j < 0 || j > 9) return PT::None;
      const auto& c = zone[static_cast<size_t>(i)][static_cast<size_t>(j)];
      return c ? c->ObjectType : PT::None;
    };
    for (int i = 0; i < 5; ++i)
      for (int j = 0; j < 10; ++j) {
        const PT t = type(i, j);
        if (t == PT::Locked) continue;
        if (t != PT::None) {
          EXPECT_TRUE(Drawn(img, v, i, j)) << "cell " << i << "," << j;
          continue;
        }
        bool alone = true;
        for (int di = -1; di <= 1; ++di)
          for (int dj = -1; dj <= 1; ++dj) alone = alone && type(i + di, j + dj) == PT::None;
        if (alone) {
          EXPECT_FALSE(Drawn(img, v, i, j)) << "empty cell " << i << "," << j;
        }
      }
  }

  std::unique_ptr<Engine::Renderer> renderer2_;
  std::filesystem::path file_;
};

TEST_F(Garage, ASlotIsBoughtOnceForCoins) {
  Open();
  CurrencyManager::SetMoney(2000, CurrencyType::COINS);
  OpenGarage();
  for (int n : {1, 2, 3}) {
    EXPECT_EQ(Slot(n)->slotState(), State::NotBuyed);
    EXPECT_TRUE(Slot(n)->BuyButton->gameObject().activeSelf());
    EXPECT_FALSE(Slot(n)->SaveButton->gameObject().activeSelf());
  }
  EXPECT_EQ(Slot(1)->slotPrice, 1500);
  EXPECT_EQ(Slot(3)->slotPrice, 10000);
  Press(Slot(1)->BuyButton.get());
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), 500);
  EXPECT_EQ(Engine::Prefs::GetInt("GarageSlotState1", 0), 1);
  EXPECT_TRUE(Slot(1)->SaveButton->gameObject().activeSelf());
  EXPECT_FALSE(Slot(1)->BuyButton->gameObject().activeSelf());
  EXPECT_FALSE(Slot(1)->LoadButton->gameObject().activeSelf());
  // Not enough for the second: nothing is charged, the slot stays closed.
  Press(Slot(2)->BuyButton.get());
  EXPECT_EQ(CurrencyManager::GetMoney(CurrencyType::COINS), 500);
  EXPECT_EQ(Engine::Prefs::GetInt("GarageSlotState2", 0), 0);
}

TEST_F(Garage, SavingIntoASlotStoresTheDesignAndClosesTheGarage) {
  Engine::Prefs::SetInt("GarageSlotState2", 1);
  Open();
  TapAt(CellPixel(2, 6));  // the box turned, so the design is not the first rover's
  SaveInto(2);
  EXPECT_FALSE(GarageOpen());
  EXPECT_EQ(Engine::Prefs::GetInt("GarageSlotState2", 0), 2);
  auto rows = Engine::PrefsArray::TryGetStringArray("ConstructionZoneSlot2");
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 5u);
  EXPECT_NE((*rows)[2].find("|25:90|"), std::string::npos) << (*rows)[2];  // the turned box (kind 25)
  EXPECT_FALSE(Engine::Prefs::HasKey("ConstructionZoneSlot1"));
  // A full slot shows its miniature and can be loaded.
  OpenGarage();
  EXPECT_TRUE(Slot(2)->LoadButton->gameObject().activeSelf());
  EXPECT_TRUE(Slot(2)->view->gameObject().activeSelf());
  ExpectMatches(Picture(2), *Slot(2)->view);
}

TEST_F(Garage, ThreeDesignsOutliveARestartAndLoadBackOntoTheGrid) {
  UseSettingsFile();
  for (int n : {1, 2, 3}) Engine::Prefs::SetInt("GarageSlotState" + std::to_string(n), 1);
  Open();
  // Design 1: the first rover. Design 2: the box moved up beside the cabin's top. Design 3: a
  // wheel taken off as well.
  SaveInto(1);
  Drag(CellPixel(2, 6), CellPixel(3, 6));
  ASSERT_EQ(TypeAt(3, 6), PT::box_base);
  SaveInto(2);
  Drag(CellPixel(1, 3), StripPixel(PT::wheel_base));
  ASSERT_EQ(TypeAt(1, 3), PT::None);
  SaveInto(3);

  Restart();
  OpenGarage();
  for (int n : {1, 2, 3}) {
    EXPECT_EQ(Slot(n)->slotState(), State::Full) << n;
    EXPECT_TRUE(Slot(n)->LoadButton->gameObject().activeSelf()) << n;
  }
  // The grid holds design 3 (the last one laid); loading 2 rebuilds it.
  EXPECT_EQ(TypeAt(1, 3), PT::None);
  LoadFrom(2);
  EXPECT_FALSE(GarageOpen());
  EXPECT_EQ(TypeAt(3, 6), PT::box_base);
  EXPECT_EQ(TypeAt(2, 6), PT::None);
  EXPECT_EQ(TypeAt(1, 3), PT::wheel_base);
  EXPECT_EQ(TypeAt(2, 4), PT::cabin);
  EXPECT_EQ(StripCount(PT::wheel_base), 0);
  EXPECT_EQ(Screen()->SlotButton(3, 6)->CurrentPartType(), PT::box_base);
  EXPECT_EQ(Screen()->SlotButton(2, 6)->CurrentPartType(), PT::None);
  // Each miniature draws its own design.
  OpenGarage();
  for (int n : {1, 2, 3}) {
    SCOPED_TRACE(n);
    LoadFrom(n);
    OpenGarage();
    ExpectMatches(Picture(n), *Slot(n)->view);
  }
  const Engine::RgbaImage one = Picture(1), three = Picture(3);
  EXPECT_TRUE(Drawn(one, *Slot(1)->view, 1, 3));
  EXPECT_FALSE(Drawn(three, *Slot(3)->view, 1, 3));
}

TEST_F(Garage, AFullSlotWhoseDesignIsGoneShowsAsEmpty) {
  Engine::Prefs::SetInt("GarageSlotState1", 2);
  Open();
  OpenGarage();
  EXPECT_EQ(Slot(1)->slotState(), State::Empty);
  EXPECT_TRUE(Slot(1)->SaveButton->gameObject().activeSelf());
  EXPECT_FALSE(Slot(1)->LoadButton->gameObject().activeSelf());
  EXPECT_FALSE(Slot(1)->view->gameObject().activeSelf());
}

// The yes of the question box runs the action of the slot whose button was pressed last.
TEST_F(Garage, TheQuestionBoxAnswersForTheLastSlotAsked) {
  for (int n : {1, 2}) Engine::Prefs::SetInt("GarageSlotState" + std::to_string(n), 1);
  Open();
  OpenGarage();
  Press(Slot(1)->SaveButton.get());
  Press(Controller()->yesNoMessageBox->btnNo.get());
  Press(Slot(2)->SaveButton.get());
  AnswerYes();
  EXPECT_FALSE(Engine::Prefs::HasKey("ConstructionZoneSlot1"));
  EXPECT_TRUE(Engine::Prefs::HasKey("ConstructionZoneSlot2"));
  EXPECT_EQ(Engine::Prefs::GetInt("GarageSlotState1", 0), 1);
}

// A stored design that does not read opens the grid with the first rover's cabin and an error
// line; the store keeps nothing of it.
TEST_F(Garage, AStoredDesignThatDoesNotReadOpensTheDefaultGrid) {
  Engine::Prefs::SetInt("FirstRover", 1);
  Engine::Prefs::SetString("ConstructionZone", "49:0|49:zz|\nnot a row");
  Engine::Log::Capture log;
  Open();
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "ConstructionZone")) << "an error line names the key";
  EXPECT_EQ(TypeAt(2, 4), PT::cabin);
  EXPECT_EQ(TypeAt(2, 5), PT::cabin);
  int parts = 0;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 10; ++j) parts += TypeAt(i, j) != PT::None && TypeAt(i, j) != PT::Locked;
  EXPECT_EQ(parts, 2) << "the cabin alone";
  // A slot holding a broken design loads as the same default grid.
  Engine::Prefs::SetInt("GarageSlotState1", 2);
  Engine::Prefs::SetString("ConstructionZoneSlot1", "broken");
  OpenGarage();
  LoadFrom(1);
  EXPECT_EQ(TypeAt(2, 4), PT::cabin);
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "ConstructionZoneSlot1"));
}


// ---- stored designs the grid cannot lay whole ------------------------------------------------------
// A stored design with one cell the grid cannot lay (a part kind this version does not know, a
// cabin or a part reaching outside the grid) keeps the rest on the grid, and the stored text keeps
// that cell through the next edit on the build screen and a restart; a rotation beyond the int's
// range is written back at the range's end.
struct StoredDesignCase {
  const char* name;
  std::vector<std::string> rows;  // row 0 (the bottom) first
  int i, j;                       // the cell the grid leaves out, or whose rotation is too large
  const char* written;            // that cell as stored after the edit
  bool laid;                      // the grid has a part there
  friend void PrintTo(const StoredDesignCase& c, std::ostream* os) { *os << c.name; }
};

// Ten cells, "0:0" but where `cells` says.
std::string DesignRow(std::map<int, std::string> cells) {
  std::string s;
  for (int c = 0; c < 10; ++c) s += (cells.count(c) ? cells[c] : "0:0") + "|";
  return s;
}
std::string CellOf(const std::string& row, int j) {
  std::size_t at = 0;
  for (int c = 0; c < j; ++c) at = row.find('|', at) + 1;
  return row.substr(at, row.find('|', at) - at);
}

// The first rover without its battery: wheels at (1, 3) and (1, 6), the box at (2, 6), the cabin
// at (2, 4) with its top at row 3.
std::vector<std::string> FirstRoverWithout(std::map<std::pair<int, int>, std::string> changed,
                                           bool cabinAtHome = true) {
  std::map<int, std::map<int, std::string>> cells;
  cells[1] = {{3, "30:0"}, {6, "30:0"}};
  cells[2] = {{6, "25:0"}};
  if (cabinAtHome) {
    cells[2][4] = cells[2][5] = "49:0";
    cells[3][4] = cells[3][5] = "-1:0";
  }
  for (const auto& [at, text] : changed) cells[at.first][at.second] = text;
  std::vector<std::string> rows;
  for (int r = 0; r < 5; ++r) rows.push_back(DesignRow(cells[r]));
  return rows;
}

class StoredDesign : public Garage, public ::testing::WithParamInterface<StoredDesignCase> {};

TEST_P(StoredDesign, KeepsWhatTheGridCanLayAndItsTextThroughAnEditAndARestart) {
  const StoredDesignCase& c = GetParam();
  UseSettingsFile();
  Engine::Prefs::SetInt("FirstRover", 1);
  Engine::PrefsArray::SetStringArray("ConstructionZone", c.rows);
  ASSERT_TRUE(Engine::Prefs::Save());
  Engine::Log::Capture log;
  LoadProfile();
  GamePartData::UserParts()[PT::battery_base] += 1;
  OpenBuildScreen();
  EXPECT_FALSE(log.Contains(Engine::LogLevel::Error, "LoadConstructionZone")) << "the design is read";
  auto expectGrid = [&](bool withBattery) {
    EXPECT_EQ(TypeAt(2, 4), PT::cabin);
    EXPECT_EQ(TypeAt(2, 5), PT::cabin);
    EXPECT_EQ(TypeAt(1, 3), PT::wheel_base);
    EXPECT_EQ(TypeAt(1, 6), PT::wheel_base);
    EXPECT_EQ(TypeAt(2, 6), PT::box_base);
    EXPECT_EQ(TypeAt(c.i, c.j) != PT::None, c.laid) << "cell " << c.i << "," << c.j;
    if (withBattery) {
      EXPECT_EQ(TypeAt(2, 3), PT::battery_base);
    }
  };
  expectGrid(false);

  // The player adds the battery; the game goes to the background and stores the design.
  Drag(StripPixel(PT::battery_base), CellPixel(2, 3));
  ASSERT_EQ(TypeAt(2, 3), PT::battery_base);
  rt().SendApplicationPause(true);
  const auto rows = Engine::PrefsArray::GetStringArray("ConstructionZone");
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(CellOf(rows[static_cast<size_t>(c.i)], c.j), c.written) << rows[static_cast<size_t>(c.i)];
  EXPECT_EQ(CellOf(rows[2], 3).substr(0, 3), "29:") << "the battery (kind 29) is stored: " << rows[2];
  EXPECT_EQ(CellOf(rows[1], 3), "30:0");
  EXPECT_EQ(CellOf(rows[1], 6), "30:0");
  rt().SendApplicationPause(false);

  ASSERT_NO_FATAL_FAILURE(Restart());
  expectGrid(true);
  EXPECT_EQ(CellOf(Engine::PrefsArray::GetStringArray("ConstructionZone")[static_cast<size_t>(c.i)], c.j), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Garage, StoredDesign,
    ::testing::Values(
        StoredDesignCase{"UnknownPartKind", FirstRoverWithout({{{0, 0}, "999:0"}}), 0, 0, "999:0", false},
        StoredDesignCase{"CabinInTheTopRow", FirstRoverWithout({{{4, 4}, "49:0"}, {{4, 5}, "49:0"}}, false), 4, 4,
                         "49:0", false},
        StoredDesignCase{"TrackReachingOutOfTheRightEdge", FirstRoverWithout({{{0, 9}, "631:0"}}), 0, 9, "631:0",
                         false},
        StoredDesignCase{"RotationBeyondTheIntRange", FirstRoverWithout({{{2, 6}, "25:1e20"}}), 2, 6,
                         "25:2147483647", true},
        StoredDesignCase{"NegativeRotationBeyondTheIntRange", FirstRoverWithout({{{2, 6}, "25:-1e20"}}), 2, 6,
                         "25:-2147483648", true}),
    [](const ::testing::TestParamInfo<StoredDesignCase>& i) { return std::string(i.param.name); });

// A German player is asked in German and answers in German: the question, its header and both
// answers come from the sheet of the player's language.
TEST_F(Garage, TheSaveQuestionAsksAndAnswersInThePlayersLanguage) {
  struct EnglishAfter {
    ~EnglishAfter() { Engine::Localization::ResetForTests(); }
  } english;
  ASSERT_TRUE(Engine::Localization::SetLanguage(Engine::LanguageCode::DE));
  Engine::Prefs::SetInt("GarageSlotState1", 1);
  Open();
  OpenGarage();
  Press(Slot(1)->SaveButton.get());
  YesNoMessageBox* box = Controller()->yesNoMessageBox.get();
  ASSERT_TRUE(box && box->gameObject().activeInHierarchy());
  using B = YesNoMessageBox::ButtonType;
  EXPECT_EQ(box->GetButtonText(B::Yes).value_or(""), "Ja");
  EXPECT_EQ(box->GetButtonText(B::No).value_or(""), "Nein");
  ASSERT_TRUE(box->headerText);
  EXPECT_EQ(box->headerText->text(), "Rover sichern");
  EXPECT_NE(box->MessageText().find("auf diesem Platz sichern?"), std::string::npos) << box->MessageText();
}

}  // namespace
}  // namespace DH::Testing
