#pragma once
// What a run showed of its texts, for the run report: the keys asked for that the player's
// language has no text of, the ones of them that were drawn (their English text or, without the
// English sheet, their "#KEY#" placeholder), and every text drawn wider than its box.
//
// A text's box is the nearest object above it whose picture the text's centre lies on: a
// button's sprite (the one it shows), else a sprite of an object it hangs under; a text with a
// wrap width also keeps within that width. A text on no picture has no box.
#include <nlohmann/json.hpp>

namespace DH::App {

// Starts watching every drawn text (until the process ends).
void InstallTextAudit();
// The "texts" object of the run report: language, missing, shown_missing and overflow.
nlohmann::ordered_json TextAuditReport();

}  // namespace DH::App
