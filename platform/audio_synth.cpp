/*
 * Turns a JSON sound table into clips whose samples are computed on demand. FromJson checks the
 * whole table first and fixes the length and sample count of its clips; Clip then wraps a
 * definition in a generator that runs Def::Render when samples are wanted. Render adds layers,
 * notes and drum hits into one mono buffer through RenderLayer and clamps the sum at the end. The
 * parse helpers throw on bad input, and FromJson turns the first throw into an error text and a
 * null result. Rendering reads nothing but the definition and the rate, noise seeds included,
 * which is what makes the samples repeatable.
 */
#include "platform/audio_synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/resources.h"

namespace Engine {

namespace {

constexpr double kSynthTwoPi = 6.283185307179586;

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// Times are in seconds and sustain is a level from 0 to 1. The short default attack and release
// keep a plain tone from starting or ending on a step, which would be heard as a click.
struct Envelope {
  float attack = 0.002f, decay = 0.f, sustain = 1.f, release = 0.01f;
};

// Several values mean "off": freqEnd 0 is no glide, a length not above 0 lasts to the end of the
// clip, and a lowpass or highpass of 0 skips that filter. When a Layer serves as the voice of a
// note track, Render supplies pitch and duration, so freq, start, length and the repeat fields
// have no effect there.
struct Layer {
  Wave wave = Wave::Sine;
  float freq = 440, freqEnd = 0, duty = 0.5f;
  float start = 0, length = -1, gain = 0.5f;
  Envelope env;
  float vibratoRate = 0, vibratoDepth = 0, tremoloRate = 0, tremoloDepth = 0;
  float lowpass = 0, highpass = 0;
  float repeatEvery = 0;
  int repeatCount = 1;
  std::uint32_t seed = 1;
};

// A note of a pattern: the MIDI number, or one of these.
constexpr int kRest = -1;
// Both markers are negative, so Render skips them with one test (note < 0). Notes from C-1, number
// 0, upwards do not collide with them.
constexpr int kHold = -2;

// One of the two step lists is filled, as `drums` says. Render indexes it modulo its own length,
// so a short track repeats under a longer one.
struct Track {
  Layer voice;
  bool drums = false;
  std::vector<int> notes;   // per step
  std::vector<char> hits;   // per step, drums
};

// A missing key gives the fallback, but a key that is present with the wrong type throws, so a
// typing slip in the table is reported and not silently replaced by the default.
float num(const nlohmann::json& j, const char* key, float fallback) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (!it->is_number()) throw std::runtime_error(std::string("\"") + key + "\" must be a number");
  const double v = it->get<double>();
  if (!std::isfinite(v)) throw std::runtime_error(std::string("\"") + key + "\" must be finite");
  return static_cast<float>(v);
}

Wave ParseWave(const std::string& w) {
  if (w == "sine") return Wave::Sine;
  if (w == "triangle") return Wave::Triangle;
  if (w == "square") return Wave::Square;
  if (w == "saw") return Wave::Saw;
  if (w == "noise") return Wave::Noise;
  throw std::runtime_error("unknown wave \"" + w + "\"");
}

// Starts from the defaults of Layer and overrides what the table gives. Wrong types throw, while
// most out-of-range values are pulled into range: a duty of 1.5 becomes 0.99. Tracks pass through
// here too, so a "freq" given in a note track must still be above 0.
Layer ParseLayer(const nlohmann::json& j) {
  if (!j.is_object()) throw std::runtime_error("a layer must be an object");
  Layer l;
  if (auto it = j.find("wave"); it != j.end()) {
    if (!it->is_string()) throw std::runtime_error("\"wave\" must be a name");
    l.wave = ParseWave(it->get<std::string>());
  }
  l.freq = num(j, "freq", l.freq);
  l.freqEnd = num(j, "freq_end", 0);
  l.duty = std::clamp(num(j, "duty", l.duty), 0.01f, 0.99f);
  l.start = std::max(0.f, num(j, "start", 0));
  l.length = num(j, "length", -1);
  l.gain = num(j, "gain", l.gain);
  if (auto it = j.find("env"); it != j.end()) {
    if (!it->is_object()) throw std::runtime_error("\"env\" must be an object");
    l.env.attack = std::max(0.f, num(*it, "attack", l.env.attack));
    l.env.decay = std::max(0.f, num(*it, "decay", l.env.decay));
    l.env.sustain = std::clamp(num(*it, "sustain", l.env.sustain), 0.f, 1.f);
    l.env.release = std::max(0.f, num(*it, "release", l.env.release));
  }
  if (auto it = j.find("vibrato"); it != j.end()) {
    l.vibratoRate = num(*it, "rate", 0);
    l.vibratoDepth = num(*it, "depth", 0);
  }
  if (auto it = j.find("tremolo"); it != j.end()) {
    l.tremoloRate = num(*it, "rate", 0);
    l.tremoloDepth = std::clamp(num(*it, "depth", 0), 0.f, 1.f);
  }
  l.lowpass = std::max(0.f, num(j, "lowpass", 0));
  l.highpass = std::max(0.f, num(j, "highpass", 0));
  if (auto it = j.find("repeat"); it != j.end()) {
    // With "every" left at 0 the repeats land on the same start and add up: a count of 3 is the
    // same sound three times as loud before the final clamp.
    l.repeatEvery = std::max(0.f, num(*it, "every", 0));
    l.repeatCount = std::clamp(static_cast<int>(num(*it, "count", 1)), 1, 10000);
  }
  l.seed = static_cast<std::uint32_t>(std::max(1.f, num(j, "seed", 1)));
  if (l.freq <= 0 && l.wave != Wave::Noise) throw std::runtime_error("\"freq\" must be above 0");
  return l;
}

// Gives the MIDI number, where octaves start at C: "C4" is 12 * (4 + 1) + 0 = 60, "Bb2" is 12 * 3
// + 11 - 1 = 46 and "C-1" is 0. The accidental may cross the octave: "Cb4" is 59, the same as
// "B3".
int ParseNote(const std::string& t) {
  static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (t.size() < 2 || t[0] < 'A' || t[0] > 'G') throw std::runtime_error("\"" + t + "\" is no note");
  int semis = base[t[0] - 'A'];
  size_t i = 1;
  if (t[i] == '#') {
    ++semis;
    ++i;
  } else if (t[i] == 'b') {
    --semis;
    ++i;
  }
  if (i >= t.size()) throw std::runtime_error("\"" + t + "\" has no octave");
  int octave = 0;
  bool neg = false;
  if (t[i] == '-') {
    neg = true;
    ++i;
  }
  if (i >= t.size()) throw std::runtime_error("\"" + t + "\" has no octave");
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') throw std::runtime_error("\"" + t + "\" is no note");
    octave = octave * 10 + (t[i] - '0');
  }
  if (neg) octave = -octave;
  return 12 * (octave + 1) + semis;
}

// A bar line is dropped only when it stands alone between blanks. "C4|" stays one token, and
// ParseNote then refuses it.
std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string t;
  while (in >> t)
    if (t != "|") out.push_back(t);
  return out;
}

Track ParseTrack(const nlohmann::json& j) {
  Track tr;
  tr.voice = ParseLayer(j);
  if (auto it = j.find("notes"); it != j.end()) {
    if (!it->is_string()) throw std::runtime_error("\"notes\" must be a text");
    for (const auto& t : Tokens(it->get<std::string>())) {
      // A hold with no note before it is accepted and is silent at the start; when the track wraps
      // round, it lengthens the note at the track's end.
      if (t == ".") tr.notes.push_back(kRest);
      else if (t == "-") tr.notes.push_back(kHold);
      else tr.notes.push_back(ParseNote(t));
    }
  } else if (auto d = j.find("drums"); d != j.end()) {
    if (!d->is_string()) throw std::runtime_error("\"drums\" must be a text");
    tr.drums = true;
    for (const auto& t : Tokens(d->get<std::string>())) {
      // Characters count as steps, not tokens, so "k.h." and "k . h ." give the same four steps.
      for (char c : t) {
        if (c != 'k' && c != 's' && c != 'h' && c != 'o' && c != '.')
          throw std::runtime_error(std::string("unknown drum '") + c + "'");
        tr.hits.push_back(c);
      }
    }
  } else {
    throw std::runtime_error("a track needs \"notes\" or \"drums\"");
  }
  // Render takes the step modulo the track's length, so an empty track would divide by zero.
  if (tr.notes.empty() && tr.hits.empty()) throw std::runtime_error("a track has no steps");
  return tr;
}

// The drum sounds of the patterns.
Layer DrumLayer(char hit) {
  Layer l;
  switch (hit) {
    case 'k':
      l.wave = Wave::Sine;
      l.freq = 140;
      l.freqEnd = 42;
      l.length = 0.22f;
      l.gain = 0.9f;
      // Sustain 0 makes the decay carry the whole sound. As in the other drums, the times add up
      // to 1 ms more than the length (0.221 against 0.22), so EnvelopeAt shrinks them slightly to
      // fit.
      l.env = {0.001f, 0.2f, 0.f, 0.02f};
      break;
    case 's':
      l.wave = Wave::Noise;
      l.length = 0.16f;
      l.gain = 0.45f;
      l.highpass = 900;
      l.lowpass = 7000;
      l.env = {0.001f, 0.14f, 0.f, 0.02f};
      l.seed = 7;
      break;
    case 'h':
      l.wave = Wave::Noise;
      l.length = 0.05f;
      l.gain = 0.22f;
      l.highpass = 6000;
      l.env = {0.001f, 0.04f, 0.f, 0.01f};
      l.seed = 11;
      break;
    // ParseTrack admits only k, s, h, o and '.', and Render skips '.' before it calls this.
    default:  // 'o'
      l.wave = Wave::Noise;
      l.length = 0.22f;
      l.gain = 0.18f;
      l.highpass = 5000;
      l.env = {0.001f, 0.2f, 0.f, 0.02f};
      l.seed = 13;
      break;
  }
  return l;
}

// A xorshift generator, scaled from 32 bits to -1..1. The state must not be 0, since the shifts
// and xors would then give 0 for ever.
struct Noise {
  std::uint32_t s;
  float Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s) / 2147483648.f - 1.f;
  }
};

// The gain at t seconds into a sounding of len seconds: up from 0 to 1, down to sustain, held,
// then down to 0 at len. The release lies inside len and does not lengthen the sound.
float EnvelopeAt(const Envelope& e, float t, float len) {
  float a = e.attack, d = e.decay, r = e.release;
  const float total = a + d + r;
  // A sounding too short for its envelope gets all three times shrunk in proportion. With 0.1, 0.2
  // and 0.1 s in a 0.2 s note, k is 0.5 and they become 0.05, 0.1 and 0.05.
  if (total > len && total > 0) {
    const float k = len / total;
    a *= k;
    d *= k;
    r *= k;
  }
  if (t < a) return a > 0 ? t / a : 1.f;
  float level;
  if (t < a + d) level = 1.f - (1.f - e.sustain) * ((t - a) / d);
  else level = e.sustain;
  const float relStart = len - r;
  if (t >= relStart && r > 0) {
    // The release starts from wherever the envelope stands then.
    float atRel;
    if (relStart < a) atRel = a > 0 ? relStart / a : 1.f;
    else if (relStart < a + d) atRel = 1.f - (1.f - e.sustain) * ((relStart - a) / d);
    else atRel = e.sustain;
    level = atRel * std::max(0.f, 1.f - (t - relStart) / r);
  }
  return level;
}

// Adds one sounding of a layer to `out` from sample `begin` for `len` seconds.
void RenderLayer(const Layer& l, float freq, float len, float gain, int rate, std::vector<float>& out, long begin) {
  if (len <= 0 || begin >= static_cast<long>(out.size())) return;
  // Cutting the count at the end of the buffer keeps the writes below in bounds. Render passes a
  // begin of 0 or more.
  const long count = std::min<long>(static_cast<long>(std::lround(len * rate)), static_cast<long>(out.size()) - begin);
  Noise noise{l.seed * 2654435761u + 1u};
  double phase = 0;
  float lp = 0, hpLow = 0;
  // The share of the gap to the input that the filter closes per sample. For 1000 Hz at a rate of
  // 22050 it is 1 - exp(-0.285), about 0.25.
  const float lpA = l.lowpass > 0 ? 1.f - std::exp(-static_cast<float>(kSynthTwoPi) * l.lowpass / rate) : 1.f;
  const float hpA = l.highpass > 0 ? 1.f - std::exp(-static_cast<float>(kSynthTwoPi) * l.highpass / rate) : 0.f;
  // The glide is a ratio raised to t / len, so equal times cover equal musical intervals: from 140
  // to 42 Hz the midpoint is about 77 Hz, not 91. In a note track freq_end stays a fixed frequency
  // towards which every note slides.
  const float glide = (l.freqEnd > 0 && freq > 0) ? l.freqEnd / freq : 1.f;
  for (long i = 0; i < count; ++i) {
    const float t = static_cast<float>(i) / rate;
    float f = glide != 1.f ? freq * std::pow(glide, t / len) : freq;
    // Depth is in semitones and 12 of them double the frequency, so a depth of 1 swings the pitch
    // by a factor of about 1.06 either way.
    if (l.vibratoDepth != 0 && l.vibratoRate > 0)
      f *= std::pow(2.f, l.vibratoDepth / 12.f * std::sin(static_cast<float>(kSynthTwoPi) * l.vibratoRate * t));
    // The phase is summed up step by step and not computed from f * t, because a changing
    // frequency would make that jump. Keeping only the fraction holds it in one cycle and
    // preserves precision in long sounds.
    phase += f / rate;
    phase -= std::floor(phase);
    const float p = static_cast<float>(phase);
    float s;
    switch (l.wave) {
      case Wave::Sine: s = std::sin(static_cast<float>(kSynthTwoPi) * p); break;
      case Wave::Triangle: s = 4.f * std::fabs(p - 0.5f) - 1.f; break;
      case Wave::Square: s = p < l.duty ? 0.8f : -0.8f; break;
      case Wave::Saw: s = 2.f * p - 1.f; break;
      default: s = noise.Next(); break;
    }
    if (l.lowpass > 0) {
      lp += lpA * (s - lp);
      s = lp;
    }
    // The high-pass is the signal minus its own low-passed copy. It runs after the low-pass, so
    // with both set a band between the two remains.
    if (l.highpass > 0) {
      hpLow += hpA * (s - hpLow);
      s -= hpLow;
    }
    float g = gain * EnvelopeAt(l.env, t, len);
    // Tremolo only lowers the gain, swinging between 1 and 1 - depth.
    if (l.tremoloDepth > 0 && l.tremoloRate > 0)
      g *= 1.f - l.tremoloDepth * 0.5f * (1.f + std::sin(static_cast<float>(kSynthTwoPi) * l.tremoloRate * t));
    out[begin + i] += s * g;
  }
}

// Note 69 is 440 Hz and twelve notes double it, so 60 gives about 261.6 Hz.
float MidiToHz(int midi) { return 440.f * std::pow(2.f, (midi - 69) / 12.f); }

}  // namespace

// One parsed clip. FromJson fills it and then hands it on as const, so a generator can read it
// later without a lock. `music` decides whether `tracks` or `layers` is rendered.
struct AudioSynth::Def {
  float length = 0;
  float gain = 1;
  std::vector<Layer> layers;
  bool music = false;
  float stepSeconds = 0.25f;
  int steps = 0, loops = 1;
  std::vector<Track> tracks;
  int sampleCount = 0;

  // `rate` must be the one sampleCount was worked out with, or the sounds would no longer fit the
  // buffer.
  std::vector<float> Render(int rate) const {
    std::vector<float> out(static_cast<size_t>(sampleCount), 0.f);
    if (!music) {
      for (const Layer& l : layers) {
        const float len = l.length > 0 ? l.length : length - l.start;
        for (int r = 0; r < l.repeatCount; ++r) {
          const float at = l.start + r * l.repeatEvery;
          // Starts do not go backwards, so the first one past the end finishes the layer. In a 1 s
          // clip with "every" 0.3 and a count of 10, soundings start at 0, 0.3, 0.6 and 0.9.
          if (at >= length) break;
          // The length is cut to what is left of the clip before the envelope sees it, so the
          // release still completes by the clip's end.
          RenderLayer(l, l.freq, std::min(len, length - at), l.gain, rate, out, std::lround(at * rate));
        }
      }
    } else {
      for (int loop = 0; loop < loops; ++loop) {
        for (const Track& tr : tracks) {
          const int n = tr.drums ? static_cast<int>(tr.hits.size()) : static_cast<int>(tr.notes.size());
          for (int step = 0; step < steps; ++step) {
            const int k = step % n;
            // The time comes from the step number and not from a running sum, so rounding does not
            // pile up. At 0.3 s a step and 16 steps, step 3 of the second pass starts at 19 * 0.3
            // = 5.7 s.
            const float at = (loop * steps + step) * stepSeconds;
            const long begin = std::lround(at * rate);
            if (tr.drums) {
              if (tr.hits[k] == '.') continue;
              // A hit keeps the length of its drum sound, whatever the step length, so it may ring
              // on over the following steps. Of the track's own layer only the gain counts.
              Layer d = DrumLayer(tr.hits[k]);
              RenderLayer(d, d.freq, d.length, d.gain * tr.voice.gain, rate, out, begin);
              continue;
            }
            const int note = tr.notes[k];
            if (note < 0) continue;
            // Counts the holds that follow. "C4 - - ." at 0.3 s a step sounds for 0.9 s. The
            // search wraps within a short track but stops at the end of the pass, so no note is
            // held into the next loop.
            int held = 1;
            while (step + held < steps && tr.notes[(step + held) % n] == kHold) ++held;
            RenderLayer(tr.voice, MidiToHz(note), held * stepSeconds, tr.voice.gain, rate, out, begin);
          }
        }
      }
    }
    // Overlapping sounds are summed unbounded, and the clip's gain is applied before the clamp, so
    // a low gain can save a loud mix from clipping.
    for (float& s : out) s = std::clamp(s * gain, -1.f, 1.f);
    return out;
  }
};

// All or nothing: one bad clip rejects the whole table. `error` is written only on failure.
std::shared_ptr<AudioSynth> AudioSynth::FromJson(const std::string& text, std::string& error) {
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "the text is no JSON object";
    return nullptr;
  }
  auto synth = std::shared_ptr<AudioSynth>(new AudioSynth());
  try {
    synth->rate_ = std::clamp(static_cast<int>(num(doc, "sample_rate", 22050)), 8000, 96000);
    auto clips = doc.find("clips");
    if (clips == doc.end() || !clips->is_object()) throw std::runtime_error("\"clips\" must be an object");
    for (auto it = clips->begin(); it != clips->end(); ++it) {
      try {
        const auto& j = it.value();
        if (!j.is_object()) throw std::runtime_error("must be an object");
        auto def = std::make_shared<Def>();
        def->gain = num(j, "gain", 1);
        if (auto m = j.find("music"); m != j.end()) {
          def->music = true;
          const float bpm = num(*m, "bpm", 100);
          const float perBeat = num(*m, "steps_per_beat", 2);
          if (bpm <= 0 || perBeat <= 0) throw std::runtime_error("\"bpm\" and \"steps_per_beat\" must be above 0");
          // 100 beats a minute with 2 steps a beat gives 60 / 100 / 2 = 0.3 s a step.
          def->stepSeconds = 60.f / bpm / perBeat;
          def->loops = std::clamp(static_cast<int>(num(*m, "loops", 1)), 1, 1000);
          auto tracks = m->find("tracks");
          if (tracks == m->end() || !tracks->is_array() || tracks->empty())
            throw std::runtime_error("\"tracks\" must be a list of tracks");
          for (const auto& t : *tracks) def->tracks.push_back(ParseTrack(t));
          // The longest track sets the length of a pass; a 4-step track beside a 16-step one plays
          // four times in it.
          for (const auto& t : def->tracks)
            def->steps = std::max(def->steps, static_cast<int>(t.drums ? t.hits.size() : t.notes.size()));
          def->length = def->steps * def->stepSeconds * def->loops;
        } else {
          def->length = num(j, "length", 0);
          auto layers = j.find("layers");
          if (layers == j.end() || !layers->is_array() || layers->empty())
            throw std::runtime_error("\"layers\" must be a list of layers");
          for (const auto& l : *layers) def->layers.push_back(ParseLayer(l));
        }
        // The upper limit also bounds memory and keeps the sample count inside an int: 600 s at
        // the highest rate, 96000, is 57.6 million samples.
        if (!(def->length > 0) || def->length > 600) throw std::runtime_error("the length must lie in (0, 600] seconds");
        def->sampleCount = static_cast<int>(std::lround(def->length * synth->rate_));
        synth->defs_[it.key()] = std::move(def);
      } catch (const std::exception& e) {
        // Adds the clip's name to the message before the outer handler stores it.
        throw std::runtime_error("clip \"" + it.key() + "\": " + e.what());
      }
    }
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  return synth;
}

// The lock is held through reading and parsing, so two callers asking for the same table at once
// do not build it twice and get the same object.
std::shared_ptr<AudioSynth> AudioSynth::Shared(const std::string& resourcePath) {
  static std::mutex lock;
  static std::map<std::string, std::shared_ptr<AudioSynth>> cache;  // content, not game state
  std::lock_guard<std::mutex> l(lock);
  // The content folder is part of the key, so a change of folder does not return the table of the
  // previous one.
  const std::string key = Resources::ContentDir() + "\n" + resourcePath;
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  auto text = Resources::LoadText(resourcePath);
  // Failures are not cached; the next call tries the file again and logs again.
  if (!text) {
    Log::Error("AudioSynth.Shared : the sound table " + resourcePath + " could not be read");
    return nullptr;
  }
  std::string error;
  auto synth = FromJson(*text, error);
  if (!synth) {
    Log::Error("AudioSynth.Shared : the sound table " + resourcePath + " is not valid: " + error);
    return nullptr;
  }
  cache[key] = synth;
  return synth;
}

// The names come out sorted, because defs_ is an ordered map.
std::vector<std::string> AudioSynth::Names() const {
  std::vector<std::string> out;
  for (auto& [name, def] : defs_) out.push_back(name);
  return out;
}

// The generator captures the definition and the rate, not this object, so a clip can still make
// its samples after the synth is gone. The sample count is passed now so that the clip knows its
// length without rendering. clips_ is changed without a lock, so calls on one synth must not
// overlap.
AudioClipPtr AudioSynth::Clip(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  auto def = defs_.find(name);
  if (def == defs_.end()) return nullptr;
  std::shared_ptr<const Def> d = def->second;
  const int rate = rate_;
  auto clip = std::make_shared<AudioClip>(name, rate, d->sampleCount, [d, rate] { return d->Render(rate); });
  clips_[name] = clip;
  return clip;
}

}  // namespace Engine
