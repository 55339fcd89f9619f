#pragma once
// The side channels with the servers: the roulette jackpot and bigfoot reports to the sync
// server, the news ticker that the ticker bar shows from CoreDataSocial.TickerData, and the offer
// configuration, a scrambled file on the static file server that tunes what the shop's offers
// give in the player's country. A companion of the sync manager, which alone calls it; it keeps
// nothing between requests but the handlers of those in flight.
#include <cstdint>
#include <string>
#include <vector>

#include "sync/SyncRequests.h"

namespace DH {

class SyncExternal {
 public:
  // The offer configuration's file name on the static file server.
  static constexpr const char* IAP_CONFIG_FILE = "dunehopper_iap_config.android";

  // "jackpot" and "bigfoot": the player's name and identity proof; the answer is not read and a
  // lost event is not sent again.
  void SndJackpotEvent(const std::string& GameCenterName);
  void SndBigfootEvent(const std::string& GameCenterName);
  // "ticker_json": "country" and "locale".
  void GetTckrData();
  // Downloads the offer configuration (a GET) and hands the entry that fits this device to the
  // shop.
  void GetIapData();

  // A ticker reply: a JSON object of texts (nulls ignored). Its "ticker" text is stored in
  // CoreDataSocial.TickerData, TickerDataLoaded is raised and the result is true. A reply that
  // does not read is an error line, one without "ticker" a warning; both raise
  // TickerDataLoadFailed and leave the text shown as it is.
  static bool wwwResponseCallbackTickerData(const std::string& reply);
  // An offer configuration file as downloaded: unscrambled, read, and the best entry for this
  // device's country applied to the shop's offers. True when an entry was applied.
  static bool wwwResponseCallbackIapData(const std::vector<std::uint8_t>& bytes);

  std::size_t InFlight() const { return handlers_.InFlight(); }

 private:
  void sendPlayerEvent(const char* endpoint, const std::string& GameCenterName);
  RequestHandlers handlers_;
};

}  // namespace DH
