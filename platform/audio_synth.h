#pragma once
// The game's sounds are made, not recorded: a small synthesizer turns a readable table of tones,
// noise, envelopes, filters and note patterns into clips. A clip's samples are made the first
// time it plays, and the same table text always gives the same samples.
//
// The table (JSON):
//   { "sample_rate": 22050,
//     "clips": {
//       "<name>": { "length": 0.12, "gain": 1, "layers": [ <layer>, ... ] },
//       "<name>": { "gain": 0.8, "music": { "bpm": 100, "steps_per_beat": 2, "loops": 2,
//                                           "tracks": [ <track>, ... ] } } } }
//   <layer>: "wave" sine | triangle | square | saw | noise, "freq" Hz, "freq_end" Hz (glide),
//            "duty" (square), "start" and "length" s, "gain", "env" {"attack", "decay",
//            "sustain", "release"}, "vibrato" {"rate" Hz, "depth" semitones}, "tremolo" {"rate",
//            "depth"}, "lowpass" Hz, "highpass" Hz, "repeat" {"every" s, "count"}, "seed"
//   <track>: a layer without times, plus "notes": one token a step, a note name ("C4", "F#3",
//            "Bb2"), "-" holding the note before, "." a rest, "|" ignored (bar lines); or
//            "drums": one token a step, "k" kick, "s" snare, "h" hat, "o" open hat, "." rest.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace Engine {

class AudioSynth {
 public:
  // Null, with the reason, when the text is no synthesizer table.
  static std::shared_ptr<AudioSynth> FromJson(const std::string& text, std::string& error);
  // The table of a text resource ("Audio/clips"), read once per content folder and kept; null
  // (with an error line) when it is missing or unreadable.
  static std::shared_ptr<AudioSynth> Shared(const std::string& resourcePath);

  int sampleRate() const { return rate_; }
  std::vector<std::string> Names() const;
  bool Has(const std::string& name) const { return defs_.count(name) != 0; }
  // The clip of that name, the same object on every call; null when the table has none.
  AudioClipPtr Clip(const std::string& name);

  struct Def;

 private:
  int rate_ = 22050;
  std::map<std::string, std::shared_ptr<const Def>> defs_;
  std::map<std::string, AudioClipPtr> clips_;
};

}  // namespace Engine
