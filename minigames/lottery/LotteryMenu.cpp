/*
 * Deals the lottery board, reveals it tap by tap and detects the win. OnEnable loads the stored
 * progress, restores or deals the list of prizes, then rebuilds the cells from both. A tap on a
 * LotteryCell takes the next prize of the dealt list and raises OnCellOpened; LotteryMenu records
 * the cell and checks for the win, whose event starts the closing routine that fills the board and
 * hands the prize to LotteryBox. Menu and cells share the dealt list, the real prize and the win
 * and opening flags through LotteryBoardStatics, while progress is kept in Prefs.
 */
#include "minigames/lottery/LotteryMenu.h"

#include <algorithm>

#include "economy/CoreDataShop.h"
#include "economy/bars/BarController.h"
#include "economy/bars/KTplayButtonController.h"
#include "minigames/SwipeArea.h"
#include "economy/currency/CurrencyManager.h"
#include "economy/data/PartData.h"
#include "minigames/MiniRandom.h"
#include "minigames/lottery/LotteryBox.h"
#include "platform/context.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "services/AudioManager.h"
#include "ui/text/TextFormatter.h"
#include "vehicle/parts/GamePartData.h"

namespace DH {

using MiniGame::LotteryPoolData;
using MiniGame::LotteryPrize;
using MiniGame::PrizeCategory;
using MiniGame::PrizeRarities;
using MiniGame::Random;

namespace {

// One set per context, shared by the menu, its cells and LotteryBox. isWinned and
// isAnyCellOpeningNow both block taps; they live in memory only, unlike the started flag, which is
// kept in Prefs.
struct LotteryBoardStatics {
  std::vector<LotteryPrize> menuGeneratedPrizesList;
  std::optional<LotteryPrize> currentRealPrize;
  bool isWinned = false;
  bool isAnyCellOpeningNow = false;
  Engine::Event<LotteryPrize> OnPrizeWin;
  Engine::Event<LotteryCell*> OnCellOpened;
  Engine::Ref<LotteryMenu> instance;
};
LotteryBoardStatics& B() { return Ctx<LotteryBoardStatics>(); }

// The decoy draw repeats until its three ids differ; a table too small for that stops trying.
constexpr int kDecoyTries = 64;
constexpr int kRealTries = 16;

}  // namespace

// ---- the board's class-wide state ---------------------------------------------------------------------
bool LotteryMenu::lotteryGameStarted() { return Engine::Prefs::GetInt("LotteryGameStarted", 0) > 0; }
// Changes the stored value only; callers ask for the save themselves, so that related changes are
// written together.
void LotteryMenu::setLotteryGameStarted(bool value) { Engine::Prefs::SetInt("LotteryGameStarted", value ? 1 : 0); }
std::vector<LotteryPrize>& LotteryMenu::menuGeneratedPrizesList() { return B().menuGeneratedPrizesList; }
std::optional<LotteryPrize>& LotteryMenu::currentRealPrize() { return B().currentRealPrize; }
bool& LotteryMenu::isWinned() { return B().isWinned; }
Engine::Event<LotteryPrize>& LotteryMenu::OnPrizeWin() { return B().OnPrizeWin; }
LotteryMenu* LotteryMenu::instance() { return B().instance.get(); }
bool& LotteryCell::isAnyCellOpeningNow() { return B().isAnyCellOpeningNow; }
Engine::Event<LotteryCell*>& LotteryCell::OnCellOpened() { return B().OnCellOpened; }

// ---- the draws -----------------------------------------------------------------------------------------
bool LotteryMenu::checkPrizeState(int id) {
  if (id < 0) return true;
  auto& equipment = CoreDataShop::AllEquipComplect();
  if (auto it = equipment.find(id); it != equipment.end() && it->second) return !CoreDataShop::EquipmentWasPurchased(id);
  const CoreDataShop::PartData* part = CoreDataShop::FindPart(static_cast<PartType>(id));
  if (!part) return false;
  return GamePartData::GetCountOfPart(static_cast<PartType>(id)) < part->CountOfParts();
}

namespace {

// `tries` uniform picks of a table's keys (repeats possible); the first obtainable one, or none.
std::optional<std::pair<int, PrizeCategory>> pickObtainable(const std::map<int, PrizeCategory>& table,
                                                            MiniGame::MiniRandom& generator) {
  if (table.empty()) return std::nullopt;
  std::vector<std::pair<int, PrizeCategory>> keys(table.begin(), table.end());
  // The number of picks equals the table's size, but repeats mean an obtainable key can be missed:
  // with 4 keys of which 1 is obtainable, all picks miss in about 32% of calls (0.75 to the 4th
  // power). Callers must therefore handle an empty result even when the table still holds
  // something.
  for (std::size_t t = 0; t < keys.size(); ++t) {
    const auto& k = keys[static_cast<std::size_t>(generator.Range(0, static_cast<int>(keys.size())))];
    if (LotteryMenu::checkPrizeState(k.first)) return k;
  }
  return std::nullopt;
}

// The null result for any other rarity sends the callers on to their coin and None cases.
const std::map<int, PrizeCategory>* tableOf(PrizeRarities rarity) {
  if (rarity == PrizeRarities::common) return &LotteryPoolData::CommonPrizes();
  if (rarity == PrizeRarities::rare) return &LotteryPoolData::RarePrizes();
  return nullptr;
}

// A weighted walk over the decoy weights in their order; negativeOnly keeps to the coin amounts.
int weightedFake(bool negativeOnly) {
  // With weights 5, 3 and 2 the sum is 10; r = 6 passes the first key (running 5) and stops at the
  // second (running 8). Both loops must filter keys and clamp negative weights alike, or r could
  // lie beyond the reachable total. If the weights sum to 0, the first eligible key is returned.
  const auto& w = LotteryPoolData::FakePrizeProb();
  float sum = 0;
  for (int k : LotteryPoolData::FakePrizeOrder())
    if (w.count(k) && (!negativeOnly || k < 0)) sum += std::max(0.f, w.at(k));
  const float r = Random().Range(0.f, sum);
  float running = 0;
  for (int k : LotteryPoolData::FakePrizeOrder()) {
    if (!w.count(k) || (negativeOnly && k >= 0)) continue;
    running += std::max(0.f, w.at(k));
    if (r <= running) return k;
  }
  // Reached when no key is eligible, or when rounding leaves r just above the running total. As a
  // negative id, -1 still reads as a coin amount.
  return -1;
}

}  // namespace

int LotteryMenu::RandomCoinPrizeId() { return weightedFake(true); }
int LotteryMenu::RandomfakePrizeId() { return weightedFake(false); }

// Turns a pool entry's rarity into a concrete prize. A common or rare table that yields nothing
// obtainable falls back to a weighted coin amount, so the category returned can differ from the
// rarity asked for.
std::pair<int, PrizeCategory> LotteryMenu::GetRandomPrizeIdAndCategory(PrizeRarities rarity, int reward) {
  if (const auto* table = tableOf(rarity)) {
    MiniGame::MiniRandom generator(Random().NextSeed(100000));
    if (auto k = pickObtainable(*table, generator)) return *k;
    return {RandomCoinPrizeId(), PrizeCategory::coins};
  }
  // A coin prize carries its amount as a negated id: a reward of 5000 becomes id -5000. This lets
  // ids alone tell coins from items and one amount from another.
  if (rarity == PrizeRarities::coins) return {-reward, PrizeCategory::coins};
  return {-1, PrizeCategory::None};
}

// The decoys' counterpart of the draw above. A coin key is already a negated amount and is passed
// through as the id; an exhausted table falls back to an even pick from CoinPrizes instead of the
// weighted one.
std::pair<int, PrizeCategory> LotteryMenu::GetRandomFakePrizeIdAndCategory(PrizeRarities rarity, int key) {
  if (const auto* table = tableOf(rarity)) {
    MiniGame::MiniRandom generator(Random().NextSeed(100000));
    if (auto k = pickObtainable(*table, generator)) return *k;
    const auto& coins = LotteryPoolData::CoinPrizes();
    if (coins.empty()) return {-1, PrizeCategory::None};
    auto it = coins.begin();
    std::advance(it, generator.Range(0, static_cast<int>(coins.size())));
    return {it->first, PrizeCategory::coins};
  }
  if (rarity == PrizeRarities::coins) return {key, PrizeCategory::coins};
  return {-1, PrizeCategory::None};
}

void LotteryMenu::ShuffleList(std::vector<LotteryPrize>& list) {
  const int n = static_cast<int>(list.size());
  for (int i = 0; i < n; ++i) {
    // Swaps each place with a random one at or after it. With n = 9, i = 7 and a Unit of 0.5, j is
    // 7 + 1 = 8. The min below keeps j inside the list should Unit return exactly 1.
    const int j = i + static_cast<int>(Random().Unit() * static_cast<float>(n - i));
    std::swap(list[i], list[std::min(j, n - 1)]);
  }
}

// Compares ids only, which is why a decoy may never share the real prize's id: the win would then
// be expected at the wrong tile.
int LotteryMenu::indexOfLastRealPrize(const std::vector<LotteryPrize>& list, const LotteryPrize& prize) {
  for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i)
    if (list[i].PrizeId == prize.PrizeId) return i;
  return -1;
}

// Fills fakePrizesList with three prizes whose ids differ from each other and from the real one. A
// repeated id or a draw of category None is rejected and drawn again, up to kDecoyTries times for
// each decoy.
void LotteryMenu::drawDecoys(const LotteryPrize& real) {
  fakePrizesList.clear();
  for (int d = 0; d < 3; ++d) {
    MiniGame::MiniRandom rarityGenerator(Random().NextSeed(20000));
    std::optional<LotteryPrize> accepted;
    for (int attempt = 0; attempt < kDecoyTries && !accepted; ++attempt) {
      // This random rarity counts only when the weighted key is neither negative nor 1 or 2; those
      // keys settle the rarity themselves.
      const auto c = static_cast<PrizeRarities>(rarityGenerator.Range(1, 3));
      const int key = RandomfakePrizeId();
      const PrizeRarities rarity = key < 0    ? PrizeRarities::coins
                                   : key == 1 ? PrizeRarities::common
                                   : key == 2 ? PrizeRarities::rare
                                              : c;
      auto [id, category] = GetRandomFakePrizeIdAndCategory(rarity, key);
      LotteryPrize decoy(rarity, id, -1, category);
      // Gives a coin decoy the amount its cell will print, as SetContent shows reward and not the
      // id.
      if (category == PrizeCategory::coins && id < 0) decoy.reward = -id;
      const bool repeats = id == real.PrizeId || std::any_of(fakePrizesList.begin(), fakePrizesList.end(),
                                                             [&](const LotteryPrize& f) { return f.PrizeId == id; });
      if (!repeats && category != PrizeCategory::None) accepted = decoy;
    }
    if (!accepted) {
      // Too few items and amounts for three different decoys: an amount of coins no other shows.
      int amount = 1000 * (d + 1);
      // The third decoy (d = 2) starts at 3000; if the real prize is 3000 coins, it moves on to
      // 4000. Stepping up until the amount is free keeps the ids distinct, which the win check
      // relies on.
      while (amount == -real.PrizeId || std::any_of(fakePrizesList.begin(), fakePrizesList.end(),
                                                    [&](const LotteryPrize& f) { return f.PrizeId == -amount; }))
        amount += 1000;
      accepted = LotteryPrize(PrizeRarities::coins, -amount, amount, PrizeCategory::coins);
      Engine::Log::Warning("LotteryMenu.generatePrizesList : the tables give no third different decoy; " +
                           std::to_string(amount) + " coins stand in");
    }
    fakePrizesList.push_back(*accepted);
  }
}

// Restores the stored board if there is one, otherwise deals and stores a new one. Leaving and
// reopening the page therefore shows the same prizes in the same order and takes no new pool
// entry.
void LotteryMenu::generatePrizesList() {
  auto& dealt = menuGeneratedPrizesList();
  dealt.clear();
  mixedPrizesList.clear();
  fakePrizesList.clear();
  // Only a list of exactly LotteryCellsCount entries is restored; a list of another length is
  // ignored and replaced by a fresh deal.
  if (auto stored = Engine::PrefsArray::TryGetQuaternionArray("LotteryGeneratedPrizes");
      stored && static_cast<int>(stored->size()) == LotteryCellsCount) {
    for (const auto& q : *stored) dealt.push_back(LotteryPoolData::QuaternionToLotteryPrize(q));
    if (auto real = Engine::PrefsArray::TryGetQuaternion("LotteryMenuRealPrizeIndex"))
      currentRealPrize() = LotteryPoolData::QuaternionToLotteryPrize(*real);
    else
      currentRealPrize() = dealt.front();
    return;
  }
  // Each pool is tried at most once per deal, so a table of empty pools deals nothing.
  std::optional<LotteryPrize> entry;
  for (int round = 0; round <= static_cast<int>(LotteryPoolData::LotteryPoolValues().size()) && !entry; ++round) {
    MiniGame::LotteryPool* pool = LotteryPoolData::CurrentPoolValue();
    if (!pool) break;
    entry = pool->GetRandomUnusedRealPrize();
    if (!entry) LotteryPoolData::AdvancePool();
  }
  if (!entry) {
    Engine::Log::Warning("LotteryMenu.generatePrizesList : no pool has an entry left; no board is dealt");
    // With no real prize the cells stay locked and CheckForWin returns at once, so an undealt
    // board cannot be played or won.
    currentRealPrize().reset();
    return;
  }
  LotteryPrize real = *entry;
  // The pool entry gives only rarity and reward; the id is drawn here. Table picks have already
  // passed the same check and coin ids are negative, so the first round normally settles it.
  for (int t = 0; t < kRealTries; ++t) {
    auto [id, category] = GetRandomPrizeIdAndCategory(real.prizeRarity, real.reward);
    real.PrizeId = id;
    real.prizeCategory = category;
    if (checkPrizeState(id)) break;
  }
  // An entry of a common or rare table may have fallen back to coins, so the amount is taken from
  // the drawn id instead of the entry's own reward.
  if (real.prizeCategory == PrizeCategory::coins) real.reward = -real.PrizeId;
  currentRealPrize() = real;
  mixedPrizesList.assign(3, real);
  // Despite the key's name, the whole prize is stored, not an index. ResetplayField leaves it in
  // place; it is read only along with a stored board, and each deal overwrites it.
  Engine::PrefsArray::SetQuaternion("LotteryMenuRealPrizeIndex", LotteryPoolData::LotteryPrizeToQuaternion(real));
  drawDecoys(real);
  // Three copies of the real prize and two of each decoy make 9 shuffled tiles; the third copies
  // of the decoys follow as the last 3, 12 in all. The real prize is thus complete between the
  // third and the ninth tile, while no decoy can show three before the tenth. Shuffling all 12
  // together would let a decoy match first.
  for (int twice = 0; twice < 2; ++twice) mixedPrizesList.insert(mixedPrizesList.end(), fakePrizesList.begin(), fakePrizesList.end());
  ShuffleList(mixedPrizesList);
  std::vector<LotteryPrize> decoys = fakePrizesList;
  ShuffleList(decoys);
  mixedPrizesList.insert(mixedPrizesList.end(), decoys.begin(), decoys.end());
  dealt = mixedPrizesList;
  std::vector<Engine::Quaternion> packed;
  for (const auto& p : dealt) packed.push_back(LotteryPoolData::LotteryPrizeToQuaternion(p));
  Engine::PrefsArray::SetQuaternionArray("LotteryGeneratedPrizes", packed);
}

// Prizes leave in dealt order whichever cell was tapped, so the outcome is fixed at the deal. The
// cursor is moved and stored before the prize is returned, and a list that has run out gives none.
std::optional<LotteryPrize> LotteryMenu::GetNextPrizeFromCurrentGeneratedList() {
  const auto& dealt = menuGeneratedPrizesList();
  const int i = LotteryPoolData::NextPrizeToOpenIndex();
  if (i < 0 || i >= static_cast<int>(dealt.size())) return std::nullopt;
  LotteryPoolData::setNextPrizeToOpenIndex(i + 1);
  // The space at the end belongs to the key; ResetplayField deletes the same spelling, so both
  // must change together.
  Engine::Prefs::SetInt("LotteryNextPrizeToOpenIndex ", LotteryPoolData::NextPrizeToOpenIndex());
  return dealt[i];
}

// ---- the board ---------------------------------------------------------------------------------------------
void LotteryMenu::Awake() {
  B().instance = Engine::Ref<LotteryMenu>(this);
  if (DH2::Page* p = page.get()) {
    Engine::Ref<DH2::Page> self(p);
    p->OnComeInStart = [self] {
      DH2::BarController::Show(self.get());
      DH2::KTplayButtonController::Show(self.get());
    };
  }
}

void LotteryMenu::OnDestroy() {
  if (B().instance.get() == this) B().instance = {};
}

void LotteryMenu::OnEnable() {
  subscriptions_ += LotteryCell::OnCellOpened().Subscribe([this](LotteryCell* c) { CellOpenedAction(c); });
  subscriptions_ += OnPrizeWin().Subscribe([this](LotteryPrize p) { WinPrize(p); });
  if (Engine::ScrollableArea* a = area.get()) {
    subscriptions_ += a->OnScroll.Subscribe([](Engine::ScrollableArea& s) {
      // Swiping below the middle goes back, but only from the lottery page in view, so scroll
      // events during the slide do not go back a second time. An area without scroll range is
      // ignored.
      if (s.MaxOffset() > 0 && s.Value() < 0.5f &&
          DH2::PageController::CurrentPage() == DH2::Pages::Id::MiniGamesLottery)
        DH2::PageController::GoBackFunc();
    });
    a->SetValue(1);
  }
  // These steps depend on each other: the opened cells are loaded first, then the prizes they
  // index into, then the cells are filled, and only filled cells can be highlighted.
  LoadPrefsData();
  generatePrizesList();
  InitLotteryMenu();
  HighlightWinnedPrize();
  StartCoroutine(starsRoutine());
}

void LotteryMenu::OnDisable() { subscriptions_.clear(); }

void LotteryMenu::Update() { MiniGame::RestSwipeArea(area.get(), 1); }

void LotteryMenu::LoadPrefsData() {
  LotteryPoolData::LoadPoolState();
  OpenedCellsIds = Engine::PrefsArray::GetIntArray("LotteryOpenedCellInd");
}

void LotteryMenu::SaveCellsData() { Engine::PrefsArray::SetIntArray("LotteryOpenedCellInd", OpenedCellsIds); }

void LotteryMenu::MakeAllCellsAvailable(bool available) {
  for (auto& c : LotteryCellBtnList)
    if (LotteryCell* cell = c.get()) cell->setCellAvailable(available);
}

void LotteryMenu::MakeAllcellsOpened(bool open) {
  for (auto& c : LotteryCellBtnList)
    if (LotteryCell* cell = c.get()) cell->SetOpenClose(open);
}

void LotteryMenu::ResetAllCelPrizes() {
  for (auto& c : LotteryCellBtnList)
    if (LotteryCell* cell = c.get()) cell->ClearContent();
}

// Closes and empties the cells first, then rebuilds a started board from the two lists by
// position: with OpenedCellsIds {7, 2}, cell 7 shows dealt[0] and cell 2 shows dealt[1].
// OpenedCellsIds must therefore keep the order of opening.
void LotteryMenu::InitLotteryMenu() {
  MakeAllcellsOpened(false);
  if (!lotteryGameStarted()) {
    MakeAllCellsAvailable(CurrencyManager::GetCurrency(CurrencyType::TICKET).Balance() > 0 && currentRealPrize());
    return;
  }
  MakeAllCellsAvailable(true);
  const auto& dealt = menuGeneratedPrizesList();
  for (std::size_t i = 0; i < OpenedCellsIds.size() && i < dealt.size(); ++i) {
    const int id = OpenedCellsIds[i];
    // A stored cell number of no cell (a damaged store) opens nothing.
    if (id < 0 || id >= static_cast<int>(LotteryCellBtnList.size())) continue;
    if (LotteryCell* cell = LotteryCellBtnList[id].get()) {
      cell->SetContent(dealt[i]);
      cell->SetOpenClose(true);
      cell->setCellAvailable(false);
    }
  }
}

void LotteryMenu::HighlightWinnedPrize() {
  if (!isWinned() || !currentRealPrize()) return;
  for (auto& c : LotteryCellBtnList)
    if (LotteryCell* cell = c.get())
      if (cell->isCellOpened && cell->prizeInCell && cell->prizeInCell->PrizeId == currentRealPrize()->PrizeId)
        cell->SetWinState(true);
}

std::vector<int> LotteryMenu::closedCellsIds() const {
  std::vector<int> ids;
  for (std::size_t i = 0; i < LotteryCellBtnList.size(); ++i)
    if (LotteryCell* cell = LotteryCellBtnList[i].get(); cell && !cell->isCellOpened) ids.push_back(static_cast<int>(i));
  return ids;
}

// Runs inside the tap, after the prize cursor has moved on. The cell is recorded before the win
// check, because a win starts the closing routine, which appends further cells to the same list.
void LotteryMenu::CellOpenedAction(LotteryCell* cell) {
  if (!cell) return;
  OpenedCellsIds.push_back(cell->cellId);
  SaveCellsData();
  // The reveal and the opened cell reach the disk together, so a board stopped between two taps
  // comes back as it was.
  Engine::Prefs::RequestSave();
  CheckForWin();
}

void LotteryMenu::CheckForWin() {
  if (isWinned() || !currentRealPrize()) return;
  // The win comes with the last real tile. With real tiles at 1, 4 and 6, the seventh tap leaves
  // the cursor at 7, and 7 - 1 reaches 6.
  const int last = indexOfLastRealPrize(menuGeneratedPrizesList(), *currentRealPrize());
  if (last >= 0 && LotteryPoolData::NextPrizeToOpenIndex() - 1 >= last) {
    // Set before the event goes out, so further taps are blocked while the board closes and a
    // second check cannot announce the prize again.
    isWinned() = true;
    OnPrizeWin()(*currentRealPrize());
  }
}

void LotteryMenu::WinPrize(const LotteryPrize& prize) {
  for (auto& c : LotteryCellBtnList)
    if (LotteryCell* cell = c.get())
      if (cell->isCellOpened && cell->prizeInCell && cell->prizeInCell->PrizeId == prize.PrizeId) cell->SetWinState(true);
  // The closing starts just behind the last real tile, which is the position the next tap would
  // have revealed.
  StartCoroutine(closingRoutine(indexOfLastRealPrize(menuGeneratedPrizesList(), prize) + 1));
}

Engine::Routine LotteryMenu::closingRoutine(int fromPosition) {
  // A copy, since the shared list can be cleared and dealt anew while this routine waits between
  // tiles.
  const auto dealt = menuGeneratedPrizesList();
  for (int pos = fromPosition; pos < static_cast<int>(dealt.size()); ++pos) {
    // Read afresh for each tile: AnimateOpening marks a cell open at once, so the front of the
    // list is always the next closed cell. The remaining prizes fill the cells in board order.
    const std::vector<int> closed = closedCellsIds();
    if (closed.empty()) break;
    if (LotteryCell* cell = LotteryCellBtnList[closed.front()].get()) {
      cell->SetContent(dealt[pos]);
      cell->AnimateOpening(true, true);
      // A fake opening raises no OnCellOpened, so the cell is recorded here; otherwise a restored
      // board would show it closed.
      OpenedCellsIds.push_back(cell->cellId);
      SaveCellsData();
    }
    co_await Engine::WaitForSeconds{0.05f};
  }
  // The prize is stored and loaded into the dialog once the board is full, and the dialog opens
  // half a second later. If the last real tile was at 6, five tiles remain and take about 0.25 s
  // before this.
  LotteryBox* box = lotteryBox.get();
  if (box && currentRealPrize()) box->saveWinnedGift(*currentRealPrize());
  co_await Engine::WaitForSeconds{0.5f};
  if (LotteryBox* b = lotteryBox.get()) b->showSplashLotteryPrize();
}

// Blinks 2 or 3 random closed cells, then waits 2 or 3 seconds, without end. The same cell may be
// picked twice in a round, and a full board skips the blinking but keeps waiting.
Engine::Routine LotteryMenu::starsRoutine() {
  for (;;) {
    const int n = Random().Range(2, 4);
    for (int k = 0; k < n; ++k) {
      const std::vector<int> closed = closedCellsIds();
      if (closed.empty()) break;
      if (LotteryCell* cell = LotteryCellBtnList[closed[Random().Range(0, static_cast<int>(closed.size()))]].get())
        cell->BlinkStar();
    }
    co_await Engine::WaitForSeconds{static_cast<float>(Random().Range(2, 4))};
  }
}

// Ends the finished board and deals the next. The stored list has to go before generatePrizesList,
// which would otherwise restore the old board, and the started flag before InitLotteryMenu, which
// would otherwise treat the cells as being in play.
void LotteryMenu::ResetplayField() {
  for (const char* key : {"LotteryOpenedCellInd", "LotteryNextPrizeToOpenIndex ", "LotteryGeneratedPrizes"})
    Engine::Prefs::DeleteKey(key);
  OpenedCellsIds.clear();
  setLotteryGameStarted(false);
  isWinned() = false;
  for (auto& c : LotteryCellBtnList)
    if (LotteryCell* cell = c.get()) cell->AnimateOpening(false, false);
  LotteryPoolData::setNextPrizeToOpenIndex(0);
  ResetAllCelPrizes();
  generatePrizesList();
  InitLotteryMenu();
}

// ---- a cell ------------------------------------------------------------------------------------------------
void LotteryCell::OnEnable() {
  if (UI::SimpleBtn* b = item.get()) click_ = b->OnButtonClick.Subscribe([this](Engine::Object*) { tap(); });
}

void LotteryCell::OnDisable() { click_ = {}; }

// Besides the flag that tap() checks, this drives the hint: it pops in and shakes while the cell
// can be tapped, and shrinks away before being switched off.
void LotteryCell::setCellAvailable(bool value) {
  cellAvailableCache = value;
  Engine::TextMesh* hint = tapTextMesh.get();
  if (!hint) return;
  if (value) {
    hint->gameObject().SetActive(true);
    hint->transform().SetLocalScale(0.f);
    Engine::ReplaceTween(hint_, Engine::DOScale(hint->transform(), 1.f, 0.8f)
                                    ->SetDelay(0.3f)
                                    ->SetEase(Engine::Ease::OutElastic)
                                    ->SetLink(&hint->gameObject()));
    Engine::ReplaceTween(hintShake_, Engine::DOShakeRotation(hint->transform(), 2.f, 25.f, 10, 10.f)
                                         ->SetLoops(-1)
                                         ->SetEase(Engine::Ease::InOutQuart)
                                         ->SetLink(&hint->gameObject()));
  } else if (hint->gameObject().activeSelf()) {
    // The shake loops endlessly, so it has to be killed; the shrink tween replaces only the scale
    // tween. The object is switched off through a Ref, tested again when the shrink ends.
    if (hintShake_) hintShake_->Kill();
    Engine::Ref<Engine::GameObject> h(&hint->gameObject());
    Engine::ReplaceTween(hint_, Engine::DOScale(hint->transform(), 0.f, 0.3f)
                                    ->OnComplete([h] {
                                      if (Engine::GameObject* g = h.get()) g->SetActive(false);
                                    })
                                    ->SetLink(&hint->gameObject()));
  }
}

void LotteryCell::SetContent(const LotteryPrize& prize) {
  prizeInCell = prize;
  Engine::SpriteRenderer* icon = prizesSprite.get();
  if (icon) {
    // Back to the default place and size first, as a cell is reused from board to board and
    // equipment below changes both.
    icon->transform().SetLocalPosition({0, 0, -0.02f});
    icon->transform().SetLocalScale(1.f);
  }
  const bool coins = prize.prizeCategory == PrizeCategory::coins;
  if (icon) icon->gameObject().SetActive(!coins && prize.prizeCategory != PrizeCategory::None);
  if (::ShadowTextMesh* t = prizesCoinTextmesh.get()) {
    t->gameObject().SetActive(coins);
    if (coins) t->setText(TextFormatter::FormatNumber(prize.reward));
  }
  if (Engine::SpriteRenderer* c = prizesCoinSprite.get()) c->gameObject().SetActive(coins);
  if (!icon || coins) return;
  if (prize.prizeCategory == PrizeCategory::equip) {
    auto& all = CoreDataShop::AllEquipComplect();
    auto it = all.find(prize.PrizeId);
    // Cockpits are drawn at half size in the centre, other equipment at full size and 0.3 lower.
    // An id missing from the catalogue takes the second layout.
    const bool cockpit = it != all.end() && it->second && it->second->PackType == CoreDataShop::EquipmentPackType::cockpit;
    icon->transform().SetLocalPosition(cockpit ? Engine::Vector3{0, 0, -0.02f} : Engine::Vector3{0, -0.3f, -0.02f});
    icon->transform().SetLocalScale(cockpit ? Engine::Vector3{0.5f, 0.5f, 1} : Engine::Vector3{1, 1, 1});
  }
  if (showIcon) showIcon(*icon, prize);
}

void LotteryCell::ClearContent() {
  prizeInCell.reset();
  if (Engine::SpriteRenderer* i = prizesSprite.get()) i->gameObject().SetActive(false);
  if (::ShadowTextMesh* t = prizesCoinTextmesh.get()) t->gameObject().SetActive(false);
  if (Engine::SpriteRenderer* c = prizesCoinSprite.get()) c->gameObject().SetActive(false);
}

void LotteryCell::SetOpenClose(bool open) {
  isCellOpened = open;
  if (Engine::SpriteRenderer* bg = backgroundSprite.get()) bg->SetSpriteId(open ? cellBgSpriteId : cellBgTapSpriteId);
  // Closing also drops the prize, so content must be set for a cell that is opened, never before
  // one is closed.
  if (!open) ClearContent();
}

void LotteryCell::SetWinState(bool win) {
  if (Engine::SpriteRenderer* bg = backgroundSprite.get())
    bg->SetSpriteId(win ? cellBgWinSpriteId : (isCellOpened ? cellBgSpriteId : cellBgTapSpriteId));
}

// Flips the cell to open or closed. Opening changes the state at once and only the picture
// follows; closing waits for the middle of the flip, when the cell is edge-on, to empty it.
// fakeOpening marks tiles turned by the closing routine, which raise no event and leave the tap
// lock alone.
void LotteryCell::AnimateOpening(bool isOpen, bool fakeOpening) {
  Engine::SpriteRenderer* bg = backgroundSprite.get();
  if (isOpen) {
    isCellOpened = true;
    if (bg) bg->SetSpriteId(cellBgSpriteId);
    setCellAvailable(false);
    // Raised after the open background is set, because a win handled inside this call puts the win
    // background on the cell, and setting the plain one later would cover it.
    if (!fakeOpening) OnCellOpened()(this);
  } else if (bg) {
    bg->SetSpriteId(cellBgTapSpriteId);
  }
  Engine::Transform& t = bg ? bg->transform() : transform();
  auto seq = Engine::Sequence::Make();
  seq->Append(Engine::DOScale(t, Engine::Vector3{0, 1, 1}, 0.125f));
  seq->AppendCallback([this, isOpen, fakeOpening] {
    if (isOpen) {
      if (!fakeOpening) {
        // Taps are accepted again halfway through the flip, 0.125 s after this one.
        isAnyCellOpeningNow() = false;
        for (auto* s : {starSprite1.get(), starSprite2.get()})
          if (s) s->gameObject().SetActive(false);
      }
    } else {
      SetOpenClose(false);
    }
  });
  seq->Append(Engine::DOScale(t, 1.f, 0.125f)->SetEase(Engine::Ease::OutBack));
  seq->SetLink(&gameObject());
  Engine::ReplaceTween(flip_, seq);
  // Nothing may hold the board's taps if the flip never ends (the page left mid-flip).
  if (!gameObject().activeInHierarchy()) {
    flip_->Complete();
    if (isOpen && !fakeOpening) isAnyCellOpeningNow() = false;
  }
}

void LotteryCell::BlinkStar() {
  for (auto [s, tw] : {std::pair{starSprite1.get(), &star1_}, std::pair{starSprite2.get(), &star2_}}) {
    if (!s) continue;
    // The earlier blink is ended before position and alpha are set, or two sequences would drive
    // the same star.
    if (*tw) (*tw)->Kill(true);
    s->gameObject().SetActive(true);
    s->transform().SetLocalPosition({Random().Range(-0.75f, 0.75f), Random().Range(-0.75f, 0.75f), 0});
    s->SetAlpha(0);
    auto seq = Engine::Sequence::Make();
    const float d = Random().Range(0.6f, 0.8f);
    // The second star waits for about the length of the first one's blink plus a pause. With d =
    // 0.7 it starts after 2.5 to 3.0 s, the first after 0.6 to 0.8 s.
    seq->AppendInterval(Random().Range(0.6f, 0.8f) + (s == starSprite2.get() ? 2 * d + Random().Range(0.5f, 0.8f) : 0));
    seq->Append(Engine::DOFade(*s, 1.f, d)->SetEase(Engine::Ease::OutExpo));
    seq->Append(Engine::DOFade(*s, 0.f, d)->SetEase(Engine::Ease::OutSine));
    seq->Join(Engine::DOLocalRotate(s->transform(), Random().Range(0.f, 1440.f), Random().Range(0.5f, 1.f),
                                    Engine::RotateMode::FastBeyond360));
    seq->SetLink(&s->gameObject());
    *tw = seq;
  }
}

void LotteryCell::OpenNextCell() {
  auto prize = LotteryMenu::GetNextPrizeFromCurrentGeneratedList();
  if (!prize) return;
  // The content goes in before the flip, since a win raised by AnimateOpening highlights cells by
  // their prize. The lock is also set first, because AnimateOpening releases it immediately on an
  // inactive page.
  SetContent(*prize);
  isAnyCellOpeningNow() = true;
  AnimateOpening(true, false);
}

void LotteryCell::tap() {
  // One cell opens at a time, so the prize cursor and the list of opened cells advance in step.
  if (isCellOpened || !cellAvailableCache || LotteryMenu::isWinned() || isAnyCellOpeningNow()) return;
  AudioManager::PlayFx(clickTypeCache);
  if (!LotteryMenu::lotteryGameStarted()) {
    // The first tap of a board uses up every ticket held, not one.
    LotteryMenu::setLotteryGameStarted(true);
    // The started flag must already be set here: the balance change makes LotteryBox work out its
    // state, and without the flag it would see no tickets and lock the cells during this very tap.
    CurrencyManager::GetCurrency(CurrencyType::TICKET).SetBalance(0);
    Engine::Prefs::Save();
  }
  OpenNextCell();
}

}  // namespace DH
