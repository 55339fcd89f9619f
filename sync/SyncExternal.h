#pragma once
// The side channels with the servers: the roulette jackpot and bigfoot reports, the news ticker and
// the offer configuration. Built so far: the ticker's reply, whose text the ticker bar shows from
// CoreDataSocial.TickerData.
#include <string>

namespace DH {

class SyncExternal {
 public:
  // A ticker reply: a JSON object of texts (nulls ignored). Its "ticker" text is stored in
  // CoreDataSocial.TickerData and the result is true. A reply that does not read is an error line,
  // one without "ticker" a warning; both leave the text shown as it is.
  static bool wwwResponseCallbackTickerData(const std::string& reply);
};

}  // namespace DH
