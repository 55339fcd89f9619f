#pragma once
// The menu's part of the run report: the page in view at the end, and for every screenshot the
// run took, the page and dialog it showed and how much the page drew beyond its frame.
#include <string>

#include <nlohmann/json.hpp>

namespace DH::App {

// Notes what the screen shows as a screenshot of it is asked for.
void NoteScreenshot(const std::string& path);
nlohmann::ordered_json MenuReport();

}  // namespace DH::App
