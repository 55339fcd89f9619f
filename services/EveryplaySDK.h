#pragma once
// Gameplay video recording: the facade the race calls (`EveryplaySDK`) and its one manager
// (`EveryplayManager`), the only code that talks to the recording and sharing service. Recording is
// off in this edition: nothing starts the facade, so every call does nothing and no video is ever
// buffered; even a started manager never becomes ready, since the recording option stays off and
// this platform's recorder reports no support.
#include <functional>
#include <string>

#include "platform/events.h"
#include "services/BaseSDK.h"

namespace DH::SDK {

class EveryplayManager : public SDKManagerOf<EveryplayManager> {
 public:
  bool EveryplayReadyForRecording = false;
  bool VideoBufferIsActive = false;

  // Makes the manager from its template once, kept across scenes, and marks it started.
  static void Init(const Engine::Template& t);
  // The share name of a level in the current game mode (the race registers it).
  static void SetShareLocationSource(std::function<std::string(int)> source);

  void StartRecording();
  void StopRecording();
  void PauseRecording();
  void ResumeRecording();
  void OpenEveryplay(const std::string& path = "");
  void EditVideo();
  void ShareVideo(int levelId, const std::string& distance);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  Engine::SubscriptionSet notices_;
};

class EveryplaySDK : public BaseSDK {
 public:
  Engine::Template everyplayManager;
  void Init() override;

  static bool EveryplayReadyForRecording();
  static bool VideoBufferIsActive();
  static void StartRecording();
  static void StopRecording();
  static void PauseRecording();
  static void ResumeRecording();
  static void OpenEveryplay(const std::string& path = "");
  static void EditVideo();
  static void ShareVideo(int levelId, const std::string& distanceText);
};

}  // namespace DH::SDK

namespace DH {
using SDK::EveryplaySDK;
}
