#pragma once
// The real-money store of the host platform. A desktop has none, so this is a stand-in that
// behaves as a store that is not there: every purchase ends "not available" and nothing is
// bought. Tests and local runs script the outcomes (bought, cancelled, failed) instead.
//
// A purchase is answered on a later frame, on the main thread (through the main-thread inbox),
// with exactly one outcome; while one purchase is being answered a second is refused at once
// with `Busy`. Every engine reset drops the script, the pending answer and the record.
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace Engine {

class Store {
 public:
  enum class Outcome {
    NotAvailable,  // no store: nothing was bought
    Purchased,     // the player paid
    Cancelled,     // the player backed out
    Failed,        // the store refused or broke off
    Busy,          // another purchase was still being answered
  };
  static const char* OutcomeName(Outcome o);

  // Starts the purchase of a product; `answer` runs once, on a later frame.
  static void Purchase(const std::string& productId, std::function<void(Outcome)> answer);
  // A purchase has been started and not yet answered.
  static bool PurchaseInProgress();

  // Tests and local runs: the outcomes of the next purchases, in order; once they are used up,
  // purchases end NotAvailable again.
  static void ScriptOutcome(Outcome outcome);
  static void ClearScript();
  // Every product asked for since the last reset, in order.
  static const std::vector<std::string>& Requests();
};

}  // namespace Engine
