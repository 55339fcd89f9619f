#include "progression/events/XmasCollection.h"

#include "platform/context.h"
#include "platform/prefs.h"

namespace DH {

namespace {
struct XmasCollectionCache {
  int numberOfGifts = -1;
  int allGiftCount = -1;
};
}  // namespace

int XmasCollection::NumberOfGifts() {
  auto& c = Ctx<XmasCollectionCache>();
  if (c.numberOfGifts < 0) c.numberOfGifts = Engine::Prefs::GetInt("Xmas2016NumberOfOpenedBox", 0);
  return c.numberOfGifts;
}

void XmasCollection::setNumberOfGifts(int value) {
  Ctx<XmasCollectionCache>().numberOfGifts = value;
  Engine::Prefs::SetInt("Xmas2016NumberOfOpenedBox", value);
}

int XmasCollection::AllGiftCount() { return Ctx<XmasCollectionCache>().allGiftCount; }
void XmasCollection::setAllGiftCount(int value) { Ctx<XmasCollectionCache>().allGiftCount = value; }

}  // namespace DH
