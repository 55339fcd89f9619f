#include "economy/Wiring.h"

#include <memory>

#include "core/profile/ProfileAreas.h"
#include "economy/EconomyConfiguration.h"
#include "economy/currency/CurrencyManager.h"
#include "services/KTPlaySDK.h"
#include "economy/RaceEntries.h"
#include "economy/currency/MoneyBox.h"
#include "economy/profile/EconomyProfileAreas.h"
#include "economy/shop/SplashCoinsShop.h"
#include "ui/dialogs/SplashController.h"

namespace DH {

void WireEconomy() {
  RegisterEconomyConfiguration();
  // A community reward's balances go through the currency manager like every other change.
  SDK::KTPlayManager::GrantCurrency().Register("economy", [](CurrencyType type, int amount) {
    CurrencyManager::AddMoney(amount, type, REASON_OF_CHANGE::ktplay_gift);
  });
  // The coins shop is the economy's dialog: the scene's registry enters it through this.
  SplashController::RegisterDialog(SplashNames::SplashCoinShop, "economy",
                                   [](const SplashController& r) -> SplashBase* { return r.splashCoinsShop.get(); });
  // A short balance asks the money box for crystals or the coin shop.
  MessageBox::RegisterMoneyPart("economy", &MoneyBoxPart());
  RegisterEconomyRaceEntries();
  // The coins and the equipment are the economy's profile areas.
  ProfileAreas::Register(ProfileAreaPlace::Coins, "economy", std::make_shared<CoinsProfileArea>());
  ProfileAreas::Register(ProfileAreaPlace::Equipment, "economy", std::make_shared<EquipmentArea>());
}

}  // namespace DH
