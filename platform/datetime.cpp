/*
 * Does calendar and clock arithmetic on 64-bit tick counts, ten million a second, and converts
 * numbers to and from text independently of the process locale. TimeSpan and DateTime each rest on
 * one count: sums saturate, calendar fields are recomputed from the day number on each call, and
 * zone changes ask Clocks for the offset at an instant. The parsers return an empty optional for
 * text outside their grammar or range. Number formatting tries exact integer arithmetic first,
 * then to_chars, and last rearranges scientific digits in RenderGeneral; number parsing checks the
 * grammar itself before it calls the C reader.
 */
#include "platform/datetime.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cerrno>
#include <limits>
#include <locale.h>
#include <type_traits>
#include <vector>

#include "platform/time.h"

namespace Engine {
namespace {

constexpr std::int64_t kDaysTo1970 = 719'162;  // days from 0001-01-01 to 1970-01-01
constexpr std::int64_t kMaxDays = 3'652'059;   // days from 0001-01-01 to 10000-01-01

// A sum can overflow only when both operands have the same sign, so the sign of b alone tells
// which end was passed.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? INT64_MAX : INT64_MIN;
  return r;
}

// A product with 0 does not overflow, so differing signs mean the low end and equal signs the high
// end.
std::int64_t SaturatingMul(std::int64_t a, std::int64_t b) {
  std::int64_t r;
  if (__builtin_mul_overflow(a, b, &r)) return ((a < 0) != (b < 0)) ? INT64_MIN : INT64_MAX;
  return r;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // falls at the year's end, where it shifts no other month.
  y -= m <= 2;
  // Rounds the 400-year block down for negative years as well; plain division would round towards
  // 0.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // (153 * m + 2) / 5 gives the days before a month counted from March: 0, 31, 61, 92 and so on.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
  // 1970-01-01 itself: era 4, year 369 of the era, day 306, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

struct Civil {
  int year, month, day;
};

// The inverse of DaysFromCivil, through the same years that start in March.
Civil CivilFromDays(std::int64_t z) {  // z: days since 1970-01-01
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. On the last day of an era, 146096, this is
  // (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would reach 400, a year outside
  // the era.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = yoe + era * 400;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February go back to the calendar year that follows their March-based one.
  return {static_cast<int>(y + (m <= 2)), m, d};
}

// Expects ticks of 0 or more; the division would round a negative count towards the later day.
Civil CivilOfTicks(std::int64_t ticks) { return CivilFromDays(ticks / TimeSpan::TicksPerDay - kDaysTo1970); }

// Rounds value * scale (milliseconds per unit) to whole milliseconds and returns ticks, saturating.
std::int64_t MillisToTicks(double value, double scale) {
  // NaN becomes 0, since converting it to an integer is undefined.
  if (std::isnan(value)) return 0;
  // Halves round away from zero, and anything finer than a millisecond is lost: 1.5 ms becomes 2
  // ms and 0.0004 s becomes 0.
  const double millis = value * scale + (value >= 0 ? 0.5 : -0.5);
  // The range is checked while the value is still a double, because an out-of-range cast is
  // undefined and the multiplication below could overflow.
  constexpr double kLimit = static_cast<double>(INT64_MAX / TimeSpan::TicksPerMillisecond);
  if (millis >= kLimit) return INT64_MAX;
  if (millis <= -kLimit) return INT64_MIN;
  return static_cast<std::int64_t>(millis) * TimeSpan::TicksPerMillisecond;
}

// A fixed ASCII set. isspace would depend on the locale and is undefined for negative char values.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

// A small reader over a text, used by the date parser.
struct Reader {
  std::string_view s;
  size_t i = 0;
  bool AtEnd() const { return i >= s.size(); }
  // The '\0' given at the end matches no character the parser asks for, so Eat needs no bounds
  // check.
  char Peek() const { return AtEnd() ? '\0' : s[i]; }
  bool Eat(char c) {
    if (Peek() != c) return false;
    ++i;
    return true;
  }
  // Reads minDigits..maxDigits digits; returns the count read (0 on failure).
  int Number(int minDigits, int maxDigits, std::int64_t& value) {
    size_t start = i;
    value = 0;
    while (!AtEnd() && IsDigit(s[i]) && static_cast<int>(i - start) < maxDigits) value = value * 10 + (s[i++] - '0');
    int n = static_cast<int>(i - start);
    // Fails when another digit follows, so five digits are not read as a four-digit year and a
    // stray one. The position goes back to the start, and the caller can try something else.
    if (n < minDigits || (!AtEnd() && IsDigit(s[i]))) {
      i = start;
      return 0;
    }
    return n;
  }
  void SkipBlanks() {
    while (!AtEnd() && IsBlank(s[i])) ++i;
  }
};

std::string TwoDigits(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

// The argument is read as a UTC instant, because the offset depends on when it is asked for.
std::int64_t LocalOffsetTicks(std::int64_t utcTicks) {
  return Clocks::Get().LocalOffsetSeconds(utcTicks) * TimeSpan::TicksPerSecond;
}

}  // namespace

// ------------------------------------------------------------------------------------- TimeSpan

TimeSpan TimeSpan::FromParts(std::int64_t days, std::int64_t hours, std::int64_t minutes,
                             std::int64_t seconds, std::int64_t milliseconds) {
  // Each step saturates separately, so once the sum has hit a limit, a later part of the other
  // sign counts back from that limit and not from the true total.
  std::int64_t t = SaturatingMul(days, TicksPerDay);
  t = SaturatingAdd(t, SaturatingMul(hours, TicksPerHour));
  t = SaturatingAdd(t, SaturatingMul(minutes, TicksPerMinute));
  t = SaturatingAdd(t, SaturatingMul(seconds, TicksPerSecond));
  t = SaturatingAdd(t, SaturatingMul(milliseconds, TicksPerMillisecond));
  return TimeSpan(t);
}

// The scale in these five is the number of milliseconds in the unit; all of them round to whole
// milliseconds.
TimeSpan TimeSpan::FromDays(double v) { return TimeSpan(MillisToTicks(v, 86'400'000.0)); }
TimeSpan TimeSpan::FromHours(double v) { return TimeSpan(MillisToTicks(v, 3'600'000.0)); }
TimeSpan TimeSpan::FromMinutes(double v) { return TimeSpan(MillisToTicks(v, 60'000.0)); }
TimeSpan TimeSpan::FromSeconds(double v) { return TimeSpan(MillisToTicks(v, 1000.0)); }
TimeSpan TimeSpan::FromMilliseconds(double v) { return TimeSpan(MillisToTicks(v, 1.0)); }

TimeSpan TimeSpan::Duration() const { return ticks_ < 0 ? Negate() : *this; }
// The lowest value has no positive counterpart, so it gives the highest one, a tick short of
// exact. Duration relies on this as well.
TimeSpan TimeSpan::Negate() const { return TimeSpan(ticks_ == INT64_MIN ? INT64_MAX : -ticks_); }
TimeSpan TimeSpan::operator+(TimeSpan o) const { return TimeSpan(SaturatingAdd(ticks_, o.ticks_)); }
TimeSpan TimeSpan::operator-(TimeSpan o) const {
  // The lowest value cannot be negated, so this case is worked out directly: subtracting it adds
  // 2^63, which fits only when ticks_ is negative. From -1 the result is exactly INT64_MAX.
  if (o.ticks_ == INT64_MIN) return ticks_ >= 0 ? MaxValue() : TimeSpan(ticks_ - INT64_MIN);
  return TimeSpan(SaturatingAdd(ticks_, -o.ticks_));
}

std::string TimeSpan::ToString() const {
  // Work on the magnitude as unsigned so MinValue formats too.
  const bool negative = ticks_ < 0;
  const std::uint64_t mag = negative ? (~static_cast<std::uint64_t>(ticks_) + 1) : static_cast<std::uint64_t>(ticks_);
  const std::uint64_t days = mag / TicksPerDay;
  const std::uint64_t rest = mag % TicksPerDay;
  const unsigned hours = static_cast<unsigned>(rest / TicksPerHour);
  const unsigned minutes = static_cast<unsigned>(rest / TicksPerMinute % 60);
  const unsigned seconds = static_cast<unsigned>(rest / TicksPerSecond % 60);
  const unsigned fraction = static_cast<unsigned>(rest % TicksPerSecond);
  char b[64];
  int n = 0;
  if (negative) b[n++] = '-';
  // Days and fraction appear only when they are not 0: 90 minutes is "01:30:00", a day and a half
  // "1.12:00:00", half a second "00:00:00.5000000".
  if (days) n += std::snprintf(b + n, sizeof b - n, "%llu.", static_cast<unsigned long long>(days));
  n += std::snprintf(b + n, sizeof b - n, "%02u:%02u:%02u", hours, minutes, seconds);
  if (fraction) std::snprintf(b + n, sizeof b - n, ".%07u", fraction);
  return b;
}

// Splits the text into numbers and a string of the separators between them; that string alone
// selects the meaning of the numbers. "1.02:03:04.5" gives the separators ".::.", so it is read as
// days, hours, minutes, seconds and fraction.
std::optional<TimeSpan> TimeSpan::Parse(std::string_view text) {
  std::string_view s = Trim(text);
  bool negative = false;
  if (!s.empty() && s.front() == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  // Numbers and the separators before each ("" for the first).
  std::vector<std::string_view> nums;
  std::string seps;
  size_t i = 0;
  while (true) {
    size_t start = i;
    while (i < s.size() && IsDigit(s[i])) ++i;
    // Refuses an empty text, a doubled separator and a separator at the end.
    if (i == start) return std::nullopt;
    nums.push_back(s.substr(start, i - start));
    if (i == s.size()) break;
    if (s[i] != ':' && s[i] != '.') return std::nullopt;
    seps.push_back(s[i++]);
    if (nums.size() > 5) return std::nullopt;
  }
  auto value = [](std::string_view d, std::int64_t& out) {
    // Ten digits fit easily in 64 bits, so the loop needs no overflow check; the field limits come
    // later.
    if (d.size() > 10) return false;
    out = 0;
    for (char c : d) out = out * 10 + (c - '0');
    return true;
  };
  std::int64_t days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
  std::string_view fractionDigits;
  std::vector<std::int64_t*> fields;
  // A lone number means days, while "3:00" is three hours. A dot before the first colon ends the
  // days, one after the last colon starts a fraction, and with three colons the first number is
  // the days.
  if (seps.empty()) fields = {&days};
  else if (seps == ":") fields = {&hours, &minutes};
  else if (seps == "::") fields = {&hours, &minutes, &seconds};
  else if (seps == ".:") fields = {&days, &hours, &minutes};
  else if (seps == ".::") fields = {&days, &hours, &minutes, &seconds};
  else if (seps == "::.") fields = {&hours, &minutes, &seconds};
  else if (seps == ".::.") fields = {&days, &hours, &minutes, &seconds};
  else if (seps == ":::") fields = {&days, &hours, &minutes, &seconds};
  else if (seps == ":::.") fields = {&days, &hours, &minutes, &seconds};
  else return std::nullopt;
  for (size_t k = 0; k < fields.size(); ++k)
    if (!value(nums[k], *fields[k])) return std::nullopt;
  // One number more than the fields means that the last one is the fraction.
  if (nums.size() > fields.size()) fractionDigits = nums.back();
  if (fractionDigits.size() > 7) return std::nullopt;
  if (!fractionDigits.empty()) {
    value(fractionDigits, fraction);
    // Pads to seven places, the size of a tick: ".5" becomes 5000000.
    for (size_t k = fractionDigits.size(); k < 7; ++k) fraction *= 10;
  }
  // Besides rejecting odd clock values, the limit on days keeps the unsigned sum below from
  // wrapping, so the comparison with `limit` can be trusted to catch the rest.
  if (hours > 23 || minutes > 59 || seconds > 59 || days > 10'675'199) return std::nullopt;
  // Sum as unsigned magnitude; the limit is one larger on the negative side.
  const std::uint64_t mag = static_cast<std::uint64_t>(days) * TicksPerDay +
                                static_cast<std::uint64_t>(hours) * TicksPerHour +
                                static_cast<std::uint64_t>(minutes) * TicksPerMinute +
                                static_cast<std::uint64_t>(seconds) * TicksPerSecond + fraction;
  const std::uint64_t limit = static_cast<std::uint64_t>(INT64_MAX) + (negative ? 1 : 0);
  if (mag > limit) return std::nullopt;
  // Negated in unsigned arithmetic, because a magnitude of 2^63 has no positive signed form.
  if (negative) return TimeSpan(static_cast<std::int64_t>(~static_cast<std::uint64_t>(mag) + 1));
  return TimeSpan(static_cast<std::int64_t>(mag));
}

// ------------------------------------------------------------------------------------- DateTime

bool DateTime::IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// An invalid month gives 0 and does not read outside the table.
int DateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The month is checked before DaysInMonth is asked, and all checks precede the arithmetic. Years 1
// to 9999 keep the tick count well inside 64 bits, so plain sums are enough here.
std::optional<DateTime> DateTime::TryCreate(int year, int month, int day, int hour, int minute,
                                            int second, int millisecond, DateTimeKind kind) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      millisecond < 0 || millisecond > 999)
    return std::nullopt;
  const std::int64_t days = DaysFromCivil(year, month, day) + kDaysTo1970;
  const std::int64_t ticks = days * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour +
                             minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond +
                             millisecond * TimeSpan::TicksPerMillisecond;
  return DateTime(ticks, kind);
}

// Impossible parts do not raise an error: the result is the minimum value with the requested kind.
// Use TryCreate where the difference matters.
DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : DateTime(TryCreate(year, month, day, hour, minute, second, millisecond, kind).value_or(MinValue())) {
  kind_ = kind;
}

DateTime DateTime::UtcNow() { return DateTime(Clocks::UtcNowTicks(), DateTimeKind::Utc); }
DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }
DateTime DateTime::Today() { return Now().Date(); }

int DateTime::Year() const { return CivilOfTicks(ticks_).year; }
int DateTime::Month() const { return CivilOfTicks(ticks_).month; }
int DateTime::Day() const { return CivilOfTicks(ticks_).day; }
int DateTime::Hour() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerHour % 24); }
int DateTime::Minute() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMinute % 60); }
int DateTime::Second() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMillisecond % 1000); }
Engine::DayOfWeek DateTime::DayOfWeek() const {
  // 0001-01-01 was a Monday.
  return static_cast<Engine::DayOfWeek>((ticks_ / TimeSpan::TicksPerDay + 1) % 7);
}
// Counts from 1: the days since January 1 of the same year, plus one, so February 1 is 32.
int DateTime::DayOfYear() const {
  const Civil c = CivilOfTicks(ticks_);
  return static_cast<int>(ticks_ / TimeSpan::TicksPerDay - (DaysFromCivil(c.year, 1, 1) + kDaysTo1970)) + 1;
}
DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_); }
TimeSpan DateTime::TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

DateTime DateTime::Add(TimeSpan span) const { return DateTime(SaturatingAdd(ticks_, span.Ticks()), kind_); }
DateTime DateTime::AddTicks(std::int64_t t) const { return DateTime(SaturatingAdd(ticks_, t), kind_); }
DateTime DateTime::AddMilliseconds(double v) const { return AddTicks(MillisToTicks(v, 1.0)); }
DateTime DateTime::AddSeconds(double v) const { return AddTicks(MillisToTicks(v, 1000.0)); }
DateTime DateTime::AddMinutes(double v) const { return AddTicks(MillisToTicks(v, 60'000.0)); }
DateTime DateTime::AddHours(double v) const { return AddTicks(MillisToTicks(v, 3'600'000.0)); }
DateTime DateTime::AddDays(double v) const { return AddTicks(MillisToTicks(v, 86'400'000.0)); }

// Keeps the time of day and pulls the day back where the target month is shorter: January 31 plus
// one month is the last day of February. Results outside years 1 to 9999 end at the nearer limit.
DateTime DateTime::AddMonths(int months) const {
  const Civil c = CivilOfTicks(ticks_);
  // Months counted from year 0 make the carry a plain division. November 2023 plus 3 is 2023 * 12
  // + 10 + 3 = 24289, which is year 2024, remainder 1, so February.
  const std::int64_t total = static_cast<std::int64_t>(c.year) * 12 + (c.month - 1) + months;
  const std::int64_t year = total >= 0 ? total / 12 : -1;
  if (year < 1) return MinValue();
  if (year > 9999) return DateTime(MaxTicks, kind_);
  const int month = static_cast<int>(total % 12) + 1;
  const int day = std::min(c.day, DaysInMonth(static_cast<int>(year), month));
  const std::int64_t days = DaysFromCivil(year, month, day) + kDaysTo1970;
  return DateTime(days * TimeSpan::TicksPerDay + ticks_ % TimeSpan::TicksPerDay, kind_);
}
DateTime DateTime::AddYears(int years) const {
  // Multiplied in 64 bits and clamped, so a huge year count cannot wrap round to the other
  // direction. February 29 plus one year becomes February 28.
  return AddMonths(static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(years) * 12, INT32_MIN, INT32_MAX)));
}

// A time of unspecified kind is taken as UTC here, but as local in ToUniversalTime, so converting
// such a value is not neutral in either direction.
DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local) return *this;
  return DateTime(SaturatingAdd(ticks_, LocalOffsetTicks(ticks_)), DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc) return *this;
  // The offset belongs to the UTC instant; refine the first guess once for zone changes.
  const std::int64_t guess = SaturatingAdd(ticks_, -LocalOffsetTicks(ticks_));
  // Say a zone goes from +2 to +1 at 01:00 UTC and the local time is 01:30, before the change.
  // Looking that up as UTC gives +1 and a guess of 00:30; the offset at 00:30 is +2, which gives
  // the right 23:30.
  return DateTime(SaturatingAdd(ticks_, -LocalOffsetTicks(guess)), DateTimeKind::Utc);
}

// Negative values are times before 1970: -1 is 1969-12-31 23:59:59 UTC.
DateTime DateTime::FromUnixTimeSeconds(std::int64_t s) {
  return DateTime(SaturatingAdd(UnixEpochTicks, SaturatingMul(s, TimeSpan::TicksPerSecond)), DateTimeKind::Utc);
}
DateTime DateTime::FromUnixTimeMilliseconds(std::int64_t ms) {
  return DateTime(SaturatingAdd(UnixEpochTicks, SaturatingMul(ms, TimeSpan::TicksPerMillisecond)), DateTimeKind::Utc);
}
std::int64_t DateTime::ToUnixTimeSeconds() const {
  // Only a local time is converted; an unspecified one counts as UTC here, unlike in
  // ToUniversalTime.
  const std::int64_t t = (kind_ == DateTimeKind::Local ? ToUniversalTime().ticks_ : ticks_) - UnixEpochTicks;
  // Rounds down before 1970 too, where plain division would round towards 0: one tick before the
  // epoch is second -1, not 0.
  return t >= 0 ? t / TimeSpan::TicksPerSecond : -((-t + TimeSpan::TicksPerSecond - 1) / TimeSpan::TicksPerSecond);
}
std::int64_t DateTime::ToUnixTimeMilliseconds() const {
  const std::int64_t t = (kind_ == DateTimeKind::Local ? ToUniversalTime().ticks_ : ticks_) - UnixEpochTicks;
  return t >= 0 ? t / TimeSpan::TicksPerMillisecond
                : -((-t + TimeSpan::TicksPerMillisecond - 1) / TimeSpan::TicksPerMillisecond);
}

// Month first, on a 24-hour clock. The fraction and the kind are not written, so Parse reads the
// text back as whole seconds of unspecified kind.
std::string DateTime::ToString() const {
  const Civil c = CivilOfTicks(ticks_);
  char b[32];
  std::snprintf(b, sizeof b, "%02d/%02d/%04d %02d:%02d:%02d", c.month, c.day, c.year, Hour(), Minute(), Second());
  return b;
}

// Seven decimals hold every tick, and the suffix carries the kind: 'Z' for UTC, an offset for
// local, nothing for unspecified.
std::string DateTime::ToRoundTripString() const {
  const Civil c = CivilOfTicks(ticks_);
  char b[48];
  std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d.%07d", c.year, c.month, c.day, Hour(), Minute(),
                Second(), static_cast<int>(ticks_ % TimeSpan::TicksPerSecond));
  std::string out = b;
  if (kind_ == DateTimeKind::Utc) {
    out += 'Z';
  } else if (kind_ == DateTimeKind::Local) {
    const std::int64_t utc = ToUniversalTime().ticks_;
    // The offset is recovered as local minus UTC. The sign is written before it is dropped, so
    // -210 minutes becomes "-03:30".
    std::int64_t minutes = (ticks_ - utc) / TimeSpan::TicksPerMinute;
    out += minutes < 0 ? '-' : '+';
    if (minutes < 0) minutes = -minutes;
    out += TwoDigits(static_cast<int>(minutes / 60)) + ":" + TwoDigits(static_cast<int>(minutes % 60));
  }
  return out;
}

// Reads both date orders written by the two ToString forms, with optional time, AM/PM and zone.
// The zone decides the kind: 'Z' gives UTC, an offset gives a local time, and none gives
// unspecified.
std::optional<DateTime> DateTime::Parse(std::string_view text) {
  Reader r{Trim(text)};
  std::int64_t a = 0, b = 0, c = 0;
  int year, month, day;
  const int firstDigits = r.Number(1, 4, a);
  if (!firstDigits) return std::nullopt;
  bool iso = false;
  // The number of leading digits tells the orders apart: four mean the year comes first, one or
  // two the month.
  if (firstDigits == 4) {  // year first: yyyy-M-d or yyyy/M/d
    const char sep = r.Peek();
    if (sep != '-' && sep != '/') return std::nullopt;
    iso = sep == '-';
    r.Eat(sep);
    if (!r.Number(1, 2, b) || !r.Eat(sep) || !r.Number(1, 2, c)) return std::nullopt;
    year = static_cast<int>(a), month = static_cast<int>(b), day = static_cast<int>(c);
  } else {  // month first: M/d/yyyy
    if (firstDigits > 2 || !r.Eat('/') || !r.Number(1, 2, b) || !r.Eat('/') || r.Number(4, 4, c) != 4)
      return std::nullopt;
    month = static_cast<int>(a), day = static_cast<int>(b), year = static_cast<int>(c);
  }
  std::int64_t hour = 0, minute = 0, second = 0, fraction = 0;
  bool haveTime = false;
  if (!r.AtEnd()) {
    const size_t before = r.i;
    // 'T' is accepted only after a date with dashes; otherwise blanks must separate the time. If
    // neither was read, the next line refuses text stuck to the date, such as "2024-01-05x".
    if (!(iso && r.Eat('T'))) r.SkipBlanks();
    if (r.i == before) return std::nullopt;
    if (!r.Number(1, 2, hour) || !r.Eat(':') || !r.Number(1, 2, minute)) return std::nullopt;
    haveTime = true;
    if (r.Eat(':')) {
      if (!r.Number(1, 2, second)) return std::nullopt;
      if (r.Eat('.')) {
        int digits = 0;
        while (!r.AtEnd() && IsDigit(r.Peek())) {
          // Digits after the seventh are read but dropped, not rounded.
          if (digits < 7) fraction = fraction * 10 + (r.Peek() - '0');
          ++digits, ++r.i;
        }
        if (!digits) return std::nullopt;
        for (int k = digits; k < 7; ++k) fraction *= 10;
      }
    }
  }
  // Optional AM/PM designator, then an optional zone.
  if (haveTime) {
    const size_t save = r.i;
    r.SkipBlanks();
    const std::string_view rest = r.s.substr(r.i, 2);
    if (rest.size() == 2 && (EqualsNoCase(rest, "AM") || EqualsNoCase(rest, "PM"))) {
      if (hour > 12) return std::nullopt;
      const bool pm = LowerAscii(rest[0]) == 'p';
      // 12 stands for 0 on this clock, so 12 AM is hour 0, 12 PM is 12 and 3 PM is 15.
      if (hour == 12) hour = 0;
      if (pm) hour += 12;
      r.i += 2;
    } else {
      r.i = save;
    }
  }
  bool utc = false, offset = false;
  std::int64_t offsetMinutes = 0;
  if (haveTime) {
    const size_t save = r.i;
    r.SkipBlanks();
    if (r.Eat('Z') || r.Eat('z')) {
      utc = true;
    } else if (r.Peek() == '+' || r.Peek() == '-') {
      const bool minus = r.Peek() == '-';
      ++r.i;
      // hh, hh:mm or hhmm
      auto two = [&r](std::int64_t& v) {
        if (r.i + 2 > r.s.size() || !IsDigit(r.s[r.i]) || !IsDigit(r.s[r.i + 1])) return false;
        v = (r.s[r.i] - '0') * 10 + (r.s[r.i + 1] - '0');
        r.i += 2;
        return true;
      };
      std::int64_t oh = 0, om = 0;
      if (!two(oh)) return std::nullopt;
      const bool colon = r.Eat(':');
      // Minutes may be left out only when the text ends after the hours; after a colon they are
      // required. "+05", "+05:30" and "+0530" pass, "+05:" does not.
      if ((colon || !r.AtEnd()) && !two(om)) return std::nullopt;
      if (oh > 14 || om > 59) return std::nullopt;
      offset = true;
      offsetMinutes = (minus ? -1 : 1) * (oh * 60 + om);
    } else {
      r.i = save;
    }
  }
  r.SkipBlanks();
  if (!r.AtEnd()) return std::nullopt;
  auto date = TryCreate(year, month, day, static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(second));
  if (!date) return std::nullopt;
  const std::int64_t ticks = date->ticks_ + fraction;
  if (utc) return DateTime(ticks, DateTimeKind::Utc);
  if (offset) {
    // Local time minus offset is UTC: 12:00+02:00 is 10:00.
    const std::int64_t u = ticks - offsetMinutes * TimeSpan::TicksPerMinute;
    // A shift near the first or last day can leave the supported range, which counts as a failed
    // parse and is not clamped.
    if (u < 0 || u > MaxTicks) return std::nullopt;
    // The instant is kept but shown in this machine's zone; the offset in the text is not
    // remembered.
    return DateTime(u, DateTimeKind::Utc).ToLocalTime();
  }
  return DateTime(ticks, DateTimeKind::Unspecified);
}

// ------------------------------------------------------------------------------------ Invariant

namespace Invariant {
namespace {

// The longest text Format writes: 99 significant digits, their zeros, sign, point and exponent.
constexpr std::size_t kFormatChars = 512;

// Writes digits (no leading/trailing zeros) with decimal exponent exp (value = d.ddd x 10^exp)
// in the general form into out (kFormatChars): fixed unless the exponent is at least maxDigits or
// below -4. Returns the number of characters. Built in the caller's buffer: the profile writes
// thousands of numbers per save.
std::size_t RenderGeneral(char* out, bool negative, const char* digits, int len, int exp, int maxDigits) {
  while (len > 1 && digits[len - 1] == '0') --len;
  int n = 0;
  auto put = [&](char c) { out[n++] = c; };
  auto zeros = [&](int count) {
    for (int i = 0; i < count; ++i) put('0');
  };
  if (negative) put('-');
  // The number of digits before the point; 0 or less means that many zeros follow it. Digits "125"
  // with exponent 1 have scale 2 and give "12.5".
  const int scale = exp + 1;
  // 0.0001 has scale -3 and stays fixed; 0.00001 has scale -4 and becomes "1E-05".
  if (scale > maxDigits || scale < -3) {
    put(digits[0]);
    if (len > 1) {
      put('.');
      for (int i = 1; i < len; ++i) put(digits[i]);
    }
    put('E');
    put(exp < 0 ? '-' : '+');
    const int e = exp < 0 ? -exp : exp;
    // The exponent has at least two digits.
    if (e < 10) put('0');
    char eb[12];
    const auto r = std::to_chars(eb, eb + sizeof eb, e);
    for (const char* c = eb; c < r.ptr; ++c) put(*c);
  } else if (scale <= 0) {
    put('0');
    put('.');
    zeros(-scale);
    for (int i = 0; i < len; ++i) put(digits[i]);
  } else if (scale >= len) {
    // The point lies at or after the last digit, so zeros fill the gap: "12" with scale 4 is
    // "1200".
    for (int i = 0; i < len; ++i) put(digits[i]);
    zeros(scale - len);
  } else {
    for (int i = 0; i < scale; ++i) put(digits[i]);
    put('.');
    for (int i = scale; i < len; ++i) put(digits[i]);
  }
  return static_cast<std::size_t>(n);
}

// Splits to_chars' scientific output ("-1.25e+02") into sign, digits and exponent.
// The shortest text of a value from 0.001 to below 2^(mantissa bits), where the general form is
// the fixed one, found without to_chars: the fewest decimals d at which the multiple of 10^-d
// nearest to the value lies strictly inside the value's rounding interval, so that it reads back
// to the value, and no text of fewer digits does. Worked out in integers (value = m 2^e, scaled
// by 10^d 2^-e), so it is exact. Returns 0 where to_chars decides: outside that range, and when
// a candidate meets the interval's edge, two multiples inside lie equally near, or the one inside
// is not the nearest (at the bottom of a binade, where the interval below is half as wide).
template <class T>
std::size_t ShortestFixed(char* out, T value) {
  // Wide enough for the value times 10^(decimals) 2^shift: 64 bits for a float (below 2^24 times
  // 10^12), 128 for a double (below 2^53 times 10^20).
  __extension__ typedef unsigned __int128 Int128;
  using U128 = std::conditional_t<std::is_same_v<T, float>, std::uint64_t, Int128>;
  constexpr int kBits = std::numeric_limits<T>::digits;
  constexpr int kMostDecimals = std::numeric_limits<T>::max_digits10;
  const T a = std::fabs(value);
  if (!(a >= static_cast<T>(0.001)) || a >= static_cast<T>(1ull << kBits)) return 0;
  int exp2 = 0;
  const T fraction = std::frexp(a, &exp2);  // a = fraction 2^exp2, fraction in [0.5, 1)
  // Scaling by a power of two is exact, so m is the whole mantissa as an integer. For 0.5f it is
  // 2^23 with a shift of 24.
  const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, kBits));
  const int shift = kBits - exp2;  // a = m 2^-shift, shift >= 0 below 2^kBits
  const U128 scale = U128(1) << shift;
  const bool binadeBottom = m == (std::uint64_t(1) << (kBits - 1));
  U128 power = 1;  // 10^d
  // The first d that succeeds has the fewest decimals. For 0.5f, d = 0 lies halfway between 0 and
  // 1, far outside the interval, and goes on; at d = 1, x is 5 * 2^24, so n is 5 with nothing left
  // over and the text is "0.5".
  for (int d = 0; d <= kMostDecimals + 3; ++d, power *= 10) {
    const U128 x = U128(m) * power;  // the value times 10^d 2^shift
    U128 n = x >> shift;
    const U128 rest = x & (scale - 1);
    if (rest * 2 == scale) {  // halfway between two multiples: to_chars decides if they are in
      if (rest * 4 <= power * 2) return 0;
      continue;
    }
    // n is now the nearest multiple, which may lie above the value, so the distance below is taken
    // on the proper side.
    if (rest * 2 > scale) ++n;
    const U128 at = n * scale;
    const bool above = at > x;
    const U128 distance = above ? at - x : x - at;
    // The interval's half widths, times 4: 2 10^d above; 2 10^d below, or 10^d at a binade's bottom.
    const U128 reach = (above || !binadeBottom) ? power * 2 : power;
    // Exactly on the edge, whether the text reads back to this value depends on how ties round, so
    // to_chars settles it.
    if (distance * 4 == reach) return 0;
    if (distance * 4 > reach) {
      if (!above && binadeBottom && (scale - distance) * 4 <= power * 2) return 0;  // the one above is in
      continue;
    }
    // n is printed through a 64-bit integer, so larger candidates are left to to_chars.
    if (n >= U128(1) << 63) return 0;
    char buffer[24];
    const char* digits = buffer;
    const char* end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint64_t>(n)).ptr;
    const int len = static_cast<int>(end - digits);
    char* o = out;
    if (value < 0) *o++ = '-';
    // n holds all digits without a point, and d says how many follow it: 125 with d = 2 is "1.25",
    // 625 with d = 4 is "0.0625". There are no trailing zeros to strip, since a smaller d would
    // already have accepted the same value.
    if (d == 0) {
      o = std::copy(digits, end, o);
    } else if (len > d) {
      o = std::copy(digits, end - d, o);
      *o++ = '.';
      o = std::copy(end - d, end, o);
    } else {
      *o++ = '0';
      *o++ = '.';
      o = std::fill_n(o, d - len, '0');
      o = std::copy(digits, end, o);
    }
    return static_cast<std::size_t>(o - out);
  }
  return 0;
}

// Writes the general text of value into out (kFormatChars) and returns its length.
template <class T>
std::size_t FormatTo(char* out, T value, int precision, int roundTripDigits) {
  // No terminating zero is written; the returned length is the only mark of the end.
  auto word = [out](std::string_view w) {
    std::memcpy(out, w.data(), w.size());
    return w.size();
  };
  if (std::isnan(value)) return word("NaN");
  if (std::isinf(value)) return word(value < 0 ? "-Infinity" : "Infinity");
  // Negative zero equals 0, so its sign has to be read from the sign bit.
  if (value == 0) return word(std::signbit(value) ? "-0" : "0");
  // A precision of 0 or less asks for the shortest text that reads back to the same value.
  if (precision <= 0)
    if (const std::size_t n = ShortestFixed(out, value)) return n;
  char buf[128];
  if (precision <= 0) {
    // The shortest form is often the fixed one that to_chars gives by itself: take it as it is
    // when the general form would be fixed too (at most roundTripDigits before the point, at most
    // three zeros after it) and every digit of its whole part is significant (below 2^mantissa,
    // where to_chars' fixed form writes the exact whole part).
    constexpr T kExactWhole = static_cast<T>(1ull << std::numeric_limits<T>::digits);
    const std::to_chars_result plain = std::to_chars(buf, buf + sizeof buf, value);
    const std::string_view text(buf, static_cast<std::size_t>(plain.ptr - buf));
    if (std::fabs(value) < kExactWhole && text.find('e') == std::string_view::npos) {
      std::string_view body = text.front() == '-' ? text.substr(1) : text;
      const std::size_t point = body.find('.');
      const std::string_view whole = body.substr(0, point);
      bool fixed = whole.size() <= static_cast<std::size_t>(roundTripDigits);
      if (whole == "0" && point != std::string_view::npos) {
        // Counts the zeros after the point: "0.00012345" has three and is kept as it stands.
        const std::size_t firstDigit = body.find_first_not_of('0', point + 1);
        fixed = firstDigit != std::string_view::npos && firstDigit - (point + 1) <= 3;
      }
      if (fixed) return word(text);
    }
  }
  // to_chars counts the digits after the first one, so three significant digits are requested as
  // 2. The cap of 99 keeps sign, digits, point and exponent inside buf.
  std::to_chars_result res = precision > 0
                                 ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific,
                                                 std::min(precision, 99) - 1)
                                 : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view s(buf, res.ptr - buf);
  const bool negative = s.front() == '-';
  if (negative) s.remove_prefix(1);
  const size_t e = s.find('e');
  char digits[128];
  int len = 0;
  // Dropping the point leaves bare digits: "1.25e+02" becomes "125" with exponent 2.
  for (char ch : s.substr(0, e))
    if (ch != '.') digits[len++] = ch;
  int exp = 0;
  // from_chars refuses a leading '+', so that sign is stepped over, while '-' is left for it to
  // read.
  std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exp);
  // In shortest form the switch to an exponent follows the type's round-trip digits, not the few
  // digits present: the float 1e8 is written as "100000000" and 1e9 as "1E+09".
  const int maxDigits = precision > 0 ? precision : std::max(len, roundTripDigits);
  return RenderGeneral(out, negative, digits, len, exp, maxDigits);
}

template <class T>
std::string Format(T value, int precision, int roundTripDigits) {
  char out[kFormatChars];
  return std::string(out, FormatTo(out, value, precision, roundTripDigits));
}


// Made once and kept for the life of the process. Reading under it keeps '.' the decimal point
// whatever locale the program has set.
locale_t CLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

// Checks the number grammar and returns the text handed to the C reader (sign kept, '+' dropped),
// or "inf"/"nan" words normalised; empty when the text is not a number.
std::string CleanNumber(std::string_view text) {
  std::string_view s = Trim(text);
  std::string out;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    if (s.front() == '-') out += '-';
    s.remove_prefix(1);
  }
  if (EqualsNoCase(s, "infinity")) return out + "inf";
  // "nan" may carry a plus sign but not a minus; "-nan" is refused.
  if (EqualsNoCase(s, "nan")) return out.empty() ? "nan" : "";
  size_t i = 0, intDigits = 0, fracDigits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++intDigits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++fracDigits;
  }
  // ".5" and "5." are numbers, a lone "." is not. The grammar is checked here because the C reader
  // would also accept forms such as hexadecimal.
  if (intDigits + fracDigits == 0) return "";
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++expDigits;
    if (!expDigits) return "";
  }
  if (i != s.size()) return "";
  return out + std::string(s);
}

// Accepts blanks around an optional sign and decimal digits, nothing else: no separators, point or
// exponent. A value that does not fit the type is refused, not clamped.
template <class T>
std::optional<T> ParseSigned(std::string_view text) {
  std::string_view s = Trim(text);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  // Accumulate negatively so the most negative value fits.
  T v = 0;
  for (char ch : s) {
    if (!IsDigit(ch)) return std::nullopt;
    if (__builtin_mul_overflow(v, T(10), &v) || __builtin_sub_overflow(v, T(ch - '0'), &v)) return std::nullopt;
  }
  if (!negative) {
    // For 32 bits, "2147483648" accumulates to -2147483648, which is valid only with a minus sign;
    // negating it would overflow.
    if (v == std::numeric_limits<T>::min()) return std::nullopt;
    v = -v;
  }
  return v;
}

}  // namespace

// 9 and 17 are the significant digits that are enough to bring back any float or double.
std::string FormatFloat(float value) { return Format(value, 0, 9); }
std::string FormatDouble(double value) { return Format(value, 0, 17); }
// With a precision the text has at most that many significant digits, and the exponent form begins
// where the whole part needs more: 1234.5 with 3 is "1.23E+03".
std::string FormatFloatG(float value, int precision) { return Format(value, precision, 9); }
std::string FormatDoubleG(double value, int precision) { return Format(value, precision, 17); }
// The shortest texts are at most 24 characters ("-1.2345678901234567E-308", "-0.00012345678901234567").
std::size_t FormatFloatTo(char* out, float value) { return FormatTo(out, value, 0, 9); }
std::size_t FormatDoubleTo(char* out, double value) { return FormatTo(out, value, 0, 17); }

std::optional<double> ParseDouble(std::string_view text) {
  const std::string clean = CleanNumber(text);
  if (clean.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const double v = strtod_l(clean.c_str(), &end, CLocale());
  if (end != clean.c_str() + clean.size()) return std::nullopt;
  // An infinite result is accepted only when the text spelled it out, so "1e999" is refused.
  // Numbers too small to represent are not: they come back as 0 or a tiny value.
  if (std::isinf(v) && clean.find("inf") == std::string::npos) return std::nullopt;  // overflow
  return v;
}

std::optional<float> ParseFloat(std::string_view text) {
  const std::string clean = CleanNumber(text);
  if (clean.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  // Read directly as a float, since going through double would round twice and could end on a
  // neighbouring value.
  const float v = strtof_l(clean.c_str(), &end, CLocale());
  if (end != clean.c_str() + clean.size()) return std::nullopt;
  if (std::isinf(v) && clean.find("inf") == std::string::npos) return std::nullopt;  // overflow
  return v;
}

std::optional<std::int32_t> ParseInt(std::string_view text) { return ParseSigned<std::int32_t>(text); }
std::optional<std::int64_t> ParseInt64(std::string_view text) { return ParseSigned<std::int64_t>(text); }

// A minus sign is refused even before 0. The largest accepted value is 18446744073709551615; one
// more overflows and gives an empty result.
std::optional<std::uint64_t> ParseUInt64(std::string_view text) {
  std::string_view s = Trim(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char ch : s) {
    if (!IsDigit(ch)) return std::nullopt;
    if (__builtin_mul_overflow(v, 10u, &v) || __builtin_add_overflow(v, static_cast<unsigned>(ch - '0'), &v))
      return std::nullopt;
  }
  return v;
}

// Only the two words count, in upper or lower case; "1", "0" and "yes" are refused.
std::optional<bool> ParseBool(std::string_view text) {
  const std::string_view s = Trim(text);
  if (EqualsNoCase(s, "true")) return true;
  if (EqualsNoCase(s, "false")) return false;
  return std::nullopt;
}

}  // namespace Invariant
}  // namespace Engine
