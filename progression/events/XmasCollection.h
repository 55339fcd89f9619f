#pragma once
// What the notification planner asks of the Christmas gift collection: how many boxes were
// opened and how many items the collection holds. The collection page fills the item count when
// it first shows; until then it is -1.
namespace DH {

class XmasCollection {
 public:
  // Stored "Xmas2016NumberOfOpenedBox", loaded once.
  static int NumberOfGifts();
  static void setNumberOfGifts(int value);
  // Items of the collection, a part slot counted by its count; -1 before the page has shown.
  static int AllGiftCount();
  static void setAllGiftCount(int value);
};

}  // namespace DH
