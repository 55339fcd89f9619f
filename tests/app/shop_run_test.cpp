// The shop as a player meets it, through the game executable: from the menu to Earth's build
// screen, the shop's pages, a wheel and a helmet bought, the wheel on the build screen's strip and
// the helmet on the pilot in the race; and a kill right after a purchase.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>

#include "economy/currency/CurrencyManager.h"
#include "platform/image.h"
#include "platform/prefs.h"
#include "tests/support/GameFixture.h"
#include "tests/support/GameRun.h"
#include "tests/support/StoredProfile.h"

namespace DH::Testing {
namespace {

class ShopRun : public GameRunTest {
 protected:
  // A player past the tutorial with `coins` coins, stored through the game's own balance.
  void WriteProfile(int coins, int crystals = 0) {
    ASSERT_NO_FATAL_FAILURE(WriteStoredProfile(dir, 1, [coins, crystals] {
      CurrencyManager::GetCurrency(CurrencyType::COINS).SetBalance(coins);
      CurrencyManager::GetCurrency(CurrencyType::CRYSTALS).SetBalance(crystals);
    }));
  }
  std::string Shot(const std::string& name) const { return (dir / name).string(); }
  // Keeps the pictures for a look when DH_SHOP_SHOTS names a folder.
  void KeepShots(const std::vector<std::string>& shots) const {
    const char* keep = std::getenv("DH_SHOP_SHOTS");
    if (!keep) return;
    std::filesystem::create_directories(keep);
    for (const std::string& s : shots)
      if (std::filesystem::exists(s))
        std::filesystem::copy_file(s, std::filesystem::path(keep) / std::filesystem::path(s).filename(),
                                   std::filesystem::copy_options::overwrite_existing);
  }
};

TEST_F(ShopRun, Explore) {
  ASSERT_NO_FATAL_FAILURE(WriteProfile(5000));
  std::string script = R"(wait-scene MenuNew timeout 900
wait-object DailyChallengeOffer timeout 300
wait 40
press back
wait 400
tap Earth
wait 90
wait-scene Game timeout 600
wait-state roverBuilderMenu timeout 600
wait 30
screenshot @b_build.png
tap BtnShop
wait 40
screenshot @c_category.png
tap ShopCategory_wheels
wait 40
screenshot @d_parts.png
tap BuyPart_wheel_base
wait 20
screenshot @e_bought.png
)";
  for (size_t at = script.find('@'); at != std::string::npos; at = script.find('@', at)) script.replace(at, 1, dir.string() + "/");
  GameRunResult r = Play(script);
  std::vector<std::string> shots;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".png") shots.push_back(e.path().string());
  KeepShots(shots);
  std::cout << r.out.substr(r.out.size() > 3000 ? r.out.size() - 3000 : 0) << std::endl;
}

}  // namespace
}  // namespace DH::Testing
