/*
 * Builds the audio manager's object by code and fills it from a JSON table. The template's
 * callback makes the object with its child music source, then Fill parses the table, fetches the
 * synthesizer and turns each list into clips through ReadList and ReadEntry. A table that cannot
 * be read or parsed leaves the manager as it was constructed, while an entry without a known clip
 * name costs only itself.
 */
#include "content/audio/AudioContent.h"

#include <nlohmann/json.hpp>

#include "platform/audio_synth.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "services/AudioManager.h"

namespace DH::Content {

namespace {

constexpr const char* kTable = "Audio/AudioManager";

// One entry of the table; an entry whose name is no sound id, or whose sound the synthesizer
// table lacks, is reported and left out (the manager then warns once when it is asked to play).
bool ReadEntry(const nlohmann::json& j, Engine::AudioSynth* synth, AudioClipExt& out) {
  if (!j.is_object() || !j.contains("clip") || !j["clip"].is_string()) {
    Engine::Log::Error(std::string("AudioContent : an entry of ") + kTable + " has no clip name");
    return false;
  }
  const std::string name = j["clip"].get<std::string>();
  if (!AudioManager::ClipIdByName(name, out.ClipName)) {
    Engine::Log::Error(std::string("AudioContent : ") + kTable + " names the unknown sound id " + name);
    return false;
  }
  // The sound defaults to the clip's own name; a "sound" key lets several ids share one
  // synthesized sound.
  const std::string sound = j.value("sound", name);
  out.Clip = synth ? synth->Clip(sound) : nullptr;
  if (!out.Clip) Engine::Log::Error(std::string("AudioContent : the sound table has no sound ") + sound);
  // Falls back when the key is missing and also when its value is no number, where value() would
  // throw: "volume": "loud" gives 0.5.
  auto number = [&](const char* key, float fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<float>() : fallback;
  };
  out.Volume = number("volume", 0.5f);
  out.Pitch = number("pitch", 1.f);
  out.CanLoop = j.value("loop", false);
  return true;
}

// Keeps the table's order among the entries that pass; anything but an array gives an empty list.
std::vector<AudioClipExt> ReadList(const nlohmann::json& list, Engine::AudioSynth* synth) {
  std::vector<AudioClipExt> out;
  if (!list.is_array()) return out;
  for (const auto& j : list) {
    AudioClipExt e;
    if (ReadEntry(j, synth, e)) out.push_back(std::move(e));
  }
  return out;
}

// A missing "music_cross_fade", "fx" or "playlists" leaves its fields untouched, but once
// "playlists" is an object, a playlist missing from it becomes empty.
void Fill(AudioManager& m) {
  auto text = Engine::Resources::LoadText(kTable);
  if (!text) {
    Engine::Log::Error(std::string("AudioContent : the table ") + kTable + " could not be read; the game has no sound");
    return;
  }
  // With exceptions turned off, bad JSON comes back as a discarded value, which the next line
  // tests.
  auto doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Engine::Log::Error(std::string("AudioContent : the table ") + kTable + " is no JSON object; the game has no sound");
    return;
  }
  auto synth = Engine::AudioSynth::Shared(doc.value("sounds", std::string("Audio/clips")));
  if (auto it = doc.find("music_cross_fade"); it != doc.end() && it->is_number()) m.musicCrossFade = it->get<float>();
  if (auto it = doc.find("fx"); it != doc.end()) m.FXClips = ReadList(*it, synth.get());
  if (auto lists = doc.find("playlists"); lists != doc.end() && lists->is_object()) {
    m.MenuOSTClips = ReadList(lists->value("Menu", nlohmann::json::array()), synth.get());
    m.ConstructorOSTClips = ReadList(lists->value("Constructor", nlohmann::json::array()), synth.get());
    m.GameOSTClips = ReadList(lists->value("InGame", nlohmann::json::array()), synth.get());
    m.TournamentOSTClips = ReadList(lists->value("Tournament", nlohmann::json::array()), synth.get());
  }
}

}  // namespace

Engine::Template AudioManagerTemplate() {
  return Engine::Template{"AudioManager", [] {
                            Engine::GameObject* go = Engine::CreateGameObject("AudioManager");
                            Engine::GameObject* music = Engine::CreateGameObject("OSTAudioSource", &go->transform());
                            auto* source = music->AddComponent<Engine::AudioSource>();
                            auto* m = go->AddComponent<AudioManager>();
                            m->ostAudioSource = Engine::Ref(source);
                            Fill(*m);
                            return go;
                          }};
}

}  // namespace DH::Content
