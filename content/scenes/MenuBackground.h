#pragma once
// The main menu's layered background: dunes behind the planet carousel that slide at their own
// rates as the carousel is scrolled, the far ones slower than the near ones.
#include "ui/pages/PageController.h"

namespace DH::Content {

// Builds the background on the main page; it follows the carousel's scrolling cards.
void BuildMenuParallax(DH2::Page* main);

}  // namespace DH::Content
