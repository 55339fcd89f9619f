#pragma once
// The winter event's menu page as an editor would lay it out: today's six level buttons, the time
// until the day changes and what a finish pays.
#include "ui/pages/PageController.h"

namespace DH::Content {

void BuildXmasEventPage(DH2::Page* page);

}  // namespace DH::Content
