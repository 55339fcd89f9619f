/*
 * Hands out scripted purchase outcomes, or NotAvailable when none are queued, and answers through
 * the main-thread inbox. One shared state holds the script, the request record and the in-progress
 * flag. The outcome is fixed when Purchase is called, not when the answer runs. An engine reset
 * empties the state and cancels answers still waiting in the inbox.
 */
#include "platform/store.h"

#include <memory>

#include "platform/engine.h"
#include "platform/inbox.h"

namespace Engine {

namespace {
struct StoreState {
  std::deque<Store::Outcome> script;
  std::vector<std::string> requests;
  bool inProgress = false;
  // Ends an answer that was posted before an engine reset.
  std::shared_ptr<int> generation = std::make_shared<int>(0);
  Subscription onReset;
};

StoreState& State() {
  static StoreState state;  // engine-level, like the other platform stand-ins; emptied at reset
  if (!state.onReset.active())
    state.onReset = Runtime::Get().onReset().Subscribe([] {
      StoreState& s = State();
      s.script.clear();
      s.requests.clear();
      s.inProgress = false;
      // Replacing the counter drops its only owner, so the weak pointers held by posted answers
      // expire.
      s.generation = std::make_shared<int>(0);
    });
  return state;
}
}  // namespace

const char* Store::OutcomeName(Outcome o) {
  switch (o) {
    case Outcome::NotAvailable: return "not available";
    case Outcome::Purchased: return "purchased";
    case Outcome::Cancelled: return "cancelled";
    case Outcome::Failed: return "failed";
    case Outcome::Busy: return "busy";
  }
  return "";
}

void Store::Purchase(const std::string& productId, std::function<void(Outcome)> answer) {
  StoreState& s = State();
  s.requests.push_back(productId);
  Outcome outcome = Outcome::NotAvailable;
  // A busy request is recorded but leaves the script alone, so the next accepted purchase still
  // gets the front outcome.
  if (s.inProgress) {
    outcome = Outcome::Busy;
  } else {
    if (!s.script.empty()) {
      outcome = s.script.front();
      s.script.pop_front();
    }
    s.inProgress = true;
  }
  const bool ownsProgress = outcome != Outcome::Busy;
  std::weak_ptr<int> generation = s.generation;
  Inbox::Post([answer = std::move(answer), outcome, ownsProgress, generation] {
    if (generation.expired()) return;  // the engine was reset meanwhile
    // The flag is cleared before the callback, so the callback can start another purchase without
    // getting Busy.
    if (ownsProgress) State().inProgress = false;
    if (answer) answer(outcome);
  });
}

bool Store::PurchaseInProgress() { return State().inProgress; }

void Store::ScriptOutcome(Outcome outcome) { State().script.push_back(outcome); }

void Store::ClearScript() { State().script.clear(); }

const std::vector<std::string>& Store::Requests() { return State().requests; }

}  // namespace Engine
