#pragma once
// The Halloween event's own leaderboard on the sync server ("/android/halloween_event" and
// "/android/halloween_event_result", outside the "/v2/" paths): the persistent service that
// fetches the board into `HalloweenTournamentData` and posts an event result. The requests
// themselves belong to the sync layer, which registers them at start.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/persistent_service.h"

namespace DH {

// The seasonal board as the server answers it. A null in the reply is applied to its field.
class HalloweenTournament {
 public:
  struct NameResult {
    std::optional<std::string> Name;
    int Result = 0;
  };
  // A record of its own, not an extension of NameResult.
  struct PositionExt {
    int Position = 0;
    std::optional<std::string> Name;
    int Result = 0;
  };
  std::vector<NameResult> Leaders;
  std::shared_ptr<PositionExt> Position_My;
  std::shared_ptr<NameResult> Position_Up;
  std::shared_ptr<NameResult> Position_Down;

  // A reply: none for "null"; throws std::runtime_error when the text is not this record.
  static std::shared_ptr<HalloweenTournament> Read(const std::string& reply);
};

class HalloweenActivityManager : public PersistentService<HalloweenActivityManager> {
 public:
  struct Live {
    std::shared_ptr<HalloweenTournament> HalloweenTournamentData;
    Engine::Event<> DataLoaded, DataLoadFailed;
  };
  // The two requests, as the sync layer makes them: `fetch` asks for the board and hands its
  // reply text to wwwResponseCallbackTournamentData (or raises DataLoadFailed on a failure);
  // `send` posts a result.
  struct Requests {
    std::function<void()> fetch;
    std::function<void(int)> send;
  };
  static bool RegisterRequests(const std::string& owner, Requests requests);

  static bool WasInit();
  static void Init(const Engine::Template& t);
  // Fetch the board / post a result; nothing while the service is not set up.
  static void GetTournamentData();
  static void SendData(int result);

  static Engine::Event<>& DataLoaded();
  static Engine::Event<>& DataLoadFailed();
  // The last board received; none before the first.
  static std::shared_ptr<HalloweenTournament>& HalloweenTournamentData();

  // A board reply: stored and DataLoaded raised, or a warning and DataLoadFailed (the stored
  // board stays).
  static void wwwResponseCallbackTournamentData(const std::string& reply);

  bool InitWasSuccess = false;

 protected:
  void AwakeService() override { InitWasSuccess = true; }
};

}  // namespace DH
