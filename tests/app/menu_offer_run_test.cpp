// The menu's offers as a player meets them, through the game executable: the second start of a
// profile shows the bigfoot offer, and closing it charges nothing.
#include <gtest/gtest.h>

#include "platform/device.h"
#include "platform/prefs.h"
#include "tests/support/GameFixture.h"
#include "tests/support/GameRun.h"
#include "tests/support/StoredProfile.h"

namespace DH::Testing {
namespace {

class MenuOfferRun : public GameRunTest {};

TEST_F(MenuOfferRun, TheSecondStartShowsTheBigfootOfferAndClosingItChargesNothing) {
  ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir));

  GameRunResult r = Play("wait-scene MenuNew\nwait 180\n");
  nlohmann::json first;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {}, first));
  EXPECT_NE(first["dialog"], "BigfootOffer") << "not on the first start";

  r = Play("wait-scene MenuNew\nwait 180\n");
  nlohmann::json second;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {}, second));
  EXPECT_EQ(second["dialog"], "BigfootOffer");

  r = Play("wait-scene MenuNew\nwait 180\ntap BtnX\nwait 60\n");
  nlohmann::json closed;
  ASSERT_NO_FATAL_FAILURE(ReadFinishedRun(r, {}, closed));
  EXPECT_NE(closed["dialog"], "BigfootOffer");
  EXPECT_EQ(closed["currencies"], first["currencies"]) << "nothing was charged";
}

}  // namespace
}  // namespace DH::Testing
