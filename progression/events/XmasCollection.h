#pragma once
// The Christmas gift collection: the collection page with one slot per item of a fixed set of
// parts and pilot equipment, the gift box that opens one item for 40 tokens (the first box is
// free and always holds the event's cabin), and the draw of the gifts from a small stored pool
// that prefers useful items until enough boxes have been opened. The notification planner asks
// how many boxes were opened and how many items the collection holds.
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/sprites.h"
#include "platform/text.h"
#include "platform/tween.h"
#include "ui/pages/ObjectSwitcher.h"
#include "ui/pages/PageController.h"
#include "ui/text/ShadowTextMesh.h"

namespace DH {

class Currency;

// One slot of the collection page: the item, how many to collect and what the player has.
class XmasPartSlot : public Engine::Component {
 public:
  enum class SlotType : int { Part = 1, Equipments = 2 };

  Engine::Ref<Engine::GameObject> backgroundNormal, backgroundCollected, iconCollected;
  Engine::Ref<Engine::TextMesh> numberOfPart;
  // The lottery's collection draws its slots this way instead: the item's icon, faint until
  // collected, a done mark and the missing count.
  Engine::Ref<Engine::SpriteRenderer> icon;
  Engine::Ref<Engine::SpriteRenderer> doneMark;
  Engine::Ref<::ShadowTextMesh> missingText;
  SlotType type = SlotType::Part;
  int id = 0;  // a part type's value or an equipment id
  int count = 1;
  bool isRare = false;
  bool isUseful = false;
  int countOfUserParts = 0;  // computed by the collection's view update

  bool IsComplete() const { return countOfUserParts >= count; }
  void UpdateView();
};

class XmasCollection : public Engine::Component {
 public:
  static constexpr int SIZE_OF_PULL = 4;
  static constexpr int NUMBER_OF_GIFTS_TO_GIVE_RARE_PARTS = 8;
  // The cabin of the free first box.
  static constexpr int XMAS2016_SNOWMOBILE_CABIN = 632;

  Engine::Ref<DH2::Page> page;
  Engine::Ref<Engine::Transform> container;
  Engine::Ref<::ShadowTextMesh> titleText;
  Engine::Ref<Engine::SpriteRenderer> leftTitileIcon, rightTitleIcon;
  float offsetLeftTitileIcon = 0, offsetRightTitleIcon = 0;

  std::map<int, Engine::Ref<XmasPartSlot>> idToSlot;
  std::vector<Engine::Ref<XmasPartSlot>> slots;
  std::vector<Engine::Ref<XmasPartSlot>> gifts;  // the incomplete slots

  // The page of the scene, found on first use.
  static XmasCollection* Instance();
  // Stored "Xmas2016NumberOfOpenedBox", loaded once.
  static int NumberOfGifts();
  static void setNumberOfGifts(int value);
  // Items of the collection, a part slot counted by its count; -1 before the page has shown.
  static int AllGiftCount();
  static void setAllGiftCount(int value);

  int giftsCount() const { return static_cast<int>(gifts.size()); }
  int usedPartOrdEquipments() const { return collected_; }
  // Counts what the player owns of every slot and shows it.
  void UpdateView();
  // The gift of the next box: the cabin while it is not owned, else one drawn from the pool that
  // the player can still take; -1 for none.
  int GenGift();
  // The candidate, or the next one from the pool when the player already has it; at most three
  // candidates are examined.
  int CheckGift(int candidate);
  // The pool of candidate ids ("Xmas2016Pull"); an empty one is made anew when asked for.
  std::vector<int> pull();
  void setPull(std::vector<int> value);
  // The draws (a test may seed them).
  static std::mt19937& random();

 protected:
  void Awake() override;
  void OnEnable() override;

 private:
  std::vector<int> genPull();
  bool available(int id) const;
  int takeRandom(std::vector<int>& pool);
  int collected_ = 0;
  std::vector<int> pullCache_;
  bool pullLoaded_ = false;
};

// The gift box: on the collection page it opens a box, elsewhere it is a link to the page.
class XmasBox : public Engine::Component {
 public:
  enum class BoxStats : int { Empty = 0, TryGiveGift = 1, ShowOffer = 2 };
  static constexpr int BUY_BTN_TEXT = 0;
  static constexpr int BUY_BTN_COST = 1;
  static constexpr int BOX_PRICE = 40;
  static constexpr int FREE_TOKENS = 5;

  Engine::Ref<Engine::GameObject> buyBtnContainer;
  Engine::Ref<::ShadowTextMesh> buyBtnTitleText;
  Engine::Ref<Engine::UICollider> buyBtn;
  Engine::Ref<Engine::GameObject> buyBtnGet;    // the label view
  Engine::Ref<Engine::GameObject> buyBtnConst;  // the price view
  Engine::Ref<Engine::TextMesh> buyBtnGetText;
  Engine::Ref<Engine::TextMesh> infoText;
  DH2::Pages::Id targetPageId = DH2::Pages::Id::None;  // None: the box of the collection page
  Engine::Ref<DH2::Page> page;
  Engine::Ref<XmasCollection> collection;
  DH2::ObjectSwitcher switcher;

  // Stored "Xmas2016Gift": the gift drawn and not yet given, -1 for none.
  static int gift();
  static void setGift(int value);
  // While the event's cabin is not owned.
  static bool HasFreeGift();
  BoxStats stat() const { return stat_; }
  void setStat(BoxStats value);
  void updateView();
  void pressButton();
  void showOffer();
  // The gift dialog: the day's free tokens first, then the box's gift.
  void showSplash();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool linking() const { return targetPageId != DH2::Pages::Id::None; }
  void updateTexts();
  void startPulse();
  void stopPulse();
  void giveGift(bool wasFree, int id);
  BoxStats stat_ = BoxStats::Empty;
  Engine::Subscription click_;
  Engine::Subscription balance_;
  Engine::TweenPtr pulseTweenCache;
};

}  // namespace DH
