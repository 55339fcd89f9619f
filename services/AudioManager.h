#pragma once
// All sound of the game: the music by category with a playlist for each, effects on a pool of
// sources, and the three looping driving sounds (motor, boost, flight) that follow the race each
// frame. It follows the sound and music switches of the settings and the game state, and lives
// for the whole process once the start-up has made it from its template.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/context.h"
#include "platform/audio.h"
#include "platform/events.h"
#include "platform/object.h"
#include "ui/util/AudioClipNameID.h"

namespace DH {

// One registered sound of the manager.
class AudioClipExt {
 public:
  Engine::AudioClipPtr Clip;
  AudioClipNameID ClipName = AudioClipNameID::Click_base;
  float Volume = 0.5f;
  float Pitch = 1.f;
  bool CanLoop = false;  // carried; nothing reads it
};

class AudioManager : public Engine::Component {
 public:
  // Music from 10000, effects from 50000 (50026 is not used).
  using ClipNameID = AudioClipNameID;
  enum class OSTClipsCategory : int { Menu = 0, Constructor = 1, InGame = 2, Tournament = 3 };
  enum class SpecialAudioEffect : int { BoostFx = 0, FlightFx = 1, MotorFx = 2 };

  // Every id, in table order, and the names as the code writes them ("Click_base").
  static const std::vector<ClipNameID>& AllClipIds();
  static const char* ClipName(ClipNameID id);
  // The id of a name; false for a name that is no id.
  static bool ClipIdByName(const std::string& name, ClipNameID& id);
  static const char* CategoryName(OSTClipsCategory c);

  // The loot types whose pick-up has its own sound (the others chime as coins).
  static constexpr int LootTypeDropBox = 68;
  static constexpr int LootTypeBattary = 69;

  // --- the template's content (editor values) ---
  Engine::Ref<Engine::AudioSource> ostAudioSource;
  std::vector<AudioClipExt> FXClips;
  std::vector<AudioClipExt> MenuOSTClips, ConstructorOSTClips, GameOSTClips, TournamentOSTClips;
  std::vector<Engine::Ref<Engine::AudioSource>> poolOfFxAudioSources;
  // Seconds over which the music changes from one track to the next when a category change
  // cuts the running track.
  float musicCrossFade = 0.6f;

  // --- live values ---
  OSTClipsCategory activeOSTCategory = OSTClipsCategory::Menu;
  OSTClipsCategory activeOSTCategoryOld = OSTClipsCategory::Menu;
  std::map<OSTClipsCategory, int> indexOfClipInCategory;
  std::map<OSTClipsCategory, std::vector<AudioClipExt>*> listOfClipsPerCategory;
  std::map<SpecialAudioEffect, bool> activeSpecialEffect;
  std::map<SpecialAudioEffect, Engine::Ref<Engine::AudioSource>> specialEffectSource;

  // --- the class-wide operations; each does nothing without a manager ---
  static Engine::Ref<AudioManager>& Instance();
  // Makes the manager from its template when there is none.
  static void InitAudio(const Engine::Template& t);
  // Plays an effect once; not during a faded scene change.
  static void PlayFx(ClipNameID id);
  // Mutes every pooled source that plays the effect's clip.
  static void StopFx(ClipNameID id);
  static bool IsFxActive(ClipNameID id);
  // The pick-up sound of a loot type (68 drop box, 69 battery, any other coins); running
  // copies are muted first.
  static void PlayLootFx(int lootType);
  template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
  static void PlayLootFx(E lootType) {
    PlayLootFx(static_cast<int>(lootType));
  }
  // An impact sound whose volume follows the force; -1 plays at the entry's own volume.
  static void PlayHitFx(ClipNameID id, float force);
  static void PlaySpecialFx(SpecialAudioEffect effect);
  static void StopSpecialFx(SpecialAudioEffect effect);
  // The race-sound mode: entering or leaving it stops every effect.
  static void StartControlFxAudio();
  static void StopControlFxAudio();
  static bool controlFxAudioEnabled();
  // Mutes everything / restores the mutes of the settings (around outside screens).
  static void PauseAudio();
  static void PlayAudio();
  // Lets the flight sound play outside the Christmas event.
  static void PlayAnywayFlightFx(bool on);
  static bool playAnywayFlightFx();

  // What the race tells the audio manager without the audio manager knowing the race, set once
  // at start by the race: the rover's speed in m/s (the motor's pitch follows it) and whether
  // the current mode is the tournament (its races have their own music). Without them the motor
  // keeps its lowest pitch and every race plays the in-game music.
  struct RaceHooks {
    std::function<float()> roverSpeed;
    std::function<bool()> tournamentMode;
  };
  // A second registration is refused with an error line naming both owners.
  static bool SetRaceHooks(const std::string& owner, RaceHooks hooks);

  // For tests and the developer tools.
  OSTClipsCategory ActiveCategory() const { return activeOSTCategory; }
  Engine::AudioSource* MusicSource() const { return ostAudioSource.get(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationQuit() override;

 private:
  // One manager per context.
  struct Live {
    Engine::Ref<AudioManager> instance;
    bool controlFxAudioEnabled = false;
    bool playAnywayFlightFx = false;
    std::set<int> warnedClips;  // ids whose missing clip was reported
  };
  static Live& live() { return Ctx<Live>(); }

  void playTrack(Engine::AudioSource* source, const AudioClipExt* entry, float startTime, bool keepPitch, bool isMusic);
  Engine::AudioSource* getFreeFxSource();
  AudioClipExt* firstEntry(ClipNameID id);
  const AudioClipExt* lastEntry(ClipNameID id);
  bool playableEntry(const AudioClipExt* entry, ClipNameID id);
  void playFx(ClipNameID id);
  void stopFx(ClipNameID id);
  bool isFxActive(ClipNameID id);
  void playHitFx(ClipNameID id, float force);
  void playSpecialFx(SpecialAudioEffect effect);
  void stopSpecialFx(SpecialAudioEffect effect);
  void stopAllFx();
  void pauseAudio();
  void playAudio();
  void playOstClip();
  void motorRoutine();
  void boostRoutine();
  void flightRoutine();
  Engine::AudioSource* drivingSource(SpecialAudioEffect effect, ClipNameID clip, const AudioClipExt*& entry);
  void onGameStateChanged();
  void onSoundSwitch();
  void onMusicSwitch();
  Engine::Routine musicLoop();

  bool mapsFilled_ = false;
  bool musicLoopStarted_ = false;
  Engine::SubscriptionSet subs_;
};

}  // namespace DH
