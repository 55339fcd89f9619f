#pragma once
// A date interval with an inclusive containment test.
#include "platform/datetime.h"

namespace DH {

class DateRange {
 public:
  Engine::DateTime startDate;
  Engine::DateTime endDate;

  DateRange(Engine::DateTime start, Engine::DateTime end) : startDate(start), endDate(end) {}
  // From the start's midnight to 1 millisecond before midnight `dayCount` days later.
  DateRange(Engine::DateTime start, int dayCount)
      : startDate(start.Date()), endDate(start.Date().AddDays(dayCount).AddMilliseconds(-1)) {}

  // True when start <= date <= end.
  bool ConstainsDate(const Engine::DateTime& date) const { return startDate <= date && date <= endDate; }
};

}  // namespace DH
