#pragma once
// The lottery board: 12 face-down cells over a dealt order of 12 prizes. Whichever closed cell
// the player taps reveals the next prize of the order; the real prize is always the first of
// which three copies show, which completes the board. The first tap of a board uses up every
// ticket held. Every state but the completed one is kept in stored settings, so a board survives
// leaving the page and a restart.
#include <functional>
#include <optional>
#include <vector>

#include "minigames/lottery/LotteryPoolData.h"
#include "platform/events.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routines.h"
#include "platform/scroll.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/tween.h"
#include "ui/pages/PageController.h"
#include "ui/text/ShadowTextMesh.h"
#include "ui/util/AudioClipNameID.h"
#include "ui/widgets/Buttons.h"

namespace DH {

class LotteryBox;

class LotteryCell : public Engine::Component {
 public:
  int cellBgSpriteId = 41;
  int cellBgTapSpriteId = 42;
  int cellBgWinSpriteId = 43;
  Engine::Ref<UI::SimpleBtn> item;
  Engine::Ref<Engine::SpriteRenderer> prizesSprite;
  Engine::Ref<::ShadowTextMesh> prizesCoinTextmesh;
  Engine::Ref<Engine::SpriteRenderer> prizesCoinSprite;
  Engine::Ref<Engine::SpriteRenderer> backgroundSprite;
  Engine::Ref<Engine::TextMesh> tapTextMesh;
  Engine::Ref<Engine::SpriteRenderer> starSprite1, starSprite2;
  int cellId = -1;
  bool isCellOpened = false;
  std::optional<MiniGame::LotteryPrize> prizeInCell;
  AudioClipNameID clickTypeCache = AudioClipNameID::Click_base;
  // How the scene shows a prize's picture (part and equipment pictures are the scene's).
  std::function<void(Engine::SpriteRenderer&, const MiniGame::LotteryPrize&)> showIcon;

  static bool& isAnyCellOpeningNow();
  static Engine::Event<LotteryCell*>& OnCellOpened();

  bool cellAvailable() const { return cellAvailableCache; }
  void setCellAvailable(bool value);
  void SetContent(const MiniGame::LotteryPrize& prize);
  void ClearContent();
  void SetOpenClose(bool open);
  void AnimateOpening(bool isOpen, bool fakeOpening);
  void SetWinState(bool win);
  void BlinkStar();
  void OpenNextCell();
  void tap();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool cellAvailableCache = false;
  Engine::TweenPtr flip_, hint_, hintShake_, star1_, star2_;
  Engine::Subscription click_;
};

class LotteryMenu : public Engine::Component {
 public:
  static constexpr int LotteryCellsCount = 12;
  Engine::Ref<LotteryBox> lotteryBox;
  Engine::Ref<DH2::Page> page;
  // The page's swipe area: it rests at its end, and a swipe back past its middle returns to the
  // roulette.
  Engine::Ref<Engine::ScrollableArea> area;
  std::vector<Engine::Ref<LotteryCell>> LotteryCellBtnList;
  std::vector<MiniGame::LotteryPrize> fakePrizesList, mixedPrizesList;
  std::vector<int> OpenedCellsIds;

  static bool lotteryGameStarted();
  static void setLotteryGameStarted(bool value);
  static std::vector<MiniGame::LotteryPrize>& menuGeneratedPrizesList();
  static std::optional<MiniGame::LotteryPrize>& currentRealPrize();
  static bool& isWinned();
  static Engine::Event<MiniGame::LotteryPrize>& OnPrizeWin();
  static LotteryMenu* instance();

  void LoadPrefsData();
  void generatePrizesList();
  void InitLotteryMenu();
  void HighlightWinnedPrize();
  void MakeAllCellsAvailable(bool available);
  void MakeAllcellsOpened(bool open);
  void ResetplayField();
  void CheckForWin();
  void CellOpenedAction(LotteryCell* cell);
  void SaveCellsData();
  void ResetAllCelPrizes();
  static std::optional<MiniGame::LotteryPrize> GetNextPrizeFromCurrentGeneratedList();
  void WinPrize(const MiniGame::LotteryPrize& prize);
  static int indexOfLastRealPrize(const std::vector<MiniGame::LotteryPrize>& list, const MiniGame::LotteryPrize& prize);
  std::vector<int> closedCellsIds() const;

  // The draws.
  static std::pair<int, MiniGame::PrizeCategory> GetRandomPrizeIdAndCategory(MiniGame::PrizeRarities rarity, int reward);
  static int RandomCoinPrizeId();
  static int RandomfakePrizeId();
  static std::pair<int, MiniGame::PrizeCategory> GetRandomFakePrizeIdAndCategory(MiniGame::PrizeRarities rarity, int key);
  static bool checkPrizeState(int id);
  static void ShuffleList(std::vector<MiniGame::LotteryPrize>& list);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  Engine::Routine closingRoutine(int fromPosition);
  Engine::Routine starsRoutine();
  void drawDecoys(const MiniGame::LotteryPrize& real);
  Engine::SubscriptionSet subscriptions_;
};

}  // namespace DH
