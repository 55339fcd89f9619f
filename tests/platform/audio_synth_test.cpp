// The sound synthesizer's table: what it accepts, what it refuses and what it makes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/audio_synth.h"
#include "platform/log.h"
#include "platform/resources.h"

using namespace Engine;

namespace {

// Wraps the given clip entries in a whole table at 8000 samples a second, so 0.5 s is 4000 samples
// in the checks below. The error text is handed out on success too.
std::shared_ptr<AudioSynth> Table(const std::string& clips, std::string* errorOut = nullptr) {
  std::string error;
  auto s = AudioSynth::FromJson(R"({"sample_rate": 8000, "clips": {)" + clips + "}}", error);
  if (errorOut) *errorOut = error;
  return s;
}

// Upward zero crossings: cycles of a tone.
int Cycles(const std::vector<float>& v, size_t from = 0, size_t to = std::string::npos) {
  int n = 0;
  to = std::min(to, v.size());
  // Compares each sample with the one before it, so the loop begins one past the start index. A
  // sine that starts at 0 has no crossing at its very first sample, so a count may fall one short
  // of the true cycles.
  for (size_t i = from + 1; i < to; ++i) n += (v[i - 1] < 0 && v[i] >= 0) ? 1 : 0;
  return n;
}

// Takes the largest magnitude, so a swing below zero counts as well; an empty vector gives 0.
float Peak(const std::vector<float>& v) {
  float p = 0;
  for (float s : v) p = std::max(p, std::fabs(s));
  return p;
}

}  // namespace

TEST(AudioSynth, ATableThatCannotBeMadeIsRefusedWithItsReason) {
  struct Case {
    const char* clips;
    const char* reason;
  };
  const Case cases[] = {
      {R"("a": {"length": 0.1, "layers": [{"wave": "organ"}]})", "clip \"a\": unknown wave \"organ\""},
      {R"("b": {"length": 0.1, "layers": []})", "clip \"b\": \"layers\" must be a list"},
      {R"("c": {"length": 0, "layers": [{"wave": "sine"}]})", "clip \"c\": the length must lie"},
      {R"("d": {"length": 0.1, "layers": [{"wave": "sine", "freq": "high"}]})", "clip \"d\": \"freq\" must be a number"},
      {R"("e": {"music": {"tracks": [{"notes": "C4 H4"}]}})", "clip \"e\": \"H4\" is no note"},
      {R"("f": {"music": {"tracks": [{"drums": "k x"}]}})", "clip \"f\": unknown drum 'x'"},
      {R"("g": {"music": {"tracks": []}})", "clip \"g\": \"tracks\" must be a list"},
      {R"("h": {"music": {"bpm": 0, "tracks": [{"notes": "C4"}]}})", "clip \"h\": \"bpm\""},
      {R"("i": {"length": 0.1, "layers": [{"wave": "sine", "freq": 0}]})", "clip \"i\": \"freq\" must be above 0"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Table(c.clips, &error)) << c.clips;
    // Only a part of the message is compared, so its wording may go on after the reason, but it
    // has to name the clip.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::string error;
  // Here the table itself is malformed rather than one clip: the root is a list, then "clips" is a
  // number.
  EXPECT_FALSE(AudioSynth::FromJson("[1, 2]", error));
  EXPECT_FALSE(AudioSynth::FromJson(R"({"clips": 3})", error));
}

TEST(AudioSynth, ToneLengthGainAndGlideFollowTheTable) {
  auto t = Table(R"("tone": {"length": 0.5, "layers": [{"wave": "sine", "freq": 100, "gain": 0.4,
                                "env": {"attack": 0, "decay": 0, "sustain": 1, "release": 0}}]},
                    "glide": {"length": 1, "layers": [{"wave": "square", "freq": 50, "freq_end": 200,
                                "env": {"attack": 0, "sustain": 1, "release": 0}}]},
                    "late": {"length": 1, "layers": [{"wave": "noise", "start": 0.5, "gain": 0.3}]})");
  ASSERT_TRUE(t);
  auto tone = t->Clip("tone");
  ASSERT_TRUE(tone);
  EXPECT_EQ(tone->samples(), 4000);
  EXPECT_FLOAT_EQ(tone->length(), 0.5f);
  // Has to stay ahead of the data() calls below, which need the samples to exist.
  EXPECT_FALSE(tone->loaded()) << "nothing is made before it plays";
  // 100 Hz over 0.5 s makes 50 cycles.
  EXPECT_NEAR(Cycles(tone->data()), 50, 1);
  EXPECT_NEAR(Peak(tone->data()), 0.4f, 0.01f);
  EXPECT_EQ(t->Clip("tone"), tone) << "one clip object per name";
  EXPECT_EQ(t->Clip("nothing"), nullptr);

  auto glide = t->Clip("glide")->data();
  // Compares the first and the last 0.1 s: near 50 Hz that is about 5 crossings, near 200 Hz about
  // 20.
  EXPECT_LT(Cycles(glide, 0, 800), Cycles(glide, 7200, 8000)) << "the glide rises";

  auto late = t->Clip("late")->data();
  // The layer starts at 0.5 s, sample 4000. The two windows leave out the samples around that
  // point.
  EXPECT_FLOAT_EQ(Peak({late.begin(), late.begin() + 3990}), 0.f);
  EXPECT_GT(Peak({late.begin() + 4100, late.end()}), 0.1f);
}

TEST(AudioSynth, PatternsPlayTheirNotesAtTheTempo) {
  // 120 bpm, 2 steps a beat: 0.25 s a step. "A4 - . ." holds A4 for 0.5 s, then rests.
  auto t = Table(R"("song": {"music": {"bpm": 120, "steps_per_beat": 2, "loops": 3, "tracks": [
                      {"wave": "sine", "gain": 0.5, "env": {"attack": 0, "sustain": 1, "release": 0},
                       "notes": "A4 - . . | C5 . . ."},
                      {"drums": ". . k ."}]}})");
  ASSERT_TRUE(t);
  auto song = t->Clip("song");
  // Eight steps of 0.25 s, three times over, make 6 s; the bar sign takes no step of its own.
  EXPECT_FLOAT_EQ(song->length(), 8 * 0.25f * 3);
  const auto& d = song->data();
  // A step is 2000 samples, so this window is the second step: 440 Hz over 0.25 s gives 110
  // cycles.
  EXPECT_NEAR(Cycles(d, 2000, 4000), 110, 2) << "A4 held over the second step";
  EXPECT_GT(Peak({d.begin() + 4000, d.begin() + 5000}), 0.3f) << "the kick in the rest";
  // Looks inside the sixth step, samples 10000 to 12000, with 100 samples left out at either end.
  EXPECT_LT(Peak({d.begin() + 10100, d.begin() + 11900}), 1e-6f) << "a rest without a drum is silent";
  EXPECT_NEAR(Cycles(d, 8000, 10000), 0.25 * 523.25, 2) << "C5 opens the second bar";
  EXPECT_EQ(std::vector<float>(d.begin(), d.begin() + 16000), std::vector<float>(d.begin() + 16000, d.begin() + 32000))
      << "each loop is the same";
}

TEST(AudioSynth, TheSameTableGivesTheSameSamples) {
  const std::string clips = R"("n": {"length": 0.2, "layers": [{"wave": "noise", "lowpass": 800, "seed": 9},
                                                            {"wave": "saw", "freq": 90, "vibrato": {"rate": 5, "depth": 1}}]})";
  // Two tables are needed, because one table hands out the same clip object each time and would be
  // compared with itself.
  auto a = Table(clips), b = Table(clips);
  EXPECT_EQ(a->Clip("n")->data(), b->Clip("n")->data());
  // Keeps the equality above from passing on two silent clips.
  EXPECT_GT(Peak(a->Clip("n")->data()), 0.05f);
}

TEST(AudioSynth, TheSharedTableIsReadOncePerContentFolder) {
  Resources::SetContentDir("");
  auto a = AudioSynth::Shared("Audio/clips");
  ASSERT_TRUE(a);
  // Compares pointers: a second request has to return the same table, not an equal copy.
  EXPECT_EQ(AudioSynth::Shared("Audio/clips"), a);
  Log::Capture cap;
  EXPECT_FALSE(AudioSynth::Shared("Audio/no_such_table"));
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "AudioSynth.Shared : the sound table Audio/no_such_table could not be read"));
}
