#pragma once
// Sound output: clips, a mixer of our own (per-voice volume, pitch by resampling, loop, mute,
// seek, cross-fade), the audio sources that scene objects carry, and the output back ends.
//
// The mixer renders on the output's thread (the SDL audio callback) and the main thread changes
// its voices; one lock guards the voices, held only for the few microseconds a change or the
// render of one buffer takes. The null output renders by the frame clock instead, so a headless
// run plays the same every time, and it records every start for tests.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/object.h"

namespace Engine {

// One mono sound. Its samples may be made on first use (a synthesized clip), so a table of
// many clips costs nothing until one plays.
class AudioClip {
 public:
  using Generator = std::function<std::vector<float>()>;
  AudioClip(std::string name, int frequency, std::vector<float> samples);
  // A clip of the given length whose samples the generator makes on first use.
  AudioClip(std::string name, int frequency, int sampleCount, Generator generator);

  const std::string& name() const { return name_; }
  int frequency() const { return frequency_; }
  int samples() const { return count_; }
  // Seconds.
  float length() const { return frequency_ > 0 ? static_cast<float>(count_) / frequency_ : 0.f; }
  // Makes the samples if not yet made; safe from any thread.
  void Load() const;
  bool loaded() const { return loaded_.load(std::memory_order_acquire); }
  // The samples (made first when needed); exactly samples() long.
  const std::vector<float>& data() const;

 private:
  std::string name_;
  int frequency_;
  int count_;
  mutable Generator generator_;
  mutable std::vector<float> data_;
  mutable std::once_flag once_;
  mutable std::atomic<bool> loaded_{false};
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Voices summed into interleaved stereo float frames.
class AudioMixer {
 public:
  using VoiceId = int;
  static constexpr float kMinPitch = -3.f;
  static constexpr float kMaxPitch = 3.f;

  explicit AudioMixer(int outputRate = 48000);
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  int OutputRate() const { return rate_; }
  // Only while no voice plays (the output is being reopened).
  void SetOutputRate(int rate);

  VoiceId CreateVoice();
  void DestroyVoice(VoiceId id);

  // Replacing the clip stops the voice.
  void SetClip(VoiceId id, AudioClipPtr clip);
  AudioClipPtr Clip(VoiceId id) const;
  void SetVolume(VoiceId id, float volume);  // clamped to [0, 1]
  void SetPitch(VoiceId id, float pitch);    // clamped to [-3, 3]; 0 is silent
  void SetLoop(VoiceId id, bool loop);
  void SetMute(VoiceId id, bool mute);       // a muted voice goes on playing, unheard
  // Seconds over which a voice that is stopped or restarted while heard fades out, and over
  // which the sound that replaces it fades in (0: a hard cut).
  void SetFade(VoiceId id, float seconds);
  // Plays from the current position (from the end for a negative pitch at position 0). A voice
  // that is already playing starts again from its current position.
  void Play(VoiceId id);
  // Stops and goes back to the start.
  void Stop(VoiceId id);
  // Seconds into the clip; a time outside the clip is clamped into it.
  void SetTime(VoiceId id, double seconds);
  double Time(VoiceId id) const;
  bool IsPlaying(VoiceId id) const;

  // Renders `frames` frames into `out` (2 floats a frame; may be null to only advance) and
  // moves every playing voice on. Returns the largest absolute sample written.
  float Render(float* out, int frames);

  // Called (on the thread that changes the voice) each time a voice starts; the null output
  // records with it.
  struct PlayEvent {
    std::string clip;
    float volume = 0, pitch = 0, time = 0;
    bool mute = false, loop = false;
  };
  void SetPlayObserver(std::function<void(const PlayEvent&)> observer);

  int VoiceCount() const;
  int PlayingCount() const;

 private:
  struct Voice;
  struct Tail;
  Voice* Get(VoiceId id);
  const Voice* Get(VoiceId id) const;
  void StartTail(Voice& v);
  static void RenderVoice(Voice& v, float* out, int frames, double clipStep);

  int rate_;
  mutable std::mutex lock_;
  std::vector<std::unique_ptr<Voice>> voices_;
  std::vector<VoiceId> free_;
  std::function<void(const PlayEvent&)> observer_;
};

enum class AudioBackend { Null, Sdl };

struct AudioPlayRecord {
  std::string clip;
  float volume = 0, pitch = 0, time = 0;
  bool mute = false, loop = false;
  std::int64_t frame = 0;  // the engine frame it started in
};

// The sound output of the process.
class Audio {
 public:
  // Opens the output. Sdl opens the default device through SDL audio and falls back to the null
  // output, with one warning, when that fails. Returns the output that is open.
  static AudioBackend Open(AudioBackend backend, int rate = 48000, int bufferFrames = 512);
  // Stops the device (if any) and goes back to the null output.
  static void Close();
  static AudioBackend Backend();
  static AudioMixer& Mixer();

  // The null output renders by the frame clock: each frame moves the voices on by that frame's
  // real time. It keeps what started since the last clear.
  static const std::vector<AudioPlayRecord>& Played();
  static void ClearPlayed();
  // The loudest sample of the output's last buffer (null output: of the last frame).
  static float LastPeak();
  // With a device open, makes the clip's samples on a background thread, so its first play
  // does not stall a frame; otherwise (headless runs, tests) a clip is made when it first plays.
  static void Preload(AudioClipPtr clip);
  // Receives each rendered buffer (2 floats a frame) on the output's thread; tests compare
  // samples with it.
  static void SetCaptureTap(std::function<void(const float* frames, int count)> tap);
};

// A scene object's sound: one voice of the mixer with the usual controls.
class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  const AudioClipPtr& clip() const { return clip_; }
  void SetClip(AudioClipPtr clip);
  float volume() const { return volume_; }
  void SetVolume(float v);
  float pitch() const { return pitch_; }
  void SetPitch(float p);
  bool loop() const { return loop_; }
  void SetLoop(bool on);
  bool mute() const { return mute_; }
  void SetMute(bool on);
  float crossFade() const { return fade_; }
  void SetCrossFade(float seconds);
  // Seconds into the clip.
  float time() const;
  void SetTime(float seconds);
  bool isPlaying() const;
  void Play();
  void Stop();

 protected:
  void OnDisable() override;

 private:
  AudioMixer::VoiceId voice_;
  AudioClipPtr clip_;
  float volume_ = 1, pitch_ = 1, fade_ = 0;
  bool loop_ = false, mute_ = false;
};

}  // namespace Engine
