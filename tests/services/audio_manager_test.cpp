// The audio manager on the null output, made from the game's own template: effects on the pool,
// impact volumes, the driving sounds, the music by category, the settings' switches and what a
// restart keeps.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <unistd.h>

#include "content/audio/AudioContent.h"
#include "content/scenes/Scenes.h"
#include "core/boot/SceneSwitcher.h"
#include "core/config/CoreDataConfigLoader.h"
#include "core/state/CoreData.h"
#include "vehicle/car/CarBlackBox.h"
#include "gameplay/modes/GameMode.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scenes.h"
#include "progression/modes/GameModeChallenges.h"
#include "services/AudioManager.h"
#include "support/GameFixture.h"
#include "ui/presets/Presets.h"

using namespace DH;
using Clip = AudioManager::ClipNameID;
using Fx = AudioManager::SpecialAudioEffect;
using Category = AudioManager::OSTClipsCategory;

namespace {

// The length of one frame at 60 frames a second. The tests count time in frames, so a wait of 31
// frames is a little over half a second.
constexpr float kFrame = 1.f / 60.f;

// Gives the tests a known audio state, and helpers that look at the manager from two sides: its
// own pool and tables, and the output's record of started sounds.
class AudioManagerTest : public Testing::GameTest {
 protected:
  // The base set-up runs first, then the values that decide whether a sound is heard are set by
  // hand. Both switches are on and no cross-fade is active; otherwise a test that expects a sound
  // could fail because of a switch it does not mention.
  void SetUp() override {
    GameTest::SetUp();
    Engine::Audio::Close();
    CoreDataOptions::setSoundEffectActive(true);
    CoreDataOptions::setSoundMusicActive(true);
    SceneSwitcher::CrossFadeActive() = false;
  }
  // The manager as the start-up makes it.
  AudioManager* Make() {
    // InitAudio is followed by one frame before the instance is read, so the manager has had its
    // first update and the menu music is already playing when a test gets the pointer. The pointer
    // does not own the manager.
    AudioManager::InitAudio(Content::AudioManagerTemplate());
    rt().Frame(kFrame);
    return AudioManager::Instance().get();
  }
  // Finds the pool's sources that are playing this clip, matched by the clip's name. Muted sources
  // count too, because a muted sound is still playing; tests that care about silence must also
  // look at mute().
  static std::vector<Engine::AudioSource*> Playing(AudioManager* m, Clip id) {
    std::vector<Engine::AudioSource*> out;
    const std::string name = AudioManager::ClipName(id);
    for (auto& ref : m->poolOfFxAudioSources)
      if (auto* s = ref.get(); s && s->isPlaying() && s->clip() && s->clip()->name() == name) out.push_back(s);
    return out;
  }
  // Returns a pointer into the manager's own table, so a test can change the entry in place.
  // Erasing or adding entries in FXClips can make the pointer invalid. The result is null for an
  // id that has no effect entry, such as a music track.
  static AudioClipExt* Entry(AudioManager* m, Clip id) {
    for (auto& e : m->FXClips)
      if (e.ClipName == id) return &e;
    return nullptr;
  }
  // Counts starts in the output's record, not sounds that are playing now. A sound that has ended
  // still counts, and the number grows until ClearPlayed is called.
  static int Started(const std::string& clip) {
    int n = 0;
    for (const auto& r : Engine::Audio::Played()) n += r.clip == clip ? 1 : 0;
    return n;
  }
};

// The root mean square, a measure of loudness that ignores the sign of the samples. For 0.3 and
// -0.4 the sum of squares is 0.25, the mean 0.125 and the result about 0.354. The sum is a double
// so that long clips lose little precision, and an empty clip gives 0 without dividing by zero.
float Rms(const std::vector<float>& v) {
  double sum = 0;
  for (float s : v) sum += static_cast<double>(s) * s;
  return v.empty() ? 0.f : static_cast<float>(std::sqrt(sum / v.size()));
}

}  // namespace

// Checks the template's data rather than the playing: each id must have an entry whose clip
// carries the id's own name, is loud enough and is not cut off at full scale.
TEST_F(AudioManagerTest, EveryClipIdHasASoundThatIsHeard) {
  AudioManager* m = Make();
  ASSERT_TRUE(m);
  for (Clip id : AudioManager::AllClipIds()) {
    SCOPED_TRACE(AudioManager::ClipName(id));
    const AudioClipExt* entry = nullptr;
    // Ids from 50000 up are looked up in the effects table, the lower ones in the four playlists.
    // A new id must be placed on the right side of this number to be found here.
    if (static_cast<int>(id) >= 50000) {
      entry = Entry(m, id);
    } else {
      for (auto* list : {&m->MenuOSTClips, &m->ConstructorOSTClips, &m->GameOSTClips, &m->TournamentOSTClips})
        for (auto& e : *list)
          if (e.ClipName == id) entry = &e;
    }
    // An assertion, not an expectation, because the lines below read through the pointer. A
    // failure ends the whole test, so ids after the first missing one are not checked in that run.
    ASSERT_NE(entry, nullptr) << "the template has no entry for it";
    ASSERT_TRUE(entry->Clip);
    EXPECT_EQ(entry->Clip->name(), AudioManager::ClipName(id));
    const auto& samples = entry->Clip->data();
    EXPECT_GT(Rms(samples), 0.02f) << "too quiet to hear";
    int clipped = 0;
    for (float s : samples) clipped += std::fabs(s) >= 0.999f ? 1 : 0;
    // Fewer than one sample in a thousand may reach full scale. The division is on whole numbers:
    // 44,100 samples allow up to 43 such samples, and a clip needs at least 1,000 samples to pass.
    EXPECT_LT(clipped, static_cast<int>(samples.size() / 1000)) << "distorts";
    EXPECT_GE(entry->Volume, 0.3f);
    EXPECT_LE(entry->Volume, 1.f);
  }
  // Every playlist has a track, and the driving sounds are long enough for their restart points.
  for (auto* list : {&m->MenuOSTClips, &m->ConstructorOSTClips, &m->GameOSTClips, &m->TournamentOSTClips})
    EXPECT_FALSE(list->empty());
  // A later pass of the boost starts at 2.3 s, so more than half a second of sound must be left
  // after that point.
  EXPECT_GT(Entry(m, Clip::Part_boost)->Clip->length(), 2.3f + 0.5f);
  EXPECT_GT(Entry(m, Clip::Part_sleightBell)->Clip->length(), 0.755f);
}

// Follows two sources through a full cycle: taken, muted by a stop, run to their end, then used
// again.
TEST_F(AudioManagerTest, TwoPlaysOfOneEffectUseTwoSourcesAndStopMutesBoth) {
  AudioManager* m = Make();
  AudioManager::PlayFx(Clip::Click_base);
  AudioManager::PlayFx(Clip::Click_base);
  // The sources are collected before the stop, so the check below looks at the same two and not at
  // whatever plays afterwards.
  auto playing = Playing(m, Clip::Click_base);
  ASSERT_EQ(playing.size(), 2u);
  EXPECT_NE(playing[0], playing[1]);
  EXPECT_TRUE(AudioManager::IsFxActive(Clip::Click_base));
  EXPECT_FALSE(AudioManager::IsFxActive(Clip::Click_sold));
  AudioManager::StopFx(Clip::Click_base);
  for (auto* s : playing) EXPECT_TRUE(s->mute());
  EXPECT_TRUE(AudioManager::IsFxActive(Clip::Click_base)) << "muted sounds play on until their end";
  // Ten frames are about 0.17 s, well past the end of the click, so the muted sources have
  // finished and count as free.
  rt().RunFrames(10);  // the click lasts 0.07 s
  EXPECT_FALSE(AudioManager::IsFxActive(Clip::Click_base));
  // Both sources are free again: the next plays reuse them, unmuted.
  const size_t pool = m->poolOfFxAudioSources.size();
  // Two plays need two sources. If a stopped source were not given back, the pool would have to
  // grow here; if its mute were left on, the new sounds would be silent.
  AudioManager::PlayFx(Clip::Click_sold);
  AudioManager::PlayFx(Clip::Click_sold);
  EXPECT_EQ(m->poolOfFxAudioSources.size(), pool);
  for (auto* s : Playing(m, Clip::Click_sold)) EXPECT_FALSE(s->mute());
}

// Covers the three ways to start a single effect. The crash is played with force -1, which is not
// held back for being too weak, so the cross-fade is what drops it.
TEST_F(AudioManagerTest, EffectsAreDroppedDuringAFadedSceneChange) {
  Make();
  SceneSwitcher::CrossFadeActive() = true;
  AudioManager::PlayFx(Clip::Click_base);
  AudioManager::PlayHitFx(Clip::Part_crash, -1);
  AudioManager::PlayLootFx(AudioManager::LootTypeBattary);
  EXPECT_EQ(Started("Click_base") + Started("Part_crash") + Started("Loot_battary"), 0);
}

// Checks how a hit's force turns into the volume of the started sound, with the entry's own volume
// as the middle value.
TEST_F(AudioManagerTest, ImpactVolumeFollowsTheForce) {
  AudioManager* m = Make();
  // The volume is fixed here so that the expected numbers do not depend on the template.
  Entry(m, Clip::Part_otherHitGround)->Volume = 0.6f;
  struct Case {
    float force;
    float volume;  // < 0: no sound
  };
  // Force 9.9 is too weak to be heard, while 10 and 11 both start at 0.2. Force 25 gives the
  // entry's own 0.6 and 45 gives full volume. Force -1 means no scaling and also plays at 0.6.
  for (const Case c : {Case{25, 0.6f}, Case{11, 0.2f}, Case{9.9f, -1}, Case{-1, 0.6f}, Case{45, 1.f}, Case{10, 0.2f}}) {
    SCOPED_TRACE(c.force);
    // The record is emptied for each case, so its first entry belongs to the force under test.
    Engine::Audio::ClearPlayed();
    AudioManager::PlayHitFx(Clip::Part_otherHitGround, c.force);
    if (c.volume < 0) {
      EXPECT_TRUE(Engine::Audio::Played().empty());
    } else {
      ASSERT_EQ(Engine::Audio::Played().size(), 1u);
      EXPECT_NEAR(Engine::Audio::Played()[0].volume, c.volume, 1e-5f);
    }
    // The scaled volume must go to the source alone. If it were written back to the entry, each
    // hit would change the loudness of the ones after it.
    EXPECT_FLOAT_EQ(Entry(m, Clip::Part_otherHitGround)->Volume, 0.6f) << "the entry keeps its own volume";
  }
}

// The loot's number picks the sound: 68 starts the dropbox sound and 3 the coins. A repeat of the
// same sound must not be heard on top of the one before.
TEST_F(AudioManagerTest, LootPicksItsSoundAndCutsTheRunningOne) {
  AudioManager* m = Make();
  AudioManager::PlayLootFx(AudioManager::LootTypeBattary);
  AudioManager::PlayLootFx(68);
  AudioManager::PlayLootFx(3);
  EXPECT_EQ(Started("Loot_battary"), 1);
  EXPECT_EQ(Started("Loot_dropbox"), 1);
  EXPECT_EQ(Started("Loot_coins"), 1);
  // Taken before the second chime, so first[0] is surely the older source.
  auto first = Playing(m, Clip::Loot_coins);
  AudioManager::PlayLootFx(3);
  EXPECT_TRUE(first[0]->mute()) << "the coin chime before is muted";
  auto now = Playing(m, Clip::Loot_coins);
  // Both are still found because the older one is muted, not stopped. The count below then shows
  // that a single chime can be heard.
  ASSERT_EQ(now.size(), 2u);
  EXPECT_EQ(std::count_if(now.begin(), now.end(), [](auto* s) { return !s->mute(); }), 1);
}

// Covers two kinds of missing sound: an entry without a clip and an id without an entry. Both must
// be reported once, however often the sound is asked for.
TEST_F(AudioManagerTest, AMissingSoundPlaysNothingAndWarnsOnce) {
  AudioManager* m = Make();
  Entry(m, Clip::Click_sold)->Clip = nullptr;       // a table entry whose sound could not be made
  // The erase comes after the change through Entry, since removing an entry moves those behind it
  // and leaves older pointers into the table wrong.
  std::erase_if(m->FXClips, [](const AudioClipExt& e) { return e.ClipName == Clip::Loot_coins; });  // no entry
  Engine::Log::Capture cap;
  // Over three rounds Loot_coins is asked for six times, by two different calls, and still gives
  // one warning. A warning per call would flood the log during a race.
  for (int i = 0; i < 3; ++i) {
    AudioManager::PlayFx(Clip::Click_sold);
    AudioManager::PlayFx(Clip::Loot_coins);
    AudioManager::PlayHitFx(Clip::Loot_coins, 30);
  }
  EXPECT_EQ(cap.Count(Engine::LogLevel::Warning, "AudioManager.PlayFx : no sound for the effect Click_sold"), 1);
  EXPECT_EQ(cap.Count(Engine::LogLevel::Warning, "AudioManager.PlayFx : no sound for the effect Loot_coins"), 1);
  EXPECT_EQ(Started("Click_sold") + Started("Loot_coins"), 0);
  for (auto& ref : m->poolOfFxAudioSources) EXPECT_FALSE(ref->isPlaying()) << "the free source stays free";
  EXPECT_FALSE(AudioManager::IsFxActive(Clip::Loot_coins));
}

// Make is left out on purpose. The static calls can come before the manager exists, so they must
// return quietly and the questions must answer false.
TEST_F(AudioManagerTest, WithoutAManagerEveryOperationDoesNothing) {
  ASSERT_FALSE(AudioManager::Instance());
  AudioManager::PlayFx(Clip::Click_base);
  AudioManager::StopFx(Clip::Click_base);
  AudioManager::PlayHitFx(Clip::Part_crash, 40);
  AudioManager::PlayLootFx(69);
  AudioManager::PlaySpecialFx(Fx::MotorFx);
  AudioManager::StopSpecialFx(Fx::MotorFx);
  AudioManager::StartControlFxAudio();
  AudioManager::PauseAudio();
  AudioManager::PlayAudio();
  EXPECT_FALSE(AudioManager::IsFxActive(Clip::Click_base));
  EXPECT_FALSE(AudioManager::controlFxAudioEnabled());
  EXPECT_TRUE(Engine::Audio::Played().empty());
}

TEST_F(AudioManagerTest, ASecondManagerRemovesItselfAndInitMakesNone) {
  AudioManager* m = Make();
  // Two ways to a second manager: InitAudio sees the running one and makes nothing, while a direct
  // Instantiate does make a copy, which has to remove itself.
  AudioManager::InitAudio(Content::AudioManagerTemplate());
  Engine::Instantiate(Content::AudioManagerTemplate());
  rt().Frame(kFrame);
  EXPECT_EQ(AudioManager::Instance().get(), m);
  EXPECT_EQ(rt().FindObjectsOfType<AudioManager>().size(), 1u);
  // The sum runs over the menu tracks because it does not matter which one was picked. A second
  // manager that reached its music would raise it to 2.
  EXPECT_EQ(Started("MenuOST_1") + Started("MenuOST_2") + Started("MenuOST_3"), 1) << "only one menu track plays";
}

// ---------------------------------------------------------------------------------------------
TEST_F(AudioManagerTest, DrivingSoundsKeepOneReservedSourceEach) {
  AudioManager* m = Make();
  AudioManager::PlaySpecialFx(Fx::MotorFx);
  // Asking again for a running driving sound must keep its source. A second reservation would
  // leave one that StopSpecialFx could not find.
  AudioManager::PlaySpecialFx(Fx::MotorFx);
  ASSERT_EQ(m->specialEffectSource.size(), 1u);
  Engine::AudioSource* motor = m->specialEffectSource[Fx::MotorFx].get();
  EXPECT_TRUE(motor->gameObject().CompareTag(TagPresets::SoundActive));
  // A reserved source is never handed out for an effect.
  AudioManager::PlayFx(Clip::Click_base);
  EXPECT_TRUE(Playing(m, Clip::Click_base)[0] != motor);
  AudioManager::StopSpecialFx(Fx::MotorFx);
  // The pointer is still good after the stop: the source is not destroyed, its tag changes from
  // active to free and the pool can hand it out again.
  EXPECT_TRUE(motor->gameObject().CompareTag(TagPresets::SoundFree));
  EXPECT_FALSE(motor->isPlaying());
  EXPECT_TRUE(m->specialEffectSource.empty());
}

// Checks the motor's pitch against the car's speed, its restart near the end of the clip, and that
// a pause freezes the pitch.
TEST_F(AudioManagerTest, TheMotorFollowsTheSpeedOnlyWhileTheRaceRuns) {
  AudioManager* m = Make();
  // LastPeak measures the whole mix, so with music on the silence at speed 0 could not be seen.
  CoreDataOptions::setSoundMusicActive(false);  // only the motor is heard
  CoreData::setGameState(CoreData::GameState::gameRuning);
  AudioManager::PlaySpecialFx(Fx::MotorFx);
  CarBlackBox::setSpeed(0);
  rt().RunFrames(2);  // the first frame starts the clip, which sets the clip's own pitch
  Engine::AudioSource* motor = m->specialEffectSource[Fx::MotorFx].get();
  ASSERT_TRUE(motor->isPlaying());
  EXPECT_FLOAT_EQ(motor->pitch(), 0.f) << "standing still: pitch 0, which is silent";
  rt().Frame(kFrame);
  EXPECT_FLOAT_EQ(Engine::Audio::LastPeak(), 0.f);
  // Driving backwards sounds like driving forwards: the sign is dropped and a speed of 25 gives
  // pitch 2.5.
  CarBlackBox::setSpeed(-25);
  rt().Frame(kFrame);
  EXPECT_FLOAT_EQ(motor->pitch(), 2.5f);
  rt().RunFrames(2);
  EXPECT_GT(Engine::Audio::LastPeak(), 0.05f);
  // It loops by starting again near its end (the 1 s clip lasts 0.4 s at pitch 2.5).
  const int before = Started("Part_motorB");
  // Sixty frames are one second. At 0.4 s a pass at least two restarts fit in, and the motor must
  // still be playing afterwards.
  rt().RunFrames(60);
  EXPECT_GE(Started("Part_motorB") - before, 2);
  EXPECT_TRUE(motor->isPlaying());
  // In a pause the motor stands.
  CoreData::setGameState(CoreData::GameState::pause);
  // The new speed would give another pitch if the motor still followed it, so the unchanged 2.5
  // shows that the pause holds.
  CarBlackBox::setSpeed(5);
  rt().Frame(kFrame);
  EXPECT_FLOAT_EQ(motor->pitch(), 2.5f);
  CarBlackBox::setSpeed(0);
}

// The first pass starts at 0.1 s into the clip, later ones at 2.3 s, so the opening part is heard
// once for each boost.
TEST_F(AudioManagerTest, TheBoostSkipsItsIgnitionAfterTheFirstPass) {
  AudioManager* m = Make();
  CoreData::setGameState(CoreData::GameState::gameRuning);
  AudioManager::PlaySpecialFx(Fx::BoostFx);
  rt().Frame(kFrame);
  Engine::AudioSource* boost = m->specialEffectSource[Fx::BoostFx].get();
  ASSERT_FALSE(Engine::Audio::Played().empty());
  EXPECT_EQ(Engine::Audio::Played().back().clip, "Part_boost");
  EXPECT_NEAR(Engine::Audio::Played().back().time, 0.1f, 1e-3f);
  const float length = boost->clip()->length();
  // Waits for a start later than 1 s into a clip, which the first pass at 0.1 s cannot satisfy.
  // The limit is the clip's full length in frames plus ten; if it runs out, the time check below
  // fails.
  rt().RunUntil([&] { return Engine::Audio::Played().size() > 1 && Engine::Audio::Played().back().time > 1; },
                static_cast<int>(length * 60) + 10);
  EXPECT_NEAR(Engine::Audio::Played().back().time, 2.3f, 1e-3f);
  EXPECT_TRUE(boost->isPlaying());
}

TEST_F(AudioManagerTest, TheFlightSoundNeedsChristmasOrThePerk) {
  AudioManager* m = Make();
  CoreData::setGameState(CoreData::GameState::gameRuning);
  AudioManager::PlaySpecialFx(Fx::FlightFx);
  // The sound has been asked for but neither condition holds, so three frames pass without a
  // start.
  rt().RunFrames(3);
  EXPECT_EQ(Started("Part_sleightBell"), 0);
  AudioManager::PlayAnywayFlightFx(true);
  // No second PlaySpecialFx is needed: the waiting sound starts at the next frame once the perk
  // allows it.
  rt().Frame(kFrame);
  EXPECT_EQ(Started("Part_sleightBell"), 1);
  EXPECT_TRUE(m->specialEffectSource[Fx::FlightFx]->isPlaying());
  // The perk is taken away and the sound stopped before the event is set, so the second start can
  // come from the event alone.
  AudioManager::PlayAnywayFlightFx(false);
  AudioManager::StopSpecialFx(Fx::FlightFx);
  CoreData::activeSpecialEventsCache() = std::make_unique<std::vector<std::string>>(std::vector<std::string>{"Xmas2015"});
  AudioManager::PlaySpecialFx(Fx::FlightFx);
  rt().Frame(kFrame);
  // The count includes the start made under the perk, so 2 means one new start.
  EXPECT_EQ(Started("Part_sleightBell"), 2);
}

// Turning the mode on or off clears single effects and driving sounds alike. A repeated call must
// change nothing, or it would cut sounds that began after the first one.
TEST_F(AudioManagerTest, TheRaceSoundModeStopsEveryEffectOnlyWhenItChanges) {
  AudioManager* m = Make();
  AudioManager::PlayFx(Clip::Part_explosion);
  AudioManager::PlaySpecialFx(Fx::MotorFx);
  AudioManager::StartControlFxAudio();
  EXPECT_TRUE(AudioManager::controlFxAudioEnabled());
  // Unlike StopFx, which mutes a sound and lets it run out, the switch ends it at once.
  EXPECT_FALSE(AudioManager::IsFxActive(Clip::Part_explosion));
  EXPECT_TRUE(m->specialEffectSource.empty());
  for (auto& ref : m->poolOfFxAudioSources) EXPECT_TRUE(ref->gameObject().CompareTag(TagPresets::SoundFree));
  // A fresh explosion serves as the probe: it would be cut if the repeated call below acted again.
  AudioManager::PlayFx(Clip::Part_explosion);
  AudioManager::StartControlFxAudio();  // already on: nothing
  EXPECT_TRUE(AudioManager::IsFxActive(Clip::Part_explosion));
  AudioManager::StopControlFxAudio();
  EXPECT_FALSE(AudioManager::IsFxActive(Clip::Part_explosion));
  AudioManager::PlayFx(Clip::Part_explosion);
  AudioManager::StopControlFxAudio();  // already off: nothing
  EXPECT_TRUE(AudioManager::IsFxActive(Clip::Part_explosion));
}

// ---------------------------------------------------------------------------------------------
TEST_F(AudioManagerTest, MusicFollowsTheGameStateAtTheNextMusicStep) {
  AudioManager* m = Make();
  Engine::AudioSource* music = m->MusicSource();
  ASSERT_TRUE(music->isPlaying());
  const std::string menuTrack = music->clip()->name();
  EXPECT_EQ(menuTrack.rfind("MenuOST_", 0), 0u) << menuTrack;
  // The category changes at once, but the track is exchanged later, at the next music step. The
  // two checks below hold these apart.
  CoreData::setGameState(CoreData::GameState::roverBuilderMenu);
  EXPECT_EQ(m->ActiveCategory(), Category::Constructor);
  EXPECT_EQ(music->clip()->name(), menuTrack) << "the change waits for the music step";
  rt().RunFrames(31);
  EXPECT_EQ(music->clip()->name(), "ConstructorOST_1");
  // The mode is set before the state. The same startGame state leads to the tournament list here
  // and to the ordinary race list further down.
  CoreData::setGameMode(&CoreData::GameModes::Tournament());
  CoreData::setGameState(CoreData::GameState::startGame);
  rt().RunFrames(31);
  EXPECT_EQ(music->clip()->name(), "TournamentOST_1");
  CoreData::setGameMode(&CoreData::GameModes::Normal());
  // The state is already startGame, so it goes by way of restart and really changes again, now
  // under the other mode.
  CoreData::setGameState(CoreData::GameState::restart);
  CoreData::setGameState(CoreData::GameState::startGame);
  rt().RunFrames(31);
  EXPECT_EQ(music->clip()->name().rfind("GameOST_", 0), 0u);
  CoreData::setGameState(CoreData::GameState::gameRuning);  // no category of its own
  EXPECT_EQ(m->ActiveCategory(), Category::InGame);
  // Back in the menu the playlist goes on where it was: the next menu track, not the first again.
  CoreData::setGameState(CoreData::GameState::mainMenu);
  rt().RunFrames(31);
  EXPECT_NE(music->clip()->name(), menuTrack);
  EXPECT_EQ(music->clip()->name().rfind("MenuOST_", 0), 0u);
}

TEST_F(AudioManagerTest, ATrackThatEndsIsFollowedByTheNextOfItsPlaylist) {
  AudioManager* m = Make();
  // The copy gives the second track a complete entry. Its name and clip are then replaced, and the
  // first track's clip after it, so the list holds two different short sounds.
  m->TournamentOSTClips.push_back(m->TournamentOSTClips[0]);
  m->TournamentOSTClips[1].ClipName = Clip::Click_base;
  m->TournamentOSTClips[1].Clip = Entry(m, Clip::Click_base)->Clip;
  m->TournamentOSTClips[0].Clip = Entry(m, Clip::Click_sold)->Clip;  // a short "track"
  CoreData::setGameMode(&CoreData::GameModes::Tournament());
  CoreData::setGameState(CoreData::GameState::startGame);
  // Reads the name of the clip itself. The first entry keeps its old ClipName, so the entry would
  // not tell which sound is playing.
  auto track = [m] { return m->MusicSource()->clip()->name(); };
  // 31 frames leave time for the first music step. The two waits below get twice that, since the
  // short clip must end and a later step must notice it.
  EXPECT_TRUE(rt().RunUntil([&] { return track() == "Click_sold"; }, 31));
  EXPECT_TRUE(rt().RunUntil([&] { return track() == "Click_base"; }, 62)) << "the tournament keeps its order";
  EXPECT_TRUE(rt().RunUntil([&] { return track() == "Click_sold"; }, 62)) << "and starts over after its last track";
}

// The switch mutes the music without stopping it, and a new category waits while it is off.
TEST_F(AudioManagerTest, MusicOffHoldsTheCategoryChangeUntilItIsOnAgain) {
  AudioManager* m = Make();
  Engine::AudioSource* music = m->MusicSource();
  const std::string menuTrack = music->clip()->name();
  CoreDataOptions::setSoundMusicActive(false);
  EXPECT_TRUE(music->mute());
  EXPECT_TRUE(music->isPlaying()) << "muted, the track runs on";
  CoreData::setGameState(CoreData::GameState::startGame);
  // Long enough for a music step to pass, so the unchanged track shows that the step held back and
  // not that it was still to come.
  rt().RunFrames(40);
  EXPECT_EQ(music->clip()->name(), menuTrack);
  CoreDataOptions::setSoundMusicActive(true);
  EXPECT_FALSE(music->mute());
  rt().RunFrames(31);
  EXPECT_EQ(music->clip()->name().rfind("GameOST_", 0), 0u) << "the race track cuts the old one";
  EXPECT_FALSE(music->mute());
}

// An empty playlist is reported again at each step, unlike a missing effect, which is reported
// once.
TEST_F(AudioManagerTest, AnEmptyPlaylistWarnsAtEveryMusicStep) {
  AudioManager* m = Make();
  m->ConstructorOSTClips.clear();
  Engine::Log::Capture cap;
  CoreData::setGameState(CoreData::GameState::carBuild);
  rt().RunFrames(60);
  const int warnings = cap.Count(Engine::LogLevel::Warning, "AudioManager.playOstClip : category clips Constructor not added.");
  // One second holds two music steps, and a third when one falls on the edge of the span, hence a
  // range and not an exact count.
  EXPECT_GE(warnings, 2);
  EXPECT_LE(warnings, 3);
}

// ---------------------------------------------------------------------------------------------
TEST_F(AudioManagerTest, SoundOffSilencesEverySourceAndNewOnesStartMuted) {
  AudioManager* m = Make();
  CoreData::setGameState(CoreData::GameState::gameRuning);
  CarBlackBox::setSpeed(20);
  AudioManager::PlaySpecialFx(Fx::MotorFx);
  AudioManager::PlayFx(Clip::Part_explosion);
  AudioManager::PlayFx(Clip::UI_LevelEndFinish);
  rt().RunFrames(2);
  // Proves that something can be heard before the switches go off; without it the silence below
  // would say little.
  EXPECT_GT(Engine::Audio::LastPeak(), 0.05f);
  CoreDataOptions::setSoundEffectActive(false);
  CoreDataOptions::setSoundMusicActive(false);
  for (auto& ref : m->poolOfFxAudioSources) {
    EXPECT_TRUE(ref->mute());
    // The motor was running at speed 20, so its source has to be brought back to the normal pitch
    // as well as muted.
    EXPECT_FLOAT_EQ(ref->pitch(), 1.f);
  }
  EXPECT_TRUE(m->MusicSource()->mute());
  AudioManager::PlayFx(Clip::Loot_coins);
  // The sound is still started and recorded, but its source is muted from the beginning.
  EXPECT_TRUE(Engine::Audio::Played().back().mute);
  rt().RunFrames(2);
  EXPECT_FLOAT_EQ(Engine::Audio::LastPeak(), 0.f);
  // The motor restarts its clip within this second, and a restart must not lift the mute.
  rt().RunFrames(60);
  EXPECT_FLOAT_EQ(Engine::Audio::LastPeak(), 0.f) << "the motor's restarts stay silent too";
  CarBlackBox::setSpeed(0);
}

// Goes through several reasons for silence: a screen outside the game, the application's pause,
// the loss of focus and a disabled manager. When one ends, the player's switches decide what is
// heard.
TEST_F(AudioManagerTest, OutsideScreensAndTheBackgroundMuteEverythingUntilTheyEnd) {
  AudioManager* m = Make();
  AudioManager::PlayFx(Clip::Part_explosion);
  AudioManager::PauseAudio();
  EXPECT_TRUE(m->MusicSource()->mute());
  for (auto& ref : m->poolOfFxAudioSources) EXPECT_TRUE(ref->mute());
  // The switch goes off during the pause, so PlayAudio must read the current setting. Bringing
  // back the state from before the pause would turn the music on again.
  CoreDataOptions::setSoundMusicActive(false);
  AudioManager::PlayAudio();
  EXPECT_TRUE(m->MusicSource()->mute()) << "the music switch is off";
  for (auto& ref : m->poolOfFxAudioSources) EXPECT_FALSE(ref->mute());
  CoreDataOptions::setSoundMusicActive(true);
  rt().SendApplicationPause(true);
  EXPECT_TRUE(m->MusicSource()->mute());
  rt().SendApplicationPause(false);
  EXPECT_FALSE(m->MusicSource()->mute());
  rt().SendApplicationFocus(false);
  EXPECT_TRUE(m->MusicSource()->mute());
  rt().SendApplicationFocus(true);
  EXPECT_FALSE(m->MusicSource()->mute());
  m->gameObject().SetActive(false);
  // Either form of silence is accepted for a disabled manager; the lines below check that it
  // recovers.
  EXPECT_TRUE(m->MusicSource()->mute() || !m->MusicSource()->isPlaying());
  CoreDataOptions::setSoundMusicActive(true);  // no longer listened to
  m->gameObject().SetActive(true);
  rt().RunFrames(2);
  EXPECT_FALSE(m->MusicSource()->mute());
  EXPECT_TRUE(m->MusicSource()->isPlaying()) << "the music steps run again";
}

// The switches are stored, so a new start keeps the game quiet from its first sound on.
TEST_F(AudioManagerTest, SoundOffStaysOffAfterARestart) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("dh_audio_" + std::to_string(::getpid()) + ".db")).string();
  // A file left by an earlier run would bring its own settings, and the check for a new player's
  // defaults would fail.
  std::filesystem::remove(path);
  // Starts the game through its loading scene, as a real launch does, and allows ten frames for
  // the manager to appear. It is used twice, so both starts take the same path.
  auto boot = [&] {
    Content::RegisterScenes();
    CoreDataConfigLoader::requestStarter() = [] { return false; };
    Engine::SceneManager::LoadScene("MainLoader");
    return rt().RunUntil([] { return AudioManager::Instance() != nullptr; }, 10);
  };
  ASSERT_TRUE(Engine::Prefs::Open(path));
  ASSERT_TRUE(boot());
  EXPECT_TRUE(CoreDataOptions::soundEffectActive()) << "sound is on for a new player";
  CoreDataOptions::setSoundEffectActive(false);
  CoreDataOptions::setSoundMusicActive(false);
  // The quit is sent while the store is still open, and the file is closed after it.
  rt().SendApplicationQuit();
  Engine::Prefs::Close();

  Testing::ResetGame();  // a new process: nothing but the stored settings is left
  ASSERT_TRUE(Engine::Prefs::Open(path));
  ASSERT_TRUE(boot());
  // The start-up may leave the fade flag on, and effects asked for during a fade are dropped. The
  // calls below have to reach the pool for the mute to be tested.
  SceneSwitcher::CrossFadeActive() = false;
  EXPECT_FALSE(CoreDataOptions::soundEffectActive());
  AudioManager* m = AudioManager::Instance().get();
  EXPECT_TRUE(m->MusicSource()->mute());
  AudioManager::PlayFx(Clip::Click_base);
  AudioManager::PlayHitFx(Clip::Part_crash, -1);
  for (auto& ref : m->poolOfFxAudioSources) EXPECT_TRUE(ref->mute());
  rt().RunFrames(3);
  EXPECT_FLOAT_EQ(Engine::Audio::LastPeak(), 0.f);
  // The store leaves the file before it is deleted. The two further names are the side files that
  // SQLite keeps next to a database in write-ahead mode.
  Engine::Prefs::OpenInMemory();
  std::filesystem::remove(path);
  std::filesystem::remove(path + "-wal");
  std::filesystem::remove(path + "-shm");
}
