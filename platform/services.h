#pragma once
// The outside services as this platform has them. None of the phone's services exist on a
// desktop, so each is a stand-in that behaves as the service does when it is absent, with a switch
// or hook where tests and local runs need the service present:
//  - GamesService: sign-in, player identity with its identity proof, score and achievement
//    reports and the service's screens. Absent by default (a sign-in is never answered); it can
//    be switched to a local signed-in player that owns an Ed25519 key pair in the data folder.
//  - ChannelHost: the channel publisher's host application and its bridge class; none here.
//  - LocalNotifications: the system's notification scheduler, recording what is planned.
//  - ExternalLinks: opening a link in the browser.
//  - SupportChat: the customer-support chat SDK; no chat service exists here, so its screens never
//    show. What the game asks of it is kept for tests.
//  - CrashReporter: the crash-report SDK's object; it reports nothing.
//  - Community: the community SDK with its overlay, activity feed and rewards; none here, so it
//    never calls back. What is asked of it is kept for tests.
//  - VideoRecorder: the screen-recording and sharing service; this platform has none, so the
//    device reports no support and it never becomes ready. What is asked of it is kept for tests.
//  - Analytics: the engine's analytics; nothing leaves the game, the events sent are kept for tests
//    and written at debug level.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/object.h"

namespace Engine {

// ---------------------------------------------------------------------------------------------
// The identity proof that requests acting for a signed-in player carry. The signed bytes are, in
// this order (integers big-endian): the user id's length (u32), the user id (UTF-8), the salt's
// length (u32), the salt (raw bytes), the timestamp (u64, milliseconds since the Unix epoch, UTC).
// They are signed with Ed25519 (no pre-hash); the public key is a PEM "PUBLIC KEY" text
// (SubjectPublicKeyInfo), named by `publicKeyUrl`. The sync server checks exactly these bytes.
struct IdentityProof {
  std::string userId;
  std::string publicKeyUrl;
  std::string signatureBase64;
  std::string saltBase64;
  std::uint64_t timestamp = 0;
};
// The bytes an identity proof signs.
std::string IdentityProofMessage(const std::string& userId, const std::string& salt, std::uint64_t timestampMs);

struct GamesServiceReport {
  enum class Kind { Score, Achievement, Screen } kind = Kind::Score;
  std::string id;     // board, achievement or screen
  double value = 0;   // the score, or the achievement's percent
};

class GamesService {
 public:
  enum class Mode { Absent, LocalPlayer };
  struct LocalPlayer {
    std::string name = "Local player";
    // Where the key pair lives; empty: "local_player" in the data folder.
    std::string keyDir;
    // The name under which the sync server knows the public key; empty: the file:// address of
    // the public key file.
    std::string keyUrl;
  };

  // Switches to the local player (the key pair is made on first sign-in and kept).
  static void UseLocalPlayer(LocalPlayer settings);
  // Back to no service (also at every engine reset).
  static void UseAbsent();
  static Mode mode();

  // Asks the service to sign the player in. The answer comes on a later frame, on the main
  // thread; while the service is absent it never comes.
  static void RequestSignIn(std::function<void(bool)> answer);
  static bool SignedIn();
  // Empty while nobody is signed in.
  static std::string PlayerId();
  static std::string PlayerName();
  // A new proof with a fresh salt and the current time, for the signed-in player; none while
  // nobody is signed in or the key cannot be used.
  static std::optional<IdentityProof> SignIdentity();
  // The local player's public key (PEM), made with the key pair; empty without one.
  static std::string PublicKeyPem();
  static std::string PublicKeyFile();

  // Reports and screens go to the service only while someone is signed in; the stand-in keeps
  // them for tests.
  static void ReportScore(const std::string& board, std::int64_t value);
  static void ReportAchievement(const std::string& id, double percent);
  static void ShowScreen(const std::string& screen);
  static const std::vector<GamesServiceReport>& Reports();
};

// ---------------------------------------------------------------------------------------------
// The channel publisher's host: the static methods of its bridge class. The callback given with a
// call is the proxy of the host's callback interface; the host may call it any number of times,
// on any thread.
class ChannelHost {
 public:
  virtual ~ChannelHost() = default;
  virtual void Call(const std::string& method, std::function<void(int)> callback) = 0;
  virtual int CallInt(const std::string& method) = 0;
  // None for a missing text.
  virtual std::optional<std::string> CallString(const std::string& method) = 0;
};

class Channel {
 public:
  // This platform has no host; tests install one. Empty: none.
  static void SetHost(std::shared_ptr<ChannelHost> host);
  static std::shared_ptr<ChannelHost> Host();
};

// ---------------------------------------------------------------------------------------------
struct PlannedNotification {
  std::string id;
  std::string text;
  double delaySeconds = 0;
  std::int64_t plannedAtUtcTicks = 0;
};

// The system's scheduler of local notifications: one notification per id, a new plan of an id
// replaces the old one.
class LocalNotifications {
 public:
  static void Schedule(const std::string& id, const std::string& text, double delaySeconds);
  static void Cancel(const std::string& id);
  static void CancelAll();
  static const std::vector<PlannedNotification>& Planned();
};

// ---------------------------------------------------------------------------------------------
// Opening an external link. Every link asked for is kept (tests read them). A window run hands
// the https links among them to the desktop's browser through "xdg-open", started without a
// shell with the link as its one argument; anything else is refused with a warning. The
// environment's DUNEHOPPER_LINK_OPENER names another opener program (a test's stand-in); it is
// used in headless runs too, and may also get http links to 127.0.0.1.
class ExternalLinks {
 public:
  static void Open(const std::string& url);
  // Why the link is not handed to the browser ("" when it is): only https links with a plain host
  // and no spaces or control characters, at most 2048 bytes; with `loopbackHttp` also
  // http://127.0.0.1 links.
  static std::string RefusalOf(const std::string& url, bool loopbackHttp);
  static const std::vector<std::string>& Opened();
  // The app turns this on for a window run.
  static void SetUseSystemBrowser(bool on);
};

// ---------------------------------------------------------------------------------------------
// The customer-support chat SDK. Installing it with the account's values, the conversation screen
// (with the metadata the support team sees), the FAQ screen and the quit notice are kept in order
// and written at debug level (the metadata by its keys); nothing is shown and nothing leaves the
// game.
struct SupportChatCall {
  enum class Kind { Install, Conversation, FAQ, ApplicationQuit } kind = Kind::Install;
  std::vector<std::pair<std::string, std::string>> metadata;  // conversation: in the order given
};

class SupportChat {
 public:
  // The SDK's shared instance; this platform's is empty. Written at debug level, not kept.
  static void* SharedInstance();
  static void Install(const std::string& apiKey, const std::string& domain, const std::string& appId);
  static void ShowConversation(const std::vector<std::pair<std::string, std::string>>& metadata);
  static void ShowFAQ();
  static void ApplicationQuit();
  static const std::vector<SupportChatCall>& Calls();
};

// ---------------------------------------------------------------------------------------------
// The crash-report SDK's own object: on this platform it reports nothing.
class CrashReporter : public Component {};

// ---------------------------------------------------------------------------------------------
// The community SDK. Its callbacks are registered by the game; this platform's SDK never calls
// them (a test may, through Callbacks()).
struct CommunityReward {
  struct Item {
    std::string name;
    std::string typeId;
    double value = 0;
  };
  std::vector<Item> items;
  std::string messageId, gameUserId, ktUserId;
};

struct CommunityCallbacks {
  std::function<void(bool)> availabilityChanged;
  std::function<void(bool)> activityStatusChanged;
  std::function<void()> overlayAppeared, overlayDisappeared;
  std::function<void()> soundShouldStop, soundMayResume;
  std::function<void(const CommunityReward&)> rewardsDelivered;
  std::function<void(bool, const std::string&)> loginStatusChanged;  // logged in, the user
};

class Community {
 public:
  static void SetCallbacks(CommunityCallbacks callbacks);
  static const CommunityCallbacks& Callbacks();
  static void ShowOverlay();
  static void SetNotificationsEnabled(bool on);
  // What was asked, in order ("overlay", "notifications on", "notifications off").
  static const std::vector<std::string>& Calls();
};

// ---------------------------------------------------------------------------------------------
// The screen-recording and sharing service. This platform has none: the device and recording are
// not supported, nothing is recorded and its notices are never raised by the platform itself.
class VideoRecorder {
 public:
  static bool DeviceSupported() { return false; }
  static bool RecordingSupported() { return false; }
  static bool IsRecording();
  static bool IsPaused();
  static void StartRecording();
  static void StopRecording();
  static void PauseRecording();
  static void ResumeRecording();
  static void ShowScreen(const std::string& path = "");
  static void PlayLastRecording();
  static void SetMetadata(const std::vector<std::pair<std::string, std::string>>& metadata);
  static void ShowSharing();
  // Notices: ready for recording (bool), recording started, recording stopped, face-camera
  // permission (bool).
  static Event<bool>& ReadyForRecording();
  static Event<>& RecordingStarted();
  static Event<>& RecordingStopped();
  static Event<bool>& FaceCamPermission();
  // What was asked, in order ("start", "stop", "pause", "resume", "screen PATH", "play",
  // "metadata K=V ...", "share").
  static const std::vector<std::string>& Calls();
};

// ---------------------------------------------------------------------------------------------
// The engine's analytics: a named event with text parameters, in the order given. Nothing is sent
// anywhere; the last events are kept (tests read them) and each is written at debug level.
struct AnalyticsEvent {
  std::string name;
  std::vector<std::pair<std::string, std::string>> parameters;
};

class Analytics {
 public:
  static void CustomEvent(const std::string& name, std::vector<std::pair<std::string, std::string>> parameters);
  static const std::vector<AnalyticsEvent>& Sent();
};

}  // namespace Engine
