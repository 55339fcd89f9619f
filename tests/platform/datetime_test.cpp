/*
 * Checks dates, time spans and the text forms of numbers against tables of known values, and then
 * against random values that are written out and read back. Ticks of 100 nanoseconds are the
 * common unit, so results are compared as exact integers wherever a text or a calendar field could
 * hide a difference. Parsers answer with an optional, and a refused text has to come back empty
 * rather than as some default value. Local time depends on one clock shared by the whole process,
 * so the test that needs a certain offset replaces that clock through a fixture, which puts the
 * device clock back afterwards.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "platform/datetime.h"
#include "platform/time.h"

using Engine::DateTime;
using Engine::DateTimeKind;
using Engine::DayOfWeek;
using Engine::TimeSpan;
namespace Inv = Engine::Invariant;

namespace {

// Puts a manual clock in place for one test and restores the device clock after it.
class DateTimeLocal : public ::testing::Test {
 protected:
  // The offset is passed in seconds, so 3 hours becomes 10800. A second call within one test
  // replaces the clock, and clock_ keeps the current one at hand for reading its ticks.
  void UseOffsetHours(int hours) {
    clock_ = std::make_shared<Engine::ManualClock>(DateTime(2026, 6, 1).Ticks(), hours * 3600LL, "TEST");
    Engine::Clocks::Set(clock_);
  }
  // GoogleTest runs this even after a failed ASSERT, so a test that stops early does not leave its
  // offset to the next one.
  void TearDown() override { Engine::Clocks::Reset(); }
  std::shared_ptr<Engine::ManualClock> clock_;
};

}  // namespace

TEST(DateTime, CivilFieldsAndKnownTicks) {
  struct Case {
    int y, mo, d, h, mi, s, ms;
    std::int64_t ticks;
    DayOfWeek dow;
    const char* general;
  };
  // Ticks count from the start of year 1. The rollover rows add whole seconds to the 1970 value,
  // 10,000,000 ticks each. The last row ends at .999 s, and one millisecond is 10,000 ticks, so it
  // lies 9,999 ticks before the maximum.
  const Case cases[] = {
      {1, 1, 1, 0, 0, 0, 0, 0, DayOfWeek::Monday, "01/01/0001 00:00:00"},
      {1970, 1, 1, 0, 0, 0, 0, 621'355'968'000'000'000, DayOfWeek::Thursday, "01/01/1970 00:00:00"},
      {2000, 2, 29, 12, 30, 45, 250, 630'874'242'452'500'000, DayOfWeek::Tuesday, "02/29/2000 12:30:45"},
      {2026, 12, 27, 13, 5, 9, 0, 639'339'735'090'000'000, DayOfWeek::Sunday, "12/27/2026 13:05:09"},
      // The 32-bit Unix rollover, the NTP era boundary and beyond.
      {2038, 1, 19, 3, 14, 8, 0, 621'355'968'000'000'000 + 2'147'483'648LL * 10'000'000, DayOfWeek::Tuesday,
       "01/19/2038 03:14:08"},
      {2036, 2, 7, 6, 28, 16, 0, 621'355'968'000'000'000 + 2'085'978'496LL * 10'000'000, DayOfWeek::Thursday,
       "02/07/2036 06:28:16"},
      {2106, 2, 7, 6, 28, 16, 0, 621'355'968'000'000'000 + 4'294'967'296LL * 10'000'000, DayOfWeek::Sunday,
       "02/07/2106 06:28:16"},
      {9999, 12, 31, 23, 59, 59, 999, DateTime::MaxTicks - 9'999, DayOfWeek::Friday, "12/31/9999 23:59:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.general);
    DateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
    EXPECT_EQ(t.Ticks(), c.ticks);
    EXPECT_EQ(t.Year(), c.y);
    EXPECT_EQ(t.Month(), c.mo);
    EXPECT_EQ(t.Day(), c.d);
    EXPECT_EQ(t.Hour(), c.h);
    EXPECT_EQ(t.Minute(), c.mi);
    EXPECT_EQ(t.Second(), c.s);
    EXPECT_EQ(t.Millisecond(), c.ms);
    EXPECT_EQ(t.DayOfWeek(), c.dow);
    EXPECT_EQ(t.ToString(), c.general);
    // Uses the round-trip text because the general text stops at whole seconds: the row with 250
    // ms would come back 2,500,000 ticks short.
    auto back = DateTime::Parse(t.ToRoundTripString());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->Ticks(), c.ticks);
  }
  EXPECT_EQ(DateTime(2024, 12, 31).DayOfYear(), 366);
  // 31 days of January, 28 of February and one of March make 60.
  EXPECT_EQ(DateTime(2023, 3, 1).DayOfYear(), 60);
}

TEST(DateTime, InvalidComponentsAndLimits) {
  // 2100 divides by 100 but not by 400, so it is no leap year, while 2000 is one.
  EXPECT_FALSE(DateTime::TryCreate(2100, 2, 29));
  EXPECT_TRUE(DateTime::TryCreate(2000, 2, 29));
  EXPECT_FALSE(DateTime::TryCreate(2023, 4, 31));
  EXPECT_FALSE(DateTime::TryCreate(0, 1, 1));
  EXPECT_FALSE(DateTime::TryCreate(10000, 1, 1));
  EXPECT_FALSE(DateTime::TryCreate(2020, 1, 1, 24));
  // The constructor has no way to report a failure, so an impossible date becomes the minimum
  // value; TryCreate is the form that tells the two apart.
  EXPECT_EQ(DateTime(2023, 2, 30), DateTime::MinValue());
  // Arithmetic saturates instead of wrapping.
  EXPECT_EQ(DateTime::MaxValue() + TimeSpan::FromDays(1), DateTime::MaxValue());
  EXPECT_EQ(DateTime::MinValue() - TimeSpan::FromSeconds(1), DateTime::MinValue());
  EXPECT_EQ(DateTime::MaxValue().AddYears(1), DateTime::MaxValue());
  EXPECT_EQ((TimeSpan::MaxValue() + TimeSpan(1)), TimeSpan::MaxValue());
  // The minimum is one tick further from zero than the maximum, so its magnitude does not fit and
  // is held at the maximum.
  EXPECT_EQ(TimeSpan::MinValue().Duration(), TimeSpan::MaxValue());
}

TEST(DateTime, ArithmeticAndComparison) {
  const DateTime a(2024, 1, 31, 10, 0, 0);
  // A day that the target month lacks is pulled back to that month's last day: January 31 plus one
  // month is February 29 in 2024, and plus 13 months is February 28 in 2025.
  EXPECT_EQ(a.AddMonths(1), DateTime(2024, 2, 29, 10, 0, 0));
  EXPECT_EQ(a.AddMonths(13), DateTime(2025, 2, 28, 10, 0, 0));
  EXPECT_EQ(a.AddMonths(-2), DateTime(2023, 11, 30, 10, 0, 0));
  EXPECT_EQ(DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28));
  // One and a half days are 36 hours, from January 31 10:00 to February 1 22:00.
  EXPECT_EQ(a.AddDays(1.5), DateTime(2024, 2, 1, 22, 0, 0));
  EXPECT_EQ(a.AddSeconds(-0.0004), a);  // rounds to the millisecond
  EXPECT_EQ(a.AddSeconds(0.0006).Millisecond(), 1);
  EXPECT_EQ((DateTime(2024, 3, 1) - DateTime(2024, 2, 1)).TotalDays(), 29.0);
  EXPECT_EQ(a.Date(), DateTime(2024, 1, 31));
  EXPECT_EQ(a.TimeOfDay(), TimeSpan::FromHours(10));
  // Comparison looks at ticks only.
  EXPECT_EQ(DateTime(5, DateTimeKind::Utc), DateTime(5, DateTimeKind::Local));
  EXPECT_LT(DateTime(2024, 1, 1), DateTime(2024, 1, 2));
  const TimeSpan span = TimeSpan::FromParts(1, 2, 3, 4, 5);
  EXPECT_EQ(span.Days(), 1);
  EXPECT_EQ(span.Hours(), 2);
  EXPECT_EQ(span.Minutes(), 3);
  EXPECT_EQ(span.Seconds(), 4);
  EXPECT_EQ(span.Milliseconds(), 5);
  // Negating a span negates its parts one by one, so the hours read -2 and are not counted up from
  // the day before.
  EXPECT_EQ((-span).Hours(), -2);
  EXPECT_DOUBLE_EQ(TimeSpan::FromMinutes(90).TotalHours(), 1.5);
}

TEST(DateTime, UnixTime) {
  EXPECT_EQ(DateTime::FromUnixTimeSeconds(0), DateTime::UnixEpoch());
  EXPECT_EQ(DateTime::FromUnixTimeSeconds(0).Kind(), DateTimeKind::Utc);
  // The seconds lie just before 1970, on both sides of the signed 32-bit limit, at 2^32 and at the
  // last second of year 9999. The extra 7 ms show that milliseconds survive as well, also below
  // zero: -1 s gives -993 ms.
  for (std::int64_t s : {-1LL, 0LL, 2'147'483'647LL, 2'147'483'648LL, 4'294'967'296LL, 253'402'300'799LL}) {
    EXPECT_EQ(DateTime::FromUnixTimeSeconds(s).ToUnixTimeSeconds(), s) << s;
    EXPECT_EQ(DateTime::FromUnixTimeMilliseconds(s * 1000 + 7).ToUnixTimeMilliseconds(), s * 1000 + 7) << s;
  }
  // Before 1970 the seconds count floors, as the runtime does.
  EXPECT_EQ(DateTime::UnixEpoch().AddMilliseconds(-1).ToUnixTimeSeconds(), -1);
}

TEST_F(DateTimeLocal, LocalTimeFollowsTheEngineClock) {
  UseOffsetHours(3);
  const DateTime utc(2026, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
  const DateTime local = utc.ToLocalTime();
  // The kind needs its own check, since equality of two dates compares ticks only and would not
  // notice a wrong one.
  EXPECT_EQ(local.Kind(), DateTimeKind::Local);
  EXPECT_EQ(local, DateTime(2026, 1, 1, 3, 0, 0));
  EXPECT_EQ(local.ToUniversalTime(), utc);
  // A value that is local already must not be shifted a second time.
  EXPECT_EQ(local.ToLocalTime(), local);
  // The ending of the text tells the kind: an offset for local, Z for UTC and nothing for
  // unspecified.
  EXPECT_EQ(local.ToRoundTripString(), "2026-01-01T03:00:00.0000000+03:00");
  EXPECT_EQ(utc.ToRoundTripString(), "2026-01-01T00:00:00.0000000Z");
  EXPECT_EQ(DateTime(2026, 1, 1).ToRoundTripString(), "2026-01-01T00:00:00.0000000");
  // An offset in the text is the instant; the result is local time of this zone.
  auto parsed = DateTime::Parse("2026-01-01T05:00:00+05:00");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->Kind(), DateTimeKind::Local);
  // 05:00 at +05:00 is midnight UTC, which is 03:00 in the zone of this test.
  EXPECT_EQ(*parsed, DateTime(2026, 1, 1, 3, 0, 0));
  EXPECT_EQ(DateTime::UtcNow(), DateTime(clock_->UtcTicks()));
  // The manual clock stands at midnight UTC, so adding 3 to the hour cannot run past the end of
  // the day.
  EXPECT_EQ(DateTime::Now().Hour(), DateTime::UtcNow().Hour() + 3);
  UseOffsetHours(-5);
  // The same instant, midnight UTC, is 19:00 of the previous day at five hours behind.
  EXPECT_EQ(DateTime::Parse("2026-01-01T05:00:00.0000000+05:00")->Hour(), 19);
  // Local midnight in this zone is 05:00 UTC, so the Unix time is the plain distance between the
  // two dates plus 18,000 seconds.
  EXPECT_EQ(DateTime(2026, 1, 1, 0, 0, 0, 0, DateTimeKind::Local).ToUnixTimeSeconds(),
            DateTime::FromUnixTimeSeconds(0).AddHours(5).ToUnixTimeSeconds() +
                (DateTime(2026, 1, 1) - DateTime(1970, 1, 1)).Ticks() / TimeSpan::TicksPerSecond);
}

TEST(DateTime, ParseTable) {
  struct Case {
    const char* text;
    bool ok;
    DateTime expect;
    DateTimeKind kind;
  };
  const auto U = DateTimeKind::Unspecified;
  // Slashed dates with the year last are read month first, so 1/2/2026 is January 2, and they need
  // a year of four digits. The T separator belongs to the year-first form alone. Fraction digits
  // past the seventh are cut off, not rounded and not refused. With AM or PM the hour 12 means 0
  // or 12, and 13 is refused.
  const Case cases[] = {
      {"12/27/2026 13:05:09", true, DateTime(2026, 12, 27, 13, 5, 9), U},
      {"  1/2/2026 3:04:05  ", true, DateTime(2026, 1, 2, 3, 4, 5), U},
      {"1/2/2026", true, DateTime(2026, 1, 2), U},
      {"1/2/2026 3:04", true, DateTime(2026, 1, 2, 3, 4, 0), U},
      {"1/2/2026 3:04:05 PM", true, DateTime(2026, 1, 2, 15, 4, 5), U},
      {"1/2/2026 12:00:00 AM", true, DateTime(2026, 1, 2, 0, 0, 0), U},
      {"1/2/2026 12:00:00 pm", true, DateTime(2026, 1, 2, 12, 0, 0), U},
      {"2026-12-27T13:05:09.1234567", true, DateTime(2026, 12, 27, 13, 5, 9).AddTicks(1'234'567), U},
      {"2026-12-27T13:05:09.123456789", true, DateTime(2026, 12, 27, 13, 5, 9).AddTicks(1'234'567), U},
      {"2026-12-27T13:05:09.5Z", true, DateTime(2026, 12, 27, 13, 5, 9, 500), DateTimeKind::Utc},
      {"2026-12-27 13:05:09", true, DateTime(2026, 12, 27, 13, 5, 9), U},
      {"2026-12-27", true, DateTime(2026, 12, 27), U},
      {"2026/12/27 13:05", true, DateTime(2026, 12, 27, 13, 5, 0), U},
      {"2040-06-30T23:59:59Z", true, DateTime(2040, 6, 30, 23, 59, 59), DateTimeKind::Utc},
      {"12/31/9999 23:59:59", true, DateTime(9999, 12, 31, 23, 59, 59), U},
      {"", false, {}, U},
      {"   ", false, {}, U},
      {"garbage", false, {}, U},
      {"13/01/2026 00:00:00", false, {}, U},
      {"02/30/2026", false, {}, U},
      {"02/29/2100", false, {}, U},
      {"1/1/26", false, {}, U},
      {"1/1/10000", false, {}, U},
      {"01/01/0000", false, {}, U},
      {"1/2/2026 24:00:00", false, {}, U},
      {"1/2/2026 10:60:00", false, {}, U},
      {"1/2/2026 10:00:60", false, {}, U},
      {"1/2/2026 13:00 PM", false, {}, U},
      {"1/2/2026 10", false, {}, U},
      {"1/2/2026 10:00:00 extra", false, {}, U},
      {"1/2/2026T10:00", false, {}, U},
      {"2026-12-27T13:05:09.", false, {}, U},
      {"2026-12-27T13:05:09+1", false, {}, U},
      {"2026-12-27T13:05:09+15:00", false, {}, U},
      {"0001-01-01T00:00:00+01:00", false, {}, U},  // before the first instant
      {"2026-13-01", false, {}, U},
      {"99999999999999999999", false, {}, U},
      {"1/2/2026\n10:00", true, DateTime(2026, 1, 2, 10, 0, 0), U},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = DateTime::Parse(c.text);
    ASSERT_EQ(r.has_value(), c.ok);
    // A refused text leaves the optional empty, so reading through it below would be undefined.
    if (!c.ok) continue;
    EXPECT_EQ(r->Ticks(), c.expect.Ticks());
    EXPECT_EQ(r->Kind(), c.kind);
  }
  // Every general text round-trips to the second; every round-trip text to the tick.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 500; ++i) {
    // The remainder is taken by the maximum plus one, so both 0 and the maximum itself can be
    // drawn.
    const DateTime t(static_cast<std::int64_t>(rng() % (DateTime::MaxTicks + 1)), DateTimeKind::Utc);
    // The general text drops the fraction of a second, so the expected value loses the same
    // remainder.
    EXPECT_EQ(DateTime::Parse(t.ToString())->Ticks(), t.Ticks() - t.Ticks() % TimeSpan::TicksPerSecond);
    const auto back = DateTime::Parse(t.ToRoundTripString());
    EXPECT_EQ(back->Ticks(), t.Ticks());
    EXPECT_EQ(back->Kind(), DateTimeKind::Utc);
  }
}

TEST(TimeSpan, ConstantFormAndParseTable) {
  struct Case {
    TimeSpan span;
    const char* text;
  };
  // Days appear only when there are any, and the fraction is either left out or written with seven
  // digits. The minimum has to read back although its magnitude is one tick above the maximum, so
  // the sign matters for the range check; the same digits without the sign are refused in the next
  // table.
  const Case forms[] = {
      {TimeSpan(), "00:00:00"},
      {TimeSpan(1), "00:00:00.0000001"},
      {TimeSpan::FromSeconds(1.5), "00:00:01.5000000"},
      {TimeSpan::FromParts(1, 2, 3, 4), "1.02:03:04"},
      {-TimeSpan::FromParts(1, 2, 3, 4), "-1.02:03:04"},
      {TimeSpan::FromMinutes(-0.5), "-00:00:30"},
      {TimeSpan::FromDays(400), "400.00:00:00"},
      {TimeSpan::MaxValue(), "10675199.02:48:05.4775807"},
      {TimeSpan::MinValue(), "-10675199.02:48:05.4775808"},
  };
  for (const Case& c : forms) {
    EXPECT_EQ(c.span.ToString(), c.text);
    auto back = TimeSpan::Parse(c.text);
    ASSERT_TRUE(back) << c.text;
    EXPECT_EQ(*back, c.span) << c.text;
  }
  struct ParseCase {
    const char* text;
    std::optional<TimeSpan> expect;
  };
  // A lone number means days, two fields are hours and minutes, and four fields start with days.
  // Hours stop at 23 and minutes and seconds at 59, with no carry into the next field. Unlike in
  // the date parser, an eighth fraction digit is refused.
  const ParseCase parses[] = {
      {"5", TimeSpan::FromDays(5)},
      {" 1:02 ", TimeSpan::FromParts(0, 1, 2, 0)},
      {"1:2:3", TimeSpan::FromParts(0, 1, 2, 3)},
      {"3.1:2", TimeSpan::FromParts(3, 1, 2, 0)},
      {"1:02:03:04", TimeSpan::FromParts(1, 2, 3, 4)},
      {"1:02:03:04.5", TimeSpan::FromParts(1, 2, 3, 4, 500)},
      {"00:00:00.1", TimeSpan::FromMilliseconds(100)},
      {"-0:0:1", TimeSpan::FromSeconds(-1)},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"abc", std::nullopt},
      {"24:00:00", std::nullopt},
      {"00:60:00", std::nullopt},
      {"00:00:60", std::nullopt},
      {"00:00:00.12345678", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1:2:3:4:5", std::nullopt},
      {"10675200", std::nullopt},
      {"10675199.02:48:05.4775808", std::nullopt},
      {"1:", std::nullopt},
      {":1", std::nullopt},
      {"1: 2", std::nullopt},
      {"99999999999999999999:00", std::nullopt},
  };
  for (const ParseCase& c : parses) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TimeSpan::Parse(c.text), c.expect);
  }
}

TEST(InvariantNumbers, FormatTable) {
  struct FloatCase {
    float v;
    const char* shortest;
    const char* g7;
  };
  // The shortest form has as many digits as it takes to get the same float back, so 123456789 is
  // written 123456790. The seven-digit form turns to an exponent once the whole part needs more
  // than seven digits: 1234567 stays plain, 16777216 does not. Small values turn between 0.0001
  // and 0.00001.
  const FloatCase floats[] = {
      {0.f, "0", "0"},
      {0.1f, "0.1", "0.1"},
      {1.5f, "1.5", "1.5"},
      {120.5f, "120.5", "120.5"},
      {100.f, "100", "100"},
      {-60.f, "-60", "-60"},
      {0.0001f, "0.0001", "0.0001"},
      {0.00001f, "1E-05", "1E-05"},
      {1234567.f, "1234567", "1234567"},
      {16777216.f, "16777216", "1.677722E+07"},
      {123456789.f, "123456790", "1.234568E+08"},
      {1e9f, "1E+09", "1E+09"},
      {1.f / 3.f, "0.33333334", "0.3333333"},
      {FLT_MAX, "3.4028235E+38", "3.402823E+38"},
      {-FLT_MIN, "-1.1754944E-38", "-1.175494E-38"},
      {INFINITY, "Infinity", "Infinity"},
      {-INFINITY, "-Infinity", "-Infinity"},
      {NAN, "NaN", "NaN"},
  };
  for (const FloatCase& c : floats) {
    EXPECT_EQ(Inv::FormatFloat(c.v), c.shortest);
    EXPECT_EQ(Inv::FormatFloatG(c.v, 7), c.g7);
  }
  struct DoubleCase {
    double v;
    const char* shortest;
  };
  const DoubleCase doubles[] = {
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {120.54, "120.54"},
      {1e15, "1000000000000000"},
      {1e17, "1E+17"},
      {123456789012.25, "123456789012.25"},
      {5e-324, "5E-324"},
      {DBL_MAX, "1.7976931348623157E+308"},
      {-1e-7, "-1E-07"},
  };
  for (const DoubleCase& c : doubles) EXPECT_EQ(Inv::FormatDouble(c.v), c.shortest);
  EXPECT_EQ(Inv::FormatDoubleG(1.0 / 3.0, 15), "0.333333333333333");
  // 1e15 has sixteen digits, one more than asked for, so it takes an exponent here while the
  // shortest form above writes it out.
  EXPECT_EQ(Inv::FormatDoubleG(1e15, 15), "1E+15");
}

TEST(InvariantNumbers, ShortestFormsReadBackExactly) {
  std::mt19937 rng(42);
  for (int i = 0; i < 20000; ++i) {
    // Random bit patterns reach the whole range of exponents, very small numbers included, which
    // evenly drawn values would hardly touch. The seed is fixed, so a failure comes back on the
    // next run.
    std::uint32_t bits = rng();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    // NaN and infinity are left out; this also skips the double half of the round.
    if (!std::isfinite(f)) continue;
    auto back = Inv::ParseFloat(Inv::FormatFloat(f));
    ASSERT_TRUE(back) << Inv::FormatFloat(f);
    // Compares bytes because == holds 0 and -0 equal and would miss a lost sign.
    EXPECT_EQ(std::memcmp(&*back, &f, sizeof f), 0) << Inv::FormatFloat(f);
    std::uint64_t dbits = (static_cast<std::uint64_t>(rng()) << 32) | rng();
    double d;
    std::memcpy(&d, &dbits, sizeof d);
    if (!std::isfinite(d)) continue;
    auto dback = Inv::ParseDouble(Inv::FormatDouble(d));
    ASSERT_TRUE(dback) << Inv::FormatDouble(d);
    EXPECT_EQ(std::memcmp(&*dback, &d, sizeof d), 0) << Inv::FormatDouble(d);
  }
}

TEST(InvariantNumbers, ParseTable) {
  struct Case {
    const char* text;
    std::optional<double> expect;
  };
  // A comma is not taken as a decimal or group sign. A digit is needed on at least one side of the
  // point, and an exponent needs digits of its own.
  const Case cases[] = {
      {"1.5", 1.5},         {" 1.5 ", 1.5},     {"+2", 2.0},         {"-2.25", -2.25},  {".5", 0.5},
      {"5.", 5.0},          {"1e3", 1000.0},    {"1E+03", 1000.0},   {"2.5e-1", 0.25},  {"1,5", std::nullopt},
      {"", std::nullopt},   {"  ", std::nullopt}, {"1.2.3", std::nullopt}, {"abc", std::nullopt},
      {"1e", std::nullopt}, {".", std::nullopt}, {"0x10", std::nullopt}, {"1 2", std::nullopt},
      {"--1", std::nullopt}, {"inf", std::nullopt}, {"1e400", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Inv::ParseDouble(c.text), c.expect);
  }
  EXPECT_EQ(Inv::ParseFloat("3.4028235E+38"), FLT_MAX);
  EXPECT_EQ(Inv::ParseFloat("3.402823E+38"), 3.402823E+38f);
  // Too large for a float is a refusal, whereas 1e-50, too small for one, is read as 0.
  EXPECT_FALSE(Inv::ParseFloat("1e39"));
  EXPECT_EQ(Inv::ParseFloat("1e-50"), 0.f);
  // The whole word is read in either case, while the short "inf" in the table above is refused.
  EXPECT_EQ(Inv::ParseDouble("Infinity"), INFINITY);
  EXPECT_EQ(Inv::ParseDouble("-infinity"), -INFINITY);
  // NaN is not equal even to itself, so it cannot be checked with EXPECT_EQ.
  EXPECT_TRUE(std::isnan(*Inv::ParseFloat("NaN")));

  struct IntCase {
    const char* text;
    std::optional<std::int32_t> expect;
  };
  // Both ends of the 32-bit range are read, and one step beyond either end is refused instead of
  // wrapping round. Leading zeros do not make the number octal.
  const IntCase ints[] = {
      {"12", 12},          {" -7 ", -7},       {"+3", 3},           {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN}, {"2147483648", std::nullopt}, {"-2147483649", std::nullopt},
      {"1.0", std::nullopt}, {"", std::nullopt}, {"- 1", std::nullopt}, {"1_000", std::nullopt},
      {"0012", 12},
  };
  for (const IntCase& c : ints) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Inv::ParseInt(c.text), c.expect);
  }
  EXPECT_EQ(Inv::ParseUInt64("18446744073709551615"), UINT64_MAX);
  EXPECT_FALSE(Inv::ParseUInt64("18446744073709551616"));
  EXPECT_FALSE(Inv::ParseUInt64("-1"));
  EXPECT_EQ(Inv::ParseInt64("-9223372036854775808"), INT64_MIN);

  // Case and outer blanks do not matter, but no other word and no digit stands for true.
  EXPECT_EQ(Inv::ParseBool("True"), true);
  EXPECT_EQ(Inv::ParseBool(" fALSe "), false);
  EXPECT_FALSE(Inv::ParseBool("1"));
  EXPECT_FALSE(Inv::ParseBool("yes"));
  EXPECT_FALSE(Inv::ParseBool(""));
  EXPECT_STREQ(Inv::FormatBool(true), "True");
}
