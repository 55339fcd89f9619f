/*
 * Backs the game's calls to outside services with state held in this process; most calls are only
 * recorded and logged. Each section reaches its state through an accessor whose heap object is
 * built on first use, is never freed and subscribes to the engine's reset to clear itself. Two
 * paths do more: sign-in loads or makes an Ed25519 key that later signs identity proofs, and
 * opening a link checks it and may start a browser program. A sign-in must be requested and
 * answered before proofs or reports are accepted. Only the channel host is guarded by a lock.
 */
#include "platform/services.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL2/SDL.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/engine.h"
#include "platform/inbox.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/time.h"

namespace Engine {

// The length before each text fixes where it ends, so id "ab" with salt "c" and id "a" with salt
// "bc" give different bytes. A 2-byte id and a 16-byte salt make 4 + 2 + 4 + 16 + 8 = 34 bytes.
// Changing the order or width of a part breaks every checker of these proofs.
std::string IdentityProofMessage(const std::string& userId, const std::string& salt, std::uint64_t timestampMs) {
  std::string m;
  // The 16 covers the fixed parts: two 4-byte lengths and the 8-byte timestamp.
  m.reserve(16 + userId.size() + salt.size());
  auto u32 = [&m](std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) m.push_back(static_cast<char>((v >> s) & 0xFF));
  };
  u32(static_cast<std::uint32_t>(userId.size()));
  m += userId;
  u32(static_cast<std::uint32_t>(salt.size()));
  m += salt;
  for (int s = 56; s >= 0; s -= 8) m.push_back(static_cast<char>((timestampMs >> s) & 0xFF));
  return m;
}

namespace {

// EVP_EncodeBlock turns every 3 bytes, or a shorter rest, into 4 characters and adds a terminating
// zero, hence the extra byte. Its result does not count that zero, so the resize drops it: a
// 16-byte salt needs a 25-byte buffer and yields 24 characters.
std::string Base64(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(n > 0 ? static_cast<size_t>(n) : 0);
  return out;
}

std::string Hex(const unsigned char* p, size_t n) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    // The high half of the byte comes first, so 0x3A becomes "3a".
    s.push_back(d[p[i] >> 4]);
    s.push_back(d[p[i] & 15]);
  }
  return s;
}

struct KeyDeleter {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;

// A file that cannot be opened reads as an empty text, the same as an empty file. LoadOrMakeKey
// relies on this when it compares the stored public key.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes a file that only its owner may read, never over an existing one.
bool WritePrivateFile(const std::string& path, const std::string& text) {
  // O_EXCL makes the open fail if the path already exists, so a stored key can't be replaced even
  // if another process creates it first. Mode 0600 applies from the moment of creation, leaving no
  // time in which others could open the file.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    // One write may take only part of the text, so the loop goes on from the first byte not yet
    // written.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // Success also needs fsync, so that a new identity isn't used before its key has been flushed to
  // disk.
  const bool ok = done == text.size() && ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Writes the key as PEM into a memory BIO and copies it out before the BIO, which owns the buffer,
// is freed. The private part is written without encryption, as no cipher is passed; file
// permissions are what protect it. Any failure gives an empty text.
std::string PemOf(EVP_PKEY* key, bool privatePart) {
  BIO* bio = BIO_new(BIO_s_mem());
  if (!bio) return {};
  const int ok = privatePart ? PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr)
                             : PEM_write_bio_PUBKEY(bio, key);
  std::string out;
  if (ok == 1) {
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    if (n > 0) out.assign(data, static_cast<size_t>(n));
  }
  BIO_free(bio);
  return out;
}

Key KeyFromPem(const std::string& pem) {
  // This BIO reads straight from the text without copying it, so `pem` must outlive it; here both
  // stay within the call.
  BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
  if (!bio) return nullptr;
  Key k(PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr));
  BIO_free(bio);
  // A readable key of another type is refused too, because the code that follows counts on
  // Ed25519's 32-byte public key and 64-byte signature.
  if (k && EVP_PKEY_get_id(k.get()) != EVP_PKEY_ED25519) return nullptr;
  return k;
}

// An empty `key` means that the identity isn't loaded yet. `signedIn` is separate: it changes only
// when the answer is delivered, so a loaded key alone doesn't count as signed in.
struct GamesState {
  GamesService::Mode mode = GamesService::Mode::Absent;
  GamesService::LocalPlayer settings;
  Key key;
  std::string playerId, publicPem, publicFile;
  bool signedIn = false;
  std::vector<GamesServiceReport> reports;
  Subscription resetSubscription;
};

GamesState& Games() {
  static GamesState* g = new GamesState();
  // Checked on every access rather than once, so the reset handler is subscribed again if its
  // subscription has ended.
  if (!g->resetSubscription.active()) g->resetSubscription = Runtime::Get().onReset().Subscribe([] { GamesService::UseAbsent(); });
  return *g;
}

std::string KeyDir(const GamesState& g) {
  return g.settings.keyDir.empty() ? Paths::DataFile("local_player") : g.settings.keyDir;
}

// Reads the local player's key, or makes and stores one on the first sign-in. The private key
// never leaves its file and is never written to the log.
bool LoadOrMakeKey(GamesState& g) {
  // The loaded key is kept until UseLocalPlayer or UseAbsent drops it, so repeated sign-ins don't
  // touch the disk.
  if (g.key) return true;
  const std::string dir = KeyDir(g);
  const std::string privateFile = dir + "/identity_key.pem";
  const std::string publicFile = dir + "/identity_public.pem";
  Key key;
  std::error_code ec;
  // With the error code given, a failed check doesn't throw but counts as "not there". The branch
  // that makes a key still can't overwrite an existing file, since WritePrivateFile refuses to.
  if (std::filesystem::exists(privateFile, ec)) {
    key = KeyFromPem(ReadFile(privateFile));
    // An unreadable key is reported, not replaced: a new key would silently give the player
    // another id.
    if (!key) {
      Log::Error("GamesService.SignIn : the local player's key in " + privateFile +
                 " cannot be read; the player stays signed out");
      return false;
    }
  } else {
    if (!Paths::MakeDirs(dir)) {
      Log::Error("GamesService.SignIn : the folder " + dir + " cannot be made; the player stays signed out");
      return false;
    }
    EVP_PKEY* made = nullptr;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    // `made` stays null if any step fails, and the check after the reset catches that. Freeing a
    // null context is allowed.
    if (ctx && EVP_PKEY_keygen_init(ctx) == 1) EVP_PKEY_keygen(ctx, &made);
    EVP_PKEY_CTX_free(ctx);
    key.reset(made);
    if (!key || !WritePrivateFile(privateFile, PemOf(key.get(), true))) {
      Log::Error("GamesService.SignIn : the local player's key cannot be stored in " + dir +
                 "; the player stays signed out");
      return false;
    }
  }
  unsigned char raw[32];
  size_t rawLen = sizeof raw;
  if (EVP_PKEY_get_raw_public_key(key.get(), raw, &rawLen) != 1) return false;
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(raw, rawLen, digest);
  // The id comes from the public key alone, so the same key file always gives the same player.
  // Eight digest bytes make 16 hex digits, so the id is 22 characters long with its prefix.
  g.playerId = "local-" + Hex(digest, 8);
  g.publicPem = PemOf(key.get(), false);
  g.publicFile = publicFile;
  // The public file can be rebuilt from the private key, so a missing or differing one is written
  // again; a matching one is left untouched.
  if (ReadFile(publicFile) != g.publicPem) {
    std::ofstream out(publicFile, std::ios::binary | std::ios::trunc);
    out << g.publicPem;
  }
  // Set last, so a key held in the state implies that the id and the PEM text are filled in as
  // well.
  g.key = std::move(key);
  return true;
}

}  // namespace

void GamesService::UseLocalPlayer(LocalPlayer settings) {
  GamesState& g = Games();
  g.mode = Mode::LocalPlayer;
  g.settings = std::move(settings);
  // Dropping the key makes the next sign-in read from the new settings' folder; otherwise
  // LoadOrMakeKey would return at once with the previous player's key. Reports already kept stay
  // in the list, unlike in UseAbsent.
  g.key.reset();
  g.signedIn = false;
  g.playerId.clear();
  g.publicPem.clear();
}

void GamesService::UseAbsent() {
  GamesState& g = Games();
  g.mode = Mode::Absent;
  g.settings = LocalPlayer{};
  g.key.reset();
  g.signedIn = false;
  g.playerId.clear();
  g.publicPem.clear();
  g.publicFile.clear();
  g.reports.clear();
}

GamesService::Mode GamesService::mode() { return Games().mode; }

// The key is loaded or made during this call; only the answer waits. A failed load is answered
// with false, whereas an absent service gives no answer at all.
void GamesService::RequestSignIn(std::function<void(bool)> answer) {
  GamesState& g = Games();
  if (g.mode == Mode::Absent) return;  // no service: nobody ever answers
  const bool ok = LoadOrMakeKey(g);
  // The answer comes through the main thread's inbox, at the next frame.
  Inbox::Post([ok, answer = std::move(answer)] {
    GamesState& s = Games();
    if (s.mode != Mode::LocalPlayer) return;  // switched off meanwhile
    // Set before the callback runs, so the callback can already ask for the player's id or a
    // proof.
    s.signedIn = ok;
    if (answer) answer(ok);
  });
}

bool GamesService::SignedIn() { return Games().signedIn; }
std::string GamesService::PlayerId() { return Games().signedIn ? Games().playerId : std::string(); }
std::string GamesService::PlayerName() { return Games().signedIn ? Games().settings.name : std::string(); }
std::string GamesService::PublicKeyPem() { return Games().publicPem; }
std::string GamesService::PublicKeyFile() { return Games().publicFile; }

// Signs the raw salt bytes but hands the salt out as base64, so a checker must decode it before
// rebuilding the message. Any failure gives no proof rather than a partly filled one.
std::optional<IdentityProof> GamesService::SignIdentity() {
  GamesState& g = Games();
  if (!g.signedIn || !g.key) return std::nullopt;
  std::string salt(16, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), static_cast<int>(salt.size())) != 1) return std::nullopt;
  const std::int64_t ms = (Clocks::UtcNowTicks() - kUnixEpochTicks) / (kTicksPerSecond / 1000);
  IdentityProof p;
  p.userId = g.playerId;
  // A clock set before 1970 gives a negative count, which would turn into a huge number if cast to
  // unsigned, so it becomes 0.
  p.timestamp = ms > 0 ? static_cast<std::uint64_t>(ms) : 0;
  const std::string message = IdentityProofMessage(p.userId, salt, p.timestamp);
  unsigned char sig[64];
  size_t sigLen = sizeof sig;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // Ed25519 hashes internally, so the digest argument must be null and the message has to be
  // signed in one call, not in updates.
  const bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, g.key.get()) == 1 &&
                  EVP_DigestSign(ctx, sig, &sigLen, reinterpret_cast<const unsigned char*>(message.data()),
                                 message.size()) == 1;
  EVP_MD_CTX_free(ctx);
  if (!ok) return std::nullopt;
  p.signatureBase64 = Base64(std::string(reinterpret_cast<char*>(sig), sigLen));
  p.saltBase64 = Base64(salt);
  // The path is made absolute because the address must not depend on the working directory. A
  // configured `keyUrl` is used as it stands.
  p.publicKeyUrl = g.settings.keyUrl.empty() ? "file://" + std::filesystem::absolute(g.publicFile).string() : g.settings.keyUrl;
  return p;
}

void GamesService::ReportScore(const std::string& board, std::int64_t value) {
  if (!SignedIn()) return;
  // The shared report type holds a double, which is exact for whole scores up to 2^53.
  Games().reports.push_back({GamesServiceReport::Kind::Score, board, static_cast<double>(value)});
}

void GamesService::ReportAchievement(const std::string& id, double percent) {
  if (!SignedIn()) return;
  Games().reports.push_back({GamesServiceReport::Kind::Achievement, id, percent});
}

void GamesService::ShowScreen(const std::string& screen) {
  if (!SignedIn()) return;
  Games().reports.push_back({GamesServiceReport::Kind::Screen, screen, 0});
}

const std::vector<GamesServiceReport>& GamesService::Reports() { return Games().reports; }

// ---------------------------------------------------------------------------------------------
namespace {
std::mutex g_hostLock;
// Kept for the whole process (never destroyed, so a late caller still finds it); the reset
// handler lives in the state it resets.
struct HostState {
  std::shared_ptr<ChannelHost> host;
  Subscription onReset;
};
// Call only with g_hostLock held, as SetHost and Host do: it hands out a bare reference to the
// shared slot. The reset handler goes through SetHost and so takes the lock itself.
std::shared_ptr<ChannelHost>& HostSlot() {
  static HostState* h = [] {
    auto* made = new HostState();
    made->onReset = Runtime::Get().onReset().Subscribe([] { Channel::SetHost(nullptr); });
    return made;
  }();
  return h->host;
}
}  // namespace

void Channel::SetHost(std::shared_ptr<ChannelHost> host) {
  std::lock_guard<std::mutex> l(g_hostLock);
  HostSlot() = std::move(host);
}

// Returns a copy of the pointer, so the caller's host stays alive even if another thread replaces
// it during a call.
std::shared_ptr<ChannelHost> Channel::Host() {
  std::lock_guard<std::mutex> l(g_hostLock);
  return HostSlot();
}

// ---------------------------------------------------------------------------------------------
namespace {
struct PlannedState {
  std::vector<PlannedNotification> list;
  Subscription onReset;
};
std::vector<PlannedNotification>& PlannedList() {
  static PlannedState* p = [] {
    auto* made = new PlannedState();
    made->onReset = Runtime::Get().onReset().Subscribe([] { PlannedList().clear(); });
    return made;
  }();
  return p->list;
}
}  // namespace

void LocalNotifications::Schedule(const std::string& id, const std::string& text, double delaySeconds) {
  // Removing the old plan first keeps one entry per id and moves a replanned one to the end:
  // planning "a" again in a, b gives b, a.
  Cancel(id);
  PlannedList().push_back({id, text, delaySeconds, Clocks::UtcNowTicks()});
}

void LocalNotifications::Cancel(const std::string& id) {
  std::erase_if(PlannedList(), [&](const PlannedNotification& n) { return n.id == id; });
}

void LocalNotifications::CancelAll() { PlannedList().clear(); }

const std::vector<PlannedNotification>& LocalNotifications::Planned() { return PlannedList(); }

// ---------------------------------------------------------------------------------------------
namespace {
struct LinkState {
  std::vector<std::string> opened;
  bool systemBrowser = false;
  Subscription onReset;
};
LinkState& Links() {
  static LinkState* l = [] {
    auto* made = new LinkState();
    // A reset forgets the links but keeps `systemBrowser`, which is a choice for the whole run.
    made->onReset = Runtime::Get().onReset().Subscribe([] { Links().opened.clear(); });
    return made;
  }();
  return *l;
}

// The program that hands a link to the desktop's browser, and whether it was named by the
// environment (a test's stand-in) rather than being the desktop's own.
struct LinkOpener {
  std::string program = "xdg-open";
  bool fromEnvironment = false;
};
LinkOpener Opener() {
  LinkOpener o;
  // Read at each call; a variable that is set but empty counts as not set.
  if (const char* env = std::getenv("DUNEHOPPER_LINK_OPENER"); env && *env) {
    o.program = env;
    o.fromEnvironment = true;
  }
  return o;
}

// Starts the opener with the link as its one argument: no shell reads the link, so nothing in it
// is run as a command. The child is waited for off the main thread, so none is left behind.
bool StartOpener(const std::string& program, const std::string& url, std::string& why) {
  std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(url.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Gives the child an empty standard input, so it can't read from the game's terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  // Searches PATH for a bare program name. It returns the error number itself instead of setting
  // errno, which is why `rc` goes to strerror.
  const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return why = std::strerror(rc), false;
  std::thread([pid] {
    int status = 0;
    // A signal can interrupt the wait, so it is repeated on EINTR; any other result ends the
    // thread.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}
}  // namespace

std::string ExternalLinks::RefusalOf(const std::string& url, bool loopbackHttp) {
  if (url.size() > 2048) return "longer than 2048 bytes";
  // As unsigned, the bytes of UTF-8 characters (0x80 and up) pass; as signed chars they could be
  // negative and be refused as control characters.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7F) return "it holds a space or a control character";
  // Takes everything from the end of the scheme to the first "/", "?" or "#", so a port or a user
  // part before "@" is still included.
  auto hostOf = [&url](size_t from) {
    const size_t end = url.find_first_of("/?#", from);
    return url.substr(from, end == std::string::npos ? std::string::npos : end - from);
  };
  if (url.rfind("https://", 0) == 0) {
    const std::string host = hostOf(8);
    // In "a@b" the real host is b while a reader sees a first, so any "@" before the path is
    // refused. One further on, in the path or query, is allowed.
    if (host.empty() || host.find('@') != std::string::npos) return "it names no plain host";
    return "";
  }
  if (loopbackHttp && url.rfind("http://", 0) == 0) {
    const std::string host = hostOf(7);
    // The port form is matched with its colon, so a longer host name that merely begins with this
    // address is refused.
    if (host == "127.0.0.1" || host.rfind("127.0.0.1:", 0) == 0) return "";
  }
  return "only https:// links are opened";
}

void ExternalLinks::Open(const std::string& url) {
  if (url.empty()) return;
  LinkState& l = Links();
  // Keeps the newest 256 links: the 257th pushes out the first. A link is added before any check,
  // so refused ones are listed as well.
  if (l.opened.size() >= 256) l.opened.erase(l.opened.begin());
  l.opened.push_back(url);
  // Only web addresses leave the game, and only to the browser: a link is never run as a command
  // or opened as a local file. A test's stand-in opener may also get http links to this machine.
  const LinkOpener opener = Opener();
  // Without a window run or a named opener, the link is only recorded.
  if (!l.systemBrowser && !opener.fromEnvironment) return;
  if (const std::string refused = RefusalOf(url, opener.fromEnvironment); !refused.empty()) {
    Log::Warning("ExternalLinks.Open : the link \"" + url.substr(0, 200) + "\" is not opened: " + refused);
    return;
  }
  Log::Debug("ExternalLinks.Open : " + opener.program + " " + url);
  std::string why;
  if (!StartOpener(opener.program, url, why))
    Log::Warning("ExternalLinks.Open : the browser could not be opened (" + opener.program + ": " + why + ")");
}

const std::vector<std::string>& ExternalLinks::Opened() { return Links().opened; }
void ExternalLinks::SetUseSystemBrowser(bool on) { Links().systemBrowser = on; }

// ---------------------------------------------------------------------------------------------
namespace {
struct SupportChatState {
  std::vector<SupportChatCall> calls;
  Subscription onReset;
};
SupportChatState& Support() {
  static SupportChatState* s = [] {
    auto* made = new SupportChatState();
    made->onReset = Runtime::Get().onReset().Subscribe([] { Support().calls.clear(); });
    return made;
  }();
  return *s;
}
// The call is stored whole while only `line` reaches the log, so callers decide what may be
// written there.
void KeepSupportCall(SupportChatCall call, const std::string& line) {
  Log::Debug("SupportChat : " + line);
  auto& calls = Support().calls;
  if (calls.size() >= 256) calls.erase(calls.begin());
  calls.push_back(std::move(call));
}
}  // namespace

void* SupportChat::SharedInstance() {
  Log::Debug("SupportChat : shared instance");
  return nullptr;
}

// The account's values are not kept: they identify the game's account, not the call.
void SupportChat::Install(const std::string&, const std::string&, const std::string&) {
  KeepSupportCall({SupportChatCall::Kind::Install, {}}, "install");
}
void SupportChat::ShowConversation(const std::vector<std::pair<std::string, std::string>>& metadata) {
  std::string keys;
  for (const auto& [key, value] : metadata) keys += (keys.empty() ? "" : ", ") + key;
  // The keys only: the values identify the player.
  KeepSupportCall({SupportChatCall::Kind::Conversation, metadata}, "conversation with " + keys);
}
void SupportChat::ShowFAQ() { KeepSupportCall({SupportChatCall::Kind::FAQ, {}}, "faq"); }
void SupportChat::ApplicationQuit() { KeepSupportCall({SupportChatCall::Kind::ApplicationQuit, {}}, "application quit"); }
const std::vector<SupportChatCall>& SupportChat::Calls() { return Support().calls; }

namespace {
struct AnalyticsState {
  std::vector<AnalyticsEvent> sent;
  Subscription onReset;
};
AnalyticsState& AnalyticsKept() {
  static AnalyticsState* s = [] {
    auto* made = new AnalyticsState();
    made->onReset = Runtime::Get().onReset().Subscribe([] { AnalyticsKept().sent.clear(); });
    return made;
  }();
  return *s;
}
}  // namespace

void Analytics::CustomEvent(const std::string& name, std::vector<std::pair<std::string, std::string>> parameters) {
  std::string line = "Analytics.CustomEvent : " + name;
  for (const auto& [key, value] : parameters) line += " " + key + "=" + value;
  // The line is built and logged before `parameters` is moved into the kept event; after the move
  // it would be empty.
  Log::Debug(line);
  auto& sent = AnalyticsKept().sent;
  if (sent.size() >= 256) sent.erase(sent.begin());
  sent.push_back({name, std::move(parameters)});
}
const std::vector<AnalyticsEvent>& Analytics::Sent() { return AnalyticsKept().sent; }

}  // namespace Engine

namespace Engine {
namespace {
// `paused` is true only while `recording` is: start and stop clear it, and pause copies
// `recording`, so pausing an idle recorder has no effect on it. The start and stop methods change
// these flags without raising the events.
struct RecorderState {
  bool recording = false, paused = false;
  std::vector<std::string> calls;
  Event<bool> ready, faceCam;
  Event<> started, stopped;
  Subscription onReset;
};
RecorderState& Recorder() {
  static RecorderState* s = [] {
    auto* made = new RecorderState();
    made->onReset = Runtime::Get().onReset().Subscribe([] {
      // The events aren't touched here; only the calls and the two flags go back to their start.
      Recorder().calls.clear();
      Recorder().recording = Recorder().paused = false;
    });
    return made;
  }();
  return *s;
}
void KeepRecorderCall(std::string call) {
  auto& calls = Recorder().calls;
  if (calls.size() >= 256) calls.erase(calls.begin());
  Log::Debug("VideoRecorder : " + call);
  calls.push_back(std::move(call));
}
}  // namespace

// Without a service nothing is recorded: the calls are kept and the recorder's state follows them,
// as a service's would.
bool VideoRecorder::IsRecording() { return Recorder().recording; }
bool VideoRecorder::IsPaused() { return Recorder().paused; }
void VideoRecorder::StartRecording() {
  KeepRecorderCall("start");
  Recorder().recording = true;
  Recorder().paused = false;
}
void VideoRecorder::StopRecording() {
  KeepRecorderCall("stop");
  Recorder().recording = Recorder().paused = false;
}
void VideoRecorder::PauseRecording() {
  KeepRecorderCall("pause");
  Recorder().paused = Recorder().recording;
}
void VideoRecorder::ResumeRecording() {
  KeepRecorderCall("resume");
  Recorder().paused = false;
}
// An empty path is kept as plain "screen", without a trailing space.
void VideoRecorder::ShowScreen(const std::string& path) { KeepRecorderCall(path.empty() ? "screen" : "screen " + path); }
void VideoRecorder::PlayLastRecording() { KeepRecorderCall("play"); }
void VideoRecorder::SetMetadata(const std::vector<std::pair<std::string, std::string>>& metadata) {
  std::string call = "metadata";
  for (const auto& [k, v] : metadata) call += " " + k + "=" + v;
  KeepRecorderCall(call);
}
void VideoRecorder::ShowSharing() { KeepRecorderCall("share"); }
Event<bool>& VideoRecorder::ReadyForRecording() { return Recorder().ready; }
Event<>& VideoRecorder::RecordingStarted() { return Recorder().started; }
Event<>& VideoRecorder::RecordingStopped() { return Recorder().stopped; }
Event<bool>& VideoRecorder::FaceCamPermission() { return Recorder().faceCam; }
const std::vector<std::string>& VideoRecorder::Calls() { return Recorder().calls; }

}  // namespace Engine

namespace Engine {
namespace {
struct CommunityState {
  CommunityCallbacks callbacks;
  std::vector<std::string> calls;
  Subscription onReset;
};
CommunityState& CommunityKept() {
  static CommunityState* s = [] {
    auto* made = new CommunityState();
    made->onReset = Runtime::Get().onReset().Subscribe([] {
      CommunityKept().calls.clear();
      // The callbacks go too, so functions registered before a reset can't be reached through
      // Callbacks() afterwards.
      CommunityKept().callbacks = {};
    });
    return made;
  }();
  return *s;
}
void KeepCommunityCall(std::string call) {
  auto& calls = CommunityKept().calls;
  if (calls.size() >= 256) calls.erase(calls.begin());
  Log::Debug("Community : " + call);
  calls.push_back(std::move(call));
}
}  // namespace

// Replaces the whole set: a callback left empty in the new one is cleared, not kept from the old.
void Community::SetCallbacks(CommunityCallbacks callbacks) { CommunityKept().callbacks = std::move(callbacks); }
const CommunityCallbacks& Community::Callbacks() { return CommunityKept().callbacks; }
void Community::ShowOverlay() { KeepCommunityCall("overlay"); }
void Community::SetNotificationsEnabled(bool on) { KeepCommunityCall(on ? "notifications on" : "notifications off"); }
const std::vector<std::string>& Community::Calls() { return CommunityKept().calls; }

}  // namespace Engine
