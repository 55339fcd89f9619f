// Gameplay video recording: off in this edition, so a race calls the facade and nothing reaches
// the recorder; a started manager only becomes ready with the recording option on and a
// supported device, and once ready it records, pauses, resumes, stops and shares as the race asks.
#include <gtest/gtest.h>

#include "core/state/CoreData.h"
#include "platform/services.h"
#include "services/EveryplaySDK.h"
#include "support/GameFixture.h"
#include "tests/support/RaceFixture.h"

using namespace DH;
using SDK::EveryplayManager;

namespace {

class VideoRecording : public Testing::GameTest {
 protected:
  EveryplaySDK* Facade() {
    auto* f = Engine::CreateGameObject("EveryplaySDK")->AddComponent<EveryplaySDK>();
    f->everyplayManager = Engine::Template{"EveryplayManager", [] {
                                             auto* go = Engine::CreateGameObject("EveryplayManager");
                                             go->AddComponent<EveryplayManager>();
                                             return go;
                                           }};
    return f;
  }
  static void EveryCall() {
    EveryplaySDK::StartRecording();
    EveryplaySDK::PauseRecording();
    EveryplaySDK::ResumeRecording();
    EveryplaySDK::StopRecording();
    EveryplaySDK::OpenEveryplay();
    EveryplaySDK::OpenEveryplay("/replays");
    EveryplaySDK::EditVideo();
    EveryplaySDK::ShareVideo(3, "120m");
  }
};

}  // namespace

TEST_F(VideoRecording, NotStartedOrNotReadyEveryCallDoesNothing) {
  EveryplaySDK* facade = Facade();
  EveryCall();
  EXPECT_FALSE(EveryplaySDK::VideoBufferIsActive());
  EXPECT_FALSE(EveryplaySDK::EveryplayReadyForRecording());
  EXPECT_EQ(EveryplayManager::Instance().get(), nullptr);
  // Started, the manager waits for the service's readiness, which this platform never reports
  // (no supported device) and which the recording option, off, would refuse anyway.
  facade->Init();
  ASSERT_TRUE(EveryplayManager::WasInit());
  Engine::VideoRecorder::ReadyForRecording().Raise(true);
  CoreDataOptions::videoRecordingFlagWasChanged().Raise();
  EveryCall();
  EXPECT_FALSE(EveryplaySDK::EveryplayReadyForRecording());
  EXPECT_FALSE(EveryplaySDK::VideoBufferIsActive());
  EXPECT_TRUE(Engine::VideoRecorder::Calls().empty());
}

TEST_F(VideoRecording, AReadyManagerRecordsAsTheRaceAsksAndSharingStopsFirst) {
  Facade()->Init();
  EveryplayManager* m = EveryplayManager::Instance().get();
  ASSERT_NE(m, nullptr);
  m->EveryplayReadyForRecording = true;  // as a service that reported readiness would have it
  // Stop, pause and resume do nothing before a recording was started.
  EveryplaySDK::StopRecording();
  EveryplaySDK::PauseRecording();
  EveryplaySDK::ResumeRecording();
  EXPECT_TRUE(Engine::VideoRecorder::Calls().empty());
  // A race: start, a pause and back, then a share at the end.
  EveryplaySDK::StartRecording();
  EXPECT_TRUE(EveryplaySDK::VideoBufferIsActive());
  EveryplaySDK::StartRecording();  // already recording: nothing more
  EveryplaySDK::PauseRecording();
  EveryplaySDK::ResumeRecording();
  EveryplayManager::SetShareLocationSource([](int id) { return "Planet " + std::to_string(id); });
  EveryplaySDK::ShareVideo(4, "321m");
  EXPECT_FALSE(EveryplaySDK::VideoBufferIsActive());
  EXPECT_EQ(Engine::VideoRecorder::Calls(),
            (std::vector<std::string>{"start", "pause", "resume", "stop", "metadata location=Planet 4 distance=321m", "share"}));
  EveryplayManager::SetShareLocationSource(nullptr);
}

// The race's own calls with recording off: a start, a pause, a restart from the menu.
class VideoRecordingRace : public Testing::RaceTest {};

TEST_F(VideoRecordingRace, ARaceWithRecordingOffReachesNoRecorder) {
  GiveStarterParts();
  OpenRace(19, true);
  ASSERT_TRUE(RunUntilState(GS::gameRuning, 300));
  Run(60);
  EXPECT_FALSE(EveryplaySDK::VideoBufferIsActive());
  EXPECT_TRUE(Engine::VideoRecorder::Calls().empty());
}
