#include <gtest/gtest.h>

#include <cstdlib>

#include "app/Wiring.h"
#include "platform/log.h"

int main(int argc, char** argv) {
  // Tests draw to software surfaces only and never open a window or an audio device.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The games these tests start have the privacy policy accepted for them, as an automated run's
  // operator does; the consent tests start theirs without it.
  setenv("DUNEHOPPER_PRIVACY_ACCEPTED", "1", 1);
  if (!std::getenv("DH_TEST_LOG")) Engine::Log::SetConsoleEnabled(false);
  ::testing::InitGoogleTest(&argc, argv);
  // The subsystems are wired once, as the game program does at start; every fresh game of a test
  // finds them in place.
  DH::App::WireSubsystems();
  return RUN_ALL_TESTS();
}
