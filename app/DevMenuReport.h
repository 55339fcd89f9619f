#pragma once
// The run report's view of the developer menu: whether it is open, what its keypad, time scale,
// next-spin and notification texts show, which switches are on, and the frame-rate display.
#include <nlohmann/json.hpp>

namespace DH::App {

nlohmann::ordered_json DevMenuReport();

}  // namespace DH::App
