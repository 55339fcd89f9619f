/*
 * Sends the two player events and fetches the ticker text and the offer configuration. Each
 * request goes to handlers_ together with the handler for its answer. The two answers that are
 * read go to callbacks that check the reply before they change shared state: the ticker text with
 * an event of SyncManager, or the purchases through CoreDataShop. Both return false when they took
 * nothing over.
 */
#include "sync/SyncExternal.h"

#include <exception>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "core/config/CoreDataConfigLoader.h"
#include "core/profile/CryptStream.h"
#include "core/state/CoreData.h"
#include "economy/CoreDataShop.h"
#include "platform/localization.h"
#include "platform/log.h"
#include "sync/CoreDataSync.h"
#include "sync/SyncManager.h"

namespace DH {

namespace {

using Engine::Log;
using OfferJson = nlohmann::ordered_json;

// A field of an offer entry that decides whether it applies: "" when absent or null.
std::string OfferField(const OfferJson& entry, const char* key) {
  auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) return {};
  // A value of another type must not count as empty: empty means that the entry does not name this
  // field, which can make it fit more devices. The exception ends the reading of the whole
  // configuration.
  if (!it->is_string()) throw std::runtime_error(std::string("an entry's \"") + key + "\" is no text: " + it->dump());
  return it->get<std::string>();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Events

void SyncExternal::SndJackpotEvent(const std::string& GameCenterName) { sendPlayerEvent("jackpot", GameCenterName); }

void SyncExternal::SndBigfootEvent(const std::string& GameCenterName) { sendPlayerEvent("bigfoot", GameCenterName); }

void SyncExternal::sendPlayerEvent(const char* endpoint, const std::string& GameCenterName) {
  WWWManager::PostFields fields{{"name", GameCenterName}};
  // Works on the list itself, so it has to run before the list goes to Post.
  SyncRequests::AddIdentityProof(fields);
  // The answer is not read, and a lost event (the request layer logs it) is not sent again.
  handlers_.Watch(SyncRequests::Post(endpoint, fields), nullptr, nullptr);
}

// ---------------------------------------------------------------------------------------------
// The ticker

void SyncExternal::GetTckrData() {
  const WWWManager::PostFields fields{{"country", CoreDataSync::service_Country()},
                                      {"locale", Engine::ToString(Engine::Localization::CurrentLanguage())}};
  // A failed request raises nothing: the bar keeps the text it shows.
  handlers_.Watch(
      SyncRequests::Post("ticker_json", fields),
      [](WWWPost*, Engine::WebRequest& www, const WWWPost::SpecialData&) { wwwResponseCallbackTickerData(www.text()); },
      nullptr);
}

bool SyncExternal::wwwResponseCallbackTickerData(const std::string& reply) {
  // Stays empty or is emptied again on each refusal, so broken JSON, a wrong type and a missing
  // ticker all end in the one failure branch below.
  nlohmann::json::object_t texts;
  const auto doc = nlohmann::json::parse(reply, nullptr, false);
  if (doc.is_discarded()) {
    Log::Error("SyncExternal.wwwResponseCallbackTickerData : the reply is not JSON");
  } else if (doc.is_object()) {
    bool allTexts = true;
    for (const auto& [key, value] : doc.items()) {
      if (value.is_null()) continue;
      // One wrong value refuses the whole reply, even beside a good ticker: {"ticker":"Hi","x":5}
      // fails, while {"ticker":"Hi","x":null} gives "Hi".
      if (!value.is_string()) {
        Log::Error("SyncExternal.wwwResponseCallbackTickerData : the value of " + key + " is no text");
        allTexts = false;
        break;
      }
      texts[key] = value;
    }
    if (!allTexts) texts.clear();
  } else if (!doc.is_null()) {
    Log::Error("SyncExternal.wwwResponseCallbackTickerData : the reply is no JSON object");
  }
  auto it = texts.find("ticker");
  if (it == texts.end()) {
    Log::Warning("SyncExternal.wwwResponseCallbackTickerData : the reply holds no ticker");
    SyncManager::TickerDataLoadFailed().Raise();
    return false;
  }
  // Stored before the event is raised, so that a listener reading it finds the new text.
  CoreDataSocial::TickerData() = it->second.get<std::string>();
  SyncManager::TickerDataLoaded().Raise();
  return true;
}

// ---------------------------------------------------------------------------------------------
// The offer configuration

void SyncExternal::GetIapData() {
  // On the static file server of the remote configuration.
  const std::string url = CoreDataConfigLoader::GetSettings().staticServer + IAP_CONFIG_FILE;
  WWWManager* manager = WWWManager::Instance();
  if (!manager) return;
  // A failed download leaves the offers as they are and is not tried again in this process.
  handlers_.Watch(
      manager->NewPOSTRequest(url),
      [](WWWPost*, Engine::WebRequest& www, const WWWPost::SpecialData&) {
        if (!www.error().empty()) return;
        wwwResponseCallbackIapData(www.bytes());
      },
      nullptr);
}

bool SyncExternal::wwwResponseCallbackIapData(const std::vector<std::uint8_t>& bytes) {
  // Tells the handler at the end how far the reading came: still false when the size, the
  // unscrambling or the parsing failed, true when only the content of the list was wrong.
  bool mapRead = false;
  try {
    // Checked first, so that an oversized download is neither unscrambled nor parsed.
    if (bytes.size() > CoreDataConfigLoader::GetSettings().maxConfigBytes)
      throw std::runtime_error(std::to_string(bytes.size()) + " bytes is over the limit");
    const std::string text = CoreDataConfigLoader::Unscramble(bytes, CryptUtils::ServerFileKey());
    const OfferJson doc = OfferJson::parse(text);
    if (!doc.is_object()) throw std::runtime_error("the file holds no JSON object");
    mapRead = true;

    // The device has no attribution of its own: its campaign and ad set are "@".
    const std::string country = CoreDataSync::service_Country();
    const std::string mine = "@";
    auto list = doc.find("iap_config");
    if (list == doc.end() || list->is_null()) return false;
    if (!list->is_array()) throw std::runtime_error("\"iap_config\" is no list");
    const OfferJson* best = nullptr;
    // The rank of the best entry so far, from 0 (the country alone) to 4 (country, ad set and
    // campaign); -1 while none fits.
    int level = -1;
    for (const OfferJson& entry : *list) {
      if (!entry.is_object()) throw std::runtime_error("an entry of \"iap_config\" is no object");
      const std::string c = OfferField(entry, "country"), a = OfferField(entry, "adset"), p = OfferField(entry, "campaign");
      // The more an entry names of the device, the better; among equals the first wins.
      if (c == country && a == mine && p == mine) {
        best = &entry;
        level = 4;
        // Nothing can rank higher, so the entries after a full match are not looked at, nor are
        // their errors found.
        break;
      }
      // An entry that names another country, ad set or campaign keeps -1, and so does one that
      // names the ad set without the campaign.
      int fits = -1;
      if (c.empty() && a == mine && p == mine)
        fits = 3;
      else if (c == country && a.empty() && p == mine)
        fits = 2;
      else if (c.empty() && a.empty() && p == mine)
        fits = 1;
      else if (c == country && a.empty() && p.empty())
        fits = 0;
      // The comparison is strict, so an equal rank does not replace an earlier entry. With ranks
      // 0, 0 and 1 in the list, the second entry is passed over and the third is taken.
      if (fits >= 0 && fits > level) {
        best = &entry;
        level = fits;
      }
    }
    if (level < 0 || !best) return false;
    // `best` points into `doc`, so it must be used before `doc` goes out of scope.
    return CoreDataShop::UpdatePurchases(*best);
  } catch (const std::exception& e) {
    Log::Error(std::string("SyncExternal.wwwResponseCallbackIapData : ") + e.what());
    if (!mapRead) Log::Warning("SyncExternal.wwwResponseCallbackIapData : the offer configuration was not read");
  }
  return false;
}

}  // namespace DH
