/*
 * Mixes clips into one interleaved stereo float stream and hands it to an SDL device or, with no
 * device open, to a silent output driven by frame time. An AudioSource owns one mixer voice and
 * forwards its settings to it. Play, Stop and SetClip only change voice state; Render, called from
 * SDL's callback or from AdvanceNull, moves positions and makes sound. The mixer's lock guards the
 * voices against both sides. Clip samples may be generated late, on the loader thread or at the
 * latest in Play, and rendering skips a clip until it is loaded.
 */
#include "platform/audio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <thread>

#include "platform/engine.h"
#include "platform/log.h"

namespace Engine {

// ---------------------------------------------------------------------------------------------
AudioClip::AudioClip(std::string name, int frequency, std::vector<float> samples)
    : name_(std::move(name)), frequency_(frequency), count_(static_cast<int>(samples.size())), data_(std::move(samples)) {
  // The samples are here already, so the once flag is used up and a later Load finds nothing to
  // do. The count is read from the vector before it is moved, which needs count_ to be declared
  // ahead of data_ in the class.
  std::call_once(once_, [] {});
  loaded_.store(true, std::memory_order_release);
}

AudioClip::AudioClip(std::string name, int frequency, int sampleCount, Generator generator)
    : name_(std::move(name)), frequency_(frequency), count_(std::max(0, sampleCount)), generator_(std::move(generator)) {}

// Generates the samples at most once, whichever thread comes first; others calling meanwhile wait
// for it to finish. A generator that throws leaves the flag unset, so the next call tries again.
void AudioClip::Load() const {
  std::call_once(once_, [this] {
    if (generator_) data_ = generator_();
    // Frees whatever the generator captured, as it is not run again.
    generator_ = nullptr;
    // The length was promised before the samples existed, so a short result is filled up with
    // silence and a long one is cut. Without a generator the whole clip is silence.
    data_.resize(static_cast<size_t>(count_), 0.f);
    // Set last, with release order, so a thread that sees the flag through an acquiring read also
    // sees the finished samples.
    loaded_.store(true, std::memory_order_release);
  });
}

const std::vector<float>& AudioClip::data() const {
  Load();
  return data_;
}

// ---------------------------------------------------------------------------------------------
// A sound that goes on fading out after its voice was stopped or restarted.
struct AudioMixer::Tail {
  AudioClipPtr clip;
  double pos = 0;
  float pitch = 1, gain = 0;
  bool loop = false;
  // Counted in output frames, not clip samples. The gain falls in proportion to remaining / total.
  int remaining = 0, total = 0;
};

// State of one playing slot, guarded by the mixer's lock. It holds one tail, so a newer fade-out
// replaces one still sounding.
struct AudioMixer::Voice {
  bool used = true;
  AudioClipPtr clip;
  float volume = 1, pitch = 1, fadeSeconds = 0;
  bool loop = false, mute = false, playing = false;
  double pos = 0;   // in clip samples
  float gain = 0;   // what the last render ended with; ramps towards the target
  int fadeInRemaining = 0, fadeInTotal = 0;
  Tail tail;
  // A muted voice aims at silence but stays playing, so its position keeps moving.
  float target() const { return playing && !mute ? volume : 0.f; }
};

AudioMixer::AudioMixer(int outputRate) : rate_(outputRate > 0 ? outputRate : 48000) {}
AudioMixer::~AudioMixer() = default;

void AudioMixer::SetOutputRate(int rate) {
  std::lock_guard<std::mutex> l(lock_);
  if (rate > 0) rate_ = rate;
}

// The caller must hold the lock. Ids out of range and freed slots give null, which makes calls on
// a destroyed voice do nothing.
AudioMixer::Voice* AudioMixer::Get(VoiceId id) {
  if (id < 0 || id >= static_cast<int>(voices_.size())) return nullptr;
  Voice* v = voices_[id].get();
  return v && v->used ? v : nullptr;
}
const AudioMixer::Voice* AudioMixer::Get(VoiceId id) const {
  if (id < 0 || id >= static_cast<int>(voices_.size())) return nullptr;
  const Voice* v = voices_[id].get();
  return v && v->used ? v : nullptr;
}

// Ids are indexes into voices_, and the slot freed last is reused first. An id kept after
// DestroyVoice may therefore come to address somebody else's voice.
AudioMixer::VoiceId AudioMixer::CreateVoice() {
  std::lock_guard<std::mutex> l(lock_);
  if (!free_.empty()) {
    VoiceId id = free_.back();
    free_.pop_back();
    *voices_[id] = Voice{};
    return id;
  }
  voices_.push_back(std::make_unique<Voice>());
  return static_cast<VoiceId>(voices_.size() - 1);
}

void AudioMixer::DestroyVoice(VoiceId id) {
  AudioClipPtr dropClip, dropTail;  // released outside the lock
  {
    std::lock_guard<std::mutex> l(lock_);
    Voice* v = Get(id);
    if (!v) return;
    dropClip = std::move(v->clip);
    dropTail = std::move(v->tail.clip);
    *v = Voice{};
    // A fresh Voice counts as used, so the flag has to be cleared after the reset.
    v->used = false;
    free_.push_back(id);
  }
}

// Copies the sounding state into the tail so it can fade out by itself. Callers must do this
// before they change position, gain or clip. With a fade of 0.5 s at 48000 Hz the tail lasts 24000
// frames; a voice that is silent or not playing leaves an earlier tail alone.
void AudioMixer::StartTail(Voice& v) {
  const int frames = static_cast<int>(std::lround(v.fadeSeconds * rate_));
  if (frames <= 0 || !v.playing || !v.clip || v.gain <= 0.f || v.pitch == 0.f) return;
  v.tail.clip = v.clip;
  v.tail.pos = v.pos;
  v.tail.pitch = v.pitch;
  v.tail.gain = v.gain;
  v.tail.loop = v.loop;
  v.tail.remaining = v.tail.total = frames;
}

// Leaves the voice stopped at the start of the new clip; it needs another Play to sound. The old
// clip fades out as a tail if a fade is set.
void AudioMixer::SetClip(VoiceId id, AudioClipPtr clip) {
  AudioClipPtr old;
  std::lock_guard<std::mutex> l(lock_);
  Voice* v = Get(id);
  if (!v) return;
  StartTail(*v);
  old = std::move(v->clip);
  v->clip = std::move(clip);
  v->playing = false;
  v->pos = 0;
  v->gain = 0;
  // `old` goes out of scope after the lock: its release may free a large clip
}

AudioClipPtr AudioMixer::Clip(VoiceId id) const {
  std::lock_guard<std::mutex> l(lock_);
  const Voice* v = Get(id);
  return v ? v->clip : nullptr;
}

void AudioMixer::SetVolume(VoiceId id, float volume) {
  std::lock_guard<std::mutex> l(lock_);
  // Clamping would let a NaN through, so values that are not finite are turned into 0 first. The
  // change is heard as a ramp over the next rendered block.
  if (Voice* v = Get(id)) v->volume = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 0.f;
}

void AudioMixer::SetPitch(VoiceId id, float pitch) {
  std::lock_guard<std::mutex> l(lock_);
  if (Voice* v = Get(id)) v->pitch = std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 0.f;
}

void AudioMixer::SetLoop(VoiceId id, bool loop) {
  std::lock_guard<std::mutex> l(lock_);
  if (Voice* v = Get(id)) v->loop = loop;
}

void AudioMixer::SetMute(VoiceId id, bool mute) {
  std::lock_guard<std::mutex> l(lock_);
  if (Voice* v = Get(id)) v->mute = mute;
}

void AudioMixer::SetFade(VoiceId id, float seconds) {
  std::lock_guard<std::mutex> l(lock_);
  if (Voice* v = Get(id)) v->fadeSeconds = std::isfinite(seconds) ? std::clamp(seconds, 0.f, 10.f) : 0.f;
}

// Starts from the current position rather than rewinding, so a SetTime before it takes effect.
// Without a clip, or with an empty one, nothing happens.
void AudioMixer::Play(VoiceId id) {
  std::function<void(const PlayEvent&)> observer;
  PlayEvent ev;
  {
    std::lock_guard<std::mutex> l(lock_);
    Voice* v = Get(id);
    if (!v || !v->clip) return;
    // Makes the samples now if nobody has yet, with the lock held. A clip preloaded in time
    // returns at once.
    v->clip->Load();
    const int n = v->clip->samples();
    if (n <= 0) return;
    StartTail(*v);
    // Backwards play from the start would end on the first step, so it begins at the last sample.
    if (v->pitch < 0 && v->pos <= 0) v->pos = n - 1;
    v->playing = true;
    const int fadeFrames = static_cast<int>(std::lround(v->fadeSeconds * rate_));
    // Cross-fade: while the old sound goes out the new one comes in; otherwise a hard start.
    v->fadeInRemaining = v->fadeInTotal = (v->tail.remaining > 0 && fadeFrames > 0) ? fadeFrames : 0;
    // Starting at full gain keeps the attack of the sound; from 0 the first block would ramp it
    // up. During a cross-fade the renderer uses the fade's own gain instead.
    v->gain = v->target();
    if (observer_) {
      observer = observer_;
      ev.clip = v->clip->name();
      ev.volume = v->volume;
      ev.pitch = v->pitch;
      ev.time = static_cast<float>(v->pos / v->clip->frequency());
      ev.mute = v->mute;
      ev.loop = v->loop;
    }
  }
  // Called on a copy after the lock is released, so the observer may itself call the mixer without
  // a deadlock.
  if (observer) observer(ev);
}

// Rewinds at once and no longer counts as playing, though a tail may still be heard for the fade
// time.
void AudioMixer::Stop(VoiceId id) {
  std::lock_guard<std::mutex> l(lock_);
  Voice* v = Get(id);
  if (!v) return;
  StartTail(*v);
  v->playing = false;
  v->pos = 0;
  v->gain = 0;
  v->fadeInRemaining = v->fadeInTotal = 0;
}

void AudioMixer::SetTime(VoiceId id, double seconds) {
  std::lock_guard<std::mutex> l(lock_);
  Voice* v = Get(id);
  if (!v || !v->clip) return;
  const int n = v->clip->samples();
  if (n <= 0 || !std::isfinite(seconds)) {
    v->pos = 0;
    return;
  }
  // The last sample is the limit, so the renderer's index stays in range. For a clip of 88200
  // samples at 44100 Hz, 5 s would be 220500 and becomes 88199.
  v->pos = std::clamp(seconds * v->clip->frequency(), 0.0, static_cast<double>(n - 1));
}

double AudioMixer::Time(VoiceId id) const {
  std::lock_guard<std::mutex> l(lock_);
  const Voice* v = Get(id);
  if (!v || !v->clip || v->clip->frequency() <= 0) return 0;
  return v->pos / v->clip->frequency();
}

bool AudioMixer::IsPlaying(VoiceId id) const {
  std::lock_guard<std::mutex> l(lock_);
  const Voice* v = Get(id);
  return v && v->playing;
}

int AudioMixer::VoiceCount() const {
  std::lock_guard<std::mutex> l(lock_);
  return static_cast<int>(voices_.size() - free_.size());
}

// Muted voices count; tails that are only fading out do not.
int AudioMixer::PlayingCount() const {
  std::lock_guard<std::mutex> l(lock_);
  int n = 0;
  for (auto& v : voices_) n += (v->used && v->playing) ? 1 : 0;
  return n;
}

void AudioMixer::SetPlayObserver(std::function<void(const PlayEvent&)> observer) {
  std::lock_guard<std::mutex> l(lock_);
  observer_ = std::move(observer);
}

namespace {

// Moves a play position on by `advance` samples; false when a one-shot sound has ended.
inline bool Wrap(double& pos, int n, bool loop) {
  if (pos >= n) {
    if (!loop) return false;
    // A remainder rather than one subtraction, because an unheard voice moves a whole block at
    // once and may pass the end several times. With n = 100, 100.5 becomes 0.5.
    pos = std::fmod(pos, static_cast<double>(n));
  } else if (pos < 0) {
    if (!loop) return false;
    // The remainder keeps the sign of the position, so -0.5 stays -0.5 and adding n = 100 gives
    // 99.5.
    pos = std::fmod(pos, static_cast<double>(n));
    if (pos < 0) pos += n;
    if (pos >= n) pos = 0;  // a step of less than one rounding error below 0
  }
  return true;
}

// Adds `frames` resampled frames of one sound to `out`; gain goes linearly from g0 by dg a frame.
// Returns false when the sound ended inside the block.
inline bool MixSound(const float* data, int n, double& pos, double step, bool loop, float g0, float dg, float* out,
                     int frames) {
  // Needs a position from 0 to below n on entry and restores that after every step.
  for (int i = 0; i < frames; ++i) {
    const int idx = static_cast<int>(pos);
    const float frac = static_cast<float>(pos - idx);
    const float s0 = data[idx];
    // Interpolates towards the next sample; at position 2.25 that is three quarters of sample 2
    // and one quarter of sample 3. Past the last sample a loop blends into its first one and a
    // one-shot into silence.
    const float s1 = idx + 1 < n ? data[idx + 1] : (loop ? data[0] : 0.f);
    const float s = (s0 + (s1 - s0) * frac) * (g0 + dg * static_cast<float>(i));
    if (out) {
      out[2 * i] += s;
      out[2 * i + 1] += s;
    }
    pos += step;
    if ((pos >= n || pos < 0) && !Wrap(pos, n, loop)) return false;
  }
  return true;
}

}  // namespace

// Adds one voice to the buffer, tail first, and moves both positions on. The caller holds the lock
// and passes at least one frame.
void AudioMixer::RenderVoice(Voice& v, float* out, int frames, double clipStep) {
  // The fading tail of an earlier sound.
  if (v.tail.remaining > 0 && v.tail.clip && v.tail.clip->loaded()) {
    const int count = std::min(frames, v.tail.remaining);
    // Gains at both ends of this block. With 24000 frames left of 24000 and a block of 480, the
    // gain goes from 1 to 0.98 of the tail's start, where the next block picks up.
    const float g0 = v.tail.gain * static_cast<float>(v.tail.remaining) / v.tail.total;
    const float g1 = v.tail.gain * static_cast<float>(v.tail.remaining - count) / v.tail.total;
    const double step = clipStep * v.tail.clip->frequency() * v.tail.pitch;
    const bool going = MixSound(v.tail.clip->data().data(), v.tail.clip->samples(), v.tail.pos, step, v.tail.loop, g0,
                                (g1 - g0) / count, out, count);
    v.tail.remaining = going ? v.tail.remaining - count : 0;
  }
  if (v.tail.remaining <= 0) v.tail = Tail{};
  if (!v.playing || !v.clip || !v.clip->loaded()) return;
  const int n = v.clip->samples();
  if (n <= 0) {
    v.playing = false;
    return;
  }
  if (v.pitch == 0.f) return;  // stands still and is silent
  // Clip samples per output frame: a 44100 Hz clip at pitch 2 on a 48000 Hz output steps by
  // 1.8375.
  const double step = clipStep * v.clip->frequency() * v.pitch;
  const float target = v.target();
  if (v.gain == 0.f && target == 0.f) {
    // Unheard: only the position moves.
    v.pos += step * frames;
    if (!Wrap(v.pos, n, v.loop)) {
      v.playing = false;
      v.pos = 0;
    }
    v.fadeInRemaining = 0;
    return;
  }
  const float* data = v.clip->data().data();
  int done = 0;
  float g = v.gain;
  bool going = true;
  // The fade-in may end inside the block. With 200 frames left and a block of 512, the first 200
  // rise to the target and the other 312 are mixed at it below.
  if (v.fadeInRemaining > 0) {
    const int count = std::min(frames, v.fadeInRemaining);
    const float f0 = 1.f - static_cast<float>(v.fadeInRemaining) / v.fadeInTotal;
    const float f1 = 1.f - static_cast<float>(v.fadeInRemaining - count) / v.fadeInTotal;
    going = MixSound(data, n, v.pos, step, v.loop, target * f0, target * (f1 - f0) / count, out, count);
    v.fadeInRemaining -= count;
    done = count;
    g = target;
  }
  if (going && done < frames) {
    const int count = frames - done;
    // Ramps from the last block's gain to the target, so a volume or mute change makes no click.
    // From 0.2 to 0.8 over 480 frames is 0.00125 a frame.
    going = MixSound(data, n, v.pos, step, v.loop, g, (target - g) / count, out ? out + 2 * done : nullptr, count);
  }
  v.gain = target;
  // A one-shot that ran out is rewound, so the next Play starts it afresh.
  if (!going) {
    v.playing = false;
    v.pos = 0;
    v.gain = 0;
    v.fadeInRemaining = 0;
  }
}

// Fills the buffer with all voices and returns the block's peak, at most 1. With a null buffer the
// sounds still move on, and the result is 0.
float AudioMixer::Render(float* out, int frames) {
  if (frames <= 0) return 0;
  if (out) std::fill(out, out + 2 * frames, 0.f);
  {
    std::lock_guard<std::mutex> l(lock_);
    const double clipStep = 1.0 / rate_;  // times a clip's frequency and pitch: samples a frame
    for (auto& v : voices_)
      if (v->used && (v->playing || v->tail.remaining > 0)) RenderVoice(*v, out, frames, clipStep);
  }
  float peak = 0;
  if (out) {
    for (int i = 0; i < 2 * frames; ++i) {
      float s = out[i];
      // Voices are summed freely and limited only here, so loud mixes are cut off at full scale.
      s = s > 1.f ? 1.f : (s < -1.f ? -1.f : s);
      out[i] = s;
      peak = std::max(peak, std::fabs(s));
    }
  }
  return peak;
}

// ---------------------------------------------------------------------------------------------
namespace {

// The process-wide audio state: the mixer, the current output and the loader thread.
struct AudioSystem {
  AudioMixer mixer{48000};
  AudioBackend backend = AudioBackend::Null;
  SDL_AudioDeviceID device = 0;
  std::vector<AudioPlayRecord> played;
  std::atomic<float> peak{0.f};
  std::mutex tapLock;
  std::function<void(const float*, int)> tap;
  std::vector<float> scratch;
  double owed = 0;  // null output: frames of time not yet rendered
  // The background maker of clips (only while a device is open).
  std::thread loader;
  std::mutex loadLock;
  std::condition_variable loadCv;
  std::deque<AudioClipPtr> toLoad;
  bool loaderStop = false;
  FrameHook hook;
  Subscription resetSubscription;  // what a runtime reset does to the mixer's bookkeeping

  AudioSystem() {
    mixer.SetPlayObserver([this](const AudioMixer::PlayEvent& e) {
      if (backend != AudioBackend::Null) return;
      // Keeps the record bounded. Dropping the oldest 1024 together avoids shifting the whole
      // vector on each further play.
      if (played.size() >= 4096) played.erase(played.begin(), played.begin() + 1024);
      played.push_back(AudioPlayRecord{e.clip, e.volume, e.pitch, e.time, e.mute, e.loop, Time::frameCount()});
    });
    hook = FrameHooks::Add(FramePhase::FrameStart, HookOrder::NullAudio, [this] { AdvanceNull(Time::unscaledDeltaTime()); });
  }

  // The tap runs with tapLock held, on SDL's audio thread when a device is open. It must not call
  // SetCaptureTap, which takes the same lock.
  void Deliver(const float* frames, int count) {
    std::lock_guard<std::mutex> l(tapLock);
    if (tap) tap(frames, count);
  }

  void AdvanceNull(float seconds) {
    if (backend != AudioBackend::Null || !(seconds > 0)) return;
    // Fractions of a frame are carried over so the clock does not drift. 0.0167 s at 48000 Hz is
    // 801.6 frames: 801 are rendered and 0.6 stays owed.
    owed += static_cast<double>(seconds) * mixer.OutputRate();
    const int frames = static_cast<int>(owed);
    if (frames <= 0) return;
    owed -= frames;
    scratch.resize(static_cast<size_t>(frames) * 2);
    peak.store(mixer.Render(scratch.data(), frames), std::memory_order_relaxed);
    Deliver(scratch.data(), frames);
  }

  // Starts the loader thread on first need. The new thread waits for loadLock, so it first looks
  // at the queue after the clip has been added.
  void QueueLoad(AudioClipPtr clip) {
    std::lock_guard<std::mutex> l(loadLock);
    if (!loader.joinable()) {
      loaderStop = false;
      loader = std::thread([this] {
        for (;;) {
          AudioClipPtr next;
          {
            std::unique_lock<std::mutex> lk(loadLock);
            loadCv.wait(lk, [this] { return loaderStop || !toLoad.empty(); });
            if (loaderStop) return;
            next = std::move(toLoad.front());
            toLoad.pop_front();
          }
          // Done without loadLock, so a slow generator does not hold up further queueing.
          next->Load();
        }
      });
    }
    toLoad.push_back(std::move(clip));
    loadCv.notify_one();
  }

  // Drops the waiting clips and waits for one being made. The join must come after the lock is
  // released, since the thread needs that lock to see the stop flag.
  void StopLoader() {
    {
      std::lock_guard<std::mutex> l(loadLock);
      loaderStop = true;
      toLoad.clear();
    }
    loadCv.notify_all();
    if (loader.joinable()) loader.join();
  }

  static void Callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<AudioSystem*>(user);
    float* out = reinterpret_cast<float*>(stream);
    // SDL gives the length in bytes; a stereo float frame takes 8, so 4096 bytes are 512 frames.
    const int frames = len / static_cast<int>(2 * sizeof(float));
    self->peak.store(self->mixer.Render(out, frames), std::memory_order_relaxed);
    self->Deliver(out, frames);
  }
};

AudioSystem& System() {
  static AudioSystem* s = new AudioSystem();  // never destroyed: sources may outlive main
  // Checked on each access, so the reset handler is subscribed again should its subscription have
  // ended.
  if (!s->resetSubscription.active()) {
    s->resetSubscription = Runtime::Get().onReset().Subscribe([] {
      System().played.clear();
      System().owed = 0;
    });
  }
  return *s;
}

}  // namespace

// Returns the output actually in use, which stays Null when the device cannot be opened.
AudioBackend Audio::Open(AudioBackend backend, int rate, int bufferFrames) {
  AudioSystem& s = System();
  Close();
  // Running fades are counted in frames of the old rate, so a new rate is taken only while no
  // voice plays. Otherwise the device is asked for the old one.
  if (rate > 0 && s.mixer.PlayingCount() == 0) s.mixer.SetOutputRate(rate);
  if (backend == AudioBackend::Null) return s.backend;
  std::string reason;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    reason = SDL_GetError();
  } else {
    SDL_AudioSpec want{}, have{};
    want.freq = s.mixer.OutputRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(std::clamp(bufferFrames, 64, 8192));
    want.callback = &AudioSystem::Callback;
    want.userdata = &s;
    // SDL converts to the device's own format behind the callback.
    s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (s.device == 0) {
      reason = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }
  if (s.device == 0) {
    Log::Warning("Audio.Open : the sound device could not be opened (" + (reason.empty() ? std::string("no reason given") : reason) +
                 "); the game goes on without sound");
    return s.backend;
  }
  s.backend = AudioBackend::Sdl;
  const char* driver = SDL_GetCurrentAudioDriver();
  Log::Info("Audio.Open : sound through " + std::string(driver ? driver : "SDL") + " at " +
            std::to_string(s.mixer.OutputRate()) + " Hz");
  // SDL opens devices paused; the callback starts running only from here, after the backend has
  // been set.
  SDL_PauseAudioDevice(s.device, 0);
  return s.backend;
}

// Falls back to the null output, so sounds still playing go on in time, unheard.
void Audio::Close() {
  AudioSystem& s = System();
  s.StopLoader();
  if (s.device != 0) {
    SDL_CloseAudioDevice(s.device);  // waits for a running callback
    s.device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  s.backend = AudioBackend::Null;
  s.owed = 0;
}

AudioBackend Audio::Backend() { return System().backend; }
void Audio::Preload(AudioClipPtr clip) {
  AudioSystem& s = System();
  // Without a device nothing is made ahead; Play generates the samples when they are needed.
  if (!clip || clip->loaded() || s.backend != AudioBackend::Sdl) return;
  s.QueueLoad(std::move(clip));
}
AudioMixer& Audio::Mixer() { return System().mixer; }
const std::vector<AudioPlayRecord>& Audio::Played() { return System().played; }
void Audio::ClearPlayed() { System().played.clear(); }
float Audio::LastPeak() { return System().peak.load(std::memory_order_relaxed); }
void Audio::SetCaptureTap(std::function<void(const float*, int)> tap) {
  AudioSystem& s = System();
  std::lock_guard<std::mutex> l(s.tapLock);
  s.tap = std::move(tap);
}

// ---------------------------------------------------------------------------------------------
AudioSource::AudioSource() : voice_(Audio::Mixer().CreateVoice()) {}
// Cuts the sound off at once, fading tail included, unlike Stop.
AudioSource::~AudioSource() { Audio::Mixer().DestroyVoice(voice_); }

void AudioSource::SetClip(AudioClipPtr clip) {
  clip_ = clip;
  Audio::Mixer().SetClip(voice_, std::move(clip));
}
void AudioSource::SetVolume(float v) {
  // The same limits as in the mixer, so the value kept here equals the one being played.
  volume_ = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
  Audio::Mixer().SetVolume(voice_, volume_);
}
void AudioSource::SetPitch(float p) {
  pitch_ = std::isfinite(p) ? std::clamp(p, AudioMixer::kMinPitch, AudioMixer::kMaxPitch) : 0.f;
  Audio::Mixer().SetPitch(voice_, pitch_);
}
void AudioSource::SetLoop(bool on) {
  loop_ = on;
  Audio::Mixer().SetLoop(voice_, on);
}
void AudioSource::SetMute(bool on) {
  mute_ = on;
  Audio::Mixer().SetMute(voice_, on);
}
void AudioSource::SetCrossFade(float seconds) {
  fade_ = std::isfinite(seconds) ? std::clamp(seconds, 0.f, 10.f) : 0.f;
  Audio::Mixer().SetFade(voice_, fade_);
}
float AudioSource::time() const { return static_cast<float>(Audio::Mixer().Time(voice_)); }
void AudioSource::SetTime(float seconds) { Audio::Mixer().SetTime(voice_, seconds); }
bool AudioSource::isPlaying() const { return Audio::Mixer().IsPlaying(voice_); }
void AudioSource::Play() {
  // Play on a disabled source is ignored, not remembered for later.
  if (!isActiveAndEnabled()) return;
  Audio::Mixer().Play(voice_);
}
void AudioSource::Stop() { Audio::Mixer().Stop(voice_); }
// Stops and rewinds; enabling the source again does not by itself resume the sound here.
void AudioSource::OnDisable() { Audio::Mixer().Stop(voice_); }

}  // namespace Engine
