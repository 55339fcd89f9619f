/*
 * Builds one shared, named hook on first use and returns it.
 */
#include "economy/events/XmasEventDay.h"

namespace DH {

Hook<void()>& XmasEventDayHook() {
  static Hook<void()> hook("CoreDataShop.Xmas2016EventItem.OnEventIsActive");
  return hook;
}

}  // namespace DH
