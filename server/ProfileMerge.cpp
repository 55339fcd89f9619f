#include "server/ProfileMerge.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string_view>
#include <vector>

namespace SyncServer {
namespace {

enum class Rule { Acc, RepMax, RepOld, Unique, Set, Service, Other };

Rule ruleOf(std::string_view key) {
  const std::size_t u = key.find('_');
  if (u == std::string_view::npos) return Rule::Other;
  const std::string_view p = key.substr(0, u + 1);
  if (p == "acc_") return Rule::Acc;
  if (p == "repmax_") return Rule::RepMax;
  if (p == "repold_") return Rule::RepOld;
  if (p == "unique_") return Rule::Unique;
  if (p == "set_") return Rule::Set;
  if (p == "service_") return Rule::Service;
  return Rule::Other;
}

// Sums of two 64-bit values and a difference fit in 128 bits.
__extension__ typedef __int128 I128;

bool isInt(const Json& j) { return j.is_number_integer(); }
I128 toI128(const Json& j) {
  if (j.is_number_unsigned()) return static_cast<I128>(j.get<std::uint64_t>());
  return static_cast<I128>(j.get<std::int64_t>());
}
double toDouble(const Json& j) { return j.get<double>(); }
bool fitsInt32(const Json& j) {
  if (!isInt(j)) return false;
  const I128 v = toI128(j);
  return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// --- hashing with a secret key ------------------------------------------------------------------
// Members and list entries come from the devices; a hash anyone can compute lets a crafted
// document put them all into one bucket. SipHash-1-3 under a random key of the process does not.

struct SipKey {
  std::uint64_t k0, k1;
};

const SipKey& processKey() {
  static const SipKey key = [] {
    std::random_device random;
    auto word = [&random] { return (std::uint64_t(random()) << 32) ^ std::uint64_t(random()); };
    return SipKey{word(), word()};
  }();
  return key;
}

class SipHasher {
 public:
  SipHasher() {
    const SipKey& k = processKey();
    v0_ = 0x736f6d6570736575ull ^ k.k0;
    v1_ = 0x646f72616e646f6dull ^ k.k1;
    v2_ = 0x6c7967656e657261ull ^ k.k0;
    v3_ = 0x7465646279746573ull ^ k.k1;
  }
  void Add(const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    total_ += n;
    while (n > 0 && fill_ != 0) {
      tail_ |= std::uint64_t(*p++) << (8 * fill_);
      --n;
      if (++fill_ == 8) flush();
    }
    for (; n >= 8; n -= 8, p += 8) {
      std::uint64_t m;
      std::memcpy(&m, p, 8);
      if constexpr (std::endian::native == std::endian::big) m = __builtin_bswap64(m);
      compress(m);
    }
    while (n-- > 0) {
      tail_ |= std::uint64_t(*p++) << (8 * fill_);
      if (++fill_ == 8) flush();
    }
  }
  void AddByte(unsigned char c) { Add(&c, 1); }
  void AddU64(std::uint64_t v) { Add(&v, 8); }
  std::uint64_t Finish() {
    const std::uint64_t b = tail_ | (std::uint64_t(total_ & 0xFF) << 56);
    compress(b);
    v2_ ^= 0xFF;
    round();
    round();
    round();
    return v0_ ^ v1_ ^ v2_ ^ v3_;
  }

 private:
  void flush() {
    compress(tail_);
    tail_ = 0;
    fill_ = 0;
  }
  void compress(std::uint64_t m) {
    v3_ ^= m;
    round();
    v0_ ^= m;
  }
  void round() {
    v0_ += v1_;
    v1_ = std::rotl(v1_, 13);
    v1_ ^= v0_;
    v0_ = std::rotl(v0_, 32);
    v2_ += v3_;
    v3_ = std::rotl(v3_, 16);
    v3_ ^= v2_;
    v0_ += v3_;
    v3_ = std::rotl(v3_, 21);
    v3_ ^= v0_;
    v2_ += v1_;
    v1_ = std::rotl(v1_, 17);
    v1_ ^= v2_;
    v2_ = std::rotl(v2_, 32);
  }
  std::uint64_t v0_, v1_, v2_, v3_;
  std::uint64_t tail_ = 0;
  int fill_ = 0;
  std::size_t total_ = 0;
};

std::uint64_t hashKey(std::string_view key) {
  SipHasher h;
  h.Add(key.data(), key.size());
  return h.Finish();
}

// A table of hashes and the items they stand for (open addressing, at most half full). The
// caller compares the items whose hash matches.
template <class Item>
class HashedItems {
 public:
  explicit HashedItems(std::size_t expected = 0) { grow(expected); }
  // The first stored item with this hash for which `same` holds, or null.
  template <class Same>
  const Item* Find(std::uint64_t hash, Same same) const {
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
      const Slot& s = slots_[at];
      if (!s.used) return nullptr;
      if (s.hash == hash && same(s.item)) return &s.item;
    }
  }
  void Insert(std::uint64_t hash, Item item) {
    if (2 * (count_ + 1) > slots_.size()) grow(2 * slots_.size());
    place(Slot{hash, std::move(item), true});
    ++count_;
  }

 private:
  struct Slot {
    std::uint64_t hash = 0;
    Item item{};
    bool used = false;
  };
  void place(Slot slot) {
    for (std::size_t at = slot.hash & mask_;; at = (at + 1) & mask_)
      if (!slots_[at].used) {
        slots_[at] = std::move(slot);
        return;
      }
  }
  void grow(std::size_t atLeast) {
    std::size_t n = 16;
    while (n < 2 * atLeast) n *= 2;
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(n, Slot{});
    mask_ = n - 1;
    for (Slot& s : old)
      if (s.used) place(std::move(s));
  }
  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

// List entries are the same when they mean the same id or name: numbers by value (1 and 1.0
// alike), texts by their bytes, lists and objects entry by entry.
bool integralValue(const Json& j, I128& out) {
  if (j.is_number_unsigned()) {
    out = static_cast<I128>(j.get<std::uint64_t>());
    return true;
  }
  if (j.is_number_integer()) {
    out = static_cast<I128>(j.get<std::int64_t>());
    return true;
  }
  const double d = j.get<double>();
  if (d >= -9.2e18 && d <= 1.8e19 && d == static_cast<double>(static_cast<I128>(d))) {
    out = static_cast<I128>(d);
    return true;
  }
  return false;
}

void hashEntry(SipHasher& h, const Json& j) {
  switch (j.type()) {
    case Json::value_t::null:
      h.AddByte(0);
      return;
    case Json::value_t::boolean:
      h.AddByte(j.get<bool>() ? 2 : 1);
      return;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: {
      I128 v = 0;
      unsigned char bytes[17];
      if (integralValue(j, v)) {
        bytes[0] = 3;
        const std::uint64_t lo = static_cast<std::uint64_t>(v), hi = static_cast<std::uint64_t>(v >> 64);
        std::memcpy(bytes + 1, &lo, 8);
        std::memcpy(bytes + 9, &hi, 8);
        h.Add(bytes, 17);
      } else {
        bytes[0] = 4;
        const double d = j.get<double>();
        std::memcpy(bytes + 1, &d, 8);
        h.Add(bytes, 9);
      }
      return;
    }
    case Json::value_t::string: {
      const auto& s = j.get_ref<const Json::string_t&>();
      unsigned char head[9] = {5};
      const std::uint64_t n = s.size();
      std::memcpy(head + 1, &n, 8);
      h.Add(head, 9);
      h.Add(s.data(), s.size());
      return;
    }
    case Json::value_t::array:
      h.AddByte(6);
      h.AddU64(j.size());
      for (const auto& e : j) hashEntry(h, e);
      return;
    case Json::value_t::object:
      h.AddByte(7);
      h.AddU64(j.size());
      for (auto it = j.begin(); it != j.end(); ++it) {
        h.AddU64(it.key().size());
        h.Add(it.key().data(), it.key().size());
        hashEntry(h, it.value());
      }
      return;
    default:
      h.AddByte(8);
      return;
  }
}

bool sameEntry(const Json& a, const Json& b) {
  if (a.is_number() && b.is_number()) {
    I128 x = 0, y = 0;
    const bool xi = integralValue(a, x), yi = integralValue(b, y);
    if (xi || yi) return xi && yi && x == y;
    return a.get<double>() == b.get<double>();
  }
  if (a.type() != b.type()) return false;
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
      if (!sameEntry(a[k], b[k])) return false;
    return true;
  }
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
      if (x.key() != y.key() || !sameEntry(x.value(), y.value())) return false;
    return true;
  }
  return a == b;
}

std::uint64_t hashOfEntry(const Json& j) {
  SipHasher h;
  hashEntry(h, j);
  return h.Finish();
}

using Members = Json::object_t::Container;
// An object's members as the list they are kept in.
const Members& membersOf(const Json& object) {
  return static_cast<const Members&>(object.get_ref<const Json::object_t&>());
}

// Where each member of an object stands, by its key. Small objects are simply searched.
class MemberIndex {
 public:
  static constexpr std::size_t kSearchUpTo = 8;
  explicit MemberIndex(const Json* object) : object_(object) {
    if (!object_ || !object_->is_object() || object_->size() <= kSearchUpTo) return;
    table_.emplace(object_->size());
    const Members& members = membersOf(*object_);
    for (std::size_t k = 0; k < members.size(); ++k) table_->Insert(hashKey(members[k].first), k);
  }
  static constexpr std::size_t npos = std::numeric_limits<std::size_t>::max();
  // The position of the member, or npos.
  std::size_t Find(std::string_view key) const {
    if (!object_ || !object_->is_object()) return npos;
    const Members& members = membersOf(*object_);
    if (!table_) {
      for (std::size_t k = 0; k < members.size(); ++k)
        if (members[k].first == key) return k;
      return npos;
    }
    const std::size_t* at =
        table_->Find(hashKey(key), [&](std::size_t k) { return std::string_view(members[k].first) == key; });
    return at ? *at : npos;
  }

 private:
  const Json* object_;
  std::optional<HashedItems<std::size_t>> table_;
};

Json fromI128(I128 v) {
  if (v >= 0 && v > std::numeric_limits<std::int64_t>::max()) return Json(static_cast<std::uint64_t>(v));
  return Json(static_cast<std::int64_t>(v));
}

const Json& larger(const Json& s, const Json& i) {
  if (isInt(s) && isInt(i)) return toI128(i) > toI128(s) ? i : s;
  return toDouble(i) > toDouble(s) ? i : s;
}

// stored + (incoming - base), kept within zero (or the lower input) and the range the values use.
Json accumulate(const Json& s, const Json& i, const Json* b, bool haveBase) {
  if (!haveBase) return larger(s, i);
  static const Json zero = 0;
  const Json& base = (b && b->is_number()) ? *b : zero;
  if (isInt(s) && isInt(i) && isInt(base)) {
    const I128 sv = toI128(s), iv = toI128(i);
    I128 r = sv + iv - toI128(base);
    const I128 lo = std::min<I128>({0, sv, iv});
    const I128 hi = (fitsInt32(s) && fitsInt32(i)) ? std::numeric_limits<std::int32_t>::max()
                                                    : std::numeric_limits<std::int64_t>::max();
    r = std::clamp(r, lo, std::max(hi, std::max(sv, iv)));
    return fromI128(r);
  }
  const double sv = toDouble(s), iv = toDouble(i);
  const double r = sv + iv - toDouble(base);
  return std::max(r, std::min({0.0, sv, iv}));
}

// The merge takes its two sides apart: their members and entries are moved into the result.
Json mergeArrays(Rule rule, Json& s, Json& i, const Json* b, bool haveBase) {
  Json out = Json::array();
  const std::size_t n = std::max(s.size(), i.size());
  for (std::size_t k = 0; k < n; ++k) {
    Json* sv = k < s.size() ? &s[k] : nullptr;
    Json* iv = k < i.size() ? &i[k] : nullptr;
    if (sv && iv && sv->is_number() && iv->is_number()) {
      const Json* bv = (b && b->is_array() && k < b->size()) ? &(*b)[k] : nullptr;
      out.push_back(rule == Rule::Acc ? accumulate(*sv, *iv, bv, haveBase) : larger(*sv, *iv));
    } else {
      out.push_back(std::move(iv ? *iv : *sv));
    }
  }
  return out;
}

// The stored entries as they stand, then each of the device's that is not among them yet.
Json unionOf(Json& s, Json& i) {
  Json out = std::move(s);
  auto& entries = out.get_ref<Json::array_t&>();
  // Room for all at once: the table below points at the entries where they stand.
  entries.reserve(entries.size() + i.size());
  HashedItems<const Json*> seen(entries.size() + i.size());
  for (const auto& e : entries) seen.Insert(hashOfEntry(e), &e);
  for (auto& e : i) {
    const std::uint64_t h = hashOfEntry(e);
    if (seen.Find(h, [&e](const Json* other) { return sameEntry(*other, e); })) continue;
    entries.push_back(std::move(e));
    seen.Insert(h, &entries.back());
  }
  return out;
}

Json mergeObjects(Json& s, Json& i, const Json* b, bool haveBase);

Json mergeMember(std::string_view key, Json& s, Json& i, const Json* b, bool haveBase, bool incomingRecordWins) {
  if (s.is_object() && i.is_object()) return mergeObjects(s, i, (b && b->is_object()) ? b : nullptr, haveBase);
  const Rule rule = ruleOf(key);
  switch (rule) {
    case Rule::Acc:
    case Rule::RepMax:
      if (s.is_number() && i.is_number()) return rule == Rule::Acc ? accumulate(s, i, b, haveBase) : larger(s, i);
      if (s.is_array() && i.is_array()) return mergeArrays(rule, s, i, b, haveBase);
      return std::move(i);
    case Rule::RepOld:
      return s.is_null() ? std::move(i) : std::move(s);
    case Rule::Unique:
      return incomingRecordWins ? std::move(i) : std::move(s);
    case Rule::Set:
      if (s.is_array() && i.is_array()) return unionOf(s, i);
      return std::move(i);
    case Rule::Service:
    case Rule::Other:
      return std::move(i);
  }
  return std::move(i);
}

// Whether the device's side holds the better record run of a level (its time points go with it).
bool incomingRecordWins(const Json& s, const Json& i) {
  auto si = s.find("repmax_RecordMileage");
  auto ii = i.find("repmax_RecordMileage");
  const bool sHas = si != s.end() && si->is_number();
  const bool iHas = ii != i.end() && ii->is_number();
  if (iHas && sHas) return toDouble(*ii) > toDouble(*si);
  return iHas || !sHas;
}

// The stored members in their order, then the device's new ones in theirs. The members are
// appended as they are made: the keys of both sides are distinct, so none needs looking up.
Json mergeObjects(Json& s, Json& i, const Json* b, bool haveBase) {
  Json out = Json::object();
  const bool recordIncoming = incomingRecordWins(s, i);
  auto& stored = static_cast<Members&>(s.get_ref<Json::object_t&>());
  auto& incoming = static_cast<Members&>(i.get_ref<Json::object_t&>());
  auto& members = static_cast<Members&>(out.get_ref<Json::object_t&>());
  members.reserve(stored.size() + incoming.size());
  const MemberIndex inIncoming(&i), inBase(b);
  std::vector<bool> matched(incoming.size(), false);
  for (auto& [key, value] : stored) {
    const std::size_t k = inIncoming.Find(key);
    if (k == MemberIndex::npos) {
      members.emplace_back(key, std::move(value));
      continue;
    }
    matched[k] = true;
    const std::size_t bk = inBase.Find(key);
    const Json* bv = bk == MemberIndex::npos ? nullptr : &membersOf(*b)[bk].second;
    members.emplace_back(key, mergeMember(key, value, incoming[k].second, bv, haveBase, recordIncoming));
  }
  for (std::size_t k = 0; k < incoming.size(); ++k)
    if (!matched[k]) members.emplace_back(incoming[k].first, std::move(incoming[k].second));
  return out;
}

}  // namespace

Json MergeProfiles(const Json& stored, const Json& incoming, const Json* base) {
  return MergeProfiles(Json(stored), Json(incoming), base);
}

Json MergeProfiles(Json&& stored, Json&& incoming, const Json* base) {
  if (!stored.is_object()) return std::move(incoming);
  if (!incoming.is_object()) return std::move(stored);
  const Json* b = (base && base->is_object()) ? base : nullptr;

  // Level and experience travel together, from the side with more experience in total (taken
  // before the two sides are taken apart).
  static constexpr const char* kTotal = "acc_UserExperienceTotal";
  static constexpr const char* kTogether[] = {"repmax_UserLevel", "acc_UserExperience", kTotal};
  std::vector<std::pair<const char*, Json>> together;
  auto st = stored.find(kTotal), it = incoming.find(kTotal);
  if (st != stored.end() && it != incoming.end() && st->is_number() && it->is_number()) {
    const Json& from = (&larger(*st, *it) == &*it) ? incoming : stored;
    for (const char* key : kTogether) {
      auto v = from.find(key);
      if (v != from.end()) together.emplace_back(key, *v);
    }
  }
  Json out = mergeObjects(stored, incoming, b, b != nullptr);
  for (auto& [key, value] : together) out[key] = std::move(value);
  return out;
}

namespace {

// Builds the document from the reader's events: members are appended in their order and found
// again (for a key written twice) through a table of the object's own.
class DocumentReader {
 public:
  explicit DocumentReader(const DocumentLimits& limits, bool accOnly = false) : limits_(limits), accOnly_(accOnly) {}

  Json root;
  std::string why;
  bool tooLarge = false;

  bool null() { return skipping_ || place(Json(nullptr)) != nullptr; }
  bool boolean(bool v) { return skipping_ || place(Json(v)) != nullptr; }
  bool number_integer(Json::number_integer_t v) { return skipping_ || place(Json(v)) != nullptr; }
  bool number_unsigned(Json::number_unsigned_t v) { return skipping_ || place(Json(v)) != nullptr; }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return skipping_ || place(Json(v)) != nullptr; }
  bool string(Json::string_t& v) { return skipping_ || place(Json(std::move(v))) != nullptr; }
  bool binary(Json::binary_t& v) { return skipping_ || place(Json::binary(std::move(v))) != nullptr; }
  bool start_object(std::size_t) {
    if (skipping_) return skip(1);
    return open(place(Json::object()), false);
  }
  bool start_array(std::size_t) {
    if (skipping_ || skipsNext()) return skip(1);
    return open(place(Json::array()), true);
  }
  bool end_object() { return skipping_ ? skip(-1) : close(); }
  bool end_array() { return skipping_ ? skip(-1) : close(); }

  bool key(Json::string_t& k) {
    if (skipping_) return true;
    Frame& f = frames_.back();
    // Members count as written, a key written twice twice, as the upload's first reading counts them.
    if (++f.written > limits_.maxMembers)
      return refuse("has an object of more than " + std::to_string(limits_.maxMembers) + " members");
    if (accOnly_ && ruleOf(k) != Rule::Acc) {
      // Kept only when its value is an object, which may hold totals further down.
      f.deferredKey = std::move(k);
      f.deferred = true;
      return true;
    }
    f.pending = member(f, std::move(k));
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    if (why.empty()) why = "is no JSON";
    return false;
  }

 private:
  struct Frame {
    Json* node = nullptr;
    bool array = false;
    Json* pending = nullptr;  // the value slot of the member whose key came last
    std::optional<HashedItems<std::size_t>> keys;
    std::size_t written = 0;
    bool deferred = false;  // the last key waits for its value to say whether it is kept
    std::string deferredKey;
  };

  // The value slot of the member `k` of the open object: a new member, or the one of that name.
  Json* member(Frame& f, std::string k) {
    auto& members = static_cast<Members&>(f.node->get_ref<Json::object_t&>());
    const std::uint64_t h = hashKey(k);
    std::size_t at = MemberIndex::npos;
    if (f.keys) {
      if (const std::size_t* p = f.keys->Find(h, [&](std::size_t m) { return members[m].first == k; })) at = *p;
    } else {
      for (std::size_t m = 0; m < members.size(); ++m)
        if (members[m].first == k) at = m;
    }
    if (at == MemberIndex::npos) {
      members.emplace_back(std::move(k), nullptr);
      at = members.size() - 1;
      if (f.keys) {
        f.keys->Insert(h, at);
      } else if (members.size() > MemberIndex::kSearchUpTo) {
        f.keys.emplace(members.size());
        for (std::size_t m = 0; m < members.size(); ++m) f.keys->Insert(hashKey(members[m].first), m);
      }
    }
    return &members[at].second;
  }

  bool skip(int step) {
    skipping_ += step;
    return true;
  }

  // Whether the value that starts now belongs to a member that is left out.
  bool skipsNext() {
    if (frames_.empty() || frames_.back().array || !frames_.back().deferred) return false;
    frames_.back().deferred = false;
    return true;
  }

  bool refuse(std::string reason) {
    why = std::move(reason);
    tooLarge = true;
    return false;
  }

  // Puts a value where the document stands; null when it may not go there.
  Json* place(Json v) {
    if (frames_.empty()) {
      if (!v.is_object()) {
        why = "is no JSON object";
        return nullptr;
      }
      root = std::move(v);
      return &root;
    }
    Frame& f = frames_.back();
    if (f.array) {
      if (f.node->size() >= limits_.maxItems) {
        refuse("has a list of more than " + std::to_string(limits_.maxItems) + " entries");
        return nullptr;
      }
      f.node->push_back(std::move(v));
      return &f.node->back();
    }
    if (f.deferred) {
      f.deferred = false;
      if (!v.is_object()) return &sink_;
      f.pending = member(f, std::move(f.deferredKey));
    }
    *f.pending = std::move(v);
    return f.pending;
  }

  bool open(Json* node, bool array) {
    if (!node) return false;
    if (static_cast<int>(frames_.size()) >= limits_.maxDepth) {
      why = "is nested too deeply";
      return false;
    }
    frames_.push_back(Frame{node, array, nullptr, std::nullopt, 0, false, {}});
    return true;
  }

  bool close() {
    frames_.pop_back();
    return true;
  }

  const DocumentLimits limits_;
  const bool accOnly_;
  std::vector<Frame> frames_;
  int skipping_ = 0;  // nesting of a value that is left out
  Json sink_;         // where a left-out scalar goes
};

bool within(const Json& j, const DocumentLimits& limits, int depth) {
  if (!j.is_structured()) return true;
  if (depth > limits.maxDepth) return false;
  if (j.size() > (j.is_object() ? limits.maxMembers : limits.maxItems)) return false;
  for (const auto& e : j)
    if (!within(e, limits, depth + 1)) return false;
  return true;
}

}  // namespace

std::optional<Json> ReadDocument(std::string_view text, const DocumentLimits& limits, std::string& why,
                                 bool* tooLarge) {
  DocumentReader reader(limits);
  const bool ok = Json::sax_parse(text.begin(), text.end(), &reader);
  if (tooLarge) *tooLarge = reader.tooLarge;
  if (!ok || !reader.root.is_object()) {
    why = reader.why.empty() ? "is no JSON" : reader.why;
    return std::nullopt;
  }
  return std::move(reader.root);
}

bool WithinLimits(const Json& doc, const DocumentLimits& limits) { return within(doc, limits, 1); }

std::optional<Json> ReadBase(std::string_view text) {
  DocumentReader reader(DocumentLimits{256, SIZE_MAX, SIZE_MAX}, true);
  if (!Json::sax_parse(text.begin(), text.end(), &reader) || !reader.root.is_object()) return std::nullopt;
  return std::move(reader.root);
}

}  // namespace SyncServer
