/*
 * Seals single settings with AES-256-GCM and keeps them in the ordinary settings store as prefixed
 * Base64 text. Writing and reading both ask one function for the key, which caches it in state
 * shared by the whole process and follows whichever settings file is open. Only writing may create
 * a key; reading works with the key that exists or fails. Failed writes log an error each time,
 * while failed reads warn once per setting and reason.
 */
#include "platform/protected_prefs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <set>
#include <vector>

#include "platform/log.h"
#include "platform/paths.h"
#include "platform/prefs.h"

namespace Engine {

namespace {

constexpr const char* kPrefix = "sealed1:";
// 12 bytes is GCM's default nonce length, so no call sets it. A 5-byte value is sealed as 12 + 5 +
// 16 = 33 bytes, which is 44 Base64 characters, or 52 with the prefix.
constexpr std::size_t kKeyBytes = 32, kNonceBytes = 12, kTagBytes = 16;
using SealKey = std::array<unsigned char, kKeyBytes>;

// The key of the settings file in use (or of the store in memory), read or made once.
struct SealKeyState {
  std::string settingsPath;  // the store the key below belongs to
  // True only while `key` is usable for `settingsPath`; a failed read or write of the key file
  // leaves it false.
  bool have = false;
  SealKey key{};
  bool memoryKeyMade = false;
  // Held apart from `key`, so opening a settings file does not overwrite it.
  SealKey memoryKey{};
  std::set<std::string> reported;  // "<setting>|<reason>" already written to the log
};
SealKeyState& SealKeys() {
  // Never deleted, so it stays usable while other statics are being destroyed.
  static SealKeyState* s = new SealKeyState();
  return *s;
}

void ReportOnce(std::string_view setting, const std::string& reason) {
  std::string tag = std::string(setting) + "|" + reason;
  // The insert fails for a pair already seen, which silences repeats; the same setting failing for
  // another reason still gets its line.
  if (!SealKeys().reported.insert(tag).second) return;
  Log::Warning("ProtectedPrefs : the protected setting " + std::string(setting) + " " + reason);
}

std::string Base64(const unsigned char* data, std::size_t n) {
  // Four characters for every three bytes begun: 28 bytes need 4 * (30 / 3) = 40. The zero byte
  // that EVP_EncodeBlock appends lands on the string's own terminator.
  std::string out(4 * ((n + 2) / 3), '\0');
  const int len = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(n));
  out.resize(len > 0 ? static_cast<std::size_t>(len) : 0);
  return out;
}

std::optional<std::vector<unsigned char>> Unbase64(std::string_view text) {
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  std::vector<unsigned char> out(text.size() / 4 * 3);
  const int len = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                  static_cast<int>(text.size()));
  if (len < 0) return std::nullopt;
  std::size_t n = static_cast<std::size_t>(len);
  // EVP_DecodeBlock counts the padding as bytes.
  if (text.size() >= 1 && text[text.size() - 1] == '=') --n;
  // "QQ==" decodes to a count of 3; its two padding signs bring that down to the 1 real byte.
  if (text.size() >= 2 && text[text.size() - 2] == '=') --n;
  out.resize(n);
  return out;
}

bool ReadKeyFile(const std::string& path, SealKey& key, std::string& why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // CurrentKey compares against the word "missing": it is the one failure after which a new key
    // may be made, so the two places must change together.
    why = errno == ENOENT ? "missing" : std::strerror(errno);
    return false;
  }
  // One byte more than a key, so that a file that is too long shows: 33 bytes read is not 32, and
  // counts as damaged.
  unsigned char buf[kKeyBytes + 1];
  std::size_t got = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buf + got, sizeof buf - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
    if (got == sizeof buf) break;
  }
  ::close(fd);
  if (got != kKeyBytes) {
    why = "damaged";
    return false;
  }
  std::memcpy(key.data(), buf, kKeyBytes);
  return true;
}

// A new key in a new file: readable by its owner only, on the disk (with its folder entry)
// before any value sealed with it can be saved.
bool WriteKeyFile(const std::string& path, const SealKey& key, std::string& why) {
  // O_EXCL makes this fail if the file already exists, so an existing key is never overwritten.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  const bool ok = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
  if (!ok) why = std::strerror(errno);
  ::close(fd);
  // A partial file left behind would read as damaged from then on and block the making of a new
  // key.
  if (!ok) {
    ::unlink(path.c_str());
    return false;
  }
  Paths::SyncFolderOf(path);
  return true;
}

// The key of the store in use; made when `create` and there is none yet.
const SealKey* CurrentKey(bool create, std::string& why) {
  SealKeyState& s = SealKeys();
  // A store that is not open and one without a path both use the memory key.
  const std::string path = Prefs::IsOpen() ? Prefs::Path() : std::string();
  if (path.empty()) {
    if (!s.memoryKeyMade) {
      if (!create) {
        why = "has no key in this run";
        return nullptr;
      }
      if (RAND_bytes(s.memoryKey.data(), static_cast<int>(s.memoryKey.size())) != 1) {
        why = "cannot get random bytes";
        return nullptr;
      }
      s.memoryKeyMade = true;
    }
    return &s.memoryKey;
  }
  if (s.have && s.settingsPath == path) return &s.key;
  // Cleared before `key` is touched, because the steps below may fill it and still fail.
  s.have = false;
  s.settingsPath = path;
  const std::string file = ProtectedPrefs::KeyFileFor(path);
  std::string readWhy;
  if (ReadKeyFile(file, s.key, readWhy)) {
    s.have = true;
    return &s.key;
  }
  // A key file that is there but does not read is never replaced: the values sealed with it
  // would be lost for good.
  if (readWhy != "missing" || !create) {
    why = "cannot be opened: its key file " + file + " is " + readWhy;
    return nullptr;
  }
  if (RAND_bytes(s.key.data(), static_cast<int>(s.key.size())) != 1) {
    why = "cannot be stored: no random bytes";
    return nullptr;
  }
  std::string writeWhy;
  if (!WriteKeyFile(file, s.key, writeWhy)) {
    why = "cannot be stored: the key file " + file + " cannot be written (" + writeWhy + ")";
    return nullptr;
  }
  // Set only once the file is written; after a failure the next call starts over with the file.
  s.have = true;
  return &s.key;
}

}  // namespace

std::string ProtectedPrefs::KeyFileFor(const std::string& settingsPath) { return settingsPath + ".key"; }

bool ProtectedPrefs::SetString(std::string_view key, std::string_view value) {
  std::string why;
  const SealKey* k = CurrentKey(true, why);
  if (!k) {
    Log::Error("ProtectedPrefs.SetString : the protected setting " + std::string(key) + " " + why);
    return false;
  }
  unsigned char nonce[kNonceBytes];
  // GCM must not repeat a nonce under one key, so each write draws a new one; the same value
  // sealed twice gives different texts.
  if (RAND_bytes(nonce, sizeof nonce) != 1) {
    Log::Error("ProtectedPrefs.SetString : the protected setting " + std::string(key) + " cannot be sealed");
    return false;
  }
  // Laid out as nonce, ciphertext, tag; GetString cuts it up by the same sizes.
  std::vector<unsigned char> sealed(kNonceBytes + value.size() + kTagBytes);
  std::memcpy(sealed.data(), nonce, kNonceBytes);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0, total = 0;
  // The update without an output buffer feeds in the setting's name, which the tag then covers
  // though it is not stored in the sealed text.
  bool ok = ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, k->data(), nonce) == 1 &&
            EVP_EncryptUpdate(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(key.data()),
                              static_cast<int>(key.size())) == 1 &&
            EVP_EncryptUpdate(ctx, sealed.data() + kNonceBytes, &len,
                              reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size())) == 1;
  total = len;
  ok = ok && EVP_EncryptFinal_ex(ctx, sealed.data() + kNonceBytes + total, &len) == 1;
  total += len;
  // The tag exists only after the final step. GCM does not pad, so `total` equals the value's
  // length and the tag fills the last 16 bytes.
  ok = ok && EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes),
                                 sealed.data() + kNonceBytes + total) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) {
    Log::Error("ProtectedPrefs.SetString : the protected setting " + std::string(key) + " cannot be sealed");
    return false;
  }
  Prefs::SetString(key, kPrefix + Base64(sealed.data(), sealed.size()));
  return true;
}

std::optional<std::string> ProtectedPrefs::GetString(std::string_view key) {
  // An absent setting gives nothing silently; one of another type is reported.
  if (Prefs::TypeOf(key) != PrefsType::String) {
    if (Prefs::HasKey(key)) ReportOnce(key, "holds no sealed text");
    return std::nullopt;
  }
  const std::string stored = Prefs::GetString(key);
  if (stored.rfind(kPrefix, 0) != 0) {
    ReportOnce(key, "holds no sealed text");
    return std::nullopt;
  }
  auto sealed = Unbase64(std::string_view(stored).substr(std::strlen(kPrefix)));
  // 28 bytes is the least possible, and stands for an empty value.
  if (!sealed || sealed->size() < kNonceBytes + kTagBytes) {
    ReportOnce(key, "holds a damaged sealed text");
    return std::nullopt;
  }
  std::string why;
  // Never creates a key here: a new one could not open a text sealed earlier.
  const SealKey* k = CurrentKey(false, why);
  if (!k) {
    ReportOnce(key, why);
    return std::nullopt;
  }
  const std::size_t n = sealed->size() - kNonceBytes - kTagBytes;
  std::string out(n, '\0');
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int len = 0;
  std::vector<unsigned char> tag(sealed->end() - kTagBytes, sealed->end());
  // Name first, then ciphertext, as in sealing. The bytes in `out` are unverified until the final
  // step succeeds.
  bool ok = ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, k->data(), sealed->data()) == 1 &&
            EVP_DecryptUpdate(ctx, nullptr, &len, reinterpret_cast<const unsigned char*>(key.data()),
                              static_cast<int>(key.size())) == 1 &&
            EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len, sealed->data() + kNonceBytes,
                              static_cast<int>(n)) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes), tag.data()) == 1;
  int fin = 0;
  // Compares the tag; another key, another name or one changed byte fails here.
  ok = ok && EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + len, &fin) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) {
    ReportOnce(key, "does not open with this installation's key");
    return std::nullopt;
  }
  return out;
}

// True also for a value that would not open.
bool ProtectedPrefs::HasKey(std::string_view key) { return Prefs::HasKey(key); }

// The key file stays, since the other sealed settings share it.
void ProtectedPrefs::DeleteKey(std::string_view key) { Prefs::DeleteKey(key); }

}  // namespace Engine
