/*
 * Reads the seasonal leaderboard's JSON replies and keeps the last good one for the game context.
 * GetTournamentData and SendData pass the work to request functions registered beforehand, and do
 * nothing until the service has awoken. A reply comes back through
 * wwwResponseCallbackTournamentData, which parses it strictly, stores the board and raises one of
 * two events. Listeners should therefore subscribe before a fetch is started.
 */
#include "progression/events/HalloweenActivityManager.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/context.h"
#include "platform/log.h"
#include "platform/registry.h"

namespace DH {

namespace {

using json = nlohmann::json;

// Kept for the process: the program's composition, the same for every game context.
Engine::Registry<std::string, HalloweenActivityManager::Requests>& RequestTable() {
  // Created on the first call, so a registration made during start-up finds the table ready
  // whatever the order of the files.
  static Engine::Registry<std::string, HalloweenActivityManager::Requests> table("seasonal board requests");
  return table;
}
constexpr const char* kRequests = "halloween";

// A field read as the reply has it, a null applied: a text or none.
std::optional<std::string> TextOf(const json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) throw std::runtime_error(std::string("\"") + key + "\" is no text");
  return it->get<std::string>();
}

// A missing or null number counts as 0, while a number with a fraction or a text is an error. The
// value is read in 64 bits and checked before it is narrowed, so 3000000000 throws instead of
// turning into a negative result.
int IntOf(const json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return 0;
  if (!it->is_number_integer()) throw std::runtime_error(std::string("\"") + key + "\" is no whole number");
  const auto v = it->get<std::int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) throw std::runtime_error(std::string("\"") + key + "\" is out of range");
  return static_cast<int>(v);
}

// A missing or null neighbour gives no entry, which differs from an entry whose name is missing
// and whose result is 0.
std::shared_ptr<HalloweenTournament::NameResult> EntryOf(const json& o, const char* key) {
  auto it = o.find(key);
  if (it == o.end() || it->is_null()) return nullptr;
  if (!it->is_object()) throw std::runtime_error(std::string("\"") + key + "\" is no entry");
  auto e = std::make_shared<HalloweenTournament::NameResult>();
  e->Name = TextOf(*it, "Name");
  e->Result = IntOf(*it, "Result");
  return e;
}

}  // namespace

std::shared_ptr<HalloweenTournament> HalloweenTournament::Read(const std::string& reply) {
  // With exceptions switched off the parser marks bad text as discarded, and the next line turns
  // that into the runtime_error that Read promises.
  const json doc = json::parse(reply, nullptr, false);
  if (doc.is_discarded()) throw std::runtime_error("the reply is not JSON");
  if (doc.is_null()) return nullptr;
  if (!doc.is_object()) throw std::runtime_error("the reply is no JSON object");
  auto t = std::make_shared<HalloweenTournament>();
  if (auto it = doc.find("Leaders"); it != doc.end() && !it->is_null()) {
    if (!it->is_array()) throw std::runtime_error("\"Leaders\" is no list");
    for (const json& l : *it) {
      if (!l.is_object()) throw std::runtime_error("an entry of \"Leaders\" is no entry");
      // Leaders keep the order of the reply; nothing is sorted here. One malformed entry throws
      // and so rejects the whole board.
      t->Leaders.push_back({TextOf(l, "Name"), IntOf(l, "Result")});
    }
  }
  if (auto it = doc.find("Position_My"); it != doc.end() && !it->is_null()) {
    if (!it->is_object()) throw std::runtime_error("\"Position_My\" is no entry");
    auto m = std::make_shared<PositionExt>();
    m->Position = IntOf(*it, "Position");
    m->Name = TextOf(*it, "Name");
    m->Result = IntOf(*it, "Result");
    t->Position_My = m;
  }
  t->Position_Up = EntryOf(doc, "Position_Up");
  t->Position_Down = EntryOf(doc, "Position_Down");
  return t;
}

bool HalloweenActivityManager::RegisterRequests(const std::string& owner, Requests requests) {
  return RequestTable().Add(kRequests, owner, std::move(requests));
}

bool HalloweenActivityManager::WasInit() {
  // False both before an instance exists and before AwakeService has set its flag.
  HalloweenActivityManager* m = Instance().get();
  return m && m->InitWasSuccess;
}

void HalloweenActivityManager::Init(const Engine::Template& t) { PersistentService<HalloweenActivityManager>::Init(t); }

void HalloweenActivityManager::GetTournamentData() {
  if (!WasInit()) return;
  // Without a registered fetch the call ends quietly and raises neither event, so a caller must
  // not wait for one without a time limit.
  if (const Requests* r = RequestTable().Find(kRequests); r && r->fetch) r->fetch();
}

void HalloweenActivityManager::SendData(int result) {
  if (!WasInit()) return;
  if (const Requests* r = RequestTable().Find(kRequests); r && r->send) r->send(result);
}

Engine::Event<>& HalloweenActivityManager::DataLoaded() { return Ctx<Live>().DataLoaded; }
Engine::Event<>& HalloweenActivityManager::DataLoadFailed() { return Ctx<Live>().DataLoadFailed; }
std::shared_ptr<HalloweenTournament>& HalloweenActivityManager::HalloweenTournamentData() {
  return Ctx<Live>().HalloweenTournamentData;
}

void HalloweenActivityManager::wwwResponseCallbackTournamentData(const std::string& reply) {
  // Parsing goes into a local first, so a bad reply cannot leave a half-filled board behind.
  // Broken text logs the error and then the warning; a plain null reply logs the warning alone.
  // Both end in DataLoadFailed.
  std::shared_ptr<HalloweenTournament> record;
  try {
    record = HalloweenTournament::Read(reply);
  } catch (const std::exception& e) {
    Engine::Log::Error(std::string("HalloweenActivityManager.wwwResponseCallbackTournamentData : ") + e.what());
  }
  if (!record) {
    Engine::Log::Warning("HalloweenActivityManager.wwwResponseCallbackTournamentData : the reply is no HalloweenTournament");
    DataLoadFailed().Raise();
    return;
  }
  // The board is stored before the event is raised, because listeners get no argument and have to
  // read it from HalloweenTournamentData.
  HalloweenTournamentData() = record;
  DataLoaded().Raise();
}

}  // namespace DH
