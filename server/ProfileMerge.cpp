#include "server/ProfileMerge.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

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

Json mergeArrays(Rule rule, const Json& s, const Json& i, const Json* b, bool haveBase) {
  Json out = Json::array();
  const std::size_t n = std::max(s.size(), i.size());
  for (std::size_t k = 0; k < n; ++k) {
    const Json* sv = k < s.size() ? &s[k] : nullptr;
    const Json* iv = k < i.size() ? &i[k] : nullptr;
    if (sv && iv && sv->is_number() && iv->is_number()) {
      const Json* bv = (b && b->is_array() && k < b->size()) ? &(*b)[k] : nullptr;
      out.push_back(rule == Rule::Acc ? accumulate(*sv, *iv, bv, haveBase) : larger(*sv, *iv));
    } else {
      out.push_back(iv ? *iv : *sv);
    }
  }
  return out;
}

Json unionOf(const Json& s, const Json& i) {
  Json out = s;
  for (const auto& e : i)
    if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
  return out;
}

Json mergeObjects(const Json& s, const Json& i, const Json* b, bool haveBase);

Json mergeMember(std::string_view key, const Json& s, const Json& i, const Json* b, bool haveBase,
                 bool incomingRecordWins) {
  if (s.is_object() && i.is_object()) return mergeObjects(s, i, (b && b->is_object()) ? b : nullptr, haveBase);
  const Rule rule = ruleOf(key);
  switch (rule) {
    case Rule::Acc:
    case Rule::RepMax:
      if (s.is_number() && i.is_number()) return rule == Rule::Acc ? accumulate(s, i, b, haveBase) : larger(s, i);
      if (s.is_array() && i.is_array()) return mergeArrays(rule, s, i, b, haveBase);
      return i;
    case Rule::RepOld:
      return s.is_null() ? i : s;
    case Rule::Unique:
      return incomingRecordWins ? i : s;
    case Rule::Set:
      if (s.is_array() && i.is_array()) return unionOf(s, i);
      return i;
    case Rule::Service:
    case Rule::Other:
      return i;
  }
  return i;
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

Json mergeObjects(const Json& s, const Json& i, const Json* b, bool haveBase) {
  Json out = Json::object();
  const bool recordIncoming = incomingRecordWins(s, i);
  for (auto it = s.begin(); it != s.end(); ++it) {
    auto other = i.find(it.key());
    if (other == i.end()) {
      out[it.key()] = it.value();
      continue;
    }
    const Json* bv = nullptr;
    if (b) {
      auto bi = b->find(it.key());
      if (bi != b->end()) bv = &*bi;
    }
    out[it.key()] = mergeMember(it.key(), it.value(), *other, bv, haveBase, recordIncoming);
  }
  for (auto it = i.begin(); it != i.end(); ++it)
    if (!s.contains(it.key())) out[it.key()] = it.value();
  return out;
}

}  // namespace

Json MergeProfiles(const Json& stored, const Json& incoming, const Json* base) {
  if (!stored.is_object()) return incoming;
  if (!incoming.is_object()) return stored;
  const Json* b = (base && base->is_object()) ? base : nullptr;
  Json out = mergeObjects(stored, incoming, b, b != nullptr);

  // Level and experience travel together, from the side with more experience in total.
  static constexpr const char* kTotal = "acc_UserExperienceTotal";
  auto st = stored.find(kTotal), it = incoming.find(kTotal);
  if (st != stored.end() && it != incoming.end() && st->is_number() && it->is_number()) {
    const Json& from = (&larger(*st, *it) == &*it) ? incoming : stored;
    for (const char* key : {"repmax_UserLevel", "acc_UserExperience", kTotal}) {
      auto v = from.find(key);
      if (v != from.end()) out[key] = *v;
    }
  }
  return out;
}

}  // namespace SyncServer
