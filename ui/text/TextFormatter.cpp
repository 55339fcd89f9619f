/*
 * Turns numbers, prices, times and colours into the strings shown on screen, and reads decimal
 * text back into a float. The time functions choose a format string held by TextPresets and fill
 * it through Format. Those strings depend on the current language, so they are made to exist
 * before they are read. Amounts go through Grouped, and prices then get a currency glyph behind
 * them.
 */
#include "ui/text/TextFormatter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ui/text/TextPresets.h"

namespace {

std::string Grouped(std::int64_t value) {
  bool negative = value < 0;
  // Negating value + 1 and adding the 1 back as unsigned keeps the smallest 64-bit value from
  // overflowing: -5 becomes 4, then 5.
  std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-(value + 1)) + 1 : static_cast<std::uint64_t>(value);
  std::string digits = std::to_string(magnitude);
  std::string out;
  // Length of the short first group. "1234567" has 7 digits, so lead is 1 and blanks go before
  // indexes 1 and 4: "1 234 567".
  int lead = static_cast<int>(digits.size() % 3);
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (static_cast<int>(i) - lead) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

// The time formats exist once the language handler has run.
void EnsureFormats() {
  // The handler always puts at least a placeholder into this format, so an empty one means it has
  // not run yet. It is registered before the load so that a language notice sent while loading
  // finds it.
  if (!TextPresets::text_formatter_just_seconds().empty()) return;
  TextPresets::EnsureRegistered();
  Engine::Localization::EnsureLoaded();
}

}  // namespace

std::string TextFormatter::FormatNumber(int number) { return Grouped(number); }

std::string TextFormatter::FormatCoins(int number) { return FormatNumber(number) + TextPresets::COINS; }

std::string TextFormatter::FormatCurrency(int money, DH::CurrencyType currencyType) {
  // Widened before taking the absolute value, because the smallest int has no positive counterpart
  // in int.
  return Grouped(std::llabs(static_cast<long long>(money))) + FormatType(currencyType);
}

std::string TextFormatter::FormatType(DH::CurrencyType currencyType) {
  switch (currencyType) {
    case DH::CurrencyType::COINS:
      return TextPresets::COINS;
    case DH::CurrencyType::CRYSTALS:
      return TextPresets::CRYSTALS;
    default:
      return "";
  }
}

std::string TextFormatter::FormatTimeHhmmss(Engine::TimeSpan time) {
  EnsureFormats();
  // Tested from the largest unit down, so the first non-zero one decides the format: 90 seconds
  // has no days or hours and shows 1 minute and 30 seconds.
  if (time.Days() != 0) return FormatArgs(TextPresets::text_formatter_day_hours(), time.Days(), time.Hours());
  if (time.Hours() != 0) return FormatArgs(TextPresets::text_formatter_hour_minutes(), time.Hours(), time.Minutes());
  if (time.Minutes() != 0)
    return FormatArgs(TextPresets::text_formatter_minut_seconds(), time.Minutes(), time.Seconds());
  return FormatArgs(TextPresets::text_formatter_just_seconds(), time.Seconds());
}

std::string TextFormatter::FormatTimeHhmmss(float time) {
  return FormatTimeHhmmss(Engine::TimeSpan::FromSeconds(static_cast<double>(time)));
}

std::string TextFormatter::FormatTimeForSpecailEvent(Engine::TimeSpan time) { return FormatTimeHhmmss(time); }

std::string TextFormatter::FormatTimeForStopwatcher(double time) {
  EnsureFormats();
  Engine::TimeSpan span = Engine::TimeSpan::FromSeconds(time);
  // Integer division cuts the rest off: 390 ms gives 3 tenths, not 4.
  int tenths = span.Milliseconds() / 100;
  if (span.Minutes() != 0)
    return FormatArgs(TextPresets::text_formatter_stopwatcher_minutes(), span.Minutes(), span.Seconds(), tenths);
  return FormatArgs(TextPresets::text_formatter_stopwatcher_seconds(), span.Seconds(), tenths);
}

std::optional<float> TextFormatter::ConvertStringToFloat(std::string_view inputString) {
  // An own copy, since commas are overwritten and strtof needs a terminated string. "1,5" reads as
  // 1.5, while "1,234.5" ends up with two points and is refused.
  std::string s(inputString);
  for (char& c : s)
    if (c == ',') c = '.';
  // Invariant decimal: optional blanks and sign, digits with at most one point, an optional
  // exponent; nothing else.
  size_t i = 0, n = s.size();
  while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
  while (n > i && (s[n - 1] == ' ' || s[n - 1] == '\t')) --n;
  // Only outer blanks are cut. A blank between digits stays and fails the scan, so the grouped
  // output of FormatNumber does not read back from 1000 up.
  std::string core = s.substr(i, n - i);
  if (core.empty()) return std::nullopt;
  size_t p = 0;
  if (core[p] == '+' || core[p] == '-') ++p;
  bool digits = false, point = false;
  for (; p < core.size(); ++p) {
    char c = core[p];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // Refuses a lone sign or point; ".5" and "5." both pass.
  if (!digits) return std::nullopt;
  if (p < core.size() && (core[p] == 'e' || core[p] == 'E')) {
    size_t q = p + 1;
    if (q < core.size() && (core[q] == '+' || core[q] == '-')) ++q;
    size_t start = q;
    while (q < core.size() && core[q] >= '0' && core[q] <= '9') ++q;
    // An exponent mark needs at least one digit after it, so "1e" and "1e+" give nothing.
    if (q == start) return std::nullopt;
    p = q;
  }
  if (p != core.size()) return std::nullopt;
  char* end = nullptr;
  // The scan above has already kept out forms strtof would take, such as "inf", "nan" and
  // hexadecimal.
  float v = std::strtof(core.c_str(), &end);
  // A value too large for a float, such as "1e99", becomes infinity and is refused here.
  if (end != core.c_str() + core.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string TextFormatter::FormatColorToHex(Color32 c) {
  // Eight hexadecimal digits and the terminating null.
  char buf[9];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
  return buf;
}

std::string TextFormatter::FormatColorToHex(Engine::Color color) {
  // Clamping first keeps the result within 0 to 255, so the cast cannot wrap. 0.5 gives 127.5,
  // rounded to 128, written as 80.
  auto ch = [](float v) { return static_cast<std::uint8_t>(std::lround(Engine::Mathf::Clamp01(v) * 255.f)); };
  return FormatColorToHex(Color32{ch(color.r), ch(color.g), ch(color.b), ch(color.a)});
}

// One pass from left to right. Inserted arguments are not scanned again, so braces inside them
// stay as they are.
std::string TextFormatter::Format(std::string_view format, const std::vector<Arg>& args) {
  std::string out;
  out.reserve(format.size() + 16);
  for (size_t i = 0; i < format.size(); ++i) {
    char c = format[i];
    if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
      out += '}';
      ++i;
      continue;
    }
    if (c != '{') {
      out += c;
      continue;
    }
    size_t close = format.find('}', i);
    if (close == std::string_view::npos) {
      // An opening brace that is never closed: the rest is copied as written.
      out.append(format.substr(i));
      break;
    }
    std::string_view field = format.substr(i + 1, close - i - 1);
    // Splits "0:D2" into the index "0" and the pad "D2".
    std::string_view indexText = field.substr(0, field.find(':'));
    std::string_view pad = field.find(':') == std::string_view::npos ? std::string_view{} : field.substr(field.find(':') + 1);
    bool ok = !indexText.empty();
    size_t index = 0;
    for (char d : indexText) {
      if (d < '0' || d > '9') ok = false;
      index = index * 10 + static_cast<size_t>(d - '0');
    }
    if (!ok || index >= args.size()) {
      out.append(format.substr(i, close - i + 1));
      // Continue behind the closing brace; the loop's own step moves past it.
      i = close;
      continue;
    }
    const Arg& a = args[index];
    if (const auto* num = std::get_if<std::int64_t>(&a)) {
      int width = 0;
      // "D2" gives width 2; a bare "D" gives 0, which means no padding.
      if (!pad.empty() && (pad[0] == 'D' || pad[0] == 'd')) width = std::atoi(std::string(pad.substr(1)).c_str());
      std::int64_t v = *num;
      std::string digits = std::to_string(v < 0 ? -v : v);
      // The width counts digits only and the sign is added afterwards, so -5 with "D2" becomes
      // "-05".
      if (static_cast<int>(digits.size()) < width) digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
      if (v < 0) out += '-';
      out += digits;
    } else {
      // A text argument goes in unchanged, whatever stands after the colon.
      out += std::get<std::string>(a);
    }
    i = close;
  }
  return out;
}
