// The mixer's voices (pitch by resampling, loop, mute, seek, volume, cross-fade), the audio
// source component on the null output, and the SDL output with the dummy driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/audio.h"
#include "platform/frame_loop.h"
#include "platform/log.h"

using namespace Engine;

namespace {

// Mixers and most clips here share this rate, so at pitch 1 one output frame takes one clip
// sample, and lengths in samples can be compared with frames directly.
constexpr int kRate = 48000;

// A clip whose every sample differs and none is 0, so a rendered sample names its source.
AudioClipPtr Ramp(int n, int rate = kRate, const char* name = "ramp") {
  std::vector<float> s(static_cast<size_t>(n));
  // The values climb from 0.25 to just under 0.75: sample 30 of 100 is 0.40. One voice at full
  // volume therefore stays clear of both silence and the clamp at 1.
  for (int i = 0; i < n; ++i) s[i] = 0.25f + 0.5f * static_cast<float>(i) / n;
  return std::make_shared<AudioClip>(name, rate, std::move(s));
}

// Renders until the voice ends (or `max` frames) and returns the left channel.
std::vector<float> RenderLeft(AudioMixer& m, int frames) {
  // The output is interleaved stereo, two floats a frame. Exactly `frames` frames are rendered
  // even if the voice ends earlier, and the voices move on with each call, so successive calls
  // hear successive stretches.
  std::vector<float> out(static_cast<size_t>(frames) * 2);
  m.Render(out.data(), frames);
  std::vector<float> left(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) left[i] = out[2 * i];
  return left;
}

// As a ramp holds no zero, the result is the last frame in which the clip was heard: one less than
// the number of frames, or -1 for silence.
int LastNonZero(const std::vector<float>& v) {
  for (int i = static_cast<int>(v.size()) - 1; i >= 0; --i)
    if (v[i] != 0.f) return i;
  return -1;
}

}  // namespace

TEST(AudioMixer, PitchResamplesAndChangesTheLength) {
  struct Case {
    float pitch;
    int heardFrames;  // frames until the 1000-sample clip ends
  };
  // The length is 1000 / pitch, rounded up: at pitch 3, frame 333 reads sample 999 and frame 334
  // would need sample 1002, so 334 frames are heard.
  for (const Case c : {Case{1.f, 1000}, Case{2.f, 500}, Case{0.5f, 2000}, Case{3.f, 334}}) {
    SCOPED_TRACE(c.pitch);
    AudioMixer m(kRate);
    auto clip = Ramp(1000);
    auto v = m.CreateVoice();
    m.SetClip(v, clip);
    m.SetPitch(v, c.pitch);
    m.Play(v);
    auto left = RenderLeft(m, 2500);
    EXPECT_EQ(LastNonZero(left), c.heardFrames - 1);
    EXPECT_FALSE(m.IsPlaying(v));
    EXPECT_DOUBLE_EQ(m.Time(v), 0.0) << "an ended sound goes back to the start";
    // Frame k reads the clip at k x pitch, interpolating between samples.
    for (int k : {0, 1, 7, c.heardFrames / 2}) {
      // At pitch 0.5, frame 7 stands at 3.5, so half of sample 3 and half of sample 4 are
      // expected.
      const double pos = k * static_cast<double>(c.pitch);
      const int i = static_cast<int>(pos);
      const float frac = static_cast<float>(pos - i);
      const float next = i + 1 < 1000 ? clip->data()[i + 1] : 0.f;
      EXPECT_NEAR(left[k], clip->data()[i] + (next - clip->data()[i]) * frac, 1e-6f) << "frame " << k;
    }
  }
}

TEST(AudioMixer, PitchIsClampedAndZeroStandsStillInSilence) {
  AudioMixer m(kRate);
  auto v = m.CreateVoice();
  m.SetClip(v, Ramp(6000));
  m.SetPitch(v, 7.f);
  m.Play(v);
  // At pitch 3 the 6000 samples last 2000 frames; at an unclamped 7 the last heard frame would be
  // 857.
  EXPECT_EQ(LastNonZero(RenderLeft(m, 3000)), 1999) << "7 is taken as 3";

  m.SetPitch(v, 0.f);
  // 0.05 s is sample 2400 of 6000, well inside the clip, so the silence that follows comes from
  // the pitch and not from the clip's end.
  m.SetTime(v, 0.05);
  m.Play(v);
  auto left = RenderLeft(m, 1000);
  EXPECT_EQ(LastNonZero(left), -1) << "pitch 0 is silent";
  // Standing still is not ending: the voice goes on playing and holds its position until the pitch
  // changes.
  EXPECT_TRUE(m.IsPlaying(v));
  EXPECT_NEAR(m.Time(v), 0.05, 1e-9);
  m.SetPitch(v, std::nanf(""));
  EXPECT_EQ(LastNonZero(RenderLeft(m, 100)), -1) << "a pitch that is no number is taken as 0";
}

TEST(AudioMixer, NegativePitchPlaysBackwardsFromTheEnd) {
  AudioMixer m(kRate);
  auto clip = Ramp(100);
  auto v = m.CreateVoice();
  m.SetClip(v, clip);
  // With a negative pitch, Play on a voice at time 0 begins at the last sample. Frame k reads
  // sample 99 - k, and the voice ends once sample 0 has been heard.
  m.SetPitch(v, -1.f);
  m.Play(v);
  auto left = RenderLeft(m, 200);
  EXPECT_FLOAT_EQ(left[0], clip->data()[99]);
  EXPECT_FLOAT_EQ(left[99], clip->data()[0]);
  EXPECT_EQ(LastNonZero(left), 99);
  EXPECT_FALSE(m.IsPlaying(v));
}

TEST(AudioMixer, LoopWrapsAndMuteKeepsTime) {
  AudioMixer m(kRate);
  auto clip = Ramp(100);
  auto looped = m.CreateVoice(), muted = m.CreateVoice();
  m.SetClip(looped, clip);
  m.SetLoop(looped, true);
  m.SetClip(muted, Ramp(300));
  m.SetMute(muted, true);
  m.Play(looped);
  m.Play(muted);
  std::vector<float> out(500 * 2);
  m.Render(out.data(), 250);
  EXPECT_FLOAT_EQ(out[2 * 0], clip->data()[0]);
  // Frame 130 is 30 samples into the second round. Both voices go into one sum, so any sound from
  // the muted one would shift this value.
  EXPECT_FLOAT_EQ(out[2 * 130], clip->data()[30]) << "only the looped voice is heard";
  EXPECT_TRUE(m.IsPlaying(looped));
  EXPECT_TRUE(m.IsPlaying(muted)) << "a muted sound goes on playing";
  EXPECT_NEAR(m.Time(muted), 250.0 / kRate, 1e-9);
  // 50 of the muted clip's 300 samples are left at this point, so these 100 frames carry it past
  // its end.
  m.Render(out.data(), 100);
  EXPECT_FALSE(m.IsPlaying(muted)) << "and ends when it would have ended";
  EXPECT_TRUE(m.IsPlaying(looped));
}

TEST(AudioMixer, SeekStartsInsideTheClipAndIsClamped) {
  AudioMixer m(kRate);
  auto clip = Ramp(1000);
  auto v = m.CreateVoice();
  m.SetClip(v, clip);
  // Play keeps a position set beforehand. From sample 600 there are 400 samples left, which puts
  // the last heard frame at 399.
  m.SetTime(v, 600.0 / kRate);
  m.Play(v);
  auto left = RenderLeft(m, 1000);
  EXPECT_FLOAT_EQ(left[0], clip->data()[600]);
  EXPECT_EQ(LastNonZero(left), 399);
  m.SetTime(v, 99.0);
  // The clamp stays strictly below the length, so a seek far past the end still lands on a
  // position inside the clip.
  EXPECT_LT(m.Time(v), clip->length());
  m.SetTime(v, -1.0);
  EXPECT_DOUBLE_EQ(m.Time(v), 0.0);
}

TEST(AudioMixer, ClipsOfAnotherRateKeepTheirLength) {
  AudioMixer m(kRate);
  auto v = m.CreateVoice();
  m.SetClip(v, Ramp(2205, 22050));  // 0.1 s
  m.Play(v);
  auto left = RenderLeft(m, 6000);
  // 2205 samples at 22050 Hz are 0.1 s, or 4800 output frames, each moving on by about 0.46 of a
  // sample; the tolerance of one frame allows for rounding at the end.
  EXPECT_NEAR(LastNonZero(left) + 1, 4800, 1);
}

TEST(AudioMixer, VolumeRampsWithinABufferAndTheSumIsClamped) {
  AudioMixer m(kRate);
  // A clip of ones makes the rendered sample equal to the voice's gain.
  std::vector<float> ones(4000, 1.f);
  auto clip = std::make_shared<AudioClip>("ones", kRate, ones);
  auto v = m.CreateVoice();
  m.SetClip(v, clip);
  m.SetVolume(v, 0.5f);
  m.Play(v);
  auto left = RenderLeft(m, 100);
  EXPECT_FLOAT_EQ(left[0], 0.5f) << "a start is at its volume at once";
  m.SetVolume(v, 1.f);
  left = RenderLeft(m, 100);
  EXPECT_NEAR(left[0], 0.5f, 1e-6f);
  // The rise from 0.5 to 1 is spread over the 100 frames, 0.005 a frame, which gives 0.5 + 99 x
  // 0.005 = 0.995 at the last one. The next buffer starts at the full volume.
  EXPECT_NEAR(left[99], 0.995f, 1e-3f) << "a change glides over the buffer instead of clicking";
  EXPECT_FLOAT_EQ(RenderLeft(m, 10)[5], 1.f);
  auto w = m.CreateVoice();
  m.SetClip(w, clip);
  m.Play(w);
  EXPECT_FLOAT_EQ(RenderLeft(m, 10)[5], 1.f) << "two full voices are clamped";
  m.SetVolume(w, 7.f);
  // The later value holds, and below 0 it is taken as 0: the second voice is silent instead of
  // playing inverted.
  m.SetVolume(w, -1.f);
  m.SetMute(v, true);
  // This buffer takes up the change of gain, so that the next one can be checked for plain
  // silence.
  RenderLeft(m, 10);
  EXPECT_FLOAT_EQ(RenderLeft(m, 10)[5], 0.f);
}

TEST(AudioMixer, CrossFadeLetsTheOldSoundOutAndTheNewOneIn) {
  AudioMixer m(kRate);
  // The two clips differ in sign and size, so the sum tells how much of each is heard: half way it
  // is 1 x 0.5 - 0.5 x 0.5 = 0.25.
  std::vector<float> ones(48000, 1.f), halves(48000, -0.5f);
  auto a = std::make_shared<AudioClip>("a", kRate, ones), b = std::make_shared<AudioClip>("b", kRate, halves);
  auto v = m.CreateVoice();
  m.SetFade(v, 0.01f);  // 480 frames
  m.SetClip(v, a);
  m.Play(v);
  RenderLeft(m, 100);
  // Stop, SetClip and Play act on one voice with no render between them. The old sound has to fade
  // on after its clip has been replaced, so the voice must hold it apart from the new one.
  m.Stop(v);
  m.SetClip(v, b);
  m.Play(v);
  auto left = RenderLeft(m, 1000);
  EXPECT_NEAR(left[0], 1.f, 0.01f) << "the old sound starts its fade at full level";
  EXPECT_NEAR(left[240], 0.5f - 0.25f, 0.01f) << "half way: half of each";
  EXPECT_NEAR(left[600], -0.5f, 1e-5f) << "after the fade only the new sound";

  // Without a fade a stop is a cut.
  AudioMixer cut(kRate);
  auto w = cut.CreateVoice();
  cut.SetClip(w, a);
  cut.Play(w);
  RenderLeft(cut, 10);
  cut.Stop(w);
  EXPECT_EQ(LastNonZero(RenderLeft(cut, 10)), -1);
}

TEST(AudioMixer, StaleVoicesAndEmptyClipsAreHarmless) {
  AudioMixer m(kRate);
  auto v = m.CreateVoice();
  m.DestroyVoice(v);
  m.Play(v);
  m.SetVolume(v, 1);
  m.DestroyVoice(v);
  EXPECT_FALSE(m.IsPlaying(v));
  // After this an id kept from before DestroyVoice names the new voice, so owners must drop their
  // id when they destroy a voice.
  EXPECT_EQ(m.CreateVoice(), v) << "ids are reused";
  m.Play(v);  // no clip
  m.SetClip(v, std::make_shared<AudioClip>("empty", kRate, std::vector<float>{}));
  m.Play(v);
  EXPECT_FALSE(m.IsPlaying(v));
  m.Play(-4);
  EXPECT_FLOAT_EQ(m.Render(nullptr, 64), 0.f);
}

TEST(AudioClipTest, GeneratedSamplesAreMadeOnceOnFirstUse) {
  int made = 0;
  AudioClip clip("lazy", 100, 50, [&] {
    ++made;
    return std::vector<float>(10, 0.5f);  // too short: the clip keeps its declared length
  });
  // The length comes from the declared 50 samples at a rate of 100, so asking for it does not run
  // the generator.
  EXPECT_FLOAT_EQ(clip.length(), 0.5f);
  EXPECT_FALSE(clip.loaded());
  // The first call of data() runs the generator; its 10 samples are filled up with zeros to 50,
  // and the later Load() finds them made.
  EXPECT_EQ(clip.data().size(), 50u);
  clip.Load();
  EXPECT_EQ(made, 1);
  EXPECT_FLOAT_EQ(clip.data()[9], 0.5f);
  EXPECT_FLOAT_EQ(clip.data()[40], 0.f);
}

// ---------------------------------------------------------------------------------------------
class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Frame loop and audio are shared by the whole process, so both are reset before and after
    // each test; after Close the null output is the one in use.
    FrameLoop::Reset();
    Audio::Close();
  }
  void TearDown() override {
    // Takes away a tap that a test left set when a failed ASSERT ended it early.
    Audio::SetCaptureTap(nullptr);
    Audio::Close();
    FrameLoop::Reset();
  }
};

TEST_F(AudioSourceTest, TheNullOutputPlaysByTheFrameClockAndRecordsWhatStarted) {
  ASSERT_EQ(Audio::Backend(), AudioBackend::Null);
  auto* s = CreateGameObject("Speaker")->AddComponent<AudioSource>();
  s->SetClip(Ramp(kRate / 2, kRate, "half_second"));  // 0.5 s
  s->SetVolume(0.7f);
  s->SetPitch(2.f);
  s->Play();
  ASSERT_EQ(Audio::Played().size(), 1u);
  EXPECT_EQ(Audio::Played()[0].clip, "half_second");
  EXPECT_FLOAT_EQ(Audio::Played()[0].volume, 0.7f);
  EXPECT_FLOAT_EQ(Audio::Played()[0].pitch, 2.f);
  int frames = 0;
  // The limit of 100 frames ends the loop even if the sound does not stop.
  while (s->isPlaying() && frames < 100) {
    FrameLoop::Frame(1.f / 60.f);
    ++frames;
    if (frames == 3) {
      // The third frame plays the clip from about 3200 to 4800 of its 24000 samples, which reaches
      // 0.35; at volume 0.7 the peak is about 0.245.
      EXPECT_GT(Audio::LastPeak(), 0.2f);
    }
  }
  EXPECT_EQ(frames, 15) << "0.5 s at pitch 2 lasts 15 frames of 1/60 s";
  FrameLoop::Frame(1.f / 60.f);
  EXPECT_FLOAT_EQ(Audio::LastPeak(), 0.f);
}

TEST_F(AudioSourceTest, DisablingAnObjectStopsItsSoundAndAnInactiveSourceDoesNotStart) {
  GameObject* go = CreateGameObject("Speaker");
  auto* s = go->AddComponent<AudioSource>();
  s->SetClip(Ramp(kRate));
  // Looping keeps the clip from ending by itself, so a source that no longer plays was stopped by
  // SetActive.
  s->SetLoop(true);
  s->Play();
  FrameLoop::Frame(1.f / 60.f);
  EXPECT_TRUE(s->isPlaying());
  go->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  Destroy(go);
  // The voices are counted after one more frame, as Destroy need not take effect before it.
  FrameLoop::Frame(1.f / 60.f);
  EXPECT_EQ(Audio::Mixer().VoiceCount(), 0) << "a destroyed source gives its voice back";
}

TEST_F(AudioSourceTest, AFailingDeviceFallsBackToTheNullOutputWithOneWarning) {
  const char* before = std::getenv("SDL_AUDIODRIVER");
  // The value is copied, because the pointer from getenv may no longer be valid once setenv
  // changes the variable.
  const std::string saved = before ? before : "";
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  Log::Capture cap;
  EXPECT_EQ(Audio::Open(AudioBackend::Sdl), AudioBackend::Null);
  EXPECT_EQ(Audio::Backend(), AudioBackend::Null);
  // The environment belongs to the whole process: the driver is put back, or the variable removed
  // if there was none, so that the later SDL test opens its own driver.
  if (before) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");
  int warnings = 0;
  for (const auto& l : cap.Lines()) warnings += l.level == LogLevel::Warning ? 1 : 0;
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(cap.Contains(LogLevel::Warning, "Audio.Open : the sound device could not be opened"));
  // The game plays on, unheard.
  auto* s = CreateGameObject("Speaker")->AddComponent<AudioSource>();
  s->SetClip(Ramp(kRate / 10));
  s->Play();
  FrameLoop::RunFrames(10);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, TheSdlOutputRendersAClipAtPitchTwoInHalfItsLength) {
  // The tests run SDL with its dummy audio driver: a real output thread that consumes buffers
  // at the device's pace.
  ASSERT_EQ(Audio::Open(AudioBackend::Sdl, kRate, 256), AudioBackend::Sdl);
  constexpr int kClip = 9600;  // 0.2 s
  auto clip = Ramp(kClip);
  // Guards `left` and `firstHeard`, which the tap writes on the output thread while the test
  // thread reads them.
  std::mutex lock;
  std::condition_variable cv;
  std::vector<float> left;
  int firstHeard = -1;
  Audio::SetCaptureTap([&](const float* frames, int count) {
    std::lock_guard<std::mutex> l(lock);
    for (int i = 0; i < count; ++i) {
      // The device already runs before Play, so an unknown number of silent frames comes first.
      // The ramp starts at 0.25, so the first frame that is not 0 is sample 0, and its index is
      // taken before the push.
      if (firstHeard < 0 && frames[2 * i] != 0.f) firstHeard = static_cast<int>(left.size());
      left.push_back(frames[2 * i]);
    }
    cv.notify_all();
  });
  auto* s = CreateGameObject("Speaker")->AddComponent<AudioSource>();
  s->SetClip(clip);
  s->SetPitch(2.f);
  s->Play();
  {
    std::unique_lock<std::mutex> l(lock);
    const bool done = cv.wait_for(l, std::chrono::seconds(20), [&] {
      // Waits for the clip's 4800 frames and 2048 more, which the silence check at the end reads.
      return firstHeard >= 0 && static_cast<int>(left.size()) >= firstHeard + kClip / 2 + 2048;
    });
    ASSERT_TRUE(done) << "the output thread rendered " << left.size() << " frames";
  }
  // The wait's lock has been released by the block above. The tap takes the same lock, so holding
  // it here could block the output thread in the middle of a call.
  Audio::SetCaptureTap(nullptr);
  EXPECT_FALSE(s->isPlaying());
  std::lock_guard<std::mutex> l(lock);
  // At pitch 2 each position is a whole sample, so frame k equals sample 2k with no interpolation,
  // up to sample 9598.
  for (int k = 0; k < kClip / 2; ++k)
    ASSERT_FLOAT_EQ(left[firstHeard + k], clip->data()[2 * k]) << "frame " << k;
  for (int k = kClip / 2; k < kClip / 2 + 2048; ++k) ASSERT_FLOAT_EQ(left[firstHeard + k], 0.f) << "frame " << k;
}
