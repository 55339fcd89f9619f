/*
 * Stores arrays and quaternions as single text values in Prefs, the elements joined by '|' or, for
 * texts, by a newline. The setters build the whole text and hand it to Prefs, where it stays in
 * memory until a save; an empty array deletes the key instead. Reading goes the other way: fetch
 * the text, split it, parse the pieces, and give up the whole value at the first bad one. The
 * TryGet readers pass the reason to the caller; the Get readers wrap them, log it and fall back to
 * an empty array or the given default.
 */
#include "platform/prefs_array.h"

#include "platform/datetime.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace Engine {
namespace {

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The stored text of an array key: nullopt with a failure when the key holds no text; an empty
// optional text pointer when the key is missing.
bool StoredText(std::string_view key, std::optional<std::string>& text, std::string* failure) {
  switch (Prefs::TypeOf(key)) {
    // A missing key counts as success, because that is how the setters store an empty array.
    case PrefsType::None:
      text.reset();
      return true;
    case PrefsType::String:
      text = Prefs::GetString(key);
      return true;
    default:
      if (failure) *failure = "key " + Quote(key) + " holds a number, not an array text";
      return false;
  }
}

// All or nothing: one bad piece discards those already parsed. A key that holds "" is not the same
// as a missing one: it splits into one empty piece, which goes to `parse`, so a text array {""}
// comes back with its one element.
template <class T, class ParsePiece>
std::optional<std::vector<T>> ReadPieces(std::string_view key, char separator, const char* what,
                                         std::string* failure, ParsePiece parse) {
  std::optional<std::string> text;
  if (!StoredText(key, text, failure)) return std::nullopt;
  std::vector<T> out;
  if (!text) return out;
  for (const std::string& piece : PrefsArray::Split(*text, separator)) {
    std::optional<T> v = parse(piece);
    if (!v) {
      if (failure) *failure = "key " + Quote(key) + ": " + Quote(piece) + " is not " + what;
      return std::nullopt;
    }
    out.push_back(*v);
  }
  return out;
}

// `failure` must stay a reference: callers fill it in the call that makes the first argument, and
// it is read only here, after both arguments are evaluated. A copy could be taken while it is
// still empty.
template <class T>
T OrEmpty(std::optional<T> value, const char* method, const std::string& failure) {
  if (value) return std::move(*value);
  Log::Error(std::string("PrefsArray.") + method + " : " + failure);
  return T{};
}

std::optional<std::vector<float>> ReadFloats(std::string_view key, std::string* failure) {
  return ReadPieces<float>(key, '|', "a number", failure, [](const std::string& p) { return Invariant::ParseFloat(p); });
}

// The numbers form one flat run with no mark between quaternions, so two of them give eight
// numbers. Readers regroup them by four in this same x, y, z, w order.
std::string JoinFloats(const std::vector<Quaternion>& values) {
  std::string text;
  for (const Quaternion& q : values)
    for (float f : {q.x, q.y, q.z, q.w}) {
      if (!text.empty()) text += '|';
      text += Invariant::FormatFloat(f);
    }
  return text;
}

}  // namespace

// Gives one piece more than there are separators, keeping empty ones: "1||2" gives "1", "", "2",
// and "" gives a single "".
std::vector<std::string> PrefsArray::Split(std::string_view text, char separator) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    out.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    // After a trailing separator `start` equals the text's length, which substr accepts, so the
    // last piece is empty.
    start = at + 1;
  }
}

std::string PrefsArray::JoinInts(const std::vector<std::int32_t>& values) {
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) text += '|';
    text += std::to_string(values[i]);
  }
  return text;
}

void PrefsArray::SetIntArray(std::string_view key, const std::vector<std::int32_t>& values) {
  // Storing "" instead would read back as one empty piece, which is not an empty array.
  if (values.empty()) return Prefs::DeleteKey(key);
  Prefs::SetString(key, JoinInts(values));
}

void PrefsArray::SetBoolArray(std::string_view key, const std::vector<bool>& values) {
  if (values.empty()) return Prefs::DeleteKey(key);
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) text += '|';
    text += Invariant::FormatBool(values[i]);
  }
  Prefs::SetString(key, text);
}

bool PrefsArray::SetStringArray(std::string_view key, const std::vector<std::string>& values) {
  if (values.empty()) {
    Prefs::DeleteKey(key);
    return true;
  }
  std::string text;
  for (size_t i = 0; i < values.size(); ++i) {
    // A newline inside an element would split it in two on reading. Returning here, before
    // SetString, leaves the key's earlier value in place.
    if (values[i].find('\n') != std::string::npos) {
      Log::Error("PrefsArray.SetStringArray : element " + std::to_string(i) + " of key " + Quote(key) +
                 " holds a newline; the array is not written");
      return false;
    }
    if (i) text += '\n';
    text += values[i];
  }
  Prefs::SetString(key, text);
  return true;
}

void PrefsArray::SetQuaternion(std::string_view key, const Quaternion& value) {
  Prefs::SetString(key, JoinFloats({value}));
}

void PrefsArray::SetQuaternionArray(std::string_view key, const std::vector<Quaternion>& values) {
  if (values.empty()) return Prefs::DeleteKey(key);
  Prefs::SetString(key, JoinFloats(values));
}

std::optional<std::vector<std::int32_t>> PrefsArray::TryGetIntArray(std::string_view key, std::string* failure) {
  return ReadPieces<std::int32_t>(key, '|', "an integer", failure,
                                  [](const std::string& p) { return Invariant::ParseInt(p); });
}

std::optional<std::vector<bool>> PrefsArray::TryGetBoolArray(std::string_view key, std::string* failure) {
  return ReadPieces<bool>(key, '|', "True or False", failure,
                          [](const std::string& p) { return Invariant::ParseBool(p); });
}

std::optional<std::vector<std::string>> PrefsArray::TryGetStringArray(std::string_view key, std::string* failure) {
  return ReadPieces<std::string>(key, '\n', "a text", failure,
                                 [](const std::string& p) { return std::optional<std::string>(p); });
}

std::optional<Quaternion> PrefsArray::TryGetQuaternion(std::string_view key, std::string* failure) {
  // Unlike the arrays, a missing key is a failure here; without this test it would be reported as
  // holding 0 numbers.
  if (!Prefs::HasKey(key)) {
    if (failure) *failure = "key " + Quote(key) + " is missing";
    return std::nullopt;
  }
  std::string why;
  auto floats = ReadFloats(key, &why);
  if (floats && floats->size() != 4) why = "key " + Quote(key) + " holds " + std::to_string(floats->size()) +
                                           " numbers, not the 4 of a quaternion";
  if (!floats || floats->size() != 4) {
    if (failure) *failure = why;
    return std::nullopt;
  }
  const auto& f = *floats;
  return Quaternion(f[0], f[1], f[2], f[3]);
}

std::optional<std::vector<Quaternion>> PrefsArray::TryGetQuaternionArray(std::string_view key, std::string* failure) {
  std::string why;
  auto floats = ReadFloats(key, &why);
  // Zero passes, so a missing key gives an empty array; 8 numbers give two quaternions, and 6
  // fail.
  if (floats && floats->size() % 4 != 0)
    why = "key " + Quote(key) + " holds " + std::to_string(floats->size()) + " numbers, not quaternions of 4";
  if (!floats || floats->size() % 4 != 0) {
    if (failure) *failure = why;
    return std::nullopt;
  }
  std::vector<Quaternion> out;
  for (size_t i = 0; i < floats->size(); i += 4)
    out.emplace_back((*floats)[i], (*floats)[i + 1], (*floats)[i + 2], (*floats)[i + 3]);
  return out;
}

// An empty result means either a missing key or an unreadable value, and only the latter is
// logged; TryGetIntArray tells them apart.
std::vector<std::int32_t> PrefsArray::GetIntArray(std::string_view key) {
  std::string failure;
  return OrEmpty(TryGetIntArray(key, &failure), "GetIntArray", failure);
}

std::vector<bool> PrefsArray::GetBoolArray(std::string_view key) {
  std::string failure;
  return OrEmpty(TryGetBoolArray(key, &failure), "GetBoolArray", failure);
}

std::vector<std::string> PrefsArray::GetStringArray(std::string_view key) {
  std::string failure;
  return OrEmpty(TryGetStringArray(key, &failure), "GetStringArray", failure);
}

Quaternion PrefsArray::GetQuaternion(std::string_view key, Quaternion defaultValue) {
  // Tested first so that a key never written gives the default without an error line.
  if (!Prefs::HasKey(key)) return defaultValue;
  std::string failure;
  if (auto q = TryGetQuaternion(key, &failure)) return *q;
  Log::Error("PrefsArray.GetQuaternion : " + failure);
  return defaultValue;
}

std::vector<Quaternion> PrefsArray::GetQuaternionArray(std::string_view key) {
  std::string failure;
  return OrEmpty(TryGetQuaternionArray(key, &failure), "GetQuaternionArray", failure);
}

}  // namespace Engine
