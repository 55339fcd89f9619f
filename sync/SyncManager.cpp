/*
 * Runs the profile exchange as a chain of form posts. `profileCheck` passes its gates, settles an
 * account switch and posts a check; the answer's status leads to `sendDataToServer` or
 * `mergeData`, whose replies store a sync id or replace the local profile. `post` carries these
 * requests and routes each answer to a member handler or to `exceptionSyncAction`. Two flags steer
 * the chain: `syncIsActive_` marks the one exchange in flight, and `profileCanSynchronized_` is
 * the run's permission, withdrawn by a failed or refused exchange. Board, ticker and offer calls
 * bypass the chain and go straight to their requesters.
 */
#include "sync/SyncManager.h"

#include <algorithm>
#include <exception>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/profile/PrefsPresets.h"
#include "core/state/CoreData.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/prefs_array.h"
#include "platform/scenes.h"
#include "services/GameCenterSDK.h"
#include "sync/CoreDataSync.h"
#include "sync/json_extention.h"
#include "ui/dialogs/SplashController.h"

namespace DH {

namespace {

using Engine::Log;
using Engine::Prefs;
using ReplyJson = nlohmann::json;
using Names = SplashController::SplashNames;

constexpr const char* kProfileCheck = "profile_check";
constexpr const char* kProfileSync = "profile_sync";
constexpr const char* kProfileMerge = "profile_merge";

// The games in which a race runs: no check while one does.
constexpr CoreData::GameState kRaceStates[] = {
    CoreData::GameState::gameRuning,   CoreData::GameState::pause,
    CoreData::GameState::pilotDown,    CoreData::GameState::fuelEmpty,
    CoreData::GameState::restart,      CoreData::GameState::restartFromCheckpoint,
    CoreData::GameState::criticalAltitude, CoreData::GameState::finish,
    CoreData::GameState::returnToGame, CoreData::GameState::timeIsOwer,
};

bool RaceRuns() {
  const auto s = CoreData::gameState();
  return std::find(std::begin(kRaceStates), std::end(kRaceStates), s) != std::end(kRaceStates);
}

// A reply text for the log: short, and never the part that could carry a device secret.
std::string ForLog(const std::string& text) {
  // The cut comes first: a key name split at character 200 has lost its value with it. A
  // 500-character reply with "device_secret" at position 40 is logged as its first 40 characters,
  // then "device_secret ...".
  std::string t = text.size() > 200 ? text.substr(0, 200) + "..." : text;
  const std::size_t at = t.find("device_secret");
  if (at != std::string::npos) t = t.substr(0, at) + "device_secret ...";
  return t;
}

// Opens a dialog of the scene's registry; a scene without it (the race, a test scene) shows nothing.
void OpenIfPresent(Names name) {
  SplashController* r = SplashController::Instance();
  // The registry is asked first, so a name unknown to this scene is never registered as opened.
  if (r && r->GetSplash(name)) r->RegisterOpenedSplash(name);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Class-wide values

std::string SyncManager::ServerAddress() { return Ctx<Tuning>().serverAddress; }

void SyncManager::SetServerAddress(const std::string& address) {
  std::string a = address;
  while (!a.empty() && a.back() == '/') a.pop_back();
  // The trailing slashes are gone by now, so an address of a scheme alone has become "http:" and
  // fails this test.
  const bool web = a.rfind("http://", 0) == 0 || a.rfind("https://", 0) == 0;
  const std::size_t schemeEnd = a.find("://");
  // An empty address skips the tests and switches the sync off without an error line. Request
  // paths are appended to the address, so a "?" or "#" in it would turn them into a query or a
  // fragment.
  if (!a.empty() && (!web || a.size() <= schemeEnd + 3 || a.find_first_of(" \t\r\n?#") != std::string::npos)) {
    Log::Error("SyncManager.SetServerAddress : <" + address + "> is no http:// or https:// address; the sync stays off");
    a.clear();
  }
  Ctx<Tuning>().serverAddress = a;
}

std::string SyncManager::SYNC_SERVER() {
  const std::string base = ServerAddress();
  // Without a base the result is empty rather than a bare path, because callers test it for
  // emptiness to learn whether a server is set.
  return base.empty() ? std::string() : base + "/v2/android/";
}

bool SyncManager::WasInit() {
  // The null test must lead: callers rely on a true result before they dereference `Instance()`.
  // `initWasSuccess_` is raised near the end of `setUp`, so the static entry points do nothing
  // until then.
  SyncManager* m = Instance().get();
  return m && !m->IsDestroying() && !m->gameObject().IsDestroying() && m->initWasSuccess_;
}

bool SyncManager::IsSyncEnabled() {
  // A negative cache means the switch has not been read yet; after that the stored value is not
  // read again, so a change has to go through `setIsSyncEnabled`, which updates both.
  if (isSyncEnabledCache_() < 0) isSyncEnabledCache_() = Prefs::GetInt("isSyncEnabled", IS_SYNC_ENABLED_DEFAULT);
  return isSyncEnabledCache_() > 0;
}

void SyncManager::setIsSyncEnabled(bool on) {
  // `profileCanSynchronized_` is left alone here: a new switch value takes effect when
  // `StartForceSync` or `DeveloperSendDatatoserver` reads it again.
  isSyncEnabledCache_() = on ? 1 : 0;
  Prefs::SetInt("isSyncEnabled", isSyncEnabledCache_());
}

void SyncManager::SendDataToSrv() {
  if (WasInit()) Instance()->SendDataToServer();
}

void SyncManager::StartForceSync() {
  if (!WasInit()) return;
  SyncManager* m = Instance().get();
  // Gives the permission back after a failed or refused exchange withdrew it; `profileCheck` alone
  // would stop at its gate for the rest of the run.
  m->profileCanSynchronized_ = IsSyncEnabled() && !SYNC_SERVER().empty();
  m->profileCheck();
}

std::string SyncManager::DeveloperGetUserInfo() {
  return "UserInfo: by game version " + CoreDataSync::service_GVer() + "\r\n user_id:      <" +
         CoreDataSync::service_GCUserID() + ">\r\n user_name:    <" + CoreDataSync::service_GCUserName() +
         ">\r\n last_user_id: <" + CoreDataSync::service_OldGCUserID() + ">\r\n device_id:    <" +
         CoreDataSync::service_DeviceID() + ">\r\n last_sync_id: <" + std::to_string(CoreDataSync::service_lastSyncID()) +
         ">\r\n last_trn_seed:<" + Prefs::GetString("TournamentTodaySeed", "NULL") + ">";
}

// ---------------------------------------------------------------------------------------------
// Forwarding to the requesters

void SyncManager::SendTournamentData(const std::string& GameCenterName, const std::string& GameCenterID, int mileage,
                                     const std::string& rover) {
  // `WasInit` also proves that the instance exists, so it has to stay the first operand here and
  // in the forwarders below.
  if (WasInit() && Instance()->syncTournament_)
    Instance()->syncTournament_->SendTrnData(GameCenterName, GameCenterID, mileage, rover);
}

void SyncManager::GetTournamentData() {
  if (WasInit() && Instance()->syncTournament_) Instance()->syncTournament_->GetTrnData();
}

void SyncManager::SendPlanetBoardData(const std::string& GameCenterName, const std::string& GameCenterID, int planetID,
                                      int mileage, bool useTime, double time, const std::string& rover) {
  if (WasInit() && Instance()->syncTournament_)
    Instance()->syncTournament_->SendPlanetBoardData(GameCenterName, GameCenterID, planetID, mileage, useTime, time, rover);
}

void SyncManager::GetPlanetsBoardData(int planetID) {
  if (WasInit() && Instance()->syncTournament_) Instance()->syncTournament_->GetPlanetBoardData(planetID);
}

void SyncManager::SendJackpotEvent() {
  if (WasInit() && Instance()->syncExternal_ && SDK::GameCenterManager::WasInit())
    Instance()->syncExternal_->SndJackpotEvent(SDK::GameCenterManager::GetUserName());
}

void SyncManager::SendBigfootEvent() {
  if (WasInit() && Instance()->syncExternal_ && SDK::GameCenterManager::WasInit())
    Instance()->syncExternal_->SndBigfootEvent(SDK::GameCenterManager::GetUserName());
}

void SyncManager::GetTickerData() {
  if (WasInit() && Instance()->syncExternal_) Instance()->syncExternal_->GetTckrData();
}

void SyncManager::GetIapData() {
  if (WasInit() && Instance()->syncExternal_) Instance()->syncExternal_->GetIapData();
}

// ---------------------------------------------------------------------------------------------
// Life

void SyncManager::AwakeService() { setUp(); }

void SyncManager::setUp() {
  // The requesters, the first check and the offer download happen once per object, however often
  // `setUp` is called.
  if (setUpDone_) return;
  setUpDone_ = true;
  syncTournament_ = std::make_unique<SyncTournament>();
  syncExternal_ = std::make_unique<SyncExternal>();
  syncIsActive_ = false;
  // Computed before the first `profileCheck`, which would otherwise see the initial false and post
  // nothing.
  profileCanSynchronized_ = IsSyncEnabled() && !SYNC_SERVER().empty();
  if (SYNC_SERVER().empty()) Log::Debug("SyncManager.Init : no sync server address; the sync is off");
  profileCheck();
  // Once per process: the offers keep what they have when it fails.
  syncExternal_->GetIapData();
  initWasSuccess_ = true;
  // A check that found nobody signed in ends with a sign-in request; this subscription runs the
  // check again once the games service connects.
  connectSub_ = SDK::GameCenterSDK::ConnectWasSuccess().Subscribe([this] { profileCheck(); });
}

void SyncManager::OnDisable() {
  connectSub_ = {};
  initWasSuccess_ = false;
}

void SyncManager::OnDestroy() {
  // The handlers in flight capture `this`, so they are given up before the object goes away.
  handlers_ = {};
  connectSub_ = {};
  PersistentService<SyncManager>::OnDestroy();
}

// ---------------------------------------------------------------------------------------------
// The check

void SyncManager::profileCheck() {
  // The gates run from local state to the games service, and the first one that fails ends the
  // check without touching the profile. Until the tutorial key is stored there is neither an
  // account switch nor a request.
  if (!Prefs::HasKey(PrefsPresets::SplashTutorial2)) return;
  if (RaceRuns()) return;
  if (syncIsActive_) return;
  if (!SDK::GameCenterManager::WasInit()) {
    Log::Warning("SyncManager.profileCheck : GameCenterManager not init");
    return;
  }
  const std::string user = CoreDataSync::service_GCUserID();
  // Covers the empty id as well as a single character. Going on would take such an id for a new
  // account and switch the profile over to it.
  if (user.size() < 2) {
    Log::Warning("SyncManager.profileCheck : GameCenterID is incorrect <" + user + ">");
    SDK::GameCenterSDK::AuthenticateGC(false);
    return;
  }
  // Comes before the permission gate, so each account keeps its own local profile even while the
  // sync is off. It also precedes the post, so the check carries the new account's values.
  checkingOfChangeGCProfile(user, CoreDataSync::service_OldGCUserID());
  if (!profileCanSynchronized_) return;
  postCheck(true);
}

void SyncManager::postCheck(bool holdsExchange) {
  WWWManager::PostFields fields{{"last_sync_id", std::to_string(CoreDataSync::service_lastSyncID())},
                                {"device_id", CoreDataSync::service_DeviceID()},
                                {"user_id", CoreDataSync::service_GCUserID()}};
  // With `holdsExchange` false, `syncIsActive_` is neither raised nor cleared, so this check can
  // run beside another exchange without freeing that one's slot.
  post(kProfileCheck, std::move(fields), &SyncManager::wwwResponseCallbackCheck, holdsExchange);
}

void SyncManager::DevelopSyncForTesting() {
  // Nobody signed in is no account to switch to: the switch would put the player's profile aside
  // and leave an empty one.
  const std::string user = CoreDataSync::service_GCUserID();
  if (user.size() >= 2)
    checkingOfChangeGCProfile(user, CoreDataSync::service_OldGCUserID());
  else
    Log::Warning("SyncManager.DevelopSyncForTesting : GameCenterID is incorrect <" + user + ">; no account switch");
  if (SYNC_SERVER().empty()) {
    Log::Warning("SyncManager.DevelopSyncForTesting : no sync server address; no check is sent");
    return;
  }
  postCheck(false);
}

void SyncManager::wwwResponseCallbackCheck(const std::string& reply) {
  const auto root = readReply(reply);
  if (!root) return;
  // A reply without a status just ends the exchange: nothing is refused and the permission stays,
  // so a later check can still go out.
  const ReplyJson* it = requireKey(*root, "status", "SyncManager.wwwResponseCallbackCheck", false);
  if (!it) return;
  // `dump` would put quotes around a string and "sync" would not match, hence the separate branch.
  // Another type is turned into text, for example 1 into "1", and falls through to `None`.
  const std::string status = it->is_string() ? it->get<std::string>() : it->dump();
  if (status == "sync") {
    syncState_ = SyncState::Send;
    // Goes to the upload directly, past the 120 s throttle of `SendDataToServer`; `post` has
    // already freed the slot, so the upload can take it.
    sendDataToServer();
  } else if (status == "merge") {
    syncState_ = SyncState::Merge;
    mergeData();
  } else {
    syncState_ = SyncState::None;
  }
}

// ---------------------------------------------------------------------------------------------
// The upload

void SyncManager::SendDataToServer() {
  if (syncIsActive_) {
    Log::Warning("SyncManager.SendDataToServer : sync already active");
    return;
  }
  // The flag is tested first, so an upload from the menu needs an earlier success in this run, and
  // the initial `MinValue` time is not taken for a long wait. The comparison is strict: exactly
  // 120 s after the last success nothing is sent, at 121 s the upload goes out.
  if (profile_synchronization_ &&
      (Engine::DateTime::UtcNow() - lastSyncTime_).TotalSeconds() > static_cast<double>(syncPeriod))
    sendDataToServer();
}

void SyncManager::DeveloperSendDatatoserver() {
  profileCanSynchronized_ = IsSyncEnabled() && !SYNC_SERVER().empty();
  if (syncIsActive_) {
    Log::Warning("SyncManager.SendDataToServer : sync already active");
    return;
  }
  sendDataToServer();
}

void SyncManager::sendDataToServer() {
  if (!profileCanSynchronized_) return;
  // Opened before the post, because a request that cannot be made fails inside `post`, and
  // `exceptionSyncAction` then closes this screen again.
  openSyncScreen();
  WWWManager::PostFields fields{{"device_id", CoreDataSync::service_DeviceID()},
                                {"profile", CoreDataSync::GetJSonSyncData().ToJSon()}};
  // The server takes a device's first upload for a player only with the player's proof; the
  // device cannot know whether its secret is bound to this player yet (a new install, an account
  // switch, a server started afresh), so every upload carries a proof signed anew.
  SyncRequests::AddIdentityProof(fields);
  post(kProfileSync, std::move(fields), &SyncManager::wwwResponseCallbackSync);
}

void SyncManager::wwwResponseCallbackSync(const std::string& reply) {
  const auto root = readReply(reply);
  if (!root) return;
  const char* where = "SyncManager.wwwResponseCallbackSync";
  // Both keys are fetched and the id is checked before the first setter runs, so a refused reply
  // leaves the stored id and data as they were.
  const ReplyJson* id = requireKey(*root, "last_sync_id", where, true);
  if (!id) return;
  const ReplyJson* data = requireKey(*root, "last_sync_data", where, true);
  if (!data) return;
  // A sync id must be an unsigned 64-bit integer: anything else would make the next check
  // compare against a version the server never gave.
  if (!id->is_number_unsigned() && !(id->is_number_integer() && id->get<std::int64_t>() >= 0)) {
    // Reached by -1, 4.5 or the text "42"; 0 and 42 pass. The second half of the test accepts a
    // non-negative number that the JSON library holds as signed.
    refuseReply("SyncManager.wwwResponseCallbackSync", "its last_sync_id is no unsigned integer");
    return;
  }
  CoreDataSync::setService_lastSyncID(id->get<std::uint64_t>());
  CoreDataSync::setService_lastSyncData(CoreDataSync::TextOf(CoreDataSync::Json(*data)));
  if (!Prefs::Save()) Log::Warning("SyncManager.wwwResponseCallbackSync : the sync id could not be saved");
  // These two lines start the throttle: from here `SendDataToServer` may upload again once
  // `syncPeriod` has passed.
  profile_synchronization_ = true;
  lastSyncTime_ = Engine::DateTime::UtcNow();
  Log::Info("SyncManager.wwwResponseCallbackSync : profile uploaded, sync id " +
            std::to_string(CoreDataSync::service_lastSyncID()));
  closeSyncScreen();
}

// ---------------------------------------------------------------------------------------------
// The merge

void SyncManager::mergeData() {
  if (!profileCanSynchronized_) return;
  // Blocks before the profile is read: the merged profile replaces the local one, so progress made
  // after the reading would be lost.
  blockGame();
  // Each request that acts for the player carries a proof of its own: the server takes a salt once.
  SDK::GameCenterSDK::RenewIdentityProof();
  WWWManager::PostFields fields{{"device_id", CoreDataSync::service_DeviceID()},
                                {"profile", CoreDataSync::GetJSonSyncData().ToJSon()},
                                {"user_id", CoreDataSync::service_GCUserID()},
                                {"public_key_url", SDK::GameCenterSDK::PublicKeyUrl()},
                                {"signature_base_64", SDK::GameCenterSDK::SignatureBase64()},
                                {"salt_base_64", SDK::GameCenterSDK::SaltBase64()},
                                {"timestamp", std::to_string(SDK::GameCenterSDK::Timestamp())}};
  post(kProfileMerge, std::move(fields), &SyncManager::wwwResponseCallbackMerge);
}

void SyncManager::wwwResponseCallbackMerge(const std::string& reply) {
  const auto root = readReply(reply);
  if (!root) return;
  const ReplyJson* it = requireKey(*root, "profile", "SyncManager.wwwResponseCallbackMerge", true);
  if (!it) return;
  std::string why;
  // The whole profile is read and checked against the current account before anything is applied.
  // An unusable one leaves the local data untouched, and `why` goes to the log.
  auto packet = CoreDataSync::ReadServerProfile(CoreDataSync::Json(*it), CoreDataSync::service_GCUserID(), why);
  if (!packet) {
    refuseReply("SyncManager.wwwResponseCallbackMerge", why);
    return;
  }
  CoreDataSync::ApplyNewData(*packet, false);
  // One save for the whole profile: a crash before it keeps the last saved profile whole.
  if (!Prefs::Save()) Log::Error("SyncManager.wwwResponseCallbackMerge : the merged profile could not be saved");
  profile_synchronization_ = true;
  lastSyncTime_ = Engine::DateTime::UtcNow();
  Log::Info("SyncManager.wwwResponseCallbackMerge : the merged profile is applied, sync id " +
            std::to_string(CoreDataSync::service_lastSyncID()) + "; the game starts again");
  // Restarts at scene 0, since `mergeData` had blocked the game; it comes after the save, so the
  // reload starts from stored data.
  unblockGame();
}

// ---------------------------------------------------------------------------------------------
// The account switch

void SyncManager::checkingOfChangeGCProfile(const std::string& newGCUserID, const std::string& oldGCUserID) {
  // An empty old id means that no account was recorded yet: the current profile then simply
  // becomes the new account's, with no copy and no restart.
  if (!oldGCUserID.empty() && oldGCUserID != newGCUserID) {
    std::vector<std::string> ids = Engine::PrefsArray::GetStringArray("AllGCUserID");
    auto at = [&](const std::string& id) {
      auto it = std::find(ids.begin(), ids.end(), id);
      return it == ids.end() ? -1 : static_cast<int>(it - ids.begin());
    };
    // An id's position in "AllGCUserID" names its slot "GCUserDataBy_<position>", so entries must
    // not be removed or reordered. With the list A, B, a switch from C to A appends C at 2, stores
    // the copy in slot 2 and loads slot 0. Appending moves no entry, so `newPos` stays valid.
    int oldPos = at(oldGCUserID);
    const int newPos = at(newGCUserID);
    // Must be taken before `ClearSyncData`, which wipes the values it is built from.
    const std::string copy = CoreDataSync::GetJSonSyncData(oldGCUserID).ToJSon();
    if (oldPos < 0) {
      ids.push_back(oldGCUserID);
      oldPos = static_cast<int>(ids.size()) - 1;
      Prefs::SetString("GCUserDataBy_" + std::to_string(oldPos), copy);
      Engine::PrefsArray::SetStringArray("AllGCUserID", ids);
    } else {
      Prefs::SetString("GCUserDataBy_" + std::to_string(oldPos), copy);
    }
    blockGame();
    profile_synchronization_ = false;
    CoreDataSync::ClearSyncData();
    // An account without a slot keeps the cleared profile and so starts empty.
    if (newPos >= 0) {
      const DataItem::SyncDataPacket packet(Prefs::GetString("GCUserDataBy_" + std::to_string(newPos), ""));
      CoreDataSync::ApplyNewData(packet, false);
    }
    CoreDataSync::setService_OldGCUserID(newGCUserID);
    // One save after the copy, the new profile and the new owner id are all set, so they reach
    // storage together before the restart.
    if (!Prefs::Save()) Log::Error("SyncManager.checkingOfChangeGCProfile : the switched profile could not be saved");
    unblockGame();
    return;
  }
  CoreDataSync::setService_OldGCUserID(newGCUserID);
}

// ---------------------------------------------------------------------------------------------
// Requests

void SyncManager::post(const std::string& endpoint, WWWManager::PostFields fields, ReplyHandler onReply,
                       bool holdsExchange) {
  const std::string secret = CoreDataSync::service_DeviceSecret();
  if (!secret.empty()) fields.emplace_back("device_secret", secret);
  WWWPost* request = SyncRequests::Post(endpoint, fields);
  // No handler will run for a request that was not made, so the failure action is called here.
  // `syncIsActive_` is raised only below and cannot stay stuck.
  if (!request) {
    exceptionSyncAction("", "the request layer made no request");
    return;
  }
  if (holdsExchange) syncIsActive_ = true;
  handlers_.Watch(
      request,
      [this, onReply, holdsExchange](WWWPost*, Engine::WebRequest& www, const WWWPost::SpecialData&) {
        // Cleared before the handler runs: a check's handler may post an upload or a merge, which
        // raises the flag again. Clearing it afterwards would mark that new request as finished.
        if (holdsExchange) syncIsActive_ = false;
        (this->*onReply)(www.text());
      },
      [this, holdsExchange](WWWPost*, Engine::WebRequest& www, const WWWPost::SpecialData&) {
        if (holdsExchange) syncIsActive_ = false;
        const std::string error = www.error().empty() ? std::string("the request failed") : www.error();
        exceptionSyncAction(www.text(), error);
      });
}

std::optional<ReplyJson> SyncManager::readReply(const std::string& reply) {
  // The permission may have been withdrawn while the request was under way; such a late reply is
  // dropped whole, its device secret included.
  if (!profileCanSynchronized_) return std::nullopt;
  auto dict = JSONExtention::convertJSonToDict(reply);
  if (!dict) {
    exceptionSyncAction(reply, "");
    return std::nullopt;
  }
  ReplyJson root(std::move(*dict));
  // Taken before the handler looks at its own keys, so a new secret is kept even if the rest of
  // the reply is refused.
  takeDeviceSecret(root);
  return root;
}

const ReplyJson* SyncManager::requireKey(const ReplyJson& reply, const char* key, const char* where, bool refuse) {
  auto it = reply.find(key);
  // Points into the caller's object: the result is valid only as long as that reply lives.
  if (it != reply.end()) return &*it;
  Log::Warning(std::string(where) + " : Callback json not contains " + key + " key;");
  if (refuse) refuseReply(where, std::string("the reply has no ") + key);
  return nullptr;
}

void SyncManager::takeDeviceSecret(const ReplyJson& reply) {
  auto it = reply.find("device_secret");
  if (it == reply.end() || !it->is_string() || it->get<std::string>().empty()) return;
  const std::string secret = it->get<std::string>();
  // Most useful when the server repeats a known secret: there is then nothing to write and no
  // save.
  if (secret == CoreDataSync::service_DeviceSecret()) return;
  CoreDataSync::setService_DeviceSecret(secret);
  // Saved at once: without it the server refuses this device for good.
  if (!Prefs::Save()) Log::Error("SyncManager.takeDeviceSecret : the device secret could not be saved");
}

void SyncManager::exceptionSyncAction(const std::string& replyText, const std::string& errorText) {
  // Uses the default restart, so a merge that fails behind the lock screen reloads scene 0. After
  // a failed check or upload the game is normally not blocked, and this call does nothing.
  unblockGame();
  closeSyncScreen();
  profile_synchronization_ = false;
  // Ends the automatic exchange, for a mere network error too: later checks stop at their gate
  // until the permission is computed anew.
  profileCanSynchronized_ = false;
  Log::Warning("SyncManager.exceptionSyncAction : Exception! " + ForLog(replyText) + " " + errorText);
}

void SyncManager::refuseReply(const std::string& where, const std::string& why) {
  Log::Warning(where + " : the server's reply is not applied (" + why + "); the local profile stays");
  // Nothing changed: the lock screen closes without the restart a new profile needs.
  unblockGame(false);
  closeSyncScreen();
  profile_synchronization_ = false;
  profileCanSynchronized_ = false;
}

// ---------------------------------------------------------------------------------------------
// Screens

void SyncManager::blockGame() {
  if (gameWasBlocked_) return;
  OpenIfPresent(Names::SplashLockScreen);
  // Raised even if the scene has no lock screen to show, so the matching `unblockGame` still
  // performs the restart.
  gameWasBlocked_ = true;
}

void SyncManager::unblockGame(bool restart) {
  // Without a preceding block there is nothing to undo, and above all no scene reload; callers can
  // therefore call this on every failure path.
  if (!gameWasBlocked_) return;
  if (SplashController* r = SplashController::Instance()) r->CloseSplash(Names::SplashLockScreen);
  // Lowered before the scene load, so the restarted game can be blocked anew by a later switch or
  // merge.
  gameWasBlocked_ = false;
  if (restart) Engine::SceneManager::LoadScene(0);
}

void SyncManager::openSyncScreen() {
  OpenIfPresent(Names::SplashSyncScreen);
}

void SyncManager::closeSyncScreen() {
  if (SplashController* r = SplashController::Instance()) r->CloseSplash(Names::SplashSyncScreen);
}

}  // namespace DH
