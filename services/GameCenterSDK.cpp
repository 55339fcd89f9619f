/*
 * Signs the player in at the games service and passes scores, achievements and screen requests on
 * to it. GameCenterSDK::Init makes the manager, which asks for a sign-in at once and again
 * whenever the application becomes active. A successful answer stores an identity proof in the
 * settings, marks the manager as initialised and then raises ConnectWasSuccess. The manager's
 * WasInit therefore means "signed in", not "created", and most facade calls are dropped while it
 * is false. The second pair, GPGameServSDK and its manager, only creates its object and marks it
 * ready.
 */
#include "services/GameCenterSDK.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/time/GlobalTimeCounter.h"
#include "ui/util/DebugLog.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/services.h"

namespace DH::SDK {

namespace {

// Names under which the identity proof is stored. Changing one makes a proof that is already
// stored unreadable.
constexpr const char* kKeyUrl = "SignaturePublicKeyUrl";
constexpr const char* kSignature = "SignatureSignatureBase64";
constexpr const char* kSalt = "SignatureSaltBase64";
constexpr const char* kTimestamp = "SignatureTimestamp";

// Reached through Ctx, not kept as a static of the facade, so subscribers must go through
// GameCenterSDK::ConnectWasSuccess.
struct GameCenterEvents {
  Engine::Event<> ConnectWasSuccess;
};

// A level id as its member name; a number for a value that is no member.
std::string LevelNameText(Level::LevelName l) {
  using L = Level::LevelName;
  switch (l) {
// Builds the case label and its text from one word, so the two cannot drift apart.
#define DH_LEVEL(n) \
  case L::n:        \
    return #n;
    DH_LEVEL(None) DH_LEVEL(Polygon) DH_LEVEL(SpecialEvent) DH_LEVEL(Tournament) DH_LEVEL(Earth) DH_LEVEL(Mars)
    DH_LEVEL(PSO318) DH_LEVEL(Charon) DH_LEVEL(Cyber931) DH_LEVEL(Mercury) DH_LEVEL(Pandora) DH_LEVEL(Venus)
    DH_LEVEL(Moon) DH_LEVEL(Uranus) DH_LEVEL(Neptune) DH_LEVEL(Polaris) DH_LEVEL(Steamcraft) DH_LEVEL(Enceladus)
    DH_LEVEL(Comet) DH_LEVEL(HalloweenPlanet) DH_LEVEL(XmasPlanet) DH_LEVEL(Tutorial)
#undef DH_LEVEL
  }
  // Reached only when no case matched: a value of 200, for example, gives "200".
  return std::to_string(static_cast<int>(l));
}

const char* BoardScreen = "leaderboards";
const char* AchievementsScreen = "achievements";
const char* MainScreen = "main";

}  // namespace

// ---------------------------------------------------------------------------------------------
void GameCenterManager::Init(const Engine::Template& t) {
  if (GameCenterManager* m = MakeInstance(t)) m->InitGameCenter();
}

// Only a root object is marked to survive scene changes; a child lives and dies with its parent.
// The subscription captures a bare this, so OnDisable has to drop it.
void GameCenterManager::InitGameCenter() {
  if (!gameObject().transform().parent()) Engine::DontDestroyOnLoad(&gameObject());
  AuthenticateGC(false);
  activeSub_ = GlobalTimeCounter::OnApplicationActive().Subscribe([this](int state) { onApplicationPause(state); });
}

// Clearing the flag closes the facade until the service answers again. userIdLoaded is left alone,
// so after a resume the two flags can differ.
void GameCenterManager::onApplicationPause(int state) {
  if (state != 1) return;
  setInitWasSuccess(false);
  AuthenticateGC(false);
}

void GameCenterManager::AuthenticateGC(bool force) {
  // The test comes before the increment, so counts 0 to 10 pass and 11 is refused. Forced attempts
  // skip the test but are counted too; only a successful answer sets the count back to zero.
  if (tryOfAuthenticate > maxTryOfAuthenticate && !force) return;
  ++tryOfAuthenticate;
  // The stand-in answers on a later frame (or never, while the service is absent).
  Engine::Ref<GameCenterManager> self(this);
  // The answer may come after the manager is gone. The captured Ref is therefore asked again at
  // that moment, and a null means the answer is dropped.
  Engine::GamesService::RequestSignIn([self](bool success) {
    if (auto* m = self.get()) m->processAuthentication(success);
  });
}

void GameCenterManager::processAuthentication(bool success) {
  if (!success) {
    Engine::Log::Warning("GameCenterManager.processAuthentication : (661cd2) Failed to authenticate");
    return;
  }
  // Must be set before checkInitSuccess, which returns early without it. A proof that could not be
  // made leaves signatureLoaded false but does not stop the sign-in.
  userIdLoaded = true;
  // The proof is in place before anyone hears of the sign-in.
  signatureLoaded = GameCenterSDK::RenewIdentityProof();
  checkInitSuccess();
  tryOfAuthenticate = 0;
}

void GameCenterManager::checkInitSuccess() {
  if (!userIdLoaded) return;
  // The flag goes up before the event because listeners test it: KTPlayManager::GamesServiceCheck
  // announces nothing while WasInit is false.
  setInitWasSuccess(true);
  LogDebug("GameCenterManager.checkInitSuccess : signed in as " + GetUserID());
  GameCenterSDK::ConnectWasSuccess().Raise();
}

void GameCenterManager::SetBoardValue(double time, Level::LevelName levelName) { setBoardValue(time, levelName); }

// Needs a loaded player and a board listed for the level; otherwise the score is dropped, not kept
// for later.
void GameCenterManager::setBoardValue(double time, Level::LevelName levelName) {
  if (!userIdLoaded) return;
  auto it = CoreDataSocial::GameCenterLeaderboards().find(levelName);
  if (it == CoreDataSocial::GameCenterLeaderboards().end()) {
    Engine::Log::Warning("GameCenterManager.setBoardValue : GameCenterLeaderboards not found board with name " +
                         LevelNameText(levelName));
    return;
  }
  Engine::GamesService::ReportScore(it->second, adaptationScore(time));
}

// Cuts fractions of a millisecond: 12.3456 seconds become 12345. NaN and infinity give 0.
std::int64_t GameCenterManager::adaptationScore(double seconds) {
  const double ms = seconds * 1000.0;
  if (!std::isfinite(ms)) return 0;
  // As a double the upper limit rounds up to 2^63, one more than the type can hold. Comparing with
  // >= catches that value as well, and the cast below is only defined for values inside the range.
  if (ms >= static_cast<double>(std::numeric_limits<std::int64_t>::max())) return std::numeric_limits<std::int64_t>::max();
  if (ms <= static_cast<double>(std::numeric_limits<std::int64_t>::min())) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(ms);
}

void GameCenterManager::SetAchievements(float value, CoreDataSocial::Achievements achievement) {
  setAchievements(value, achievement);
}

// An achievement that is not listed, or is listed with an empty id, is skipped without a log line.
void GameCenterManager::setAchievements(float value, CoreDataSocial::Achievements achievement) {
  auto it = CoreDataSocial::GameCenterAchievements().find(achievement);
  if (it == CoreDataSocial::GameCenterAchievements().end() || it->second.empty()) return;
  Engine::GamesService::ReportAchievement(it->second, value);
}

void GameCenterManager::OpenDefBoard() { Engine::GamesService::ShowScreen(BoardScreen); }
void GameCenterManager::OpenAchievements() { Engine::GamesService::ShowScreen(AchievementsScreen); }
void GameCenterManager::OpenMainPage() { Engine::GamesService::ShowScreen(MainScreen); }

// Empty both when no manager exists and when no player has been loaded yet, so callers need no
// test of their own.
std::string GameCenterManager::GetUserName() {
  auto* m = Instance().get();
  return m && m->userIdLoaded ? Engine::GamesService::PlayerName() : std::string();
}

std::string GameCenterManager::GetUserID() {
  auto* m = Instance().get();
  return m && m->userIdLoaded ? Engine::GamesService::PlayerId() : std::string();
}

// This handler and the two after it only write a debug line; they change no state.
void GameCenterManager::processReportScore(bool success) {
  LogDebug(std::string("GameCenterManager.processReportScore : ") + (success ? "reported" : "not reported"));
}

void GameCenterManager::processReportAchievement(bool success) {
  LogDebug(std::string("GameCenterManager.processReportAchievement : ") + (success ? "reported" : "not reported"));
}

void GameCenterManager::doLoadAchievements(const std::vector<std::string>& achievements) {
  LogDebug("GameCenterManager.doLoadAchievements : " + std::to_string(achievements.size()) + " achievements");
}

// Ends the resume callback before the object goes away and closes the facade's WasInit gate.
void GameCenterManager::OnDisable() {
  activeSub_.reset();
  setInitWasSuccess(false);
}

// ---------------------------------------------------------------------------------------------
Engine::Event<>& GameCenterSDK::ConnectWasSuccess() { return Ctx<GameCenterEvents>().ConnectWasSuccess; }

std::string GameCenterSDK::PublicKeyUrl() { return Engine::Prefs::GetString(kKeyUrl, ""); }
void GameCenterSDK::setPublicKeyUrl(const std::string& v) { Engine::Prefs::SetString(kKeyUrl, v); }
std::string GameCenterSDK::SignatureBase64() { return Engine::Prefs::GetString(kSignature, ""); }
void GameCenterSDK::setSignatureBase64(const std::string& v) { Engine::Prefs::SetString(kSignature, v); }
std::string GameCenterSDK::SaltBase64() { return Engine::Prefs::GetString(kSalt, ""); }
void GameCenterSDK::setSaltBase64(const std::string& v) { Engine::Prefs::SetString(kSalt, v); }

// The time is kept as decimal text. The whole text must be a number: "12x" stops at the x and
// gives 0, as do an empty text and a number too large for 64 bits.
std::uint64_t GameCenterSDK::Timestamp() {
  const std::string text = Engine::Prefs::GetString(kTimestamp, "0");
  std::uint64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return 0;  // a damaged value reads as none
  return v;
}
void GameCenterSDK::setTimestamp(std::uint64_t v) { Engine::Prefs::SetString(kTimestamp, std::to_string(v)); }

// The four values come from one signing and belong together, so they are replaced as a set. When
// no proof is returned, the previously stored values stay.
bool GameCenterSDK::RenewIdentityProof() {
  auto proof = Engine::GamesService::SignIdentity();
  if (!proof) return false;
  setPublicKeyUrl(proof->publicKeyUrl);
  setSignatureBase64(proof->signatureBase64);
  setSaltBase64(proof->saltBase64);
  setTimestamp(proof->timestamp);
  return true;
}

// wasInit here only records that the manager was started; whether the player is signed in is told
// by the manager's own flag.
void GameCenterSDK::Init() {
  if (wasInit || !gameCenterManager || GameCenterManager::WasInit()) return;
  GameCenterManager::Init(gameCenterManager);
  setWasInit(true);
}

void GameCenterSDK::AuthenticateGC(bool force) {
  // Goes by the instance and not by WasInit, which is false while the player is signed out, just
  // when a forced attempt is wanted.
  if (auto* m = GameCenterManager::Instance().get()) m->AuthenticateGC(force);
}

void GameCenterSDK::AuthenticateGC() {
  if (GameCenterManager::WasInit()) GameCenterManager::Instance()->AuthenticateGC(false);
}

// The gate used by the calls below as well: while signed out a request is lost, not queued.
// Instance is dereferenced untested, so WasInit must never be true without a live manager.
void GameCenterSDK::SetBoardValue(double time, Level::LevelName levelName) {
  if (GameCenterManager::WasInit()) GameCenterManager::Instance()->SetBoardValue(time, levelName);
}

void GameCenterSDK::SetAchievements(float value, CoreDataSocial::Achievements achievement) {
  if (GameCenterManager::WasInit()) GameCenterManager::Instance()->SetAchievements(value, achievement);
}

void GameCenterSDK::OpenDefBoard() {
  if (GameCenterManager::WasInit()) GameCenterManager::Instance()->OpenDefBoard();
}

void GameCenterSDK::OpenAchievements() {
  if (GameCenterManager::WasInit()) GameCenterManager::Instance()->OpenAchievements();
}

void GameCenterSDK::OpenMainPage() {
  if (GameCenterManager::WasInit()) GameCenterManager::Instance()->OpenMainPage();
}

// Stricter than the manager's own getter: after a resume userIdLoaded may still be true, yet the
// name stays empty here until the sign-in is confirmed.
std::string GameCenterSDK::GetUserName() {
  return GameCenterManager::WasInit() ? GameCenterManager::GetUserName() : std::string();
}

std::string GameCenterSDK::GetUserID() {
  return GameCenterManager::WasInit() ? GameCenterManager::GetUserID() : std::string();
}

// ---------------------------------------------------------------------------------------------
void GPGameServSDK::Init() {
  // Tests for an existing instance, where GameCenterSDK tests WasInit.
  if (wasInit || !gpGameServManager || GPGameServManager::Instance()) return;
  GPGameServManager::Init(gpGameServManager);
  setWasInit(true);
}

}  // namespace DH::SDK

void GPGameServManager::Init(const Engine::Template& t) {
  if (GPGameServManager* m = MakeInstance(t)) m->InitGPGameServManager();
}

// Ready at once, as no sign-in is awaited. wasLoaded is not touched, so GPWasConnected does not
// follow from this.
void GPGameServManager::InitGPGameServManager() {
  if (!gameObject().transform().parent()) Engine::DontDestroyOnLoad(&gameObject());
  setInitWasSuccess(true);
}
