#pragma once
// Calendar dates, durations and the invariant text forms of numbers, dates and durations that
// the game stores. Dates count 100-nanosecond ticks from 0001-01-01 00:00 in the proleptic
// Gregorian calendar; the text forms are those of the invariant culture, so a stored profile reads
// the same on every device. Parsing never throws: a text that does not parse gives nullopt.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class TimeSpan {
 public:
  static constexpr std::int64_t TicksPerMillisecond = 10'000;
  static constexpr std::int64_t TicksPerSecond = 10'000'000;
  static constexpr std::int64_t TicksPerMinute = 600'000'000;
  static constexpr std::int64_t TicksPerHour = 36'000'000'000;
  static constexpr std::int64_t TicksPerDay = 864'000'000'000;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}
  // Saturates at MinValue/MaxValue instead of overflowing.
  static TimeSpan FromParts(std::int64_t days, std::int64_t hours, std::int64_t minutes,
                            std::int64_t seconds, std::int64_t milliseconds = 0);
  static constexpr TimeSpan FromTicks(std::int64_t ticks) { return TimeSpan(ticks); }
  // The From* of a double round to the nearest millisecond (as the engine's runtime does) and
  // saturate; NaN gives Zero.
  static TimeSpan FromDays(double value);
  static TimeSpan FromHours(double value);
  static TimeSpan FromMinutes(double value);
  static TimeSpan FromSeconds(double value);
  static TimeSpan FromMilliseconds(double value);

  static constexpr TimeSpan Zero() { return TimeSpan(0); }
  static constexpr TimeSpan MinValue() { return TimeSpan(INT64_MIN); }
  static constexpr TimeSpan MaxValue() { return TimeSpan(INT64_MAX); }

  constexpr std::int64_t Ticks() const { return ticks_; }
  // Components (truncated towards zero, carry the sign).
  constexpr int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
  constexpr int Hours() const { return static_cast<int>((ticks_ / TicksPerHour) % 24); }
  constexpr int Minutes() const { return static_cast<int>((ticks_ / TicksPerMinute) % 60); }
  constexpr int Seconds() const { return static_cast<int>((ticks_ / TicksPerSecond) % 60); }
  constexpr int Milliseconds() const { return static_cast<int>((ticks_ / TicksPerMillisecond) % 1000); }
  double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
  double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
  double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
  double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
  double TotalMilliseconds() const { return static_cast<double>(ticks_) / TicksPerMillisecond; }

  TimeSpan Duration() const;  // absolute value (MinValue saturates to MaxValue)
  TimeSpan Negate() const;    // likewise saturating

  TimeSpan operator+(TimeSpan o) const;  // saturating
  TimeSpan operator-(TimeSpan o) const;  // saturating
  TimeSpan operator-() const { return Negate(); }
  TimeSpan& operator+=(TimeSpan o) { return *this = *this + o; }
  TimeSpan& operator-=(TimeSpan o) { return *this = *this - o; }
  constexpr auto operator<=>(const TimeSpan&) const = default;
  constexpr bool operator==(const TimeSpan&) const = default;

  // The constant form "[-][d.]hh:mm:ss[.fffffff]" (the fraction only when not zero, 7 digits).
  std::string ToString() const;
  // Accepts "[-]d", "[-]hh:mm", "[-][d.]hh:mm:ss[.f...]" and "[-]d:hh:mm:ss[.f...]" with
  // surrounding blanks; hours 0-23, minutes and seconds 0-59, at most 7 fraction digits.
  static std::optional<TimeSpan> Parse(std::string_view text);

 private:
  std::int64_t ticks_ = 0;
};

enum class DateTimeKind { Unspecified = 0, Utc = 1, Local = 2 };
enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class DateTime {
 public:
  static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
  static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01

  constexpr DateTime() = default;
  // Ticks outside [0, MaxTicks] are clamped.
  constexpr explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
      : ticks_(ticks < 0 ? 0 : (ticks > MaxTicks ? MaxTicks : ticks)), kind_(kind) {}
  // Civil constructor; components out of range give MinValue (use TryCreate to detect it).
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);
  static std::optional<DateTime> TryCreate(int year, int month, int day, int hour = 0,
                                           int minute = 0, int second = 0, int millisecond = 0,
                                           DateTimeKind kind = DateTimeKind::Unspecified);

  static constexpr DateTime MinValue() { return DateTime(0); }
  static constexpr DateTime MaxValue() { return DateTime(MaxTicks); }
  static constexpr DateTime UnixEpoch() { return DateTime(UnixEpochTicks, DateTimeKind::Utc); }

  // The current time from the engine's wall clock (Clocks), so tests can set it.
  static DateTime UtcNow();
  static DateTime Now();    // local, Kind Local
  static DateTime Today();  // local date at midnight, Kind Local

  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);  // 0 for an invalid month

  constexpr std::int64_t Ticks() const { return ticks_; }
  constexpr DateTimeKind Kind() const { return kind_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  Engine::DayOfWeek DayOfWeek() const;
  int DayOfYear() const;
  DateTime Date() const;        // same day at 00:00, same Kind
  TimeSpan TimeOfDay() const;

  // Arithmetic saturates at MinValue/MaxValue. Add* of a double round to the millisecond.
  DateTime Add(TimeSpan span) const;
  DateTime AddTicks(std::int64_t ticks) const;
  DateTime AddMilliseconds(double value) const;
  DateTime AddSeconds(double value) const;
  DateTime AddMinutes(double value) const;
  DateTime AddHours(double value) const;
  DateTime AddDays(double value) const;
  DateTime AddMonths(int months) const;  // the day is clamped to the target month's length
  DateTime AddYears(int years) const;
  DateTime operator+(TimeSpan span) const { return Add(span); }
  DateTime operator-(TimeSpan span) const { return Add(span.Negate()); }
  TimeSpan operator-(DateTime other) const { return TimeSpan(ticks_ - other.ticks_); }
  DateTime& operator+=(TimeSpan span) { return *this = Add(span); }
  DateTime& operator-=(TimeSpan span) { return *this = *this - span; }
  // Comparisons look at the ticks only, not at the Kind.
  constexpr bool operator==(const DateTime& o) const { return ticks_ == o.ticks_; }
  constexpr auto operator<=>(const DateTime& o) const { return ticks_ <=> o.ticks_; }

  static DateTime SpecifyKind(DateTime value, DateTimeKind kind) { return DateTime(value.ticks_, kind); }
  // Local <-> UTC through the engine clock's zone. ToLocalTime of a Local value and
  // ToUniversalTime of a Utc value return it unchanged; Unspecified counts as the other side.
  DateTime ToLocalTime() const;
  DateTime ToUniversalTime() const;

  // Unix time (seconds / milliseconds since 1970-01-01 UTC); a Local value is converted first.
  static DateTime FromUnixTimeSeconds(std::int64_t seconds);
  static DateTime FromUnixTimeMilliseconds(std::int64_t milliseconds);
  std::int64_t ToUnixTimeSeconds() const;       // floor
  std::int64_t ToUnixTimeMilliseconds() const;  // floor

  // The invariant general form "MM/dd/yyyy HH:mm:ss".
  std::string ToString() const;
  // The round-trip form "yyyy-MM-ddTHH:mm:ss.fffffffK": K is "Z" for Utc, the local offset
  // "+hh:mm" for Local and nothing for Unspecified.
  std::string ToRoundTripString() const;

  // Tolerant reading of the forms above and their near relatives:
  //   "M/d/yyyy[ H:mm[:ss[.f...]][ AM|PM]]", "yyyy-M-d[(T| )H:mm[:ss[.f...]]][Z|(+|-)hh[:]mm]"
  //   and "yyyy/M/d[ ...]", with surrounding blanks. A trailing "Z" gives a Utc value, an offset
  //   gives the Local value of that instant, no zone gives Unspecified. Bad text: nullopt.
  static std::optional<DateTime> Parse(std::string_view text);

 private:
  std::int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

// Numbers and booleans in the invariant culture: "." decimal point, no group separators.
namespace Invariant {

// Shortest text that reads back to the same value; an exponent ("E+38", "E-05") once the decimal
// exponent reaches the round-trip digit count (9 for float, 17 for double) or is below -4.
// Infinity and NaN are "Infinity", "-Infinity" and "NaN".
std::string FormatFloat(float value);
std::string FormatDouble(double value);
// The same texts written into `out`, which holds at least kShortestChars; returns their length.
// For writers that put many numbers into one text.
inline constexpr std::size_t kShortestChars = 32;
std::size_t FormatFloatTo(char* out, float value);
std::size_t FormatDoubleTo(char* out, double value);
// The general form with a fixed number of significant digits ("G7" of a float gives
// "3.402823E+38" and "0.1"); precision below 1 means the shortest round-trip form.
std::string FormatFloatG(float value, int precision);
std::string FormatDoubleG(double value, int precision);

// "[blanks][+|-](digits[.digits]|.digits)[(e|E)[+|-]digits][blanks]", or Infinity/NaN (any
// case). A value too large for the type gives nullopt; a value too small becomes 0.
std::optional<float> ParseFloat(std::string_view text);
std::optional<double> ParseDouble(std::string_view text);
// "[blanks][+|-]digits[blanks]" in range, else nullopt.
std::optional<std::int32_t> ParseInt(std::string_view text);
std::optional<std::int64_t> ParseInt64(std::string_view text);
std::optional<std::uint64_t> ParseUInt64(std::string_view text);

// "True" / "False"; parsing ignores case and surrounding blanks.
inline const char* FormatBool(bool value) { return value ? "True" : "False"; }
std::optional<bool> ParseBool(std::string_view text);

}  // namespace Invariant
}  // namespace Engine
