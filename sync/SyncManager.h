#pragma once
// Keeps the player's profile in step with the sync server and one local profile per
// games-service account; the entry point of the board, tournament and side requests, and the
// owner of the events that announce their results.
//
// The exchange with the server is one request at a time: a check ("profile_check") that answers
// "sync" (upload this device's profile) or "merge" (send it, receive the combined profile and
// apply it behind the lock screen, then restart at the loader). Nothing reaches a server unless
// its base address is set (`SetServerAddress`, the game's `--sync-server` flag) and the stored
// switch "isSyncEnabled" is on.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/persistent_service.h"
#include "platform/context.h"
#include "platform/datetime.h"
#include "platform/events.h"
#include "platform/web.h"
#include "sync/SyncExternal.h"
#include "sync/SyncRequests.h"
#include "sync/SyncTournament.h"
#include "sync/www_manager.h"
#include "sync/www_post.h"

#include <nlohmann/json_fwd.hpp>

namespace DH {

class SyncManager : public PersistentService<SyncManager> {
 public:
  struct Tuning;  // the server's address and the switch's default
  struct Cache;   // what can be read again
  struct Events;  // the class-wide events

  enum class SyncState : int { None = 0, Send = 2, Merge = 4 };
  enum class CallbackKey : int { none = 0, status = 1 };

  static constexpr int IS_SYNC_ENABLED_DEFAULT = 1;
  // Seconds after a successful sync or merge before the menu uploads again.
  static constexpr float syncPeriod = 120;

  // The server's base address ("http://127.0.0.1:8080"); empty: the sync is off.
  static std::string ServerAddress();
  // Takes an http:// or https:// address (a trailing "/" is dropped); anything else, with an
  // error line, leaves the sync off.
  static void SetServerAddress(const std::string& address);
  // The base address followed by "/v2/android/"; empty while no address is set.
  static std::string SYNC_SERVER();

  // The manager is set up and alive.
  static bool WasInit();

  // Whether the profile sync may run; stored as "isSyncEnabled".
  static bool IsSyncEnabled();
  static void setIsSyncEnabled(bool on);

  // From the main menu: uploads when a sync or merge succeeded in this run more than 120 s ago.
  static void SendDataToSrv();
  // From the settings page and the second tutorial: reads the switch again and checks.
  static void StartForceSync();

  // Handed to the tournament and board requester and to the side channels. Each does nothing
  // (no request, no event) until the manager is set up; the jackpot and bigfoot events also wait
  // for the games service, whose player name they carry.
  static void SendTournamentData(const std::string& GameCenterName, const std::string& GameCenterID, int mileage,
                                 const std::string& rover);
  static void GetTournamentData();
  static void SendJackpotEvent();
  static void SendBigfootEvent();
  static void GetTickerData();
  static void GetIapData();
  static void SendPlanetBoardData(const std::string& GameCenterName, const std::string& GameCenterID, int planetID,
                                  int mileage, bool useTime, double time, const std::string& rover);
  static void GetPlanetsBoardData(int planetID);

  static Engine::Event<>& TournamentDataLoaded();
  static Engine::Event<>& TournamentDataLoadFailed();
  static Engine::Event<>& TickerDataLoaded();
  static Engine::Event<>& TickerDataLoadFailed();
  static Engine::Event<int>& PlanetLeaderboardDataLoaded();
  static Engine::Event<int>& PlanetLeaderboardLoadFailed();

  // "UserInfo: by game version 1.40 ..." for the developer menu; never holds the device secret.
  static std::string DeveloperGetUserInfo();
  // Uploads at once, without the check and the throttle (the switch and the address are read
  // again first).
  void DeveloperSendDatatoserver();
  // Runs the account switch, then posts a profile check past the check's gates and without
  // holding back the next request; its reply is handled as any check's.
  void DevelopSyncForTesting();

  // The state of the exchange, for the screens and the tests.
  bool syncIsActive() const { return syncIsActive_; }
  bool profileSynchronization() const { return profile_synchronization_; }
  bool profileCanSynchronized() const { return profileCanSynchronized_; }
  bool gameWasBlocked() const { return gameWasBlocked_; }
  SyncState syncState() const { return syncState_; }
  Engine::DateTime lastSyncTime() const { return lastSyncTime_; }
  SyncTournament* syncTournament() const { return syncTournament_.get(); }
  SyncExternal* syncExternal() const { return syncExternal_.get(); }

  // The steps, reachable for the settings page and the tests.
  void profileCheck();
  void checkingOfChangeGCProfile(const std::string& newGCUserID, const std::string& oldGCUserID);

 protected:
  void AwakeService() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void setUp();
  void sendDataToServer();
  void mergeData();
  void SendDataToServer();
  using ReplyHandler = void (SyncManager::*)(const std::string&);
  // Posts one form to an endpoint; the reply goes to `onReply` (the reply text) or, on a failed
  // request, to the failure action. `holdsExchange`: the request is the one exchange in flight
  // (`syncIsActive`) until it is answered.
  void post(const std::string& endpoint, WWWManager::PostFields fields, ReplyHandler onReply, bool holdsExchange = true);
  void postCheck(bool holdsExchange);
  void wwwResponseCallbackCheck(const std::string& reply);
  void wwwResponseCallbackSync(const std::string& reply);
  void wwwResponseCallbackMerge(const std::string& reply);
  // What every reply handler does first: nothing more once syncing has stopped; the failure
  // action for a text that is no JSON object; the device secret kept. The reply's object, or
  // nothing when the handler has nothing left to do.
  std::optional<nlohmann::json> readReply(const std::string& reply);
  // The reply's value under `key`; without it, the handler's warning and the end of the
  // exchange (`refuse`: the reply is refused, the screens close and syncing stops).
  const nlohmann::json* requireKey(const nlohmann::json& reply, const char* key, const char* where, bool refuse);
  // Keeps a device secret the reply carries; a reply may carry none.
  void takeDeviceSecret(const nlohmann::json& reply);
  void exceptionSyncAction(const std::string& replyText, const std::string& errorText);
  // A reply that cannot be used: nothing of it is applied, the screens close, no further
  // request goes out in this run, and the log says why.
  void refuseReply(const std::string& where, const std::string& why);
  void blockGame();
  void unblockGame(bool restart = true);
  void openSyncScreen();
  void closeSyncScreen();

  Engine::DateTime lastSyncTime_ = Engine::DateTime::MinValue();
  SyncState syncState_ = SyncState::None;
  bool profile_synchronization_ = false;
  bool profileCanSynchronized_ = false;
  bool gameWasBlocked_ = false;
  bool syncIsActive_ = false;
  bool setUpDone_ = false;
  bool initWasSuccess_ = false;
  Engine::Subscription connectSub_;
  RequestHandlers handlers_;
  std::unique_ptr<SyncTournament> syncTournament_;
  std::unique_ptr<SyncExternal> syncExternal_;

  static int& isSyncEnabledCache_();
};

struct SyncManager::Tuning {
  std::string serverAddress;
};

struct SyncManager::Cache {
  int isSyncEnabledCache_ = -1;
};

struct SyncManager::Events {
  Engine::Event<> TournamentDataLoaded, TournamentDataLoadFailed, TickerDataLoaded, TickerDataLoadFailed;
  Engine::Event<int> PlanetLeaderboardDataLoaded, PlanetLeaderboardLoadFailed;
};

inline auto SyncManager::isSyncEnabledCache_() -> int& { return DH::Ctx<Cache>().isSyncEnabledCache_; }
inline Engine::Event<>& SyncManager::TournamentDataLoaded() { return Ctx<Events>().TournamentDataLoaded; }
inline Engine::Event<>& SyncManager::TournamentDataLoadFailed() { return Ctx<Events>().TournamentDataLoadFailed; }
inline Engine::Event<>& SyncManager::TickerDataLoaded() { return Ctx<Events>().TickerDataLoaded; }
inline Engine::Event<>& SyncManager::TickerDataLoadFailed() { return Ctx<Events>().TickerDataLoadFailed; }
inline Engine::Event<int>& SyncManager::PlanetLeaderboardDataLoaded() { return Ctx<Events>().PlanetLeaderboardDataLoaded; }
inline Engine::Event<int>& SyncManager::PlanetLeaderboardLoadFailed() { return Ctx<Events>().PlanetLeaderboardLoadFailed; }

}  // namespace DH
