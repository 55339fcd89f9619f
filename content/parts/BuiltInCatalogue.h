#pragma once
// The part catalogue a game has when no content tables were loaded: the records of the part
// table, and every other kind with ten free copies. The content puts it in place for the
// profile loader at start (content/Wiring.cpp).
namespace DH {

// Fills the catalogue only while it is empty.
void FillBuiltInCatalogue();

}  // namespace DH
