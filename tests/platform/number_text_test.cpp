// The shortest texts of floats and doubles where the general form is the fixed one (from 0.001
// to the largest whole number the type holds exactly), checked against the standard library's
// shortest round-trip digits: the profile writes its level records in these texts and hashes
// some of them, so one digit more or less would change what is stored and checked.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/datetime.h"

namespace Inv = Engine::Invariant;

namespace {

// The shortest round-trip digits of to_chars' scientific form, laid out in the fixed form.
template <class T>
std::string Expected(T value) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
  std::string out;
  if (s.front() == '-') {
    out = "-";
    s.remove_prefix(1);
  }
  const std::size_t e = s.find('e');
  std::string digits;
  for (char c : s.substr(0, e))
    if (c != '.') digits += c;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int scale = std::stoi(std::string(s.substr(e + 1))) + 1;
  const int len = static_cast<int>(digits.size());
  if (scale <= 0) return out + "0." + std::string(static_cast<std::size_t>(-scale), '0') + digits;
  if (scale >= len) return out + digits + std::string(static_cast<std::size_t>(scale - len), '0');
  return out + digits.substr(0, static_cast<std::size_t>(scale)) + "." + digits.substr(static_cast<std::size_t>(scale));
}

template <class T>
bool InFixedRange(T v) {
  const T a = std::fabs(v);
  return a >= static_cast<T>(0.001) && a < static_cast<T>(1ull << std::numeric_limits<T>::digits);
}

// Each value, its neighbours and its negative.
template <class T>
void Widen(std::vector<T>& values, T v) {
  for (T x : {v, std::nextafter(v, T(0)), std::nextafter(v, std::numeric_limits<T>::infinity())}) {
    values.push_back(x);
    values.push_back(-x);
  }
}

// Decimal values of few digits (what players' records mostly are), the bottoms and tops of the
// binades (where the interval below a value is half as wide), whole numbers near the top of the
// range, and random bit patterns.
template <class T, class Bits>
std::vector<T> Values(std::size_t randomCount) {
  std::vector<T> values;
  for (int d = 0; d <= 7; ++d)
    for (int k = 1; k <= 20000; k += (k < 2000 ? 1 : 7)) Widen(values, static_cast<T>(k / std::pow(10.0, d)));
  for (int e = -10; e <= std::numeric_limits<T>::digits; ++e) Widen(values, std::ldexp(T(1), e));
  for (int k = 1; k <= 1000; ++k) Widen(values, static_cast<T>(std::ldexp(1.0, std::numeric_limits<T>::digits) - k));
  std::mt19937_64 random(20261228);
  while (values.size() < randomCount) {
    const Bits bits = static_cast<Bits>(random());
    T v;
    std::memcpy(&v, &bits, sizeof v);
    if (InFixedRange(v)) values.push_back(v);
    // Values of the profile's own scale as well: the random patterns above are mostly tiny or huge.
    const T scaled = static_cast<T>(std::ldexp(static_cast<double>(random() >> 11) / 9007199254740992.0, static_cast<int>(random() % 34) - 10));
    if (InFixedRange(scaled)) values.push_back(scaled);
  }
  return values;
}

template <class T, class Format>
void ExpectShortest(const std::vector<T>& values, Format format) {
  int wrong = 0;
  for (T v : values) {
    if (!InFixedRange(v)) continue;
    const std::string text = format(v);
    if (text == Expected(v)) continue;
    ADD_FAILURE() << "value " << std::hexfloat << v << ": \"" << text << "\", expected \"" << Expected(v) << "\"";
    if (++wrong == 20) return;
  }
}

}  // namespace

TEST(NumberText, ShortestFixedTextsAreTheStandardDigits) {
  const auto floats = Values<float, std::uint32_t>(300'000);
  ExpectShortest(floats, [](float v) { return Inv::FormatFloat(v); });
  ExpectShortest(floats, [](float v) {
    char out[Inv::kShortestChars];
    return std::string(out, Inv::FormatFloatTo(out, v));
  });
  const auto doubles = Values<double, std::uint64_t>(300'000);
  ExpectShortest(doubles, [](double v) { return Inv::FormatDouble(v); });
  ExpectShortest(doubles, [](double v) {
    char out[Inv::kShortestChars];
    return std::string(out, Inv::FormatDoubleTo(out, v));
  });
}

// Outside that range the general form keeps its exponents and its words, in the buffer form too.
TEST(NumberText, BufferFormMatchesTheTextForm) {
  for (float v : {0.0f, -0.0f, 0.000999f, 1e-7f, 16777216.0f, 3.40282347e+38f, -1e30f, std::numeric_limits<float>::infinity(),
                  -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    char out[Inv::kShortestChars];
    EXPECT_EQ(std::string(out, Inv::FormatFloatTo(out, v)), Inv::FormatFloat(v));
  }
  for (double v : {0.0, 5e-324, -1.2345678901234567e-308, 9007199254740992.0, 1e300, -1e-5}) {
    char out[Inv::kShortestChars];
    EXPECT_EQ(std::string(out, Inv::FormatDoubleTo(out, v)), Inv::FormatDouble(v));
  }
  EXPECT_EQ(Inv::FormatFloat(3.40282347e+38f), "3.4028235E+38");
  EXPECT_EQ(Inv::FormatFloat(16777216.0f), "16777216");
  EXPECT_EQ(Inv::FormatFloat(0.000999f), "0.000999");
}
