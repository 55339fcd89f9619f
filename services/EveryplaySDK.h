#pragma once
// The gameplay video recording facade. This edition has no recording service: every call does
// nothing and no video is ever buffered.
#include <string>

namespace DH {

class EveryplaySDK {
 public:
  static void StartRecording() {}
  static void StopRecording() {}
  static void PauseRecording() {}
  static void ResumeRecording() {}
  static bool VideoBufferIsActive() { return false; }
  static void ShareVideo(int levelId, const std::string& distanceText) {}
};

}  // namespace DH
