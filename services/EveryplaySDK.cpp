/*
 * Passes the race's recording calls from a static facade to one manager, which drives the platform
 * recorder. Each facade call looks the manager up again and does nothing, or answers false, until
 * it is started. The manager then applies its own gates: a readiness flag fed by two
 * subscriptions, and a buffer flag that is set on start and cleared on stop or share.
 */
#include "services/EveryplaySDK.h"

#include "core/state/CoreData.h"
#include "platform/log.h"
#include "platform/services.h"
#include "ui/util/DebugLog.h"

namespace DH::SDK {

namespace {
// The program's composition, the same for every game context.
std::function<std::string(int)>& ShareLocation() {
  // Built on first use and independent of any manager, so the source can be registered before one
  // exists.
  static std::function<std::string(int)> source;
  return source;
}
EveryplayManager* Started() { return EveryplayManager::WasInit() ? EveryplayManager::Instance().get() : nullptr; }
}  // namespace

void EveryplayManager::SetShareLocationSource(std::function<std::string(int)> source) {
  ShareLocation() = std::move(source);
}

void EveryplayManager::Init(const Engine::Template& t) {
  EveryplayManager* m = MakeInstance(t);
  // Null also means a manager already existed, so the steps below run only for a fresh copy.
  if (!m) return;
  // The component may sit on a child of the copied template; only a parentless object is marked to
  // outlive the scene.
  if (!m->gameObject().transform().parent()) Engine::DontDestroyOnLoad(&m->gameObject());
  m->setInitWasSuccess(true);
}

void EveryplayManager::OnEnable() {
  // A notice with false changes nothing here; the option subscription below is what can lower the
  // flag again.
  notices_ += Engine::VideoRecorder::ReadyForRecording().Subscribe([this](bool enabled) {
    if (!Engine::VideoRecorder::DeviceSupported() || !Engine::VideoRecorder::RecordingSupported() || !enabled) return;
    if (CoreDataOptions::VideoRecordingActive()) EveryplayReadyForRecording = true;
  });
  notices_ += CoreDataOptions::videoRecordingFlagWasChanged().Subscribe(
      [this] { EveryplayReadyForRecording = CoreDataOptions::VideoRecordingActive(); });
}

// Both handlers capture this, so they must go before the object does; clearing also prevents
// double subscriptions after a re-enable.
void EveryplayManager::OnDisable() { notices_.clear(); }

void EveryplayManager::StartRecording() {
  if (!EveryplayReadyForRecording || Engine::VideoRecorder::IsRecording()) return;
  Engine::VideoRecorder::StartRecording();
  // Stop, pause and resume all require this flag, so they leave alone a recording that was not
  // started through here.
  VideoBufferIsActive = true;
}

void EveryplayManager::StopRecording() {
  if (!EveryplayReadyForRecording || !Engine::VideoRecorder::IsRecording() || !VideoBufferIsActive) return;
  Engine::VideoRecorder::StopRecording();
  VideoBufferIsActive = false;
}

void EveryplayManager::PauseRecording() {
  if (EveryplayReadyForRecording && !Engine::VideoRecorder::IsPaused() && VideoBufferIsActive)
    Engine::VideoRecorder::PauseRecording();
}

void EveryplayManager::ResumeRecording() {
  if (EveryplayReadyForRecording && Engine::VideoRecorder::IsPaused() && VideoBufferIsActive)
    Engine::VideoRecorder::ResumeRecording();
}

void EveryplayManager::OpenEveryplay(const std::string& path) {
  if (EveryplayReadyForRecording) Engine::VideoRecorder::ShowScreen(path);
}

void EveryplayManager::EditVideo() {
  if (EveryplayReadyForRecording) Engine::VideoRecorder::PlayLastRecording();
}

void EveryplayManager::ShareVideo(int levelId, const std::string& distance) {
  if (!EveryplayReadyForRecording) return;
  // Ends a running recording before the share screen opens; its own checks make this a no-op when
  // nothing is being recorded.
  StopRecording();
  const auto& location = ShareLocation();
  // With no source registered, level 7 is shared simply as "7".
  Engine::VideoRecorder::SetMetadata({{"location", location ? location(levelId) : std::to_string(levelId)},
                                      {"distance", distance}});
  Engine::VideoRecorder::ShowSharing();
  // Needed even after the stop above, which returns early and keeps the flag if the recorder was
  // no longer recording.
  VideoBufferIsActive = false;
}

// ---- the facade -----------------------------------------------------------------------------------
void EveryplaySDK::Init() {
  if (wasInit || !everyplayManager || EveryplayManager::WasInit()) return;
  EveryplayManager::Init(everyplayManager);
  setWasInit(true);
}

bool EveryplaySDK::EveryplayReadyForRecording() {
  EveryplayManager* m = Started();
  return m && m->EveryplayReadyForRecording;
}
bool EveryplaySDK::VideoBufferIsActive() {
  EveryplayManager* m = Started();
  return m && m->VideoBufferIsActive;
}
void EveryplaySDK::StartRecording() {
  LogDebug("EveryplaySDK.StartRecording");
  if (EveryplayManager* m = Started()) m->StartRecording();
}
void EveryplaySDK::StopRecording() {
  LogDebug("EveryplaySDK.StopRecording");
  if (EveryplayManager* m = Started()) m->StopRecording();
}
void EveryplaySDK::PauseRecording() {
  LogDebug("EveryplaySDK.PauseRecording");
  if (EveryplayManager* m = Started()) m->PauseRecording();
}
void EveryplaySDK::ResumeRecording() {
  LogDebug("EveryplaySDK.ResumeRecording");
  if (EveryplayManager* m = Started()) m->ResumeRecording();
}
void EveryplaySDK::OpenEveryplay(const std::string& path) {
  if (EveryplayManager* m = Started()) m->OpenEveryplay(path);
}
void EveryplaySDK::EditVideo() {
  if (EveryplayManager* m = Started()) m->EditVideo();
}
void EveryplaySDK::ShareVideo(int levelId, const std::string& distanceText) {
  LogDebug("EveryplaySDK.ShareVideo : " + std::to_string(levelId) + " " + distanceText);
  if (EveryplayManager* m = Started()) m->ShareVideo(levelId, distanceText);
}

}  // namespace DH::SDK
