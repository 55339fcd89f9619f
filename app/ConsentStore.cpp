/*
 * Lets the settings live in memory until consent is given, then writes them out in one go.
 * OpenStoredSettings hands Hold and Commit to ConsentGate as callbacks. Hold moves an open
 * settings file's values into an in-memory store, and Commit moves the held values back into the
 * file. Both work on the one Held record from Store(), and a Commit without a Hold before it does
 * nothing. EndStoredSettings comes last and clears what a run without consent left over.
 */
#include "app/ConsentStore.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "core/boot/ConsentGate.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/prefs.h"

namespace DH::App {

namespace {

struct Held {
  bool holding = false;
  std::string path;       // the settings file the held values go to
  std::string deviceDir;  // the identifier's own folder while held; "" when the data folder has one
};
// One record for the whole process, so the gate's callbacks and the two public functions see the
// same hold.
Held& Store() {
  static Held h;
  return h;
}

struct Value {
  std::string key;
  Engine::PrefsType type = Engine::PrefsType::None;
  std::int32_t i = 0;
  float f = 0;
  std::string s;
};

// Copies the values out of whichever store is open, so it has to run before the store is switched.
// A key of type None is skipped: the `continue` goes on to the next key, past the push_back.
std::vector<Value> Snapshot() {
  std::vector<Value> all;
  for (const std::string& key : Engine::Prefs::Keys()) {
    Value v{key, Engine::Prefs::TypeOf(key), {}, {}, {}};
    switch (v.type) {
      case Engine::PrefsType::Int: v.i = Engine::Prefs::GetInt(key); break;
      case Engine::PrefsType::Float: v.f = Engine::Prefs::GetFloat(key); break;
      case Engine::PrefsType::String: v.s = Engine::Prefs::GetString(key); break;
      case Engine::PrefsType::None: continue;
    }
    all.push_back(std::move(v));
  }
  return all;
}

void Restore(const std::vector<Value>& all) {
  for (const Value& v : all) {
    switch (v.type) {
      case Engine::PrefsType::Int: Engine::Prefs::SetInt(v.key, v.i); break;
      case Engine::PrefsType::Float: Engine::Prefs::SetFloat(v.key, v.f); break;
      case Engine::PrefsType::String: Engine::Prefs::SetString(v.key, v.s); break;
      case Engine::PrefsType::None: break;
    }
  }
}

// A failed removal is ignored. Clearing the path makes a second call do nothing.
void RemoveDeviceDir(Held& h) {
  if (h.deviceDir.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(h.deviceDir, ec);
  h.deviceDir.clear();
}

void Hold() {
  Held& h = Store();
  if (h.holding) return;
  if (Engine::Prefs::IsOpen()) {
    // What was stored before (a withdrawal) reaches the file; from here on nothing does.
    h.path = Engine::Prefs::Path();
    Engine::Prefs::Save();
    // Taken while the file is still the open store; after OpenInMemory the reads would go to the
    // new one.
    const std::vector<Value> values = Snapshot();
    Engine::Prefs::OpenInMemory();
    Restore(values);
  } else if (h.path.empty()) {
    h.path = Engine::Prefs::DefaultPath();
  }
  h.holding = true;
  // A device that has no identifier yet gets one for this run in a folder of its own.
  std::error_code ec;
  const std::filesystem::path id = std::filesystem::path(Engine::Paths::ResolveDataDir()) / Engine::Device::kIdentifierFile;
  // A folder is made only when the data folder has no identifier and an earlier hold has not made
  // one already.
  if (!std::filesystem::exists(id, ec) && h.deviceDir.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "dunehopper-consent-XXXXXX").string();
    // mkdtemp replaces the X's in place, so `pattern` then holds the real folder name. If it
    // fails, deviceDir stays empty and the identifier folder is left as it was.
    if (::mkdtemp(pattern.data())) {
      h.deviceDir = pattern;
      Engine::Device::SetIdentifierFolder(h.deviceDir);
    }
  }
  Engine::Log::Debug("ConsentStore.Hold : the stored settings stay in memory until the consent");
}

void Commit() {
  Held& h = Store();
  if (!h.holding) return;
  h.holding = false;
  const std::vector<Value> values = Snapshot();
  Engine::Prefs::Open(h.path);
  // The held values replace the file's whole content, so a key deleted during the hold does not
  // come back from the old file.
  Engine::Prefs::DeleteAll();
  Restore(values);
  if (!h.deviceDir.empty()) {
    // The identifier made meanwhile becomes the device's.
    std::error_code ec;
    const std::filesystem::path from = std::filesystem::path(h.deviceDir) / Engine::Device::kIdentifierFile;
    const std::filesystem::path to = std::filesystem::path(Engine::Paths::DataDir()) / Engine::Device::kIdentifierFile;
    // An identifier already in the data folder wins; the temporary one is copied only where there
    // is none.
    if (std::filesystem::exists(from, ec) && !std::filesystem::exists(to, ec))
      std::filesystem::copy_file(from, to, ec);
    if (ec) Engine::Log::Warning("ConsentStore.Commit : the device identifier could not be kept (" + ec.message() + ")");
    Engine::Device::SetIdentifierFolder("");
    RemoveDeviceDir(h);
    Engine::Device::UniqueIdentifier();  // its copy in the settings file
  }
  Engine::Prefs::Save();
  Engine::Log::Debug("ConsentStore.Commit : the stored settings are written to " + h.path);
}

}  // namespace

void OpenStoredSettings(bool acceptedBefore) {
  if (acceptedBefore) {
    ConsentGate::Disable();
    Engine::Prefs::Open(Engine::Prefs::DefaultPath());
    return;
  }
  ConsentGate::Enable({Hold, Commit});
  // Starts each run without a path or folder from an earlier one, as Hold reuses both when they
  // are set.
  Store() = Held{};
  // A first start makes no settings file before the consent.
  std::error_code ec;
  if (std::filesystem::exists(Engine::Prefs::DefaultPath(), ec)) Engine::Prefs::Open(Engine::Prefs::DefaultPath());
  if (ConsentGate::Needed()) ConsentGate::Hold();
}

void EndStoredSettings() {
  // Still holding here means Commit never ran, so the values in memory are dropped without a save.
  Held& h = Store();
  if (h.holding) Engine::Log::Info("dunehopper : the privacy policy was not accepted; nothing of this run is stored");
  RemoveDeviceDir(h);
  h.holding = false;
}

}  // namespace DH::App
