#pragma once
// Arrays in the stored settings, each kept under one key as a single text:
//   integers  "1|2|3"          booleans  "True|False"       texts  joined by "\n"
//   quaternion "x|y|z|w"       quaternion array: the components of each in turn, "|"-joined
// Floats use the shortest invariant text that reads back to the same value. Writing an empty
// array deletes the key; reading a key that does not exist gives an empty array.
//
// A stored text that does not read as the array asked for (a piece that is not an integer or a
// boolean, a key holding a number instead of a text, a quaternion without four components) makes
// the read fail: the Try forms return nullopt and the message, for the caller's own handling;
// the plain forms write an error line and return an empty array (or the default quaternion).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  constexpr bool operator==(const Quaternion&) const = default;
  static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
};

class PrefsArray {
 public:
  static void SetIntArray(std::string_view key, const std::vector<std::int32_t>& values);
  static void SetBoolArray(std::string_view key, const std::vector<bool>& values);
  // A text element may not hold a newline (it would read back as two): such an array is not
  // written, an error line says so, and the result is false.
  static bool SetStringArray(std::string_view key, const std::vector<std::string>& values);
  static void SetQuaternion(std::string_view key, const Quaternion& value);
  static void SetQuaternionArray(std::string_view key, const std::vector<Quaternion>& values);

  static std::optional<std::vector<std::int32_t>> TryGetIntArray(std::string_view key,
                                                                 std::string* failure = nullptr);
  static std::optional<std::vector<bool>> TryGetBoolArray(std::string_view key, std::string* failure = nullptr);
  static std::optional<std::vector<std::string>> TryGetStringArray(std::string_view key,
                                                                   std::string* failure = nullptr);
  static std::optional<Quaternion> TryGetQuaternion(std::string_view key, std::string* failure = nullptr);
  static std::optional<std::vector<Quaternion>> TryGetQuaternionArray(std::string_view key,
                                                                      std::string* failure = nullptr);

  static std::vector<std::int32_t> GetIntArray(std::string_view key);
  static std::vector<bool> GetBoolArray(std::string_view key);
  static std::vector<std::string> GetStringArray(std::string_view key);
  // A missing key gives the default.
  static Quaternion GetQuaternion(std::string_view key, Quaternion defaultValue = Quaternion::identity());
  static std::vector<Quaternion> GetQuaternionArray(std::string_view key);

  // The text forms themselves, for records that carry an array inside another text.
  static std::string JoinInts(const std::vector<std::int32_t>& values);
  static std::vector<std::string> Split(std::string_view text, char separator);
};

}  // namespace Engine
