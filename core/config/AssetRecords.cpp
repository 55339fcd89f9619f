/*
 * Converts raw JSON records into typed values and walks the folders that hold them. The field
 * readers throw `BadRecord` for a value they refuse; the two folder walks catch it, log a warning
 * and go on with the next resource. So one bad record does not stop the others.
 */
#include "core/config/AssetRecords.h"

#include "core/config/ConfigDataPacket.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace DH::AssetRecords {

// The result refers into `obj`, which must outlive it.
const json& required(const json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) throw BadRecord{std::string("the field ") + key + " is missing"};
  return *it;
}

CurrencyItem currencyOf(const json& v) {
  if (!v.is_object()) throw BadRecord{};
  // Missing fields read as 0 coins here, whereas `priceOf` refuses them.
  return CurrencyItem(get<int>(v, "count", 0), enumOf(v, "type", CurrencyType::COINS, ConfigNames::Currency));
}
// The test `priceOf` gives to `memberOf` for a currency written as a number; a currency beyond 4
// needs this range widened.
bool isCurrency(int v) { return v >= 0 && v <= 4; }
bool isProperty(int v) { return ConfigNames::IsPropertyType(v); }

CurrencyItem priceOf(const json& v, const char* what) {
  if (!v.is_object()) throw BadRecord{std::string("the ") + what + " is not a price"};
  // A price without its amount is no price: read as 0 it would sell the item for nothing.
  if (auto count = v.find("count"); count == v.end() || count->is_null())
    throw BadRecord{std::string(what) + ": the price has no amount"};
  const CurrencyItem item(get<int>(v, "count", 0),
                          memberOf<CurrencyType>(required(v, "type"), "currency", ConfigNames::Currency, isCurrency));
  // -1 and 0 pass, -2 is refused.
  if (item.Money < CurrencyItem::NOT_FOR_SALE)
    throw BadRecord{std::string(what) + ": the price " + std::to_string(item.Money) +
                    " is negative (only -1, not for sale, stands below 0)"};
  return item;
}

std::shared_ptr<std::vector<CurrencyItem>> pricesOf(const json& v, const char* what) {
  if (!v.is_array()) throw BadRecord{std::string("the ") + what + " are not a list"};
  auto list = std::make_shared<std::vector<CurrencyItem>>();
  // One refused price throws out of the loop and refuses the whole list.
  for (const auto& p : v) list->push_back(priceOf(p, what));
  return list;
}

// A kind that is not a text makes the JSON library throw, which both folder walks catch.
bool isKind(const json& doc, const char* kind) { return doc.value("kind", std::string()) == kind; }

void forEachRecord(const std::string& folder, const char* loaderName, const char* kind,
                   const std::function<void(const json&)>& take) {
  for (const std::string& name : Engine::Resources::ListFolder(folder)) {
    std::string reason;
    if (auto text = Engine::Resources::LoadText(folder + "/" + name)) {
      try {
        json doc = json::parse(*text);
        if (!doc.is_object()) throw BadRecord{"not a record"};
        if (doc.value("kind", std::string()) != kind) throw BadRecord{std::string("not a ") + kind};
        take(doc);
        // A record that was taken skips the warning below; the other paths reach it with their
        // reason set.
        continue;
      } catch (const json::exception& e) {
        reason = e.what();
      } catch (const BadRecord& b) {
        reason = b.reason;
      }
    } else {
      reason = "unreadable";
    }
    Engine::Log::Warning(std::string("CoreDataAssetLoader.") + loaderName + " : Problem of loading and converting: " +
                         name + " (" + reason + ")");
  }
}

void loadFolder(const std::string& folder, const char* loaderName, const std::function<void()>& clear,
                const std::function<bool(const json&)>& take) {
  const auto names = Engine::Resources::ListFolder(folder);
  if (names.empty()) return;
  // Called once before the first record is read, so the table starts empty even if all of them are
  // then refused.
  clear();
  for (const std::string& name : names) {
    // Stays false for an unreadable resource, a parse error, a thrown `BadRecord` or a refusal by
    // `take`, so one warning covers them all.
    bool ok = false;
    if (auto text = Engine::Resources::LoadText(folder + "/" + name)) {
      try {
        json doc = json::parse(*text);
        ok = doc.is_object() && take(doc);
      } catch (const json::exception&) {
      } catch (const BadRecord&) {
      }
    }
    if (!ok)
      Engine::Log::Warning(std::string("CoreDataAssetLoader.") + loaderName + " : Problem of loading and converting: " + name);
  }
}

}  // namespace DH::AssetRecords
