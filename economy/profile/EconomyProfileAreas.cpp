/*
 * Moves the coin balance and the equipment between the stored preferences and the economy's live
 * state. Coins are taken over from their key once and the key is then removed. Equipment is kept
 * as two records, the owned ids with check data and the active item of each slot; loading reads
 * both and then fills the gaps with defaults. The two save methods write the forms that loading
 * expects, so a change of format must be made on both sides.
 */
#include "economy/profile/EconomyProfileAreas.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/profile/CoreDataLoader.h"
#include "core/profile/CoreDataProtection.h"
#include "core/profile/PrefsPresets.h"
#include "core/profile/ProfileText.h"
#include "economy/CoreDataShop.h"
#include "economy/currency/CurrencyManager.h"
#include "platform/datetime.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"

namespace DH {

void CoinsProfileArea::Load() {
  using Engine::Prefs;
  namespace P = PrefsPresets;
  if (Prefs::HasKey(P::Coins)) {
    if (Prefs::TypeOf(P::Coins) != Engine::PrefsType::Int) {
      // Not a balance: the player's real one stays, and the text is left where it is.
      Engine::Log::Error("CoreDataLoader.loadCoins : the key (Coins) does not hold an integer; the balance is kept");
    } else {
      CurrencyManager::SetMoney(Prefs::GetInt(P::Coins, 0), CurrencyType::COINS);
      // The key goes once its value is applied; if it stayed, the next load would set the balance
      // back to this old figure.
      Prefs::DeleteKey(P::Coins);
    }
  }
  // Set on every path, also when the key is absent or of the wrong type.
  CoreDataLoader::coinsLoaded() = true;
}

void EquipmentArea::LoadFromPrefs() {
  using Engine::Prefs;
  using Engine::PrefsArray;
  namespace P = PrefsPresets;
  const std::string where = "CoreDataLoader.loadEquipFromPrefs";
  if (Prefs::HasKey(P::PurchasedEquipment)) {
    auto ids = ProfileText::IntArrayOr(P::PurchasedEquipment, where);
    // The check covers the joined ids, not the raw text. On a mismatch the list is dropped
    // together with its key, and the player is left with the defaults added below.
    if (!CoreDataProtection::CheckData(P::PurchasedEquipment, ProfileText::JoinDigits(ids))) {
      ids.clear();
      Prefs::DeleteKey(P::PurchasedEquipment);
    }
    CoreDataShop::ListPurchasedEquipmentId() = ids;
  }
  if (Prefs::HasKey(P::UseEquipment)) {
    // Each entry reads pack:id, so "2:164" puts item 164 in slot 2. A malformed entry is logged
    // and skipped while the rest still load, and a later entry for the same slot replaces an
    // earlier one.
    for (const auto& entry : ProfileText::StringArrayOr(P::UseEquipment, where)) {
      const auto pieces = PrefsArray::Split(entry, ':');
      if (pieces.size() != 2) {
        Engine::Log::Error(where + " : parsing error");
        continue;
      }
      const auto pack = Engine::Invariant::ParseInt(pieces[0]);
      const auto id = Engine::Invariant::ParseInt(pieces[1]);
      // The range test comes before the cast, so no number outside the four slots becomes a key of
      // the map.
      if (!pack || !id || *pack < 0 || *pack > 3) {
        Engine::Log::Error(where + " : bad equipment entry \"" + entry + "\"");
        continue;
      }
      CoreDataShop::ActiveEquipmentPack()[static_cast<CoreDataShop::EquipmentPackType>(*pack)] = *id;
    }
  }
  // Comes last, so the defaults fill only what the stored records left open.
  LoadDefaultEquipment();
}

void EquipmentArea::LoadDefaultEquipment() {
  using E = CoreDataShop::EquipmentPackType;
  const std::pair<E, int> defaults[] = {{E::helmet, 120}, {E::bottom_part, 162}, {E::top_part, 164}, {E::cockpit, 49}};
  auto& owned = CoreDataShop::ListPurchasedEquipmentId();
  // A filled slot keeps its item, yet the default is still added to the owned ids: with another
  // helmet active, 120 becomes owned but not worn. The search prevents duplicates, so repeated
  // calls change nothing.
  for (auto [pack, id] : defaults) {
    if (!CoreDataShop::ActiveEquipmentPack().count(pack)) CoreDataShop::ActiveEquipmentPack()[pack] = id;
    if (std::find(owned.begin(), owned.end(), id) == owned.end()) owned.push_back(id);
  }
}

void EquipmentArea::SavePurchasedEquipment() {
  Engine::PrefsArray::SetIntArray(PrefsPresets::PurchasedEquipment, CoreDataShop::ListPurchasedEquipmentId());
  // Must follow every write of the list and use the same ids, or the next load finds a mismatch
  // and discards the purchases.
  CoreDataProtection::WriteCheckData(PrefsPresets::PurchasedEquipment,
                                     ProfileText::JoinDigits(CoreDataShop::ListPurchasedEquipmentId()));
}

void EquipmentArea::SaveUseEquipment() {
  std::vector<std::string> entries;
  for (const auto& [pack, id] : CoreDataShop::ActiveEquipmentPack())
    entries.push_back(std::to_string(static_cast<int>(pack)) + ":" + std::to_string(id));
  Engine::PrefsArray::SetStringArray(PrefsPresets::UseEquipment, entries);
}

}  // namespace DH
