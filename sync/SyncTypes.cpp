/*
 * Turns server replies into leaderboard and tournament records and derives a tournament's gravity
 * from its seed. Both Read functions parse the text through RecordRoot and fill a new record with
 * the typed readers, which leave a default alone for an absent or null key and throw
 * RecordReadError for a wrong type. The record is returned only once every field has been read, so
 * a throw hands out nothing half filled. Worn equipment stays as text until GetSkin parses it, and
 * the gravity is computed on first use and cached in the record.
 */
#include "sync/SyncTypes.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "platform/log.h"
#include "ui/text/TextPresets.h"

namespace DH {

namespace {
// a - b in 32 bits, wrapping as every client's generator does (a large seed makes the first
// differences leave the range).
std::int32_t WrappingSub(std::int32_t a, std::int32_t b) {
  // Unsigned arithmetic wraps by definition, whereas overflow of a signed subtraction is undefined
  // behaviour.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// The subtractive generator every client shares, so one seed gives one gravity everywhere.
class SubtractiveRandom {
 public:
  explicit SubtractiveRandom(int seed) {
    constexpr std::int32_t M = 2147483647;
    // Only the size of the seed counts, so 7 and -7 give the same sequence. INT32_MIN has no
    // positive counterpart in 32 bits and is replaced by the largest value.
    const std::int32_t t = seed == INT32_MIN ? M : std::abs(seed);
    std::int32_t mj = 161803398 - t;
    table_[55] = mj;
    std::int32_t mk = 1;
    for (int i = 1; i < 55; ++i) {
      // 21 and 55 share no factor, so k visits each slot from 1 to 54 once, in scattered order:
      // 21, 42, 8 and so on. Slot 55 was set above and slot 0 stays unused.
      const int k = (21 * i) % 55;
      table_[k] = mk;
      mk = WrappingSub(mj, mk);
      if (mk < 0) mk += M;
      mj = table_[k];
    }
    for (int pass = 0; pass < 4; ++pass)
      for (int i = 1; i < 56; ++i) {
        // The partner slot lies 31 places ahead and wraps within 1 to 55: i = 1 uses slot 32, i =
        // 24 uses slot 55, and i = 25 uses slot 1. Slots are updated in place, so later steps read
        // values already changed in this pass, and the loop order is part of the result.
        table_[i] = WrappingSub(table_[i], table_[1 + (i + 30) % 55]);
        if (table_[i] < 0) table_[i] += M;
      }
  }
  // The upper bound is excluded: Next(1, 4) gives 1, 2 or 3, and a sample of 0.5 gives 1 + 1 = 2.
  int Next(int lo, int hi) { return lo + static_cast<int>(Sample() * (hi - lo)); }

 private:
  double Sample() {
    constexpr std::int32_t M = 2147483647;
    // Both positions run through 1 to 55 and skip slot 0. They start 21 apart, so the first draw
    // subtracts slot 22 from slot 1.
    if (++first_ >= 56) first_ = 1;
    if (++second_ >= 56) second_ = 1;
    std::int32_t r = WrappingSub(table_[first_], table_[second_]);
    // Keeps the scaled result below 1; a sample of exactly 1 would make Next return its excluded
    // upper bound.
    if (r == M) --r;
    if (r < 0) r += M;
    table_[first_] = r;
    return r * (1.0 / M);
  }
  std::int32_t table_[56] = {};
  int first_ = 0, second_ = 21;
};
}  // namespace

namespace {
using RecordJson = nlohmann::json;

[[noreturn]] void WrongType(const char* key, const char* type, const RecordJson& v) {
  throw RecordReadError(std::string("\"") + key + "\" is no " + type + ": " + v.dump().substr(0, 80));
}

// The value under the key, or nothing when the key is absent or null.
const RecordJson* RecordValue(const RecordJson& object, const char* key) {
  auto it = object.find(key);
  // The pointer leads into the given object, so it may be used only while that object lives and is
  // not changed.
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

template <class Int>
void ReadInteger(const RecordJson& object, const char* key, Int& out, const char* type) {
  const RecordJson* v = RecordValue(object, key);
  if (!v) return;
  // is_number_integer is also true for unsigned values, so this test has to come first; read as
  // signed, a value above the 64-bit signed maximum would turn negative. For a 32-bit field,
  // 3000000000 is refused here, -5 goes to the next branch, 12.0 is accepted as 12, and 12.5
  // throws.
  if (v->is_number_unsigned()) {
    const auto u = v->get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) WrongType(key, type, *v);
    out = static_cast<Int>(u);
  } else if (v->is_number_integer()) {
    const auto i = v->get<std::int64_t>();
    if (i < std::numeric_limits<Int>::min() || i > std::numeric_limits<Int>::max()) WrongType(key, type, *v);
    out = static_cast<Int>(i);
  } else if (v->is_number_float() && std::isfinite(v->get<double>()) && v->get<double>() == std::trunc(v->get<double>()) &&
             v->get<double>() >= static_cast<double>(std::numeric_limits<Int>::min()) &&
             v->get<double>() <= static_cast<double>(std::numeric_limits<Int>::max())) {
    out = static_cast<Int>(v->get<double>());  // a whole number written with a point
  } else {
    WrongType(key, type, *v);
  }
}

void ReadNumber(const RecordJson& object, const char* key, double& out) {
  const RecordJson* v = RecordValue(object, key);
  if (!v) return;
  // Whole numbers pass as well, so a time written as 83 is read as 83.0.
  if (!v->is_number()) WrongType(key, "number", *v);
  out = v->get<double>();
}

void ReadText(const RecordJson& object, const char* key, std::string& out) {
  const RecordJson* v = RecordValue(object, key);
  if (!v) return;
  if (!v->is_string()) WrongType(key, "text", *v);
  out = v->get<std::string>();
}

const RecordJson* RecordObject(const RecordJson& object, const char* key) {
  const RecordJson* v = RecordValue(object, key);
  if (v && !v->is_object()) WrongType(key, "object", *v);
  return v;
}

void ReadNameResult(const RecordJson& o, LeaderboardData::NameResult& r) {
  ReadText(o, "Name", r.Name);
  ReadInteger(o, "Result", r.Result, "32-bit integer");
  ReadNumber(o, "ResultTime", r.ResultTime);
  ReadInteger(o, "ResultMileage", r.ResultMileage, "32-bit integer");
}

template <class Entry>
std::shared_ptr<Entry> ReadEntry(const RecordJson& object, const char* key) {
  const RecordJson* o = RecordObject(object, key);
  if (!o) return nullptr;
  auto e = std::make_shared<Entry>();
  ReadNameResult(*o, *e);
  // Decided at compile time, because the plain NameResult has no such members and the code would
  // not compile for it.
  if constexpr (std::is_same_v<Entry, LeaderboardData::PositionExt>) {
    ReadInteger(*o, "Position", e->Position, "32-bit integer");
  }
  if constexpr (std::is_same_v<Entry, LeaderboardData::PositionWithRover>) {
    ReadText(*o, "GC_ID", e->GC_ID);
    ReadText(*o, "Rover", e->Rover);
    std::string skin;
    // Skin is set only when the reply has a value, so a missing skin stays distinct from an empty
    // text; GetSkin logs an error for the first and not for the second.
    if (RecordValue(*o, "Skin")) {
      ReadText(*o, "Skin", skin);
      e->Skin = skin;
    }
  }
  return e;
}

// The reply's top-level object; nothing for "null"; throws for anything else.
std::optional<RecordJson> RecordRoot(const std::string& reply) {
  // Parsing without exceptions marks bad text as discarded, so the caller gets a RecordReadError
  // instead of the library's own error type. An empty reply counts as bad text too.
  RecordJson doc = RecordJson::parse(reply, nullptr, false);
  if (doc.is_discarded()) throw RecordReadError("the reply is not JSON");
  if (doc.is_null()) return std::nullopt;
  if (!doc.is_object()) throw RecordReadError("the reply is no JSON object");
  return doc;
}
}  // namespace

void LeaderboardData::readFields(const nlohmann::json& o) {
  Position_My = ReadEntry<PositionExt>(o, "Position_My");
  Position_Up = ReadEntry<NameResult>(o, "Position_Up");
  Position_Down = ReadEntry<NameResult>(o, "Position_Down");
  if (const RecordJson* list = RecordValue(o, "Leaders")) {
    if (!list->is_array()) WrongType("Leaders", "list", *list);
    for (const RecordJson& item : *list) {
      // Null items are left out and the rest close up: a list of A, null, B yields two leaders. An
      // item of another type makes the whole reply unreadable.
      if (item.is_null()) continue;
      if (!item.is_object()) WrongType("Leaders", "list of entries", item);
      NameResult entry;
      ReadNameResult(item, entry);
      Leaders.push_back(std::move(entry));
    }
  }
  Winner = ReadEntry<PositionWithRover>(o, "Winner");
}

std::shared_ptr<LeaderboardData> LeaderboardData::Read(const std::string& reply) {
  auto root = RecordRoot(reply);
  if (!root) return nullptr;
  auto board = std::make_shared<LeaderboardData>();
  board->readFields(*root);
  return board;
}

std::shared_ptr<TournamentData> TournamentData::Read(const std::string& reply) {
  auto root = RecordRoot(reply);
  if (!root) return nullptr;
  auto t = std::make_shared<TournamentData>();
  // The tournament's own keys sit in the same top-level object as the board's, so both are read
  // from one root.
  t->readFields(*root);
  ReadInteger(*root, "CurrentTime", t->CurrentTime, "64-bit integer");
  ReadInteger(*root, "EndTournamentTime", t->EndTournamentTime, "64-bit integer");
  ReadInteger(*root, "Seed", t->Seed, "32-bit integer");
  t->YesterdayWinner = ReadEntry<PositionWithRover>(*root, "YesterdayWinner");
  return t;
}

std::map<CoreDataShop::EquipmentPackType, int> LeaderboardData::PositionWithRover::GetSkin() const {
  std::map<CoreDataShop::EquipmentPackType, int> skin;
  // An empty text means no equipment and is not an error, so it returns before the logging path.
  if (Skin && Skin->empty()) return skin;
  try {
    if (!Skin) throw RecordReadError("there is no skin");
    const RecordJson doc = RecordJson::parse(*Skin);
    if (doc.is_null()) return skin;
    if (!doc.is_object()) throw RecordReadError("the skin is no JSON object");
    for (const auto& [name, value] : doc.items()) {
      // Null values are passed over before the name is checked, so an unknown pack name with a
      // null value does not spoil the skin.
      if (value.is_null()) continue;
      auto type = CoreDataShop::EquipmentPackTypeByName(name);
      if (!type) throw RecordReadError("\"" + name + "\" is no pack type");
      int id = 0;
      ReadInteger(doc, name.c_str(), id, "32-bit integer");
      skin[*type] = id;
    }
  } catch (const std::exception& e) {
    Engine::Log::Error(std::string("LeaderboardData.GetSkin : ") + e.what());
    // Entries read before the error are dropped as well, so a caller gets the complete skin or an
    // empty one.
    return {};
  }
  return skin;
}

std::string TournamentData::GravityForce() {
  const float g = Gravity();
  // Gravity yields tenths such as 5.5 to 6.4, and the limits lie at or beyond the ends of each
  // band. The lower limits are exact in binary, so the smallest value of a band passes its >=
  // test.
  if (g >= 5.5f && g < 6.5f) return TextPresets::Get(TextPresets::LOW);
  if (g >= 8.5f && g < 9.5f) return TextPresets::Get(TextPresets::NORMAL);
  if (g >= 11.5f && g < 12.5f) return TextPresets::Get(TextPresets::HIGH);
  return "ERROR";
}

float TournamentData::Gravity() {
  if (gravityCache_) return *gravityCache_;
  // Later changes to Seed have no effect once the cache is filled. The band has to be drawn before
  // the value, since swapping the two draws would give another gravity for the same seed. Band 2
  // gives base 85, the second draw lies in 85 to 94, and a draw of 91 becomes 9.1, which
  // GravityForce names NORMAL.
  SubtractiveRandom random(Seed);
  const int band = random.Next(1, 4);
  const int base = band == 1 ? 55 : band == 2 ? 85 : 115;
  const int v = random.Next(base, base + 10);
  gravityCache_ = static_cast<float>(v) / 10.f;
  return *gravityCache_;
}

}  // namespace DH
