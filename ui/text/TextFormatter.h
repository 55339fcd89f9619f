#pragma once
// The shapes of numbers, prices and times on screen.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ui/util/CurrencyItem.h"
#include "platform/datetime.h"
#include "platform/math.h"

class TextFormatter {
 public:
  // A colour of four 8-bit channels.
  struct Color32 {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
  };
  // One argument of a composite format.
  using Arg = std::variant<std::int64_t, std::string>;

  // The unit after a distance in metres on the level end and the planet cards. The race's record
  // box, its battery pointer, the statistics and the boards write a capital "M", as players know
  // them there.
  static constexpr const char* Metres = "m";

  // Digits grouped by three with a blank between groups, "-" in front when negative.
  static std::string FormatNumber(int number);
  // FormatNumber followed by the coin glyph.
  static std::string FormatCoins(int number);
  // FormatNumber of the absolute amount, followed by the coin glyph for coins, the crystal glyph
  // for crystals and nothing for the other currencies.
  static std::string FormatCurrency(int money, DH::CurrencyType currencyType);
  // The same for a price or reward record with Money and CurrencyType.
  template <class Item>
    requires requires(const Item& i) {
      i.Money;
      i.CurrencyType;
    }
  static std::string FormatCurrency(const Item& currency) {
    return FormatCurrency(static_cast<int>(currency.Money), currency.CurrencyType);
  }
  // The glyph of a currency: coins and crystals have one, the others the empty text.
  static std::string FormatType(DH::CurrencyType currencyType);

  // Two units, the larger first: days and hours, hours and minutes, minutes and seconds, or
  // seconds alone; smaller units are dropped, not rounded.
  static std::string FormatTimeHhmmss(Engine::TimeSpan time);
  // The same for seconds, rounded to the nearest millisecond.
  static std::string FormatTimeHhmmss(float time);
  static std::string FormatTimeForSpecailEvent(Engine::TimeSpan time);
  // Seconds with tenths, with minutes in front when there are any (hours are not shown).
  static std::string FormatTimeForStopwatcher(double time);

  // "," read as "."; nothing when the text is not a decimal number.
  static std::optional<float> ConvertStringToFloat(std::string_view inputString);
  // RRGGBBAA in upper-case hexadecimal.
  static std::string FormatColorToHex(Color32 color);
  static std::string FormatColorToHex(Engine::Color color);

  // Composite formatting: "{0}", "{1}", ... replaced by the arguments; an integer argument takes
  // "{0:D2}" (at least two digits, zero-padded); "{{" and "}}" stand for braces. A place whose
  // index has no argument is kept as written.
  static std::string Format(std::string_view format, const std::vector<Arg>& args);
  template <class... A>
  static std::string FormatArgs(std::string_view format, const A&... args) {
    return Format(format, std::vector<Arg>{ToArg(args)...});
  }

 private:
  template <class T>
  static Arg ToArg(const T& v) {
    if constexpr (std::is_integral_v<T>)
      return Arg(static_cast<std::int64_t>(v));
    else
      return Arg(std::string(v));
  }
};
