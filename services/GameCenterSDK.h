#pragma once
// The platform's games service: sign-in with a player identity, leaderboards, achievements and
// the service's own screens, and the identity proof that server requests acting for the player
// carry. Two facade and manager pairs reach it; the first carries everything the game uses.
//
// The service behind them is the platform's stand-in (platform/services.h). It is absent unless
// switched to a local player: then a sign-in is answered on the next frame, the player's id and
// name come from the stand-in, and every successful sign-in stores a fresh identity proof.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/state/CoreData.h"
#include "core/state/Level.h"
#include "platform/events.h"
#include "services/BaseSDK.h"

namespace DH::SDK {

// The slot of a platform binding object; this platform's binding is the stand-in itself.
class IGameCenter {
 public:
  virtual ~IGameCenter() = default;
};
class GameCenterIOS : public IGameCenter {};

class GameCenterManager : public SDKManagerOf<GameCenterManager> {
 public:
  bool userIdLoaded = false;
  bool signatureLoaded = false;
  bool authenticationWithUIFail = false;
  int tryOfAuthenticate = 0;
  static constexpr int maxTryOfAuthenticate = 10;
  std::shared_ptr<GameCenterIOS> gameCenterIOS;
  std::function<void()> onCompleted = [] {};

  // Makes the manager from its template once and starts it.
  static void Init(const Engine::Template& t);
  void InitGameCenter();
  // 1: the application is active again; the player counts as signed out until the service
  // confirms the sign-in.
  void onApplicationPause(int state);
  // Unforced attempts stop after 11 without a success.
  void AuthenticateGC(bool force);
  // The service's answer to a sign-in.
  void processAuthentication(bool success);
  void checkInitSuccess();
  void SetBoardValue(double time, Level::LevelName levelName);
  // Seconds as the board's milliseconds.
  static std::int64_t adaptationScore(double seconds);
  void SetAchievements(float value, CoreDataSocial::Achievements achievement);
  void OpenDefBoard();
  void OpenAchievements();
  void OpenMainPage();
  // The signed-in player at the service; empty while nobody is signed in.
  static std::string GetUserName();
  static std::string GetUserID();
  // Answers of the service's report and load calls.
  void processReportScore(bool success);
  void processReportAchievement(bool success);
  void doLoadAchievements(const std::vector<std::string>& achievements);

 protected:
  void OnDisable() override;

 private:
  void setBoardValue(double time, Level::LevelName levelName);
  void setAchievements(float value, CoreDataSocial::Achievements achievement);
  Engine::Subscription activeSub_;
};

class GameCenterSDK : public BaseSDK {
 public:
  Engine::Template gameCenterManager;

  // Raised when the service has signed the player in.
  static Engine::Event<>& ConnectWasSuccess();

  // The identity proof of the signed-in player, kept in stored settings: each read fetches the
  // key, each write stores it.
  static std::string PublicKeyUrl();
  static void setPublicKeyUrl(const std::string& v);
  static std::string SignatureBase64();
  static void setSignatureBase64(const std::string& v);
  static std::string SaltBase64();
  static void setSaltBase64(const std::string& v);
  static std::uint64_t Timestamp();
  static void setTimestamp(std::uint64_t v);
  // Signs a new proof (fresh salt, the current time) and stores it; false, storing nothing,
  // while nobody is signed in. A request that carries the proof asks for a new one first: the
  // sync server accepts each salt once.
  static bool RenewIdentityProof();

  void Init() override;
  // Asks the manager for a sign-in without testing that it is started.
  static void AuthenticateGC(bool force);
  // A sign-in attempt, only while started and signed in.
  static void AuthenticateGC();
  static void SetBoardValue(double time, Level::LevelName levelName);
  static void SetAchievements(float value, CoreDataSocial::Achievements achievement);
  static void OpenDefBoard();
  static void OpenAchievements();
  static void OpenMainPage();
  static std::string GetUserName();
  static std::string GetUserID();
};

class GPGameServSDK : public BaseSDK {
 public:
  Engine::Template gpGameServManager;
  void Init() override;
};

}  // namespace DH::SDK

class GPGameServManager : public DH::SDK::SDKManagerOf<GPGameServManager> {
 public:
  bool wasLoaded = false;
  static void Init(const Engine::Template& t);
  void InitGPGameServManager();
  bool GPWasConnected() const { return wasLoaded; }
};

namespace DH {
using SDK::GameCenterManager;
using SDK::GameCenterSDK;
using SDK::GPGameServSDK;
}  // namespace DH
