#include "services/AudioManager.h"

#include <algorithm>
#include <cmath>

#include "core/boot/SceneSwitcher.h"
#include "core/state/CoreData.h"
#include "ui/util/DebugLog.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "ui/presets/Presets.h"
#include "ui/util/DH2Utill.h"

namespace DH {

namespace {

using Clip = AudioManager::ClipNameID;

struct ClipNameEntry {
  Clip id;
  const char* name;
};

#define DH_CLIP(n) ClipNameEntry{Clip::n, #n}
const ClipNameEntry kClipNames[] = {
    DH_CLIP(MenuOST_1),        DH_CLIP(MenuOST_2),         DH_CLIP(MenuOST_3),          DH_CLIP(ConstructorOST_1),
    DH_CLIP(GameOST_1),        DH_CLIP(GameOST_2),         DH_CLIP(GameOST_3),          DH_CLIP(TournamentOST_1),
    DH_CLIP(Click_base),       DH_CLIP(Click_clothes),     DH_CLIP(Click_getpart),      DH_CLIP(Click_putpart),
    DH_CLIP(Click_sold),       DH_CLIP(Loot_battary),      DH_CLIP(Loot_checkpoint),    DH_CLIP(Loot_coins),
    DH_CLIP(Loot_dropbox),     DH_CLIP(Loot_newrecord),    DH_CLIP(Part_boost),         DH_CLIP(Part_crash),
    DH_CLIP(Part_energylow),   DH_CLIP(Part_explosion),    DH_CLIP(Part_hithead),       DH_CLIP(Part_metallbox),
    DH_CLIP(Part_motorA),      DH_CLIP(Part_motorB),       DH_CLIP(Part_motorC),        DH_CLIP(Part_otherHitGround),
    DH_CLIP(Part_otherHitPart), DH_CLIP(Part_sleightBell), DH_CLIP(Part_smithersHit),   DH_CLIP(Part_wheelgroundHit),
    DH_CLIP(UI_LevelEndFail),  DH_CLIP(UI_LevelEndFinish), DH_CLIP(Part_energylowlong),
    DH_CLIP(UI_RouletteSpin),
};
#undef DH_CLIP

const char* kCategoryNames[] = {"Menu", "Constructor", "InGame", "Tournament"};
constexpr AudioManager::OSTClipsCategory kCategories[] = {
    AudioManager::OSTClipsCategory::Menu, AudioManager::OSTClipsCategory::Constructor,
    AudioManager::OSTClipsCategory::InGame, AudioManager::OSTClipsCategory::Tournament};

// The driving sounds loop by restarting this close to their end.
constexpr float kMotorRestartBeforeEnd = 0.005f;
constexpr float kBoostRestartBeforeEnd = 0.5f;
constexpr float kBoostFirstStart = 0.1f;
constexpr float kBoostLoopStart = 2.3f;
constexpr float kFlightRestartBeforeEnd = 0.755f;
// A new pooled source cuts in after this much fade, so a restart never clicks.
constexpr float kFxDeclick = 0.004f;

bool SoundOn() { return CoreDataOptions::soundEffectActive(); }
bool MusicOn() { return CoreDataOptions::soundMusicActive(); }

// Kept for the process: the program's composition, the same for every game context.
Engine::Registry<int, AudioManager::RaceHooks>& RaceHookTable() {
  static Engine::Registry<int, AudioManager::RaceHooks> table("audio race hooks");
  return table;
}
const AudioManager::RaceHooks* raceHooks() { return RaceHookTable().Find(0); }

}  // namespace

bool AudioManager::SetRaceHooks(const std::string& owner, RaceHooks hooks) {
  return RaceHookTable().Add(0, owner, std::move(hooks));
}

// ---------------------------------------------------------------------------------------------
const std::vector<AudioManager::ClipNameID>& AudioManager::AllClipIds() {
  static const std::vector<ClipNameID> ids = [] {
    std::vector<ClipNameID> v;
    for (const auto& e : kClipNames) v.push_back(e.id);
    return v;
  }();
  return ids;
}

const char* AudioManager::ClipName(ClipNameID id) {
  for (const auto& e : kClipNames)
    if (e.id == id) return e.name;
  return "unknown";
}

bool AudioManager::ClipIdByName(const std::string& name, ClipNameID& id) {
  for (const auto& e : kClipNames)
    if (name == e.name) {
      id = e.id;
      return true;
    }
  return false;
}

const char* AudioManager::CategoryName(OSTClipsCategory c) {
  const int i = static_cast<int>(c);
  return i >= 0 && i < 4 ? kCategoryNames[i] : "unknown";
}

Engine::Ref<AudioManager>& AudioManager::Instance() { return live().instance; }

void AudioManager::InitAudio(const Engine::Template& t) {
  if (Instance() || !t) return;
  Engine::GameObject* go = Engine::Instantiate(t);
  if (!go) return;
  Engine::DontDestroyOnLoad(go);
  if (!Instance()) {
    if (auto* m = go->GetComponent<AudioManager>()) Instance() = Engine::Ref(m);
  }
}

void AudioManager::PlayFx(ClipNameID id) {
  if (SceneSwitcher::CrossFadeActive()) return;
  if (auto* m = Instance().get()) m->playFx(id);
}

void AudioManager::StopFx(ClipNameID id) {
  if (auto* m = Instance().get()) m->stopFx(id);
}

bool AudioManager::IsFxActive(ClipNameID id) {
  auto* m = Instance().get();
  return m && m->isFxActive(id);
}

void AudioManager::PlayLootFx(int lootType) {
  auto* m = Instance().get();
  if (!m || SceneSwitcher::CrossFadeActive()) return;
  const ClipNameID id = lootType == LootTypeBattary   ? ClipNameID::Loot_battary
                        : lootType == LootTypeDropBox ? ClipNameID::Loot_dropbox
                                                      : ClipNameID::Loot_coins;
  m->stopFx(id);
  m->playFx(id);
}

void AudioManager::PlayHitFx(ClipNameID id, float force) {
  if (SceneSwitcher::CrossFadeActive()) return;
  if (auto* m = Instance().get()) m->playHitFx(id, force);
}

void AudioManager::PlaySpecialFx(SpecialAudioEffect effect) {
  if (auto* m = Instance().get()) m->playSpecialFx(effect);
}

void AudioManager::StopSpecialFx(SpecialAudioEffect effect) {
  if (auto* m = Instance().get()) m->stopSpecialFx(effect);
}

void AudioManager::StartControlFxAudio() {
  auto* m = Instance().get();
  if (!m || live().controlFxAudioEnabled) return;
  live().controlFxAudioEnabled = true;
  m->stopAllFx();
}

void AudioManager::StopControlFxAudio() {
  auto* m = Instance().get();
  if (!m || !live().controlFxAudioEnabled) return;
  live().controlFxAudioEnabled = false;
  m->stopAllFx();
}

bool AudioManager::controlFxAudioEnabled() { return live().controlFxAudioEnabled; }

void AudioManager::PauseAudio() {
  if (auto* m = Instance().get()) m->pauseAudio();
}

void AudioManager::PlayAudio() {
  if (auto* m = Instance().get()) m->playAudio();
}

void AudioManager::PlayAnywayFlightFx(bool on) { live().playAnywayFlightFx = on; }
bool AudioManager::playAnywayFlightFx() { return live().playAnywayFlightFx; }

// ---------------------------------------------------------------------------------------------
void AudioManager::Awake() {
  // One manager lives for the whole game; a second copy removes itself.
  if (Instance() && Instance().get() != this) {
    Engine::Destroy(&gameObject());
    return;
  }
  Instance() = Engine::Ref(this);
}

void AudioManager::OnDestroy() {
  if (Instance().get() == this) Instance().reset();
}

void AudioManager::OnEnable() {
  if (Instance().get() != this) return;
  if (!mapsFilled_) {
    mapsFilled_ = true;
    listOfClipsPerCategory[OSTClipsCategory::Menu] = &MenuOSTClips;
    listOfClipsPerCategory[OSTClipsCategory::Constructor] = &ConstructorOSTClips;
    listOfClipsPerCategory[OSTClipsCategory::InGame] = &GameOSTClips;
    listOfClipsPerCategory[OSTClipsCategory::Tournament] = &TournamentOSTClips;
    for (auto c : kCategories) indexOfClipInCategory[c] = 0;
    // The tournament keeps its order; the others start somewhere new each run.
    ListExtensions::Shuffle(MenuOSTClips);
    ListExtensions::Shuffle(GameOSTClips);
    ListExtensions::Shuffle(ConstructorOSTClips);
    // Tracks take a moment to make: with a sound device they are made in the background.
    for (auto* list : {&MenuOSTClips, &ConstructorOSTClips, &GameOSTClips, &TournamentOSTClips})
      for (const auto& e : *list) Engine::Audio::Preload(e.Clip);
  }
  subs_ += CoreDataOptions::soundEffectActiveCacheWasChanged().Subscribe([this] { onSoundSwitch(); });
  subs_ += CoreDataOptions::soundMusicActiveWasChanged().Subscribe([this] { onMusicSwitch(); });
  subs_ += CoreData::GameStateChanged().Subscribe([this] { onGameStateChanged(); });
  if (!gameObject().transform().parent()) Engine::DontDestroyOnLoad(&gameObject());
  if (auto* music = ostAudioSource.get()) music->SetCrossFade(musicCrossFade);
  playAudio();
  playOstClip();
}

void AudioManager::Start() {
  if (musicLoopStarted_ || Instance().get() != this) return;
  musicLoopStarted_ = true;
  StartCoroutine(musicLoop());
}

Engine::Routine AudioManager::musicLoop() {
  for (;;) {
    playOstClip();
    co_await Engine::WaitForSeconds{0.5f};
  }
}

void AudioManager::OnDisable() {
  pauseAudio();
  subs_.clear();
  // The music steps stop with the manager and start again with its next frame.
  StopAllCoroutines();
  musicLoopStarted_ = false;
}

void AudioManager::OnApplicationPause(bool paused) {
  if (paused) pauseAudio();
  else playAudio();
}

void AudioManager::OnApplicationFocus(bool focused) {
  if (focused) playAudio();
  else pauseAudio();
}

void AudioManager::OnApplicationQuit() { pauseAudio(); }

void AudioManager::Update() {
  if (Instance().get() != this) return;
  if (!musicLoopStarted_) Start();
  motorRoutine();
  boostRoutine();
  flightRoutine();
}

// ---------------------------------------------------------------------------------------------
void AudioManager::playTrack(Engine::AudioSource* source, const AudioClipExt* entry, float startTime, bool keepPitch,
                             bool isMusic) {
  if (!entry || !source) return;
  if (!keepPitch) source->SetPitch(std::clamp(entry->Pitch, -3.f, 3.f));
  source->SetClip(entry->Clip);
  source->SetVolume(std::clamp(entry->Volume, 0.f, 1.f));
  const float length = entry->Clip ? entry->Clip->length() : 0.f;
  source->SetTime(startTime > length ? 0.f : startTime);
  source->SetLoop(false);
  source->SetMute(isMusic ? !MusicOn() : !SoundOn());
  source->Play();
}

Engine::AudioSource* AudioManager::getFreeFxSource() {
  for (auto& ref : poolOfFxAudioSources) {
    Engine::AudioSource* s = ref.get();
    if (!s || s->isPlaying() || !s->gameObject().CompareTag(TagPresets::SoundFree)) continue;
    s->SetPitch(1);
    s->SetVolume(1);
    s->SetTime(0);
    s->SetMute(!SoundOn());
    return s;
  }
  Engine::GameObject* go = Engine::CreateGameObject("FxAudioSource", &transform());
  go->SetTag(TagPresets::SoundFree);
  auto* s = go->AddComponent<Engine::AudioSource>();
  s->SetCrossFade(kFxDeclick);
  poolOfFxAudioSources.push_back(Engine::Ref(s));
  return s;
}

AudioClipExt* AudioManager::firstEntry(ClipNameID id) {
  for (auto& e : FXClips)
    if (e.ClipName == id) return &e;
  return nullptr;
}

const AudioClipExt* AudioManager::lastEntry(ClipNameID id) {
  const AudioClipExt* found = nullptr;
  for (const auto& e : FXClips)
    if (e.ClipName == id) found = &e;
  return found;
}

// An effect without a sound plays nothing; the content's gap is reported once per id.
bool AudioManager::playableEntry(const AudioClipExt* entry, ClipNameID id) {
  if (entry && entry->Clip && entry->Clip->samples() > 0) return true;
  if (live().warnedClips.insert(static_cast<int>(id)).second)
    Engine::Log::Warning(std::string("AudioManager.PlayFx : no sound for the effect ") + ClipName(id) + " (" +
                         std::to_string(static_cast<int>(id)) + "); it plays nothing");
  return false;
}

void AudioManager::playFx(ClipNameID id) {
  Engine::AudioSource* source = getFreeFxSource();
  const AudioClipExt* entry = firstEntry(id);
  if (!playableEntry(entry, id)) return;
  playTrack(source, entry, 0, false, false);
}

void AudioManager::stopFx(ClipNameID id) {
  const AudioClipExt* entry = firstEntry(id);
  if (!entry || !entry->Clip) return;
  for (auto& ref : poolOfFxAudioSources) {
    Engine::AudioSource* s = ref.get();
    if (s && s->isPlaying() && s->clip() && s->clip()->name() == entry->Clip->name()) s->SetMute(true);
  }
}

bool AudioManager::isFxActive(ClipNameID id) {
  for (const auto& e : FXClips) {
    if (e.ClipName != id || !e.Clip) continue;
    for (auto& ref : poolOfFxAudioSources) {
      Engine::AudioSource* s = ref.get();
      if (s && s->isPlaying() && s->clip() && s->clip()->name() == e.Clip->name()) return true;
    }
  }
  return false;
}

void AudioManager::playHitFx(ClipNameID id, float force) {
  Engine::AudioSource* source = getFreeFxSource();
  AudioClipExt* entry = firstEntry(id);
  if (!playableEntry(entry, id)) return;
  if (force == -1.f) {
    playTrack(source, entry, 0, false, false);
    return;
  }
  if (!(force >= 10.f)) return;  // below 10 (or not a number): too soft to be heard
  const float saved = entry->Volume;
  entry->Volume = std::max(0.2f, (force - 10.f) / 10.f * (saved - 0.2f));
  playTrack(source, entry, 0, false, false);
  entry->Volume = saved;
}

void AudioManager::playSpecialFx(SpecialAudioEffect effect) {
  auto it = activeSpecialEffect.find(effect);
  if (it != activeSpecialEffect.end() && it->second) return;
  activeSpecialEffect[effect] = true;
  Engine::AudioSource* s = getFreeFxSource();
  s->gameObject().SetTag(TagPresets::SoundActive);
  specialEffectSource[effect] = Engine::Ref(s);
}

void AudioManager::stopSpecialFx(SpecialAudioEffect effect) {
  activeSpecialEffect[effect] = false;
  auto it = specialEffectSource.find(effect);
  if (it == specialEffectSource.end()) return;
  if (Engine::AudioSource* s = it->second.get()) {
    s->SetMute(true);
    s->Stop();
    s->gameObject().SetTag(TagPresets::SoundFree);
  }
  specialEffectSource.erase(it);
}

void AudioManager::stopAllFx() {
  for (auto& ref : poolOfFxAudioSources) {
    if (Engine::AudioSource* s = ref.get()) {
      s->Stop();
      s->gameObject().SetTag(TagPresets::SoundFree);
    }
  }
  activeSpecialEffect.clear();
  specialEffectSource.clear();
}

void AudioManager::pauseAudio() {
  for (auto& ref : poolOfFxAudioSources) {
    if (Engine::AudioSource* s = ref.get()) {
      s->SetMute(true);
      s->SetPitch(1);
    }
  }
  if (auto* music = ostAudioSource.get()) {
    music->SetMute(true);
    music->SetPitch(1);
  }
}

void AudioManager::playAudio() {
  for (auto& ref : poolOfFxAudioSources) {
    if (Engine::AudioSource* s = ref.get()) {
      s->SetMute(!SoundOn());
      s->SetPitch(1);
    }
  }
  if (auto* music = ostAudioSource.get()) {
    music->SetMute(!MusicOn());
    music->SetPitch(1);
  }
}

void AudioManager::onSoundSwitch() {
  for (auto& ref : poolOfFxAudioSources) {
    if (Engine::AudioSource* s = ref.get()) {
      s->SetMute(!SoundOn());
      s->SetPitch(1);
    }
  }
}

void AudioManager::onMusicSwitch() {
  if (auto* music = ostAudioSource.get()) {
    music->SetMute(!MusicOn());
    music->SetPitch(1);
  }
}

// ---------------------------------------------------------------------------------------------
void AudioManager::playOstClip() {
  auto index = indexOfClipInCategory.find(activeOSTCategory);
  if (index == indexOfClipInCategory.end()) {
    Engine::Log::Warning(std::string("AudioManager.playOstClip : category ") + CategoryName(activeOSTCategory) +
                         " not registered.");
    return;
  }
  auto list = listOfClipsPerCategory.find(activeOSTCategory);
  // An empty playlist counts as none, so it never indexes past its end.
  if (list == listOfClipsPerCategory.end() || !list->second || list->second->empty()) {
    Engine::Log::Warning(std::string("AudioManager.playOstClip : category clips ") + CategoryName(activeOSTCategory) +
                         " not added.");
    return;
  }
  Engine::AudioSource* music = ostAudioSource.get();
  if (!music) return;
  if (activeOSTCategory != activeOSTCategoryOld && !music->mute()) {
    music->Stop();
    activeOSTCategoryOld = activeOSTCategory;
  }
  if (music->mute() || music->isPlaying()) return;
  std::vector<AudioClipExt>& playlist = *list->second;
  int& i = index->second;
  if (i < 0 || i >= static_cast<int>(playlist.size())) i = 0;
  playTrack(music, &playlist[i], 0, false, true);
  i = (i + 1) % static_cast<int>(playlist.size());
}

void AudioManager::onGameStateChanged() {
  using S = CoreData::GameState;
  switch (CoreData::gameState()) {
    case S::mainMenu:
    case S::startLoadingMenu:
      activeOSTCategory = OSTClipsCategory::Menu;
      break;
    case S::carBuild:
    case S::roverBuilderMenu:
      activeOSTCategory = OSTClipsCategory::Constructor;
      break;
    case S::startGame: {
      const RaceHooks* race = raceHooks();
      const bool tournament = race && race->tournamentMode && race->tournamentMode();
      activeOSTCategory = tournament ? OSTClipsCategory::Tournament : OSTClipsCategory::InGame;
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// The reserved source of a driving sound, when it may sound this frame; `entry` is its clip.
Engine::AudioSource* AudioManager::drivingSource(SpecialAudioEffect effect, ClipNameID clip,
                                                 const AudioClipExt*& entry) {
  auto on = activeSpecialEffect.find(effect);
  if (on == activeSpecialEffect.end() || !on->second) return nullptr;
  auto src = specialEffectSource.find(effect);
  if (src == specialEffectSource.end()) return nullptr;
  Engine::AudioSource* s = src->second.get();
  if (!s || CoreData::gameState() != CoreData::GameState::gameRuning) return nullptr;
  entry = lastEntry(clip);
  if (s->mute()) return nullptr;
  if (!playableEntry(entry, clip)) return nullptr;
  return s;
}

void AudioManager::motorRoutine() {
  const AudioClipExt* entry = nullptr;
  Engine::AudioSource* s = drivingSource(SpecialAudioEffect::MotorFx, ClipNameID::Part_motorB, entry);
  if (!s) return;
  const RaceHooks* race = raceHooks();
  const float speed = race && race->roverSpeed ? race->roverSpeed() : 0.f;
  s->SetPitch(std::fabs(speed) / 10.f);
  if (!s->isPlaying() || s->time() >= entry->Clip->length() - kMotorRestartBeforeEnd) playTrack(s, entry, 0, false, false);
}

void AudioManager::boostRoutine() {
  const AudioClipExt* entry = nullptr;
  Engine::AudioSource* s = drivingSource(SpecialAudioEffect::BoostFx, ClipNameID::Part_boost, entry);
  if (!s) return;
  if (!s->isPlaying()) playTrack(s, entry, kBoostFirstStart, false, false);
  else if (s->time() >= entry->Clip->length() - kBoostRestartBeforeEnd) playTrack(s, entry, kBoostLoopStart, false, false);
}

void AudioManager::flightRoutine() {
  if (!CoreData::EventActive("Xmas2015") && !live().playAnywayFlightFx) return;
  const AudioClipExt* entry = nullptr;
  Engine::AudioSource* s = drivingSource(SpecialAudioEffect::FlightFx, ClipNameID::Part_sleightBell, entry);
  if (!s) return;
  if (!s->isPlaying() || s->time() >= entry->Clip->length() - kFlightRestartBeforeEnd) playTrack(s, entry, 0, false, false);
}

}  // namespace DH
